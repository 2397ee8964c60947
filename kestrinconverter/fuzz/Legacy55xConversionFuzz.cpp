// The 5.5x conversion of a small project whose cells (values and kinds) come from the input: a
// SQLite file with the tables the converter reads (declared without types, so any value stays),
// the case's version row, up to 32 rows spread over the tables, its link file, and an exhibit
// folder with a few files (TIFF files made by hand, one that is none) beside a TIFF file outside
// it. A text cell may be one of the names those files have, or a path that leaves the folder,
// so that the published-exhibit files' szGUID and szOrigPath reach them. Every stage runs on
// such a project: the conversion succeeds, the new database opens as a 7.0 one whose counters
// are at least their floors, and every file row counts at least one page.
#include "kestrinconverter/convert/CKestrin55xConverter.h"
#include "kestrinconverter/fuzz/LegacyConversionFuzz.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace KestrinConv::Legacy;
using legacyfuzz::Check;

namespace {
using Tables = std::tuple<CUserRow, CBundleRow, CSearchGroupRow, CIssueRow, CFolderRow, CPubExhibitRow,
                          CPubExhibitFileRow, COfflineExRow, CTranscriptRow55, CSearchGroupMemberRow, COfflineDocRow,
                          CAnnotationRow, CExhibitListRow, CExhibitRow, CSearchGroupSettingsRow, CReportRow,
                          CIssuesListRow, CResultRow, CTOCEntryRow55, CIssueSettingsRow, CUserListRow>;

// Kind 6: a name of the exhibit folder's files, or one that leaves it, with one of the
// extensions the page count looks at.
ado::Variant FileNameCell(uint8_t, const std::function<std::string(size_t)>& take)
{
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
        const std::string path = fuzzsupport::ScratchFolder();
        setenv("TAVREL_HOME", path.c_str(), 1);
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
    legacyfuzz::CProject<Tables>(7, &FileNameCell)
        .Build(source, folder + "/source.dud", KestrinConv::CKestrinDatabase::kVersion55, data, size, 32);
    // Every file row counts the pages of a file of the folder, or 1.
    legacyfuzz::ConvertAndCheck<KestrinConv::CKestrin55xConverter>(
        folder + "/source.dud", target, 25, [](KestrinConv::CKestrinDatabase& converted) {
            _variant_t pages;
            Check(converted.GetKestrinConnection().Database().ExecuteScalar(
                      "SELECT COUNT(*) FROM PubExhibitFileCX WHERE dwNumImages NOT IN (1, 3)", pages) &&
                      pages.ToInt64() == 0,
                  "a file row with a page count no file of the folder has");
        });
    return 0;
}
