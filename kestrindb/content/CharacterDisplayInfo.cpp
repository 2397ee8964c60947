#include "kestrindb/content/CharacterDisplayInfo.h"

#include "kestrindb/content/CharacterBasicInfo.h"
#include "kestrindb/core/IKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace {

int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int TypeOrder(int32_t a, int32_t b)
{
    // An individual before an organization.
    return Order(a == CCharacterBasicInfo::eOrganization, b == CCharacterBasicInfo::eOrganization);
}

CString StateFilter(int32_t state)
{
    CString filter;
    if (state >= 0 && state <= 2)
        filter.Format("AND (Character.Active = %d) ", state);
    else if (state == 3)
        filter.Format("AND ((Character.Active = %d) OR (Character.Active = %d)) ", 0, 2);
    return filter;
}

// The three branches of the key-fact statements: the individuals with a first name, those
// without one, and the organizations. The engines order a UNION only by its result columns.
constexpr const char* kKeyFactBranch =
    "SELECT KeyFactsCharacters.CharacterId, KeyFactsCharacters.KeyFactId, Character.Type, Character.Organization, "
    "Character.Role, Character.SortCache AS Title FROM Character INNER JOIN KeyFactsCharacters ON "
    "Character.CharacterId = KeyFactsCharacters.CharacterId WHERE ";

} // namespace

// ---- records ----------------------------------------------------------------------------------

CCharacterDisplayInfo::CCharacterDisplayInfo() = default;

CCharacterDisplayInfo::CCharacterDisplayInfo(uint32_t characterId, int32_t type, const CString& title,
                                             const CString& organization, const CString& role)
    : m_nCharacterId(characterId), m_nType(type), m_title(title), m_strOrganization(organization), m_strRole(role)
{
}

CCharacterDisplayInfo::CCharacterDisplayInfo(const CCharacterBasicInfo& character)
    : m_nCharacterId(character.GetCharacterId()), m_nType(character.GetType()), m_title(character.GetTitle()),
      m_strOrganization(character.GetOrganization()), m_strRole(character.GetRole())
{
}

int CCharacterDisplayInfo::Compare(const CCharacterDisplayInfo& other, int32_t sortKind, bool ascending) const
{
    int order = 0;
    if (sortKind == 0)
        order = TypeOrder(m_nType, other.m_nType);
    else if (sortKind == 2)
        order = Sign(m_strOrganization.CompareNoCase(other.m_strOrganization));
    else if (sortKind == 3)
        order = Sign(m_strRole.CompareNoCase(other.m_strRole));
    if (order == 0)
        order = Sign(m_title.Compare(other.m_title));
    if (order == 0)
        order = Order(m_nCharacterId, other.m_nCharacterId);
    return ascending ? order : -order;
}

CCharacterSmartTagDisplayInfo::CCharacterSmartTagDisplayInfo(uint32_t characterId, int32_t type,
                                                             const CString& sortText)
    : m_nCharacterId(characterId), m_nType(type), m_strSortText(sortText)
{
}

int CCharacterSmartTagDisplayInfo::Compare(const CCharacterSmartTagDisplayInfo& other, int32_t sortKind,
                                           bool ascending) const
{
    int order = 0;
    if (sortKind == 0)
        order = TypeOrder(m_nType, other.m_nType);
    else if (sortKind == 2)
        order = Order(m_nActive, other.m_nActive);
    else if (sortKind == 3)
        order = Order(m_nHits, other.m_nHits);
    if (order == 0)
        order = Sign(m_strSortText.CompareNoCase(other.m_strSortText));
    if (order == 0)
        order = Order(m_nCharacterId, other.m_nCharacterId);
    return ascending ? order : -order;
}

// ---- vectors ----------------------------------------------------------------------------------

template <class Record>
bool CCharacterInfoVector<Record>::AddCharacter(const Record* record, bool resort, int* index)
{
    if (!record) {
        CXLOG_REPORT(CXLOG_ERROR, "Trying to add invalid character.");
        return false;
    }
    m_records.push_back(*record);
    if (resort)
        Sort();
    if (index)
        *index = IndexOf(record->GetCharacterId());
    return true;
}

template <class Record>
bool CCharacterInfoVector<Record>::UpdateCharacter(const Record* record, bool resort, int* index)
{
    if (!record) {
        CXLOG_REPORT(CXLOG_ERROR, "Trying to update invalid character.");
        return false;
    }
    const int at = IndexOf(record->GetCharacterId());
    if (at < 0)
        return false;
    m_records[static_cast<size_t>(at)] = *record;
    if (resort)
        Sort();
    if (index)
        *index = IndexOf(record->GetCharacterId());
    return true;
}

template <class Record>
bool CCharacterInfoVector<Record>::RemoveCharacter(uint32_t characterId)
{
    const int at = IndexOf(characterId);
    if (at < 0)
        return false;
    m_records.erase(m_records.begin() + at);
    return true;
}

template <class Record>
void CCharacterInfoVector<Record>::SortBy(int32_t sortKind, bool ascending)
{
    m_nSortKind = sortKind;
    m_bAscending = ascending;
    Sort();
}

template <class Record>
int CCharacterInfoVector<Record>::IndexOf(uint32_t characterId) const
{
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].GetCharacterId() == characterId)
            return static_cast<int>(i);
    return -1;
}

template <class Record>
void CCharacterInfoVector<Record>::Sort()
{
    std::stable_sort(m_records.begin(), m_records.end(), [this](const Record& a, const Record& b) {
        return a.Compare(b, m_nSortKind, m_bAscending) < 0;
    });
}

template class CCharacterInfoVector<CCharacterDisplayInfo>;
template class CCharacterInfoVector<CCharacterSmartTagDisplayInfo>;

// ---- query sets -------------------------------------------------------------------------------

CCharacterDisplayQuerySet::CCharacterDisplayQuerySet(IKestrinDB* database)
    : CSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly)
{
}

CString CCharacterDisplayQuerySet::ComposeDisplaySql(const kstDefines::CKestrinSorts& sort, uint32_t keyFactId,
                                                     int32_t state)
{
    const CString direction = sort.m_bAscending ? "" : " DESC";
    CString order;
    if (sort.m_nSortKind == 1)
        order = CString("ORDER BY Title") + direction;
    else if (sort.m_nSortKind == 5)
        order = CString("ORDER BY Type") + direction + ", Title";
    const CString filter = StateFilter(state);
    CString sql;
    if (keyFactId == static_cast<uint32_t>(-1)) {
        sql.Format("SELECT CharacterId, 0 AS KeyFactId, Type, Role, Organization, SortCache AS Title FROM Character "
                   "WHERE (Type = %d) AND (FirstName IS NOT NULL AND LENGTH(RTRIM(FirstName)) > 0) %s"
                   "UNION SELECT CharacterId, 0 AS KeyFactId, Type, Role, Organization, SortCache AS Title FROM "
                   "Character WHERE (Type = %d) AND (FirstName IS NULL OR LENGTH(RTRIM(FirstName)) < 1) %s"
                   "UNION SELECT CharacterId, 0 AS KeyFactId, Type, Role, Organization, SortCache AS Title FROM "
                   "Character WHERE (Type = %d) %sORDER BY Title ",
                   0, filter.GetString(), 0, filter.GetString(), 1, filter.GetString());
        return sql;
    }
    const int keyFact = static_cast<int>(keyFactId);
    sql.Format("%s(Character.Type = %d) AND (Character.FirstName IS NOT NULL) AND "
               "(LENGTH(RTRIM(Character.FirstName)) > 0) AND (KeyFactsCharacters.KeyFactId = %d) %s"
               "UNION %s(Character.Type = %d) AND (Character.FirstName IS NULL OR "
               "LENGTH(RTRIM(Character.FirstName)) < 1) AND (KeyFactsCharacters.KeyFactId = %d) %s"
               "UNION %s(Character.Type = %d) AND (KeyFactsCharacters.KeyFactId = %d) %s%s",
               kKeyFactBranch, 0, keyFact, filter.GetString(), kKeyFactBranch, 0, keyFact, filter.GetString(),
               kKeyFactBranch, 1, keyFact, filter.GetString(), order.GetString());
    return sql;
}

CString CCharacterDisplayQuerySet::ComposeAllKeyFactsSql()
{
    const CString filter = StateFilter(1);
    CString sql;
    sql.Format("%s(Character.Type = %d) AND (Character.FirstName IS NOT NULL) AND "
               "(LENGTH(RTRIM(Character.FirstName)) > 0) %s"
               "UNION %s(Character.Type = %d) AND (Character.FirstName IS NULL OR "
               "LENGTH(RTRIM(Character.FirstName)) < 1) %s"
               "UNION %s(Character.Type = %d) %s%s",
               kKeyFactBranch, 0, filter.GetString(), kKeyFactBranch, 0, filter.GetString(), kKeyFactBranch, 1,
               filter.GetString(), "ORDER BY KeyFactId, Title");
    return sql;
}

bool CCharacterDisplayQuerySet::OpenSql(const CString& sql)
{
    CString error;
    if (CSimpleQuerySet::Open(sql, error))
        return true;
    CXLOG_REPORT(CXLOG_ERROR, error.str());
    return false;
}

bool CCharacterDisplayQuerySet::Open(const kstDefines::CKestrinSorts& sort, EQueryType, uint32_t keyFactId,
                                     int32_t state)
{
    return OpenSql(ComposeDisplaySql(sort, keyFactId, state));
}

bool CCharacterDisplayQuerySet::OpenForAllKeyfacts()
{
    return OpenSql(ComposeAllKeyFactsSql());
}

void CCharacterDisplayQuerySet::ReadCurrent(CCharacterDisplayInfo& record)
{
    record.SetCharacterId(static_cast<uint32_t>(GetFieldLong("CharacterId")));
    record.SetKeyFactId(static_cast<uint32_t>(GetFieldLong("KeyFactId")));
    record.SetType(static_cast<int32_t>(GetFieldLong("Type")));
    CString text;
    GetFieldString(text, "Title");
    record.SetTitle(text);
    text.Empty();
    GetFieldString(text, "Organization");
    record.SetOrganization(text);
    text.Empty();
    GetFieldString(text, "Role");
    record.SetRole(text);
}

CCharacterSmartTagDisplayQuerySet::CCharacterSmartTagDisplayQuerySet(IKestrinDB* database)
    : CSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly)
{
}

bool CCharacterSmartTagDisplayQuerySet::Open()
{
    CString sql;
    sql.Format("SELECT COUNT(Character.CharacterId) AS Hits,Character.CharacterId, Character.Type, Character.Active, "
               "Character.SortCache FROM Character, CharacterSmartTags WHERE Character.CharacterId = "
               "CharacterSmartTags.CharacterId AND ( Character.Active = %d OR Character.Active = %d ) GROUP BY "
               "Character.CharacterId, Character.Type, Character.Active, Character.SortCache ORDER BY "
               "Character.SortCache;",
               0, 2);
    CString error;
    if (CSimpleQuerySet::Open(sql, error))
        return true;
    CXLOG_REPORT(CXLOG_ERROR, error.str());
    return false;
}

void CCharacterSmartTagDisplayQuerySet::ReadCurrent(CCharacterSmartTagDisplayInfo& record)
{
    record.SetCharacterId(static_cast<uint32_t>(GetFieldLong("CharacterId")));
    record.SetType(static_cast<int32_t>(GetFieldLong("Type")));
    CString text;
    GetFieldString(text, "SortCache");
    record.SetSortText(text);
    record.SetActiveState(static_cast<int32_t>(GetFieldLong("Active")));
    record.SetHits(static_cast<uint32_t>(GetFieldLong("Hits")));
}
