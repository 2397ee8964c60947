// Load-file date texts in the en_US order. Checks what ParseLoadFileDate promises: an accepted
// non-empty text gives a valid date, and one without a written time of day falls at noon.
#include "wizard/loadfile/CLoadFileContentProcessor.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool localeSet = std::setlocale(LC_TIME, "en_US.UTF-8") != nullptr;
    (void)localeSet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos)
        return 0; // the parser takes C strings
    COleDateTime date;
    bool timeGiven = false;
    if (!CLoadFileContentProcessor::ParseLoadFileDate(text, date, timeGiven) || text.empty())
        return 0;
    if (date.GetStatus() != COleDateTime::valid) {
        std::fprintf(stderr, "LoadFileDateFuzz: an accepted date is not valid\n");
        std::abort();
    }
    COleDateTime dateOnly;
    if (timeGiven && dateOnly.ParseDateTime(text.c_str(), VAR_DATEVALUEONLY) && text.find(':') == std::string::npos &&
        text.find_first_of("aApP") == std::string::npos && date.GetHour() != 12) {
        std::fprintf(stderr, "LoadFileDateFuzz: a date without a time of day is not at noon\n");
        std::abort();
    }
    return 0;
}
