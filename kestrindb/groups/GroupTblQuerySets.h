#pragma once
// Query sets over the group rows (QvGroup), alone or with their parent and child count, the
// custom category flags of a group, group ids and group paths, and the event of a group row.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/core/KestrinDBEvents.h"
#include "platform/mfc/CString.h"

#include <vector>

class CSortInfo;

// The event of a change to a group row; the name travels with events 8 and 10 to 13.
class CKestrinDBGroupEvent : public CKestrinDBEvent {
public:
    CKestrinDBGroupEvent(int eventNumber, int tableId, uint32_t objectId, uint32_t dataType, const CString& name)
        : CKestrinDBEvent(eventNumber, tableId, objectId, dataType), m_strName(name)
    {
    }
    CZelEvent* Clone() const override { return new CKestrinDBGroupEvent(*this); }
    CString m_strName;
};

// One QvGroup row as a record; fields 0 to 11 of the table in schema order.
class CBasicGroupQuerySet : public CKestrinQuerySet {
public:
    CBasicGroupQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 3; }
    // Visible keeps its value; everything else is emptied.
    void ResetCurrentRecord() override;
    CZelEvent* CreateEvent(int eventNumber, int tableId, uint32_t objectId, int dataType) override;

    int32_t m_nGroupId = 0;
    CString m_strName;
    bool m_bAllTx = false, m_bAllDoc = false, m_bAllRes = false, m_bAllPle = false, m_bAllKF = false,
         m_bAllChar = false, m_bAllNotes = false;
    bool m_bVisible = true;
    bool m_bAllOutline = false, m_bAllItemNotes = false;

protected:
    // The group columns of the own texts, in field order, qualified by GP.
    static const char* GroupColumns();
};

class CGroupQuerySet : public CBasicGroupQuerySet {
public:
    explicit CGroupQuerySet(IKestrinDB* database, int unused = 0, const CSortInfo* sort = nullptr);
};

class CGroupByIdQuerySet : public CBasicGroupQuerySet {
public:
    CGroupByIdQuerySet(IKestrinDB* database, int32_t groupId, int unused = 0, const CSortInfo* sort = nullptr);
};

// Groups whose id is in the list; an empty list matches no row.
class CBasicGroupByIdsQuerySet : public CBasicGroupQuerySet {
public:
    CBasicGroupByIdsQuerySet(IKestrinDB* database, const std::vector<unsigned long>& ids,
                             const CSortInfo* sort = nullptr);
};

class CFindGroupByNameQuerySet : public CBasicGroupQuerySet {
public:
    CFindGroupByNameQuerySet(IKestrinDB* database, const CString& name, const CSortInfo* sort = nullptr);
};

// Groups of the name under the parent; with parent 0, groups of the name at any depth.
class CFindGroupByNameAndParentQuerySet : public CBasicGroupQuerySet {
public:
    CFindGroupByNameAndParentQuerySet(IKestrinDB* database, const CString& name, int32_t parentId,
                                      const CSortInfo* sort = nullptr);
};

// Groups that hold every listed transcript and every listed document as members.
class CFindGroupByCriteriaQuerySet : public CBasicGroupQuerySet {
public:
    CFindGroupByCriteriaQuerySet(IKestrinDB* database, const std::vector<unsigned long>& transcriptIds,
                                 const std::vector<unsigned long>& documentIds, const CSortInfo* sort = nullptr);
    bool GetWhereText(CString& out, bool continuation) override;

private:
    std::vector<unsigned long> m_transcriptIds;
    std::vector<unsigned long> m_documentIds;
};

class CGroupByCriteriaQuerySet : public CFindGroupByCriteriaQuerySet {
public:
    CGroupByCriteriaQuerySet(IKestrinDB* database, int unused1, int unused2,
                             const std::vector<unsigned long>& transcriptIds,
                             const std::vector<unsigned long>& documentIds, const CSortInfo* sort = nullptr);
};

// Every group with its parent id (0 for a root) and its number of child groups.
class CBasicGroupWithParentQuerySet : public CBasicGroupQuerySet {
public:
    explicit CBasicGroupWithParentQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    CString GetSQLQuery() override;
    bool LoadCurrentRecord() override;
    void ResetCurrentRecord() override;

    int32_t m_nParentGroupId = 0;
    int32_t m_nChildCount = 0;

protected:
    // The statement with the condition (empty for none) between the joins and GROUP BY.
    CString Compose(const CString& where) const;
};

class CBasicGroupByIdQuerySet : public CBasicGroupWithParentQuerySet {
public:
    CBasicGroupByIdQuerySet(IKestrinDB* database, int32_t groupId, const CSortInfo* sort = nullptr);
    CString GetSQLQuery() override;
    int32_t m_nRequestedId;
};

// The children of a group; with parent 0 the root groups.
class CBasicGroupByParentQuerySet : public CBasicGroupWithParentQuerySet {
public:
    CBasicGroupByParentQuerySet(IKestrinDB* database, int32_t parentId, const CSortInfo* sort = nullptr);
    CString GetSQLQuery() override;
    int32_t m_nRequestedParent;
};

// The visible root groups of the name.
class CFindRootGroupByNameQuerySet : public CBasicGroupWithParentQuerySet {
public:
    CFindRootGroupByNameQuerySet(IKestrinDB* database, const CString& name, const CSortInfo* sort = nullptr);
    CString GetSQLQuery() override;
    CString m_strRequestedName;
};

// GroupCategoryFlags rows. The text reads every row; the reader keeps those of its group.
class CBasicGroupWithCatFlgQuerySet : public CKestrinQuerySet {
public:
    CBasicGroupWithCatFlgQuerySet(IKestrinDB* database, int32_t groupId);
    CString GetSQLQuery() override;
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 3; }
    void ResetCurrentRecord() override;

    int32_t m_nGroupId = 0;
    int32_t m_nCategory = 0;
    bool m_bAllSelected = false;
};

// Group ids other than 1, 4 and 5; read only.
class CGroupIdQuerySet : public CKestrinQuerySet {
public:
    explicit CGroupIdQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override { return false; }
    int GetDataType() const override { return 3; }
    void ResetCurrentRecord() override;
    int32_t m_nGroupId = 0;
};

class CReportWizardGroupQuerySet : public CKestrinQuerySet {
public:
    explicit CReportWizardGroupQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    bool LoadCurrentRecord() override;
    int GetDataType() const override { return 3; }
    void ResetCurrentRecord() override;
    int32_t m_nGroupId = 0;
    CString m_strName;
};

// The path of a visible group, from TVRGroupPathView.
class CGroupPathForGroupID : public CKestrinQuerySet {
public:
    CGroupPathForGroupID(IKestrinDB* database, int32_t groupId);
    bool LoadCurrentRecord() override;
    int GetDataType() const override { return 3; }
    void ResetCurrentRecord() override;
    CString m_strPath;
};
