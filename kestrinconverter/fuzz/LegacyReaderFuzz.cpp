// The old tables' reader over cells of any kind and value, as a SQLite file keeps them: every
// row stored is delivered, then the end of the rows; no text is longer than its field or holds a
// NUL; MoveFirst gives the first row again.
#include "kestrinconverter/convert/CLegacyTableReader.h"
#include "kestrinconverter/fuzz/LegacyConversionFuzz.h"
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
using legacyfuzz::Check;

// Each input gets a new database with one table, ResultCX, whose rows are cut from the input
// bytes. They are read back through the legacy reader and counted, and the first is kept to
// compare after the rewind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The path is worked out once for the process, so a file left by the previous input is
    // unlinked first; otherwise CREATE TABLE could meet an existing ResultCX.
    static const std::string path = fuzzsupport::ScratchFolder() + "/source.mdb";
    unlink(path.c_str());
    CKestrinConnection db;
    Check(db.CreateJet(path), "no database");
    const LegacyColumnMap<CResultRow>& columns = LegacyLayout<CResultRow>::Columns();
    std::string create = "CREATE TABLE ResultCX (";
    for (size_t i = 0; i < columns.size(); ++i)
        create += std::string(i ? ", " : "") + columns[i].name; // no declared type: any value stays
    Check(db.Database().ExecuteNoRecords(create + ")", nullptr), "no table");
    size_t rows = 0;
    // The size is tested between rows, not between cells, so a row once begun gets a value for
    // each column. Empty input stores no row and must reach the end of the rows at once.
    while (size > 0 && rows < 16) {
        std::vector<ado::Variant> cells;
        std::string insert = "INSERT INTO ResultCX VALUES (";
        for (size_t i = 0; i < columns.size(); ++i) {
            bool castToText = false;
            cells.push_back(legacyfuzz::Cell(data, size, castToText));
            insert += std::string(i ? ", " : "") + (castToText ? "CAST(? AS TEXT)" : "?");
        }
        std::string error;
        const bool stored = db.Database().ExecuteNoRecords(insert + ")", cells, &error);
        // The check's message is fixed, so the database's own reason is printed before it.
        if (!stored)
            std::fprintf(stderr, "LegacyReaderFuzz: %s\n", error.c_str());
        Check(stored, "a row was not stored");
        ++rows;
    }

    CLegacyTableReader<CResultRow> reader;
    Check(reader.Open(db, LegacySelect<CResultRow>("ResultCX")) == S_OK, "Open failed");
    size_t read = 0;
    // A copy, since GetRow returns a reference and the reader moves on.
    CResultRow first{};
    int32_t result = S_OK;
    while ((result = reader.MoveNext()) == S_OK) {
        const CResultRow& row = reader.GetRow();
        if (read++ == 0)
            first = row;
        // get_if gives null for a column that is not a string, which skips it.
        for (const auto& column : columns)
            if (auto member = std::get_if<std::string CResultRow::*>(&column.field)) {
                // One is kept back for the terminator: a field of 40 may hold a text of 39.
                Check(Utf8Length(row.**member) <= column.bytes - 1, "a text longer than its field");
                Check((row.**member).find('\0') == std::string::npos, "a text holds a NUL");
            }
    }
    Check(result == kDbEndOfRowset, "the rows did not end with the end of the rows");
    Check(read == rows, "a row was not delivered");
    if (rows) {
        Check(reader.MoveFirst() == S_OK, "MoveFirst failed");
        const CResultRow& again = reader.GetRow();
        // The date is compared by its bytes, because a NaN never equals itself.
        Check(again.ResultItemID == first.ResultItemID && again.szGUID == first.szGUID &&
                  again.IsReadOnly == first.IsReadOnly &&
                  std::memcmp(&again.CreationDate, &first.CreationDate, sizeof(double)) == 0,
              "MoveFirst gave another row");
    }
    reader.Close();
    db.Close();
    return 0;
}
