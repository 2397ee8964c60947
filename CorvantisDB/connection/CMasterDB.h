#pragma once
// A connection to a server's maintenance database ("master"; PostgreSQL's maintenance
// database), with the process's own identity or with the login stored for that server.
#include "platform/mfc/CString.h"

#include <memory>

class CCorvantisDB;
struct SServerLogin;
class ISQLServerDBConnParams;

class CMasterDB {
public:
    CMasterDB();
    CMasterDB(const CMasterDB&) = delete;
    CMasterDB& operator=(const CMasterDB&) = delete;
    virtual ~CMasterDB();

    // Replaces the connection held by a new one to the server's maintenance database; on
    // failure the error text is "Failed to access server: " and the connection's error, and
    // the new connection stays held, unopened.
    bool Initialize(const CString& server, CString& error, bool integrated);
    // The same with the server's login as the caller read it.
    bool Initialize(const CString& server, const SServerLogin& login, CString& error);
    CCorvantisDB* GetDB() const { return m_pDB.get(); }

private:
    bool Open(ISQLServerDBConnParams& params, CString& error);

    std::unique_ptr<CCorvantisDB> m_pDB;
};
