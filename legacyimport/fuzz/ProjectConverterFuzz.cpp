// The converter's own readings of outside values: a transcript's packed date from the project
// is always repaired into a calendar date, a "CurrentIssues" setting gives only numbers joined
// by commas, and a case name becomes a name without separators, ".." or control characters.
#include "legacyimport/projects/CQVProjectConverter.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t packed = 0;
    std::memcpy(&packed, data, size < 4 ? size : 4);
    const std::string text(reinterpret_cast<const char*>(data) + (size < 4 ? size : 4), size < 4 ? 0 : size - 4);

    CQVProjectConverter converter(kProjectConverterDtd, kProjectConverterDtdType, nullptr);
    QVFileTranscriptData record;
    record.m_strName = text.substr(0, 64);
    record.m_nDate = packed;
    if (!CQVProjectConverter::IsValidTranscriptDate(packed)) {
        converter.CorrectTranscriptDate(record);
        if (!CQVProjectConverter::IsValidTranscriptDate(record.m_nDate))
            std::abort();
    }

    std::map<uint32_t, uint32_t> issues = {{10, 101}, {12, 102}};
    for (char c : CQVProjectConverter::MigratedIssues(text, issues))
        if (c != ',' && (c < '0' || c > '9'))
            std::abort();

    const std::string name = CQVProjectConverter::SafeFileName(text);
    if (name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || (!name.empty() && name.front() == '.'))
        std::abort();
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            std::abort();
    return 0;
}
