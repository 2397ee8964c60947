#pragma once
// A transcript table-of-contents entry (kind 2): Name is its title, Title its text, and it
// starts at a transcript point; entries nest under their transcript and under each other.
#include "kestrinconverter/model/CKestrinNamedNode.h"
#include "kestrinconverter/model/KestrinRows.h"

namespace KestrinConv {

class CKestrinTOCEntry : public CKestrinNamedNode {
public:
    CKestrinTOCEntry();
    CKestrinTOCEntry(CKestrinNode* parent, CKestrinNode* transcript, const std::string& title,
                     const std::string& text, unsigned page, unsigned line, uint8_t type);
    // From a row; the entry belongs to the transcript node when one is given.
    CKestrinTOCEntry(const CTOCEntryAccessor& row, CKestrinNode* transcript);

    void ReadRecord(const CTOCEntryAccessor& row);
    void WriteRecord(CTOCEntryAccessor& row) const;

    // -1, 0 or 1 as this entry starts before, with or after the other (points compared signed).
    int CompareStart(const CKestrinTOCEntry& other) const;

    const CTranscriptPoint* GetStartPoint() const override { return &Top; }

    CKestrinNode* Transcript = nullptr; // not owned
    CTranscriptPoint Top;
    CTranscriptPoint Bottom;
    uint8_t Type = 0;
    uint32_t ParentItemID = 0;
    uint32_t TranscriptItemID = 0;
    uint32_t PubExhibitID = 0;
    uint8_t Action = 0;
    std::string MetaData;

protected:
    CKestrinNode* CopyMembers() const override;
};

} // namespace KestrinConv
