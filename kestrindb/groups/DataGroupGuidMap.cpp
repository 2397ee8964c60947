/*
 * Answers whether an item, a file or another visible group belongs to one data group. Load reads
 * the group's row into the all-flags, reads member ids with their upper-case GUIDs for the
 * categories not taken whole, and then, depending on the options, tests the visible groups for
 * shared content. The questions read only those flags and maps, so Load has to succeed before they
 * are asked. The options and SetDataGroup must come before Load, because the loading steps consult
 * them. Where an all-flag is set, its map stays empty and the flag alone answers.
 */
#include "kestrindb/groups/DataGroupGuidMap.h"

#include "CorvantisDB/schema/VersionUpgrade.h"
#include "kestrindb/groups/GroupTblQuerySets.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cctype>

namespace {
namespace KS = KestrinSchema;
// The position of the group id among the fields of GROUPMEMBERS; each member set is restricted by
// it.
constexpr int32_t kGroupIdField = 2;
constexpr const char* kCharacterText = "Character Info place holder";

CString Upper(const std::string& text)
{
    // GUIDs are stored and file names compared in this form, so that a match does not depend on
    // case. The lambda takes an unsigned char because std::toupper is undefined for negative char
    // values.
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return CString(upper);
}
} // namespace

// ---- the member sets ----

CGroupGuidsQuerySet::CGroupGuidsQuerySet(IKestrinDB* database, uint32_t groupId, int32_t memberField, int32_t table,
                                         int32_t guidField, const char* name)
    : CKestrinQuerySet(database), m_nMemberField(memberField), m_nTable(table), m_nGuidField(guidField), m_pszName(name)
{
    // The set joins the member rows to the item table, whose field 0 is the item id, and then
    // keeps the rows of one group. A member row without an item in the table therefore yields no
    // entry.
    AddField(KS::GROUPMEMBERS, memberField);
    AddField(table, guidField);
    CDataRestriction joined(KS::GROUPMEMBERS, memberField, table, 0, rkFieldEquals);
    AddModifier(&joined);
    CDataRestriction byGroup(KS::GROUPMEMBERS, kGroupIdField, groupId);
    AddModifier(&byGroup);
}

bool CGroupGuidsQuerySet::Load(std::map<unsigned long, CString>& map)
{
    if (!Open()) {
        CXLOG_REPORT(CXLOG_ERROR, std::string(m_pszName) + "::Load - failed to open");
        return false;
    }
    // Characters get the fixed text in place of a GUID; their map serves as a list of ids.
    const bool characters = m_nTable == KS::CHARACTER;
    // A set that opens but holds no rows is a success and leaves the map as it was; only a failed
    // open answers false.
    if (MoveFirst())
        do {
            const auto id = static_cast<unsigned long>(GetFieldLong(KS::GROUPMEMBERS, m_nMemberField));
            if (!map.count(id))
                map[id] = characters ? CString(kCharacterText) : Upper(GetFieldString(m_nTable, m_nGuidField).str());
        } while (MoveNext());
    return true;
}

// The numbers are, in order, the member field in GROUPMEMBERS that holds the item id and the GUID
// field in the item table. The text is used only in the log.
CTranscriptGuidsByGroupQuerySet::CTranscriptGuidsByGroupQuerySet(IKestrinDB* database, uint32_t groupId)
    : CGroupGuidsQuerySet(database, groupId, 0, KS::TRANSCRIPT, 1, "CTranscriptGuidsByGroupQuerySet")
{
}
CResearchGuidsByGroupQuerySet::CResearchGuidsByGroupQuerySet(IKestrinDB* database, uint32_t groupId)
    : CGroupGuidsQuerySet(database, groupId, 3, KS::RESEARCH, 2, "CResearchGuidsByGroupQuerySet")
{
}
COutlineGuidsByGroupQuerySet::COutlineGuidsByGroupQuerySet(IKestrinDB* database, uint32_t groupId)
    : CGroupGuidsQuerySet(database, groupId, 6, KS::OUTLINE, 10, "COutlineGuidsByGroupQuerySet")
{
}
// Field 0 is the id the join already uses; its value is not read as a GUID, because Load writes
// the fixed text for this table.
CCharactersByGroupQuerySet::CCharactersByGroupQuerySet(IKestrinDB* database, uint32_t groupId)
    : CGroupGuidsQuerySet(database, groupId, 7, KS::CHARACTER, 0, "CCharactersByGroupQuerySet")
{
}

// ---- loading ----

bool CDataGroupGuidMap::Load(IKestrinDB* database, uint32_t groupId, ICXCloneProgress* progress)
{
    // The maps are emptied before the checks, so a refused load leaves no members of an earlier
    // group in them.
    for (IdMap* map : {&m_transcripts, &m_pleadings, &m_documents, &m_research, &m_outlines, &m_characters})
        map->clear();
    m_nGroupId = groupId;
    if (groupId == 0 || !database)
        return false;
    // The order matters: LoadMembers reads only the categories whose all-flag LoadGroup has left
    // off.
    if (!LoadGroup(database) || !LoadMembers(database))
        return false;
    // With all groups copied and neither the second nor the third option on, the visible groups
    // are not tested and no related group is added.
    if (m_bAllGroups && !m_bSecondOption && !m_bThirdOption)
        return true;
    return LoadVisibleGroups(database, progress);
}

bool CDataGroupGuidMap::LoadGroup(IKestrinDB* database)
{
    CBasicGroupByIdQuerySet row(database, static_cast<int32_t>(m_nGroupId));
    if (!row.Open()) {
        CXLOG_REPORT(CXLOG_ERROR, "CDataGroupGuidMap::LoadGroup - failed to open CBasicGroupByIdQuerySet");
        return false;
    }
    if (!row.MoveFirst()) {
        CXLOG_REPORT(CXLOG_ERROR, "CDataGroupGuidMap::LoadGroup - no current record");
        return false;
    }
    // The flags are overwritten only once the row has been read; when this method answers false
    // before that, they keep their earlier values.
    m_bAllTx = row.m_bAllTx;
    m_bAllPle = row.m_bAllPle;
    m_bAllDoc = row.m_bAllDoc;
    m_bAllRes = row.m_bAllRes;
    m_bAllOutline = row.m_bAllOutline;
    m_bAllChar = row.m_bAllChar;
    m_bAllKF = row.m_bAllKF;
    AggregateAllStatus(database);
    return true;
}

void CDataGroupGuidMap::AggregateAllStatus(IKestrinDB* database)
{
    // Custom categories hang below the documents or the pleadings, so an all-flag may stay only if
    // the custom categories below it are selected whole too. Example: both flags are on and one
    // category with root 12 is partly selected; m_bAllDoc goes off, m_bAllPle stays, and
    // LoadMembers then reads the documents one by one.
    if (!m_bAllDoc && !m_bAllPle)
        return;
    std::vector<CTVRNavigationCategoryQuerySet::Record> custom;
    CTVRNavigationCategoryQuerySet set(database, CTVRNavigationCategoryQuerySet::AllFields(), nullptr,
                                       CTVRNavigationCategoryQuerySet::ByOrder());
    if (!set.LoadCustom(custom)) {
        CXLOG_REPORT(CXLOG_ERROR, "Error loading custom categories.");
        return;
    }
    auto* group = dynamic_cast<CDataGroup*>(m_pDataGroup);
    for (const auto& c : custom) {
        // Once both flags are off, no further category can change the result.
        if (!m_bAllDoc && !m_bAllPle)
            break;
        const int root = CTVRNavigationCategoryQuerySet::GetRootDBTypeFromNavCatId(database, c.GetId());
        const int faux = static_cast<int>(c.GetFauxKestrinDBType());
        // A category leaves the flags alone only when it is enabled and wholly selected. Without a
        // CDataGroup to ask, each category counts as not wholly selected.
        if (group && group->IsCategoryEnabled(faux) && group->GetSelectionSet(faux, database, false).IsEverything())
            continue;
        if (root == 12)
            m_bAllDoc = false;
        else
            m_bAllPle = false;
    }
}

bool CDataGroupGuidMap::LoadMembers(IKestrinDB* database)
{
    if (!m_bAllTx && !CTranscriptGuidsByGroupQuerySet(database, m_nGroupId).Load(m_transcripts))
        return false;
    if (!m_bAllRes && !CResearchGuidsByGroupQuerySet(database, m_nGroupId).Load(m_research))
        return false;
    // Pleadings (19) and documents (12) are read from the content views by item type; the other
    // categories use the query sets.
    if (!m_bAllPle && !LoadContentMembers(database, 19, m_pleadings))
        return false;
    if (!m_bAllDoc && !LoadContentMembers(database, 12, m_documents))
        return false;
    if (IsCategoryEnabled(EGroupCategory::eOutlines) && !m_bAllOutline &&
        !COutlineGuidsByGroupQuerySet(database, m_nGroupId).Load(m_outlines))
        return false;
    // The character members are needed only when the copy is limited to the group.
    if (m_bAllGroups)
        return true;
    CCharactersByGroupQuerySet(database, m_nGroupId).Load(m_characters);
    return true;
}

bool CDataGroupGuidMap::LoadContentMembers(IKestrinDB* database, int dataType, IdMap& map)
{
    ado::ResultSet rows;
    std::string error;
    if (!database->QueryRows("SELECT TVRContentView.LegacyId, TVRContentView.GUID FROM TVRGroupItemView INNER JOIN "
                             "TVRContentView ON TVRGroupItemView.ItemId = TVRContentView.ItemId WHERE "
                             "(TVRGroupItemView.GroupId = ?) AND (TVRGroupItemView.ItemType = ?)",
                             {_variant_t(static_cast<int32_t>(m_nGroupId)), _variant_t(static_cast<int32_t>(dataType))},
                             rows, &error)) {
        CXLOG_REPORT(CXLOG_ERROR, "failed to open replication content by group: " + error);
        return false;
    }
    // A repeated id takes the GUID of its last row, while the query sets keep the first.
    for (const auto& row : rows.rows)
        map[static_cast<unsigned long>(row[0].ToInt64())] = Upper(row[1].ToString());
    return true;
}

bool CDataGroupGuidMap::LoadVisibleGroups(IKestrinDB* database, ICXCloneProgress* progress)
{
    CBasicGroupQuerySet groups(database);
    CDataRestriction visible(KS::QVGROUP, 9, true);
    groups.AddModifier(&visible);
    if (progress) {
        progress->SetStatus(" Loading data group...");
        progress->StepProgress(1);
    }
    if (!groups.Open()) {
        CXLOG_REPORT(CXLOG_ERROR, "CDataGroupGuidMap::LoadVisibleGroups - failed to open CBasicGroupQuerySet");
        return false;
    }
    if (!groups.MoveFirst()) {
        CXLOG_REPORT(CXLOG_INFO, "CDataGroupGuidMap::LoadVisibleGroups - no current record");
        return true;
    }
    // The ids are collected and the set is closed first, because TestRelatedGroup runs its own
    // reads on the same database for each of them.
    std::vector<uint32_t> ids;
    do
        ids.push_back(static_cast<uint32_t>(groups.m_nGroupId));
    while (groups.MoveNext());
    groups.Close();
    const int count = static_cast<int>(ids.size());
    for (int i = 0; i < count; ++i) {
        if (progress) {
            CString status;
            status.Format(" Loading group %d of %d...", i + 1, count);
            progress->SetSubTaskStatus(status.str());
            progress->StepSubProgress(1);
        }
        TestRelatedGroup(database, ids[static_cast<size_t>(i)]);
    }
    return true;
}

void CDataGroupGuidMap::TestRelatedGroup(IKestrinDB* database, uint32_t groupId)
{
    // Without a group to compare with nothing is related, and a group already found is not read
    // again.
    if (!m_pDataGroup || m_relatedGroups.count(groupId))
        return;
    auto group = std::make_unique<CDataGroup>(static_cast<int>(groupId), nullptr, database);
    bool related = false;
    for (int c = 0; c <= EGroupCategory::eCharacters && !related; ++c) {
        const CDataGroup::Selection& s = group->GetSelectionSet(c, database, false);
        // A category the other group takes whole is related as soon as the loaded group has any
        // content there; there is no id list to compare.
        if (s.IsEverything()) {
            related = HasCategoryContent(c);
            continue;
        }
        bool isExplicit = true;
        std::vector<unsigned long> ids;
        s.GetIdList(isExplicit, ids);
        const int dataType = EGroupCategory::ToDataType(c);
        related = std::any_of(ids.begin(), ids.end(), [&](unsigned long id) { return HasId(dataType, id); });
    }
    // The map takes ownership of a related group; an unrelated one is freed on return.
    if (related)
        m_relatedGroups.emplace(groupId, std::move(group));
}

// ---- questions ----

bool CDataGroupGuidMap::HasId(int dataType, unsigned long id) const
{
    // An all-flag answers before the map is searched. Key facts (21) are never found by id here,
    // and type 22 always passes.
    switch (dataType) {
    case 0: return m_bAllTx || m_transcripts.count(id);
    case 12: return m_bAllDoc || m_documents.count(id);
    case 19: return m_bAllPle || m_pleadings.count(id);
    case 20: return m_bAllRes || m_research.count(id);
    case 30: return m_bAllOutline || m_outlines.count(id);
    case 21: return false;
    case 22: return true;
    default:
        CXLOG_REPORT(CXLOG_ERROR, "CDataGroupGuidMap::HasId - error attempting to query with invalid type.");
        return false;
    }
}

bool CDataGroupGuidMap::AnyValueIn(const IdMap& map, const std::string& upperName)
{
    // The GUID is looked for anywhere in the name, so a file named after its item with an
    // extension still matches. Empty values are skipped because an empty text is found in every
    // name and would let all files pass.
    return std::any_of(map.begin(), map.end(),
                       [&](const auto& e) { return !e.second.IsEmpty() && upperName.find(e.second.str()) != std::string::npos; });
}

bool CDataGroupGuidMap::HasFile(int dataType, const CString& fileName) const
{
    const std::string upper = Upper(fileName.str()).str();
    switch (dataType) {
    case 0: return HasTranscriptFile(fileName);
    case 12: return m_bAllDoc || AnyValueIn(m_documents, upper);
    case 19: return m_bAllPle || AnyValueIn(m_pleadings, upper);
    case 20: return m_bAllRes || AnyValueIn(m_research, upper);
    case 30: return m_bAllOutline || AnyValueIn(m_outlines, upper);
    default:
        CXLOG_REPORT(CXLOG_ERROR, "CDataGroupGuidMap::HasFile - error attempting to query with invalid type.");
        return false;
    }
}

bool CDataGroupGuidMap::HasTranscriptFile(const CString& fileName) const
{
    if (fileName.IsEmpty()) {
        CXLOG_REPORT(CXLOG_ERROR, "File not supplied.");
        return false;
    }
    // The empty name is refused before the all-flag is asked, so it fails even when all
    // transcripts are taken.
    return m_bAllTx || AnyValueIn(m_transcripts, Upper(fileName.str()).str());
}

bool CDataGroupGuidMap::IsCategoryEnabled(int category) const
{
    return m_pDataGroup && m_pDataGroup->IsCategoryEnabled(category);
}

bool CDataGroupGuidMap::HasCategoryContent(int category) const
{
    // The numbers are group categories, not the data types that HasId takes: documents are 1 here
    // and 12 there.
    switch (category) {
    case 0: return !m_transcripts.empty() || m_bAllTx;
    case 1: return !m_documents.empty() || m_bAllDoc;
    case 2: return !m_pleadings.empty() || m_bAllPle;
    case 3: return !m_research.empty() || m_bAllRes;
    case 4: return !m_outlines.empty() || m_bAllOutline;
    case 6: return true;
    default: return false;
    }
}

bool CDataGroupGuidMap::IsEverythingSelected() const
{
    // Key facts and characters do not count towards this answer.
    return m_bAllTx && m_bAllPle && m_bAllDoc && m_bAllRes && m_bAllOutline;
}

bool CDataGroupGuidMap::IsItemInRelatedGroup(uint32_t groupId, int dataType, long id) const
{
    // The group id only decides whether to go on; the item itself is then looked up among those of
    // the loaded group. Type 55 and the id -1 stand for no single item, so the relation alone is
    // enough.
    if (!m_relatedGroups.count(groupId))
        return false;
    if (dataType == 55 || id == -1)
        return true;
    // Answered by the flag because HasId refuses every key fact.
    if (dataType == 21)
        return m_bAllKF;
    if (dataType == 22)
        return true;
    return HasId(dataType, static_cast<unsigned long>(id));
}

CDataGroupGuidMap::IdMap& CDataGroupGuidMap::GetIdMap(int dataType)
{
    switch (dataType) {
    case 0: return m_transcripts;
    case 12: return m_documents;
    case 19: return m_pleadings;
    case 20: return m_research;
    case 30: return m_outlines;
    // An unknown type gets a spare map, so the caller always holds a valid reference and cannot
    // alter the members of a real category.
    default: return m_other;
    }
}
