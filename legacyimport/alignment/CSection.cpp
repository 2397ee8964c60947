/*
 * Pairs the items of two sections. MatchSections first tries a run from the sections' ends, then
 * counts the keys still unmatched on both sides and walks its own section for keys that occur once
 * in each; MatchRunAt grows such an anchor into a run through the items' own Match. The walk and
 * the runs share the cursors of the two lists, so nothing else may move a cursor meanwhile. The
 * matched items later tell through HasSameAnchor which sections belong together.
 */
#include "legacyimport/alignment/CSection.h"

#include <vector>

namespace {

// How often each key occurs among a section's unmatched items, and the node of the first item
// with it: what a CBinTree of those items answers (items compare by their keys), in one
// open-addressed table, as the anchor search asks it of every item of a whole text.
class CKeyCounts {
public:
    explicit CKeyCounts(const CSection& section)
    {
        std::vector<std::pair<uint32_t, CListNode*>> items;
        for (CListNode* node = section.GetFirstNode(); node; node = node->m_pNext) {
            if (node->m_pItem && !node->m_pItem->IsMatched())
                items.emplace_back(node->m_pItem->GetKey(), node);
            if (node == section.GetLastNode())
                break;
        }
        size_t size = 16;
        // Twice as many slots as items leaves the table at least half empty, so the probe in At
        // meets an empty slot in the end. The size stays a power of two for the mask: 8 items get
        // 16 slots, 9 get 32.
        while (size < 2 * items.size())
            size *= 2;
        m_slots.resize(size);
        m_mask = size - 1;
        for (const auto& [key, node] : items) {
            SSlot& slot = m_slots[At(key)];
            if (slot.count++ == 0) {
                slot.key = key;
                slot.node = node;
            }
        }
    }

    // A key that was never entered ends on an empty slot and so counts 0.
    int Count(uint32_t key) const { return m_slots[At(key)].count; }
    CListNode* FirstNode(uint32_t key) const { return m_slots[At(key)].node; }

private:
    struct SSlot {
        uint32_t key = 0;
        int count = 0;
        CListNode* node = nullptr;
    };

    // The key's slot, or the empty one where it would go.
    size_t At(uint32_t key) const
    {
        size_t at = (key * 0x9E3779B1u) & m_mask;
        // The count marks a slot as taken, not the key, since 0 can be a key. With 16 slots, keys
        // 1 and 17 both start at slot 1, and the later one goes on to slot 2 if that is free.
        while (m_slots[at].count && m_slots[at].key != key)
            at = (at + 1) & m_mask;
        return at;
    }

    std::vector<SSlot> m_slots;
    size_t m_mask = 0;
};

} // namespace

CSection::CSection(CSList* list, CListNode* first, CListNode* last)
    : CDataItem(eKindSection), m_pList(list), m_pFirst(first ? first : (list ? list->GetHead() : nullptr)),
      m_pLast(last ? last : (list ? list->GetTail() : nullptr))
{
}

CSection::~CSection()
{
    if (m_pPartner && m_pPartner->m_pPartner == this)
        m_pPartner->m_pPartner = nullptr;
    // The candidate may have been tied to a third section since; that link must stay.
    if (m_pCandidate && m_pCandidate->m_pCandidate == this)
        m_pCandidate->m_pCandidate = nullptr;
}

int CSection::Match(CDataItem* other)
{
    if (!other || other->GetKind() != eKindSection || other == this)
        return 0;
    auto* section = static_cast<CSection*>(other);
    if (m_pPartner || section->m_pPartner)
        return 0;
    m_pPartner = section;
    section->m_pPartner = this;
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
    // Section 3 matched with section 5 prints "<SEC 3 - Matched 5>"; a partner alone is not
    // enough, the type must be eTypeMatched too.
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

// From c in a b c d against c in x b c y: c pairs, d and y stop the way forwards, b pairs on the
// way back, and a and x stop it with both cursors on them. A word that already has a partner
// refuses Match and so ends a run. The walk follows the lists and does not look at the sections'
// first and last nodes.
int CSection::MatchRunAt(CListNode* node, CSection* other, CListNode* otherNode)
{
    if (!other || !m_pList || !other->m_pList || !node || !node->m_pItem)
        return 0;
    CSList& mine = *m_pList;
    CSList& theirs = *other->m_pList;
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
    mine.SetCurrentNode(node);
    theirs.SetCurrentNode(otherNode);
    for (;;) {
        // Both cursors step before either item is tested, so they stay level when one side runs
        // out.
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
            tree.Insert(node->m_pItem, node);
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
    if (!other || !m_pList || !other->m_pList || !m_pFirst || !other->m_pFirst)
        return 0;
    int result = MatchRunAt(m_pFirst, other, other->m_pFirst);
    // The last nodes are tried only when the first ones did not pair.
    if (!result)
        result = MatchRunAt(m_pLast, other, other->m_pLast);
    // Counted after the runs from the ends, so items paired there no longer make a key look
    // repeated. The counts are not renewed during the walk: a key found twice here stays at 2 even
    // after one of its items is paired.
    const CKeyCounts mineCounts(*this);
    const CKeyCounts theirCounts(*other);

    CSList& mine = *m_pList;
    CSList& theirs = *other->m_pList;
    CListNode* node = m_pFirst;
    while (node) {
        CDataItem* item = node->m_pItem;
        // Taken from the anchor, not from the cursor: the walk is over once the last node has been
        // tried, wherever the run left off.
        const bool last = node == m_pLast;
        CListNode* resume = node;
        if (item && !item->IsMatched() && mineCounts.Count(item->GetKey()) == 1 &&
            theirCounts.Count(item->GetKey()) == 1) {
            // The anchor's node was kept with its count: a list holds an item once.
            theirs.SetCurrentNode(theirCounts.FirstNode(item->GetKey()));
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
        // After a run that stopped at a and paired b and c, the walk passes b and c again and
        // skips them as matched.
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
    CListNode* node = NodeInSection(item);
    if (!node)
        return false;
    // The cursor moves even when the answer is false; an item outside the section leaves it alone.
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
