#pragma once
// Query sets over the group tables whose statements are written whole: the group tree with
// each group's flags, the combination of several groups into one (their all flags, then their
// items) and the items that no visible group holds. Restrictions and sorts added through the
// base have no effect on them.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <map>
#include <memory>
#include <vector>

class CDataGroup;

// One row per group of the tree, in depth-first order of the path: path kind 0 orders
// siblings by id, path kind 1 by name (case-blind).
class CBaseGroupHierarchyQuerySet : public CKestrinQuerySet {
public:
    CBaseGroupHierarchyQuerySet(IKestrinDB* database, int unused, bool descending, bool visibleOnly, int pathKind);
    CString GetSQLQuery() override;
    bool LoadCurrentRecord() override;
    int GetDataType() const override { return 3; }

    // Categories 7 and 8 and 0 to 6 answer their all flag; a custom category its own flag, or
    // for one the row does not know whether any all flag is set.
    bool IsAllSelected(int category) const;
    // As IsAllSelected, or the group has a member of the category and the case such an item.
    bool HasContent(int category) const;

    int32_t m_nGroupId = 0;
    CString m_strName;
    bool m_bVisible = false;
    int32_t m_nParentGroupId = 0;
    int32_t m_nLevel = 0;
    int32_t m_nRootId = 0;
    CString m_strPath;
    bool m_bAll[9] = {};
    bool m_bContent[7] = {};
    std::map<int, bool> m_customAll;
    std::map<int, bool> m_customContent;

private:
    struct SCustom {
        int category;
        int rootType;
    };
    std::vector<SCustom> m_custom;
    bool m_bDescending;
    bool m_bVisibleOnly;
    int m_nPathKind;
};

// The all flags of the listed groups combined: a flag is set when a listed group has it set
// and holds no member of the category.
class CCombineAllFlagsForGroups : public CKestrinQuerySet {
public:
    CCombineAllFlagsForGroups(IKestrinDB* database, const std::vector<unsigned long>& groupIds);
    CString GetSQLQuery() override;
    bool LoadCurrentRecord() override;
    int GetDataType() const override { return 3; }

    // A new group with the combined flags; the categories still to be combined item by item
    // are appended to the list. Null, logged, when the set does not open.
    std::shared_ptr<CDataGroup> GetCombinedGroup(std::vector<int>& categories);
    // Sets the combined custom category flags on the group; categories not all selected are
    // appended to the list.
    void CombineCustomCategoryFlags(const std::shared_ptr<CDataGroup>& group, std::vector<int>& categories);

    bool m_bAllTx = false, m_bAllDoc = false, m_bAllPle = false, m_bAllRes = false, m_bAllKF = false,
         m_bAllNotes = false, m_bAllChar = false, m_bAllOutline = false, m_bAllItemNotes = false;

private:
    std::string m_strIds;
};

// The items of the listed categories that the listed groups hold together.
class CCombineSelectionSetsForGroups : public CKestrinQuerySet {
public:
    CCombineSelectionSetsForGroups(IKestrinDB* database, const std::vector<int>& categories,
                                   const std::vector<unsigned long>& groupIds);
    CString GetSQLQuery() override;
    bool LoadCurrentRecord() override;
    int GetDataType() const override { return 3; }

    int32_t m_nContentType = -1;
    int32_t m_nContentId = 0;

private:
    std::vector<int> m_categories;
    std::string m_strIds;
};

// The items of a category that no visible group holds; a navigation value -N names custom
// category N of documents or pleadings.
class CUnassignedContentItemsQS : public CKestrinQuerySet {
public:
    CUnassignedContentItemsQS(IKestrinDB* database, int category, int navigationValue = 0);
    CString GetSQLQuery() override;
    bool LoadCurrentRecord() override;
    int GetDataType() const override { return 3; }

    int32_t m_nItemId = 0;

private:
    int m_nCategory;
    int m_nNavigationValue;
};
