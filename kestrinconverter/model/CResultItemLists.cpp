/*
 * Builds, copies, searches and frees four independent node chains through shared templates. Adding
 * takes constant time, but counting and reading by index walk from the head on every call.
 * Assignment runs ClearLists before CopyListsFrom, because the second overwrites the head pointers
 * without freeing what they held.
 */
#include "kestrinconverter/model/CResultItemLists.h"

#include <algorithm>

namespace KestrinConv {

namespace {

template <typename Node> void DeleteChain(Node*& head)
{
    // The link is read before its node is deleted. As head is a reference, the caller's pointer
    // ends up null, so a second clear does nothing.
    while (head) {
        Node* next = head->next;
        delete head;
        head = next;
    }
}

template <typename Node> int CountChain(const Node* head)
{
    int n = 0;
    for (; head; head = head->next)
        ++n;
    return n;
}

template <typename Node> Node* NodeAt(Node* head, int index)
{
    if (index < 0)
        return nullptr;
    // With three nodes, index 2 takes two steps and gives the last node; index 3 steps past it and
    // gives null.
    for (; head && index > 0; --index)
        head = head->next;
    return head;
}

// A copy of the chain in the same order, without going through the front insertion.
template <typename Node> Node* CopyChain(const Node* head)
{
    Node* first = nullptr;
    // tail holds the address of the pointer to fill next: first itself, then the next field of the
    // newest copy. An empty source therefore gives null without a special case.
    Node** tail = &first;
    for (; head; head = head->next) {
        *tail = new Node(*head);
        (*tail)->next = nullptr;
        tail = &(*tail)->next;
    }
    return first;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

CResultItemLists& CResultItemLists::operator=(const CResultItemLists& other)
{
    // Assigning an object to itself would otherwise free the very nodes it is about to copy.
    if (this != &other) {
        ClearLists();
        CopyListsFrom(other);
    }
    return *this;
}

void CResultItemLists::ClearLists()
{
    DeleteChain(m_transcriptHits);
    DeleteChain(m_documentHits);
    DeleteChain(m_annotations);
    DeleteChain(m_docAnnotations);
}

void CResultItemLists::CopyListsFrom(const CResultItemLists& other)
{
    m_transcriptHits = CopyChain(other.m_transcriptHits);
    m_documentHits = CopyChain(other.m_documentHits);
    m_annotations = CopyChain(other.m_annotations);
    m_docAnnotations = CopyChain(other.m_docAnnotations);
}

void CResultItemLists::AddAnnotationFromNode(const CKestrinAnnotation& node)
{
    auto* record = new CResultAnnotation(node);
    record->next = m_annotations;
    m_annotations = record;
}

void CResultItemLists::AddAnnotation(const CResultAnnotation& record)
{
    auto* copy = new CResultAnnotation(record);
    copy->next = m_annotations;
    m_annotations = copy;
}

void CResultItemLists::AddDocAnnotation(const CResultDocAnnotation& record)
{
    auto* copy = new CResultDocAnnotation(record);
    copy->next = m_docAnnotations;
    m_docAnnotations = copy;
}

void CResultItemLists::AddTranscriptHit(uint32_t position)
{
    m_transcriptHits = new STranscriptHit{m_transcriptHits, position};
}

void CResultItemLists::AddTranscriptHits(const STranscriptHit* first)
{
    // Front insertion leaves the nodes being walked untouched, so a list may be added to itself:
    // A, B becomes B, A, A, B.
    for (; first; first = first->next)
        AddTranscriptHit(first->position);
}

void CResultItemLists::AddDocumentHit(uint16_t page, const RECT* rect)
{
    auto* hit = new SDocumentHit;
    hit->page = page;
    if (rect)
        hit->rect = *rect;
    hit->next = m_documentHits;
    m_documentHits = hit;
}

void CResultItemLists::AddDocumentHits(const SDocumentHit* first)
{
    for (; first; first = first->next)
        AddDocumentHit(first->page, &first->rect);
}

int CResultItemLists::CountTranscriptHits() const { return CountChain(m_transcriptHits); }
int CResultItemLists::CountDocumentHits() const { return CountChain(m_documentHits); }
int CResultItemLists::CountAnnotations() const { return CountChain(m_annotations); }
int CResultItemLists::CountDocAnnotations() const { return CountChain(m_docAnnotations); }

uint32_t CResultItemLists::GetTranscriptHitAt(int index) const
{
    const STranscriptHit* hit = NodeAt(m_transcriptHits, index);
    return hit ? hit->position : 0xFFFFFFFFu;
}

bool CResultItemLists::GetDocumentHitAt(int index, uint16_t& page, RECT* rect) const
{
    // On a miss, page and rect keep the caller's values.
    const SDocumentHit* hit = NodeAt(m_documentHits, index);
    if (!hit)
        return false;
    page = hit->page;
    if (rect)
        *rect = hit->rect;
    return true;
}

bool CResultItemLists::HasTranscriptHitIn(uint32_t start, uint32_t end) const
{
    for (const STranscriptHit* hit = m_transcriptHits; hit; hit = hit->next)
        if (start <= hit->position && hit->position <= end)
            return true;
    return false;
}

bool CResultItemLists::HasDocumentHitOn(uint16_t page, const RECT& rect) const
{
    for (const SDocumentHit* hit = m_documentHits; hit; hit = hit->next) {
        if (hit->page != page)
            continue;
        // The intersection of two rectangles is empty unless it has width and height.
        LONG left = std::max(hit->rect.left, rect.left), right = std::min(hit->rect.right, rect.right);
        LONG top = std::max(hit->rect.top, rect.top), bottom = std::min(hit->rect.bottom, rect.bottom);
        // Strict comparison leaves out shared edges: columns 0 to 10 against 10 to 20 give left 10
        // and right 10, so no hit. A rectangle without width or height matches nothing either.
        if (left < right && top < bottom)
            return true;
    }
    return false;
}

CResultAnnotation* CResultItemLists::GetAnnotationAt(int index) const { return NodeAt(m_annotations, index); }

CResultDocAnnotation* CResultItemLists::GetDocAnnotationAt(int index) const
{
    // The pointer gives write access to the list's own node, even from a const object, and dangles
    // once that node is deleted.
    return NodeAt(m_docAnnotations, index);
}

bool CResultItemLists::TranscriptHitsEqual(const STranscriptHit* a, const STranscriptHit* b)
{
    for (; a && b; a = a->next, b = b->next)
        if (a->position != b->position)
            return false;
    // The loop stops at the shorter chain, so both must have run out here; two empty lists are
    // equal.
    return !a && !b;
}

bool CResultItemLists::DocumentHitsEqual(const SDocumentHit* a, const SDocumentHit* b)
{
    for (; a && b; a = a->next, b = b->next)
        if (a->page != b->page || !SameRect(a->rect, b->rect))
            return false;
    return !a && !b;
}

} // namespace KestrinConv
