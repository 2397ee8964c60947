#pragma once
// The repository interfaces of cases: the case with its lock, the case factory (kind 3) and
// the bookkeeping of imports from older repositories (kind 22).
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbEntity.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace QVDB {

// One QVCASEUSER row of a case.
struct SCaseUserData {
    QVFC::LIdent m_user;  // CU_UUID
    int64_t m_nDate = 0;  // CU_DATE: the lease time, server seconds since 1970 UTC
    int32_t m_nState = 0; // CU_STATE
};

class ILockable {
public:
    virtual ~ILockable() = default;
    // 0 locked, 2 another user has the case open, 3 already locked, 4 failure.
    virtual int Lock(QVFC::LIdent& user) = 0;
    virtual bool Unlock(QVFC::LIdent& user) = 0;
};

class ICase : public INamedEntity, public ILockable {
public:
    // Case-user state bits (CU_STATE).
    static constexpr uint32_t kUserOpen = 1, kUserOffline = 4, kUserExclusive = 8, kUserContentMover = 1024;
    // Case state bits (C_STATE).
    static constexpr int32_t kOpenToAll = 2, kLocked = 4;

    using INamedEntity::Assign;

    virtual bool RenewLease(const QVFC::LIdent& user) = 0;
    // The case's groups, its implicit group left out.
    virtual void GetQuarrels(std::vector<SQuarrelEntry>& list) = 0;
    virtual bool AddQuarrel(const QVFC::LIdent& group) = 0;
    virtual bool RemoveQuarrel(const QVFC::LIdent& group) = 0;
    // Always true: a missing audit row never stops the addition.
    virtual bool AuditCaseAdded(const QVFC::LIdent& business, const QVFC::LString& caseName) = 0;
    virtual void AuditUserAdded(QVFC::LIdent caseIdent, QVFC::LIdent user) = 0;
    virtual bool AuditQuarrelAdded(const QVFC::LIdent& caseIdent, const QVFC::LIdent& group) = 0;
    virtual bool AddUser(const QVFC::LIdent& user) = 0;
    virtual bool RemoveUser(const QVFC::LIdent& user) = 0;
    virtual bool RevokeAllAccess() = 0;
    virtual bool SetUserFlags(const QVFC::LIdent& user, unsigned long flags) = 0;
    virtual bool ResetUserFlags(const QVFC::LIdent& user, unsigned long flags) = 0;
    virtual unsigned long GetUserFlags(const QVFC::LIdent& user) = 0;
    // In one repository transaction with the case row claimed: when no user other than this
    // one holds a current lease on the case, sets the user's case-user state to the flags and
    // gives the state the user's row had before (0 without a row). 0 set, 2 another user is
    // active, 4 failure (nothing changed).
    virtual int SetUserFlagsIfNoOtherActive(const QVFC::LIdent& user, unsigned long flags,
                                            unsigned long& previous) = 0;
    // Flags 0: everyone with access; else those whose row has one of the flags (and, unless
    // the flags are exactly the offline bit, a live lease).
    virtual void GetUsers(std::vector<SUserEntry>& list, unsigned long flags) = 0;
    // Users with their ordinary roles: in the given group, or in any group of the case.
    virtual void GetUsersEx(std::vector<SUserEntryEx>& list, const QVFC::LIdent* group) = 0;
    virtual void GetCaseUserData(std::vector<SCaseUserData>& list) = 0;
    virtual void AddCaseUserData(const std::vector<SCaseUserData>& list) = 0;
    virtual bool CopyUserWithImplicitRoleAssignments(const QVFC::LIdent& sourceCase) = 0;
    virtual bool GetAnyContentMover(QVFC::LString& userName) = 0;
    // Every case field, then the name and the identifier.
    virtual void Assign(const ICase& other);

    QVFC::LIdent& GetBusinessIdent() { return m_businessIdent; }
    QVFC::LString& GetNumber() { return m_strNumber; }
    QVFC::LDate& GetEstimatedStart() { return m_estStart; }
    QVFC::LDate& GetEstimatedEnd() { return m_estEnd; }
    QVFC::LDate& GetActualStart() { return m_actStart; }
    QVFC::LDate& GetActualEnd() { return m_actEnd; }
    QVFC::LString& GetCountry() { return m_strCountry; }
    QVFC::LString& GetCity() { return m_strCity; }
    QVFC::LString& GetCourtType() { return m_strCourtType; }
    QVFC::LString& GetCourtName() { return m_strCourtName; }
    QVFC::LString& GetLocation() { return m_strLocation; }
    QVFC::LString& GetClientRef() { return m_strClientRef; }
    QVFC::LString& GetComment() { return m_strComment; }
    int32_t& GetState() { return m_nState; }
    QVFC::LIdent& GetRepositoryIdent() { return m_repositoryIdent; }
    QVFC::LString& GetCatalog() { return m_strCatalog; }

protected:
    QVFC::LIdent m_businessIdent;
    QVFC::LString m_strNumber;
    // A new case carries the time it was made in all four.
    QVFC::LDate m_estStart, m_estEnd, m_actStart, m_actEnd;
    QVFC::LString m_strCountry, m_strCity, m_strCourtType, m_strCourtName, m_strLocation, m_strClientRef, m_strComment;
    int32_t m_nState = 0;
    QVFC::LIdent m_repositoryIdent;
    QVFC::LString m_strCatalog;
};

class ICaseFactory : public IFactory {
public:
    static constexpr EFactoryKind kKind = eCaseFactory;
    ICaseFactory() : IFactory(kKind) {}

    // Empty when there is no row.
    virtual QVFC::TPtr<ICase> FindByUID(const QVFC::LIdent& caseIdent) = 0;
    // The pattern finds upper-case the caller's text in place and match it as a prefix; every
    // list appends to the caller's vector.
    virtual void FindByName(QVFC::LString& pattern, std::vector<SCaseEntry>& list) = 0;
    virtual void FindByMatter(QVFC::LString& pattern, std::vector<SCaseEntry>& list) = 0;
    virtual void FindByNumber(QVFC::LString& pattern, std::vector<SCaseEntry>& list) = 0;
    // Once per group through which the user reaches the case.
    virtual void FindByUser(const QVFC::LIdent& user, std::vector<SCaseEntry>& list) = 0;
    // The whole location, upper-cased in place.
    virtual void FindByLocation(QVFC::LString& location, std::vector<SCaseEntry>& list) = 0;
    // With an existing identifier: that identifier when its row exists, else empty; nothing is
    // written. Without: the new row's identifier (also set on the case), empty on failure.
    virtual QVFC::LIdent Add(const QVFC::TPtr<ICase>& theCase, const QVFC::LIdent* existing = nullptr) = 0;
    virtual void GetCases(std::vector<SCaseEntry>& list) = 0;
    // The rows of GetCases, each handed to `take` as it is read (it may move from the entry),
    // so that a caller keeping them elsewhere never holds the list twice; the number of rows.
    virtual size_t ReadCases(const std::function<void(SCaseEntry&)>& take)
    {
        std::vector<SCaseEntry> list;
        GetCases(list);
        for (SCaseEntry& entry : list)
            take(entry);
        return list.size();
    }
    // Case-user rows held offline; -1 when it cannot be read.
    virtual int CountAssociated() = 0;
    // Cases sharing a bit with the mask, all cases for 0; -1 when it cannot be read.
    virtual int CountWithState(int32_t mask) = 0;
};

class IUpgradeFactory : public IFactory {
public:
    // Repository status codes.
    static constexpr unsigned kStatusFirstMeeting = 1, kStatusCompleted = 4, kStatusMet = 8;
    // Case status codes.
    static constexpr unsigned kCaseImported = 1, kCaseFailed = 2, kCaseDeleted = 4, kCaseUnknown = 8;

    static constexpr EFactoryKind kKind = eUpgradeFactory;
    IUpgradeFactory() : IFactory(kKind) {}
    QVFC::TPtr<IEntity> CreateEntity() override { return {}; }
    int Count() override { return 0; }

    // The stored code, 1 when the old repository is met for the first time (8 is then
    // stored), 0 on failure. Makes the bookkeeping tables when they are missing.
    virtual unsigned GetUpdateStatus(const QVFC::LIdent& oldRepository) = 0;
    virtual bool SetUpdateStatus(const QVFC::LIdent& oldRepository, unsigned status) = 0;
    // Each list clears the map first and keeps the first row of a key.
    virtual size_t ListUpgradedUsers(const QVFC::LIdent& oldRepository, std::map<QVFC::LIdent, uint32_t>& users) = 0;
    virtual bool AddUpgradedUser(const QVFC::LIdent& oldRepository, QVFC::LIdent oldUser, unsigned long newUser) = 0;
    virtual size_t ListUpgradedCases(QVFC::LIdent oldRepository, std::map<QVFC::LIdent, uint32_t>& cases) = 0;
    virtual bool MarkCaseUpgraded(const QVFC::LIdent& oldRepository, QVFC::LIdent oldCase, unsigned long newCase) = 0;
    // Every row of the new case, whichever old repository it came from.
    virtual bool MarkCaseDeleted(unsigned long newCase) = 0;
    virtual bool MarkCaseFailed(const QVFC::LIdent& oldRepository, QVFC::LIdent oldCase) = 0;
    virtual size_t ListUpgradedQuarrels(QVFC::LIdent oldRepository, std::map<QVFC::LIdent, uint32_t>& groups) = 0;
    virtual bool AddUpgradedQuarrel(const QVFC::LIdent& oldRepository, QVFC::LIdent oldGroup,
                                    unsigned long newGroup) = 0;
    virtual size_t ListUpgradedRoles(QVFC::LIdent oldRepository, std::map<int32_t, uint32_t>& roles) = 0;
    virtual bool AddUpgradedRole(const QVFC::LIdent& oldRepository, int oldRole, unsigned long newRole) = 0;
};

} // namespace QVDB
