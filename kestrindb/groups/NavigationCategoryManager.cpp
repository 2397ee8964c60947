/*
 * Looks after the navigation categories of a case: it writes the twelve fixed ones and adds,
 * changes, deletes, counts and lists categories. Fixed rows go in with one INSERT when the table
 * is empty, otherwise one by one in a way that can be repeated. Additions and updates are
 * announced by an event once they have succeeded, a deletion both before and after. Listing drops
 * the custom categories the active user may not see, and that user is found through the object
 * registry.
 */
#include "kestrindb/groups/NavigationCategoryManager.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/core/CaseEventServices.h"
#include "kestrindb/events/CaseEventPayloads.h"
#include "kestrindb/content/ContentCategoryLookup.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "kestrindb/content/NewNavigationCategoryProc.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/MachineIdentity.h"

#include <algorithm>
#include <iterator>

namespace KS = KestrinSchema;

namespace QVNavigationCategory {

namespace {

constexpr const char* kSettingsKey = "Software\\Quorvane\\Talmer Quorvane\\Settings\\NavigationCategories";
// The fallback that GetMaxCategories hands to the registry read of MaxCategories.
constexpr int kDefaultMaxCategories = 5;

// The order in which the fixed categories are written.
constexpr int kFixedWriteOrder[] = {FixedIDs::eStream,         FixedIDs::eTranscripts,   FixedIDs::eDocuments,
                                    FixedIDs::ePleadings,      FixedIDs::eResearch,      FixedIDs::eKeyFacts,
                                    FixedIDs::eCharacters,     FixedIDs::eOutlines,      FixedIDs::eReport,
                                    FixedIDs::eSearchResults,  FixedIDs::eAnnotationNotes, FixedIDs::eDocLevelNotes};

// A null registry and a registry without user information both give null, so callers need to test
// only the result.
IKestrinUserInfo* ActiveUser(const std::shared_ptr<ObjReg::CObjectRegistry>& registry)
{
    return registry ? registry->Find<IKestrinUserInfo>() : nullptr;
}

} // namespace

// A null database is accepted here; the methods for the fixed categories and the item count test
// for it themselves.
CNavigationCategoryManager::CNavigationCategoryManager(IKestrinDB* db) : m_pDB(db)
{
    RegisterEvent(CNavigationCategoryEvent::kClass, eAfterInsert);
    RegisterEvent(CNavigationCategoryEvent::kClass, eBeforeDelete);
}

// Inserts the row if no row has this id, then sets its name and flags. Fields 1, 2, 6 and 7 are
// id, name, order and flags. A second run therefore adds nothing, renews name and flags, and
// leaves the stored order alone, since the UPDATE does not mention field 6.
bool CNavigationCategoryManager::AddFixed(const CString& id, const CString& name, int order, int flags)
{
    if (!m_pDB) {
        CXLOG_REPORT(CXLOG_ERROR, "DB not valid");
        return false;
    }
    if (id.IsEmpty()) {
        CXLOG_REPORT(CXLOG_ERROR, "The id is empty");
        return false;
    }
    IKestrinDB& db = *m_pDB;
    const std::string table = db.GetTableName(KS::NAVIGATIONCATEGORY);
    auto field = [&](int f) { return db.GetFieldName(KS::NAVIGATIONCATEGORY, f); };
    std::string error;
    try {
        // A savepoint of its own: a failed category leaves the others that the caller writes.
        CTransaction transaction(&db);
        // The values follow the markers by position, which is why the id is bound twice in the
        // INSERT: first as the new value, then for the NOT EXISTS test. If the INSERT fails, &&
        // skips the UPDATE and error keeps the text of the failure.
        const bool ok =
            db.ExecuteNoRecords("INSERT INTO " + table + " (" + field(1) + ", " + field(2) + ", " + field(6) + ", " +
                                    field(7) + ") SELECT ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM " + table +
                                    " WHERE " + field(1) + " = ?)",
                                {_variant_t(id.str()), _variant_t(name.str()), _variant_t(static_cast<int32_t>(order)),
                                 _variant_t(static_cast<int32_t>(flags)), _variant_t(id.str())},
                                &error) &&
            db.ExecuteNoRecords("UPDATE " + table + " SET " + field(2) + " = ?, " + field(7) + " = ? WHERE " +
                                    field(1) + " = ?",
                                {_variant_t(name.str()), _variant_t(static_cast<int32_t>(flags)), _variant_t(id.str())},
                                &error);
        // Success needs the commit as well; otherwise control falls through to the log entry
        // below.
        if (ok && transaction.Commit())
            return true;
    } catch (const ado::ComError& e) {
        error = e.Description();
    }
    CXLOG_REPORT(CXLOG_ERROR, "Failed to add the fixed category " + name.str() + ": " + error);
    return false;
}

// Calls AddFixed for each position in kFixedWriteOrder. It can be run on a case that already has
// some or all of the rows.
bool CNavigationCategoryManager::AddFixedCategoriesToDatabase()
{
    if (!m_pDB) {
        CXLOG_REPORT(CXLOG_ERROR, "DB not valid");
        return false;
    }
    // One transaction over the twelve: a run killed on the way leaves none of them, and the
    // next run writes them all; a category that fails leaves the others to be written.
    bool ok = true;
    try {
        CTransaction transaction(m_pDB);
        for (int position : kFixedWriteOrder) {
            const FixedIDs::SFixed& f = FixedIDs::At(position);
            // AddFixed stands left of && so that it runs even after an earlier failure. With the
            // operands swapped, the first failed category would keep all later ones from being
            // written.
            ok = AddFixed(f.id, f.name, f.order, static_cast<int>(f.flags)) && ok;
            CCorvantisDBCreator::ReachedStep("NavigationCategory row");
        }
        // The commit is tried even if a category failed, so the ones that worked are stored.
        if (!transaction.Commit()) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to commit the fixed categories.");
            return false;
        }
    } catch (const ado::ComError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to add the fixed categories: " + e.Description());
        return false;
    }
    // False at this point means that at least one category failed while the rest were committed;
    // it does not mean that nothing was written.
    return ok;
}

// The quick way for a new case: all twelve rows in one INSERT. Whenever that does not apply or
// does not succeed, AddFixedCategoriesToDatabase does the work and decides the result.
bool CNavigationCategoryManager::AddFixedCategoriesToNewCase()
{
    if (!m_pDB) {
        CXLOG_REPORT(CXLOG_ERROR, "DB not valid");
        return false;
    }
    IKestrinDB& db = *m_pDB;
    const std::string table = db.GetTableName(KS::NAVIGATIONCATEGORY);
    auto field = [&](int f) { return db.GetFieldName(KS::NAVIGATIONCATEGORY, f); };
    // The id is no key the table enforces: only a table holding no row at all takes the twelve
    // at once (at most one row read); any other goes one by one.
    _variant_t held;
    // The query gives 1 if the table has a row and 0 if not. A failed query, a null result and a 1
    // all take the slower way, which copes with any content of the table; only a plain 0 goes on.
    if (!db.ExecuteScalar("SELECT CASE WHEN EXISTS (SELECT 1 FROM " + table + ") THEN 1 ELSE 0 END", {}, held) ||
        held.IsNullOrEmpty() || held.ToInt64() != 0)
        return AddFixedCategoriesToDatabase();
    // The rows AddFixed writes into a table without their ids: the insert, and an update giving
    // the same name and flags again, which changes nothing.
    std::string sql = "INSERT INTO " + table + " (" + field(1) + ", " + field(2) + ", " + field(6) + ", " + field(7) +
                      ") VALUES ";
    std::vector<_variant_t> values;
    // Twelve categories with four values each make 48 values, matching the 48 markers.
    values.reserve(4 * std::size(kFixedWriteOrder));
    for (int position : kFixedWriteOrder) {
        const FixedIDs::SFixed& f = FixedIDs::At(position);
        // The list is still empty only for the first category, so every later group of markers
        // gets a leading comma. This test has to come before the values are appended.
        sql += values.empty() ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
        values.emplace_back(CString(f.id).str());
        values.emplace_back(CString(f.name).str());
        values.emplace_back(static_cast<int32_t>(f.order));
        values.emplace_back(static_cast<int32_t>(static_cast<int>(f.flags)));
    }
    try {
        // The transaction lives only inside the try block, so a failed attempt has ended before
        // the fallback opens a transaction of its own.
        CTransaction transaction(m_pDB);
        std::string error;
        if (db.ExecuteNoRecords(sql, values, &error)) {
            // The step is reported once for the whole insert, where the slower way reports it once
            // per category.
            CCorvantisDBCreator::ReachedStep("NavigationCategory row");
            if (transaction.Commit())
                return true;
        }
    } catch (const ado::ComError&) {
        // Taken below, one category at a time, with each one's own error.
    }
    return AddFixedCategoriesToDatabase();
}

bool CNavigationCategoryManager::AddNavigationCategory(CNavigationCategoryDetailData& record,
                                                       unsigned customPropAssignment, long dataTypeToClone)
{
    // The check comes before the cast, because a cast to the enum would take any number. As the
    // parameter is unsigned, a negative argument arrives as a huge value and is refused too.
    if (customPropAssignment > CNewNavCatSqlProc::eAllCustomProps) {
        CXLOG_REPORT(CXLOG_ERROR, "The custom property assignment value is not valid");
        return false;
    }
    CNewNavCatSqlProc proc(m_pDB);
    // The limit on the number of categories is read afresh for each call and handed to Insert,
    // which receives it together with the record.
    if (!proc.Insert(record, static_cast<CNewNavCatSqlProc::ECustomPropAssignment>(customPropAssignment),
                     dataTypeToClone, GetMaxCategories())) {
        CXLOG_REPORT(CXLOG_ERROR, "failed to create new navigation category.");
        return false;
    }
    // Reached only after a successful insert, so listeners do not hear of a category that was not
    // stored.
    CNavigationCategoryEvent event(eAfterInsert, record.GetId(), static_cast<int32_t>(record.GetFauxKestrinDBType()),
                                   0, 0);
    SendEvent(event);
    return true;
}

bool CNavigationCategoryManager::UpdateNavigationCategory(CNavigationCategoryDetailData& record)
{
    // The query set receives the address of the id, so it is kept in a named local that outlives
    // the set.
    const CString id = record.GetId();
    CTVRNavigationCategoryQuerySet set(m_pDB, CTVRNavigationCategoryQuerySet::AllFields(), &id,
                                       CTVRNavigationCategoryQuerySet::ByOrder());
    if (!set.Update(record)) {
        CXLOG_REPORT(CXLOG_ERROR, "failed to update navigation category.");
        return false;
    }
    CNavigationCategoryEvent event(eAfterUpdate, id, static_cast<int32_t>(record.GetFauxKestrinDBType()), 0, 0);
    SendEvent(event);
    return true;
}

// Announces the deletion, carries it out and announces its completion. The first event goes out
// even if the deletion then fails; only eAfterDelete confirms that the category is gone.
bool CNavigationCategoryManager::DeleteNavigationCategory(const CString& id, long fauxType)
{
    using Set = CTVRNavigationCategoryQuerySet;
    // The root type is looked up from the category id, so this must happen while the category
    // still exists. Only the event before the deletion carries it; the one after passes 0.
    const CKestrinDataTypes::DataType type =
        Set::GetRootDBTypeFromDSType(m_pDB, Set::GetRootDSTypeFromNavCatId(m_pDB, id));
    CNavigationCategoryEvent before(eBeforeDelete, id, static_cast<int32_t>(fauxType), 0, static_cast<int32_t>(type));
    SendEvent(before);
    if (!CDeleteNavCatSqlProc(m_pDB).Delete(id))
        return false;
    CNavigationCategoryEvent after(eAfterDelete, id, static_cast<int32_t>(fauxType), 0, 0);
    SendEvent(after);
    return true;
}

// Counts the documents, pleadings or research items that carry the number of the category. Without
// a database, for another content type, for a fixed category or on a failed query the result is 0,
// so 0 alone does not prove that a category is empty.
unsigned long CNavigationCategoryManager::CustomCategoryItemCount(const CString& id, const long* fauxType)
{
    if (!m_pDB)
        return 0;
    const bool fixed = FixedIDs().IsFixedId(id);
    const CKestrinDataTypes::DataType root = CTVRNavigationCategoryQuerySet::GetRootDBTypeFromNavCatId(m_pDB, id);
    // The category number is field 17 in documents and pleadings and field 25 in research. The -1
    // never reaches the statement, because the default case returns.
    int table = -1, field = 17;
    switch (static_cast<int>(root)) {
    case CKestrinDataTypes::eDocument: table = KS::DOCUMENT; break;
    case CKestrinDataTypes::ePleading: table = KS::PLEADING; break;
    case CKestrinDataTypes::eResearch: table = KS::RESEARCH; field = 25; break;
    default:
        CXLOG_REPORT(CXLOG_ERROR, "count of content type not yet supported: " + std::to_string(static_cast<int>(root)));
        return 0;
    }
    // Content under a fixed category carries no category number: nothing counts.
    if (fixed)
        return 0;
    // A caller that already knows the number can pass it and spare the lookup by id.
    const long number =
        fauxType ? *fauxType : static_cast<long>(CContentCategoryLookup(m_pDB).FauxKestrinDBTypeFromNavCat(id));
    _variant_t v;
    if (!m_pDB->ExecuteScalar("SELECT COUNT(" + m_pDB->GetFieldName(table, field) + ") FROM " +
                                  m_pDB->GetTableName(table) + " WHERE " + m_pDB->GetFieldName(table, field) + " = ?",
                              {_variant_t(static_cast<int32_t>(number))}, v) ||
        v.IsNullOrEmpty())
        return 0;
    return static_cast<unsigned long>(v.ToInt64());
}

// Fills the vector with records that the caller then owns and must delete. Records the user may
// not see are deleted here and taken out.
void CNavigationCategoryManager::GetNavigationCategories(std::shared_ptr<ObjReg::CObjectRegistry> registry,
                                                         std::vector<CNavigationCategoryDetailData*>& out, bool all,
                                                         unsigned long flags)
{
    // Field 7 holds the flags, and rkBitsSet compares bits rather than the whole value.
    // eHoldsContent is added to whatever the caller asks for.
    CTVRNavigationCategoryQuerySet set(m_pDB, CTVRNavigationCategoryQuerySet::AllFields(),
                                       std::any(static_cast<unsigned long>(flags | eHoldsContent)), 7, rkBitsSet,
                                       &CTVRNavigationCategoryQuerySet::ByOrder());
    if (all)
        set.LoadAll(out);
    else
        set.LoadCustom(out);
    // Going backwards keeps the indexes valid while erasing. If entry 2 of four is removed, the
    // old entry 3 moves to place 2, but it has been checked already and the loop goes on with 1.
    // The test before the decrement also ends the loop at 0 without the unsigned index wrapping.
    for (size_t i = out.size(); i-- > 0;) {
        CNavigationCategoryDetailData* r = out[i];
        if (r->IsFixed() || HasSpecificPermission(registry, r))
            continue;
        // The vector holds plain pointers, so erasing alone would leak the record.
        delete r;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool CNavigationCategoryManager::HasSpecificPermission(std::shared_ptr<ObjReg::CObjectRegistry> registry,
                                                       const CNavigationCategoryDetailData* record)
{
    // Permission id 0 marks a category open to everyone, which is why this test comes before the
    // registry is needed.
    if (record && record->GetPermissionId() == 0)
        return true;
    if (!registry) {
        CXLOG_REPORT(CXLOG_ERROR, "The object registry is not valid");
        return false;
    }
    IKestrinUserInfo* user = ActiveUser(registry);
    // For any other permission id the user's own answer decides. A null record or a missing user
    // gives false.
    return record && user && user->HasPermission(false);
}

// Loads the category and passes it to the other overload. The registry is required from the start
// here, even if the category turns out to have permission id 0, and an id without a row gives
// false.
bool CNavigationCategoryManager::HasSpecificPermission(std::shared_ptr<ObjReg::CObjectRegistry> registry,
                                                       const CString& id)
{
    if (!registry) {
        CXLOG_REPORT(CXLOG_ERROR, "The object registry is not valid");
        return false;
    }
    CTVRNavigationCategoryQuerySet set(m_pDB, CTVRNavigationCategoryQuerySet::AllFields(), &id,
                                       CTVRNavigationCategoryQuerySet::ByOrder());
    CNavigationCategoryDetailData record;
    if (!set.LoadSingle(record))
        return false;
    // The record has been filled by now, so the set can be closed before the permission check.
    set.Close();
    return HasSpecificPermission(registry, &record);
}

bool CNavigationCategoryManager::EnableContentMoves(std::shared_ptr<ObjReg::CObjectRegistry> registry)
{
    if (!registry) {
        CXLOG_REPORT(CXLOG_ERROR, "The object registry is not valid");
        return false;
    }
    IKestrinUserInfo* user = ActiveUser(registry);
    if (!user) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get active user");
        return false;
    }
    // Both conditions must hold, and the level must be above 4: level 4 is refused, and level 5
    // passes if CaseFlagClear is true.
    return user->GetPermissionLevel() > 4 && user->CaseFlagClear();
}

void CNavigationCategoryManager::SetDefaultOrder(CNavigationCategoryOrderMap& map)
{
    // The namespace must be spelled out. An unqualified call would find this member function first
    // and call itself without end.
    QVNavigationCategory::SetDefaultOrder(map);
}

int CNavigationCategoryManager::GetMaxCategories()
{
    // Nothing is cached, so a changed setting counts from the next call on.
    return ReadUserRegistryInt(kSettingsKey, "MaxCategories", kDefaultMaxCategories);
}

void CNavigationCategoryManager::SendGeneralEvent()
{
    // This event names no single category: the id is empty and the type 0. Its fourth argument is
    // 1, where the other events sent by this class pass 0.
    CNavigationCategoryEvent event(eGeneral, CString(), 0, 1, 0);
    SendEvent(event);
}

} // namespace QVNavigationCategory
