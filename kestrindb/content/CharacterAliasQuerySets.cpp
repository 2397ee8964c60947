#include "kestrindb/content/CharacterAliasQuerySets.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"

#include <algorithm>
#include <set>

namespace {
namespace KS = KestrinSchema;
constexpr int32_t kAliasId = 0, kCharacterId = 1, kName = 2;
constexpr size_t kNameSize = 512;
constexpr size_t kRowsPerInsert = 400;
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

namespace {

bool InsertAliases(IKestrinDB* database, uint32_t characterId, const std::vector<CString>& aliases,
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
    const _variant_t character(static_cast<int32_t>(characterId));
    if (!database->QueryRows("SELECT COUNT(*) FROM Character WHERE CharacterId = ?", {character}, rows, &error)) {
        CXLOG_REPORT(CXLOG_ERROR, "The aliases could not be added: " + error);
        return false;
    }
    // The aliases of a character that is gone are dropped without an error.
    if (rows.rows.empty() || rows.rows[0][0].IsNullOrEmpty() || rows.rows[0][0].ToInt64() == 0)
        return transaction.Commit();
    // Only the names the character had before count as existing: a name listed twice is added
    // twice. Names compare as the text columns do, without regard to case.
    if (!database->QueryRows("SELECT Name FROM CharacterAlias WHERE CharacterId = ?", {character}, rows, &error)) {
        CXLOG_REPORT(CXLOG_ERROR, "The aliases could not be added: " + error);
        return false;
    }
    std::set<std::string> existing;
    for (const auto& row : rows.rows)
        if (!row[0].IsNullOrEmpty())
            existing.insert(ado::FoldCase(row[0].ToString()));
    std::vector<const CString*> fresh;
    for (const CString& alias : aliases)
        if (!existing.count(ado::FoldCase(alias.str())))
            fresh.push_back(&alias);

    // Many rows a statement, well within every engine's limit of bound values.
    // The read-back names the stored text beside the id, so each id keeps its own name.
    const std::string readBack = database->GetDialect().IdentityReadBack("AliasId") + ", Name";
    std::map<uint32_t, CString> made;
    for (size_t from = 0; from < fresh.size(); from += kRowsPerInsert) {
        const size_t to = std::min(fresh.size(), from + kRowsPerInsert);
        std::string sql = "INSERT INTO CharacterAlias (CharacterId, Name) VALUES ";
        std::vector<_variant_t> values;
        values.reserve(2 * (to - from));
        for (size_t i = from; i < to; ++i) {
            sql += i == from ? "(?, ?)" : ", (?, ?)";
            values.push_back(character);
            values.emplace_back(fresh[i]->str());
        }
        if (!database->QueryRows(sql + readBack, values, rows, &error)) {
            CXLOG_REPORT(CXLOG_ERROR, "The aliases could not be added: " + error);
            return false;
        }
        if (rows.rows.size() != to - from) {
            CXLOG_REPORT(CXLOG_ERROR, "The aliases could not be added: the engine did not give the new ids back.");
            return false;
        }
        for (const auto& row : rows.rows) {
            const int64_t id = row[0].IsNullOrEmpty() ? 0 : row[0].ToInt64();
            if (id != 0)
                made[static_cast<uint32_t>(id)] = CString(row[1].ToString());
        }
    }
    if (!transaction.Commit()) {
        CXLOG_REPORT(CXLOG_ERROR, "The aliases could not be added: the transaction did not commit.");
        return false;
    }
    added.insert(made.begin(), made.end());
    return true;
}

} // namespace

bool InsertCharacterAliases(IKestrinDB* database, uint32_t characterId, const std::vector<CString>& aliases,
                            std::map<uint32_t, CString>& added)
{
    try {
        return InsertAliases(database, characterId, aliases, added);
    } catch (const ado::ComError& e) {
        // A value the engine gave back in a form that does not convert: nothing is kept.
        CXLOG_REPORT(CXLOG_ERROR, "The aliases could not be added: " + e.Description());
        return false;
    }
}
