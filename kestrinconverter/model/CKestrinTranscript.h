#pragma once
// A transcript (kind 0): one TranscriptCX row under its folder, with its table of contents as
// children. Besides the row it has a packed form (little-endian, texts counted) and an exchange
// with a transcript-information record.
#include "kestrinconverter/model/CKestrinNamedNode.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "platform/mfc/Guid.h"

#include <vector>

namespace KestrinConv {

class CKestrinTOCEntry;

// The transcript-information record that ReadInfo and WriteInfo exchange with.
struct STranscriptInfo {
    std::string Description;
    uint32_t Flags = 0;
    uint32_t DocType = 0;
    uint32_t Date = 0;
    uint16_t Time = 0;
    std::string Notes;
    std::string Deponent;
    std::string DepoAttorney;
    std::string DepoParty;
    std::string Volume;
    std::string Defendant;
    std::string Plaintiff;
    std::string CaseNumber;
    GUID Guid;
};

// One flat table-of-contents record, as BuildTOC takes and FlattenTOC gives them.
struct STOCRecord {
    std::string Title;
    std::string Text;
    unsigned Page = 0;
    unsigned Line = 0;
    uint8_t Type = 0;
    int Level = 0;
    bool Skip = false;
};

class CKestrinTranscript : public CKestrinNamedNode {
public:
    static constexpr uint32_t kRealtime = 16;
    static constexpr size_t kPackedFixedSize = 49;

    CKestrinTranscript();
    CKestrinTranscript(CKestrinNode* parent, const std::string& fileBaseName, const std::string& description,
                       bool realtime);
    explicit CKestrinTranscript(const CTranscriptAccessor& row);

    bool ReadRecord(const CTranscriptAccessor& row);
    // Lower-cases FileBase in the node, then fills the row with each text cut to its column.
    bool WriteRecord(CTranscriptAccessor& row);

    // Sets or clears the bits; flags 1 and 2 exclude each other, the one just set wins.
    void SetFlag(bool set, uint32_t bits);
    bool TestFlag(uint32_t bits) const { return (Flags & (bits & 0xFFFF)) != 0; }
    void Assign(const CKestrinTranscript& other);

    std::string GetFileName() const override;

    std::vector<uint8_t> Pack() const;
    // Reads the packed form within its length; false for a short or malformed buffer, the
    // members past the point read keeping their values. A form without its last item (DocType)
    // is an older one and keeps DocType.
    bool Unpack(size_t length, const uint8_t* bytes);

    void ReadInfo(const STranscriptInfo& info);
    void WriteInfo(STranscriptInfo& info) const;

    // The table of contents under this transcript. AddTOCEntry takes the entry only when it
    // answers true (false: a parent id given and no entry of that id).
    bool AddTOCEntry(uint32_t parentEntryID, CKestrinTOCEntry* entry);
    CKestrinTOCEntry* CreateTOCEntry(const std::string& title, const std::string& text, unsigned page,
                                     unsigned line, uint8_t level);
    void BuildTOC(const std::vector<STOCRecord>& records);
    bool FlattenTOC(std::vector<STOCRecord>& list) const;

    std::string Notes;
    std::string Deponent;
    std::string DepoAttorney;
    std::string DepoParty;
    std::string Volume;
    std::string Defendant;
    std::string Plaintiff;
    std::string CaseNumber;
    uint32_t BundleID = 0;
    uint16_t Time = 0;
    uint32_t Date = 0;
    uint32_t Spare = 0;
    uint32_t Flags = 0; // the row's dwFlags; the node's own bits are CKestrinNode::Flags
    uint32_t DocType = 1;
    uint32_t FileFormat = 1;

protected:
    CKestrinNode* CopyMembers() const override;
};

} // namespace KestrinConv
