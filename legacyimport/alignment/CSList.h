#pragma once
// A doubly linked list of items with a cursor, as the text alignment walks it: runs of items
// are grown from a node in both directions, and a search remembers the node it found. A list
// may own its items (deleting them with itself) or only point at items another list owns.
#include "legacyimport/alignment/CDataItem.h"
#include "legacyimport/alignment/CNodeArena.h"

#include <cstdio>

class CListNode {
public:
    explicit CListNode(CDataItem* item) : m_pItem(item) {}
    CListNode(const CListNode&) = delete;
    CListNode& operator=(const CListNode&) = delete;
    virtual ~CListNode() = default;

    CListNode* m_pPrev = nullptr;
    CListNode* m_pNext = nullptr;
    CDataItem* m_pItem; // not owned by the node
};

class CSList {
public:
    explicit CSList(int ownsItems);
    // The nodes made in a store another owns, which outlives the list (one store for the word
    // lists of all lines of a text saves allocations per line); none: the list's own.
    CSList(int ownsItems, CNodeArena<CListNode>* nodes);
    CSList(const CSList&) = delete;
    CSList& operator=(const CSList&) = delete;
    virtual ~CSList();

    // A new node at the tail; none is ignored. The first node also becomes the cursor.
    void Append(CDataItem* item);
    // The other list's items in order; they stay owned where they were.
    void AppendAll(const CSList& other);

    // Cursor to the head or the tail; its item.
    CDataItem* First();
    CDataItem* Last();
    // The cursor one node on or back; the new current item. With no cursor: none, cursor kept.
    CDataItem* Next();
    CDataItem* Prev();
    CDataItem* Current() const { return m_pCursor ? m_pCursor->m_pItem : nullptr; }
    CListNode* CurrentNode() const { return m_pCursor; }
    CDataItem* PeekNext() const;
    CDataItem* PeekPrev() const;
    CDataItem* SetCurrentNode(CListNode* node);

    // The node holding exactly that item, recorded as found; none when absent.
    CListNode* Find(const CDataItem* item);
    // Find, and the cursor moved there; the item or none.
    CDataItem* FindAndSetCurrent(const CDataItem* item);
    // The first node, or the next after the last found one, whose item IsEqual to the item.
    CListNode* FindEqual(const CDataItem* item);
    CListNode* FindNextEqual(const CDataItem* item);

    // With matched set, moves the cursor on while the next item is matched, so that it ends
    // on the last item of a run of matched items; with it clear, while the next item is
    // unmatched. The item at the cursor, or none (cursor kept) at a node without item.
    CDataItem* SkipRun(bool matched);

    // Each item followed by "\n", with "--> ", the partner item and "\n" when asked.
    void Print(FILE* file, bool withPartners) const;

    int GetCount() const { return m_nCount; }
    bool OwnsItems() const { return m_bOwnsItems != 0; }
    CListNode* GetHead() const { return m_pHead; }
    CListNode* GetTail() const { return m_pTail; }
    CListNode* GetFound() const { return m_pFound; }

private:
    int m_bOwnsItems;
    int m_nCount = 0;
    CListNode* m_pHead = nullptr;
    CListNode* m_pTail = nullptr;
    CListNode* m_pCursor = nullptr;
    CListNode* m_pFound = nullptr;
    CNodeArena<CListNode> m_nodes;
    CNodeArena<CListNode>* m_pNodes; // m_nodes or the store given
};

// Prints one item and, when asked, its partner, each line ended.
void PrintItemWithPartner(FILE* file, const CDataItem* item, bool withPartner);
