#pragma once
// Adding and deleting a custom navigation category touch the category, its custom property
// relationships, the groups' category flags and the parent links of its children. Each runs in
// one transaction: it happens whole or not at all. The count against the limit and the insert
// are serialised with every other writer of the categories, so that two clients at the limit
// add one category between them.
#include "kestrindb/content/NavigationCategoryID.h"

class IKestrinDB;

class CNewNavCatSqlProc {
public:
    enum ECustomPropAssignment : int { eNoCustomProps = 0, eCloneParentCustomProps = 1, eAllCustomProps = 2 };

    explicit CNewNavCatSqlProc(IKestrinDB* db) : m_pDB(db) {}

    // Inserts the record (name, parent, location, permission, flags) as a new custom category
    // with a new id and the order after the last one below the report nodes, relates custom
    // properties to it by the assignment (1: those of the item type to clone, 2: all), and
    // gives the record its id, order and faux type. False, with nothing written, when the
    // parent is no category, the limit of custom categories is reached or a statement fails.
    bool Insert(QVNavigationCategory::CNavigationCategoryDetailData& record, ECustomPropAssignment assignment,
                long kestrinDBTypeToClone, int maxCategories);

    CString m_strNewId;
    long m_nNewSortOrdinal = 999;
    long m_nNewFauxType = 0;
    bool m_bMaxExceeded = false;

private:
    bool Run(const QVNavigationCategory::CNavigationCategoryDetailData& record, ECustomPropAssignment assignment,
             long kestrinDBTypeToClone, int maxCategories, std::string& error);
    IKestrinDB* m_pDB;
};

class CDeleteNavCatSqlProc {
public:
    explicit CDeleteNavCatSqlProc(IKestrinDB* db) : m_pDB(db) {}

    // Deletes a custom category that holds no content: its group flags and custom property
    // relationships go, its children take its parent. A fixed category, an unknown id and a
    // category with content are refused with every row kept.
    bool Delete(const CString& id);

private:
    bool Run(const CString& id, std::string& error);
    IKestrinDB* m_pDB;
};

// Statements that every writer of the categories takes first inside its transaction: the
// fixed rows are locked until it ends (on engines that lock rows; a single-writer engine
// serialises the transactions themselves).
bool LockNavigationCategories(IKestrinDB& db, std::string& error);
