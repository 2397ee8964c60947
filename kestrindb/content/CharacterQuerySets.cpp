/*
 * Reads and writes rows of the Character table through one object that holds both the query and
 * the record of its current row. The constructors only choose columns, order and restrictions;
 * Open runs the query, and moving through the rows fills the record part by way of
 * LoadCurrentRecord. Writing goes the other way: the caller's record is copied into the set, and
 * SetDataToRecordset passes it on to the columns. The restrictions are shared state: constructors
 * add to them, while FindById and Remove replace them, so the object then stands for a single id.
 * Loading and removing answer false on failure, whereas Insert and Update throw.
 */
#include "kestrindb/content/CharacterQuerySets.h"

#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"

#include <stdexcept>

namespace {
namespace KS = KestrinSchema;

// Field numbers within KS::CHARACTER, counted from 0 (kType is 1, kActive 17, kFromIndex 27). The
// position in the list is the number, so a name put in the middle would shift every later column.
enum : int32_t {
    kCharacterId, kType, kFirstName, kLastName, kRole, kOrganization, kPhone, kFax, kCell, kEmail, kStreetAddress,
    kCity, kStateProvince, kPostalCode, kCountryRegion, kComments, kSortCache, kActive, kHomePhone, kHomeFax,
    kHomeCell, kHomeEmail, kHomeStreetAddress, kHomeCity, kHomeStateProvince, kHomePostalCode, kHomeCountryRegion,
    kFromIndex,
};
// Must cover whatever LoadCurrentRecord reads outside its IsBrief test, because a column that is
// not selected there would fail the whole row.
constexpr int32_t kBriefFields[] = {kType, kFirstName, kLastName, kOrganization, kRole, kPhone,
                                    kEmail, kActive, kHomePhone, kHomeEmail, kFromIndex};
// The rest of the columns. SortCache is selected for writing: LoadCurrentRecord never reads it
// back, since the title comes from the record itself.
constexpr int32_t kFullFields[] = {kFax,           kCell,         kStreetAddress,  kCity,
                                   kStateProvince, kPostalCode,   kCountryRegion,  kComments,
                                   kSortCache,     kHomeFax,      kHomeCell,       kHomeStreetAddress,
                                   kHomeCity,      kHomeStateProvince, kHomePostalCode, kHomeCountryRegion};
// Fields of the membership table that CActiveCharactersQuerySetByGroupId joins to the characters.
constexpr int32_t kGroupMembersGroupId = 2, kGroupMembersCharacterId = 7;

// A failed column read ends the row reader.
struct SReadFailure : std::runtime_error {
    SReadFailure() : std::runtime_error("read") {}
};

} // namespace

// The brief flag is stored before the body runs and later tells LoadCurrentRecord which columns it
// may ask for, so the flag and the selected fields have to agree.
CCharacterQuerySet::CCharacterQuerySet(IKestrinDB* database, bool brief, const CSortInfo* sort)
    : CKestrinQuerySet(database), m_nBrief(brief ? 1 : 0)
{
    AddField(KS::CHARACTER, kCharacterId);
    for (int32_t field : kBriefFields)
        AddField(KS::CHARACTER, field);
    if (!brief)
        for (int32_t field : kFullFields)
            AddField(KS::CHARACTER, field);
    SetOrder(sort, true);
}

void CCharacterQuerySet::SetOrder(const CSortInfo* sort, bool sortCacheAfterModifier)
{
    // Without a modifier the table's default order is requested, with SortCache named as the
    // fallback.
    if (!sort) {
        SetSortInfo(KS::CHARACTER, kSortCache, nullptr);
        return;
    }
    // An earlier order has to go first, because the group set calls this a second time after its
    // base constructor has already set one.
    ClearSortInfo();
    AddModifier(sort);
    // SortCache settles ties between rows that are equal under the modifier. With a modifier on
    // kType the order is Type, SortCache; with one on kSortCache the column is not added twice.
    if (sortCacheAfterModifier && !(sort->m_nTableId == KS::CHARACTER && sort->m_nFieldId == kSortCache)) {
        CSortInfo bySortCache(KS::CHARACTER, kSortCache, true);
        AddModifier(&bySortCache);
    }
}

// Assigning through the record base resets only that part; the query's fields, order and
// restrictions stay as they are.
void CCharacterQuerySet::ResetCurrentRecord()
{
    CKestrinQuerySet::ResetCurrentRecord();
    static_cast<CCharacterBasicInfo&>(*this) = CCharacterBasicInfo();
}

// Copies the current row into the record part. Fields are set one after another, so after a false
// answer the record may hold a mixture of new and earlier values and should not be used.
bool CCharacterQuerySet::LoadCurrentRecord()
{
    try {
        // A missing field value means the column could not be read, which differs from an empty
        // text; the exception leaves for the catch below, so no column needs its own check.
        auto text = [this](int32_t field) {
            if (!FieldValue(KS::CHARACTER, field))
                throw SReadFailure();
            return GetFieldString(KS::CHARACTER, field);
        };
        // A null column is valid and yields the given substitute; only a missing field value ends
        // the read.
        auto number = [this](int32_t field, long whenNull) {
            const _variant_t* value = FieldValue(KS::CHARACTER, field);
            if (!value)
                throw SReadFailure();
            return value->IsNullOrEmpty() ? whenNull : GetFieldLong(KS::CHARACTER, field);
        };
        SetCharacterId(static_cast<uint32_t>(number(kCharacterId, 0)));
        m_nObjectId = GetCharacterId();
        SetType(static_cast<int32_t>(number(kType, 0)));
        SetFirstName(text(kFirstName));
        SetLastName(text(kLastName));
        SetOrganization(text(kOrganization));
        SetRole(text(kRole));
        WorkContact().m_strPhone = text(kPhone);
        WorkContact().m_strEmail = text(kEmail);
        // A row without a state loads as active, matching CActiveCharactersQuerySet, which selects
        // such rows too.
        SetActiveState(static_cast<int32_t>(number(kActive, eActive)));
        SetFromIndex(static_cast<int32_t>(number(kFromIndex, 0)));
        HomeContact().m_strPhone = text(kHomePhone);
        HomeContact().m_strEmail = text(kHomeEmail);
        // A brief set has not selected these columns, so asking for them would fail the row.
        if (!IsBrief()) {
            CContactInfo& work = WorkContact();
            work.m_strFax = text(kFax);
            work.m_strCell = text(kCell);
            work.m_strStreetAddress = text(kStreetAddress);
            work.m_strCity = text(kCity);
            work.m_strStateProvince = text(kStateProvince);
            work.m_strPostalCode = text(kPostalCode);
            work.m_strCountryRegion = text(kCountryRegion);
            SetComments(text(kComments));
            CContactInfo& home = HomeContact();
            home.m_strFax = text(kHomeFax);
            home.m_strCell = text(kHomeCell);
            home.m_strStreetAddress = text(kHomeStreetAddress);
            home.m_strCity = text(kHomeCity);
            home.m_strStateProvince = text(kHomeStateProvince);
            home.m_strPostalCode = text(kHomePostalCode);
            home.m_strCountryRegion = text(kHomeCountryRegion);
        }
        return true;
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "CCharacterQuerySet::LoadCurrentRecord - failed to gather appropriate information.");
        return false;
    }
}

// Writes the record part to the columns, everything except the id. It touches columns that a brief
// set leaves out, so writing calls for a full set.
bool CCharacterQuerySet::SetDataToRecordset()
{
    try {
        const CContactInfo& work = GetWorkContact();
        const CContactInfo& home = GetHomeContact();
        const std::pair<int32_t, CString> texts[] = {
            {kFirstName, GetFirstName()},
            {kLastName, GetLastName()},
            {kRole, GetRole()},
            {kOrganization, GetOrganization()},
            {kPhone, work.m_strPhone},
            {kFax, work.m_strFax},
            {kCell, work.m_strCell},
            {kEmail, work.m_strEmail},
            {kStreetAddress, work.m_strStreetAddress},
            {kCity, work.m_strCity},
            {kStateProvince, work.m_strStateProvince},
            {kPostalCode, work.m_strPostalCode},
            {kCountryRegion, work.m_strCountryRegion},
            {kComments, GetComments()},
        };
        const std::pair<int32_t, CString> homeTexts[] = {
            {kHomePhone, home.m_strPhone},
            {kHomeFax, home.m_strFax},
            {kHomeCell, home.m_strCell},
            {kHomeEmail, home.m_strEmail},
            {kHomeStreetAddress, home.m_strStreetAddress},
            {kHomeCity, home.m_strCity},
            {kHomeStateProvince, home.m_strStateProvince},
            {kHomePostalCode, home.m_strPostalCode},
            {kHomeCountryRegion, home.m_strCountryRegion},
        };
        // Once one field fails, ok stays false and the short-circuit skips all further writes.
        bool ok = SetFieldLong(GetType(), KS::CHARACTER, kType);
        for (const auto& [field, value] : texts)
            ok = ok && SetFieldString(value, KS::CHARACTER, field);
        // SortCache receives the display title, so a changed name also moves the character in sets
        // ordered by that column.
        ok = ok && SetFieldString(GetTitle(), KS::CHARACTER, kSortCache);
        for (const auto& [field, value] : homeTexts)
            ok = ok && SetFieldString(value, KS::CHARACTER, field);
        ok = ok && SetFieldLong(GetActiveState(), KS::CHARACTER, kActive) &&
             SetFieldLong(GetFromIndex(), KS::CHARACTER, kFromIndex);
        // A refused field and an exception both fall through to the one log line and the false
        // answer below.
        if (ok)
            return true;
    } catch (...) {
    }
    CXLOG_REPORT(CXLOG_ERROR, "CCharacterQuerySet::SetDataToRecordset - failed to set appropriate information.");
    return false;
}

// True means only that the query opened, not that the id exists; callers find that out with
// MoveFirst, as Update and GetCharacterTitleById do.
bool CCharacterQuerySet::FindById(uint32_t characterId)
{
    // An open set still holds the rows of its former restrictions, so it is closed before the new
    // one is applied.
    if (IsOpen())
        Close();
    m_restrictions.clear();
    CDataRestriction byId(KS::CHARACTER, kCharacterId, characterId);
    AddModifier(&byId);
    return Open(false);
}

// A set that is already open is used as it stands; otherwise it is opened for inserting only.
bool CCharacterQuerySet::Insert(CCharacterBasicInfo& record)
{
    // Adding reads no row, so the insert costs the same whatever the table holds.
    if (!IsOpen() && !OpenForInsert())
        throw CCXException(3, "You do not have write access to this project.", "", "CharacterQuerySets", __LINE__);
    // The copy must come before AddNew, because SetDataToRecordset takes its values from the set's
    // own record, not from the argument.
    static_cast<CCharacterBasicInfo&>(*this) = record;
    m_nObjectId = record.GetCharacterId();
    if (!AddNew())
        throw CCXException(3, "Project database write failure.", "", "CharacterQuerySets", __LINE__);
    // After AddNew the new row's id is taken from m_nObjectId and given to both the set's record
    // and the caller's, replacing whatever id the caller passed in.
    SetCharacterId(m_nObjectId);
    record.SetCharacterId(m_nObjectId);
    return true;
}

CCharacterQuerySet::eUpdateStatus CCharacterQuerySet::Update(const CCharacterBasicInfo& record, bool* activeChanged)
{
    CXLOG_REPORT(CXLOG_DEBUG, "CCharacterQuerySet::Update");
    if (!FindById(record.GetCharacterId()))
        throw CCXException(3, "You do not have write access to this project.", "", "CharacterQuerySets", __LINE__);
    // The row is loaded here before anything is overwritten. When there is none, the activeChanged
    // flag is left untouched, so the caller should set it beforehand.
    if (!MoveFirst())
        return eNotFound;
    // This has to precede the copy below: until then the set holds the stored state, afterwards
    // both sides would be equal and the flag always false. The pointer may be null.
    if (activeChanged)
        *activeChanged = IsActive() != record.IsActive();
    static_cast<CCharacterBasicInfo&>(*this) = record;
    m_nObjectId = record.GetCharacterId();
    if (!CKestrinQuerySet::Update())
        throw CCXException(3, "Failure to update character in project database.", "", "CharacterQuerySets",
                           __LINE__);
    return eUpdated;
}

bool CCharacterQuerySet::Remove(uint32_t characterId)
{
    try {
        // The delete uses the set's restrictions as its filter. Left in place, a subclass's own
        // would also apply, and an active set could not delete an inactive character. Afterwards
        // the set remains restricted to this id.
        m_restrictions.clear();
        CDataRestriction byId(KS::CHARACTER, kCharacterId, characterId);
        AddModifier(&byId);
        CString error;
        // Thrown only to reach the catch below, which logs it; callers see false instead of an
        // exception.
        if (!RunQueryAsDelete(error))
            throw CCXException(3, "Failed to remove existing character. " + error.str(), "", "CharacterQuerySets",
                               __LINE__);
        return true;
    } catch (...) {
        LogCaughtException("CharacterQuerySets", __LINE__);
    }
    return false;
}

// Appends to the list without clearing it. An empty set counts as success and adds nothing.
bool CCharacterQuerySet::LoadCharacters(std::vector<std::shared_ptr<CCharacterBasicInfo>>& characters)
{
    if (!Open(false)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open character query set");
        return false;
    }
    if (!MoveFirst()) {
        CXLOG_REPORT(CXLOG_DEBUG, "There are no characters to consume");
        return true;
    }
    // The set reuses its one record for every row, so each entry needs a copy of its own; the cast
    // copies just the record, not the query.
    do
        characters.push_back(std::make_shared<CCharacterBasicInfo>(static_cast<const CCharacterBasicInfo&>(*this)));
    while (MoveNext());
    return true;
}

// Entries already in the map stay unless a row has the same id, which overwrites the title. The
// map orders itself by id, so the set's sort order has no effect on the result.
bool CCharacterQuerySet::LoadMap(std::map<uint32_t, CString>& titles)
{
    if (!Open(false)) {
        CXLOG_REPORT(CXLOG_ERROR, "CCharacterQuerySet::LoadMap - failed to open");
        return false;
    }
    if (MoveFirst())
        do
            titles[GetCharacterId()] = GetTitle();
        while (MoveNext());
    Close();
    return true;
}

// The fallback text is prepared first and replaced only when a row is found. The id is printed as
// signed, so the unset id 4294967295 appears as "ID: -1". A brief set is enough, as the title
// needs none of the full columns.
CString GetCharacterTitleById(IKestrinDB* database, uint32_t characterId)
{
    CString title;
    title.Format("ID: %d", static_cast<int>(characterId));
    CCharacterQuerySet set(database, true);
    if (set.FindById(characterId) && set.MoveFirst())
        title = set.GetTitle();
    return title;
}

// ---- restricted sets --------------------------------------------------------------------------

CActiveCharactersQuerySet::CActiveCharactersQuerySet(IKestrinDB* database, bool brief, const CSortInfo* sort)
    : CCharacterQuerySet(database, brief, sort)
{
    // The two restrictions form (Active = 1 OR Active IS NULL) and must be added one right after
    // the other. Without the parentheses a later restriction would bind to the null half alone,
    // since AND binds tighter than OR, and a group set would return active characters of every
    // group.
    CDataRestriction active(KS::CHARACTER, kActive, static_cast<int32_t>(eActive));
    active.m_nOpenParens = 1;
    active.m_bOr = true;
    CDataRestriction none(KS::CHARACTER, kActive, rkIsNull);
    none.m_nCloseParens = 1;
    AddRestriction(active);
    AddRestriction(none);
}

CActiveCharactersQuerySetByGroupId::CActiveCharactersQuerySetByGroupId(IKestrinDB* database, bool brief,
                                                                       uint32_t groupId, const CSortInfo* sort)
    : CActiveCharactersQuerySet(database, brief, sort)
{
    AddField(KS::GROUPMEMBERS, kGroupMembersGroupId);
    // Joins each membership row to its character. Without this link, every active character would
    // be paired with every member row of the group.
    AddRestriction(CDataRestriction(KS::CHARACTER, kCharacterId, KS::GROUPMEMBERS, kGroupMembersCharacterId,
                                    rkFieldEquals));
    AddRestriction(CDataRestriction(KS::GROUPMEMBERS, kGroupMembersGroupId, groupId));
    // The base constructor has already ordered by the modifier and then SortCache; this replaces
    // it by the modifier alone. With a null modifier the default order is simply set again.
    SetOrder(sort, false);
}

COtherCharactersQuerySet::COtherCharactersQuerySet(IKestrinDB* database, bool brief, const CSortInfo* sort)
    : CCharacterQuerySet(database, brief, sort)
{
    // In SQL a comparison with null is not true, so rows without a state drop out here. They
    // belong to the active set, and no character appears in both.
    AddRestriction(CDataRestriction(KS::CHARACTER, kActive, static_cast<int32_t>(eActive), rkNotEquals));
}

CInactiveCharactersQuerySet::CInactiveCharactersQuerySet(IKestrinDB* database, bool brief, const CSortInfo* sort)
    : CCharacterQuerySet(database, brief, sort)
{
    // Matches a stored 0 only; a null state is not taken for inactive.
    AddRestriction(CDataRestriction(KS::CHARACTER, kActive, static_cast<int32_t>(eInactive)));
}

CReviewedCharactersQuerySet::CReviewedCharactersQuerySet(IKestrinDB* database, bool brief, const CSortInfo* sort)
    : CCharacterQuerySet(database, brief, sort)
{
    AddRestriction(CDataRestriction(KS::CHARACTER, kActive, static_cast<int32_t>(eReviewed)));
}

CFindCharacterQuerySetByName::CFindCharacterQuerySetByName(IKestrinDB* database, const CString& firstName,
                                                           const CString& lastName, const CString& organization,
                                                           bool brief, const CSortInfo* sort)
    : CCharacterQuerySet(database, brief, sort)
{
    // Both names always restrict the rows, even when empty; only the organization is optional, and
    // leaving it empty finds the name in any organization.
    AddRestriction(CDataRestriction(KS::CHARACTER, kFirstName, firstName.GetString(), false));
    AddRestriction(CDataRestriction(KS::CHARACTER, kLastName, lastName.GetString(), false));
    if (!organization.IsEmpty())
        AddRestriction(CDataRestriction(KS::CHARACTER, kOrganization, organization.GetString(), false));
}

CFindCharacterQuerySetByNameOnly::CFindCharacterQuerySetByNameOnly(IKestrinDB* database, const CString& firstName,
                                                                   const CString& lastName, bool brief,
                                                                   const CSortInfo* sort)
    : CCharacterQuerySet(database, brief, sort)
{
    // The organization is not compared, so people of the same name in different organizations all
    // come back.
    AddRestriction(CDataRestriction(KS::CHARACTER, kFirstName, firstName.GetString(), false));
    AddRestriction(CDataRestriction(KS::CHARACTER, kLastName, lastName.GetString(), false));
}

CCharacterQuerySetNotCharacterId::CCharacterQuerySetNotCharacterId(IKestrinDB* database, const int32_t* type)
    : CCharacterQuerySet(database, false, nullptr)
{
    // The comparison is on Type, not on the id. A null pointer leaves the set unrestricted, while
    // a pointer to 0 is a real filter that drops type 0. Rows with a null Type also fail the
    // comparison.
    if (type)
        AddRestriction(CDataRestriction(KS::CHARACTER, kType, *type, rkNotEquals));
}
