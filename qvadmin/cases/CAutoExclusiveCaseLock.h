#pragma once
// Scoped exclusive use of one case by the logged-in administrator: the repository makes the
// administrator the case's exclusive user (its serialised test-and-set on the case-user rows),
// the document's lease thread keeps that lease fresh while the lock is held, and the release
// removes the administrator's case-user row again. The destructor always releases.
#include "foundation/text/TPtr.h"
#include "qvadmin/document/AdminServices.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbUser.h"

class CAdminDoc;

class CAutoExclusiveCaseLock : public IExclusiveCaseLock {
public:
    // Keeps both; touches no repository.
    CAutoExclusiveCaseLock(CAdminDoc* doc, QVFC::TPtr<QVDB::ICase> theCase);
    ~CAutoExclusiveCaseLock() override;
    CAutoExclusiveCaseLock(const CAutoExclusiveCaseLock&) = delete;
    CAutoExclusiveCaseLock& operator=(const CAutoExclusiveCaseLock&) = delete;

    // Takes the case; answers the lock state. With report set a refusal by the repository is
    // explained (who holds the case) in a message box. Repository exceptions of the user
    // look-up and of the listing of the case's users reach the caller.
    bool Lock(bool report) override;
    // Releases; answers the lock state after the call (true when the release failed).
    bool Unlock();
    bool IsLocked() const { return m_bLocked; }

    // The refusal's text for the case's users as listed open (mask 1), offline (4) and
    // exclusive (8).
    static std::string RefusalText(const std::string& caseName, const std::vector<QVDB::SUserEntry>& open,
                                   const std::vector<QVDB::SUserEntry>& offline,
                                   const std::vector<QVDB::SUserEntry>& exclusive);

private:
    void ShowRefusal();

    CAdminDoc* m_pDoc; // not owned
    QVFC::TPtr<QVDB::ICase> m_pCase;
    QVFC::TPtr<QVDB::IUser> m_pUser;
    bool m_bLocked = false;
};
