// The second stage of a search: the documents it looks in, those of the caller's filter narrowed
// by the content restriction lists.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/client/SearchSteps.h"

#include <memory>
#include <set>

using namespace SearchSteps;

ESCResult CSearchClient::GetDocList(const uint32_t* groupId, uint32_t kinds, uint32_t coveredKinds)
{
    CSearchMutexHold hold(m_mutex);
    // The documents of the last filter stand while its arguments (the restriction lists among
    // them), the active build and the delegate's stamp do: the filter's statement is most of a
    // search through a case.
    std::string stamp = m_pDelegate->GetDocumentFilterStamp();
    if (m_pDocSet && m_docSetKey.Matches(stamp, groupId, kinds, coveredKinds, m_nActiveBuild, m_nContentListsChange)) {
        if (SearchCancelled()) {
            m_pDocSet = std::make_unique<DocumentSet>(); // as a cancel right after the filter leaves it
            m_docSetKey.stamp.clear();
        }
        return ESCR_OK;
    }
    m_docSetKey.stamp.clear();
    // Set in full only once the filter has run through (an empty stamp matches nothing).
    auto keep = [&] {
        m_docSetKey = {std::move(stamp), groupId != nullptr, groupId ? *groupId : 0, kinds, coveredKinds, m_nActiveBuild,
                       m_nContentListsChange};
    };
    m_pDocSet = std::make_unique<DocumentSet>();
    std::unique_ptr<IDocumentsTableSet> set(m_pDelegate->CreateDocumentsTableSet());
    if (!set)
        return ESCR_DB_QUERY_FAILED;
    const ESCResult result =
        m_pDelegate->OpenDocumentFilter(set.get(), 0, groupId, nullptr, kinds, coveredKinds, &m_contentLists);
    if (result != ESCR_OK)
        return result;
    if (SearchCancelled())
        return ESCR_OK;
    if (set->GetCount() == 0) {
        keep();
        return ESCR_OK;
    }
    m_pDocSet->reserve(set->GetCount());
    // The filter's rows narrowed by the content restriction lists, each row decided in memory.
    const bool restricted = m_contentLists.InUse();
    const std::set<uint32_t> values(m_contentLists.values.begin(), m_contentLists.values.end());
    const std::set<uint64_t> keys(m_contentLists.keys.begin(), m_contentLists.keys.end());
    CStopwatch watch;
    for (bool row = set->MoveFirst(); row && set->IsValid(); row = set->MoveNext()) {
        const uint32_t docId = set->GetDocId();
        if (docId && (!restricted || AdmittedByContentLists(docId, values, keys)))
            m_pDocSet->insert(docId);
        if (m_pSearchProgress && watch.ElapsedMs() > kCancelTestDelayMs && m_pSearchProgress->IsCancelled())
            return ESCR_CANCELLED;
    }
    keep();
    return ESCR_OK;
}

bool CSearchClient::AdmittedByContentLists(uint32_t docId, const std::set<uint32_t>& values,
                                           const std::set<uint64_t>& keys)
{
    if (values.count(docId))
        return true;
    if (keys.empty() || !m_docIdLookup)
        return false;
    const TRowPtr<SLookDocIdRow> row = m_docIdLookup->GetAt(docId);
    return row && keys.count(ContentKey(row.Get().docType, row.Get().localId)) != 0;
}
