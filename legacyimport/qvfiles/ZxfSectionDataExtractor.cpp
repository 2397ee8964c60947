#include "legacyimport/qvfiles/ZxfSectionDataExtractor.h"

#include "fileutil/files/XFileSys.h"
#include "fileutil/text/CBinData.h"
#include "transcripts/xml/CZxfCaseFile.h"

#include <cstring>

ZxfSectionDataExtractor::ZxfSectionDataExtractor(const CZxfSection* section)
    : m_pSection(section), m_pBuffer(std::make_unique<CBinData>(64))
{
}

ZxfSectionDataExtractor::~ZxfSectionDataExtractor() = default;

bool ZxfSectionDataExtractor::Collect()
{
    XFileSys files;
    std::string name;
    if (!files.MakeTempFileName("~tvd", nullptr, name) || name.empty())
        return false;
    m_strFilePath = name;
    if (!m_pSection)
        return true;
    for (const auto& value : m_pSection->GetValues()) {
        if (!value->IsKindOf(&CZxfString::classCZxfString))
            throw CZxfException("ZxfSectionDataExtractor::Collect", 0, "Incorrect data type!", value->GetLine());
        AddText(value->GetString());
    }
    return true;
}

bool ZxfSectionDataExtractor::AddText(const std::string& text)
{
    // The text goes through a field of 33 bytes: it ends at its first NUL or after 32 characters.
    char field[kChunkChars + 1] = {};
    std::strncpy(field, text.c_str(), kChunkChars);
    return m_pBuffer->AppendText(field);
}

bool ZxfSectionDataExtractor::Write()
{
    if (m_strFilePath.empty())
        return false;
    // The decoding reads the text as a terminated string (its last byte is not a digit): without
    // the terminator the last pair of digits would be lost.
    if (m_pBuffer->GetLength() > 0) {
        m_pBuffer->AppendByte('\0');
        m_pBuffer->FromHex();
    }
    return m_pBuffer->SaveToFile(m_strFilePath.c_str());
}
