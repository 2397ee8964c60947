/*
 * Insert and Lookup choose a side by the same IsGreater and IsLess tests, so an item that is
 * neither greater nor less counts as equal, and Count and Find depend on that order staying
 * unchanged while items are in the tree.
 */
#include "legacyimport/CBinTree.h"

CBinTree::~CBinTree()
{
    // Without recursion: an unbalanced tree may be as deep as it has nodes.
    CTreeNode* node = m_pRoot;
    while (node) {
        if (node->m_pSmaller) {
            node = node->m_pSmaller;
            continue;
        }
        if (node->m_pGreater) {
            node = node->m_pGreater;
            continue;
        }
        // Only a node without children gets here. Its parent's link is cleared before the delete,
        // or the walk, resuming at the parent, would descend into freed memory.
        CTreeNode* parent = node->m_pParent;
        if (parent) {
            if (parent->m_pSmaller == node)
                parent->m_pSmaller = nullptr;
            else
                parent->m_pGreater = nullptr;
        }
        if (m_bOwnsItems)
            delete node->m_pItem;
        delete node;
        node = parent;
    }
}

void CBinTree::Insert(CDataItem* item)
{
    if (!item)
        return;
    // Points at the link to be filled, so an empty tree and a free child slot need no separate
    // handling.
    CTreeNode** place = &m_pRoot;
    CTreeNode* parent = nullptr;
    while (*place) {
        CTreeNode* node = *place;
        if (item->IsGreater(node->m_pItem))
            place = &node->m_pGreater;
        else if (item->IsLess(node->m_pItem))
            place = &node->m_pSmaller;
        else {
            // The duplicate is not linked in, so an owning tree will not delete it.
            ++node->m_nCount;
            return;
        }
        parent = node;
    }
    *place = new CTreeNode(item, parent);
}

const CTreeNode* CBinTree::Lookup(const CDataItem* item) const
{
    if (!item)
        return nullptr;
    const CTreeNode* node = m_pRoot;
    while (node) {
        if (item->IsGreater(node->m_pItem))
            node = node->m_pGreater;
        else if (item->IsLess(node->m_pItem))
            node = node->m_pSmaller;
        else
            return node;
    }
    return nullptr;
}

int CBinTree::Count(const CDataItem* item) const
{
    const CTreeNode* node = Lookup(item);
    return node ? node->m_nCount : 0;
}

CDataItem* CBinTree::Find(const CDataItem* item, bool* found) const
{
    const CTreeNode* node = Lookup(item);
    if (found)
        *found = node != nullptr;
    return node ? node->m_pItem : nullptr;
}
