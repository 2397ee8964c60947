#pragma once
// A binary search tree that counts how often each key occurs among the items put into it, and
// keeps the first item of each key. The text alignment rebuilds one for every pass; keys are
// hashes, so the tree is not balanced.
#include "legacyimport/CDataItem.h"

class CTreeNode {
public:
    explicit CTreeNode(CDataItem* item, CTreeNode* parent) : m_pParent(parent), m_pItem(item) {}
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;
    virtual ~CTreeNode() = default;

    int m_nCount = 1;
    CTreeNode* m_pSmaller = nullptr;
    CTreeNode* m_pGreater = nullptr;
    CTreeNode* m_pParent;
    CDataItem* m_pItem; // the first item inserted with this key
};

class CBinTree {
public:
    explicit CBinTree(int ownsItems = 0) : m_bOwnsItems(ownsItems) {}
    CBinTree(const CBinTree&) = delete;
    CBinTree& operator=(const CBinTree&) = delete;
    virtual ~CBinTree();

    // None is ignored.
    void Insert(CDataItem* item);
    // Occurrences of the item's key; 0 when absent.
    int Count(const CDataItem* item) const;
    // The first item inserted with an equal key, or none.
    CDataItem* Find(const CDataItem* item, bool* found = nullptr) const;

private:
    const CTreeNode* Lookup(const CDataItem* item) const;

    int m_bOwnsItems;
    CTreeNode* m_pRoot = nullptr;
};
