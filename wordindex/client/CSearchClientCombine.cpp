// The fourth stage of a search: the hits of an operator's two sides combined by document (OR,
// AND, BUT NOT); the proximity operators are CSearchClientProximity.cpp.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/client/SearchSteps.h"

using namespace SearchSteps;

// Neither side is tested against the other, so a document found on both sides gives the hits of
// both.
ESCResult CSearchClient::UniteHits(WordHitsList& out, const WordHitsList& left, const WordHitsList& right)
{
    const DocumentSet empty;
    // With no document set, the empty one stands in: the search then looks in no documents, not in
    // all of them.
    const DocumentSet& documents = m_pDocSet ? *m_pDocSet : empty;
    for (const WordHitsPtr& list : left)
        list->FilterInto(documents, out, this, nullptr, 0);
    for (const WordHitsPtr& list : right)
        list->FilterInto(documents, out, this, nullptr, 0);
    return ESCR_OK;
}

ESCResult CSearchClient::IntersectHitsByDoc(WordHitsList& out, const WordHitsList& left, const WordHitsList& right)
{
    const DocumentSet empty;
    const DocumentSet& documents = m_pDocSet ? *m_pDocSet : empty;
    // Both sets must be complete before any filtering, since each side is narrowed by the other's
    // documents. With left in documents 1 and 2 and right in 2 and 3, both sides' hits in 2 are
    // kept.
    DocumentSet inLeft, inRight;
    for (const WordHitsPtr& list : left)
        list->CollectDocuments(inLeft, this);
    for (const WordHitsPtr& list : right)
        list->CollectDocuments(inRight, this);
    for (const WordHitsPtr& list : left)
        list->FilterInto(documents, out, this, &inRight, 0);
    for (const WordHitsPtr& list : right)
        list->FilterInto(documents, out, this, &inLeft, 0);
    return ESCR_OK;
}

ESCResult CSearchClient::ExcludeHitsByDoc(WordHitsList& out, const WordHitsList& left, const WordHitsList& right)
{
    const DocumentSet empty;
    const DocumentSet& documents = m_pDocSet ? *m_pDocSet : empty;
    DocumentSet inRight;
    for (const WordHitsPtr& list : right)
        list->CollectDocuments(inRight, this);
    // The final 1 turns the test round, dropping documents in inRight: left in 1 and 2, right in 2
    // and 3, leaves left's hits in 1.
    for (const WordHitsPtr& list : left)
        list->FilterInto(documents, out, this, &inRight, 1);
    return ESCR_OK;
}
