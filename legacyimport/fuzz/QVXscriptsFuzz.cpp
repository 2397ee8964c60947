// The older project's transcripts list: any bytes parse without fault into records whose texts
// are UTF-8.
#include "legacyimport/qvfiles/CXscriptQVFileParser.h"
#include "legacyimport/fuzz/OldProjectFuzzCase.h"
#include "platform/win/Utf8.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = oldprojectfuzz::WriteInput(data, size, "Xscripts");
    CXscriptQVFileParser parser(nullptr, nullptr, nullptr);
    QVFileTranscriptList list;
    if (parser.ParseFile(path, list) != 0)
        std::abort();
    for (const auto& record : list)
        if (!record || !IsValidUtf8(record->m_strName) || !IsValidUtf8(record->m_strDescription))
            std::abort();
    return 0;
}
