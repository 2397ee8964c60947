/*
 * Gives a group its selections per category, loads them from the database and reports them in
 * change events. Initialize runs once per object and either sets up an empty new group, for id -1,
 * or loads the group row, then the flags of custom categories, then the single members. Most
 * categories keep a selection in m_selections, while annotation notes and doc-level notes also
 * have plain flags. The enabled map inherited from the base guards many of the setters and
 * getters, and a force argument bypasses it. Events and the custom category summary walk the
 * category list, so LoadNavigationCategories has to run before they can cover custom categories.
 */
#include "kestrindb/groups/DataGroup.h"

#include "CorvantisDB/connection/CEventHub.h"
#include "kestrindb/events/CaseChangeEvents.h"
#include "kestrindb/content/CharacterQuerySets.h"
#include "kestrindb/content/GroupCategoryTables.h"
#include "kestrindb/groups/GroupMemberTblQuerySets.h"
#include "kestrindb/groups/GroupTblQuerySets.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <string>

namespace {
[[noreturn]] void Raise(int kind, const std::string& text)
{
    throw CCXException(kind, text, "", "DataGroup", 0);
}
} // namespace

CDataGroup::CDataGroup() : CBaseDataGroup("New Group", -1)
{
    Initialize(nullptr);
    SetAllCategoriesEnabled(true);
}

CDataGroup::CDataGroup(const CString& name) : CBaseDataGroup(name, -1)
{
    Initialize(nullptr);
    SetAllCategoriesEnabled(true);
}

// The id must be set before Initialize, which chooses between a new and a stored group by it. A
// name given here is replaced by the stored one when the group row is read.
CDataGroup::CDataGroup(int groupId, const CString* name, IKestrinDB* database) : CBaseDataGroup()
{
    m_nId = groupId;
    if (name)
        m_strName = *name;
    Initialize(database);
    SetAllCategoriesEnabled(true);
}

CDataGroup::CDataGroup(const CDataGroup& other) : CBaseDataGroup()
{
    CopyFrom(other, true);
}

// The modified flag is not copied, so the target keeps its own. With withLinks false the target
// also keeps its own children and parent object, though m_nParentId is taken over.
void CDataGroup::CopyFrom(const CDataGroup& other, bool withLinks)
{
    if (&other == this)
        return;
    CBaseDataGroup::CopyFrom(other, withLinks);
    m_bLoaded = other.m_bLoaded;
    m_bAllNotes = other.m_bAllNotes;
    m_bAllItemNotes = other.m_bAllItemNotes;
    m_nLastEventCode = other.m_nLastEventCode;
    m_nParentId = other.m_nParentId;
    m_selections = other.m_selections;
    m_enabled = other.m_enabled;
}

// Mode 0 always makes the copy a new group; mode 1 does so only when the source is hidden. For a
// source with id 7 and the copy-id flag set, mode 1 gives -1 if it is hidden and 7 if it is
// visible. The loaded flag comes along, so after copying a loaded group Initialize does not clear
// the copied selections.
int CDataGroup::CopyAsNew(const CDataGroup& other, int mode)
{
    CopyFrom(other, false);
    if (mode == 0 || (mode == 1 && !other.IsVisible()))
        m_nId = -1;
    return mode;
}

// Visibility, the enabled map, used flags and children do not take part in the comparison.
bool CDataGroup::operator==(const CDataGroup& other) const
{
    if (m_strName != other.m_strName || m_bLoaded != other.m_bLoaded || m_nId != other.m_nId ||
        m_bAllNotes != other.m_bAllNotes || m_bAllItemNotes != other.m_bAllItemNotes ||
        m_nParentId != other.m_nParentId || m_bEnableNewCategories != other.m_bEnableNewCategories ||
        m_selections.size() != other.m_selections.size())
        return false;
    // The sizes were found equal above, so b cannot run past its end while a is walked.
    for (auto a = m_selections.begin(), b = other.m_selections.begin(); a != m_selections.end(); ++a, ++b)
        if (a->first != b->first || !a->second.SameSelection(b->second))
            return false;
    return true;
}

bool CDataGroup::IsModified()
{
    if (m_bModified)
        return true;
    const int size = static_cast<int>(m_selections.size());
    for (int c = 0; c < size; ++c)
        if (m_selections[c].IsChanged())
            return true;
    return false;
}

void CDataGroup::SetAllAnnotationNotes(bool on)
{
    if (IsCategoryEnabled(EGroupCategory::eAnnotationNotes))
        m_bAllNotes = on;
}

void CDataGroup::SetAllDocLevelNotes(bool on)
{
    if (IsCategoryEnabled(EGroupCategory::eDocLevelNotes))
        m_bAllItemNotes = on;
}

// Without force a disabled category reads as off, but the stored flag is kept and shows again once
// the category is enabled.
bool CDataGroup::GetAllAnnotationNotes(bool force) const
{
    return (force || IsCategoryEnabled(EGroupCategory::eAnnotationNotes)) && m_bAllNotes;
}

bool CDataGroup::GetAllDocLevelNotes(bool force) const
{
    return (force || IsCategoryEnabled(EGroupCategory::eDocLevelNotes)) && m_bAllItemNotes;
}

// A disabled category is left untouched and does not mark the group as modified. The two notes
// categories are set through their flags here, not through m_selections.
void CDataGroup::SetCategoryAll(int category, bool on)
{
    if (!IsCategoryEnabled(category))
        return;
    m_bModified = true;
    if (category == EGroupCategory::eAnnotationNotes)
        m_bAllNotes = on;
    else if (category == EGroupCategory::eDocLevelNotes)
        m_bAllItemNotes = on;
    else
        m_selections[category].SetAll(on);
}

void CDataGroup::SetAllCategories(bool on)
{
    if (IsCategoryEnabled(EGroupCategory::eAnnotationNotes))
        m_bAllNotes = on;
    if (IsCategoryEnabled(EGroupCategory::eDocLevelNotes))
        m_bAllItemNotes = on;
    // This loop also reaches the notes categories when they are enabled, so their selection
    // entries follow the flags set above. IsEverythingSelected reads those entries, not the flags.
    for (const auto& [category, enabled] : m_enabled)
        if (enabled)
            m_selections[category].SetAll(on);
    m_bModified = true;
}

void CDataGroup::ResetDisabledCategories()
{
    std::vector<int> disabled;
    for (const auto& [category, enabled] : m_enabled)
        if (!enabled)
            disabled.push_back(category);
    for (int category : disabled) {
        // SetCategoryAll ignores disabled categories, so each is enabled just for the call and
        // disabled again afterwards. As a result the group counts as modified whenever at least
        // one category is disabled.
        m_enabled[category] = true;
        SetCategoryAll(category, false);
        m_enabled[category] = false;
    }
}

bool CDataGroup::IsEverythingSelected()
{
    for (const auto& [category, enabled] : m_enabled)
        if (enabled && !m_selections[category].IsEverything())
            return false;
    return true;
}

// For a negative category, or a disabled one without force, the caller gets the one spare
// selection. Changes made through that reference do not reach the group's categories, and later
// refused calls return the same object.
CDataGroup::Selection& CDataGroup::GetSelectionSet(int category, IKestrinDB* database, bool force)
{
    Initialize(database);
    if (category >= 0 && (force || IsCategoryEnabled(category)))
        return m_selections[category];
    return m_spare;
}

bool CDataGroup::IsAllKeyFacts(IKestrinDB* database, bool force)
{
    return GetSelectionSet(EGroupCategory::eKeyFacts, database, force).IsEverything();
}

// Counts entries, whether or not anything is selected in them, and gives 0 when there is no entry
// for 13 itself. With entries for 0, 13 and 15 the result is 2.
int CDataGroup::CountSelectionsFrom13() const
{
    const auto from = m_selections.find(13);
    return from == m_selections.end() ? 0 : static_cast<int>(std::distance(from, m_selections.end()));
}

void CDataGroup::MarkUsed(int category)
{
    // The used flags are kept in their own order: transcripts, documents, pleadings, research,
    // key facts, characters, outlines.
    static const EUsed kUsed[] = {uTx, uDoc, uPle, uRes, uOutline, uKF, uChar, uNotes, uItemNotes};
    // Category numbers and flag positions differ from 4 on: category 4 sets uOutline, which is
    // position 6, and category 5 sets uKF, which is position 4.
    if (category >= 0 && category <= EGroupCategory::eDocLevelNotes)
        m_bUsed[kUsed[category]] = true;
    else
        m_customUsed[category] = true;
}

void CDataGroup::ClearChangedFlags()
{
    const int size = static_cast<int>(m_selections.size());
    for (int c = 0; c < size; ++c)
        m_selections[c].SetChanged(false);
}

// ---- storage ----

void CDataGroup::Initialize(IKestrinDB* database)
{
    if (m_bLoaded)
        return;
    m_bNoLoad = false;
    m_nParentId = 0;
    // These are the values of a new group; for a stored one LoadGroupRow overwrites all three.
    m_bVisible = m_bAllNotes = m_bAllItemNotes = true;
    if (m_nId == -1) {
        const int size = static_cast<int>(m_selections.size());
        for (int c = 0; c < size; ++c) {
            m_selections[c].Clear();
            m_selections[c].SetChanged(false);
        }
    } else if (!Load(database)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to load group with id " + std::to_string(m_nId));
    }
    m_bLoaded = true;
    m_bModified = false;
}

// Having nothing to read from, or having read already, counts as success; false means that the
// group row does not exist.
bool CDataGroup::Load(IKestrinDB* database)
{
    if (m_bNoLoad || !database)
        return true;
    if (!LoadGroupRow(database))
        return false;
    // The order matters. The row and the category flags reset whole selections, so single members
    // have to be added after them. Clearing the changed flags comes last so that the loading
    // itself is not taken for an edit.
    LoadCategoryFlags(database);
    LoadMembers(database);
    ClearChangedFlags();
    m_bLoaded = true;
    m_bModified = false;
    m_bNoLoad = true;
    return true;
}

bool CDataGroup::LoadGroupRow(IKestrinDB* database)
{
    CBasicGroupByIdQuerySet row(database, m_nId);
    // A table that cannot be opened raises an exception, while a missing row is an ordinary false
    // result that the caller handles.
    if (!row.Open())
        Raise(3, "Failed to open group table.");
    if (!row.MoveFirst())
        return false;
    m_strName = row.m_strName;
    m_nParentId = row.m_nParentGroupId;
    // The index is the category number, with outlines before key facts, so the array needs one
    // entry for each category from 0 through eCharacters.
    const bool flags[] = {row.m_bAllTx, row.m_bAllDoc, row.m_bAllPle, row.m_bAllRes,
                          row.m_bAllOutline, row.m_bAllKF, row.m_bAllChar};
    for (int c = 0; c <= EGroupCategory::eCharacters; ++c) {
        Selection& s = m_selections[c];
        s.SetAll(!flags[c]); // empties either way
        s.SetAll(flags[c]);
        if (flags[c])
            MarkUsed(c);
    }
    m_bAllNotes = row.m_bAllNotes;
    m_bAllItemNotes = row.m_bAllItemNotes;
    // The notes flags are assigned in both directions, while the loop above only ever turns a used
    // flag on.
    m_bUsed[uNotes] = row.m_bAllNotes;
    m_bUsed[uItemNotes] = row.m_bAllItemNotes;
    m_bVisible = row.m_bVisible;
    m_bHasChildren = row.m_nChildCount > 0;
    return true;
}

void CDataGroup::LoadCategoryFlags(IKestrinDB* database)
{
    CBasicGroupWithCatFlgQuerySet flags(database, m_nId);
    if (!flags.Open())
        Raise(3, "Failed to open group category flag query set.");
    if (flags.MoveFirst())
        do {
            // In a do-while loop continue goes to the condition, so MoveNext still runs and the
            // walk moves on.
            if (flags.m_nGroupId != m_nId)
                continue;
            Selection& s = m_selections[flags.m_nCategory];
            s.SetAll(!flags.m_bAllSelected);
            s.SetAll(flags.m_bAllSelected);
            // This may store false for a category that does have members; LoadMembers then sets it
            // to true when it selects the first of them.
            m_customUsed[flags.m_nCategory] = flags.m_bAllSelected;
        } while (flags.MoveNext());
}

// Expects a non-null database, which Load checks. Documents and pleadings may belong to a custom
// category, so their category numbers are gathered first and looked up while the member rows are
// walked.
void CDataGroup::LoadMembers(IKestrinDB* database)
{
    // The navigation categories of the group's member documents and pleadings, one query each.
    std::map<unsigned long, int> documentCategory, pleadingCategory;
    for (auto [table, column, out] : {std::tuple{"Document", "DocumentId", &documentCategory},
                                      std::tuple{"Pleading", "PleadingId", &pleadingCategory}}) {
        ado::ResultSet rows;
        const std::string t = table, c = column;
        // Table and column names are the literals from the loop header; the group id is passed as
        // a parameter. Items without a category are left out and so are missing from the map.
        if (!database->QueryRows("SELECT " + c + ", NavCatID FROM " + t + " WHERE NavCatID IS NOT NULL AND " + c +
                                     " IN (SELECT " + c + " FROM GroupMembers WHERE GroupId = ?)",
                                 {_variant_t(static_cast<int32_t>(m_nId))}, rows, nullptr))
            Raise(3, "Failed to open group member query set.");
        for (const auto& row : rows.rows)
            (*out)[static_cast<unsigned long>(row[0].ToInt64())] = static_cast<int>(row[1].ToInt64());
    }
    CBasicGroupMemberByIdQuerySet members(database, static_cast<uint32_t>(m_nId));
    if (!members.Open())
        Raise(3, "Failed to open group member query set.");
    auto select = [&](int category, unsigned long id) {
        m_selections[category].Select(id);
        MarkUsed(category);
    };
    // An item missing from the map or mapped to 0 stays in its built-in category. Document 42 with
    // NavCatID 15 is selected in category 15; without one it is selected in category 1.
    auto custom = [](const std::map<unsigned long, int>& map, unsigned long id, int builtIn) {
        const auto found = map.find(id);
        return found == map.end() || found->second == 0 ? builtIn : found->second;
    };
    if (members.MoveFirst())
        do {
            // The first non-zero id decides, so a row adds at most one item, and a row with no id
            // set adds nothing.
            if (members.m_nTranscriptId)
                select(0, members.m_nTranscriptId);
            else if (members.m_nDocumentId)
                select(custom(documentCategory, members.m_nDocumentId, 1), members.m_nDocumentId);
            else if (members.m_nPleadingId)
                select(custom(pleadingCategory, members.m_nPleadingId, 2), members.m_nPleadingId);
            else if (members.m_nResearchId)
                select(3, members.m_nResearchId);
            else if (members.m_nOutlineId)
                select(4, members.m_nOutlineId);
            else if (members.m_nKeyFactId)
                select(5, members.m_nKeyFactId);
            else if (members.m_nCharacterId)
                select(6, members.m_nCharacterId);
        } while (members.MoveNext());
}

// Saves only a group that is both hidden and without a stored parent; for others the call does
// nothing.
void CDataGroup::SaveIfHiddenRoot(IKestrinDB* database, CEventConsumer* consumer, bool useOnlyActiveCharacters)
{
    if (IsVisible() || m_nParentId != 0)
        return;
    Save(database, consumer, useOnlyActiveCharacters);
}

// The consumer is checked first because filling the event may query the database.
void CDataGroup::RaiseChangeEvent(IKestrinDB* database, CEventConsumer* consumer)
{
    if (!consumer)
        return;
    CGroupEvent event(m_nLastEventCode);
    FillGroupEvent(database, event, m_nId);
    consumer->OnEvent(event);
}

// Fills in only the id, parent and visibility, so it needs no database and the event carries no
// selections.
void CDataGroup::SendDeleteEvent(CEventConsumer* consumer, int number)
{
    if (!consumer)
        return;
    CGroupEvent event(number);
    event.m_nGroupId = static_cast<uint32_t>(m_nId);
    event.m_nParentId = m_nParentId;
    event.m_bVisible = m_bVisible;
    consumer->OnEvent(event);
}

void CDataGroup::FillGroupEvent(IKestrinDB* database, CGroupEvent& event, int groupId)
{
    event.m_nGroupId = static_cast<uint32_t>(groupId);
    event.m_nParentId = GetParentId();
    event.m_bVisible = m_bVisible;
    event.m_strName = m_strName;
    // Categories in the order of the event's id sets.
    static const int kIdSets[CGroupEvent::iIdSets] = {0, 1, 3, 2, 4, 6, 5};
    for (int i = 0; i < CGroupEvent::iIdSets; ++i) {
        std::set<unsigned long> ids;
        // A false result means that everything is selected; the slot then keeps its initial set
        // and the all flags below carry that information.
        if (GetSelectedIds(ids, kIdSets[i], database))
            event.m_ids[i] = std::set<int32_t>(ids.begin(), ids.end());
    }
    for (const auto& [category, name] : m_categoryList) {
        if (EGroupCategory::FromCategoryName(name) >= 0)
            continue;
        const int root = CTVRNavigationCategoryQuerySet::GetRootDBTypeFromDSType(database, -category);
        // Taking the reference creates the entry, so each custom category gets an id set in the
        // event even when it stays empty.
        std::set<int32_t>& out = event.m_customIds[category];
        std::set<unsigned long> ids;
        if ((root == 12 || root == 19) && GetSelectedIds(ids, category, database))
            out = std::set<int32_t>(ids.begin(), ids.end());
        event.m_customAll[category] = GetSelectionSet(category, database, false).IsEverything();
    }
    static const int kAll[] = {0, 1, 3, 2, 4, 5, 6};
    for (int i = 0; i < 7; ++i)
        event.m_bAll[i] = GetSelectionSet(kAll[i], database, false).IsEverything();
    event.m_bAll[CGroupEvent::aNotes] = GetAllAnnotationNotes(false);
    event.m_bAll[CGroupEvent::aItemNotes] = GetAllDocLevelNotes(false);
}

// Returns false with an empty set when everything is selected, so callers must not read that as
// nothing selected. True means that the set is exact. With 5 excluded from a table holding 4, 5
// and 6, the set becomes 4 and 6. Only this all-except mode needs a database, and it raises an
// exception without one.
bool CDataGroup::GetSelectedIds(std::set<unsigned long>& out, int category, IKestrinDB* database)
{
    out.clear();
    const Selection& s = m_selections[category];
    if (s.IsEverything())
        return false;
    if (!s.IsAllMode()) {
        out = s.GetIncluded();
        return true;
    }
    // All except the excluded: every item of the category's own table; of the characters, the
    // active ones.
    if (category == EGroupCategory::eCharacters) {
        if (!database)
            Raise(3, "Failed to open table.");
        CActiveCharactersQuerySet characters(database, true);
        if (!characters.Open(false))
            Raise(3, "Failed to open table.");
        if (characters.MoveFirst())
            do {
                const unsigned long id = characters.GetCharacterId();
                if (!s.GetExcluded().count(id))
                    out.insert(id);
            } while (characters.MoveNext());
        return true;
    }
    int rootType = 0;
    if (category > EGroupCategory::eDocLevelNotes)
        rootType = CTVRNavigationCategoryQuerySet::GetRootDBTypeFromDSType(database, -category);
    // Custom categories have no table of their own: root type 19 uses the table of category 2 and
    // any other root that of category 1. The condition in the query gets the original category
    // number.
    const SGroupCategoryTable* t =
        category > EGroupCategory::eDocLevelNotes ? GroupCategoryTable(rootType == 19 ? 2 : 1) : GroupCategoryTable(category);
    ado::ResultSet rows;
    // The checks stand before the query because its text is built from t and the database; a
    // category without a table ends in the same exception.
    if (!database || !t ||
        !database->QueryRows("SELECT " + std::string(t->idColumn) + " FROM " + t->table + " WHERE " +
                                 GroupCategoryItemsCondition(*database, category, t->characters),
                             {}, rows, nullptr))
        Raise(3, "Failed to open table.");
    for (const auto& row : rows.rows) {
        const auto id = static_cast<unsigned long>(row[0].ToInt64());
        if (!s.GetExcluded().count(id))
            out.insert(id);
    }
    return true;
}

// Sorts the group's custom categories into fully and partly selected ones and returns whether at
// least one of them has a non-empty selection. Built-in names and fixed categories are skipped,
// and a category missing from the navigation list is still classified.
bool SCustomCategorySelection::Classify(IKestrinDB* database, CDataGroup& group)
{
    m_fullySelected.clear();
    m_bDocumentsPartly = m_bPleadingsPartly = false;
    bool any = false;
    for (const auto& [category, name] : group.GetCategoryList()) {
        if (EGroupCategory::FromCategoryName(name) >= 0)
            continue;
        const auto& categories = group.GetNavigationCategories();
        // The fuzz build's clang (before 16) cannot capture a structured binding.
        const int wanted = category;
        const auto found = std::find_if(categories.begin(), categories.end(), [wanted](const auto& c) {
            return static_cast<int>(c.GetFauxKestrinDBType()) == wanted;
        });
        if (found != categories.end() && found->IsFixed())
            continue;
        const int root = CTVRNavigationCategoryQuerySet::GetRootDBTypeFromDSType(database, -category);
        const CDataGroup::Selection& s = group.GetSelectionSet(category, database, false);
        // Partly means neither everything nor nothing: three chosen documents count, an empty
        // selection does not.
        const bool partly = !s.IsEverything() && !s.IsEmpty();
        if (s.IsEverything())
            m_fullySelected.push_back(category);
        else if (partly)
            m_partlySelected.emplace_back(category, root == 12);
        if (root == 12)
            m_bDocumentsPartly = partly;
        else if (root == 19)
            m_bPleadingsPartly = partly;
        any = any || !s.IsEmpty();
    }
    return any;
}
