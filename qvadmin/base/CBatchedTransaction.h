#pragma once
// Many items' writes in few commits. Each commit of the repository is a disk sync: an import
// that commits every user on its own spends most of its time waiting on them. A batch keeps
// one transaction open over up to `itemsPerCommit` items and commits when it is full, at Flush
// and at its end; each item writes inside a nested transaction of its own (the caller's
// CAutoTransaction, begun after Ready), so a failed item undoes only its own writes.
//
// An item is done only once its batch is committed: `settled` tells the caller of each item's
// fate, after the commit (true) or after a failed commit rolled the batch back (false). When
// the batch's transaction cannot begin, each item's own transaction is its commit and the item
// is settled as soon as it is added.
#include "foundation/text/TPtr.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "repositorydb/model/QvdbRepository.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CBatchedTransaction {
public:
    using Settled = std::function<void(size_t item, bool committed)>;

    CBatchedTransaction(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder, size_t itemsPerCommit, Settled settled);
    // Commits what is pending (a failure is settled and logged).
    ~CBatchedTransaction();
    CBatchedTransaction(const CBatchedTransaction&) = delete;
    CBatchedTransaction& operator=(const CBatchedTransaction&) = delete;

    // Opens the batch's transaction when none is open: called before an item's writes begin.
    void Ready();
    // The item's writes are in (its nested transaction committed); commits the batch when full.
    void Add(size_t item);
    // Commits the pending items now; false when the commit failed and they were lost.
    bool Flush();

private:
    QVFC::TPtr<QVDB::IFactoryBuilder> m_pBuilder;
    size_t m_nItemsPerCommit;
    Settled m_settled;
    std::unique_ptr<CAutoTransaction> m_pTransaction;
    std::vector<size_t> m_pending;
};
