#pragma once
// The compound changes of users' memberships on one repository database: joining and leaving
// businesses and cases, the users' implicit roles there, and the case flags and leases of
// QVCASEUSER. A case's users are the members of its implicit group (Q_TYPE 1); a user's
// implicit role (RL_TYPE 1) carries that user's own permissions in a business or a case.
#include "foundation/threads/LSyncObject.h"
#include "repositorydb/database/CRepositoryDB.h"

#include <cstdint>

class CRepositoryManager {
public:
    // The lock is the connection's database lock, held through each operation so that no other
    // thread's statement runs on the connection in between; null for a connection of one thread.
    explicit CRepositoryManager(CRepositoryDB* database, QVFC::LSyncObject* lock = nullptr);

    bool CreateImplicitRole(uint32_t& roleId, bool forCase);
    bool SP_ADDBUSINESSUSER(uint32_t business, uint32_t user);
    bool SP_REMOVEBUSINESSUSER(uint32_t business, uint32_t user);
    // The role id; 0 on failure.
    uint32_t GetImplicitBusinessRole(uint32_t business, uint32_t user);
    bool SP_ADDCASEUSER(uint32_t caseId, uint32_t user);
    bool SP_REMOVECASEUSER(uint32_t caseId, uint32_t user);
    uint32_t GetImplicitCaseRole(uint32_t caseId, uint32_t user);
    // Writes exactly these flags and the server's time (flags 0: nothing written, false).
    bool SP_SETCASEFLAGS(uint32_t caseId, uint32_t user, uint32_t flags);
    // Clears the flags; the row goes when none are left (flags 0: the row goes).
    bool SP_RESETCASEFLAGS(uint32_t caseId, uint32_t user, uint32_t flags);
    // Expires the timed-out leases (except those taken offline) and renews this user's.
    bool SP_RENEWCASELEASE(uint32_t caseId, uint32_t user, uint32_t timeoutSeconds);
    // The user's exclusive lease on the case, 30 seconds; false when the case is held or the
    // lease could not be taken.
    bool SP_TAKECASELEASE(uint32_t caseId, uint32_t user, uint32_t unused = 0);

    // Flags that a renewal clears from an expired lease: 1, 8, 128, 256 and 512.
    static constexpr uint32_t kExpiredLeaseFlags = 905;

private:
    bool DefaultRole(int32_t& role, bool logMissing);
    bool RemoveCaseUser(uint32_t caseId, uint32_t user);

    CRepositoryDB* m_pDB;
    QVFC::LSyncObject* m_pLock;
};
