// The ".vid" reader: any bytes are read or refused without fault, never past the file, and a
// file that opens gives every record's values and places.
#include "legacyimport/qvfiles/CVidFile.h"
#include "legacyimport/fuzz/OldProjectFuzzCase.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = oldprojectfuzz::WriteInput(data, size, "1.vid");
    CVidFile vid;
    if (!vid.Open(path))
        return 0;
    for (uint32_t i = 0; i < vid.GetRecordCount(); ++i) {
        if (vid.GetLabel(i).size() > CVidFile::kLabelBytes || vid.GetSource(i).size() > CVidFile::kSourceBytes)
            std::abort();
        const uint32_t count = vid.GetCount(i);
        if (count > size)
            std::abort();
        uint32_t value = 0, read = 0;
        while (vid.GetNextSyncValue(value))
            ++read;
        if (read != count)
            std::abort();
        uint32_t page = 0, line = 0;
        const uint32_t first = vid.GetFirstLine(i);
        if (vid.LineToPage(first, page, line) && (page >= vid.GetLineTableSize() || line > first))
            std::abort();
    }
    return 0;
}
