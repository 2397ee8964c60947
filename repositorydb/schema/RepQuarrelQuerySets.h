#pragma once
// The query sets of the group table ("quarrels": named, typed groups), by id and joined to the
// cases and users of the groups.
#include "platform/mfc/CString.h"
#include "repositorydb/schema/CRepositoryQuerySet.h"

class CRepQuarrelQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepQuarrelQuerySet(IRepositoryDB* database);

    bool LoadCurrentRecord() override;
    bool AddNew() override;
    bool SetDataToRecordset() override;

    int32_t m_nId = 0;
    CString m_strName;
    int32_t m_nType = 0;
};

class CRepQuarrelQuerySetById : public CRepQuarrelQuerySet {
public:
    CRepQuarrelQuerySetById(IRepositoryDB* database, int32_t quarrelId);
};

// Groups joined to their cases; read only.
class CRepQuarrelCaseJoinQuerySet : public CRepQuarrelQuerySet {
public:
    explicit CRepQuarrelCaseJoinQuerySet(IRepositoryDB* database);
    bool SetDataToRecordset() override { return false; }
};

// The case's implicit groups (type 1).
class CRepQuarrelCaseQuerySetByCaseAndQuarrelType : public CRepQuarrelCaseJoinQuerySet {
public:
    CRepQuarrelCaseQuerySetByCaseAndQuarrelType(IRepositoryDB* database, int32_t caseId);
};

// The case's implicit groups that the user belongs to.
class CRepQuarrelQuerySetByCaseTypeAndUser : public CRepQuarrelCaseQuerySetByCaseAndQuarrelType {
public:
    CRepQuarrelQuerySetByCaseTypeAndUser(IRepositoryDB* database, int32_t caseId, int32_t userId);
};
