/*
 * Holds one issue and turns it into bytes and back, with Pack and Unpack keeping the same field
 * order. The quick mark is not packed, so Unpack leaves it as it was.
 */
#include "kestrindb/issues/CIssue.h"

#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/core/PackedBytes.h"

#include <string>

bool CIssue::Unpack(const uint8_t* buffer, size_t length)
{
    CPackedReader in(buffer, length);
    in.ReadI32(m_nID);
    std::string name;
    const bool named = in.ReadText(name);
    // A name that was only partly read still replaces the old one; an unread, empty one does not.
    if (named || !name.empty())
        m_strName = name;
    m_strEscapedName.Empty();
    uint8_t color = 0;
    if (in.ReadU8(color))
        m_nColorIndex = color;
    in.ReadU8(m_bActive);
    return !in.IsShort();
}

std::vector<uint8_t> CIssue::Pack() const
{
    std::vector<uint8_t> out;
    CPackedWriter writer(out);
    writer.WriteI32(m_nID);
    writer.WriteText(m_strName.str());
    // One byte holds the colour, so only 0 to 255 come back unchanged.
    writer.WriteU8(static_cast<uint8_t>(m_nColorIndex));
    writer.WriteU8(m_bActive);
    return out;
}

void CIssue::SetInfo(const CString& name, int32_t color, bool active, bool quickMark)
{
    m_strName = name;
    m_strEscapedName.Empty();
    // -1 means no colour: it never replaces a chosen one, and SetId later fills it in.
    if (m_nColorIndex == -1 || color != -1)
        m_nColorIndex = color;
    m_bActive = active ? 1 : 0;
    m_bQuickMark = quickMark ? 1 : 0;
}

void CIssue::SetId(int32_t id)
{
    m_nID = id;
    // The unsigned cast keeps the index within the palette for negative ids too.
    if (m_nColorIndex == -1)
        m_nColorIndex = static_cast<int32_t>(static_cast<uint32_t>(id) % kPaletteSize);
}

const CString& CIssue::GetEscapedName()
{
    // Built on first use, so whatever changes the name must empty it.
    if (m_strEscapedName.IsEmpty())
        m_strEscapedName = EscapeXmlText(m_strName);
    return m_strEscapedName;
}

std::unique_ptr<CIssue> CIssue::Clone() const
{
    auto copy = std::make_unique<CIssue>();
    copy->m_nID = m_nID;
    copy->m_strName = m_strName;
    copy->m_nColorIndex = m_nColorIndex;
    copy->m_bActive = m_bActive;
    copy->m_bQuickMark = m_bQuickMark;
    return copy;
}
