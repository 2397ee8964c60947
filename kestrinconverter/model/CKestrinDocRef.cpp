/*
 * Fills a document reference from a transcript or from another reference, and tells whether it may
 * be removed from its parent.
 */
#include "kestrinconverter/model/CKestrinDocRef.h"

#include "kestrinconverter/model/CKestrinTranscript.h"

namespace KestrinConv {

bool CKestrinDocRef::IsRemovable() const
{
    // The ID counts only under a search group: a folder with ID 1 lets its references go, and so
    // does search group 3.
    if (!Parent || Parent->Kind != kSearchGroup)
        return true;
    uint32_t id = Parent->ID;
    return !(id == 1 || id == 2 || id == 4 || id == 5);
}

void CKestrinDocRef::TakeTranscript(const CKestrinTranscript& transcript)
{
    // The parent's child list is not touched; AppendChild does that.
    Parent = transcript.Parent;
    Name = transcript.Name;
    Title = transcript.Title;
    Notes = transcript.Notes;
    Time = transcript.Time;
    Date = transcript.Date;
    DocType = transcript.DocType;
    FileBase = transcript.FileBase;
    ItemID = transcript.ID;
    ParentID = 0;
    Spare = 0;
    Next = nullptr;
    FirstChild = nullptr;
}

void CKestrinDocRef::CopyDocRef(const CKestrinDocRef& other)
{
    CopyFrom(other);
    Value1 = other.Value1;
    Extra = other.Extra;
    Notes = other.Notes;
    Time = other.Time;
    Date = other.Date;
    DocType = other.DocType;
    ItemID = other.ItemID;
}

} // namespace KestrinConv
