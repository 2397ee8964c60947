#pragma once
// The query sets of the client-application table and of the repository options: the session
// time-out and the directory sign-in options.
#include "platform/mfc/CString.h"
#include "repositorydb/schema/CRepositoryQuerySet.h"

class CRepClientQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepClientQuerySet(IRepositoryDB* database);

    bool LoadCurrentRecord() override;
    bool AddNew() override;
    bool SetDataToRecordset() override;
    void AssignRow(const CRepClientQuerySet& other);
    int32_t CopyToDatabase(IRepositoryDB* destination, bool preserveIds);
    // The id is written with the row from now on.
    void SetId(int32_t clientId);

    bool m_bWriteIdentity = false;
    int32_t m_nId = 0;
    CString m_strDescription;
    int32_t m_nType = 0;
};

class CRepClientQuerySetById : public CRepClientQuerySet {
public:
    CRepClientQuerySetById(IRepositoryDB* database, int32_t clientId);
    // Makes sure the row of this id exists with the display name of the index (0 the desktop
    // client, 1 the web client): an existing row only gets the name, a missing one is added
    // with exactly this id.
    bool EnsureClient(int nClientNameIndex);
};

class CRepOptionsQuerySet : public CRepositoryQuerySet {
public:
    explicit CRepOptionsQuerySet(IRepositoryDB* database);
    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;

    CString m_strKey, m_strValue;
};

class CSessionTimeoutOptionQuerySet : public CRepOptionsQuerySet {
public:
    explicit CSessionTimeoutOptionQuerySet(IRepositoryDB* database);
    // Seconds; 600 without the option row.
    int GetSessionTimeout();
    bool SetSessionTimeout(int seconds);
};

class CActiveDirectoryOptionQuerySet : public CRepOptionsQuerySet {
public:
    explicit CActiveDirectoryOptionQuerySet(IRepositoryDB* database);
    bool HasAuthDomain();
    // Replaces both directory rows; every step runs, true only when all three succeeded.
    bool SetActiveDirectoryOptions(const char* domain, const char* domainSid);
    bool ClearActiveDirectoryOptions();
    bool SetActiveDirectoryDomain(const char* domain);
    bool SetActiveDirectoryDomainSid(const char* domainSid);

private:
    bool Run(const std::string& sql, const char* where, const std::vector<_variant_t>& params = {});
};

namespace RepositoryOptionKeys {
constexpr const char* kSessionTimeout = "SessionTimeoutInSeconds";
constexpr const char* kAuthDomain = "AuthDomain";
constexpr const char* kAuthDomainSid = "CE587ACD-D252-43c8-8D79-1EB9F8566174";
constexpr int kDefaultSessionTimeout = 600;
} // namespace RepositoryOptionKeys
