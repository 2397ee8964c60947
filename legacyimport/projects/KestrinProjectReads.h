#pragma once
// The column reads of the Kestrin project conversion: a missing column, a value of the wrong
// kind or a NULL is a failed read, logged with the source place ("%s:%d") and then as "Failed
// to get field from recordset.". Names built from a project's rows are checked before they name
// a file.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoConnection.h"
#include "platform/ado/AdoRecordset.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstdint>
#include <string>

namespace kestrinreads {

inline void LogFailedRead(const char* file, int line)
{
    CXLogPPInfoF("%s:%d", file, line);
    CXLogPPError("Failed to get field from recordset.");
}

// A value read (null: none found) as a number; a NULL or a value of another kind is a failed
// read.
inline bool NumberOf(const _variant_t* value, uint32_t& out, const char* file, int line)
{
    if (!value || value->IsNullOrEmpty()) {
        LogFailedRead(file, line);
        return false;
    }
    try {
        out = static_cast<uint32_t>(value->ToInt64());
    } catch (const ado::ComError&) {
        LogFailedRead(file, line);
        return false;
    }
    return true;
}

// The same as text; a value of another kind reads as its text.
inline bool TextOf(const _variant_t* value, std::string& out, const char* file, int line)
{
    if (!value || value->IsNullOrEmpty()) {
        LogFailedRead(file, line);
        return false;
    }
    out = value->ToString();
    return true;
}

// The reads of a column by name take the current row's value where it is (no copy of it).
inline bool ReadNumber(CSimpleQuerySet& query, const char* name, uint32_t& out, const char* file, int line)
{
    return NumberOf(query.FieldValue(name), out, file, line);
}

// The same read of a result's row by the column's place.
inline bool ReadNumber(const ado::RowTable::Row& row, size_t column, uint32_t& out, const char* file, int line)
{
    return NumberOf(column < row.size() ? &row[column] : nullptr, out, file, line);
}

// A column of a set's rows found by name once, for reads row after row by its place (a read of
// a column the set does not have fails as a read by name does).
class CColumn {
public:
    CColumn(CSimpleQuerySet& query, const char* name) : m_query(query), m_index(query.ColumnIndex(name)) {}
    const _variant_t* Value() const { return m_query.ValueAt(m_index); }

private:
    CSimpleQuerySet& m_query;
    long m_index;
};

inline bool ReadText(CSimpleQuerySet& query, const char* name, std::string& out, const char* file, int line)
{
    return TextOf(query.FieldValue(name), out, file, line);
}

inline bool ReadBool(CSimpleQuerySet& query, const char* name, bool& out, const char* file, int line)
{
    const _variant_t* value = query.FieldValue(name);
    if (!value || value->IsNullOrEmpty()) {
        LogFailedRead(file, line);
        return false;
    }
    try {
        out = value->ToBool();
    } catch (const ado::ComError&) {
        LogFailedRead(file, line);
        return false;
    }
    return true;
}

#define KREAD_NUMBER(query, name, out) kestrinreads::ReadNumber(query, name, out, __FILE__, __LINE__)
#define KREAD_TEXT(query, name, out) kestrinreads::ReadText(query, name, out, __FILE__, __LINE__)
#define KREAD_BOOL(query, name, out) kestrinreads::ReadBool(query, name, out, __FILE__, __LINE__)
#define KREAD_COLUMN_NUMBER(column, out) kestrinreads::NumberOf((column).Value(), out, __FILE__, __LINE__)
#define KREAD_COLUMN_TEXT(column, out) kestrinreads::TextOf((column).Value(), out, __FILE__, __LINE__)

// The first row's number of the column; false with the engine's result and text when the query
// does not run (a missing table answers ado::DB_E_NOTABLE) or has no such value.
inline bool ReadFirstNumber(CCorvantisDB& db, const std::string& sql, const char* column, long& out, HRESULT& failure,
                            std::string& error)
{
    auto recordset = std::make_shared<ado::Recordset>();
    try {
        recordset->Open(sql, db.GetConnection());
        if (recordset->GetadoEOF()) {
            error = "The table holds no row.";
            failure = E_FAIL;
            return false;
        }
        out = static_cast<long>(recordset->GetFields().GetItem(column).GetValue().ToInt64());
        recordset->Close();
        return true;
    } catch (const ado::ComError& e) {
        failure = e.Error();
        error = e.Description();
        if (const auto connection = db.GetConnection())
            connection->ClearErrors();
        return false;
    }
}

// A statement's text of its parts in order: texts (the names of KestrinProjectLayout.h among
// them) as they are, numbers in decimal.
inline void AppendPart(std::string& text, const char* part) { text += part; }
inline void AppendPart(std::string& text, const std::string& part) { text += part; }
inline void AppendPart(std::string& text, uint32_t number) { text += std::to_string(number); }

template <typename... Parts>
std::string Statement(const Parts&... parts)
{
    std::string text;
    (AppendPart(text, parts), ...);
    return text;
}

// A name that stays in its folder: not empty, no separator, drive, "." or "..", no control
// character.
inline bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// <folder>/<name><extension>; empty when the folder is unset.
inline std::string JoinName(const std::string& folder, const std::string& name, const char* extension)
{
    return folder.empty() ? std::string() : folder + "/" + name + extension;
}

} // namespace kestrinreads
