/*
 * Holds the storage-independent state of one group in a tree and decides which categories it
 * offers. The enabled map says whether a category may be worked with, while the used and
 * all-selected states come in two forms, fixed arrays for built-in categories and maps for custom
 * ones. LoadNavigationCategories fills the list that HasCategory searches and enters custom
 * categories into the enabled map as it goes. Children are held by shared pointers and the parent
 * by a weak one, so parent and child do not keep each other alive.
 */
#include "kestrindb/groups/BaseDataGroup.h"

#include "kestrindb/content/DataGroupModel.h"
#include "kestrindb/core/NaturalSortString.h"
#include "kestrindb/groups/NavigationCategoryManager.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <string>

// A null manager denies the permission, so custom categories are then left out rather than offered
// unchecked.
bool BaseDataGroupPermCallBack::HasPermission(const CString& categoryId)
{
    return m_pManager && m_pManager->HasSpecificPermission(m_registry, categoryId);
}

CBaseDataGroup::CBaseDataGroup()
{
    Reset();
}

CBaseDataGroup::CBaseDataGroup(const CString& name, int id) : m_strName(name), m_nId(id)
{
    Reset();
}

// The CopyFrom call runs this class's version even while a derived object is being built. Children
// are shared with the source, not cloned, and their own parent links stay as they were. The second
// id is not carried over.
CBaseDataGroup::CBaseDataGroup(const CBaseDataGroup& other)
{
    for (int c = 0; c <= EGroupCategory::eDocLevelNotes; ++c)
        m_enabled[c] = true;
    CopyFrom(other, true);
}

// Leaves the name, the id and the custom used and all-selected maps as they are. In the enabled
// map it switches the built-in categories back on, while custom entries keep their value.
void CBaseDataGroup::Reset()
{
    m_bVisible = m_bChildrenSorted = m_bHasChildren = false;
    std::fill(std::begin(m_bUsed), std::end(m_bUsed), false);
    std::fill(std::begin(m_bAllSelected), std::end(m_bAllSelected), false);
    for (int c = 0; c <= EGroupCategory::eDocLevelNotes; ++c)
        m_enabled[c] = true;
}

int CBaseDataGroup::GetParentId() const
{
    const std::shared_ptr<CBaseDataGroup> parent = m_parent.lock();
    return parent ? parent->GetId() : -1;
}

void CBaseDataGroup::CopyFrom(const CBaseDataGroup& other, bool full)
{
    if (&other == this)
        return;
    m_strName = other.m_strName;
    if (m_bCopyId)
        m_nId = other.m_nId;
    m_bVisible = other.m_bVisible;
    m_bChildrenSorted = other.m_bChildrenSorted;
    std::copy(std::begin(other.m_bUsed), std::end(other.m_bUsed), std::begin(m_bUsed));
    std::copy(std::begin(other.m_bAllSelected), std::end(other.m_bAllSelected), std::begin(m_bAllSelected));
    m_bEnableNewCategories = other.m_bEnableNewCategories;
    m_customUsed = other.m_customUsed;
    m_customAllSelected = other.m_customAllSelected;
    m_enabled = other.m_enabled;
    m_navigationCategories = other.m_navigationCategories;
    m_categoryList = other.m_categoryList;
    if (full) {
        m_children = other.m_children;
        m_parent = other.m_parent;
        m_bHasChildren = other.m_bHasChildren;
    }
}

void CBaseDataGroup::AddChild(const std::shared_ptr<CBaseDataGroup>& child)
{
    m_children.push_back(child);
    m_bHasChildren = true;
    m_bChildrenSorted = false;
}

// Sorts on demand: AddChild clears the sorted flag and the next call here sorts once. The stable
// sort keeps children whose names compare equal in their earlier order. The result refers to the
// member itself, so a later AddChild can invalidate iterators into it.
const std::vector<std::shared_ptr<CBaseDataGroup>>& CBaseDataGroup::GetChildren()
{
    if (!m_bChildrenSorted) {
        std::stable_sort(m_children.begin(), m_children.end(), [](const auto& a, const auto& b) {
            return CNaturalSortString(a->GetName()).Compare(CNaturalSortString(b->GetName())) < 0;
        });
        m_bChildrenSorted = true;
    }
    return m_children;
}

bool CBaseDataGroup::HasContent() const
{
    for (int u = uTx; u <= uNotes; ++u)
        if (m_bUsed[u])
            return true;
    // Custom entries count by value, not by presence, because a map entry may hold false.
    return std::any_of(m_customUsed.begin(), m_customUsed.end(), [](const auto& e) { return e.second; });
}

bool CBaseDataGroup::HasCategory(int category) const
{
    return std::any_of(m_categoryList.begin(), m_categoryList.end(),
                       [&](const CategoryEntry& e) { return e.first == category; });
}

bool CBaseDataGroup::GetCategoryInfo(uint32_t fauxType, CString& id, CString& name) const
{
    for (const auto& c : m_navigationCategories)
        if (c.GetFauxKestrinDBType() == fauxType) {
            id = c.GetId();
            name = c.GetName();
            return true;
        }
    return false;
}

bool CBaseDataGroup::IsCategoryEnabled(int category) const
{
    const auto found = m_enabled.find(category);
    if (found == m_enabled.end())
        return category >= 0 && category < EGroupCategory::eFirstCustom;
    return found->second;
}

// A category without an entry is reported but still enabled, through the entry that the assignment
// creates.
void CBaseDataGroup::EnableCategory(int category)
{
    if (!m_enabled.count(category))
        CXLOG_REPORT(CXLOG_ERROR, "the category is not in the enabled map: " + std::to_string(category));
    m_enabled[category] = true;
}

void CBaseDataGroup::DisableCategories(const std::vector<int>& categories)
{
    for (int c : categories)
        m_enabled[c] = false;
}

void CBaseDataGroup::DisableCategories(const std::set<int>& categories)
{
    for (int c : categories)
        m_enabled[c] = false;
}

// Changes existing entries only; a category without one keeps the default from IsCategoryEnabled.
void CBaseDataGroup::SetAllCategoriesEnabled(bool enabled)
{
    for (auto& entry : m_enabled)
        entry.second = enabled;
}

// The position in kTypes is the index into m_bAllSelected: type 19 stands at position 2 and so
// reads the uPle state. Other types are looked up in the custom map, where an unknown one is
// logged and counts as not all selected.
bool CBaseDataGroup::IsContentAllSelected(int dataType) const
{
    // Data types in the order of the all-selected states.
    static const int kTypes[uCount] = {0, 12, 19, 20, 21, 22, 30, 16, 36};
    for (int u = 0; u < uCount; ++u)
        if (kTypes[u] == dataType)
            return m_bAllSelected[u];
    // Answering for type 3 here keeps it out of the error log below.
    if (dataType == 3)
        return false;
    const auto found = m_customAllSelected.find(dataType);
    if (found == m_customAllSelected.end()) {
        CXLOG_REPORT(CXLOG_ERROR, "unable to find bAllSelectState " + std::to_string(dataType));
        return false;
    }
    return found->second;
}

void CBaseDataGroup::LoadNavigationCategories(IKestrinDB* database, std::shared_ptr<ObjReg::CObjectRegistry> registry)
{
    // The callback keeps a bare pointer to the manager, so the manager must outlive it; both last
    // until the load below returns.
    QVNavigationCategory::CNavigationCategoryManager manager(database);
    BaseDataGroupPermCallBack permission(std::move(registry), &manager);
    LoadNavigationCategories(database, &permission);
}

// Both lists are emptied first, so a null database leaves the group with no categories.
// m_navigationCategories keeps every loaded row, even those skipped for the category list, so
// GetCategoryInfo can also find a category the permission check turned down.
void CBaseDataGroup::LoadNavigationCategories(IKestrinDB* database, IDGCCPermCallBack* permission)
{
    m_navigationCategories.clear();
    m_categoryList.clear();
    if (!database)
        return;
    CTVRNavigationCategoryQuerySet set(database, CTVRNavigationCategoryQuerySet::AllFields(), nullptr,
                                       CTVRNavigationCategoryQuerySet::ByOrder());
    set.LoadAll(m_navigationCategories);
    for (const auto& c : m_navigationCategories) {
        if (c.GetOrder() < 0)
            continue; // the stream node
        // Built-in categories are listed without a permission check, and their enabled state is
        // left alone.
        if (c.IsFixed() && EGroupCategory::FromCategoryName(c.GetName()) >= 0) {
            m_categoryList.emplace_back(static_cast<int>(c.GetFauxKestrinDBType()), c.GetName());
            continue;
        }
        // Without a callback no custom category is listed, nor is one that has no parent.
        if (c.GetParentId().IsEmpty() || !permission || !permission->HasPermission(c.GetId()))
            continue;
        const int category = static_cast<int>(c.GetFauxKestrinDBType());
        // Loading again replaces an earlier choice for this category with the default for new
        // ones.
        m_enabled[category] = m_bEnableNewCategories;
        m_categoryList.emplace_back(category, c.GetName());
    }
}
