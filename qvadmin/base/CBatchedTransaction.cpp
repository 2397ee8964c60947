#include "qvadmin/base/CBatchedTransaction.h"

#include "platform/devkitcx/CCXLogger.h"

#include <exception>

CBatchedTransaction::CBatchedTransaction(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder, size_t itemsPerCommit,
                                         Settled settled)
    : m_pBuilder(builder), m_nItemsPerCommit(itemsPerCommit ? itemsPerCommit : 1), m_settled(std::move(settled))
{
}

CBatchedTransaction::~CBatchedTransaction()
{
    try {
        Flush();
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "CBatchedTransaction could not settle its last items");
    }
}

void CBatchedTransaction::Ready()
{
    if (!m_pTransaction)
        m_pTransaction = std::make_unique<CAutoTransaction>(m_pBuilder);
}

void CBatchedTransaction::Add(size_t item)
{
    if (!m_pTransaction || !m_pTransaction->Begun()) {
        // No batch: the item's own transaction was the commit.
        m_pTransaction.reset();
        m_settled(item, true);
        return;
    }
    m_pending.push_back(item);
    if (m_pending.size() >= m_nItemsPerCommit)
        Flush();
}

bool CBatchedTransaction::Flush()
{
    if (!m_pTransaction || !m_pTransaction->Begun()) {
        m_pTransaction.reset();
        return true;
    }
    bool committed = false;
    try {
        committed = m_pTransaction->Commit();
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, std::string("CBatchedTransaction's commit failed: ") + e.what());
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "CBatchedTransaction's commit failed");
    }
    if (!committed && !m_pending.empty())
        CXLOG_REPORT(CXLOG_ERROR, "CBatchedTransaction rolled back " + std::to_string(m_pending.size()) + " items");
    // An uncommitted transaction rolls back here.
    m_pTransaction.reset();
    std::vector<size_t> settled;
    settled.swap(m_pending);
    for (size_t item : settled)
        m_settled(item, committed);
    return committed;
}
