#pragma once
// A search group (kind 3): one SearchGroupCX row with the current user's settings, owning its
// members as children. Groups 1 to 5 are built into every database.
#include "kestrinconverter/model/CKestrinNamedNode.h"
#include "kestrinconverter/model/KestrinRows.h"

namespace KestrinConv {

class CKestrinGroupMember;
class CKestrinPubExhibit;
class CKestrinTranscript;

class CKestrinSearchGroup : public CKestrinNamedNode {
public:
    static constexpr uint8_t kVisible = 1;
    static constexpr uint8_t kInWordIndex = 2;
    static constexpr uint8_t kInSearch = 4;
    // Tag of the constructor that makes a member of every child of a container node.
    struct SFromChildren {};

    CKestrinSearchGroup() { Kind = kSearchGroup; }
    CKestrinSearchGroup(CKestrinNode* parent, const std::string& description);
    // A new group without parent whose one member is made from the item.
    explicit CKestrinSearchGroup(const CKestrinGroupMember& member);
    explicit CKestrinSearchGroup(const CKestrinTranscript& transcript);
    explicit CKestrinSearchGroup(const CKestrinPubExhibit& exhibit);
    explicit CKestrinSearchGroup(const std::string& text);
    // A member of every transcript child of the container, in order; the first names the group.
    // Without such children the group keeps empty names and kind -1.
    CKestrinSearchGroup(SFromChildren, const CKestrinNode& container);
    explicit CKestrinSearchGroup(const CSearchGroupAccessor& row);

    bool ReadRecord(const CSearchGroupAccessor& row);
    bool WriteRecord(CSearchGroupAccessor& row) const;

    virtual bool IsDeletable() const { return !IsBuiltIn(); }
    bool IsBuiltIn() const { return ID >= 1 && ID <= 5; }
    // The same number of members and, sorted, the same item ids.
    bool SameMembers(const CKestrinSearchGroup& other) const;
    // A transcript member of that file name, or a published-exhibit member whose file name
    // starts the given one ("abc.xml" in "ABC.XML#page2"); case-blind.
    bool ContainsFile(const std::string& fileName) const;
    // A member of that item: kind 0 for a transcript, 12 for a published exhibit.
    bool ContainsItem(uint32_t id, int32_t kind) const;

    bool IsVisible() const { return (GroupFlags & kVisible) != 0; }
    bool IsInWordIndex() const { return (GroupFlags & kInWordIndex) != 0; }
    bool IsInSearch() const { return (GroupFlags & kInSearch) != 0; }
    void SetVisible(bool on) { SetGroupFlag(kVisible, on); }
    void SetInWordIndex(bool on) { SetGroupFlag(kInWordIndex, on); }
    void SetInSearch(bool on) { SetGroupFlag(kInSearch, on); }

    uint32_t Spare = 0;
    uint8_t GroupFlags = 0;

protected:
    CKestrinNode* CopyMembers() const override;

private:
    void SetGroupFlag(uint8_t bit, bool on);
    void StartWith(CKestrinGroupMember* member, const std::string& name, const std::string& title);
};

} // namespace KestrinConv
