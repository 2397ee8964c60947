#pragma once
// A run of items of one list (first to last node, inclusive) for the text alignment, and the
// anchor matching between two such runs: items whose key occurs exactly once among the
// unmatched items of both runs are paired, and each pair grows into a run of equal items
// forwards and backwards. Sections of matched runs are paired with each other; a section's key
// is its index in its section list.
#include "legacyimport/alignment/CBinTree.h"
#include "legacyimport/alignment/CDataItem.h"
#include "legacyimport/alignment/CSList.h"

class CSection : public CDataItem {
public:
    enum EType : int { eTypeNone = 0, eTypeMatched = 1, eTypeFirstUnmatched = 2, eTypeSecondUnmatched = 3 };

    // A missing first node is the list's head, a missing last node its tail.
    CSection(CSList* list, CListNode* first, CListNode* last);
    ~CSection() override;

    uint32_t GetKey() const override { return m_nIndex; }
    // Only with another section, neither with a partner; clears both candidates.
    int Match(CDataItem* other) override;
    int SetCandidate(CDataItem* other) override;
    CDataItem* GetPartner() const override { return m_pPartner; }
    CDataItem* GetCandidate() const override { return m_pCandidate; }
    void Print(FILE* file) const override { PrintSection(file, false); }
    // "<SEC index[ - Matched partner]>\n", the items (with their partners when asked), "</SEC>\n".
    virtual void PrintSection(FILE* file, bool withPartners) const;

    // Matches the items at the two nodes and on as long as they match, then backwards from
    // them; 1 when the first pair matched. Both cursors end where the backward walk stopped.
    int MatchRunAt(CListNode* node, CSection* other, CListNode* otherNode);
    // Every item of the section without partner, with its node; 1 when one was inserted.
    int AddUnmatchedToTree(CBinTree& tree);
    CDataItem* FirstMatchedItem() const;
    CDataItem* LastMatchedItem() const;
    // Both sections have a first matched item and this one's is the partner of the other's.
    bool HasSameAnchor(const CSection* other) const;
    // Grows runs from both ends, then from every unique anchor; 1 when anything matched.
    int MatchSections(CSection* other);
    // The item lies in the section (the list's cursor moved to it) and no item of the section
    // comes before it, or after it.
    bool IsFirstItem(const CDataItem* item);
    bool IsLastItem(const CDataItem* item);

    void SetIndex(uint32_t index) { m_nIndex = index; }
    uint32_t GetIndex() const { return m_nIndex; }
    void SetType(int type) { m_nType = type; }
    int GetType() const { return m_nType; }
    CSList* GetList() const { return m_pList; }
    CListNode* GetFirstNode() const { return m_pFirst; }
    CListNode* GetLastNode() const { return m_pLast; }
    CSection* GetPartnerSection() const { return m_pPartner; }
    CSection* GetCandidateSection() const { return m_pCandidate; }

private:
    // The node of the item within first..last, or none.
    CListNode* NodeInSection(const CDataItem* item) const;

    uint32_t m_nIndex = 0;
    int m_nType = eTypeNone;
    CSList* m_pList;
    CListNode* m_pFirst;
    CListNode* m_pLast;
    CSection* m_pPartner = nullptr;
    CSection* m_pCandidate = nullptr;
};
