#include "kestrindb/copies/CKestrinDBCloner.h"

#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/groups/DataGroupGuidMap.h"
#include "kestrindb/content/ItemQuerySet.h"
#include "kestrindb/database/KestrinDBVersionCheck.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>

namespace KS = KestrinSchema;

namespace {
constexpr const char* kEmptyPrefix = "Replicate Case Error:";

[[noreturn]] void Fail(const char* text, const char* detail = "")
{
    ThrowCXExceptionFn(3, text, __FILE__, __LINE__, "%s", detail);
}

CCXCloneTableQuerySet* PartSet(CCorvantisDB* db, int table, int part)
{
    switch (table) {
    case KS::ISSUEANNOTATION:
        switch (part) {
        case KS::TRANSCRIPT: return new CIssueAnnoTranscriptDBCloneTableQuerySet(db);
        case KS::DOCUMENT: return new CIssueAnnoDocumentDBCloneTableQuerySet(db);
        case KS::PLEADING: return new CIssueAnnoPleadingDBCloneTableQuerySet(db);
        case KS::RESEARCH: return new CIssueAnnoResearchDBCloneTableQuerySet(db);
        }
        break;
    case KS::OUTLINEREFERENCE:
        switch (part) {
        case KS::TRANSCRIPT: return new COutlineReferenceTranscriptDBCloneTableQuerySet(db);
        case KS::DOCUMENT: return new COutlineReferenceDocumentDBCloneTableQuerySet(db);
        case KS::PLEADING: return new COutlineReferencePleadingDBCloneTableQuerySet(db);
        case KS::RESEARCH: return new COutlineReferenceResearchDBCloneTableQuerySet(db);
        }
        break;
    case KS::CHARACTERSMARTTAGS:
        switch (part) {
        case KS::TRANSCRIPT: return new CSmartTagTranscriptDBCloneTableQuerySet(db);
        case KS::DOCUMENT: return new CSmartTagDocumentDBCloneTableQuerySet(db);
        case KS::PLEADING: return new CSmartTagPleadingDBCloneTableQuerySet(db);
        }
        break;
    case KS::DSXREFERENCE:
        switch (part) {
        case KS::DOCUMENT: return new CDsxReferenceDocumentDBCloneTableQuerySet(db);
        case KS::PLEADING: return new CDsxReferencePleadingDBCloneTableQuerySet(db);
        case KS::RESEARCH: return new CDsxReferenceResearchDBCloneTableQuerySet(db);
        }
        break;
    }
    return nullptr;
}

// The tables a target's emptying clears through its cascading keys.
bool IsEmptiedThroughKeys(int table)
{
    const std::vector<int>& tables = CKestrinDBCloner::EmptiedThroughKeys();
    return std::find(tables.begin(), tables.end(), table) != tables.end();
}

// A subquery that counts a table's rows up to a bound.
std::string BoundedCount(const CDbDialect& dialect, const std::string& table, int bound)
{
    return "(SELECT COUNT(*) FROM (SELECT " + dialect.Top(bound) + "1 AS one FROM " + dialect.Ddl().Name(table) +
           dialect.Limit(bound) + ") AS bounded)";
}

// A case is copied into a new case only: the emptying takes away its initial rows, and every
// other copied table must hold none. Rows there (a finished copy, or rows of the case's own)
// would stop the emptying in key order or collide with the copied ids, so such a target is
// refused before anything changes, naming the first such table.
void RefuseUnlessNew(CKestrinDB* target, const CTableIdRelationVector& list)
{
    const std::vector<int>& emptied = CKestrinDBCloner::EmptiedTables();
    std::vector<int> checked;
    std::vector<std::string> names;
    for (const CTableIdRelation& relation : list) {
        const int table = relation.GetFirst();
        if (IsEmptiedThroughKeys(table) || std::find(emptied.begin(), emptied.end(), table) != emptied.end() ||
            std::find(checked.begin(), checked.end(), table) != checked.end())
            continue;
        checked.push_back(table);
        names.push_back(target->GetTableName(static_cast<unsigned long>(table)));
    }
    auto refuse = [](const std::string& name) {
        CXLogPPErrorF("CloneKestrinDatabase: the destination's table %s holds rows.", name.c_str());
        Fail("Database Copy Failure: The destination case is not new.",
             ("Its table " + name + " holds rows already; a case is copied only into a new case.").c_str());
    };
    // One statement asks every table for a row; only where it fails are the tables read one by
    // one, to name the one that cannot be read.
    const CDbDialect& dialect = target->GetDialect();
    std::string held;
    for (const std::string& name : names)
        held += std::string(held.empty() ? "SELECT " : ", ") + BoundedCount(dialect, name, 1);
    ado::ResultSet rows;
    std::string error;
    if (!names.empty() && target->QueryRows(held, {}, rows, &error) && rows.rows.size() == 1 &&
        rows.rows[0].size() == names.size()) {
        for (size_t i = 0; i < names.size(); ++i)
            if (!rows.rows[0][i].IsNullOrEmpty() && rows.rows[0][i].ToInt64() > 0)
                refuse(names[i]);
        return;
    }
    for (const std::string& name : names) {
        _variant_t count;
        if (!target->ExecuteScalar("SELECT COUNT(*) FROM " + dialect.Ddl().Name(name), count))
            Fail("Database Copy Failure: Internal Error.", ("The destination's table " + name + " cannot be read.").c_str());
        if (!count.IsNullOrEmpty() && count.ToInt64() > 0)
            refuse(name);
    }
}
// Rows a table's source must hold for the table's keys to be set aside while its rows come in.
// Taking a key away and putting it back costs the server about a millisecond however few rows
// it checks then, while a key checks each row coming in for some microseconds (PostgreSQL):
// below this the key is cheaper kept. Fewer rows than this also go in by one statement, at whose
// end the engine checks the keys, so the order of rows within a table does not matter.
constexpr int kRowsWorthSettingKeysAside = 200;

// A primary key kept while many rows come in costs the server about a microsecond a row; made
// again after 10,000 rows it costs 4-5 ms (its sort and, where the server waits for the disk, a
// sync of its file), and each key referring to it well under a millisecond to take away and
// check again (PostgreSQL): from this many rows a table copied straight is cheaper filled
// without it.
constexpr int kRowsWorthRebuildingPrimaryKey = 10000;

// The target's names of the tables whose keys go while the rows come in, each once.
struct SKeysToSetAside {
    std::vector<std::string> tables;   // that get enough rows for their own keys to go
    std::vector<std::string> referred; // copied straight with so many rows that the keys
                                       // referring to them go too, and their primary keys with
                                       // their other indexes
};

// Which tables of the list get enough rows from the source for their keys to be set aside
// (all of them where the source cannot say). straight answers whether a relation's rows go by
// the engines' straight copy, the only road that sets a table's indexes aside.
SKeysToSetAside KeysToSetAside(CKestrinDB* source, CKestrinDB* target, const CTableIdRelationVector& list,
                               const std::function<bool(const CTableIdRelation&)>& straight)
{
    std::vector<unsigned long> tables;
    std::vector<int> bounds;
    for (const CTableIdRelation& relation : list) {
        const auto table = static_cast<unsigned long>(relation.GetFirst());
        if (std::find(tables.begin(), tables.end(), table) != tables.end())
            continue;
        // A table copied in parts is filled by several copies, none of which finds it empty.
        const bool once = std::count_if(list.begin(), list.end(), [&](const CTableIdRelation& r) {
                              return r.GetFirst() == relation.GetFirst();
                          }) == 1;
        tables.push_back(table);
        bounds.push_back(once && straight(relation) ? kRowsWorthRebuildingPrimaryKey : kRowsWorthSettingKeysAside);
    }
    // One statement counts every table's rows up to its bound.
    const CDbDialect& dialect = source->GetDialect();
    std::string counts;
    for (size_t i = 0; i < tables.size(); ++i)
        counts += std::string(counts.empty() ? "SELECT " : ", ") +
                  BoundedCount(dialect, source->GetTableName(tables[i]), bounds[i]);
    ado::ResultSet rows;
    std::string error;
    const bool counted = !tables.empty() && source->QueryRows(counts, {}, rows, &error) && rows.rows.size() == 1 &&
                         rows.rows[0].size() == tables.size();
    SKeysToSetAside aside;
    auto add = [](std::vector<std::string>& names, std::string name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    for (size_t i = 0; i < tables.size(); ++i) {
        const int64_t held = counted && !rows.rows[0][i].IsNullOrEmpty() ? rows.rows[0][i].ToInt64() : -1;
        if (held >= 0 && held < kRowsWorthSettingKeysAside)
            continue;
        add(aside.tables, target->GetTableName(tables[i]));
        if (held >= kRowsWorthRebuildingPrimaryKey)
            add(aside.referred, target->GetTableName(tables[i]));
    }
    return aside;
}
} // namespace

const std::vector<int>& CKestrinDBCloner::EmptiedTables()
{
    // Through the target's cascading keys, emptying NavigationCategory also empties
    // NavigationCategoryOrder and GroupCategoryFlags, and emptying CustPropType the custom
    // property definitions, entries, relationships and item values.
    static const std::vector<int> tables = {KS::CASEINFO,        KS::QVUSER,       KS::ISSUE,
                                            KS::WIBUILDINFO,     KS::WIVERSION,    KS::DESIGNATIONTYPE,
                                            KS::CUSTPROPTYPE,    KS::NAVIGATIONCATEGORY};
    return tables;
}

const std::vector<int>& CKestrinDBCloner::EmptiedThroughKeys()
{
    static const std::vector<int> tables = {KS::NAVIGATIONCATEGORYORDER, KS::GROUPCATEGORYFLAGS,
                                            KS::CUSTPROPDEFINITION,      KS::CUSTPROPDEFINEDENTRY,
                                            KS::CUSTPROPRELATIONSHIP,    KS::TVRITEMCUSTPROP};
    return tables;
}

CCaseFileClone::ERoad CKestrinDBCloner::RoadOf(const CTableIdRelation& relation)
{
    std::unique_ptr<CCXCloneTableQuerySet> source(GetTableQuerySet(m_pSource, relation, true));
    std::unique_ptr<CCXCloneTableQuerySet> target(GetTableQuerySet(m_pTarget, relation, false));
    if (!source || !target)
        return CCaseFileClone::kOther;
    target->SetHandler(m_pHandler.get());
    target->SetCopyIdentityValues(m_bCopyIdentityValues);
    target->SetMaster(source.get());
    return target->CanCopyStraightFromMaster() ? CCaseFileClone::kStraight : CCaseFileClone::kSpecial;
}

CTableIdRelationVector CKestrinDBCloner::BuildCloneList(CKestrinDB* source)
{
    CTableIdRelationVector list;
    auto one = [&](int table) { list.emplace_back(table); };
    auto part = [&](int table, int content) { list.emplace_back(table, content); };
    for (int table : {KS::CASEINFO, KS::QVUSER, KS::ISSUE, KS::ISSUERELATIONSHIP, KS::AUTOTAG, KS::VIDEOLOCATIONS,
                      KS::TVRITEM, KS::TVRITEMDATE, KS::TVRITEMISSUE, KS::TVRITEMNOTE, KS::CASELOCATIONS,
                      KS::NAVIGATIONCATEGORY, KS::NAVIGATIONCATEGORYORDER, KS::TRANSCRIPT, KS::DOCUMENT})
        one(table);
    part(KS::DSXREFERENCE, KS::DOCUMENT);
    one(KS::PLEADING);
    part(KS::DSXREFERENCE, KS::PLEADING);
    one(KS::RESEARCH);
    part(KS::DSXREFERENCE, KS::RESEARCH);
    one(KS::OUTLINE);
    for (int content : {KS::TRANSCRIPT, KS::DOCUMENT, KS::PLEADING, KS::RESEARCH})
        part(KS::OUTLINEREFERENCE, content);
    for (int table : {KS::CHARACTER, KS::ANNOTATION, KS::ANNOTATIONVIDEO, KS::KEYFACT, KS::QVGROUP,
                      KS::GROUPCATEGORYFLAGS, KS::GROUPMEMBERS, KS::TVRGROUPRELATIONSHIP, KS::KEYFACTSCHARACTERS,
                      KS::KEYFACTSANNOTATION, KS::ISSUEKEYFACTS})
        one(table);
    for (int content : {KS::TRANSCRIPT, KS::DOCUMENT, KS::PLEADING, KS::RESEARCH})
        part(KS::ISSUEANNOTATION, content);
    for (int table : {KS::STRUCTURE, KS::TRANSCRIPTSUMMARY, KS::CHARACTERALIAS})
        one(table);
    for (int content : {KS::TRANSCRIPT, KS::DOCUMENT, KS::PLEADING})
        part(KS::CHARACTERSMARTTAGS, content);
    if (CKestrinDBVersionCheck::IsVersionAtLeast3_5(source))
        one(KS::TVROCRSETTINGS);
    for (int table : {KS::DESIGNATIONTYPE, KS::DESIGNATION, KS::DESIGNATIONVIDEO, KS::CUSTPROPTYPE,
                      KS::CUSTPROPDEFINITION, KS::CUSTPROPDEFINEDENTRY, KS::CUSTPROPRELATIONSHIP, KS::TVRITEMCUSTPROP,
                      KS::WIDOCUMENTS, KS::WIBUILDINFO, KS::WIVERSION})
        one(table);
    return list;
}

void CKestrinDBCloner::CloneKestrinDatabase(CKestrinDB* source, CKestrinDB* target, ICXCloneProgress* progress,
                                            CDataGroupGuidMap* groupMap)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    m_pSource = source;
    m_pTarget = target;
    m_copiedGroups.clear();
    m_group = SGroupCopyState{};
    m_bWentByPages = false;
    if (groupMap) {
        if (groupMap->GetGroupId() == 0) {
            CXLogPPError("CloneKestrinDatabase: the group map holds no group.");
            Fail("Database Copy Failure: Internal Error.", "The group to copy was not loaded.");
        }
        m_group.map = groupMap;
        m_group.copiedGroups = &m_copiedGroups;
        m_group.source = source;
        m_group.target = target;
        // Stored sources only serve the key facts that cite them.
        m_group.writeSources = groupMap->IsAllKeyFacts() && !groupMap->GetFourthOption();
        m_group.allGroupMembers = groupMap->GetAllGroupsOption();
    }
    PreValidateClonerAction(source);
    CTableIdRelationVector list = groupMap ? BuildCloneList(source, *groupMap) : BuildCloneList(source);
    PreValidateClonerDestAction(target, list);
    // What a killed copy by pages left beside the target goes first, whichever way this one goes.
    CCaseFileClone::TakeBackLeftover(*target);
    RefuseUnlessNew(target, list);
    // A subclass copies its own way: only this class's whole clone goes by pages.
    if (!groupMap && m_bPageCopy && m_bCopyIdentityValues && !m_pHandler && typeid(*this) == typeid(CKestrinDBCloner)) {
        CCaseFileClone pages(*source, *target, list, EmptiedTables(), EmptiedThroughKeys(),
                             [this](const CTableIdRelation& relation) { return RoadOf(relation); });
        pages.SetCreationIntent(m_pIntent);
        if (pages.Run(progress)) {
            m_bWentByPages = true;
            return;
        }
    }
    try {
        CTransaction transaction(target);
        for (int table : EmptiedTables())
            target->DeleteAllFromTable(static_cast<unsigned long>(table), kEmptyPrefix);
        StepHook::Reached("clone emptied");
        // The target is new: the keys of its tables that get many rows go while the rows come
        // in and come back after them, so each key checks the copied rows once instead of once
        // a row (an engine that declares keys with its tables keeps them). The emptying above
        // needed them to cascade.
        const ITableKeyDdl& keyDdl = target->GetDialect().TableKeys();
        std::vector<SSetAsideForeignKey> keys;
        std::string error;
        // A table whose primary key is worth making again after its rows has the keys that
        // refer to it set aside too: nothing then rests on its primary key, which its straight
        // copy takes away with its other indexes and makes again after the rows.
        const SKeysToSetAside aside = KeysToSetAside(source, target, list, [&](const CTableIdRelation& relation) {
            return !groupMap && RoadOf(relation) == CCaseFileClone::kStraight;
        });
        if (!keyDdl.SetAsideForeignKeys(*target, aside.tables, aside.referred, keys, error))
            Fail("Database Copy Failure: Internal Error.", ("The destination's keys cannot be set aside: " + error).c_str());
        StepHook::Reached("clone keys set aside");
        CloneCorvantisDatabase(source, target, list, progress);
        StepHook::Reached("clone rows copied");
        if (!keyDdl.RestoreForeignKeys(*target, keys, error))
            Fail("Database Copy Failure: Internal Error.", ("The destination's keys cannot be restored: " + error).c_str());
        StepHook::Reached("clone keys restored");
        // Key-fact items come along as items without content; a group without its key facts
        // leaves none behind.
        if (groupMap && !groupMap->IsAllKeyFacts())
            target->DeleteAllFromTable(KS::TVRITEM, 1, 21, kEmptyPrefix);
        if (!transaction.Commit())
            Fail("Database Copy Failure: Internal Error.", "The copy could not be committed.");
        StepHook::Reached("clone committed");
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CloneKestrinDatabase: %s", e.Description().c_str());
        Fail("Database Copy Failure: Internal Error.", e.Description().c_str());
    }
}

CCXCloneTableQuerySet* CKestrinDBCloner::GetTableQuerySet(CCorvantisDB* db, const CTableIdRelation& relation,
                                                          bool isSource)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (m_group.map)
        if (CCXCloneTableQuerySet* set = GetGroupCopySet(db, relation, isSource))
            return set;
    const int table = relation.GetFirst();
    if (relation.m_tableIds.size() > 1) {
        if (!isSource)
            return CDatabaseCloner::GetTableQuerySet(db, relation, isSource);
        if (CCXCloneTableQuerySet* set = PartSet(db, table, relation.GetSecond()))
            return set;
        CXLogPPErrorF("CloneTable: table %d has no part for content table %d.", table, relation.GetSecond());
        Fail("Database Copy Failure: Internal Table Error.");
    }
    switch (table) {
    case KS::STRUCTURE: return new CStructureDBCloneTableQuerySet(db);
    case KS::QVGROUP: return new CQVGroupDBCloneTableQuerySet(db, table, isSource ? nullptr : &m_copiedGroups);
    case KS::GROUPMEMBERS:
        // The source's statement keeps the members of the groups the QvGroup sets copy (the
        // visible ones but group 0): the target's set is plain, and the rows go straight.
        if (isSource)
            return new CGroupMembersWithVisibleParentDBCloneTableQuerySet(db);
        break;
    case KS::TVRGROUPRELATIONSHIP:
        if (!isSource)
            return new CGroupRelationshipOfCopiedGroupsDBCloneTableQuerySet(db, &m_copiedGroups);
        break;
    case KS::NAVIGATIONCATEGORY:
        if (isSource)
            return new CNavigationCategoyDBCloneTableQuerySet(db);
        break;
    case KS::GROUPCATEGORYFLAGS:
        if (!isSource)
            return new CGroupCategoryFlagsTableQuerySet(db, &m_copiedGroups);
        break;
    }
    return CDatabaseCloner::GetTableQuerySet(db, relation, isSource);
}

CTableIdRelationVector CKestrinDBCloner::BuildCloneList(CKestrinDB* source, const CDataGroupGuidMap& groupMap)
{
    SGroupCopyState state;
    state.map = const_cast<CDataGroupGuidMap*>(&groupMap);
    const bool keyFacts = groupMap.IsAllKeyFacts();
    auto kept = [&](const CTableIdRelation& relation) {
        const int table = relation.GetFirst();
        const int part = relation.m_tableIds.size() > 1 ? relation.GetSecond() : -1;
        switch (table) {
        case KS::TRANSCRIPT: return state.CategoryHasContent(0);
        case KS::DOCUMENT: return state.CategoryHasContent(1);
        case KS::PLEADING: return state.CategoryHasContent(2);
        case KS::RESEARCH: return state.CategoryHasContent(3);
        case KS::OUTLINE:
        case KS::OUTLINEREFERENCE: return state.CategoryHasContent(4);
        case KS::DSXREFERENCE:
            return state.CategoryHasContent(part == KS::DOCUMENT ? 1 : part == KS::PLEADING ? 2 : 3);
        case KS::KEYFACT:
        case KS::KEYFACTSCHARACTERS:
        case KS::KEYFACTSANNOTATION:
        case KS::ISSUEKEYFACTS: return keyFacts;
        // Summaries go with a group only when asked for, and never with the first switch.
        case KS::TRANSCRIPTSUMMARY: return groupMap.GetThirdOption() && !groupMap.GetFirstOption();
        case KS::STRUCTURE: return !groupMap.GetFirstOption();
        case KS::ISSUEANNOTATION:
            if (groupMap.GetFirstOption())
                return part == KS::RESEARCH;
            return !groupMap.GetSecondOption() || part == KS::TRANSCRIPT || part == KS::DOCUMENT;
        case KS::CHARACTERSMARTTAGS: return !groupMap.GetFirstOption() && !groupMap.GetSecondOption();
        }
        return true;
    };
    CTableIdRelationVector list;
    for (const CTableIdRelation& relation : BuildCloneList(source))
        if (kept(relation))
            list.push_back(relation);
    return list;
}

CCXCloneTableQuerySet* CKestrinDBCloner::GetGroupCopySet(CCorvantisDB* db, const CTableIdRelation& relation,
                                                         bool isSource)
{
    CDataGroupGuidMap* map = m_group.map;
    SGroupCopyState* state = isSource ? nullptr : &m_group;
    const int table = relation.GetFirst();
    if (relation.m_tableIds.size() > 1) {
        if (!isSource)
            return new CGroupPartDBCloneTableQuerySet(db, table, relation.GetSecond(), &m_group);
        CCXCloneTableQuerySet* set = PartSet(db, table, relation.GetSecond());
        if (set && table == KS::DSXREFERENCE)
            set->AddField(KS::TVRITEM, 2); // the item's legacy id
        return set;
    }
    switch (table) {
    case KS::TRANSCRIPT: return isSource ? new CTranscriptDatabaseCloneTableQuerySet(db, map) : nullptr;
    case KS::TRANSCRIPTSUMMARY: return isSource ? new CTranscriptSummaryDatabaseCloneTableQuerySet(db, map) : nullptr;
    case KS::DOCUMENT: return isSource ? new CDocumentDatabaseCloneTableQuerySet(db, map) : nullptr;
    case KS::PLEADING: return isSource ? new CPleadingDatabaseCloneTableQuerySet(db, map) : nullptr;
    case KS::RESEARCH: return isSource ? new CResearchDatabaseCloneTableQuerySet(db, map) : nullptr;
    case KS::OUTLINE: return isSource ? new COutlineDatabaseCloneTableQuerySet(db, map) : nullptr;
    case KS::STRUCTURE: return new CGroupStructureDBCloneTableQuerySet(db, state);
    case KS::GROUPMEMBERS: return new CGroupMembersDBCloneTableQuerySet(db, state);
    case KS::ANNOTATION:
        if (!isSource) {
            m_group.copiedIds.clear();
            m_group.citedAnnotations.clear();
        }
        return new CAnnotationDBCloneTableQuerySet(db, state);
    case KS::ANNOTATIONVIDEO:
    case KS::DESIGNATIONVIDEO: return isSource ? nullptr : new CAnnotationVideoDBCloneTableQuerySet(db, table, state);
    case KS::DESIGNATION:
        if (!isSource)
            m_group.copiedIds.clear();
        return isSource ? nullptr : new CDesignationDBCloneTableQuerySet(db, state);
    case KS::KEYFACTSANNOTATION: return isSource ? nullptr : new CKeyFactAnnotationDBCloneTableQuerySet(db, state);
    case KS::TVRITEM:
        if (!isSource) {
            m_group.items.clear();
            CItemQuerySet items(m_pSource, true);
            if (!items.ForEach([&](uint32_t itemId, int itemType, uint32_t legacyId) {
                    m_group.items.emplace(itemId, std::make_pair(itemType, legacyId));
                }))
                Fail("Database Copy Failure: Internal Table Error.", "The source's items cannot be read.");
        }
        return new TVRItemDBCloneTableQuerySet(db, state);
    case KS::TVRITEMNOTE:
    case KS::TVRITEMISSUE:
    case KS::TVROCRSETTINGS: return new CGenericItemRelationshipDBCloneTableQuerySet(db, table, state);
    case KS::TVRITEMDATE: return new CItemDateDBCloneTableQuerySet(db, state);
    case KS::TVRITEMCUSTPROP: return new CCustomPropertyDBCloneTableQuerySet(db, state);
    }
    return nullptr;
}
