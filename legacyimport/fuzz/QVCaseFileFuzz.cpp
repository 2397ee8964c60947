// The older project's case file: any bytes parse without fault, the outputs stay UTF-8 and the
// version refusal is the only answer besides success.
#include "legacyimport/qvfiles/CQVTCaseQVFileParser.h"
#include "legacyimport/fuzz/OldProjectFuzzCase.h"
#include "platform/win/Utf8.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = oldprojectfuzz::WriteInput(data, size, "case.qvt");
    CQVTCaseQVFileParser parser(nullptr, nullptr);
    std::string name, matter, comments;
    COleDateTime date;
    const int result = parser.ParseFile(path, name, &matter, &date, &comments);
    if ((result != 0 && result != 6) || !IsValidUtf8(name) || !IsValidUtf8(matter) || !IsValidUtf8(comments))
        std::abort();
    return 0;
}
