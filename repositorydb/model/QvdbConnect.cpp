#include "repositorydb/model/QvdbConnect.h"

namespace QVDB {

SConnectBase::SConnectBase(EConnectType type)
    : m_nPort(type == eConnectFirebird ? kFirebirdPort : 0), m_eType(type)
{
}

QVFC::LString SConnectBase::GetFormattedHost(bool withServer, bool withPort) const
{
    QVFC::LString host = m_strHost;
    if (!withPort) {
        const size_t comma = host.find(',');
        if (comma != std::string::npos)
            host.erase(comma);
    }
    host.TrimLeft();
    host.TrimRight();
    if (withServer && !m_strServer.empty())
        host += "\\" + m_strServer;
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
