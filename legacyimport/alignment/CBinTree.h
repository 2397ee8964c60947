#pragma once
// A binary search tree that counts how often each key occurs among the items put into it, and
// keeps the first item of each key (and, when given, the list node holding it). The text
// alignment rebuilds one for every pass; keys are hashes, so the tree is not balanced. Items
// compare by their keys (CDataItem), so each node keeps its key rather than asking its item.
#include "legacyimport/alignment/CDataItem.h"
#include "legacyimport/alignment/CNodeArena.h"

class CListNode;

class CTreeNode {
public:
    CTreeNode(CDataItem* item, CTreeNode* parent, CListNode* listNode = nullptr)
        : m_pParent(parent), m_pItem(item), m_pListNode(listNode), m_nKey(item->GetKey())
    {
    }
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;
    virtual ~CTreeNode() = default;

    int m_nCount = 1;
    CTreeNode* m_pSmaller = nullptr;
    CTreeNode* m_pGreater = nullptr;
    CTreeNode* m_pParent;
    CDataItem* m_pItem; // the first item inserted with this key
    CListNode* m_pListNode; // where that item lies, when the inserter said
    uint32_t m_nKey;
};

class CBinTree {
public:
    explicit CBinTree(int ownsItems = 0) : m_bOwnsItems(ownsItems) {}
    CBinTree(const CBinTree&) = delete;
    CBinTree& operator=(const CBinTree&) = delete;
    virtual ~CBinTree();

    // None is ignored. The list node is kept with the first item of a key.
    void Insert(CDataItem* item, CListNode* listNode = nullptr);
    // Occurrences of the item's key; 0 when absent.
    int Count(const CDataItem* item) const;
    // The first item inserted with an equal key, or none.
    CDataItem* Find(const CDataItem* item, bool* found = nullptr) const;
    // The list node inserted with that first item, or none.
    CListNode* FindListNode(const CDataItem* item) const;

private:
    const CTreeNode* Lookup(const CDataItem* item) const;

    int m_bOwnsItems;
    CTreeNode* m_pRoot = nullptr;
    CNodeArena<CTreeNode> m_nodes;
};
