#pragma once
// The nine data types of a case's custom properties and the case table that lists them
// (CustPropType): its record, its query set, and the one routine that fills it.
#include "kestrindb/content/CKestrinQuerySet.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class CSortInfo;

// The data type of a custom property: the number stored in CustPropType.Type, in the XML
// attribute PropTypeID and in every value.
using CCustPropType = int32_t;
namespace CustPropTypes {
enum : CCustPropType {
    eDate = 1,
    eDateTime = 2,
    eEditableList = 3,
    eFixedList = 4,
    eCurrency = 5,
    eDecimal = 6,
    eInteger = 7,
    eText = 8,
    eAdvancedText = 9,
};
inline bool IsKnown(CCustPropType type) { return type >= eDate && type <= eAdvancedText; }
} // namespace CustPropTypes

class CCustPropTypeModel {
public:
    CCustPropTypeModel() = default;
    CCustPropTypeModel(int32_t propTypeId, const CString& title, int32_t type)
        : m_nPropTypeId(propTypeId), m_strTitle(title), m_nType(type)
    {
    }
    CCustPropTypeModel(const CCustPropTypeModel&) = default;
    CCustPropTypeModel& operator=(const CCustPropTypeModel&) = default;
    virtual ~CCustPropTypeModel() = default;

    int32_t m_nPropTypeId = 0;
    CString m_strTitle;
    int32_t m_nType = 0;
};

class CCustPropTypeQuerySet : public CKestrinQuerySet, public CCustPropTypeModel {
public:
    // Every row.
    CCustPropTypeQuerySet(IKestrinDB* db, const CSortInfo* sort = nullptr);
    enum EBy { eByPropTypeId, eByType };
    // The row with that PropTypeId, or the rows of that type code.
    CCustPropTypeQuerySet(IKestrinDB* db, EBy by, long value, const CSortInfo* sort = nullptr);

    bool LoadCurrentRecord() override;
    // Title and type; the id is the server's.
    bool SetDataToRecordset() override;
    // Type rows raise the events of custom property definitions.
    int GetDataType() const override { return 47; }
    void ResetCurrentRecord() override { CKestrinQuerySet::ResetCurrentRecord(); }

    // "Date" ... "Text (Advanced)"; "Not a recognized type." for any other code.
    static CString GetTypeName(CCustPropType type);

    // A table of exactly nine rows is left alone; any other receives the nine types in code
    // order (rows already there are kept: a table of three ends with twelve). All in one
    // transaction, so that a run cut short leaves the table as it was.
    static bool AddAllowedTypesToDB(IKestrinDB* db);

private:
    void AddColumns(const CSortInfo* sort);
};
