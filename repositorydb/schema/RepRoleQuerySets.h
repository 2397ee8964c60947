#pragma once
// The query sets of the permission and role tables, and the queries of a user's default role
// on a case through a business or a group.
#include "platform/mfc/CString.h"
#include "repositorydb/schema/CRepositoryQuerySet.h"

class CRepPermissionQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepPermissionQuerySet(IRepositoryDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;

    CString m_strSuid, m_strUid, m_strName;
    int32_t m_nState = 0;
};

class CRepRoleQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepRoleQuerySet(IRepositoryDB* database);
    bool LoadCurrentRecord() override;
    bool AddNew() override;
    bool SetDataToRecordset() override;

    int32_t m_nId = 0;
    CString m_strName;
    int32_t m_nType = 0;
    int32_t m_nState = 0;
};

class CRepRoleQuerySetById : public CRepRoleQuerySet {
public:
    CRepRoleQuerySetById(IRepositoryDB* database, int32_t roleId);
};

// The repository's default role (RL_STATE 1).
class CRepRoleQuerySetByState : public CRepRoleQuerySet {
public:
    explicit CRepRoleQuerySetByState(IRepositoryDB* database);
};

// The user's explicit (type 0) roles in the business that owns the case.
class CDefaultRoleQuerySetByCaseAndUser : public CRepRoleQuerySet {
public:
    CDefaultRoleQuerySetByCaseAndUser(IRepositoryDB* database, int32_t caseId, int32_t userId);
    CString GetSQLQuery() override;

    int32_t m_nCaseId, m_nUserId;
};

// The user's roles in a group of the case.
class CDefaultRoleQuerySetByCaseQuarrelAndUser : public CRepRoleQuerySet {
public:
    CDefaultRoleQuerySetByCaseQuarrelAndUser(IRepositoryDB* database, int32_t caseId, int32_t userId,
                                             int32_t quarrelId);
    CString GetSQLQuery() override;

    int32_t m_nCaseId, m_nUserId, m_nQuarrelId;
};

// The same, implicit roles (type 1) only.
class CDefaultRoleQuerySetByCaseQuarrelUserAndType : public CDefaultRoleQuerySetByCaseQuarrelAndUser {
public:
    CDefaultRoleQuerySetByCaseQuarrelUserAndType(IRepositoryDB* database, int32_t caseId, int32_t userId,
                                                 int32_t quarrelId);
    CString GetSQLQuery() override;

    int32_t m_nRoleType = 1;
};
