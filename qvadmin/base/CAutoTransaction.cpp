#include "qvadmin/base/CAutoTransaction.h"

#include "platform/devkitcx/CCXLogger.h"

#include <exception>

CAutoTransaction::CAutoTransaction(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder) : m_pBuilder(builder)
{
    std::string failure = "no repository";
    if (m_pBuilder) {
        try {
            m_bBegun = m_pBuilder->BeginTransaction();
            failure = "the builder refused";
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "an unknown exception";
        }
    }
    if (!m_bBegun) {
        // Nothing began, so there is nothing to commit or roll back: a rollback here could end
        // a transaction of the caller's.
        m_bActive = false;
        CXLOG_REPORT(CXLOG_ERROR, "CAutoTransaction could not begin a repository transaction: " + failure);
    }
}

CAutoTransaction::~CAutoTransaction()
{
    if (m_bActive && m_pBuilder) {
        try {
            m_pBuilder->RollbackTransaction();
        } catch (...) {
        }
    }
    m_pBuilder.Reset();
}

bool CAutoTransaction::Commit()
{
    if (!m_bBegun || !m_bActive) {
        if (!m_bBegun)
            CXLOG_REPORT(CXLOG_ERROR, "CAutoTransaction::Commit - no transaction was begun; nothing is committed");
        return false;
    }
    if (!m_pBuilder->CommitTransaction())
        return false;
    m_bActive = false;
    return true;
}
