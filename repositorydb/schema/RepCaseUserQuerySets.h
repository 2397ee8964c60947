#pragma once
// The case leases of users (one row per case and user: the time of the last lease by the
// server's clock and the user's case flags), the server's clock they are measured by, and the
// taking of a lease that two connections never both win.
#include "repositorydb/schema/CRepositoryQuerySet.h"

// Whole seconds since 1970-01-01 00:00 UTC by the database server's clock at the statement;
// this machine's clock when the server's cannot be read.
int64_t GetSQLServerTime(CCorvantisDB* database);

class CRepCaseUserQuerySet : public CRepositoryQuerySet {
public:
    // Flag values of CU_STATE that the lease uses.
    static constexpr int32_t kExclusive = 8;
    static constexpr int32_t kOffline = 4;

    explicit CRepCaseUserQuerySet(IRepositoryDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    // Sets the date member to the server's time and answers it.
    int64_t SetDateToServerTime();

    int32_t m_nCaseId = 0, m_nUserId = 0;
    int64_t m_nDate = 0;
    int32_t m_nState = 0;

private:
    bool SetDate();
};

class CRepCaseUserQuerySetByCase : public CRepCaseUserQuerySet {
public:
    CRepCaseUserQuerySetByCase(IRepositoryDB* database, int32_t caseId);
};

class CRepCaseUserQuerySetByCaseAndUser : public CRepCaseUserQuerySetByCase {
public:
    CRepCaseUserQuerySetByCaseAndUser(IRepositoryDB* database, int32_t caseId, int32_t userId);
};

// The leases that had expired when the set was made: CU_DATE before the server's time less the
// time-out.
class CRepCaseUserQuerySetByTimeOut : public CRepCaseUserQuerySet {
public:
    CRepCaseUserQuerySetByTimeOut(IRepositoryDB* database, int32_t timeoutSeconds);

    int64_t GetLimit() const { return m_nLimit; }

private:
    int64_t m_nLimit;
};

// Takes the user's exclusive lease on the case in one transaction, serialised on the case's
// row: the case is held while any lease row of it is younger than the time-out ("greater
// than" the limit) or has CU_STATE 4 exactly, whichever user holds it; otherwise the user's
// row is renewed or added with the exclusive flag.
class CCaseUserProc {
public:
    CCaseUserProc(IRepositoryDB* database, const int32_t& caseId, const int32_t& userId);

    // Whether the run completed (the case may still have been held: see GetResult).
    bool Execute();
    bool GetResult() const { return m_bResult; }

    int32_t m_nLeaseTimeout = 30;

private:
    IRepositoryDB* m_pDB;
    const int32_t& m_nCaseId;
    const int32_t& m_nUserId;
    bool m_bResult = false;
};
