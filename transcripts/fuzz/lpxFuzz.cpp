// A numbering file from outside, read as an ".lpx" index and as an ".lpn" text.
#include "foundation/text/LException.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/textimport/LLPXFile.h"


#include <cstdint>
#include <string>

namespace {
const std::string& Folder()
{
    static const std::string folder = fuzzsupport::ScratchFolder();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string lpx = Folder() + "/input.lpx";
    const std::string lpn = Folder() + "/input.lpn";
    fuzzsupport::WriteFile(lpx, data, size);
    fuzzsupport::WriteFile(lpn, data, size);
    CNumberingMaps maps("fuzz");
    LoadLPX(lpx.c_str(), maps);
    LoadLPN(lpn.c_str(), maps);
    for (const auto& entry : maps.Lines())
        (void)maps.PageNumber(entry.first);
    return 0;
}
