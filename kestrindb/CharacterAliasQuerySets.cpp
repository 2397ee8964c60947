#include "kestrindb/CharacterAliasQuerySets.h"

#include "CorvantisDB/CDbDialect.h"
#include "CorvantisDB/CSortInfo.h"
#include "CorvantisDB/IDbStatements.h"
#include "kestrindb/IKestrinDB.h"
#include "kestrindb/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"

namespace {
namespace KS = KestrinSchema;
constexpr int32_t kAliasId = 0, kCharacterId = 1, kName = 2;
constexpr size_t kNameSize = 512;
} // namespace

CCharacterAliasQuerySet::CCharacterAliasQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CKestrinQuerySet(database)
{
    AddField(KS::CHARACTERALIAS, kAliasId);
    AddField(KS::CHARACTERALIAS, kCharacterId);
    AddField(KS::CHARACTERALIAS, kName);
    SetSortInfo(KS::CHARACTERALIAS, kName, sort);
}

CCharacterAliasQuerySet::CCharacterAliasQuerySet(IKestrinDB* database, uint32_t aliasId, const CSortInfo* sort)
    : CCharacterAliasQuerySet(database, sort)
{
    CDataRestriction byId(KS::CHARACTERALIAS, kAliasId, aliasId);
    AddModifier(&byId);
}

bool CCharacterAliasQuerySet::LoadCurrentRecord()
{
    m_nObjectId = static_cast<uint32_t>(GetFieldLong(KS::CHARACTERALIAS, kAliasId));
    m_nCharacterId = 0;
    if (!IsFieldNull(KS::CHARACTERALIAS, kCharacterId))
        m_nCharacterId = static_cast<uint32_t>(GetFieldLong(KS::CHARACTERALIAS, kCharacterId));
    m_strName = GetFieldString(KS::CHARACTERALIAS, kName);
    return true;
}

bool CCharacterAliasQuerySet::SetDataToRecordset()
{
    const long id = static_cast<long>(m_nCharacterId);
    SetFieldLongOrNull(m_nCharacterId ? &id : nullptr, KS::CHARACTERALIAS, kCharacterId);
    SetFieldString(m_strName, KS::CHARACTERALIAS, kName);
    return true;
}

CCharacterAliasByCharacterQuerySet::CCharacterAliasByCharacterQuerySet(IKestrinDB* database, uint32_t characterId,
                                                                       const CSortInfo* sort)
    : CCharacterAliasQuerySet(database, sort)
{
    const CDataRestriction restriction = characterId == 0
                                             ? CDataRestriction(KS::CHARACTERALIAS, kCharacterId, rkIsNull)
                                             : CDataRestriction(KS::CHARACTERALIAS, kCharacterId, characterId);
    AddModifier(&restriction);
}

CCharacterAliasNotByCharacterQuerySet::CCharacterAliasNotByCharacterQuerySet(IKestrinDB* database,
                                                                             uint32_t characterId,
                                                                             const CSortInfo* sort)
    : CCharacterAliasQuerySet(database, sort)
{
    CDataRestriction other(KS::CHARACTERALIAS, kCharacterId, static_cast<int32_t>(characterId), rkNotEquals);
    AddModifier(&other);
}

CFindCharacterAliasByNameQuerySet::CFindCharacterAliasByNameQuerySet(IKestrinDB* database, const CString& name,
                                                                     const CSortInfo* sort)
    : CCharacterAliasQuerySet(database, sort)
{
    CDataRestriction byName(KS::CHARACTERALIAS, kName, name.GetString(), false);
    AddModifier(&byName);
}

bool InsertCharacterAliases(IKestrinDB* database, uint32_t characterId, const std::vector<CString>& aliases,
                            std::map<uint32_t, CString>& added)
{
    if (!database || !database->IsOpen()) {
        CXLOG_REPORT(CXLOG_ERROR, "The aliases cannot be added: the case database is not open.");
        return false;
    }
    if (aliases.empty())
        return true;
    for (const CString& alias : aliases)
        if (Utf8Length(alias.str()) > kNameSize) {
            CXLOG_REPORT(CXLOG_ERROR, "The alias is longer than 512 characters: " + alias.str());
            return false;
        }
    CTransaction transaction(database);
    std::string error;
    ado::ResultSet rows;
    // The rows of the table before this batch: a name listed twice is added twice, as only the
    // aliases the character had before count as existing.
    if (!database->QueryRows("SELECT MAX(AliasId) FROM CharacterAlias", {}, rows, &error))
        return false;
    const int64_t before = rows.rows.empty() || rows.rows[0][0].IsNullOrEmpty() ? 0 : rows.rows[0][0].ToInt64();
    const CDbDialect& dialect = database->GetDialect();
    const std::string insert =
        "INSERT INTO CharacterAlias (CharacterId, Name) SELECT ?, ? WHERE EXISTS (SELECT 1 FROM Character WHERE "
        "CharacterId = ?) AND NOT EXISTS (SELECT 1 FROM CharacterAlias WHERE CharacterId = ? AND " +
        dialect.CaseBlindEquals("Name", "?") + " AND AliasId <= ?)" + dialect.IdentityReadBack("AliasId");
    const _variant_t character(static_cast<int32_t>(characterId));
    const _variant_t last(before);
    std::map<uint32_t, CString> made;
    for (const CString& alias : aliases) {
        const _variant_t name(alias.str());
        if (!database->QueryRows(insert, {character, name, character, character, name, last}, rows, &error)) {
            CXLOG_REPORT(CXLOG_ERROR, "The aliases could not be added: " + error);
            return false;
        }
        for (const auto& row : rows.rows) {
            const int64_t id = row[0].IsNullOrEmpty() ? 0 : row[0].ToInt64();
            if (id != 0)
                made[static_cast<uint32_t>(id)] = alias;
        }
    }
    if (!transaction.Commit()) {
        CXLOG_REPORT(CXLOG_ERROR, "The aliases could not be added: the transaction did not commit.");
        return false;
    }
    added.insert(made.begin(), made.end());
    return true;
}
