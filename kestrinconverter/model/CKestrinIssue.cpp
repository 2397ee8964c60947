/*
 * Sets and copies issues and exhibits, and escapes issue names. SetID fills in a colour only while
 * none is chosen; Set replaces it with any colour but -1, so the two can be called in either
 * order.
 */
#include "kestrinconverter/model/CKestrinIssue.h"

#include "fileutil/xml/XMLDoc.h"

namespace KestrinConv {

void CKestrinIssue::SetID(uint32_t id)
{
    ID = id;
    // The id wraps round the 22 colours: id 25 gets colour 3.
    if (ColorIndex == -1)
        ColorIndex = static_cast<int32_t>(id % kIssueColourCount);
}

void CKestrinIssue::Set(const std::string& name, int32_t color, uint8_t flag1, uint8_t flag2)
{
    Name = name;
    if (!(color == -1 && ColorIndex != -1))
        ColorIndex = color;
    Flag1 = flag1;
    Flag2 = flag2;
}

std::unique_ptr<CKestrinIssue> CKestrinIssue::Clone() const
{
    auto copy = std::make_unique<CKestrinIssue>();
    copy->ID = ID;
    copy->ColorIndex = ColorIndex;
    copy->Name = Name;
    copy->Flag1 = Flag1;
    copy->Flag2 = Flag2;
    return copy;
}

void CKestrinExhibit::Set(const std::string& description, uint32_t typeID, uint32_t exhibitFlags)
{
    Description = description;
    TypeID = typeID;
    ExhibitFlags = exhibitFlags;
}

std::unique_ptr<CKestrinExhibit> CKestrinExhibit::Clone() const
{
    auto copy = std::make_unique<CKestrinExhibit>();
    copy->ID = ID;
    copy->Set(Description, TypeID, ExhibitFlags);
    return copy;
}

const std::string& CKestrinIssue::GetEscapedName() const
{
    // Empty means not worked out yet, so an empty name is escaped again at each call. Clone leaves
    // this cache out, so a copy escapes its own name.
    if (m_escapedName.empty())
        m_escapedName = EscapeXmlText(CString(Name)).str();
    return m_escapedName;
}

} // namespace KestrinConv
