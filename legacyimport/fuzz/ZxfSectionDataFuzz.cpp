// A settings section's values (one a line of the input) decoded into a temporary file: the file
// holds at most half of the gathered digits, and nothing faults.
#include "legacyimport/qvfiles/ZxfSectionDataExtractor.h"
#include "transcripts/xml/CZxfCaseFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    CZxfSection section(CZxfSection::KindNone);
    size_t gathered = 0;
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string value = input.substr(start, end - start);
        gathered += std::min(value.find('\0') == std::string::npos ? value.size() : value.find('\0'),
                             ZxfSectionDataExtractor::kChunkChars);
        section.AddValue(std::make_unique<CZxfString>(CZxfValue::KeyNone, value));
        start = end + 1;
    }
    ZxfSectionDataExtractor extractor(&section);
    if (!extractor.Collect() || !extractor.Write())
        std::abort();
    std::error_code error;
    const auto written = std::filesystem::file_size(extractor.GetFilePath(), error);
    if (error || written > gathered / 2)
        std::abort();
    std::remove(extractor.GetFilePath().c_str());
    return 0;
}
