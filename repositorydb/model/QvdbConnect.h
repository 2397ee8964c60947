#pragma once
// The description of one repository connection: host, server (the SQL Server instance), port,
// database name, user name, password and the kind of back end it is for.
#include "foundation/settings/LPassword.h"
#include "foundation/text/LString.h"

#include <cstdint>

namespace QVDB {

class SConnectBase {
public:
    enum EConnectType { eConnectUnknown = 0, eConnectFirebird = 1, eConnectSqlServer = 2 };

    // The port of the older (Firebird) back end's servers.
    static constexpr uint16_t kFirebirdPort = 3050;

    explicit SConnectBase(EConnectType type = eConnectUnknown);
    virtual ~SConnectBase() = default;

    EConnectType GetConnectType() const { return m_eType; }

    // The server text the connection goes to: the host text as given (it may carry ",port"),
    // then "\" and the server when withServer is set and a server is named. Without withPort a
    // ",port" in the host text is left out. The port field is not written into the text: the
    // back ends that use it take it as a value of its own.
    // A Firebird connection's text is the Firebird client's server text instead: empty for a
    // file the embedded engine opens (no host), else the host, with "/port" when withPort is
    // set and the port is not the default 3050.
    QVFC::LString GetFormattedHost(bool withServer, bool withPort) const;

    QVFC::LString m_strHost;
    QVFC::LString m_strServer;
    uint16_t m_nPort;
    QVFC::LString m_strDBName;
    QVFC::LString m_strUserName;
    QVFC::LPassword m_Password;

private:
    QVFC::LString FirebirdServerText(bool withPort) const;

    EConnectType m_eType;
};

class SConnect : public SConnectBase {
public:
    explicit SConnect(EConnectType type = eConnectUnknown) : SConnectBase(type) {}
    // Takes the other's host, server, port, names and password; the kind stays the one this
    // description was made with. A null source changes nothing.
    void Copy(const SConnect* other);
    void Copy(const SConnect& other) { Copy(&other); }
};

} // namespace QVDB
