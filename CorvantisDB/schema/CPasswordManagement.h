#pragma once
// Stored database and remote-access credentials: per server a login-name value and a password
// value in the kind's login location of the registry (HKEY_CURRENT_USER before
// HKEY_LOCAL_MACHINE), both enciphered with Blowfish and kept as base-64 text. The readers
// decipher them; the writers encipher, write them or give them as registration text.
#include "foundation/crypto/LBlowfish.h"

#include <memory>
#include <string>

// The application registry root below which the login locations lie.
constexpr const char* kCredentialRegistryRoot = "SOFTWARE\\Quorvane\\Talmer Quorvane";

class CPasswordManagementBlowfishUser {
public:
    enum ELoginKind { eSqlServerLogin = 0, eRasServerLogin = 1 };
    // Keys the cipher with the kind's credential key (a build setting shared by every program).
    explicit CPasswordManagementBlowfishUser(int loginKind);
    virtual ~CPasswordManagementBlowfishUser() = default;

    // The server text that value names are made from: a local host name before "\" becomes the
    // computer's name; a URL is lower-cased, loses one trailing "/" and is composed again
    // without user name and password.
    static std::string NormalizeServer(const std::string& server);

protected:
    int m_nLoginKind;
    std::unique_ptr<QVFC::LBlowfish> m_pCipher;
};

class CPasswordManagementReader : public CPasswordManagementBlowfishUser {
public:
    using CPasswordManagementBlowfishUser::CPasswordManagementBlowfishUser;
    // The deciphered stored value for the server, or the deciphered default when nothing usable
    // is stored (a null key format consults no login location); defaultUsed tells which.
    virtual std::string ReadLoginName(const std::string& server, const std::string& defaultText,
                                      const char* keyFormat, bool* defaultUsed);
    virtual std::string ReadPassword(const std::string& server, const std::string& defaultText,
                                     const char* keyFormat, bool* defaultUsed);
    bool DecryptText(const std::string& enciphered, std::string& clear) const;

private:
    std::string Read(const std::string& server, const char* suffix, const std::string& defaultText,
                     const char* keyFormat, bool* defaultUsed);
};

// A server's stored login and password, read once for the steps of one task.
struct SServerLogin {
    std::string login, password;
};

class CSqlServerPasswordReader : public CPasswordManagementReader {
public:
    CSqlServerPasswordReader() : CPasswordManagementReader(eSqlServerLogin) {}
    virtual std::string GetLoginName(const std::string& server);
    virtual std::string GetPassword(const std::string& server);
    SServerLogin GetLogin(const std::string& server) { return {GetLoginName(server), GetPassword(server)}; }

private:
    std::string Get(const std::string& server, bool password);
};

class CRASServerPasswordReader : public CPasswordManagementReader {
public:
    CRASServerPasswordReader() : CPasswordManagementReader(eRasServerLogin) {}
    virtual std::string GetLoginName(const std::string& server);
    // Always the remote-access default password.
    virtual std::string GetPassword(const std::string& server);
};

namespace qv_password_management_writer {

class CPasswordManagementWriter : public CPasswordManagementBlowfishUser {
public:
    using CPasswordManagementBlowfishUser::CPasswordManagementBlowfishUser;
    bool EncryptText(const std::string& clear, std::string& enciphered) const;
    bool WriteLoginInfo(const std::string& server, const char* keyFormat, const std::string& encipheredLogin,
                        const std::string& encipheredPassword, bool localMachine);
    bool WriteLoginLocation(const char* keyFormat, const std::string& valueName, const std::string& text,
                            bool localMachine);
    static std::string GetUserValueName(const std::string& server);
    static std::string GetPasswordValueName(const std::string& server);
};

class CSqlServerPasswordWriter : public CPasswordManagementWriter {
public:
    CSqlServerPasswordWriter() : CPasswordManagementWriter(eSqlServerLogin) {}
    bool WriteLoginInfo(const std::string& server, const std::string& encipheredLogin,
                        const std::string& encipheredPassword, bool localMachine);
    std::string FormatRegText(const std::string& server, const std::string& encipheredLogin,
                              const std::string& encipheredPassword, bool localMachine) const;
};

class CRASServerPasswordWriter : public CPasswordManagementWriter {
public:
    CRASServerPasswordWriter() : CPasswordManagementWriter(eRasServerLogin) {}
    bool WriteLoginInfo(const std::string& server, const std::string& encipheredLogin, bool localMachine);
    std::string FormatRegText(const std::string& server, const std::string& encipheredLogin, bool localMachine) const;
};

} // namespace qv_password_management_writer
