#include "repositorydb/schema/RepositoryQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "repositorydb/schema/RepositorySchema.h"

namespace RS = RepositorySchema;

CRepositoryTblQuerySet::CRepositoryTblQuerySet(IRepositoryDB* database) : CRepositoryQuerySet(database)
{
    for (int32_t field = RS::R_UID; field <= RS::R_MINORVERSION; ++field)
        AddField(RS::QVREPOSITORY, field);
}

bool CRepositoryTblQuerySet::LoadCurrentRecord()
{
    m_nId = GetFieldLong(RS::QVREPOSITORY, RS::R_UID);
    m_strName = GetFieldString(RS::QVREPOSITORY, RS::R_NAME);
    m_nVersion = GetFieldLong(RS::QVREPOSITORY, RS::R_VERSION);
    m_nBusinessEntityId = GetFieldLong(RS::QVREPOSITORY, RS::R_BEUID);
    m_nUserId = GetFieldLong(RS::QVREPOSITORY, RS::R_UUID);
    m_nCaseId = GetFieldLong(RS::QVREPOSITORY, RS::R_CUID);
    m_strQvcId = GetFieldString(RS::QVREPOSITORY, RS::R_QVC_UID);
    m_nMinorVersion = GetFieldLong(RS::QVREPOSITORY, RS::R_MINORVERSION);
    m_bNullBusinessEntity = IsFieldNull(RS::QVREPOSITORY, RS::R_BEUID);
    m_bNullUser = IsFieldNull(RS::QVREPOSITORY, RS::R_UUID);
    m_bNullCase = IsFieldNull(RS::QVREPOSITORY, RS::R_CUID);
    m_bNullQvcId = IsFieldNull(RS::QVREPOSITORY, RS::R_QVC_UID);
    return true;
}

bool CRepositoryTblQuerySet::AddNew()
{
    return AddNewReadingId(RS::QVREPOSITORY, m_nId);
}

bool CRepositoryTblQuerySet::SetDataToRecordset()
{
    if (m_bWriteIdentity)
        SetFieldLong(m_nId, RS::QVREPOSITORY, RS::R_UID);
    SetFieldString(m_strName, RS::QVREPOSITORY, RS::R_NAME);
    SetFieldLong(m_nVersion, RS::QVREPOSITORY, RS::R_VERSION);
    auto number = [this](int32_t value, bool wasNull, int32_t field) {
        const long v = value;
        SetFieldLongOrNull(wasNull && value == 0 ? nullptr : &v, RS::QVREPOSITORY, field);
    };
    number(m_nBusinessEntityId, m_bNullBusinessEntity, RS::R_BEUID);
    number(m_nUserId, m_bNullUser, RS::R_UUID);
    number(m_nCaseId, m_bNullCase, RS::R_CUID);
    if (m_bNullQvcId && m_strQvcId.IsEmpty()) {
        _variant_t null = _variant_t::Null();
        SetFieldVar(null, RS::QVREPOSITORY, RS::R_QVC_UID);
    } else {
        SetFieldString(m_strQvcId, RS::QVREPOSITORY, RS::R_QVC_UID);
    }
    SetFieldLong(m_nMinorVersion, RS::QVREPOSITORY, RS::R_MINORVERSION);
    return true;
}

void CRepositoryTblQuerySet::AssignRow(const CRepositoryTblQuerySet& other)
{
    m_nId = other.m_nId;
    m_strName = other.m_strName;
    m_nVersion = other.m_nVersion;
    m_nBusinessEntityId = other.m_nBusinessEntityId;
    m_nUserId = other.m_nUserId;
    m_nCaseId = other.m_nCaseId;
    m_strQvcId = other.m_strQvcId;
    m_nMinorVersion = other.m_nMinorVersion;
    m_bNullBusinessEntity = other.m_bNullBusinessEntity;
    m_bNullUser = other.m_bNullUser;
    m_bNullCase = other.m_bNullCase;
    m_bNullQvcId = other.m_bNullQvcId;
}

int32_t CRepositoryTblQuerySet::CopyToDatabase(IRepositoryDB* destination, bool preserveIds)
{
    return CopyRepositoryRows<CRepositoryTblQuerySetById>(
        *this, destination, preserveIds, RS::QVREPOSITORY,
        {"Failure to query repository table in source database.",
         "Failure to open repository table in destination database.",
         "Failure to write repository table in destination database.", "RepositoryQuerySets"});
}

CRepositoryTblQuerySetById::CRepositoryTblQuerySetById(IRepositoryDB* database, int32_t id)
    : CRepositoryTblQuerySet(database)
{
    m_nId = id;
    CDataRestriction byId(RS::QVREPOSITORY, RS::R_UID, id);
    AddModifier(&byId);
}
