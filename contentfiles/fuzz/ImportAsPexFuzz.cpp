// A PEX file from anywhere imported into a folder store: no crash, an import that succeeds gives
// a GUID-form name whose file is in the store, nothing is written outside the store, the OCR
// file beside it and the temporary folder, and no temporary folder or extracted file stays.
#include "casedata/DataUtilityInterfaces.h"
#include "contentfiles/tests/support/FolderStoreCreator.h"
#include "contentfiles/ContentFileNames.h"
#include "exhibits/errors/CMultiErrMgr.h"
#include "fileutil/files/XFileSys.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "wizard/loadfile/CDataImportData.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {
using fuzzsupport::Check;

struct CQuiet : IDataUtilityProgressInterface {
    void SetValues(int, int, int, int) override {}
    void Step(int, const char*, const char*) override {}
    void Done() override {}
};

// The static is built on the first call only, so one scratch folder and one TMPDIR serve the whole
// process. It must run before the temporary path is asked for, as the counts rely on both meaning
// the same folder.
std::string Home()
{
    static const std::string home = [] {
        const std::string h = fuzzsupport::ScratchFolder();
        fs::create_directories(h + "/tmp");
        setenv("TMPDIR", (h + "/tmp").c_str(), 1);
        return h;
    }();
    return home;
}

// Counts files and folders at every depth, but not the folder itself. A folder that is missing
// sets the error code, which ends the loop with a count of 0.
size_t CountBelow(const std::string& folder)
{
    size_t n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string home = Home();
    const std::string store = home + "/store";
    std::error_code ec;
    // Each input starts without a store, so a file kept from an earlier input cannot pass for this
    // one's result.
    fs::remove_all(store, ec);
    const std::string input = home + "/input.pex";
    {
        FILE* out = std::fopen(input.c_str(), "wb");
        if (!out)
            return 0;
        std::fwrite(bytes, 1, size, out);
        std::fclose(out);
    }
    const size_t tempBefore = CountBelow(XFileSys::GetTempPath());
    bool ok = false;
    std::string guid;
    {
        contentfilestest::CFolderStoreCreator creator(store, store);
        CDataImportData record;
        record.AddFileName(input);
        CMultiErrMgr errors;
        CQuiet progress;
        uint32_t pages = 0;
        bool image = false;
        ok = creator.CreateContentFile(record, guid, pages, image, errors, progress);
        std::vector<CString> messages;
        errors.CopyMessagesTo(messages);
        // Holds in just two cases: success with no message, and failure with at least one.
        Check(ok != !messages.empty(), "a failure without a message or a success with one");
    }
    std::set<std::string> allowed;
    if (ok) {
        Check(ContentFileNames::IsGuidText(guid), "a stored name that is no GUID");
        Check(fs::is_regular_file(store + "/" + guid + ".pex"), "no stored file");
        // The OCR file may be absent; the set only bounds the names. After a failure it stays
        // empty, so one file left in the store is enough to fail the check.
        allowed = {guid + ".pex", guid + ".xml"};
    }
    for (const auto& e : fs::directory_iterator(store, ec))
        Check(allowed.count(e.path().filename().string()) == 1, "a file in the store that the import does not name");
    Check(CountBelow(XFileSys::GetTempPath()) == tempBefore, "left in the temporary folder");
    // The 3 are the entries lying directly in the home folder: the input file, the store folder
    // and tmp. With a PEX and its XML stored and tmp empty, that is 2 + 0 + 3 = 5.
    Check(CountBelow(home) == CountBelow(store) + CountBelow(home + "/tmp") + 3, "written outside its folders");
    return 0;
}
