// GUIDs as text in stored records and exchanged files: any text of the right length reads
// without fault, and any GUID survives its text form unchanged.
#include "fileutil/text/GuidText.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    GUID guid;
    const bool read = TextToGuid(text.c_str(), &guid);
    Check(read == (std::strlen(text.c_str()) == 36), "TextToGuid answers otherwise than by the length of the text");
    if (read) {
        char written[40];
        Check(GuidToText(&guid, written) == 36, "GuidToText does not write 36 characters");
        GUID again;
        Check(TextToGuid(written, &again) && again == guid, "a GUID read from text does not survive its own text form");
    }

    // The bytes as a GUID.
    if (size >= sizeof(GUID)) {
        GUID raw;
        std::memcpy(&raw.Data1, data, 4);
        std::memcpy(&raw.Data2, data + 4, 2);
        std::memcpy(&raw.Data3, data + 6, 2);
        std::memcpy(raw.Data4, data + 8, 8);
        char written[40];
        GuidToText(&raw, written);
        GUID back;
        Check(TextToGuid(written, &back) && back == raw, "a GUID does not survive its text form");
    }

    char buffer[32] = {};
    const size_t half = text.size() / 2;
    AppendLimited(buffer, text.c_str(), static_cast<int>(half));
    AppendLimited(buffer, text.c_str() + half, static_cast<int>(text.size() - half));
    Check(std::strlen(buffer) < 32, "AppendLimited overfills its buffer");
    return 0;
}
