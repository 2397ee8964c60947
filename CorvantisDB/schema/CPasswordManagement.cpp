#include "CorvantisDB/schema/CPasswordManagement.h"

#include "fileutil/text/CBinData.h"
#include "foundation/settings/LInstallSettings.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "platform/win/WinSock.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// The credential keys: 56 bytes each, set at build time (the same in every program).
std::vector<uint8_t> KeyBytes(const char* hex)
{
    std::vector<uint8_t> key;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        key.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    return key;
}

std::string FormatKey(const char* keyFormat)
{
    std::string path = keyFormat;
    const size_t at = path.find("%s");
    if (at != std::string::npos)
        path.replace(at, 2, kCredentialRegistryRoot);
    return path;
}

std::string ValueName(const std::string& server, const char* suffix)
{
    std::string name = server + suffix;
    std::replace(name.begin(), name.end(), '\\', '_');
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

bool ReadLocation(HKEY root, const std::string& path, const std::string& name, std::string& text)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> buffer(1024, 0);
    DWORD type = 0, size = static_cast<DWORD>(buffer.size());
    const LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, buffer.data(), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return false;
    text.assign(reinterpret_cast<const char*>(buffer.data()), strnlen(reinterpret_cast<const char*>(buffer.data()), size));
    return !text.empty();
}

// scheme://[user[:password]@]host[:port][/path][?extra or #extra]
bool SplitUrl(const std::string& url, std::string& scheme, std::string& host, std::string& port, std::string& path,
              std::string& extra)
{
    const size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0)
        return false;
    scheme = url.substr(0, sep);
    std::string rest = url.substr(sep + 3);
    const size_t pathAt = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, pathAt);
    std::string tail = pathAt == std::string::npos ? std::string() : rest.substr(pathAt);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        if (port.empty() || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
    }
    host = authority;
    if (host.empty())
        return false;
    const size_t extraAt = tail.find_first_of("?#");
    path = tail.substr(0, extraAt);
    extra = extraAt == std::string::npos ? std::string() : tail.substr(extraAt);
    return true;
}

} // namespace

#ifndef TAVREL_SQL_CREDENTIAL_KEY
#error "TAVREL_SQL_CREDENTIAL_KEY is set by the build"
#endif

CPasswordManagementBlowfishUser::CPasswordManagementBlowfishUser(int loginKind) : m_nLoginKind(loginKind)
{
    // The installation may override the built-in key; every program reading or writing the
    // credentials then takes the same override from the machine's settings.
    const bool ras = loginKind == eRasServerLogin;
    const std::vector<uint8_t> builtIn = KeyBytes(ras ? TAVREL_RAS_CREDENTIAL_KEY : TAVREL_SQL_CREDENTIAL_KEY);
    const QVFC::LString key = QVFC::ReadInstallSecret(
        ras ? "RasCredentialKey" : "SqlCredentialKey",
        QVFC::LString(reinterpret_cast<const char*>(builtIn.data()), static_cast<int>(builtIn.size())), 56);
    m_pCipher =
        std::make_unique<QVFC::LBlowfish>(QVFC::LBlowfish::ForFixedKey(key.data(), static_cast<int>(key.size())));
}

std::string CPasswordManagementBlowfishUser::NormalizeServer(const std::string& server)
{
    std::string result = server;
    const size_t backslash = server.find('\\');
    if (backslash != std::string::npos) {
        const std::string host = server.substr(0, backslash), instance = server.substr(backslash + 1);
        char name[16] = {};
        if (gethostname(name, sizeof name) == 0 && name[sizeof name - 1] == 0 && name[0] &&
            (strcasecmp(host.c_str(), "localhost") == 0 || host == "127.0.0.1" || host == "."))
            result = std::string(name) + "\\" + instance;
    }
    if (server.find("://") != std::string::npos) {
        std::string lower = server;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!lower.empty() && lower.back() == '/')
            lower.pop_back();
        std::string scheme, host, port, path, extra;
        if (!SplitUrl(lower, scheme, host, port, path, extra)) {
            CXLOG_REPORT(CXLOG_ERROR, "NormalizeServer failed: the text is not a URL that can be split");
            return lower;
        }
        result = scheme + "://" + host + (port.empty() ? "" : ":" + port) + path + extra;
    }
    return result;
}

bool CPasswordManagementReader::DecryptText(const std::string& enciphered, std::string& clear) const
{
    clear.clear();
    CBinData data(64);
    if (!data.SetText(enciphered.c_str()) || !data.FromBase64())
        return true;
    std::vector<uint8_t> bytes(data.GetData(), data.GetData() + data.GetLength());
    m_pCipher->Decrypt(bytes.data(), static_cast<unsigned>(bytes.size()));
    const auto zero = std::find(bytes.begin(), bytes.end(), 0);
    clear.assign(bytes.begin(), zero);
    return true;
}

std::string CPasswordManagementReader::Read(const std::string& server, const char* suffix,
                                            const std::string& defaultText, const char* keyFormat, bool* defaultUsed)
{
    const std::string name = ValueName(NormalizeServer(server), suffix);
    if (defaultUsed)
        *defaultUsed = false;
    std::string stored;
    bool found = false;
    if (keyFormat) {
        const std::string path = FormatKey(keyFormat);
        found = ReadLocation(HKEY_CURRENT_USER, path, name, stored) || ReadLocation(HKEY_LOCAL_MACHINE, path, name, stored);
    }
    if (!found) {
        stored = defaultText;
        if (defaultUsed)
            *defaultUsed = true;
    }
    std::string clear;
    DecryptText(stored, clear);
    return clear;
}

std::string CPasswordManagementReader::ReadLoginName(const std::string& server, const std::string& defaultText,
                                                     const char* keyFormat, bool* defaultUsed)
{
    return Read(server, "_User", defaultText, keyFormat, defaultUsed);
}

std::string CPasswordManagementReader::ReadPassword(const std::string& server, const std::string& defaultText,
                                                    const char* keyFormat, bool* defaultUsed)
{
    return Read(server, "_Password", defaultText, keyFormat, defaultUsed);
}

// Defaults of each login kind are deployment settings, none configured in this build: without
// a stored value the readers answer empty texts.
std::string CSqlServerPasswordReader::Get(const std::string& server, bool password)
{
    auto read = [&](const std::string& s, bool* used) {
        return password ? ReadPassword(s, "", "%s\\SSLoginInfo", used) : ReadLoginName(s, "", "%s\\SSLoginInfo", used);
    };
    if (server.find('\\') == std::string::npos) {
        bool defaultUsed = true;
        std::string value = read(server + "\\MSSQLSERVER", &defaultUsed);
        if (!defaultUsed)
            return value;
    }
    return read(server, nullptr);
}

std::string CSqlServerPasswordReader::GetLoginName(const std::string& server)
{
    return Get(server, false);
}

std::string CSqlServerPasswordReader::GetPassword(const std::string& server)
{
    return Get(server, true);
}

std::string CRASServerPasswordReader::GetLoginName(const std::string& server)
{
    return ReadLoginName(server, "", "%s\\RASLoginInfo", nullptr);
}

std::string CRASServerPasswordReader::GetPassword(const std::string& server)
{
    return ReadPassword(server, "", nullptr, nullptr);
}

namespace qv_password_management_writer {

bool CPasswordManagementWriter::EncryptText(const std::string& clear, std::string& enciphered) const
{
    std::vector<uint8_t> bytes(clear.begin(), clear.end());
    bytes.resize((bytes.size() + 7) / 8 * 8, 0);
    m_pCipher->Encrypt(bytes.data(), static_cast<unsigned>(bytes.size()));
    CBinData data(64);
    enciphered.clear();
    if (bytes.empty())
        return true;
    data.SetBytes(bytes.data(), static_cast<int>(bytes.size()));
    data.ToBase64();
    enciphered = data.GetText();
    return true;
}

std::string CPasswordManagementWriter::GetUserValueName(const std::string& server)
{
    return ValueName(server, "_User");
}

std::string CPasswordManagementWriter::GetPasswordValueName(const std::string& server)
{
    return ValueName(server, "_Password");
}

bool CPasswordManagementWriter::WriteLoginLocation(const char* keyFormat, const std::string& valueName,
                                                   const std::string& text, bool localMachine)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(localMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, FormatKey(keyFormat).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                                   static_cast<DWORD>(text.size()));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool CPasswordManagementWriter::WriteLoginInfo(const std::string& server, const char* keyFormat,
                                               const std::string& encipheredLogin,
                                               const std::string& encipheredPassword, bool localMachine)
{
    if (!encipheredLogin.empty() &&
        !WriteLoginLocation(keyFormat, GetUserValueName(server), encipheredLogin, localMachine))
        return false;
    if (!encipheredPassword.empty())
        return WriteLoginLocation(keyFormat, GetPasswordValueName(server), encipheredPassword, localMachine);
    return true;
}

namespace {
std::string RegText(const char* keyFormat, bool localMachine, const std::string& name1, const std::string& value1,
                    const std::string* name2, const std::string* value2)
{
    std::string text = std::string("[") + (localMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER") + "\\" +
                       FormatKey(keyFormat) + "]\r\n\"" + name1 + "\"=\"" + value1 + "\"";
    if (name2)
        text += "\r\n\"" + *name2 + "\"=\"" + *value2 + "\"";
    return text;
}
} // namespace

bool CSqlServerPasswordWriter::WriteLoginInfo(const std::string& server, const std::string& encipheredLogin,
                                              const std::string& encipheredPassword, bool localMachine)
{
    return CPasswordManagementWriter::WriteLoginInfo(server, "%s\\SSLoginInfo", encipheredLogin, encipheredPassword,
                                                     localMachine);
}

std::string CSqlServerPasswordWriter::FormatRegText(const std::string& server, const std::string& encipheredLogin,
                                                    const std::string& encipheredPassword, bool localMachine) const
{
    const std::string passwordName = GetPasswordValueName(server);
    return RegText("%s\\SSLoginInfo", localMachine, GetUserValueName(server), encipheredLogin, &passwordName,
                   &encipheredPassword);
}

bool CRASServerPasswordWriter::WriteLoginInfo(const std::string& server, const std::string& encipheredLogin,
                                              bool localMachine)
{
    return CPasswordManagementWriter::WriteLoginInfo(server, "%s\\RASLoginInfo", encipheredLogin, "", localMachine);
}

std::string CRASServerPasswordWriter::FormatRegText(const std::string& server, const std::string& encipheredLogin,
                                                    bool localMachine) const
{
    return RegText("%s\\RASLoginInfo", localMachine, GetUserValueName(server), encipheredLogin, nullptr, nullptr);
}

} // namespace qv_password_management_writer
