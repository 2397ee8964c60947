// A version 8 script file in a folder with an empty transcript index: any bytes read without
// fault, the texts come out UTF-8, and the file takes a new transcript and compacts.
#include "legacyimport/v8/LXScriptFile.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Utf8.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::filesystem::remove(fuzzsupport::ScratchFolder() + "/transid.idx");
    QVFC::LXScriptFile file(fuzzsupport::InputFile("xscripts", data, size));
    std::vector<QVFC::SV8Transcript> records;
    file.GetTranscripts(records);
    for (const auto& r : records)
        if (!IsValidUtf8(r.m_name) || !IsValidUtf8(r.m_comments) || !IsValidUtf8(r.m_videoFolder) ||
            !IsValidUtf8(r.m_textPath))
            std::abort();
    bool full = false; // no number is left after the highest there is
    for (const auto& r : records)
        full = full || (!r.m_deleted && r.m_number == INT_MAX);
    QVFC::SV8Transcript added;
    if ((file.AddTranscript(added, false) <= 0 && !full) || !file.Compact())
        std::abort();
    return 0;
}
