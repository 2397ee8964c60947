#pragma once
// The in-memory content of a result item that has no element in a result document: its
// transcript hits, document hits, annotations and document annotations, each a singly linked
// list. Every add puts the new node in front, so index 0 is the node added last. The lists own
// their nodes; copying copies every node in its order.
#include "kestrinconverter/model/CResultAnnotation.h"

#include <cstdint>

namespace KestrinConv {

struct STranscriptHit {
    STranscriptHit* next = nullptr;
    uint32_t position = 0; // packed transcript position
};

struct SDocumentHit {
    SDocumentHit* next = nullptr;
    uint16_t page = 0;
    RECT rect;
};

class CResultItemLists {
public:
    CResultItemLists() = default;
    CResultItemLists(const CResultItemLists& other) { CopyListsFrom(other); }
    CResultItemLists& operator=(const CResultItemLists& other);
    virtual ~CResultItemLists() { ClearLists(); }

    void AddAnnotationFromNode(const CKestrinAnnotation& node);
    void AddAnnotation(const CResultAnnotation& record);
    void AddDocAnnotation(const CResultDocAnnotation& record);
    void AddTranscriptHit(uint32_t position);
    // Adds the positions from first on in walking order, so the run ends up reversed.
    void AddTranscriptHits(const STranscriptHit* first);
    // A null rectangle stores an all-zero one.
    void AddDocumentHit(uint16_t page, const RECT* rect);
    void AddDocumentHits(const SDocumentHit* first);

    int CountTranscriptHits() const;
    int CountDocumentHits() const;
    int CountAnnotations() const;
    int CountDocAnnotations() const;
    // All bits set when the list is shorter than index + 1.
    uint32_t GetTranscriptHitAt(int index) const;
    bool GetDocumentHitAt(int index, uint16_t& page, RECT* rect) const;
    // Positions compare unsigned: start <= p <= end.
    bool HasTranscriptHitIn(uint32_t start, uint32_t end) const;
    // Same page and a rectangle whose intersection with rect is not empty (touching is no hit).
    bool HasDocumentHitOn(uint16_t page, const RECT& rect) const;

    // The records at index (0 = front) stay the lists'; null past the end.
    CResultAnnotation* GetAnnotationAt(int index) const;
    CResultDocAnnotation* GetDocAnnotationAt(int index) const;

    const STranscriptHit* GetTranscriptHits() const { return m_transcriptHits; }
    const SDocumentHit* GetDocumentHits() const { return m_documentHits; }

    // Equal lengths and, pairwise, equal positions; for document hits equal pages and rectangles.
    static bool TranscriptHitsEqual(const STranscriptHit* a, const STranscriptHit* b);
    static bool DocumentHitsEqual(const SDocumentHit* a, const SDocumentHit* b);

protected:
    void ClearLists();
    void CopyListsFrom(const CResultItemLists& other);

private:
    STranscriptHit* m_transcriptHits = nullptr;
    SDocumentHit* m_documentHits = nullptr;
    CResultAnnotation* m_annotations = nullptr;
    CResultDocAnnotation* m_docAnnotations = nullptr;
};

} // namespace KestrinConv
