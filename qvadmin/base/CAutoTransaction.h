#pragma once
// The scoped repository transaction of the administration program's writes: begun on the
// factory builder when made, committed by Commit, rolled back when it goes out of scope
// uncommitted. A begin that fails is logged and remembered, so that Commit reports the failure
// instead of passing off writes made outside any transaction as committed.
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbRepository.h"

class CAutoTransaction {
public:
    explicit CAutoTransaction(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder);
    ~CAutoTransaction();
    CAutoTransaction(const CAutoTransaction&) = delete;
    CAutoTransaction& operator=(const CAutoTransaction&) = delete;

    // Commits on the builder and ends the transaction; false when it never began or the
    // builder's commit answered false (the destructor then rolls it back). An exception of the
    // commit leaves the transaction open for the destructor's rollback.
    bool Commit();
    // Whether the transaction began and is neither committed nor rolled back.
    bool IsActive() const { return m_bActive; }
    bool Begun() const { return m_bBegun; }

private:
    QVFC::TPtr<QVDB::IFactoryBuilder> m_pBuilder;
    bool m_bActive = true;
    bool m_bBegun = false;
};
