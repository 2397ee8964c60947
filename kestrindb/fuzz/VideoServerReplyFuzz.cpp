// What the video service and the transport hand back: the first line is the transport's error
// text, the rest the reply body, read as a server error report, a login reply and a video-path
// reply. Every failure is worded; the character-data filter leaves no markup character and no
// byte above 127.
#include "foundation/net/CWebFile.h"
#include "kestrindb/entries/VideoLocations.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = raw.find('\n');
    const std::string errorText = raw.substr(0, std::min(lineEnd, raw.find('\0')));
    const std::string body = lineEnd == std::string::npos ? std::string() : raw.substr(lineEnd + 1);

    CWebMemFile reply;
    reply.Write(body.data(), static_cast<int>(body.size()));
    if (CVideoLocationUtility::DecodeServerError(CString(errorText), reply).IsEmpty())
        std::abort();
    CWebMemFile again;
    again.Write(body.data(), static_cast<int>(body.size()));
    if (CVideoLocationUtility::DecodeServerError(CString("299:Unknown Error, description in inline XML."), again)
            .IsEmpty())
        std::abort();

    CString message;
    if (!CVideoLocationUtility::ReadLoginReply(body, message) && message.IsEmpty())
        std::abort();
    message.Empty();
    if (CVideoLocationUtility::ReadVideoUrlReply(body, message).IsEmpty() && message.IsEmpty())
        std::abort();

    const std::string filtered = CVideoLocationUtility::FilterText(CString(raw.substr(0, raw.find('\0')))).str();
    for (const char c : filtered)
        if (c == '<' || c == '>' || c == '"' || c == '\'' || static_cast<unsigned char>(c) > 127 ||
            (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r'))
            std::abort();
    return 0;
}
