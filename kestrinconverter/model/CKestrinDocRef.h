#pragma once
// The document-reference part that search-group members and offline documents share after the
// named node: the referenced item's descriptive members and its id. FileBase is the item's GUID
// text, so the file name is that text with ".ptx" (a transcript) or ".xml" (a published exhibit).
#include "kestrinconverter/model/CKestrinNamedNode.h"

namespace KestrinConv {

class CKestrinTranscript;

class CKestrinDocRef : public CKestrinNamedNode {
public:
    // False under the built-in search groups 1, 2, 4 and 5.
    bool IsRemovable() const override;

    std::string Notes;
    uint16_t Time = 0;
    uint32_t Date = 0;
    uint32_t DocType = 0;
    uint32_t Spare = 0;
    uint32_t ItemID = 0;

protected:
    CKestrinDocRef() = default;
    CKestrinDocRef(CKestrinNode* parent, const std::string& name, const std::string& title)
        : CKestrinNamedNode(parent, name, title)
    {
    }
    // Name, Title, Notes, Time, Date, DocType and FileBase of the transcript, its ID as the item,
    // its parent as parent; no links to siblings or children.
    void TakeTranscript(const CKestrinTranscript& transcript);
    void CopyDocRef(const CKestrinDocRef& other);
};

} // namespace KestrinConv
