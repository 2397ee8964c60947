// A version 8 transcript index: any bytes read without fault; the only failure is V8Exception,
// and what was read has fields of at most 20 bytes at positions inside the file.
#include "legacyimport/v8/LTransIDXFile.h"
#include "legacyimport/v8/V8File.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::InputFile("transid.idx", data, size);
    QVFC::LTransIDXFile index(path);
    std::vector<QVFC::SV8TransIdEntry> entries;
    try {
        index.GetEntries(entries);
    } catch (const QVFC::V8Exception&) {
        return 0;
    }
    for (const auto& e : entries)
        if (e.m_transId.GetLength() > 20 || e.m_digest.GetLength() > 20 || e.m_position < 0 ||
            static_cast<size_t>(e.m_position) + 12 > size)
            std::abort();
    QVFC::SV8TransIdEntry added;
    added.m_name = "/x/4.txt";
    if (!index.AddEntry(added) || index.FindById(4).m_position < 0)
        std::abort();
    return 0;
}
