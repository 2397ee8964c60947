// The third stage of a search: the words of each term looked up and their hits gathered, node by
// node of the search tree, each operator's hits narrowed to the documents it needs.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/client/SearchSteps.h"

#include <utility>

using namespace SearchSteps;

ESCResult CSearchClient::FindWordIds(CSearchTree* node)
{
    CSearchMutexHold hold(m_mutex);
    // The chain of right links is walked in a loop, the left operands recursively: a long text of
    // many ORs is a long right chain.
    for (; node && !node->IsTerm(); node = node->m_pRight)
        if (ESCResult r = FindWordIds(node->m_pLeft); r != ESCR_OK)
            return r;
    if (!node)
        return ESCR_OK;
    if (!node->m_bWildcard) {
        FindWordLocatables(node->m_strText, node->m_words);
        return ESCR_OK;
    }
    const SWildcardPattern pattern = SWildcardPattern::FromText(node->m_strText);
    if (pattern.prefixLength == 0 && !pattern.singleCharacter)
        return ESCR_OK; // a term beginning with "!" stands for no word
    FindWildcardWords(pattern, node->m_words);
    return ESCR_OK;
}

ESCResult CSearchClient::FindRanges(CSearchTree* root, WordHitsList& out)
{
    if (root->IsTerm())
        return GetTermHitsInDocs(root, out);
    return EvaluateNode(root, out);
}

namespace {

// Nodes whose hits lie only in documents that hold both sides.
bool NeedsBothSides(int32_t kind)
{
    return kind == CSearchTree::eAnd || kind == CSearchTree::eWithin || kind == CSearchTree::ePrecedes ||
           kind == CSearchTree::eAdjacent;
}

void KeepCommon(DocumentSet& kept, const DocumentSet& other) { kept.KeepCommon(other); }

} // namespace

void CSearchClient::NeededDocuments(CSearchTree* node, DocumentSet& out)
{
    if (node->IsTerm()) {
        for (const std::shared_ptr<ILocatableWord>& word : node->m_words)
            if (WordHitsPtr hits = word->GetAllHits(this))
                hits->CollectDocuments(out, this);
        return;
    }
    switch (node->m_nKind) {
    case CSearchTree::eOr:
        NeededDocuments(node->m_pLeft, out);
        NeededDocuments(node->m_pRight, out);
        return;
    case CSearchTree::eButNot:
        NeededDocuments(node->m_pLeft, out);
        return;
    default:
        if (!NeedsBothSides(node->m_nKind))
            return; // no hits at all
        break;
    }
    DocumentSet left, right;
    NeededDocuments(node->m_pLeft, left);
    if (left.empty())
        return;
    NeededDocuments(node->m_pRight, right);
    KeepCommon(left, right);
    out.merge(left);
}

ESCResult CSearchClient::EvaluateNode(CSearchTree* node, WordHitsList& out)
{
    // Only this node's own near hits may be counted without their lists: the nodes below hand
    // theirs on.
    uint64_t* const keptCount = std::exchange(m_pNearKeptCount, nullptr);
    const bool keptRows = std::exchange(m_bNearKeptRows, false);
    if (SearchCancelled())
        return ESCR_CANCELLED;
    if (node->IsTerm())
        return GetTermHits(node, out);
    const bool nearNode = node->m_nKind == CSearchTree::eAdjacent || node->m_nKind == CSearchTree::eWithin ||
                          node->m_nKind == CSearchTree::ePrecedes;
    if (keptCount && !m_pNodeDocuments && nearNode) {
        uint64_t near = 0;
        if (CountNearInOnePass(node, near)) {
            *keptCount += near;
            return ESCR_OK;
        }
    }
    if (keptRows && !m_pNodeDocuments && nearNode) {
        std::vector<CMainKeptRows::SRow> rows;
        if (KeepNearInOnePass(node, rows)) {
            if (!rows.empty())
                out.push_back(std::make_shared<CMainKeptRows>(std::move(rows)));
            return ESCR_OK;
        }
    }
    if (!m_pNodeDocuments && NeedsBothSides(node->m_nKind) && !(node->m_pLeft->IsTerm() && node->m_pRight->IsTerm())) {
        // Every operation keeps a document's hits from the hits of that document alone, so the
        // terms below can be narrowed to the documents that hold all the words the node needs:
        // a phrase of three words then walks the common middle word's hits of the few documents
        // that hold all three, not of every document that holds one neighbour. (Over two terms
        // the node's own narrowing is the same.)
        DocumentSet documents;
        NeededDocuments(node, documents);
        KeepCommon(documents, m_pDocSet ? *m_pDocSet : DocumentSet());
        m_pNodeDocuments = &documents;
        const SClearedOnExit<const DocumentSet> narrowing{m_pNodeDocuments};
        m_pNearKeptCount = keptCount;
        return EvaluateNode(node, out);
    }
    WordHitsList left, right;
    if (ESCResult r = EvaluateNode(node->m_pLeft, left); r != ESCR_OK)
        return r;
    if (ESCResult r = EvaluateNode(node->m_pRight, right); r != ESCR_OK)
        return r;
    const SClearedOnExit<uint64_t> counting{m_pNearKeptCount};
    m_pNearKeptCount = keptCount;
    switch (node->m_nKind) {
    case CSearchTree::eOr:
        return UniteHits(out, left, right);
    case CSearchTree::eAnd:
        return IntersectHitsByDoc(out, left, right);
    case CSearchTree::eButNot:
        return ExcludeHitsByDoc(out, left, right);
    case CSearchTree::eWithin:
        return FindNearHits(out, left, right, node->m_nDistance, false);
    case CSearchTree::ePrecedes:
    case CSearchTree::eAdjacent:
        return FindNearHits(out, left, right, node->m_nDistance, true);
    default:
        return ESCR_OK;
    }
}

ESCResult CSearchClient::GetTermHits(CSearchTree* node, WordHitsList& out)
{
    for (const std::shared_ptr<ILocatableWord>& word : node->m_words)
        if (WordHitsPtr hits = word->GetAllHits(this)) {
            if (m_pNodeDocuments)
                hits->FilterInto(*m_pNodeDocuments, out, this, nullptr, 0);
            else
                out.push_back(std::move(hits));
        }
    return ESCR_OK;
}

ESCResult CSearchClient::GetTermHitsInDocs(CSearchTree* node, WordHitsList& out)
{
    CSearchMutexHold hold(m_mutex);
    const DocumentSet empty;
    for (const std::shared_ptr<ILocatableWord>& word : node->m_words)
        word->GetHitsInDocuments(m_pDocSet ? *m_pDocSet : empty, out, this);
    return ESCR_OK;
}
