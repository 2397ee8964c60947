#pragma once
// The query sets of the business entity table: the firms that own the cases.
#include "platform/mfc/CString.h"
#include "repositorydb/schema/CRepositoryQuerySet.h"

class CBusinessEntityQuerySet : public CRepositoryQuerySet {
public:
    explicit CBusinessEntityQuerySet(IRepositoryDB* database);

    bool LoadCurrentRecord() override;
    bool AddNew() override;
    bool SetDataToRecordset() override;
    void AssignRow(const CBusinessEntityQuerySet& other);
    // *firstId (when given) is 0, or the id of this set's first row when it has rows.
    int32_t CopyToDatabase(IRepositoryDB* destination, bool preserveIds, unsigned long* firstId);

    bool m_bWriteIdentity = false;
    int32_t m_nId = 0; // BE_UID
    CString m_strName, m_strAddress1, m_strAddress2, m_strSuburb, m_strCity, m_strPostcode, m_strCountry, m_strPhone,
        m_strFax, m_strDisplayName, m_strType;
    bool m_bBillable = true;
    CString m_strQvcId; // BE_QVC_BEUID
};

class CBusinessEntityQuerySetById : public CBusinessEntityQuerySet {
public:
    CBusinessEntityQuerySetById(IRepositoryDB* database, int32_t businessId);
};
