#pragma once
// One repository registered by the current user: its number in the list, display name,
// identifier and connection values. The program keeps its own list; the older administration
// program's list (same layout, another key) is read and written when older repositories are
// imported: every registry operation takes `legacy` to choose between them.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "repositorydb/model/QvdbConnect.h"

#include <cstdint>

class CRegistryReposEntry {
public:
    static constexpr int kMaxEntries = 50;

    CRegistryReposEntry() = default;
    CRegistryReposEntry(int index, const QVFC::LString& name, const QVFC::LIdent& uid, const QVFC::LString& host,
                        const QVFC::LString& server, const QVFC::LString& dbName, uint16_t port,
                        const QVFC::LString& userName, const QVFC::LString& password);
    // The entry of a slot's connection (the inverse of GetSConnect; the password stays enciphered).
    CRegistryReposEntry(int index, const QVFC::LString& name, const QVFC::LIdent& uid, const QVDB::SConnect& connect);
    virtual ~CRegistryReposEntry() = default;

    // Reads entry `index`; false when it does not exist or is incomplete (no host, no name, or a
    // port outside 0..65535; an incomplete entry is removed on the way). A local host name is replaced by this computer's name and saved back.
    bool Load(int index, bool legacy);
    // Writes the entry (a negative index: its own); false only for an entry that is not valid.
    // Credentials go only to the older program's list.
    bool Save(int index, bool legacy);
    static bool Remove(int index, bool legacy);

    bool FindDefault();
    static QVFC::LString ReadDefaultRepository();
    static QVFC::LString GetDefaultRepositoryName();
    bool FindByUID(const QVFC::LIdent& uid, bool legacy);

    // The password goes over in its enciphered form; it is never deciphered here.
    QVDB::SConnect& GetSConnect(QVDB::SConnect& connect, bool legacy) const;
    QVFC::LString GetDisplayText() const;
    static QVFC::LString GetAdminKey(bool legacy);

    void SetConnection(const QVFC::LString& host, const QVFC::LString& server, const QVFC::LString& dbName);
    void SetName(const QVFC::LString& name) { m_strName = name; }
    void SetUID(const QVFC::LIdent& uid) { m_uid = uid; }

    int GetIndex() const { return m_nIndex; }
    bool IsValid() const { return m_bValid; }
    const QVFC::LString& GetName() const { return m_strName; }
    const QVFC::LIdent& GetUID() const { return m_uid; }
    const QVFC::LString& GetHost() const { return m_strHost; }
    const QVFC::LString& GetServer() const { return m_strServer; }
    const QVFC::LString& GetDBName() const { return m_strDBName; }
    const uint16_t& GetPort() const { return m_nPort; }
    const QVFC::LString& GetUserName() const { return m_strUserName; }
    const QVFC::LString& GetPassword() const { return m_strPassword; }

private:
    int m_nIndex = -1;
    QVFC::LString m_strName;
    QVFC::LIdent m_uid;
    QVFC::LString m_strHost;
    QVFC::LString m_strServer;
    QVFC::LString m_strDBName;
    uint16_t m_nPort = 0;
    QVFC::LString m_strUserName;
    QVFC::LString m_strPassword;
    bool m_bValid = false;
};
