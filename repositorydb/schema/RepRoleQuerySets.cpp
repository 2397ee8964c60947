#include "repositorydb/schema/RepRoleQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RS = RepositorySchema;

CRepPermissionQuerySet::CRepPermissionQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    for (int32_t field = RS::PM_SUID; field <= RS::PM_STATE; ++field)
        AddField(RS::QVPERMISSION, field);
}

bool CRepPermissionQuerySet::LoadCurrentRecord()
{
    m_strSuid = GetFieldString(RS::QVPERMISSION, RS::PM_SUID);
    m_strUid = GetFieldString(RS::QVPERMISSION, RS::PM_UID);
    m_strName = GetFieldString(RS::QVPERMISSION, RS::PM_NAME);
    m_nState = GetFieldLong(RS::QVPERMISSION, RS::PM_STATE);
    return true;
}

bool CRepPermissionQuerySet::SetDataToRecordset()
{
    SetFieldString(m_strSuid, RS::QVPERMISSION, RS::PM_SUID);
    SetFieldString(m_strUid, RS::QVPERMISSION, RS::PM_UID);
    SetFieldString(m_strName, RS::QVPERMISSION, RS::PM_NAME);
    SetFieldLong(m_nState, RS::QVPERMISSION, RS::PM_STATE);
    return true;
}

CRepRoleQuerySet::CRepRoleQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    for (int32_t field = RS::RL_UID; field <= RS::RL_STATE; ++field)
        AddField(RS::QVROLE, field);
}

bool CRepRoleQuerySet::LoadCurrentRecord()
{
    m_nId = GetFieldLong(RS::QVROLE, RS::RL_UID);
    m_strName = GetFieldString(RS::QVROLE, RS::RL_NAME);
    m_nType = GetFieldLong(RS::QVROLE, RS::RL_TYPE);
    m_nState = GetFieldLong(RS::QVROLE, RS::RL_STATE);
    return true;
}

bool CRepRoleQuerySet::AddNew()
{
    return AddNewReadingId(RS::QVROLE, m_nId);
}

bool CRepRoleQuerySet::SetDataToRecordset()
{
    SetFieldString(m_strName, RS::QVROLE, RS::RL_NAME);
    SetFieldLong(m_nType, RS::QVROLE, RS::RL_TYPE);
    SetFieldLong(m_nState, RS::QVROLE, RS::RL_STATE);
    return true;
}

CRepRoleQuerySetById::CRepRoleQuerySetById(IRepositoryDB* database, int32_t roleId) : CRepRoleQuerySet(database)
{
    m_nId = roleId;
    CDataRestriction byId(RS::QVROLE, RS::RL_UID, roleId);
    AddModifier(&byId);
}

CRepRoleQuerySetByState::CRepRoleQuerySetByState(IRepositoryDB* database) : CRepRoleQuerySet(database)
{
    CDataRestriction byState(RS::QVROLE, RS::RL_STATE, 1);
    AddModifier(&byState);
}

CDefaultRoleQuerySetByCaseAndUser::CDefaultRoleQuerySetByCaseAndUser(IRepositoryDB* database, int32_t caseId,
                                                                     int32_t userId)
    : CRepRoleQuerySet(database), m_nCaseId(caseId), m_nUserId(userId)
{
    CJoinRestriction byRole(RS::QVROLE, RS::RL_UID, RS::QVBUSINESSUSERROLE, RS::BUR_RLUID, jtInner);
    CJoinRestriction byBusiness(RS::QVCASE, RS::C_BEUID, RS::QVBUSINESSUSERROLE, RS::BUR_BEUID, jtInner);
    CDataRestriction byCase(RS::QVCASE, RS::C_UID, caseId);
    CDataRestriction byUser(RS::QVBUSINESSUSERROLE, RS::BUR_UUID, userId);
    CDataRestriction explicitRoles(RS::QVROLE, RS::RL_TYPE, 0);
    for (const CDataModifier* m : std::initializer_list<const CDataModifier*>{&byRole, &byBusiness, &byCase, &byUser,
                                                                             &explicitRoles})
        AddModifier(m);
}

CString CDefaultRoleQuerySetByCaseAndUser::GetSQLQuery()
{
    // Bound numbers keep the statement prepared from one case and user to the next.
    m_params.clear();
    const std::string caseId = BindValue(_variant_t(m_nCaseId)), userId = BindValue(_variant_t(m_nUserId));
    return CString("SELECT     QVROLE.RL_UID, QVROLE.RL_NAME, QVROLE.RL_TYPE, QVROLE.RL_STATE FROM       "
                   "QVBUSINESSUSERROLE INNER JOIN QVROLE ON QVBUSINESSUSERROLE.BUR_RLUID = QVROLE.RL_UID INNER JOIN "
                   "QVCASE ON QVBUSINESSUSERROLE.BUR_BEUID = QVCASE.C_BEUID WHERE     (QVCASE.C_UID = " +
                   caseId + ") AND (QVBUSINESSUSERROLE.BUR_UUID = " + userId + ") AND (QVROLE.RL_TYPE = 0)");
}

CDefaultRoleQuerySetByCaseQuarrelAndUser::CDefaultRoleQuerySetByCaseQuarrelAndUser(IRepositoryDB* database,
                                                                                   int32_t caseId, int32_t userId,
                                                                                   int32_t quarrelId)
    : CRepRoleQuerySet(database), m_nCaseId(caseId), m_nUserId(userId), m_nQuarrelId(quarrelId)
{
    CJoinRestriction byRole(RS::QVROLE, RS::RL_UID, RS::QVQUARRELUSERROLE, RS::QUR_RLUID, jtInner);
    CJoinRestriction byGroup(RS::QVQUARRELCASE, RS::QC_QUID, RS::QVQUARRELUSERROLE, RS::QUR_QUID, jtInner);
    CDataRestriction byCase(RS::QVQUARRELCASE, RS::QC_CUID, caseId);
    CDataRestriction byUser(RS::QVQUARRELUSERROLE, RS::QUR_UUID, userId);
    CDataRestriction byQuarrel(RS::QVQUARRELUSERROLE, RS::QUR_QUID, quarrelId);
    for (const CDataModifier* m :
         std::initializer_list<const CDataModifier*>{&byRole, &byGroup, &byCase, &byUser, &byQuarrel})
        AddModifier(m);
}

CString CDefaultRoleQuerySetByCaseQuarrelAndUser::GetSQLQuery()
{
    m_params.clear();
    const std::string caseId = BindValue(_variant_t(m_nCaseId)), userId = BindValue(_variant_t(m_nUserId)),
                      groupId = BindValue(_variant_t(m_nQuarrelId));
    return CString("SELECT     QVROLE.RL_UID, QVROLE.RL_NAME, QVROLE.RL_TYPE, QVROLE.RL_STATE FROM       QVROLE INNER "
                   "JOIN QVQUARRELUSERROLE ON QVROLE.RL_UID = QVQUARRELUSERROLE.QUR_RLUID INNER JOIN QVQUARRELCASE ON "
                   "QVQUARRELUSERROLE.QUR_QUID = QVQUARRELCASE.QC_QUID WHERE     (QVQUARRELCASE.QC_CUID = " +
                   caseId + ") AND (QVQUARRELUSERROLE.QUR_UUID = " + userId + ") AND (QVQUARRELUSERROLE.QUR_QUID = " +
                   groupId + ")");
}

CDefaultRoleQuerySetByCaseQuarrelUserAndType::CDefaultRoleQuerySetByCaseQuarrelUserAndType(IRepositoryDB* database,
                                                                                           int32_t caseId,
                                                                                           int32_t userId,
                                                                                           int32_t quarrelId)
    : CDefaultRoleQuerySetByCaseQuarrelAndUser(database, caseId, userId, quarrelId)
{
    CDataRestriction implicitRoles(RS::QVROLE, RS::RL_TYPE, 1);
    AddModifier(&implicitRoles);
}

CString CDefaultRoleQuerySetByCaseQuarrelUserAndType::GetSQLQuery()
{
    CString sql;
    sql.Format(" AND (QVROLE.RL_TYPE = %d)", static_cast<int>(m_nRoleType));
    return CDefaultRoleQuerySetByCaseQuarrelAndUser::GetSQLQuery() + sql;
}
