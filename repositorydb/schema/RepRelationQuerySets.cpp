#include "repositorydb/schema/RepRelationQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "platform/devkitcx/CCXException.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RS = RepositorySchema;

namespace {
void Restrict(CCorvantisQuerySet& set, int32_t table, int32_t field, int32_t value)
{
    CDataRestriction r(table, field, value);
    set.AddModifier(&r);
}
} // namespace

CRepQuarrelUserQuerySet::CRepQuarrelUserQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    AddField(RS::QVQUARRELUSER, RS::QU_QUID);
    AddField(RS::QVQUARRELUSER, RS::QU_UUID);
}

bool CRepQuarrelUserQuerySet::LoadCurrentRecord()
{
    m_nQuarrelId = GetFieldLong(RS::QVQUARRELUSER, RS::QU_QUID);
    m_nUserId = GetFieldLong(RS::QVQUARRELUSER, RS::QU_UUID);
    return true;
}

bool CRepQuarrelUserQuerySet::SetDataToRecordset()
{
    return SetFieldLong(m_nQuarrelId, RS::QVQUARRELUSER, RS::QU_QUID) &&
           SetFieldLong(m_nUserId, RS::QVQUARRELUSER, RS::QU_UUID);
}

CRepQuarrelUserQuerySetByIds::CRepQuarrelUserQuerySetByIds(IRepositoryDB* database, int32_t userId, int32_t quarrelId)
    : CRepQuarrelUserQuerySet(database)
{
    Restrict(*this, RS::QVQUARRELUSER, RS::QU_QUID, quarrelId);
    Restrict(*this, RS::QVQUARRELUSER, RS::QU_UUID, userId);
}

CRepQuarrelCaseQuerySet::CRepQuarrelCaseQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    AddField(RS::QVQUARRELCASE, RS::QC_QUID);
    AddField(RS::QVQUARRELCASE, RS::QC_CUID);
}

bool CRepQuarrelCaseQuerySet::LoadCurrentRecord()
{
    m_nQuarrelId = GetFieldLong(RS::QVQUARRELCASE, RS::QC_QUID);
    m_nCaseId = GetFieldLong(RS::QVQUARRELCASE, RS::QC_CUID);
    return true;
}

bool CRepQuarrelCaseQuerySet::SetDataToRecordset()
{
    return SetFieldLong(m_nQuarrelId, RS::QVQUARRELCASE, RS::QC_QUID) &&
           SetFieldLong(m_nCaseId, RS::QVQUARRELCASE, RS::QC_CUID);
}

CRepQuarrelUserRoleQuerySet::CRepQuarrelUserRoleQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    AddField(RS::QVQUARRELUSERROLE, RS::QUR_QUID);
    AddField(RS::QVQUARRELUSERROLE, RS::QUR_UUID);
    AddField(RS::QVQUARRELUSERROLE, RS::QUR_RLUID);
}

bool CRepQuarrelUserRoleQuerySet::LoadCurrentRecord()
{
    m_nQuarrelId = GetFieldLong(RS::QVQUARRELUSERROLE, RS::QUR_QUID);
    m_nUserId = GetFieldLong(RS::QVQUARRELUSERROLE, RS::QUR_UUID);
    m_nRoleId = GetFieldLong(RS::QVQUARRELUSERROLE, RS::QUR_RLUID);
    return true;
}

bool CRepQuarrelUserRoleQuerySet::SetDataToRecordset()
{
    return SetFieldLong(m_nQuarrelId, RS::QVQUARRELUSERROLE, RS::QUR_QUID) &&
           SetFieldLong(m_nUserId, RS::QVQUARRELUSERROLE, RS::QUR_UUID) &&
           SetFieldLong(m_nRoleId, RS::QVQUARRELUSERROLE, RS::QUR_RLUID);
}

CBusinessEntityUserQuerySet::CBusinessEntityUserQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    AddField(RS::QVBUSINESSENTITYUSER, RS::BEU_BEUID);
    AddField(RS::QVBUSINESSENTITYUSER, RS::BEU_UUID);
}

bool CBusinessEntityUserQuerySet::LoadCurrentRecord()
{
    m_nBusinessId = GetFieldLong(RS::QVBUSINESSENTITYUSER, RS::BEU_BEUID);
    m_nUserId = GetFieldLong(RS::QVBUSINESSENTITYUSER, RS::BEU_UUID);
    return true;
}

bool CBusinessEntityUserQuerySet::SetDataToRecordset()
{
    return SetFieldLong(m_nBusinessId, RS::QVBUSINESSENTITYUSER, RS::BEU_BEUID) &&
           SetFieldLong(m_nUserId, RS::QVBUSINESSENTITYUSER, RS::BEU_UUID);
}

int32_t CBusinessEntityUserQuerySet::CopyToDatabase(IRepositoryDB* destination)
{
    constexpr const char* kSource = "BusinessEntityUserQuerySets";
    if (!Open(false))
        ThrowCXExceptionFn(3, "Failure to query business user table in source database.", kSource, __LINE__, nullptr);
    if (!MoveFirst())
        return 0;
    int32_t count = 0;
    do {
        CBusinessEntityUserQuerySetByBusinessAndUser target(destination, m_nBusinessId, m_nUserId);
        if (!target.Open(false))
            ThrowCXExceptionFn(3, "Failure to open user table in destination database.", kSource, __LINE__, nullptr);
        if (!target.MoveFirst()) {
            target.m_nBusinessId = m_nBusinessId;
            target.m_nUserId = m_nUserId;
            if (!target.AddNew())
                ThrowCXExceptionFn(3, "Failure to write user table in destination database.", kSource, __LINE__,
                                   nullptr);
        }
        ++count;
    } while (MoveNext());
    return count;
}

CBusinessEntityUserQuerySetByUser::CBusinessEntityUserQuerySetByUser(IRepositoryDB* database, int32_t userId)
    : CBusinessEntityUserQuerySet(database)
{
    Restrict(*this, RS::QVBUSINESSENTITYUSER, RS::BEU_UUID, userId);
}

CBusinessEntityUserQuerySetByBusinessAndUser::CBusinessEntityUserQuerySetByBusinessAndUser(IRepositoryDB* database,
                                                                                           int32_t businessId,
                                                                                           int32_t userId)
    : CBusinessEntityUserQuerySet(database)
{
    m_nBusinessId = businessId;
    m_nUserId = userId;
    Restrict(*this, RS::QVBUSINESSENTITYUSER, RS::BEU_BEUID, businessId);
    Restrict(*this, RS::QVBUSINESSENTITYUSER, RS::BEU_UUID, userId);
}

CBusinessEntityRoleQuerySet::CBusinessEntityRoleQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    AddField(RS::QVBUSINESSUSERROLE, RS::BUR_BEUID);
    AddField(RS::QVBUSINESSUSERROLE, RS::BUR_UUID);
    AddField(RS::QVBUSINESSUSERROLE, RS::BUR_RLUID);
}

bool CBusinessEntityRoleQuerySet::LoadCurrentRecord()
{
    m_nBusinessId = GetFieldLong(RS::QVBUSINESSUSERROLE, RS::BUR_BEUID);
    m_nUserId = GetFieldLong(RS::QVBUSINESSUSERROLE, RS::BUR_UUID);
    m_nRoleId = GetFieldLong(RS::QVBUSINESSUSERROLE, RS::BUR_RLUID);
    return true;
}

bool CBusinessEntityRoleQuerySet::SetDataToRecordset()
{
    return SetFieldLong(m_nBusinessId, RS::QVBUSINESSUSERROLE, RS::BUR_BEUID) &&
           SetFieldLong(m_nUserId, RS::QVBUSINESSUSERROLE, RS::BUR_UUID) &&
           SetFieldLong(m_nRoleId, RS::QVBUSINESSUSERROLE, RS::BUR_RLUID);
}

CBusinessEntityRoleQuerySetByBusinessUserAndRoleType::CBusinessEntityRoleQuerySetByBusinessUserAndRoleType(
    IRepositoryDB* database, int32_t businessId, int32_t userId)
    : CBusinessEntityRoleQuerySet(database)
{
    CJoinRestriction join(RS::QVBUSINESSUSERROLE, RS::BUR_RLUID, RS::QVROLE, RS::RL_UID, jtInner);
    AddModifier(&join);
    Restrict(*this, RS::QVBUSINESSUSERROLE, RS::BUR_BEUID, businessId);
    Restrict(*this, RS::QVBUSINESSUSERROLE, RS::BUR_UUID, userId);
    Restrict(*this, RS::QVROLE, RS::RL_TYPE, 1);
}
