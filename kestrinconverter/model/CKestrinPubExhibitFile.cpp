/*
 * Describes one file of a published exhibit: where it came from, its title, and the GUID-based
 * name it is stored under. Set fills the description, EnsureGUID must run before GetStoredName is
 * of use, and the extension is worked out from OrigPath when first needed. Visibility and the PDF
 * mark are bits of the node's flags.
 */
#include "kestrinconverter/model/CKestrinPubExhibitFile.h"

#include "fileutil/files/XFileName.h"
#include "kestrinconverter/model/CKestrinPubExhibit.h"

namespace KestrinConv {

CKestrinPubExhibitFile::CKestrinPubExhibitFile()
{
    Kind = kPubExhibitFile;
    ID = static_cast<uint32_t>(-1);
    SetVisible(true);
}

void CKestrinPubExhibitFile::Set(uint32_t pubExhibitID, const std::string& origPath, uint32_t type, const char* title,
                                 bool visible, bool pdf)
{
    PubExhibitID = pubExhibitID;
    OrigPath = origPath;
    Type = type;
    // Only a null title falls back to the file name; an empty one is kept as given.
    Title = title ? std::string(title) : XFileName(origPath).GetFileName();
    SetVisible(visible);
    SetPdf(pdf);
}

const std::string& CKestrinPubExhibitFile::GetExtension()
{
    // Extension serves as a cache, which is why this getter and GetStoredName are not const.
    if (Extension.empty())
        Extension = XFileName(OrigPath).GetExtension();
    return Extension;
}

std::string CKestrinPubExhibitFile::GetStoredName()
{
    // With no GUID yet this would be the extension alone, the same for every file of that type.
    return GUID + GetExtension();
}

void CKestrinPubExhibitFile::EnsureGUID()
{
    EnsureGUIDText(GUID);
}

void CKestrinPubExhibitFile::SetVisible(bool on)
{
    Flags = on ? static_cast<uint8_t>(Flags | kVisible) : static_cast<uint8_t>(Flags & ~kVisible);
}

void CKestrinPubExhibitFile::SetPdf(bool on)
{
    Flags = on ? static_cast<uint8_t>(Flags | kPdf) : static_cast<uint8_t>(Flags & ~kPdf);
}

CKestrinNode* CKestrinPubExhibitFile::CopyMembers() const
{
    auto* copy = new CKestrinPubExhibitFile;
    copy->CopyFrom(*this);
    copy->Value1 = Value1;
    copy->PubExhibitID = PubExhibitID;
    copy->OrigPath = OrigPath;
    copy->Title = Title;
    copy->GUID = GUID;
    copy->Type = Type;
    // The constructor makes a new node visible, so a hidden file's copy has to have the bit
    // cleared here. Extension is not copied; the clone derives it from OrigPath.
    copy->SetVisible(IsVisible());
    copy->SetPdf(IsPdf());
    copy->OrderNum = OrderNum;
    copy->NumImages = NumImages;
    return copy;
}

} // namespace KestrinConv
