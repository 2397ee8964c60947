#pragma once
// A user of a case database: the row of the case's user table (QvUser) that names a repository
// user, with the permission level the case gives that user. A new object is the case's own
// local user until it is given another.
#include <cstdint>
#include <string>

class CKestrinUserBase {
public:
    // The default local user.
    CKestrinUserBase();
    virtual ~CKestrinUserBase() = default;
    CKestrinUserBase(const CKestrinUserBase&) = default;
    CKestrinUserBase& operator=(const CKestrinUserBase&) = default;

    int32_t GetUserId() const { return m_nUserId; }
    int32_t GetRepUserId() const { return m_nRepUserId; }
    bool GetUserFlag() const { return m_bUserFlag; }
    const std::string& GetFirstName() const { return m_strFirstName; }
    const std::string& GetLastName() const { return m_strLastName; }
    const std::string& GetDisplayName() const { return m_strDisplayName; }
    const std::string& GetPassword() const { return m_strPassword; }
    const std::string& GetUserName() const { return m_strUserName; }
    const std::string& GetGuid() const { return m_strGuid; }
    int GetPermissionLevel() const { return m_nPermissionLevel; }

    void SetUserId(int32_t id) { m_nUserId = id; }
    void SetRepUserId(int32_t id) { m_nRepUserId = id; }
    void SetFirstName(const std::string& v) { m_strFirstName = v; }
    void SetLastName(const std::string& v) { m_strLastName = v; }
    void SetDisplayName(const std::string& v) { m_strDisplayName = v; }
    void SetPassword(const std::string& v) { m_strPassword = v; }
    void SetUserName(const std::string& v) { m_strUserName = v; }
    void SetGuid(const std::string& v) { m_strGuid = v; }
    void SetPermissionLevel(int level) { m_nPermissionLevel = level; }

private:
    int32_t m_nUserId = 1;
    int32_t m_nRepUserId = 1;
    bool m_bUserFlag = true;
    std::string m_strFirstName = "Local";
    std::string m_strLastName = "User";
    std::string m_strDisplayName = "LocalUser";
    // The marker of a user without a password that the case's initial user row carries too.
    std::string m_strPassword = "QUILTEMBRA";
    std::string m_strUserName = "LocalUser";
    std::string m_strGuid;
    int m_nPermissionLevel = 5;
};
