#pragma once
// A user of a case database: the row of the case's user table (QvUser) that names a repository
// user, with the permission level the case gives that user, and the permission questions other
// code asks of the active user. A new object is the case's own local user until it is given
// another.
#include "foundation/text/LIdent.h"
#include "kestrindb/core/CaseEventServices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKestrinUserBase : public IKestrinUserInfo, public ObjReg::CObjectRegistryHint {
public:
    // The default local user.
    CKestrinUserBase();
    ~CKestrinUserBase() override = default;
    // A whole copy: every value, the local flag and the permission values included, and the
    // object registry of the source, in which the copy registers too. The identity is made anew.
    CKestrinUserBase(const CKestrinUserBase& other);
    CKestrinUserBase& operator=(const CKestrinUserBase& other);

    int GetUserId() const override { return m_nUserId; }
    int GetRepUserId() const override { return m_nRepUserId; }
    // The user id in decimal, made on the first call and kept.
    std::shared_ptr<QVFC::LIdent> GetUserIdent() override;
    bool GetUserFlag() const override { return m_bUserFlag; }
    std::string GetDisplayName() const override { return m_strDisplayName; }
    std::string GetUserName() const override { return m_strUserName; }
    int GetPermissionLevel() const override { return m_nPermissionLevel; }
    bool GetFlagC() const override { return m_bFlagC; }
    bool GetFlagA() const override { return m_bFlagA; }
    bool GetFlagB() const override { return m_bFlagB; }
    // The six permission questions: HasPermission of bit 1, 2, 4, 8, 256 and 512 in turn, the
    // fourth answering the opposite of the test.
    bool PreferenceBit1() const override { return HasPermission(1u); }
    bool PreferenceBit2() const override { return HasPermission(2u); }
    bool PreferenceBit4() const override { return HasPermission(4u); }
    bool PreferenceBit8Clear() const override { return !HasPermission(8u); }
    bool PreferenceBit256() const override { return HasPermission(256u); }
    bool PreferenceBit512() const override { return HasPermission(512u); }
    // A case user keeps no preference store: no bit is set. Users that keep one answer it.
    virtual bool HasPermission(uint32_t /*bit*/) const { return false; }

    // Whether the user may act on content of the owner: own content by level, another owner's
    // above level 2 in a case known to be unsecured or with flag A (three variants).
    bool CheckOwnerAccess1(int ownerId) override;
    bool CheckOwnerAccess2(int ownerId) override;
    bool CheckOwnerAccess3(int ownerId) override;
    bool HasAnyLevel() const override { return m_nPermissionLevel > 0; }
    bool HasLevelAbove1() const override { return GetPermissionLevel() > 1; }
    bool HasLevelAbove2() const override { return GetPermissionLevel() > 2; }
    bool HasLevelAbove3() const override { return GetPermissionLevel() > 3; }
    bool HasLevelAbove4() const override { return GetPermissionLevel() > 4; }
    // Status flag 1 of the case that the user's object registry reaches is known to be clear;
    // false when the case row cannot be read or there is no case.
    bool CaseFlagClear() override;

    // Ids, names, password, GUID, level and flags A to C; the user flag and identity stay.
    void CopyFrom(const CKestrinUserBase& other);
    // A new user (owned by the caller) with this one's values.
    CKestrinUserBase* Clone() const;
    // The level of a role number: 1 to 6 give 5 to 0; any other the stored level.
    int LevelFromRole(int role) const;

    const std::string& GetFirstName() const { return m_strFirstName; }
    const std::string& GetLastName() const { return m_strLastName; }
    const std::string& GetPassword() const { return m_strPassword; }
    const std::string& GetGuid() const { return m_strGuid; }
    const std::vector<int32_t>& GetPermissionValues() const { return m_permissionValues; }
    void SetPermissionValues(std::vector<int32_t> values) { m_permissionValues = std::move(values); }

    void SetUserId(int32_t id) { m_nUserId = id; }
    void SetRepUserId(int32_t id) { m_nRepUserId = id; }
    void SetFirstName(const std::string& v) { m_strFirstName = v; }
    void SetLastName(const std::string& v) { m_strLastName = v; }
    void SetDisplayName(const std::string& v) { m_strDisplayName = v; }
    void SetPassword(const std::string& v) { m_strPassword = v; }
    void SetUserName(const std::string& v) { m_strUserName = v; }
    void SetGuid(const std::string& v) { m_strGuid = v; }
    void SetPermissionLevel(int level) { m_nPermissionLevel = level; }
    void SetFlagA(bool v) { m_bFlagA = v; }
    void SetFlagB(bool v) { m_bFlagB = v; }
    void SetFlagC(bool v) { m_bFlagC = v; }
    // Whether this is the case's own local user (a user taken from the repository is not).
    void SetUserFlag(bool v) { m_bUserFlag = v; }

protected:
    struct SBlank {};
    // The blank user of the derived classes: ids 0 and empty texts.
    explicit CKestrinUserBase(SBlank);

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
    std::shared_ptr<QVFC::LIdent> m_pIdent;
    std::vector<int32_t> m_permissionValues;
    int m_nPermissionLevel = 5;
    bool m_bFlagA = false;
    bool m_bFlagB = false;
    bool m_bFlagC = true;
};

// The concrete case user of the imports.
class CKestrinUser : public CKestrinUserBase {
public:
    CKestrinUser() = default;
    // The name and password are not the user's: the local user's defaults stand.
    CKestrinUser(const char* name, const char* password);
    ~CKestrinUser() override = default;
};
