// The older project's groups file written into a throw-away case over a small transcript list:
// any bytes parse and write without fault.
#include "legacyimport/qvfiles/CXGroupsQVFileParser.h"
#include "legacyimport/fuzz/OldProjectFuzzCase.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = oldprojectfuzz::WriteInput(data, size, "Xgroups");
    CKestrinDB& database = oldprojectfuzz::Case();
    QVFileTranscriptList list;
    for (int number : {1, 2, 3}) {
        list.push_back(std::make_unique<QVFileTranscriptData>());
        list.back()->m_nNumber = number;
        // Only number 1 counts as imported; its id names no row, so its member insert fails.
        list.back()->m_nCaseTranscriptId = number == 1 ? 77u : 0u;
    }
    CXGroupsQVFileParser parser(&database, nullptr, nullptr);
    if (parser.ParseFile(path, list) != 0)
        std::abort();
    return 0;
}
