#pragma once
// The folders of a case's content: folders named by navigation categories live in the case
// table CaseLocations and are linked from the category's row; the four fixed categories fall
// back to fixed folders of the case folder. CCaseDirectory finds a category's folder by walking
// up the category tree.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

class IKestrinDB;

// The event table number of case locations.
constexpr int kCaseLocationEventTable = 52;

class CaseLocationQuerySet : public CKestrinQuerySet {
public:
    explicit CaseLocationQuerySet(IKestrinDB* database);

    int GetDataType() const override { return kCaseLocationEventTable; }
    int GetEventTableId() const override { return kCaseLocationEventTable; }
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;

    // The new row's id in id; 0xFFFFFFFF when the insert failed.
    bool AddLocation(const CString& location, unsigned long& id);
    bool GetLocation(unsigned long id, CString& location);
    bool DeleteLocation(unsigned long id);

    CString m_strLocation;
    unsigned long m_nLocationId = 0;

private:
    void SelectById(unsigned long id);
};

class CCaseDirectory {
public:
    explicit CCaseDirectory(IKestrinDB* database) : m_pDB(database) {}

    // The folder of a fixed category (with a trailing separator); empty, and logged, for any
    // other id.
    CString FixedLocation(const CString& categoryId);
    // The category's own Location and its parent's id; raises a CCXException when the lookup
    // cannot run. Both stay as they were when no row names the category.
    void GetContentLocation(CString& location, const CString& categoryId, CString& parentId);
    // The folder of the category or of its nearest ancestor that has one, else the fixed folder
    // of the last category reached. A chain that comes back to an id it passed stops there.
    bool GetCategoryLocation(CString& location, const CString& categoryId);

private:
    IKestrinDB* m_pDB;
};
