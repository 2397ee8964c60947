#pragma once
// The one place that changes the set of navigation categories of a case: the fixed categories
// of every case, custom categories added, changed and deleted within a limit, the content they
// hold, which of them the active user may see, and whether that user may move content between
// them. Every change is announced as a CNavigationCategoryEvent (class 16300).
#include "CorvantisDB/connection/CEventHub.h"
#include "kestrindb/content/NavigationCategoryID.h"
#include "platform/devkitcx/ObjectRegistry.h"

#include <memory>
#include <vector>

class IKestrinDB;

namespace QVNavigationCategory {

class CNavigationCategoryManager : public CEventProducer {
public:
    // Event numbers of class 16300.
    enum EEvent : int { eAfterDelete = 9, eAfterInsert = 11, eAfterUpdate = 13, eBeforeDelete = 22, eGeneral = 37 };

    explicit CNavigationCategoryManager(IKestrinDB* db);
    ~CNavigationCategoryManager() override = default;
    std::string GetName() const override { return "CNavigationCategoryManager"; }

    // Inserts the fixed category when its id is absent, else gives it the name and flags again
    // (its order stays).
    bool AddFixed(const CString& id, const CString& name, int order, int flags);
    // All twelve, each whether or not another failed; true when all succeeded.
    bool AddFixedCategoriesToDatabase();
    // The same rows into a case just made: one statement for all twelve into a table without
    // rows, the one-by-one road above for any other table or when that statement is refused.
    bool AddFixedCategoriesToNewCase();

    // Assignment 0 none, 1 the custom properties of the data type to clone, 2 all of them.
    bool AddNavigationCategory(CNavigationCategoryDetailData& record, unsigned customPropAssignment,
                               long dataTypeToClone);
    bool UpdateNavigationCategory(CNavigationCategoryDetailData& record);
    bool DeleteNavigationCategory(const CString& id, long fauxType);
    // The content filed under a custom category; 0 for a fixed one.
    unsigned long CustomCategoryItemCount(const CString& id, const long* fauxType = nullptr);
    // The categories with every bit of flags | 32, fixed ones only when all is set, without the
    // custom ones the active user may not see; the caller owns the records.
    void GetNavigationCategories(std::shared_ptr<ObjReg::CObjectRegistry> registry,
                                 std::vector<CNavigationCategoryDetailData*>& out, bool all, unsigned long flags);
    // A category without a permission id is open to all; one with it needs a user with any level.
    bool HasSpecificPermission(std::shared_ptr<ObjReg::CObjectRegistry> registry,
                               const CNavigationCategoryDetailData* record);
    bool HasSpecificPermission(std::shared_ptr<ObjReg::CObjectRegistry> registry, const CString& id);
    // An active user above level 4 in a case whose status flag 1 is known to be clear.
    bool EnableContentMoves(std::shared_ptr<ObjReg::CObjectRegistry> registry);
    // The fixed categories in the pane's default order; ids already in the map keep theirs.
    static void SetDefaultOrder(CNavigationCategoryOrderMap& map);
    // "MaxCategories" of the current user's navigation category settings; 5 when missing.
    static int GetMaxCategories();
    void SendGeneralEvent();

private:
    IKestrinDB* m_pDB;
};

} // namespace QVNavigationCategory
