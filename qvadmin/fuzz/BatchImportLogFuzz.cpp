// The committed log of the batch import as anybody may have left it in the temporary folder.
// Whatever its bytes, the cases offered again are saved as the status list saves them and read
// back from that log exactly as they were, and a line made of any texts reads back its texts.
#include "fileutil/files/XFileSys.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "qvadmin/cases/CBatchImportStatus.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using fuzzsupport::Check;

// The log's files go to a temporary folder of the run's own.
const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string pattern = fuzzsupport::ScratchFolder();
        ::setenv("TMPDIR", pattern.c_str(), 1);
        return XFileSys::GetTempPath();
    }();
    return folder;
}

struct SEntry {
    std::string path, error;
    int status;
    bool operator==(const SEntry&) const = default;
};

std::vector<SEntry> EntriesOf(const CBatchImportStatus& status)
{
    std::vector<SEntry> entries;
    for (int i = 0; i < status.GetCount(); ++i)
        entries.push_back({status.GetPathAt(i), status.GetErrorAt(i), status.GetStatusAt(i)});
    return entries;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Any two texts in a line come back as they were.
    const size_t half = size / 2;
    const std::string path = bytes.substr(0, half), error = bytes.substr(half);
    const std::string line = CBatchImportStatus::LogLine(path, 1, error);
    Check(CBatchImportStatus::GetElementText("Path", line) == path, "a path read back otherwise");
    Check(CBatchImportStatus::GetElementText("ErrorMessage", line) == error, "an error read back otherwise");
    Check(line.find('\n') == std::string::npos, "a line break inside a line");

    // The bytes as the committed log the next run reads.
    if (FILE* file = std::fopen((Folder() + "TransLog-case-batch-import-cmt.xml").c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::vector<SEntry> offered;
    {
        CBatchImportStatus status;
        const int unsucceeded = status.CountUnsucceededInLog();
        status.LoadUnsucceededFromLog();
        Check(status.GetCount() <= unsucceeded, "more cases offered than lines that did not succeed");
        for (int i = 0; i < status.GetCount(); ++i)
            Check(status.GetStatusAt(i) == 1 || status.GetStatusAt(i) == 2, "an offered case with another status");
        offered = EntriesOf(status);
        status.SaveToLog();
    }
    CBatchImportStatus again;
    Check(again.CountUnsucceededInLog() == static_cast<int>(offered.size()), "a saved case counted otherwise");
    again.LoadUnsucceededFromLog();
    Check(EntriesOf(again) == offered, "saved cases read back otherwise");
    return 0;
}
