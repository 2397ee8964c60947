#pragma once
// How a row buffer meets a record set: its column map (one entry per column in the table's
// order: the ordinal is the position, with the column's name, the buffer's field, its kind and
// text width) and the one binder that reads a row into the buffer and writes the buffer into a
// row. Texts longer than their width are cut at a character boundary when written.
#include "platform/ado/AdoRecordset.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace KestrinConv {

template <typename Row>
struct SKestrinColumn {
    using Field = std::variant<uint32_t Row::*, uint8_t Row::*, double Row::*, std::string Row::*>;
    const char* name;
    Field field;
    int width = 0; // characters of a text column
    bool nullable = false;
};

template <typename Row>
using KestrinColumnMap = std::vector<SKestrinColumn<Row>>;

// "A, B, C": the column list every statement of a table selects.
template <typename Row>
std::string ColumnList(const KestrinColumnMap<Row>& columns)
{
    std::string list;
    for (size_t i = 0; i < columns.size(); ++i)
        list += (i ? ", " : "") + std::string(columns[i].name);
    return list;
}

struct KestrinBinder {
    // The current row into the buffer: column i into field i; NULL reads as 0 or empty.
    template <typename Row>
    static void Read(ado::Recordset& rs, const KestrinColumnMap<Row>& columns, Row& row)
    {
        for (size_t i = 0; i < columns.size(); ++i) {
            const ado::Variant& v = rs.FieldAt(i).GetValue();
            std::visit(
                [&](auto member) {
                    using T = std::decay_t<decltype(row.*member)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        row.*member = v.IsNullOrEmpty() ? std::string() : v.ToString();
                    else if constexpr (std::is_same_v<T, double>)
                        row.*member = v.IsNullOrEmpty() ? 0.0 : v.ToDate();
                    else if constexpr (std::is_same_v<T, uint8_t>)
                        row.*member = !v.IsNullOrEmpty() && v.ToBool() ? 1 : 0;
                    else
                        row.*member = v.IsNullOrEmpty() ? 0 : static_cast<uint32_t>(v.ToInt64());
                },
                columns[i].field);
        }
    }

    // The value a column of the buffer is written as.
    template <typename Row>
    static ado::Variant Value(const SKestrinColumn<Row>& column, const Row& row)
    {
        return std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return ado::Variant(column.width > 0 ? Utf8Left(row.*member, static_cast<size_t>(column.width))
                                                         : row.*member);
                else if constexpr (std::is_same_v<T, double>)
                    return ado::Variant::Date(row.*member);
                else if constexpr (std::is_same_v<T, uint8_t>)
                    return ado::Variant(row.*member != 0);
                else
                    return ado::Variant(static_cast<int64_t>(row.*member));
            },
            column.field);
    }

    // The buffer into the current (or added) row; the caller updates it.
    template <typename Row>
    static void Write(ado::Recordset& rs, const KestrinColumnMap<Row>& columns, const Row& row)
    {
        for (size_t i = 0; i < columns.size(); ++i)
            rs.FieldAt(i).PutValue(Value(columns[i], row));
    }
};

} // namespace KestrinConv
