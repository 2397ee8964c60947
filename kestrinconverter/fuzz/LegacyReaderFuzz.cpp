// The old tables' reader over cells of any kind and value, as a SQLite file keeps them: every
// row stored is delivered, then the end of the rows; no text is longer than its field or holds a
// NUL; MoveFirst gives the first row again.
#include "kestrinconverter/convert/CLegacyTableReader.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using KestrinConv::CKestrinConnection;
using namespace KestrinConv::Legacy;

namespace {
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "LegacyReaderFuzz: %s\n", what);
        std::abort();
    }
}

// One cell from the bytes: a kind byte, then its value.
ado::Variant Cell(const uint8_t*& data, size_t& size)
{
    if (size == 0)
        return ado::Variant::Null();
    const uint8_t kind = *data++ % 5;
    --size;
    auto take = [&](size_t want) {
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
        double v = 0;
        const std::string b = take(8);
        std::memcpy(&v, b.data(), b.size());
        return ado::Variant(v);
    }
    case 3: {
        const size_t length = size ? *data : 0;
        take(1);
        std::string text = take(length);
        // A text parameter may hold no NUL (the layer refuses it); a blob may.
        return text.find('\0') == std::string::npos ? ado::Variant(text)
                                                    : ado::Variant::Binary({text.begin(), text.end()});
    }
    default: {
        const size_t length = size ? *data % 300 : 0;
        take(1);
        return ado::Variant(std::string(length, 'x') + take(4));
    }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        char folder[] = "/tmp/legacy-reader-fuzz-XXXXXX";
        Check(mkdtemp(folder) != nullptr, "no temporary folder");
        return std::string(folder) + "/source.mdb";
    }();
    unlink(path.c_str());
    CKestrinConnection db;
    Check(db.CreateJet(path), "no database");
    const LegacyColumnMap<CResultRow>& columns = LegacyLayout<CResultRow>::Columns();
    std::string create = "CREATE TABLE ResultCX (", insert = "INSERT INTO ResultCX VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) {
        create += std::string(i ? ", " : "") + columns[i].name; // no declared type: any value stays
        insert += i ? ", ?" : "?";
    }
    Check(db.Database().ExecuteNoRecords(create + ")", nullptr), "no table");
    size_t rows = 0;
    while (size > 0 && rows < 16) {
        std::vector<ado::Variant> cells;
        for (size_t i = 0; i < columns.size(); ++i)
            cells.push_back(Cell(data, size));
        Check(db.Database().ExecuteNoRecords(insert + ")", cells, nullptr), "a row was not stored");
        ++rows;
    }

    CLegacyTableReader<CResultRow> reader;
    Check(reader.Open(db, LegacySelect<CResultRow>("ResultCX")) == S_OK, "Open failed");
    size_t read = 0;
    CResultRow first{};
    int32_t result = S_OK;
    while ((result = reader.MoveNext()) == S_OK) {
        const CResultRow& row = reader.GetRow();
        if (read++ == 0)
            first = row;
        for (const auto& column : columns)
            if (auto member = std::get_if<std::string CResultRow::*>(&column.field)) {
                Check(Utf8Length(row.**member) <= column.bytes - 1, "a text longer than its field");
                Check((row.**member).find('\0') == std::string::npos, "a text holds a NUL");
            }
    }
    Check(result == kDbEndOfRowset, "the rows did not end with the end of the rows");
    Check(read == rows, "a row was not delivered");
    if (rows) {
        Check(reader.MoveFirst() == S_OK, "MoveFirst failed");
        const CResultRow& again = reader.GetRow();
        Check(again.ResultItemID == first.ResultItemID && again.szGUID == first.szGUID &&
                  again.IsReadOnly == first.IsReadOnly &&
                  std::memcmp(&again.CreationDate, &first.CreationDate, sizeof(double)) == 0,
              "MoveFirst gave another row");
    }
    reader.Close();
    db.Close();
    return 0;
}
