#include "kestrindb/annotations/KeyFactQuerySet.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/annotations/KeyFactAdapter.h"
#include "platform/devkitcx/CCXLogger.h"

#include <ctime>

namespace {
namespace KS = KestrinSchema;
constexpr int32_t kKeyFactId = 0, kTitle = 1, kDescription = 2, kDate = 3;
constexpr int32_t kKAKeyFactId = 0, kKAAnnotationId = 1;

const int kKeyFactColumns[] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kKeyFactItemColumns[] = {0};
const SQueryArgs kKeyFactItemArgs{KS::TVRITEM, kKeyFactItemColumns, 1, 0, nullptr, 0};
// TVRItem.LegacyId = KeyFact.KeyFactId of item type 21.
const SQueryCondition kKeyFactItems[] = {{0, KS::TVRITEM, 1, 21, nullptr}};
const SQueryJoin kKeyFactJoins[] = {{0, &kKeyFactItemArgs, kKeyFactId, 2, kKeyFactItems, 1}};
const SQueryArgs kKeyFactArgs{KS::KEYFACT, kKeyFactColumns, 8, 0, kKeyFactJoins, 1};
} // namespace

const SQueryArgs& CKeyFactQuerySet::Args()
{
    return kKeyFactArgs;
}

CKeyFactQuerySet::CKeyFactQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CTVRQuerySetT<CKeyFactData>(database, kKeyFactArgs, std::make_shared<CKeyFactAdapter>(), sort)
{
}

CKeyFactLookupByGroupIdQuerySet::CKeyFactLookupByGroupIdQuerySet(IKestrinDB* database, int32_t groupId,
                                                                 const CSortInfo* sort)
    : CKeyFactQuerySet(database, sort)
{
    constexpr int32_t kGroupMemberGroupId = 2, kGroupMemberKeyFactId = 5;
    AddField(KS::GROUPMEMBERS, kGroupMemberGroupId);
    const CJoinRestriction members(KS::KEYFACT, kKeyFactId, KS::GROUPMEMBERS, kGroupMemberKeyFactId, 0);
    AddModifier(&members);
    const CDataRestriction ofGroup(KS::GROUPMEMBERS, kGroupMemberGroupId, groupId);
    AddModifier(&ofGroup);
}

CAnnotKeyFactQuerySet::CAnnotKeyFactQuerySet(IKestrinDB* database, uint32_t annotationId)
    : CKestrinQuerySet(database)
{
    AddField(KS::KEYFACTSANNOTATION, kKAKeyFactId);
    AddField(KS::KEYFACT, kTitle);
    CDataRestriction byAnnotation(KS::KEYFACTSANNOTATION, kKAAnnotationId, annotationId);
    AddModifier(&byAnnotation);
    CDataRestriction joined(KS::KEYFACT, kKeyFactId, KS::KEYFACTSANNOTATION, kKAKeyFactId, rkFieldEquals);
    AddModifier(&joined);
}

bool CAnnotKeyFactQuerySet::LoadCurrentRecord()
{
    m_nKeyFactId = static_cast<int32_t>(GetFieldLong(KS::KEYFACTSANNOTATION, kKAKeyFactId));
    m_nObjectId = static_cast<uint32_t>(m_nKeyFactId);
    m_title = GetFieldString(KS::KEYFACT, kTitle);
    return true;
}

void CAnnotKeyFactQuerySet::GetKeyFactIds(std::vector<int32_t>& ids)
{
    if (!Open(false))
        return;
    if (MoveFirst())
        do
            ids.push_back(m_nKeyFactId);
        while (MoveNext());
}

CKeyFactTextOnlyQuerySet::CKeyFactTextOnlyQuerySet(IKestrinDB* database, uint32_t keyFactId)
    : CKestrinQuerySet(database)
{
    AddField(KS::KEYFACT, kTitle);
    AddField(KS::KEYFACT, kDescription);
    CDataRestriction byId(KS::KEYFACT, kKeyFactId, keyFactId);
    AddModifier(&byId);
}

bool CKeyFactTextOnlyQuerySet::LoadCurrentRecord()
{
    m_strTitle = GetFieldString(KS::KEYFACT, kTitle);
    m_strDescription = IsFieldNull(KS::KEYFACT, kDescription) ? CString() : GetFieldString(KS::KEYFACT, kDescription);
    return true;
}

CString GetKeyFactTitle(IKestrinDB* database, uint32_t keyFactId)
{
    CKeyFactTextOnlyQuerySet set(database, keyFactId);
    if (set.Open(false) && set.MoveFirst())
        return set.m_strTitle;
    CString id;
    id.Format("%d", static_cast<int>(keyFactId));
    return id;
}

bool CKeyFactDateRetrievalQuerySet::GetDefaultKeyFactStartDate(COleDateTime& date, int32_t& flags)
{
    flags = 0;
    if (m_pDB) {
        ado::ResultSet rows;
        std::string error;
        if (!m_pDB->QueryRows("SELECT Date, DateTimeFlags FROM KeyFact WHERE KeyFactId = (SELECT MAX(KeyFactId) FROM "
                              "KeyFact WHERE Date IS NOT NULL)",
                              {}, rows, &error)) {
            CXLOG_REPORT(CXLOG_ERROR, "Failure to query database for valid key fact start date: " + error);
        } else if (!rows.rows.empty()) {
            const auto row = rows.rows[0];
            try {
                if (!row[0].IsNullOrEmpty()) {
                    date = COleDateTime(row[0].ToDate());
                    flags = row[1].IsNullOrEmpty() ? 0 : static_cast<int32_t>(row[1].ToInt64());
                    return true;
                }
            } catch (const ado::ComError&) {
            }
            CXLOG_REPORT(CXLOG_ERROR, "Failure to populate start date value from database");
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    date.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 12, 0, 0);
    return false;
}

CKeyFactDateUpdateQuerySet::CKeyFactDateUpdateQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    AddField(KS::KEYFACT, kKeyFactId);
    AddField(KS::KEYFACT, kDate);
    CDataRestriction dated(KS::KEYFACT, kDate, rkIsNotNull);
    AddModifier(&dated);
}

bool CKeyFactDateUpdateQuerySet::LoadCurrentRecord()
{
    try {
        m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::KEYFACT, kKeyFactId));
        GetFieldDate(m_date, KS::KEYFACT, kDate);
        if (m_date.GetStatus() != COleDateTime::valid)
            m_date.SetStatus(COleDateTime::null);
        return true;
    } catch (const std::exception&) {
        CXLOG_REPORT(CXLOG_ERROR, "CKeyFactDateUpdateQuerySet::LoadCurrentRecord - failed to gather appropriate "
                                  "information.");
        return false;
    }
}

bool CKeyFactDateUpdateQuerySet::SetDataToRecordset()
{
    try {
        // A date that is not valid is written as NULL.
        return SetFieldDate(m_date, KS::KEYFACT, kDate);
    } catch (const std::exception&) {
        CXLOG_REPORT(CXLOG_ERROR, "CKeyFactDateUpdateQuerySet::LoadCurrentRecord - failed to gather appropriate "
                                  "information.");
        return false;
    }
}

void CKeyFactDateUpdateQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    m_date = COleDateTime();
    m_date.SetStatus(COleDateTime::null);
}

bool OpenSortedKeyFacts(CKestrinQuerySet& set, const kstDefines::CKestrinSorts& sort)
{
    set.ClearSortInfo();
    if (sort.m_nSortKind == 2) {
        const CSortInfo byDate(KS::KEYFACT, kDate, sort.m_bAscending);
        set.AddModifier(&byDate);
    }
    const CSortInfo byTitle(KS::KEYFACT, kTitle, sort.m_bAscending);
    set.AddModifier(&byTitle);
    return set.Open(false);
}
