#include "qvadmin/base/CRegistryReposEntry.h"

#include "foundation/settings/LRegKey.h"
#include <unistd.h>

#include <cstring>

using QVFC::LRegKey;
using QVFC::LString;

namespace {
constexpr const char* kOwnAdminKey = "Software\\Quorvane\\Talmer Admin\\";
constexpr const char* kLegacyAdminKey = "Software\\Quorvane\\Admin\\";
constexpr int kDefaultPort = 3050;

LString EntryKey(int index, bool legacy)
{
    return CRegistryReposEntry::GetAdminKey(legacy) + LString::Formatted("Repositories\\Repository %d", index);
}

LString ReadText(LRegKey& key, const char* name, const char* def)
{
    LString value;
    key.ReadString(name, value, def);
    return value;
}

bool IsLocalHostName(const LString& host)
{
    return host.CompareNoCase(LString("127.0.0.1")) == 0 || host.CompareNoCase(LString("Localhost")) == 0;
}
} // namespace

CRegistryReposEntry::CRegistryReposEntry(int index, const LString& name, const QVFC::LIdent& uid, const LString& host,
                                         const LString& server, const LString& dbName, uint16_t port,
                                         const LString& userName, const LString& password)
    : m_nIndex(index), m_strName(name), m_uid(uid), m_strHost(host), m_strServer(server), m_strDBName(dbName),
      m_nPort(port), m_strUserName(userName), m_strPassword(password), m_bValid(true)
{
}

LString CRegistryReposEntry::GetAdminKey(bool legacy)
{
    return LString(legacy ? kLegacyAdminKey : kOwnAdminKey);
}

bool CRegistryReposEntry::Load(int index, bool legacy)
{
    const LString entryPath = EntryKey(index, legacy);
    const LString connectPath = entryPath + "\\Connect";
    LRegKey entryKey(HKEY_CURRENT_USER, entryPath.c_str(), true, false, true);
    LRegKey connectKey(HKEY_CURRENT_USER, connectPath.c_str(), true, false, true);
    if (!entryKey.IsOpen() || !connectKey.IsOpen())
        return false;

    LString host = ReadText(connectKey, "Host", "");
    LString server = ReadText(connectKey, "Server", "");
    LString dbName = ReadText(connectKey, "DBName", "Localhost");
    const int port = connectKey.ReadInt("Port", kDefaultPort);
    LString userName = ReadText(connectKey, "Username", "QUORVANE");
    LString password = ReadText(connectKey, "Password", "");
    LString name = ReadText(entryKey, "Name", "");
    LString uid = ReadText(entryKey, "UID", "");
    entryKey.Close();
    connectKey.Close();
    for (LString* text : {&host, &server, &dbName, &userName, &password, &name, &uid})
        text->TrimLeft().TrimRight();

    // A port outside 16 bits names no server: cut, it would reach another one (and be saved so).
    if (host.empty() || name.empty() || port < 0 || port > 65535) {
        Remove(index, legacy);
        return false;
    }

    bool writeBack = false;
    if (IsLocalHostName(host)) {
        char computer[256];
        std::memset(computer, 0, sizeof computer);
        if (::gethostname(computer, sizeof computer - 1) == 0 && computer[0]) {
            host = computer;
            writeBack = true;
        }
    }

    m_strHost = host;
    m_strServer = server;
    m_strDBName = dbName;
    m_nPort = static_cast<uint16_t>(port);
    m_strUserName = userName;
    m_strPassword = password;
    m_strName = name;
    m_uid = QVFC::DecodeBase32Ident(uid);
    m_nIndex = index;
    m_bValid = true;

    if (writeBack)
        Save(index, legacy);
    return true;
}

bool CRegistryReposEntry::Save(int index, bool legacy)
{
    if (!m_bValid)
        return false;
    if (index < 0)
        index = m_nIndex;
    const LString entryPath = EntryKey(index, legacy);
    LRegKey entryKey(HKEY_CURRENT_USER, entryPath.c_str(), true, true);
    LRegKey connectKey(HKEY_CURRENT_USER, (entryPath + "\\Connect").c_str(), true, true);

    connectKey.WriteString("Host", m_strHost.c_str());
    connectKey.WriteString("Server", m_strServer.c_str());
    connectKey.WriteString("DBName", m_strDBName.c_str());
    connectKey.WriteInt("Port", static_cast<int>(static_cast<uint32_t>(m_nPort)));
    if (legacy) {
        connectKey.WriteString("Username", m_strUserName.c_str());
        connectKey.WriteString("Password", m_strPassword.c_str());
    }
    entryKey.WriteString("Name", m_strName.c_str());
    entryKey.WriteString("UID", m_uid.ToBase32String().c_str());
    entryKey.WriteString("Type", "ENTERPRISE");
    return true;
}

bool CRegistryReposEntry::Remove(int index, bool legacy)
{
    const LString entryPath = EntryKey(index, legacy);
    {
        LRegKey connectKey(HKEY_CURRENT_USER, (entryPath + "\\Connect").c_str(), true, true);
        for (const char* name : {"Host", "Server", "DBName", "Username", "Password", "Port"})
            connectKey.DeleteValue(name);
    }
    {
        LRegKey entryKey(HKEY_CURRENT_USER, entryPath.c_str(), true, true);
        entryKey.DeleteSubKey("Connect");
        for (const char* name : {"Type", "UID", "Name"})
            entryKey.DeleteValue(name);
    }
    LRegKey listKey(HKEY_CURRENT_USER, (GetAdminKey(legacy) + "Repositories").c_str(), true, true);
    listKey.DeleteSubKey(LString::Formatted("Repository %d", index).c_str());
    return true;
}

LString CRegistryReposEntry::ReadDefaultRepository()
{
    LRegKey listKey(HKEY_CURRENT_USER, (GetAdminKey(false) + "Repositories").c_str(), true, false);
    return listKey.IsOpen() ? ReadText(listKey, "DefaultRepository", "") : LString();
}

bool CRegistryReposEntry::FindDefault()
{
    const LString wanted = ReadDefaultRepository();
    if (wanted.empty())
        return false;
    for (int index = 0; index < kMaxEntries; ++index) {
        if (Load(index, false) && LString::Formatted("Repository %d", index).CompareNoCase(wanted) == 0)
            return true;
    }
    return false;
}

LString CRegistryReposEntry::GetDefaultRepositoryName()
{
    CRegistryReposEntry entry;
    return entry.FindDefault() ? entry.GetName() : LString();
}

bool CRegistryReposEntry::FindByUID(const QVFC::LIdent& uid, bool legacy)
{
    for (int index = 0; index < kMaxEntries; ++index) {
        if (Load(index, legacy) && m_uid == uid)
            return true;
    }
    return false;
}

CRegistryReposEntry::CRegistryReposEntry(int index, const LString& name, const QVFC::LIdent& uid, const QVDB::SConnect& connect)
    : CRegistryReposEntry(index, name, uid, connect.m_strHost, connect.m_strServer, connect.m_strDBName, connect.m_nPort,
                          connect.m_strUserName, connect.m_Password.GetEncoded())
{
}

QVDB::SConnect& CRegistryReposEntry::GetSConnect(QVDB::SConnect& connect, bool legacy) const
{
    // The older program's repositories ran on the older back end.
    connect = QVDB::SConnect(legacy ? QVDB::SConnect::eConnectFirebird : QVDB::SConnect::eConnectSqlServer);
    connect.m_strHost = m_strHost;
    connect.m_strServer = m_strServer;
    connect.m_strUserName = m_strUserName;
    connect.m_strDBName = m_strDBName;
    connect.m_nPort = m_nPort;
    connect.m_Password.SetEncoded(m_strPassword);
    return connect;
}

LString CRegistryReposEntry::GetDisplayText() const
{
    return LString::Formatted("%s [%s]", m_strName.c_str(), m_strHost.c_str());
}

void CRegistryReposEntry::SetConnection(const LString& host, const LString& server, const LString& dbName)
{
    m_strHost = host;
    m_strServer = server;
    m_strDBName = dbName;
}
