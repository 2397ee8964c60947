#pragma once
// The counts and lists of the recently active client sessions: a session counts while fewer
// seconds than the repository's session time-out have passed since its last update, by the
// server's clock. The token is the client machine's identity text.
#include "CorvantisDB/CSimpleQuerySet.h"
#include "platform/mfc/CString.h"
#include "repositorydb/CRepositoryDB.h"

#include <cstdint>
#include <string>
#include <vector>

struct SAccessListItem {
    CString m_strUser; // "user name (last name, first name)"
    CString m_strClientApplication;
    CString m_strClientMachine;
};

class CRepWebSessionAccessQuerySet : public CSimpleQuerySet {
public:
    explicit CRepWebSessionAccessQuerySet(CRepositoryDB* database);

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
    std::string Column(int32_t field) const;
    std::string User(const int32_t* user) const;
    std::string Case(const int32_t* caseId) const;
    std::string Session(const char* session, bool equal) const;
    std::string TokenEqual(const char* token) const;
    std::string TokenNotEqual(const char* token, bool onlyDifferent) const;
    // The live-session condition of the WHERE clause.
    std::string Live() const;
    unsigned long DoCount(const std::string& suffix);
    unsigned long DoList(std::vector<SAccessListItem>& items, const std::string& suffix);

    CRepositoryDB* m_pDB;
};

// The stored form of a session GUID text: braced and upper case when it is a GUID, else as given.
std::string SessionGuidText(const char* text);
