#include "viewertechctrl/info/ParagraphData.h"

#include <boost/crc.hpp>

bool ParagraphData::operator==(const ParagraphData& other) const
{
    if (m_strText.size() < kHashedLength || other.m_strText.size() < kHashedLength)
        return m_strText == other.m_strText;
    return m_dwHash == other.m_dwHash;
}

void ParagraphData::ComputeHash()
{
    if (m_strText.size() < kHashedLength)
        return;
    boost::crc_32_type crc;
    crc.process_bytes(m_strText.data(), m_strText.size());
    m_dwHash = crc.checksum();
}
