#pragma once
// The query sets of the case table: all columns of a case, one case by id, and the set that
// holds a case row against other connections while its state changes.
#include "platform/mfc/CString.h"
#include "repositorydb/schema/CRepositoryQuerySet.h"

class CRepCaseQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepCaseQuerySet(IRepositoryDB* database);

    bool LoadCurrentRecord() override;
    bool AddNew() override;
    // Stops at the first column that cannot be written.
    bool SetDataToRecordset() override;
    void AssignRow(const CRepCaseQuerySet& other);
    int32_t CopyToDatabase(IRepositoryDB* destination, bool preserveIds);

    bool m_bWriteIdentity = false;
    int32_t m_nId = 0;
    int32_t m_nBusinessEntityId = 0;
    CString m_strNumber, m_strName;
    COleDateTime m_estStart, m_estEnd, m_actStart, m_actEnd;
    CString m_strCountry, m_strCity, m_strCourtType, m_strCourtName, m_strLocation, m_strClientRef, m_strComment;
    int32_t m_nState = 0;
    int32_t m_nRepositoryUserId = 0; // C_RUID
    CString m_strCatalog;
};

class CRepCaseQuerySetById : public CRepCaseQuerySet {
public:
    CRepCaseQuerySetById(IRepositoryDB* database, int32_t caseId);
};

// While open inside a transaction the case row is held for this connection: other connections
// cannot change it until the transaction ends.
class CRepPessimisticCaseQuerySet : public CRepositoryQuerySet {
public:
    CRepPessimisticCaseQuerySet(IRepositoryDB* database, int32_t caseId);

    bool Open(bool useWriter = false) override;
    int GetCursorType() override { return ado::adOpenStatic; }
    int GetLockType() override { return ado::adLockPessimistic; }
    bool LoadCurrentRecord() override { return true; }

    long GetState();
    // Writes C_STATE into the current record and saves it.
    bool SetState(long state);

private:
    int32_t m_nCaseId;
};
