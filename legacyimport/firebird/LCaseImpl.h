#pragma once
// A case of a version 9 or 10 repository (a row of QVCase): its row, its groups, its users with
// their flags and lease rows, membership and flags through the repository's procedures, and the
// exclusive case lock (bit 4 of c_state with the holder's flag 8, set and cleared together in a
// read committed transaction of their own).
#include "legacyimport/firebird/DBImpl.h"
#include "repositorydb/model/QvdbCase.h"

namespace FBDB {

class LCaseImpl : public QVDB::ICase, public DBImpl {
public:
    // Attempts of Lock that find no case row before it gives up with code 8.
    static constexpr int kMaxMissingAttempts = 20;

    explicit LCaseImpl(QVFC::TPtr<IDatabase> database = nullptr) : DBImpl(std::move(database)) {}

    // Writes every field of the record but the identifier's; an empty comment as NULL. True
    // also when no row has the identifier.
    bool Store() override;
    bool Delete() override;

    bool RenewLease(const QVFC::LIdent& user) override;
    // The case's groups but its own (type 1).
    void GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list) override;
    bool AddQuarrel(const QVFC::LIdent& group) override;
    bool RemoveQuarrel(const QVFC::LIdent& group) override;
    // This back end keeps no audit rows.
    bool AuditCaseAdded(const QVFC::LIdent&, const QVFC::LString&) override { return true; }
    void AuditUserAdded(QVFC::LIdent, QVFC::LIdent) override {}
    bool AuditQuarrelAdded(const QVFC::LIdent&, const QVFC::LIdent&) override { return true; }
    bool AddUser(const QVFC::LIdent& user) override;
    bool RemoveUser(const QVFC::LIdent& user) override;
    // Not done here: false, nothing touched.
    bool RevokeAllAccess() override { return false; }
    bool SetUserFlags(const QVFC::LIdent& user, unsigned long flags) override;
    bool ResetUserFlags(const QVFC::LIdent& user, unsigned long flags) override;
    // 0 without a case-user row.
    unsigned long GetUserFlags(const QVFC::LIdent& user) override;
    // Raises the not-implemented exception: the older repositories have no such call.
    int SetUserFlagsIfNoOtherActive(const QVFC::LIdent& user, unsigned long flags, unsigned long& previous) override;
    // Flags not 0: the users whose row has one of them; 0: every user when the case is open to
    // all, else the members of its groups, each once.
    void GetUsers(std::vector<QVDB::SUserEntry>& list, unsigned long flags) override;
    // With their type-0 roles: in the given group (linked to the case or not), else in every
    // group of the case; once per role.
    void GetUsersEx(std::vector<QVDB::SUserEntryEx>& list, const QVFC::LIdent* group) override;
    // A NULL date gives time 0, a NULL state 0.
    void GetCaseUserData(std::vector<QVDB::SCaseUserData>& list) override;
    // One row per entry, each committed on its own unless the handle's transaction is begun.
    void AddCaseUserData(const std::vector<QVDB::SCaseUserData>& list) override;
    bool CopyUserWithImplicitRoleAssignments(const QVFC::LIdent&) override { return false; }
    bool GetAnyContentMover(QVFC::LString&) override { return false; }

    // 0 locked for the user, 2 another user has the case open, 3 locked already, 4 the lease or
    // the flag was refused. Deadlocks and update conflicts are tried again; a case row that
    // stays missing raises code 8 after kMaxMissingAttempts.
    int Lock(QVFC::LIdent& user) override;
    // True also when the case is not locked or has no row; false when the flag was refused.
    bool Unlock(QVFC::LIdent& user) override;

private:
    template <class F>
    auto LockAttempts(const char* origin, const char* method, F&& attempt) -> decltype(attempt(ibpp::TransactionPtr()));
};

} // namespace FBDB
