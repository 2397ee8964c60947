// The registered browser command and the help path as anybody may have written them. Whatever
// the bytes, the program path taken from a command is the command itself or ends with
// ".exe" and one quote, and the help address is plain: "file://", the path with every byte
// outside a path's plain characters percent-encoded, "#cshid=" and the topic.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "qvadmin/document/ZelHelp.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using fuzzsupport::Check;

bool Plain(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("/-._~%", c);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string path = ZelBrowserPathOfCommand(text);
    if (path != text) {
        Check(path.size() >= 5 && path.compare(path.size() - 5, 5, ".exe\"") == 0, "a cut path ends in .exe and a quote");
        Check(path.size() <= text.size() + 1, "the cut path is no longer than the command");
    }

    const unsigned topic = size ? data[0] * 37u : 0u;
    const std::string url = ZelHtml5HelpUrl(text, topic);
    const std::string tail = "#cshid=" + std::to_string(topic);
    Check(url.rfind("file://", 0) == 0, "the address starts with file://");
    Check(url.size() >= tail.size() && url.compare(url.size() - tail.size(), tail.size(), tail) == 0,
          "the address ends with the topic");
    const std::string encoded = url.substr(7, url.size() - 7 - tail.size());
    size_t decoded = 0;
    for (size_t i = 0; i < encoded.size(); ++i) {
        Check(Plain(encoded[i]), "only plain characters in the path");
        if (encoded[i] == '%') {
            Check(i + 2 < encoded.size() && std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) &&
                      std::isxdigit(static_cast<unsigned char>(encoded[i + 2])),
                  "a percent is followed by two digits");
            i += 2;
        }
        ++decoded;
    }
    Check(decoded == text.size(), "every byte of the path is in the address once");
    return 0;
}
