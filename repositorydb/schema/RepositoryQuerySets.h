#pragma once
// The query sets of the repository table, which holds the one row with the repository's name
// and version.
#include "platform/mfc/CString.h"
#include "repositorydb/schema/CRepositoryQuerySet.h"

class CRepositoryTblQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepositoryTblQuerySet(IRepositoryDB* database);

    bool LoadCurrentRecord() override;
    bool AddNew() override;
    bool SetDataToRecordset() override;
    // Copies the row members of another set.
    void AssignRow(const CRepositoryTblQuerySet& other);
    int32_t CopyToDatabase(IRepositoryDB* destination, bool preserveIds);

    bool m_bWriteIdentity = false;
    int32_t m_nId = 0; // R_UID
    CString m_strName;
    int32_t m_nVersion = 0;
    int32_t m_nBusinessEntityId = 0;
    int32_t m_nUserId = 0;
    int32_t m_nCaseId = 0;
    CString m_strQvcId;
    int32_t m_nMinorVersion = 0;

private:
    // Columns read as NULL are written back as NULL while their member keeps the empty value,
    // so that writing the row back changes only what the caller changed.
    bool m_bNullBusinessEntity = true, m_bNullUser = true, m_bNullCase = true, m_bNullQvcId = true;
};

class CRepositoryTblQuerySetById : public CRepositoryTblQuerySet {
public:
    CRepositoryTblQuerySetById(IRepositoryDB* database, int32_t id);
};
