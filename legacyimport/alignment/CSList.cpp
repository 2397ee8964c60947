/*
 * Append builds the chain the other methods walk, and two separate positions are kept on it. The
 * cursor serves stepping, peeking and SkipRun; the found node is set by the searches.
 * FindNextEqual resumes after the found node, so FindEqual comes first, and a Find or
 * FindAndSetCurrent in between changes where it resumes. No method here unlinks a node.
 */
#include "legacyimport/alignment/CSList.h"

CSList::CSList(int ownsItems) : m_bOwnsItems(ownsItems), m_pNodes(&m_nodes) {}

CSList::CSList(int ownsItems, CNodeArena<CListNode>* nodes) : m_bOwnsItems(ownsItems), m_pNodes(nodes ? nodes : &m_nodes)
{
}

CSList::~CSList()
{
    // The nodes go with their store.
    if (m_bOwnsItems)
        for (CListNode* node = m_pHead; node; node = node->m_pNext)
            delete node->m_pItem;
}

void CSList::Append(CDataItem* item)
{
    if (!item)
        return;
    CListNode* node = m_pNodes->Make(item);
    node->m_pPrev = m_pTail;
    if (m_pTail)
        m_pTail->m_pNext = node;
    else {
        m_pHead = node;
        m_pCursor = node;
    }
    m_pTail = node;
    ++m_nCount;
}

void CSList::AppendAll(const CSList& other)
{
    for (CListNode* node = other.m_pHead; node; node = node->m_pNext)
        Append(node->m_pItem);
}

CDataItem* CSList::First()
{
    m_pCursor = m_pHead;
    return Current();
}

CDataItem* CSList::Last()
{
    m_pCursor = m_pTail;
    return Current();
}

CDataItem* CSList::Next()
{
    if (!m_pCursor)
        return nullptr;
    // Stepping past the tail leaves no cursor, and Prev cannot come back from there; First, Last
    // or SetCurrentNode sets it again.
    m_pCursor = m_pCursor->m_pNext;
    return Current();
}

CDataItem* CSList::Prev()
{
    if (!m_pCursor)
        return nullptr;
    m_pCursor = m_pCursor->m_pPrev;
    return Current();
}

CDataItem* CSList::PeekNext() const
{
    return m_pCursor && m_pCursor->m_pNext ? m_pCursor->m_pNext->m_pItem : nullptr;
}

CDataItem* CSList::PeekPrev() const
{
    return m_pCursor && m_pCursor->m_pPrev ? m_pCursor->m_pPrev->m_pItem : nullptr;
}

CDataItem* CSList::SetCurrentNode(CListNode* node)
{
    m_pCursor = node;
    return Current();
}

CListNode* CSList::Find(const CDataItem* item)
{
    m_pFound = nullptr;
    for (CListNode* node = m_pHead; node; node = node->m_pNext)
        if (node->m_pItem == item) {
            m_pFound = node;
            break;
        }
    return m_pFound;
}

CDataItem* CSList::FindAndSetCurrent(const CDataItem* item)
{
    CListNode* node = Find(item);
    // A failed search keeps the cursor, though Find has already cleared the found node.
    if (!node)
        return nullptr;
    m_pCursor = node;
    return node->m_pItem;
}

CListNode* CSList::FindEqual(const CDataItem* item)
{
    m_pFound = nullptr;
    if (!item)
        return nullptr;
    for (CListNode* node = m_pHead; node; node = node->m_pNext)
        if (node->m_pItem && node->m_pItem->IsEqual(item)) {
            m_pFound = node;
            break;
        }
    return m_pFound;
}

CListNode* CSList::FindNextEqual(const CDataItem* item)
{
    // Once a search has run out, the found node is null, so further calls keep returning none
    // instead of starting over at the head.
    if (!item || !m_pFound)
        return m_pFound = nullptr;
    for (CListNode* node = m_pFound->m_pNext; node; node = node->m_pNext)
        if (node->m_pItem && node->m_pItem->IsEqual(item))
            return m_pFound = node;
    return m_pFound = nullptr;
}

CDataItem* CSList::SkipRun(bool matched)
{
    if (!m_pCursor || !m_pCursor->m_pItem)
        return nullptr;
    // Kept so that a node without item met further on puts the cursor back where the run began.
    CListNode* start = m_pCursor;
    while (m_pCursor->m_pNext) {
        CDataItem* next = m_pCursor->m_pNext->m_pItem;
        if (!next) {
            m_pCursor = start;
            return nullptr;
        }
        // Only the items ahead are tested, not the one under the cursor. With matched set and the
        // cursor on the first of matched, matched, unmatched, it stops on the second.
        if (next->IsMatched() != matched)
            break;
        m_pCursor = m_pCursor->m_pNext;
    }
    return m_pCursor->m_pItem;
}

void PrintItemWithPartner(FILE* file, const CDataItem* item, bool withPartner)
{
    item->Print(file);
    std::fputs("\n", file);
    if (withPartner) {
        std::fputs("--> ", file);
        // An item without partner still gets its arrow line, empty after the arrow, so the output
        // keeps the same layout for each item.
        if (const CDataItem* partner = item->GetPartner())
            partner->Print(file);
        std::fputs("\n", file);
    }
}

void CSList::Print(FILE* file, bool withPartners) const
{
    for (CListNode* node = m_pHead; node; node = node->m_pNext)
        if (node->m_pItem)
            PrintItemWithPartner(file, node->m_pItem, withPartners);
}
