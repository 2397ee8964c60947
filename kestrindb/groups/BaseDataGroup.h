#pragma once
// The part of a data group that does not depend on its storage: name, id, place in the group
// tree, visibility, the categories it uses, the categories the user may work with now, and the
// case's navigation categories the group can show.
#include "kestrindb/content/NavigationCategoryID.h"
#include "platform/devkitcx/ObjectRegistry.h"
#include "platform/mfc/CString.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class IKestrinDB;
namespace QVNavigationCategory {
class CNavigationCategoryManager;
}

// Asks whether the current user may see a category (by its NC_Id text).
class IDGCCPermCallBack {
public:
    virtual bool HasPermission(const CString& categoryId) = 0;

protected:
    ~IDGCCPermCallBack() = default;
};

class BaseDataGroupPermCallBack : public IDGCCPermCallBack {
public:
    BaseDataGroupPermCallBack(std::shared_ptr<ObjReg::CObjectRegistry> registry,
                              QVNavigationCategory::CNavigationCategoryManager* manager)
        : m_pManager(manager), m_registry(std::move(registry))
    {
    }
    virtual ~BaseDataGroupPermCallBack() = default;
    bool HasPermission(const CString& categoryId) override;

private:
    QVNavigationCategory::CNavigationCategoryManager* m_pManager;
    std::shared_ptr<ObjReg::CObjectRegistry> m_registry;
};

class CBaseDataGroup {
public:
    // The used flags and all-selected states, in their stored order.
    enum EUsed : int { uTx, uDoc, uPle, uRes, uKF, uChar, uOutline, uNotes, uItemNotes, uCount };
    using CategoryEntry = std::pair<int, CString>;

    CBaseDataGroup();
    CBaseDataGroup(const CString& name, int id);
    CBaseDataGroup(const CBaseDataGroup& other);
    CBaseDataGroup& operator=(const CBaseDataGroup&) = delete;
    virtual ~CBaseDataGroup() = default;

    virtual bool HasChildren() const { return !m_children.empty(); }
    // The parent object's id while it lives; -1 otherwise.
    virtual int GetParentId() const;
    // Name, id (when the copy-id flag is set), flags, maps, navigation categories and the
    // category list; with full also the children, the parent and the has-children flag.
    virtual void CopyFrom(const CBaseDataGroup& other, bool full);

    void Reset();
    CString GetName() const { return m_strName; }
    int GetId() const { return m_nId; }
    int GetSecondId() const { return m_nSecondId; }
    void SetSecondId(int id) { m_nSecondId = id; }
    bool IsVisible() const { return m_bVisible; }
    bool IsUsed(EUsed which) const { return m_bUsed[which]; }
    std::shared_ptr<CBaseDataGroup> GetParent() const { return m_parent.lock(); }
    void SetParent(const std::shared_ptr<CBaseDataGroup>& parent) { m_parent = parent; }
    void AddChild(const std::shared_ptr<CBaseDataGroup>& child);
    // In natural name order (numbers compared as numbers).
    const std::vector<std::shared_ptr<CBaseDataGroup>>& GetChildren();
    // Any used flag but the doc-level notes', or any custom used flag.
    bool HasContent() const;
    bool HasChildrenOrContent() const { return HasChildren() || HasContent(); }
    bool HasCategory(int category) const;
    bool GetCategoryInfo(uint32_t fauxType, CString& id, CString& name) const;
    // A category missing from the enabled map counts as enabled when built in (below 9).
    bool IsCategoryEnabled(int category) const;
    void EnableCategory(int category);
    void DisableCategory(int category) { m_enabled[category] = false; }
    void DisableCategories(const std::vector<int>& categories);
    void DisableCategories(const std::set<int>& categories);
    void SetAllCategoriesEnabled(bool enabled);
    bool IsContentAllSelected(int dataType) const;
    bool GetEnableNewCategories() const { return m_bEnableNewCategories; }
    void SetEnableNewCategories(bool enable) { m_bEnableNewCategories = enable; }
    void SetCopyId(bool copy) { m_bCopyId = copy; }

    // Loads the navigation categories and the category list; custom categories are offered
    // only when the registry's user may see them.
    void LoadNavigationCategories(IKestrinDB* database, std::shared_ptr<ObjReg::CObjectRegistry> registry);
    void LoadNavigationCategories(IKestrinDB* database, IDGCCPermCallBack* permission);
    const std::vector<QVNavigationCategory::CNavigationCategoryDetailData>& GetNavigationCategories() const
    {
        return m_navigationCategories;
    }
    const std::vector<CategoryEntry>& GetCategoryList() const { return m_categoryList; }
    const std::map<int, bool>& GetEnabledMap() const { return m_enabled; }

protected:
    std::vector<std::shared_ptr<CBaseDataGroup>> m_children;
    CString m_strName = "New Group";
    int m_nId = -1;
    int m_nSecondId = 0;
    std::weak_ptr<CBaseDataGroup> m_parent;
    bool m_bVisible = false;
    bool m_bChildrenSorted = false;
    bool m_bHasChildren = false;
    bool m_bUsed[uCount] = {};
    std::map<int, bool> m_customUsed;
    bool m_bAllSelected[uCount] = {};
    std::map<int, bool> m_customAllSelected;
    bool m_bCopyId = true;
    bool m_bEnableNewCategories = true;
    std::vector<QVNavigationCategory::CNavigationCategoryDetailData> m_navigationCategories;
    std::map<int, bool> m_enabled;
    std::vector<CategoryEntry> m_categoryList;
};
