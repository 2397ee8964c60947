/*
 * Pairs the items of two lists around anchors; each object covers the stretch of one list from a
 * first to a last node, both included. MatchSections is the entry: it lets MatchRunAt grow runs of
 * pairs from the edges of the stretches, then from items that are unique on both sides. The runs
 * move the cursors of both lists, so a caller must not count on a cursor position afterwards. Two
 * sections can also be linked with each other, as partners or as candidates.
 */
#include "legacyimport/CSection.h"

// Null ends stand for the list's head and tail, so a section made from a list alone covers all of
// it.
CSection::CSection(CSList* list, CListNode* first, CListNode* last)
    : CDataItem(eKindSection), m_pList(list), m_pFirst(first ? first : (list ? list->GetHead() : nullptr)),
      m_pLast(last ? last : (list ? list->GetTail() : nullptr))
{
}

CSection::~CSection()
{
    // The other side's link is cut only while it still points here; a section linked elsewhere
    // since then keeps its newer link.
    if (m_pPartner && m_pPartner->m_pPartner == this)
        m_pPartner->m_pPartner = nullptr;
    if (m_pCandidate && m_pCandidate->m_pCandidate == this)
        m_pCandidate->m_pCandidate = nullptr;
}

int CSection::Match(CDataItem* other)
{
    if (!other || other->GetKind() != eKindSection || other == this)
        return 0;
    auto* section = static_cast<CSection*>(other);
    // A partner is final: once either side has one, neither Match nor SetCandidate changes a link.
    if (m_pPartner || section->m_pPartner)
        return 0;
    m_pPartner = section;
    section->m_pPartner = this;
    // A candidate outside this pair may still point here, so its back link is cleared before both
    // candidates are dropped.
    if (m_pCandidate && m_pCandidate->m_pCandidate == this)
        m_pCandidate->m_pCandidate = nullptr;
    if (section->m_pCandidate && section->m_pCandidate->m_pCandidate == section)
        section->m_pCandidate->m_pCandidate = nullptr;
    m_pCandidate = nullptr;
    section->m_pCandidate = nullptr;
    return 1;
}

int CSection::SetCandidate(CDataItem* other)
{
    if (!other || other->GetKind() != eKindSection || other == this)
        return 0;
    auto* section = static_cast<CSection*>(other);
    if (m_pPartner || section->m_pPartner)
        return 0;
    m_pCandidate = section;
    section->m_pCandidate = this;
    return 1;
}

void CSection::PrintSection(FILE* file, bool withPartners) const
{
    std::fprintf(file, "<SEC %u", m_nIndex);
    if (m_nType == eTypeMatched && m_pPartner)
        std::fprintf(file, " - Matched %u", m_pPartner->m_nIndex);
    std::fputs(">\n", file);
    for (CListNode* node = m_pFirst; node; node = node->m_pNext) {
        if (node->m_pItem)
            PrintItemWithPartner(file, node->m_pItem, withPartners);
        if (node == m_pLast)
            break;
    }
    std::fputs("</SEC>\n", file);
}

int CSection::MatchRunAt(CListNode* node, CSection* other, CListNode* otherNode)
{
    if (!other || !m_pList || !other->m_pList || !node || !node->m_pItem)
        return 0;
    CSList& mine = *m_pList;
    CSList& theirs = *other->m_pList;
    // The cursors follow the lists, not the section bounds: only a pair that does not match or the
    // end of a list stops a run.
    mine.SetCurrentNode(node);
    theirs.SetCurrentNode(otherNode);
    bool paired = false;
    while (CDataItem* item = mine.Current()) {
        CDataItem* counterpart = theirs.Current();
        if (!counterpart || !item->Match(counterpart))
            break;
        paired = true;
        mine.Next();
        theirs.Next();
    }
    if (!paired)
        return 0;
    // The backward half starts again from the anchor pair, which is matched by now, and Prev steps
    // to the items before it. The place where it stops stays in the cursors; MatchSections reads
    // this list's to go on.
    mine.SetCurrentNode(node);
    theirs.SetCurrentNode(otherNode);
    for (;;) {
        CDataItem* item = mine.Prev();
        CDataItem* counterpart = theirs.Prev();
        if (!item || !counterpart || !item->Match(counterpart))
            break;
    }
    return 1;
}

int CSection::AddUnmatchedToTree(CBinTree& tree)
{
    int inserted = 0;
    for (CListNode* node = m_pFirst; node; node = node->m_pNext) {
        if (node->m_pItem && !node->m_pItem->IsMatched()) {
            tree.Insert(node->m_pItem);
            inserted = 1;
        }
        if (node == m_pLast)
            break;
    }
    return inserted;
}

CDataItem* CSection::FirstMatchedItem() const
{
    for (CListNode* node = m_pFirst; node; node = node->m_pNext) {
        if (node->m_pItem && node->m_pItem->IsMatched())
            return node->m_pItem;
        if (node == m_pLast)
            break;
    }
    return nullptr;
}

CDataItem* CSection::LastMatchedItem() const
{
    for (CListNode* node = m_pLast; node; node = node->m_pPrev) {
        if (node->m_pItem && node->m_pItem->IsMatched())
            return node->m_pItem;
        if (node == m_pFirst)
            break;
    }
    return nullptr;
}

bool CSection::HasSameAnchor(const CSection* other) const
{
    if (!other)
        return false;
    CDataItem* mine = FirstMatchedItem();
    CDataItem* theirs = other->FirstMatchedItem();
    return mine && theirs && mine == theirs->GetPartner();
}

int CSection::MatchSections(CSection* other)
{
    CBinTree mineTree;
    CBinTree theirTree;
    if (!other || !m_pList || !other->m_pList || !m_pFirst || !other->m_pFirst)
        return 0;
    int result = MatchRunAt(m_pFirst, other, other->m_pFirst);
    if (!result)
        result = MatchRunAt(m_pLast, other, other->m_pLast);
    // Counted after the edge runs, so items these have paired drop out and one that is left over
    // once can serve as an anchor.
    AddUnmatchedToTree(mineTree);
    other->AddUnmatchedToTree(theirTree);

    CSList& mine = *m_pList;
    CSList& theirs = *other->m_pList;
    CListNode* node = m_pFirst;
    while (node) {
        CDataItem* item = node->m_pItem;
        const bool last = node == m_pLast;
        CListNode* resume = node;
        // With A B C against A X B C, the head run pairs A and stops at B and X. B then counts one
        // in each tree; its run pairs B and C and, going back, stops at A and X. The cursor is now
        // on A, so the walk passes B and C again, finds them matched and ends.
        if (item && !item->IsMatched() && mineTree.Count(item) == 1 && theirTree.Count(item) == 1) {
            CDataItem* anchor = theirTree.Find(item);
            theirs.FindAndSetCurrent(anchor);
            mine.SetCurrentNode(node);
            if (MatchRunAt(mine.CurrentNode(), other, theirs.CurrentNode()) == 1)
                result = 1;
            // The walk goes on after wherever the run left this list's cursor, which may lie
            // before the anchor; a run that reached the head ends it.
            resume = mine.CurrentNode();
            if (!resume)
                break;
        }
        if (last)
            break;
        node = resume->m_pNext;
    }
    return result;
}

CListNode* CSection::NodeInSection(const CDataItem* item) const
{
    if (!item)
        return nullptr;
    for (CListNode* node = m_pFirst; node; node = node->m_pNext) {
        if (node->m_pItem == item)
            return node;
        if (node == m_pLast)
            break;
    }
    return nullptr;
}

bool CSection::IsFirstItem(const CDataItem* item)
{
    // Asking also moves the list's cursor to the item, even when the answer is false, unless the
    // item lies outside the section. IsLastItem does the same.
    CListNode* node = NodeInSection(item);
    if (!node)
        return false;
    m_pList->SetCurrentNode(node);
    return node == m_pFirst;
}

bool CSection::IsLastItem(const CDataItem* item)
{
    CListNode* node = NodeInSection(item);
    if (!node)
        return false;
    m_pList->SetCurrentNode(node);
    return node == m_pLast;
}
