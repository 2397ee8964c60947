// The cells of a key-fact load file stored one after the other into one record: each cell is a
// code byte, a length byte and that many bytes of value. Checks what the record promises: no
// stored text is longer than its limit, and a cut always comes with its message.
#include "wizard/loadfile/CKeyfactImportData.h"

#include "platform/win/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CKeyfactImportData record;
    size_t at = 0;
    while (at + 2 <= size) {
        const auto code = static_cast<KEYFACTIMPORTPROPERTIES>(data[at] % 12);
        const size_t length = std::min<size_t>(data[at + 1] * 20u, size - at - 2);
        const std::string value(reinterpret_cast<const char*>(data + at + 2), length);
        at += 2 + length;
        std::string message;
        const bool stored = record.SetProperty(code, value, message);
        const bool known = (code >= 1 && code <= 7) || code == 9;
        if (!known && stored)
            std::abort();
        if (!message.empty() && stored)
            std::abort();
    }
    if (Utf8Length(record.Title()) > CKeyfactImportData::kTitleLimit ||
        Utf8Length(record.Description()) > CKeyfactImportData::kDescriptionLimit)
        std::abort();
    for (const auto& entry : record.Issues())
        if (Utf8Length(entry.first) > CKeyfactImportData::kIssueLimit)
            std::abort();
    const CKeyfactImportData copy(record);
    if (copy.Issues().size() != record.Issues().size())
        std::abort();
    return 0;
}
