#pragma once
// What the old projects' fuzz targets share: the cells read from the input (the reader's target
// too), and for the conversion targets an old project built from the input in a SQLite file
// (its tables declared without types, so any value stays; the case's version row; rows spread
// over the tables, each cell's kind and value from the bytes) with its link file, and the
// conversion of it checked: it succeeds, posts every step, and the new database opens as a 7.0
// one with flag 4 cleared and its counters at least their floors.
#include "kestrinconverter/convert/ConversionStep.h"
#include "kestrinconverter/convert/LegacyRows.h"
#include "kestrinconverter/tables/CCaseTable.h"
#include "kestrinconverter/tables/database/CKestrinDatabase.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace legacyfuzz {

using fuzzsupport::Check;
using fuzzsupport::TargetName;

class CCountedSteps : public KestrinConv::IConversionStepSink {
public:
    void PostStep() override { ++steps; }
    int steps = 0;
};

// A cell of a kind past the shared ones (from 6 on), given the kind and the reader of the next
// bytes.
using ExtraCell = std::function<ado::Variant(uint8_t kind, const std::function<std::string(size_t)>& take)>;

// One cell from the bytes: a kind byte (modulo kinds), then its value: none, a 64-bit number, a
// small id (which meets the stages' rules: 0, 1, 2, 3, 4, 19, 20, 23 ...), a double, a text, or
// a long ';' list; kinds from 6 on are the caller's.
inline ado::Variant Cell(const uint8_t*& data, size_t& size, bool& castToText, uint8_t kinds = 6,
                         const ExtraCell& extra = {})
{
    castToText = false;
    if (size == 0)
        return ado::Variant::Null();
    const uint8_t kind = *data++ % kinds;
    --size;
    const std::function<std::string(size_t)> take = [&](size_t want) {
        const size_t n = want < size ? want : size;
        std::string bytes(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        return bytes;
    };
    switch (kind) {
    case 0: return ado::Variant::Null();
    case 1: {
        int64_t v = 0;
        const std::string b = take(8);
        std::memcpy(&v, b.data(), b.size());
        return ado::Variant(v);
    }
    case 2: {
        const std::string b = take(1);
        return ado::Variant(static_cast<int64_t>(b.empty() ? 0 : static_cast<uint8_t>(b[0]) % 48));
    }
    case 3: {
        double v = 0;
        const std::string b = take(8);
        std::memcpy(&v, b.data(), b.size());
        return ado::Variant(v);
    }
    case 4:
    case 5: {
        const size_t length = size ? *data : 0;
        take(1);
        std::string text = kind == 4 ? take(length) : std::string(length + 200, ';') + take(4);
        if (text.find('\0') == std::string::npos && IsValidUtf8(text))
            return ado::Variant(text);
        castToText = true;
        return ado::Variant::Binary({text.begin(), text.end()});
    }
    default: return extra ? extra(kind, take) : ado::Variant::Null();
    }
}

template <typename Row>
std::string NameOf()
{
    return KestrinConv::CKestrinDatabase::TableName(KestrinConv::Legacy::LegacyLayout<Row>::kTable);
}

// The project's tables (a tuple of record types) and its rows from the bytes.
template <typename Tables>
class CProject {
public:
    static constexpr size_t kTables = std::tuple_size_v<Tables>;

    CProject(uint8_t kinds, ExtraCell extra) : m_kinds(kinds), m_extra(std::move(extra)) {}

    // The SQLite file at source with the version row and up to maxRows rows, and its link file.
    void Build(const std::string& source, const std::string& link, uint32_t version, const uint8_t*& data,
               size_t& size, size_t maxRows)
    {
        {
            KestrinConv::CKestrinConnection db;
            Check(db.CreateJet(source), "no database");
            KestrinConv::CCaseTable cases(db);
            KestrinConv::CCaseRow row;
            row.dwID = 1;
            row.dwVersion = version;
            row.dwFlags = size ? data[0] & 7 : 0;
            row.szGUID = "{6B1F1C2A-3D4E-4F50-8192-A3B4C5D6E7F8}";
            Check(cases.CreateTable() && cases.Save(&row), "no version row");
            CreateAll(db, std::make_index_sequence<kTables>());
            size_t rows = 0;
            while (size > 0 && rows++ < maxRows) {
                const uint8_t head = *data++;
                --size;
                AddTo(head % kTables, db, data, size, (head & 0x80) != 0, std::make_index_sequence<kTables>());
            }
            db.Close();
        }
        CZelDbInit file(CZelDbInit::EMode::eConverter);
        file.Provider = CZelDbInit::eJet;
        file.Location = source;
        Check(file.WriteLinkFile(link) == 1, "no link file");
    }

private:
    template <typename Row>
    void Create(KestrinConv::CKestrinConnection& db)
    {
        std::string create = "CREATE TABLE " + NameOf<Row>() + " (";
        for (const auto& column : KestrinConv::Legacy::LegacyLayout<Row>::Columns())
            create += std::string(column.ordinal > 1 ? ", " : "") + column.name;
        Check(db.Database().ExecuteNoRecords(create + ")", nullptr), "no table");
    }
    // A row of the table from the bytes; its case is 1 unless the input says otherwise.
    template <typename Row>
    void AddRow(KestrinConv::CKestrinConnection& db, const uint8_t*& data, size_t& size, bool ownCase)
    {
        std::vector<ado::Variant> cells;
        std::string insert = "INSERT INTO " + NameOf<Row>() + " VALUES (";
        for (const auto& column : KestrinConv::Legacy::LegacyLayout<Row>::Columns()) {
            bool castToText = false;
            cells.push_back(column.ordinal == 1 && !ownCase ? ado::Variant(int64_t{1})
                                                             : Cell(data, size, castToText, m_kinds, m_extra));
            insert += std::string(column.ordinal > 1 ? ", " : "") + (castToText ? "CAST(? AS TEXT)" : "?");
        }
        std::string error;
        const bool stored = db.Database().ExecuteNoRecords(insert + ")", cells, &error);
        if (!stored)
            std::fprintf(stderr, "%s: %s\n", TargetName(), error.c_str());
        Check(stored, "a row was not stored");
    }
    template <size_t... I>
    void CreateAll(KestrinConv::CKestrinConnection& db, std::index_sequence<I...>)
    {
        (Create<std::tuple_element_t<I, Tables>>(db), ...);
    }
    template <size_t... I>
    void AddTo(size_t table, KestrinConv::CKestrinConnection& db, const uint8_t*& data, size_t& size, bool ownCase,
               std::index_sequence<I...>)
    {
        ((table == I ? AddRow<std::tuple_element_t<I, Tables>>(db, data, size, ownCase) : void()), ...);
    }

    uint8_t m_kinds;
    ExtraCell m_extra;
};

// Converts the project at link into target with the converter and checks what it made; more
// checks of the opened new database after.
template <typename Converter>
void ConvertAndCheck(const std::string& link, const std::string& target, int steps,
                     const std::function<void(KestrinConv::CKestrinDatabase&)>& more = {})
{
    CCountedSteps posted;
    {
        Converter converter(&posted);
        Check(converter.Run(target, link), "the conversion failed");
    }
    Check(posted.steps == steps, "not every step was posted");
    CZelDbInit made(CZelDbInit::EMode::eConverter);
    Check(made.ReadLinkFile(target) == 1, "no new link file");
    KestrinConv::CKestrinDatabase converted(KestrinConv::CKestrinDatabase::kVersion70);
    Check(converted.Open(made, false), "the new database does not open");
    Check(!converted.TestProjectFlag(Converter::kFlagConverting), "flag 4 left set");
    _variant_t entry, issue;
    Check(converted.GetKestrinConnection().Database().ExecuteScalar("SELECT dwEntry FROM NextIds WHERE dwProjID = 1",
                                                                     entry) &&
              converted.GetKestrinConnection().Database().ExecuteScalar(
                  "SELECT dwIssue FROM NextIds WHERE dwProjID = 1", issue),
          "no counters");
    Check(static_cast<uint32_t>(entry.ToInt64()) >= 40 && static_cast<uint32_t>(issue.ToInt64()) >= 20,
          "a counter below its floor");
    if (more)
        more(converted);
    converted.Close();
}

} // namespace legacyfuzz
