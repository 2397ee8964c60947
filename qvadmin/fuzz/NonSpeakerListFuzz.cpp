// The non-speaker word list is a text file anyone can edit. Whatever it holds, loading keeps no
// empty entry and none with trailing blanks, and testing a line against it answers.
#include "foundation/files/ShellFolders.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "qvadmin/printing/CPrintUtil.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool shellFolders = [] {
        QVFC::InitShellFolderPaths();
        QVFC::ShellFolders().commonAppData = fuzzsupport::ScratchFolder() + "/";
        return true;
    }();
    (void)shellFolders;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t split = bytes.find('\0');
    std::string list = bytes.substr(0, split);
    std::string line = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    fuzzsupport::WriteFixture(fuzzsupport::ScratchFolder() + "/NONSPEAKERWORDLIST.TXT", list);
    CPrintUtil::LoadNonSpeakerWordList();
    for (const std::string& entry : CPrintUtil::NonSpeakerWordList()) {
        if (entry.empty() || std::isspace(static_cast<unsigned char>(entry.back()))) {
            std::fprintf(stderr, "an entry kept empty or with trailing blanks\n");
            std::abort();
        }
    }
    bool named = CPrintUtil::IsNonSpeakerLine(line);
    if (CPrintUtil::NonSpeakerWordList().empty() && named) {
        std::fprintf(stderr, "an empty list named a line\n");
        std::abort();
    }
    return 0;
}
