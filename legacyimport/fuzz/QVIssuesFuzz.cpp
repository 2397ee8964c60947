// The older project's Issues file merged into a throw-away case: any bytes parse and write
// without fault, and every old number handed back names a stored issue.
#include "legacyimport/qvfiles/CIssuesQVFileParser.h"
#include "legacyimport/fuzz/OldProjectFuzzCase.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = oldprojectfuzz::WriteInput(data, size, "Issues");
    CKestrinDB& database = oldprojectfuzz::Case();
    CIssuesQVFileParser parser(&database, nullptr, nullptr);
    std::map<uint32_t, uint32_t> map;
    const int result = parser.ParseFile(path, map);
    if (result != 0 && result != 1)
        std::abort();
    for (const auto& [old, id] : map)
        if (id == 0 || id == 0xFFFFFFFFu)
            std::abort();
    return 0;
}
