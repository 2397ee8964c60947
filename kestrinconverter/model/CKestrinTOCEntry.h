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

    // Every column into the entry; the two points are kept in order, smaller first.
    void FromRecord(const CTOCEntryAccessor& row);
    // Takes the transcript id from the transcript node and the parent entry id from the parent
    // (0 unless the parent is an entry) before it fills the row; texts are cut to their columns'
    // widths. Answers 1.
    int ToRecord(CTOCEntryAccessor& row);
    // The entry covers the whole line: character 0 to 255.
    void SetLineLocation(unsigned page, unsigned line);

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
    // The second text (Title) is not copied; the parent entry id follows the copied parent link.
    CKestrinNode* CopyMembers() const override;

private:
    uint32_t ParentEntryIdOf(const CKestrinNode* parent) const;
};

} // namespace KestrinConv
