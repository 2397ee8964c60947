// The 5.0x conversion of a small project whose cells (values and kinds) come from the input: a
// SQLite file with the tables the converter reads (declared without types, so any value stays),
// the case's version row, up to 24 rows spread over the tables, and its link file. Every stage
// runs on such a project: the conversion succeeds, and the new database opens as a 7.0 one
// whose counters are at least their floors.
#include "kestrinconverter/convert/CKestrin50xConverter.h"
#include "kestrinconverter/fuzz/LegacyConversionFuzz.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <unistd.h>

using namespace KestrinConv::Legacy;

namespace {
using Tables = std::tuple<CUserRow, CSearchGroupRow, CIssueRow, CFolderRow, CTranscriptRow50, CSearchGroupMemberRow,
                          COfflineDocRow, CAnnotationRow, CExhibitListRow, CExhibitRow, CSearchGroupSettingsRow,
                          CReportRow, CIssuesListRow, CResultRow, CTOCEntryRow50, CIssueSettingsRow>;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        const std::string path = fuzzsupport::ScratchFolder();
        setenv("TAVREL_HOME", path.c_str(), 1);
        return path;
    }();
    const std::string source = folder + "/source.mdb", target = folder + "/new.dud";
    for (const std::string& file : {source, folder + "/new.mdb", target, folder + "/source.dud"})
        unlink(file.c_str());
    legacyfuzz::CProject<Tables>(6, {}).Build(source, folder + "/source.dud", KestrinConv::CKestrinDatabase::kVersion50,
                                             data, size, 24);
    legacyfuzz::ConvertAndCheck<KestrinConv::CKestrin50xConverter>(folder + "/source.dud", target, 20);
    return 0;
}
