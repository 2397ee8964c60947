/*
 * Insert and Lookup go down from the root by the same two unsigned comparisons, so a key is looked
 * for along the path where it was hung. Count, Find and FindListNode only read the node Lookup
 * returns. Keys arriving in sorted order make a chain, and each walk is then linear.
 */
#include "legacyimport/alignment/CBinTree.h"

CBinTree::~CBinTree()
{
    // The nodes go with m_nodes; no walk down the tree, which may be as deep as it has nodes.
    if (m_bOwnsItems)
        m_nodes.ForEach([](const CTreeNode& node) { delete node.m_pItem; });
}

void CBinTree::Insert(CDataItem* item, CListNode* listNode)
{
    if (!item)
        return;
    const uint32_t key = item->GetKey();
    // The address of the link is followed, not the node, so the new node goes into the empty link
    // reached, be it m_pRoot or a child.
    CTreeNode** place = &m_pRoot;
    CTreeNode* parent = nullptr;
    while (*place) {
        CTreeNode* node = *place;
        if (node->m_nKey < key)
            place = &node->m_pGreater;
        else if (key < node->m_nKey)
            place = &node->m_pSmaller;
        else {
            // Keys 5, 9, 5 leave two nodes, 5 with count 2; the second item is not kept, so the
            // tree never deletes it.
            ++node->m_nCount;
            return;
        }
        parent = node;
    }
    *place = m_nodes.Make(item, parent, listNode);
}

const CTreeNode* CBinTree::Lookup(const CDataItem* item) const
{
    if (!item)
        return nullptr;
    const uint32_t key = item->GetKey();
    const CTreeNode* node = m_pRoot;
    while (node) {
        if (node->m_nKey < key)
            node = node->m_pGreater;
        else if (key < node->m_nKey)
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

CListNode* CBinTree::FindListNode(const CDataItem* item) const
{
    const CTreeNode* node = Lookup(item);
    return node ? node->m_pListNode : nullptr;
}
