// Dates and times as users type them, under the locale of each order. A text either reads to a
// valid value or is refused with the value invalid, as the first reading over std::regex read
// it; a date read with both parts reads back the same through its ISO form.
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/tests/RegexDateOracle.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the locale and the flags.
    static const char* const locales[] = {"C", "en_US.UTF-8", "en_GB.UTF-8"};
    std::setlocale(LC_TIME, locales[data[0] % 3]);
    const unsigned long flags = (data[0] / 3) % 3;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    COleDateTime d;
    const bool ok = d.ParseDateTime(text.c_str(), flags);
    if (ok != (d.GetStatus() == COleDateTime::valid))
        std::abort();
    COleDateTime oracle;
    if (RegexParseDateTime(oracle, text.c_str(), flags) != ok || !(oracle == d)) {
        std::fprintf(stderr, "ParseDateTimeFuzz: [%s] reads otherwise than the regex forms read it\n", text.c_str());
        std::abort();
    }
    if (!ok)
        return 0;
    // The ISO form with a year of four digits (years from 100 on are dates).
    char iso[32];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d %02d:%02d:%02d", d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(),
                  d.GetMinute(), d.GetSecond());
    COleDateTime back;
    if (!back.ParseDateTime(iso) || !(back == d)) {
        std::fprintf(stderr, "ParseDateTimeFuzz: [%s] does not read back\n", text.c_str());
        std::abort();
    }
    return 0;
}
