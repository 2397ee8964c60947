/*
 * Builds the server text of a connection and copies connection details from one description to
 * another. GetFormattedHost branches on the kind: Firebird goes to FirebirdServerText, every other
 * kind gets the SQL Server form.
 */
#include "repositorydb/model/QvdbConnect.h"

#include <cstdlib>
#include <string>

namespace QVDB {

SConnectBase::SConnectBase(EConnectType type)
    : m_nPort(type == eConnectFirebird ? kFirebirdPort : 0), m_eType(type)
{
}

QVFC::LString SConnectBase::GetFormattedHost(bool withServer, bool withPort) const
{
    if (m_eType == eConnectFirebird)
        return FirebirdServerText(withPort);
    QVFC::LString host = m_strHost;
    if (!withPort) {
        const size_t comma = host.find(',');
        if (comma != std::string::npos)
            host.erase(comma);
    }
    // Trimming follows the cut, so "db1 ,1433" without its port ends as "db1".
    host.TrimLeft();
    host.TrimRight();
    if (withServer && !m_strServer.empty())
        host += "\\" + m_strServer;
    return host;
}

QVFC::LString SConnectBase::FirebirdServerText(bool withPort) const
{
    QVFC::LString host = m_strHost;
    uint16_t port = m_nPort;
    const size_t comma = host.find(',');
    if (comma != std::string::npos) {
        // A ",port" in the host text names the port as SQL Server hosts do.
        const int given = std::atoi(host.c_str() + comma + 1);
        // atoi gives 0 for text without a leading number, so such a port, or one above 65535,
        // leaves m_nPort in force.
        if (given > 0 && given <= 65535)
            port = static_cast<uint16_t>(given);
        host.erase(comma);
    }
    host.TrimLeft();
    host.TrimRight();
    // Returns before the port is added, so an empty host never turns into "/3051".
    if (host.empty())
        return host;
    // Host "db1,3051" gives "db1/3051", while "db1,3050" gives plain "db1".
    if (withPort && port != 0 && port != kFirebirdPort)
        host += "/" + std::to_string(port);
    return host;
}

void SConnect::Copy(const SConnect* other)
{
    if (!other || other == this)
        return;
    m_strHost = other->m_strHost;
    m_strServer = other->m_strServer;
    m_nPort = other->m_nPort;
    m_strDBName = other->m_strDBName;
    m_strUserName = other->m_strUserName;
    m_Password = other->m_Password;
}

} // namespace QVDB
