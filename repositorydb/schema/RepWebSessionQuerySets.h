#pragma once
// The query sets of the client session table (one row per open client session) and of the
// session report table, and the counts and lists of the recently active sessions: a session
// counts while fewer seconds than the repository's session time-out have passed since its last
// update, by the server's clock. The token is the client machine's identity text.
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/COleDateTime.h"
#include "repositorydb/schema/CRepositoryQuerySet.h"
#include "repositorydb/schema/IRepositoryDB.h"

#include <cstdint>
#include <string>
#include <vector>

// The first eleven columns of a session row. Session ids are GUID texts, kept braced and in
// upper case.
class CRepWebSessionQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepWebSessionQuerySet(IRepositoryDB* database);

    bool LoadCurrentRecord() override;
    // Inserts the row by one statement, with the server's UTC time as its last update and NULL
    // for an empty access token, client application or client machine; false when it failed.
    bool AddNew() override;
    bool SetDataToRecordset() override;
    void AssignRow(const CRepWebSessionQuerySet& other);
    // With preserveIds a row whose session id the destination has is updated in place; every
    // other row is inserted with its session id.
    int32_t CopyToDatabase(IRepositoryDB* destination, bool preserveIds);

    bool m_bWriteIdentity = false;
    CString m_strSessionId;
    int32_t m_nUserId = 0, m_nCaseId = 0;
    COleDateTime m_lastUpdated; // as stored, without zone conversion
    CString m_strCaseDbConn, m_strCaseFolder, m_strExpiryId, m_strAccessToken, m_strClientApplication;
    int32_t m_nFlags = 0;
    CString m_strClientMachine;
};

class CRepWebSessionQuerySetById : public CRepWebSessionQuerySet {
public:
    CRepWebSessionQuerySetById(IRepositoryDB* database, const char* sessionId);
};

class CRepWebSessionReportQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepWebSessionReportQuerySet(IRepositoryDB* database);

    bool LoadCurrentRecord() override;
    bool AddNew() override;
    // The session id is written braced.
    bool SetDataToRecordset() override;
    void AssignRow(const CRepWebSessionReportQuerySet& other);
    int32_t CopyToDatabase(IRepositoryDB* destination, bool preserveIds);

    bool m_bWriteIdentity = false;
    int32_t m_nId = 0; // WSR_ID
    CString m_strSessionId, m_strReportGuid;
    int32_t m_nReportType = 0;
};

class CRepWebSessionReportQuerySetById : public CRepWebSessionReportQuerySet {
public:
    CRepWebSessionReportQuerySetById(IRepositoryDB* database, int32_t reportId);
};

struct SAccessListItem {
    CString m_strUser; // "user name (last name, first name)"
    CString m_strClientApplication;
    CString m_strClientMachine;
};

class CRepWebSessionAccessQuerySet : public CSimpleQuerySet {
public:
    explicit CRepWebSessionAccessQuerySet(IRepositoryDB* database);

    // A null id leaves that restriction out. Counts answer 0 on any failure; lists append to
    // the vector and answer its size.
    unsigned long CountByUserAndCase(const int32_t* user, const int32_t* caseId);
    unsigned long CountByTokenUserAndCase(const char* token, const int32_t* user, const int32_t* caseId);
    unsigned long CountByToken(const char* token, const int32_t* user);
    unsigned long CountByOtherToken(const char* token, bool onlyDifferent, const int32_t* user);
    unsigned long ListByUserAndCase(const int32_t* user, const int32_t* caseId, std::vector<SAccessListItem>& items);
    unsigned long ListExcludingSession(const char* token, const int32_t* user, const int32_t* caseId,
                                       const char* session, std::vector<SAccessListItem>& items);
    unsigned long ListForSession(const char* token, const int32_t* user, const int32_t* caseId, const char* session,
                                 std::vector<SAccessListItem>& items);
    unsigned long ListByToken(const char* token, const int32_t* user, std::vector<SAccessListItem>& items);
    unsigned long ListByOtherToken(const char* token, const int32_t* user, std::vector<SAccessListItem>& items);

private:
    // Conditions appended to the WHERE clause, with the values bound to their "?" markers.
    struct SFilter {
        std::string text;
        std::vector<_variant_t> params;
        SFilter operator+(const SFilter& other) const;
    };

    std::string Column(int32_t field) const;
    SFilter User(const int32_t* user) const;
    SFilter Case(const int32_t* caseId) const;
    SFilter Session(const char* session, bool equal) const;
    SFilter TokenEqual(const char* token) const;
    SFilter TokenNotEqual(const char* token, bool onlyDifferent) const;
    // The live-session condition of the WHERE clause.
    std::string Live() const;
    unsigned long DoCount(const SFilter& filter);
    unsigned long DoList(std::vector<SAccessListItem>& items, const SFilter& filter);

    IRepositoryDB* m_pDB;
};

// The stored form of a session GUID text: braced and upper case when it is a GUID, else as given
// (a text holding a NUL whole, so that the engine refuses it instead of finding the GUID before it).
std::string SessionGuidText(const std::string& text);
std::string SessionGuidText(const char* text);
