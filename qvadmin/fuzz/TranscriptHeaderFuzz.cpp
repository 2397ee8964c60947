// The header of an older case's transcript file as anybody may have written it (Windows-1252
// bytes). Whatever the bytes, the details read are UTF-8, the name and client-matter trimmed,
// and the result says whether a name or client-matter line was there.
#include "foundation/text/TextHelpers.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/Utf8.h"
#include "platform/win/WinHandle.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/LegacyCaseDetails.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    WinStdioFile stream(size ? ::fmemopen(bytes.data(), bytes.size(), "r") : std::tmpfile());
    if (!stream)
        return 0;
    CCase target("/fuzz/case.qvt");
    const int result = LegacyCaseDetails::ParseTranscriptHeader(target, stream.Get());
    Check(result == 0 || result == -1, "a result other than 0 or -1");
    for (const std::string* text : {&target.GetDisplayName(), &target.GetClientMatter(), &target.GetComment()})
        Check(IsValidUtf8(*text), "a detail that is no UTF-8");
    Check(QVFC::Trimmed(target.GetClientMatter()) == target.GetClientMatter(), "an untrimmed client-matter");
    Check(target.GetCreationDate().empty() || target.GetCreationDate().size() >= 14, "a short creation date");
    // A name or client-matter line within the header's first line gives 0.
    if (size >= 3 && (bytes.compare(0, 3, "\\cn") == 0 || bytes.compare(0, 3, "\\cm") == 0))
        Check(result == 0, "a header opening with a name line failed");
    return 0;
}
