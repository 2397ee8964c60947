#pragma once
// One case of the repository: its row, its group links and users, the case-user rows with
// their leases, the administration audit rows of case events, and the case lock.
#include "platform/mfc/COleDateTime.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

#include <functional>

namespace NGDB {

// The number an identifier stands for in the repository's tables (0 when shorter than 4 bytes).
int32_t RowNumber(const QVFC::LIdent& ident);
// The date's local calendar time; invalid when it cannot be had.
COleDateTime OleDateFromLDate(const QVFC::LDate& date);

class LCaseImpl : public QVDB::ICase, public CRepDBSimpleQuerySet {
public:
    // How often Lock reads the case row before it gives up: a row that cannot be read stays
    // unreadable once the case is gone.
    static constexpr int kLockAttempts = 5;
    static constexpr uint32_t kLeaseTimeout = 30;

    explicit LCaseImpl(const QVFC::TPtr<IDatabase>& database);

    bool Store() override;
    // The audit row first (the name is still readable), then the row; the bookkeeping of
    // imports marks the case deleted whatever the delete answered.
    bool Delete() override;
    bool RenewLease(const QVFC::LIdent& user) override;
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list) override;
    bool AddQuarrel(const QVFC::LIdent& group) override;
    bool RemoveQuarrel(const QVFC::LIdent& group) override;
    bool AuditCaseAdded(const QVFC::LIdent& business, const QVFC::LString& caseName) override;
    void AuditUserAdded(QVFC::LIdent caseIdent, QVFC::LIdent user) override;
    bool AuditQuarrelAdded(const QVFC::LIdent& caseIdent, const QVFC::LIdent& group) override;
    bool AddUser(const QVFC::LIdent& user) override;
    bool RemoveUser(const QVFC::LIdent& user) override;
    // In one transaction: clears the open-to-all bit, removes the implicit groups with their
    // members, user roles, implicit roles and those roles' permissions, and every group link.
    bool RevokeAllAccess() override;
    bool SetUserFlags(const QVFC::LIdent& user, unsigned long flags) override;
    bool ResetUserFlags(const QVFC::LIdent& user, unsigned long flags) override;
    unsigned long GetUserFlags(const QVFC::LIdent& user) override;
    int SetUserFlagsIfNoOtherActive(const QVFC::LIdent& user, unsigned long flags, unsigned long& previous) override;
    void GetUsers(std::vector<QVDB::SUserEntry>& list, unsigned long flags) override;
    void GetUsersEx(std::vector<QVDB::SUserEntryEx>& list, const QVFC::LIdent* group) override;
    void GetCaseUserData(std::vector<QVDB::SCaseUserData>& list) override;
    void AddCaseUserData(const std::vector<QVDB::SCaseUserData>& list) override;
    // In one transaction: the source's ordinary groups, and a new implicit group with the
    // source's implicit members, their ordinary roles and copies of their implicit roles.
    bool CopyUserWithImplicitRoleAssignments(const QVFC::LIdent& sourceCase) override;
    bool GetAnyContentMover(QVFC::LString& userName) override;
    int Lock(QVFC::LIdent& user) override;
    bool Unlock(QVFC::LIdent& user) override;

private:
    // Runs the query under the database lock and hands each row to the reader; failures
    // become repository exceptions of the origin.
    void ReadRows(const CString& sql, const char* origin, const std::function<void()>& readRow);
    bool CopyImplicitAccess(CRepositoryDB& db, int32_t source);
    bool RunRevoke(CRepositoryDB& db);
    int LockAttempts(CRepositoryDB& db, QVFC::LIdent& user);
    bool UnlockRow(CRepositoryDB& db, QVFC::LIdent& user);
};

} // namespace NGDB
