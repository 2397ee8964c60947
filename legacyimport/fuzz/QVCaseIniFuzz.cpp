// The older project's CASE.INI carried into a throw-away case: the values read through the INI
// layer within their limits, the link lists, video locations and auto tags written, all without
// fault.
#include "legacyimport/qvfiles/CQVTCaseIniQVFileParser.h"
#include "legacyimport/fuzz/OldProjectFuzzCase.h"
#include "platform/win/Utf8.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = oldprojectfuzz::WriteInput(data, size, "CASE.INI");
    CKestrinDB& database = oldprojectfuzz::Case();
    CCaseIniData record;
    CQVTCaseIniQVFileParser parser(&database, nullptr, nullptr);
    if (parser.ParseFile(path, &record, nullptr) != 0)
        std::abort();
    for (const char* key : {"SearchPath", "DirPath"}) {
        const std::string value = parser.ReadValue("Video", key, "", CQVTCaseIniQVFileParser::kLongValueChars);
        if (!IsValidUtf8(value))
            std::abort();
    }
    if (parser.ReadValue("Misc", "MinVersion", "", CQVTCaseIniQVFileParser::kVersionChars).size() >
        3 * CQVTCaseIniQVFileParser::kVersionChars)
        std::abort();
    return 0;
}
