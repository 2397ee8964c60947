#pragma once
// The query sets of the repository's relation tables, which have no identity column: group
// members, group cases, per-group user roles, business members and per-business user roles.
#include "repositorydb/schema/CRepositoryQuerySet.h"

class CRepQuarrelUserQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepQuarrelUserQuerySet(IRepositoryDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;

    int32_t m_nQuarrelId = 0, m_nUserId = 0;
};

class CRepQuarrelUserQuerySetByIds : public CRepQuarrelUserQuerySet {
public:
    CRepQuarrelUserQuerySetByIds(IRepositoryDB* database, int32_t userId, int32_t quarrelId);
};

class CRepQuarrelCaseQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepQuarrelCaseQuerySet(IRepositoryDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;

    int32_t m_nQuarrelId = 0, m_nCaseId = 0;
};

class CRepQuarrelUserRoleQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepQuarrelUserRoleQuerySet(IRepositoryDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;

    int32_t m_nQuarrelId = 0, m_nUserId = 0, m_nRoleId = 0;
};

class CBusinessEntityUserQuerySet : public CRepositoryQuerySet {
public:
    explicit CBusinessEntityUserQuerySet(IRepositoryDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    // Adds every membership the destination lacks; answers the number of source rows. Failures
    // raise a CCXException (type 3).
    int32_t CopyToDatabase(IRepositoryDB* destination);

    int32_t m_nBusinessId = 0, m_nUserId = 0;
};

class CBusinessEntityUserQuerySetByUser : public CBusinessEntityUserQuerySet {
public:
    CBusinessEntityUserQuerySetByUser(IRepositoryDB* database, int32_t userId);
};

class CBusinessEntityUserQuerySetByBusinessAndUser : public CBusinessEntityUserQuerySet {
public:
    CBusinessEntityUserQuerySetByBusinessAndUser(IRepositoryDB* database, int32_t businessId, int32_t userId);
};

class CBusinessEntityRoleQuerySet : public CRepositoryQuerySet {
public:
    explicit CBusinessEntityRoleQuerySet(IRepositoryDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;

    int32_t m_nBusinessId = 0, m_nUserId = 0, m_nRoleId = 0;
};

// The user's implicit (type 1) roles in the business.
class CBusinessEntityRoleQuerySetByBusinessUserAndRoleType : public CBusinessEntityRoleQuerySet {
public:
    CBusinessEntityRoleQuerySetByBusinessUserAndRoleType(IRepositoryDB* database, int32_t businessId, int32_t userId);
    bool SetDataToRecordset() override { return false; }
};
