#include "repositorydb/schema/RepQuarrelQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RS = RepositorySchema;

CRepQuarrelQuerySet::CRepQuarrelQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    AddField(RS::QVQUARREL, RS::Q_UID);
    AddField(RS::QVQUARREL, RS::Q_NAME);
    AddField(RS::QVQUARREL, RS::Q_TYPE);
}

bool CRepQuarrelQuerySet::LoadCurrentRecord()
{
    m_nId = GetFieldLong(RS::QVQUARREL, RS::Q_UID);
    m_strName = GetFieldString(RS::QVQUARREL, RS::Q_NAME);
    m_nType = GetFieldLong(RS::QVQUARREL, RS::Q_TYPE);
    return true;
}

bool CRepQuarrelQuerySet::AddNew()
{
    return AddNewReadingId(RS::QVQUARREL, m_nId);
}

bool CRepQuarrelQuerySet::SetDataToRecordset()
{
    SetFieldString(m_strName, RS::QVQUARREL, RS::Q_NAME);
    SetFieldLong(m_nType, RS::QVQUARREL, RS::Q_TYPE);
    return true;
}

CRepQuarrelQuerySetById::CRepQuarrelQuerySetById(IRepositoryDB* database, int32_t quarrelId)
    : CRepQuarrelQuerySet(database)
{
    m_nId = quarrelId;
    CDataRestriction byId(RS::QVQUARREL, RS::Q_UID, quarrelId);
    AddModifier(&byId);
}

CRepQuarrelCaseJoinQuerySet::CRepQuarrelCaseJoinQuerySet(IRepositoryDB* database) : CRepQuarrelQuerySet(database)
{
    CJoinRestriction join(RS::QVQUARREL, RS::Q_UID, RS::QVQUARRELCASE, RS::QC_QUID, jtInner);
    AddModifier(&join);
}

CRepQuarrelCaseQuerySetByCaseAndQuarrelType::CRepQuarrelCaseQuerySetByCaseAndQuarrelType(IRepositoryDB* database,
                                                                                         int32_t caseId)
    : CRepQuarrelCaseJoinQuerySet(database)
{
    CDataRestriction byCase(RS::QVQUARRELCASE, RS::QC_CUID, caseId);
    CDataRestriction implicit(RS::QVQUARREL, RS::Q_TYPE, 1);
    AddModifier(&byCase);
    AddModifier(&implicit);
}

CRepQuarrelQuerySetByCaseTypeAndUser::CRepQuarrelQuerySetByCaseTypeAndUser(IRepositoryDB* database, int32_t caseId,
                                                                           int32_t userId)
    : CRepQuarrelCaseQuerySetByCaseAndQuarrelType(database, caseId)
{
    CJoinRestriction join(RS::QVQUARREL, RS::Q_UID, RS::QVQUARRELUSER, RS::QU_QUID, jtInner);
    CDataRestriction byUser(RS::QVQUARRELUSER, RS::QU_UUID, userId);
    AddModifier(&join);
    AddModifier(&byUser);
}
