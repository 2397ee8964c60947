#include "kestrindb/content/PellavoFlagsQuerySets.h"

#include "kestrindb/core/KestrinSchema.h"

namespace {
namespace KS = KestrinSchema;
enum EField : int32_t { kId, kName, kFileName, kHelpText };
} // namespace

CPellavoFlagsQuerySet::CPellavoFlagsQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    for (int32_t f : {kId, kName, kFileName, kHelpText})
        AddField(KS::PELLAVOFLAGS, f);
}

bool CPellavoFlagsQuerySet::LoadCurrentRecord()
{
    m_nFlagId = static_cast<uint32_t>(GetFieldLong(KS::PELLAVOFLAGS, kId));
    m_nObjectId = m_nFlagId;
    m_strName = GetFieldString(KS::PELLAVOFLAGS, kName);
    m_strName.MakeLower();
    m_strFileName = GetFieldString(KS::PELLAVOFLAGS, kFileName);
    m_strHelpText = GetFieldString(KS::PELLAVOFLAGS, kHelpText);
    return true;
}

bool CPellavoFlagsQuerySet::SetDataToRecordset()
{
    m_strName.MakeLower();
    SetFieldString(m_strName, KS::PELLAVOFLAGS, kName);
    SetFieldString(m_strFileName, KS::PELLAVOFLAGS, kFileName);
    SetFieldString(m_strHelpText, KS::PELLAVOFLAGS, kHelpText);
    return true;
}

void CPellavoFlagsQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_nFlagId = 0;
    m_strName = m_strFileName = m_strHelpText = CString();
}

CPellavoFlagsByIdQuerySet::CPellavoFlagsByIdQuerySet(IKestrinDB* database, unsigned long flagId)
    : CPellavoFlagsQuerySet(database)
{
    CDataRestriction byId(KS::PELLAVOFLAGS, kId, static_cast<int32_t>(flagId));
    AddModifier(&byId);
}

CPellavoFlagsByFlagNameQuerySet::CPellavoFlagsByFlagNameQuerySet(IKestrinDB* database, const CString& name)
    : CPellavoFlagsQuerySet(database)
{
    CString lower = name;
    lower.MakeLower();
    CDataRestriction byName(KS::PELLAVOFLAGS, kName, lower.GetString(), false);
    AddModifier(&byName);
}
