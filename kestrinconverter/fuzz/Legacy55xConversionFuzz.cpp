// The 5.5x conversion of a small project whose cells (values and kinds) come from the input: a
// SQLite file with the tables the converter reads (declared without types, so any value stays),
// the case's version row, up to 32 rows spread over the tables, its link file, and an exhibit
// folder with a few files (TIFF files made by hand, one that is none) beside a TIFF file outside
// it. A text cell may be one of the names those files have, or a path that leaves the folder,
// so that the published-exhibit files' szGUID and szOrigPath reach them. Every stage runs on
// such a project: the conversion succeeds, the new database opens as a 7.0 one whose counters
// are at least their floors, and every file row counts at least one page.
#include "kestrinconverter/convert/CKestrin55xConverter.h"
#include "kestrinconverter/tables/CCaseTable.h"
#include "platform/win/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace KestrinConv::Legacy;
using KestrinConv::CCaseRow;
using KestrinConv::CCaseTable;
using KestrinConv::CKestrin55xConverter;
using KestrinConv::CKestrinConnection;
using KestrinConv::CKestrinDatabase;
using KestrinConv::IConversionStepSink;

namespace {
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "Legacy55xConversionFuzz: %s\n", what);
        std::abort();
    }
}

class CNoSteps : public IConversionStepSink {
public:
    void PostStep() override { ++steps; }
    int steps = 0;
};

// One cell from the bytes: a kind byte, then its value.
ado::Variant Cell(const uint8_t*& data, size_t& size, bool& castToText)
{
    castToText = false;
    if (size == 0)
        return ado::Variant::Null();
    const uint8_t kind = *data++ % 7;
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
        // Small ids, which meet the rules of the stages (0, 1, 2, 3, 4, 19, 20, 23 ...).
        const std::string b = take(1);
        return ado::Variant(static_cast<int64_t>(b.empty() ? 0 : static_cast<uint8_t>(b[0]) % 48));
    }
    case 3: {
        double v = 0;
        const std::string b = take(8);
        std::memcpy(&v, b.data(), b.size());
        return ado::Variant(v);
    }
    case 6: {
        // A name of the exhibit folder's files, or one that leaves it, with one of the
        // extensions the page count looks at.
        static const char* const kNames[] = {"one", "ONE", "three", "bad", "../outside", "..", ".", "",
                                             "C:one", "sub\\..\\one", "one.tif", "x/../one"};
        static const char* const kExtensions[] = {".tif", ".TIF", ".tiff", ".Tiff", ".jpg", "", ".pdf"};
        const std::string b = take(1);
        const uint8_t pick = b.empty() ? 0 : static_cast<uint8_t>(b[0]);
        const std::string name = kNames[pick % std::size(kNames)];
        // The high bits choose between a GUID (a name) and an original path (a name and its
        // extension).
        return ado::Variant(pick & 0x80 ? name + kExtensions[(pick >> 4) % std::size(kExtensions)] : name);
    }
    default: {
        const size_t length = size ? *data : 0;
        take(1);
        std::string text = kind == 4 ? take(length) : std::string(length + 200, ';') + take(4);
        if (text.find('\0') == std::string::npos && IsValidUtf8(text))
            return ado::Variant(text);
        castToText = true;
        return ado::Variant::Binary({text.begin(), text.end()});
    }
    }
}

using Tables = std::tuple<CUserRow, CBundleRow, CSearchGroupRow, CIssueRow, CFolderRow, CPubExhibitRow,
                          CPubExhibitFileRow, COfflineExRow, CTranscriptRow55, CSearchGroupMemberRow, COfflineDocRow,
                          CAnnotationRow, CExhibitListRow, CExhibitRow, CSearchGroupSettingsRow, CReportRow,
                          CIssuesListRow, CResultRow, CTOCEntryRow55, CIssueSettingsRow, CUserListRow>;
constexpr size_t kTables = std::tuple_size_v<Tables>;

template <typename Row>
std::string NameOf()
{
    return CKestrinDatabase::TableName(LegacyLayout<Row>::kTable);
}

template <typename Row>
void Create(CKestrinConnection& db)
{
    std::string create = "CREATE TABLE " + NameOf<Row>() + " (";
    for (const SLegacyColumn<Row>& column : LegacyLayout<Row>::Columns())
        create += std::string(column.ordinal > 1 ? ", " : "") + column.name;
    Check(db.Database().ExecuteNoRecords(create + ")", nullptr), "no table");
}

// A row of the table from the bytes; its case is 1 unless the input says otherwise.
template <typename Row>
void AddRow(CKestrinConnection& db, const uint8_t*& data, size_t& size, bool ownCase)
{
    std::vector<ado::Variant> cells;
    std::string insert = "INSERT INTO " + NameOf<Row>() + " VALUES (";
    for (const SLegacyColumn<Row>& column : LegacyLayout<Row>::Columns()) {
        bool castToText = false;
        cells.push_back(column.ordinal == 1 && !ownCase ? ado::Variant(int64_t{1}) : Cell(data, size, castToText));
        insert += std::string(column.ordinal > 1 ? ", " : "") + (castToText ? "CAST(? AS TEXT)" : "?");
    }
    std::string error;
    const bool stored = db.Database().ExecuteNoRecords(insert + ")", cells, &error);
    if (!stored)
        std::fprintf(stderr, "Legacy55xConversionFuzz: %s\n", error.c_str());
    Check(stored, "a row was not stored");
}

template <size_t... I>
void CreateAll(CKestrinConnection& db, std::index_sequence<I...>)
{
    (Create<std::tuple_element_t<I, Tables>>(db), ...);
}
template <size_t... I>
void AddTo(size_t table, CKestrinConnection& db, const uint8_t*& data, size_t& size, bool ownCase,
           std::index_sequence<I...>)
{
    ((table == I ? AddRow<std::tuple_element_t<I, Tables>>(db, data, size, ownCase) : void()), ...);
}
// A little-endian TIFF file of that many empty image directories (no libtiff here).
std::string TiffBytes(uint16_t pages)
{
    std::string bytes = std::string("II*\0", 4);
    const auto u16 = [&](uint16_t v) { bytes += char(v & 0xFF), bytes += char(v >> 8); };
    const auto u32 = [&](uint32_t v) { u16(uint16_t(v & 0xFFFF)), u16(uint16_t(v >> 16)); };
    u32(8);
    for (uint16_t page = 0; page < pages; ++page) {
        u16(0);
        u32(page + 1 < pages ? 8 + 6u * (page + 1) : 0);
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "no exhibit file");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        char path[] = "/tmp/legacy-55x-fuzz-XXXXXX";
        Check(mkdtemp(path) != nullptr, "no temporary folder");
        setenv("TAVREL_HOME", path, 1);
        const std::string exhibits = std::string(path) + "/source.dir/Exhibits";
        Check(mkdir((std::string(path) + "/source.dir").c_str(), 0700) == 0 && mkdir(exhibits.c_str(), 0700) == 0,
              "no exhibit folder");
        WriteFile(exhibits + "/one.tif", TiffBytes(1));
        WriteFile(exhibits + "/THREE.TIFF", TiffBytes(3));
        WriteFile(exhibits + "/bad.tif", "MZ not a TIFF file");
        WriteFile(std::string(path) + "/source.dir/outside.tif", TiffBytes(7));
        return std::string(path);
    }();
    const std::string source = folder + "/source.mdb", target = folder + "/new.dud";
    for (const std::string& file : {source, folder + "/new.mdb", target, folder + "/source.dud"})
        unlink(file.c_str());
    {
        CKestrinConnection db;
        Check(db.CreateJet(source), "no database");
        CCaseTable cases(db);
        CCaseRow version;
        version.dwID = 1;
        version.dwVersion = CKestrinDatabase::kVersion55;
        version.dwFlags = size ? data[0] & 7 : 0;
        version.szGUID = "{6B1F1C2A-3D4E-4F50-8192-A3B4C5D6E7F8}";
        Check(cases.CreateTable() && cases.Save(&version), "no version row");
        CreateAll(db, std::make_index_sequence<kTables>());
        size_t rows = 0;
        while (size > 0 && rows++ < 32) {
            const uint8_t head = *data++;
            --size;
            AddTo(head % kTables, db, data, size, (head & 0x80) != 0, std::make_index_sequence<kTables>());
        }
        db.Close();
    }
    CZelDbInit link(CZelDbInit::EMode::eConverter);
    link.Provider = CZelDbInit::eJet;
    link.Location = source;
    Check(link.WriteLinkFile(folder + "/source.dud") == 1, "no link file");

    CNoSteps steps;
    {
        CKestrin55xConverter converter(&steps);
        Check(converter.Run(target, folder + "/source.dud"), "the conversion failed");
    }
    Check(steps.steps == 25, "not every step was posted");
    CZelDbInit made(CZelDbInit::EMode::eConverter);
    Check(made.ReadLinkFile(target) == 1, "no new link file");
    CKestrinDatabase converted(CKestrinDatabase::kVersion70);
    Check(converted.Open(made, false), "the new database does not open");
    Check(!converted.TestProjectFlag(CKestrin55xConverter::kFlagConverting), "flag 4 left set");
    _variant_t entry, issue;
    Check(converted.GetKestrinConnection().Database().ExecuteScalar("SELECT dwEntry FROM NextIds WHERE dwProjID = 1",
                                                                     entry) &&
              converted.GetKestrinConnection().Database().ExecuteScalar(
                  "SELECT dwIssue FROM NextIds WHERE dwProjID = 1", issue),
          "no counters");
    Check(static_cast<uint32_t>(entry.ToInt64()) >= 40 && static_cast<uint32_t>(issue.ToInt64()) >= 20,
          "a counter below its floor");
    _variant_t pages;
    Check(converted.GetKestrinConnection().Database().ExecuteScalar(
              "SELECT COUNT(*) FROM PubExhibitFileCX WHERE dwNumImages NOT IN (1, 3)", pages) &&
              pages.ToInt64() == 0,
          "a file row with a page count no file of the folder has");
    converted.Close();
    return 0;
}
