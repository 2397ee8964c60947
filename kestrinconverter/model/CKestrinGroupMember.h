#pragma once
// A search-group member (kind 4): one SearchGroupMemberCX row naming a transcript (RefType 256)
// or a published exhibit (257) that belongs to the group.
#include "kestrinconverter/model/CKestrinDocRef.h"
#include "kestrinconverter/model/KestrinRows.h"

namespace KestrinConv {

class CKestrinPubExhibit;

class CKestrinGroupMember : public CKestrinDocRef {
public:
    static constexpr uint32_t kRefTranscript = 256;
    static constexpr uint32_t kRefPubExhibit = 257;

    CKestrinGroupMember() { Kind = kGroupMember; }
    CKestrinGroupMember(CKestrinNode* parent, const std::string& name, const std::string& title);
    explicit CKestrinGroupMember(const CKestrinTranscript& transcript);
    explicit CKestrinGroupMember(const CKestrinPubExhibit& exhibit);
    explicit CKestrinGroupMember(const CSearchGroupMemberAccessor& row);

    // Any stored reference type but 257 reads as a transcript.
    bool ReadRecord(const CSearchGroupMemberAccessor& row);
    bool WriteRecord(CSearchGroupMemberAccessor& row) const;
    std::string GetFileName() const override;
    // The copy of another member's members (no links into its tree).
    void Assign(const CKestrinGroupMember& other);

    uint32_t GroupID = 0;
    uint32_t RefType = kRefTranscript;

protected:
    CKestrinNode* CopyMembers() const override;
};

} // namespace KestrinConv
