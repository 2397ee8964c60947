// The PasswordHash reader over any text from a database: a text it takes gives back its first
// 32 characters in upper case and matches itself; any other leaves a user that nothing opens.
#include "kestrinconverter/model/CKestrinUserRecord.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace KestrinConv;

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CKestrinUserRecord user("fuzz", "");
    const bool valid = user.SetDigestText(text);
    bool refused = false;
    if (valid) {
        std::string upper = text.substr(0, 32);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Check(user.GetDigestText() == upper, "a digest read back differs");
        Check(user.CheckDigestText(text, refused), "a digest does not match itself");
    } else {
        Check(!user.CheckPassword("", refused), "an unreadable digest opened");
        Check(!user.CheckDigestText(user.GetDigestText(), refused), "an unreadable digest matched");
    }
    Check(!refused, "refused without the placeholder flag");
    return 0;
}
