#pragma once
// What the tables need of the database object that owns them: their sibling tables, the users
// of the current case, the current case and user, and this computer's name. The database
// object implements it; a table without an owner answers false wherever it would need one.
#include "kestrinconverter/model/CKestrinUserRecord.h"

#include <cstdint>
#include <memory>
#include <string>

namespace KestrinConv {

class CIssueSettingsTable;
class COfflineDocTable;
class CIssuesListTable;
class COfflineExTable;
class CProperIssueListTable;
class CPubExhibitFileTable;
class CSearchGroupSettingsTable;
class CTranscriptTable;
class CUserListTable;
class CUserTable;

class IKestrinTableOwner {
public:
    // Null where the database has no such table.
    virtual CUserTable* GetUserTable() = 0;
    virtual CIssuesListTable* GetIssuesListTable() = 0;
    virtual CUserListTable* GetUserListTable() = 0;
    virtual CSearchGroupSettingsTable* GetSearchGroupSettingsTable() = 0;
    virtual CIssueSettingsTable* GetIssueSettingsTable() = 0;
    virtual CTranscriptTable* GetTranscriptTable() = 0;
    virtual COfflineDocTable* GetOfflineDocTable() = 0;
    virtual CPubExhibitFileTable* GetPubExhibitFileTable() = 0;
    virtual COfflineExTable* GetOfflineExTable() = 0;
    virtual CProperIssueListTable* GetProperIssueListTable() = 0;
    // The CaseItemID of the current case, 0 when there is none.
    virtual uint32_t GetCurrentCaseId() const = 0;
    // The UserID of the user logged in, 0 when there is none (the tables then act for user 1).
    virtual uint32_t GetCurrentUserId() const = 0;
    // This computer's name as the project environment holds it; empty when it holds none.
    virtual std::string GetComputerName() const = 0;
    // Every user of the current case; false when the database is not open.
    virtual bool LoadUsers(CKestrinUserList& users) = 0;
    // A new user object for an id of the current case, or null.
    virtual std::unique_ptr<CKestrinUserRecord> GetUser(uint32_t id) = 0;

protected:
    ~IKestrinTableOwner() = default;
};

} // namespace KestrinConv
