#pragma once
// The node base of the kestrin object tree. A node links to its next sibling, its parent and its
// first child; bit 0 of Flags says that it owns its children and destroys them with itself. A
// copy of members never carries another tree's sibling or child links, so nothing of a copy
// dangles once its source is gone.
#include "transcripts/file/CTranscriptPoint.h"

#include <cstdint>

namespace KestrinConv {

class CKestrinNode {
public:
    // The node when the pointer is non-null and the object is alive. The links are typed, so a
    // child slot only ever holds a node; this guards a node being destroyed.
    static CKestrinNode* AsNode(CKestrinNode* node) { return node && node->Alive == kAlive ? node : nullptr; }

    static constexpr uint32_t kAlive = 0x2849880;
    static constexpr uint8_t kOwnsChildren = 1;
    static constexpr uint8_t kSecondFlag = 2;

    // Kind codes.
    static constexpr int32_t kBare = -1;
    static constexpr int32_t kTranscript = 0;
    static constexpr int32_t kFolder = 1;
    static constexpr int32_t kTOCEntry = 2;
    static constexpr int32_t kSearchGroup = 3;
    static constexpr int32_t kGroupMember = 4;
    static constexpr int32_t kReport = 5;
    static constexpr int32_t kOfflineDoc = 8;
    static constexpr int32_t kPubExhibit = 12;
    static constexpr int32_t kPubExhibitFile = 13;
    static constexpr int32_t kCase = 14;
    static constexpr int32_t kOfflinePubExhibit = 15;

    CKestrinNode() = default;
    CKestrinNode(const CKestrinNode&) = delete;
    CKestrinNode& operator=(const CKestrinNode&) = delete;
    virtual ~CKestrinNode();

    // A copy of this node (and, with deep, of its following siblings) with its whole subtree,
    // under newParent when one is given. A shallow clone has no next sibling.
    virtual CKestrinNode* Clone(bool deep, CKestrinNode* newParent) const;
    virtual bool IsRemovable() const { return true; }
    // The copy of this node's own members alone: no siblings, no children, owner bit set. The
    // source is not touched.
    CKestrinNode* CloneAlone() const;

    // Copies ID, Value2, Total, Depth, Parent and Kind, and clears the owner bit; the sibling and
    // child links of the other tree are not taken.
    void CopyFrom(const CKestrinNode& other);

    // Appends the child at the end of the children (nothing under a search-group member).
    CKestrinNode* AppendChild(CKestrinNode* child);
    // Inserts the child before the first table-of-contents child that starts after it.
    CKestrinNode* InsertChildByLocation(CKestrinNode* child);
    // Depth-first from this node, its children, then its following siblings: the
    // table-of-contents entry of that id.
    CKestrinNode* FindEntryById(uint32_t id);
    // The sibling just before this node (null for the first), and how many siblings precede it.
    CKestrinNode* GetPreviousSibling() const;
    CKestrinNode* GetPreviousSibling(int& index) const;
    // The parent's first child; null for a root.
    CKestrinNode* GetFirstSibling() const;
    // Unlinks this node from its parent's children and clears its parent: answers the sibling
    // that was before it, or this node when it was first (or had no parent).
    CKestrinNode* Detach();
    CKestrinNode* GetRoot();
    const CKestrinNode* GetRoot() const;
    int GetChildCount() const;
    // A folder's Total becomes the sum of its transcripts' and sub-folders' totals.
    uint32_t SumTotals();
    void DeleteChildren();

    // Over all descendants in document order: the last table-of-contents entry that starts
    // before the line, the first that starts after it.
    CKestrinNode* FindTOCEntryBefore(unsigned page, unsigned line);
    CKestrinNode* FindTOCEntryAfter(unsigned page, unsigned line);

    void SetOwnsChildren(bool owns);
    bool OwnsChildren() const { return (Flags & kOwnsChildren) != 0; }
    void SetStateFlag(bool set);
    bool GetStateFlag() const { return (Flags & kSecondFlag) != 0; }

    // The start point of a table-of-contents entry; null for every other kind.
    virtual const CTranscriptPoint* GetStartPoint() const { return nullptr; }

    uint32_t Alive = kAlive;
    CKestrinNode* Next = nullptr;
    CKestrinNode* Parent = nullptr;
    CKestrinNode* FirstChild = nullptr;
    int32_t Kind = kBare;
    uint32_t Depth = 0;
    uint32_t ID = 0;
    uint32_t Value1 = 0;
    uint32_t Value2 = 0;
    uint32_t Total = 0;
    uint8_t Flags = kOwnsChildren;

protected:
    // A new node of the same kind holding this node's members; links are left to Clone.
    virtual CKestrinNode* CopyMembers() const;
    uint32_t DepthBelow() const;
};

} // namespace KestrinConv
