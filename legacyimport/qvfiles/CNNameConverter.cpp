/*
 * Builds each name from the base and a running counter, measuring length in bytes. Cuts are made
 * in m_strBase itself, so names that follow start from the shortened base.
 */
#include "legacyimport/qvfiles/CNNameConverter.h"

bool CNNameConverter::Reset(bool resetMaxLength)
{
    m_strBase.clear();
    m_nCounter = 0;
    if (resetMaxLength)
        m_nMaxLength = kDefaultMaxLength;
    return true;
}

bool CNNameConverter::SetMaxLength(int maxLength)
{
    if (maxLength < kMinMaxLength) {
        m_nMaxLength = kMinMaxLength;
        return false;
    }
    if (maxLength > kMaxMaxLength) {
        m_nMaxLength = kMaxMaxLength;
        return false;
    }
    m_nMaxLength = maxLength;
    return true;
}

std::string CNNameConverter::GetNextName()
{
    const size_t max = static_cast<size_t>(m_nMaxLength);
    std::string name;
    if (m_nCounter == 0) {
        if (m_strBase.size() > max)
            m_strBase.resize(max);
        name = m_strBase;
    } else {
        const std::string suffix = "~" + std::to_string(m_nCounter);
        name = m_strBase + suffix;
        if (name.size() > max) {
            const size_t excess = name.size() - max;
            // With a maximum of 8, "Contract" is followed by "Contra~1", and the tenth suffix
            // shortens the base again to give "Contr~10". A base no longer than the excess is
            // emptied, leaving the suffix alone.
            if (excess < m_strBase.size())
                m_strBase.resize(m_strBase.size() - excess);
            else
                m_strBase.clear();
            name = m_strBase + suffix;
        }
    }
    ++m_nCounter;
    return name;
}
