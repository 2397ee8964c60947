#include "CorvantisDB/schema/DBConnParams.h"

#include "platform/ado/AdoConnectionString.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

bool IDBConnParamsInterface::IsEqual(const IDBConnParamsInterface* other) const
{
    for (const CDBConnParam& p : m_params) {
        int position = -1;
        const std::string value = other ? other->GetParam(p.m_strName, &position) : std::string();
        if (position < 0 || value != p.m_strValue)
            return false;
    }
    return true;
}

bool IDBConnParamsInterface::SetParam(const std::string& name, const std::string& value)
{
    for (CDBConnParam& p : m_params)
        if (p.m_strName == name) {
            if (p.m_strValue == value)
                return false;
            p.m_strValue = value;
            return true;
        }
    m_params.emplace_back(name, value);
    return true;
}

std::string IDBConnParamsInterface::GetParam(const std::string& name, int* position) const
{
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].m_strName == name) {
            if (position)
                *position = static_cast<int>(i);
            return m_params[i].m_strValue;
        }
    if (position)
        *position = -1;
    return {};
}

bool IDBConnParamsInterface::RemoveParam(const std::string& name)
{
    auto it = std::find_if(m_params.begin(), m_params.end(), [&](const CDBConnParam& p) { return p.m_strName == name; });
    if (it == m_params.end())
        return false;
    m_params.erase(it);
    return true;
}

void IDBConnParamsInterface::CopyParams(const IDBConnParamsInterface& other)
{
    if (&other == this)
        return;
    m_params = other.m_params;
}

void IDBConnParamsInterface::SetMasterLogin(const std::string& server, const std::string& user,
                                            const std::string& password)
{
    SetParam("Provider", GetSQLServerProvider());
    SetParam("Data Source", server);
    SetParam("User Id", user);
    SetParam("Password", password);
    SetParam("Initial Catalog", "master");
}

void IDBConnParamsInterface::SetMasterIntegratedSecurity(const std::string& server)
{
    SetParam("Provider", GetSQLServerProvider());
    SetParam("Initial Catalog", "master");
    SetParam("Data Source", server);
    SetParam("Integrated Security", "SSPI");
    SetParam("persist security info", "False");
    SetParam("Trusted_Connection", "Yes");
}

std::string IDBConnParamsInterface::BuildConnectionString() const
{
    std::string result;
    for (const CDBConnParam& p : m_params) {
        if (p.m_strValue.empty()) {
            CXLogPPDebugF("BuildConnectionString: %s has no value", p.m_strName.c_str());
            continue;
        }
        if (!result.empty())
            result += ";";
        result += p.m_strName + "=" + ado::QuoteConnectionValue(p.m_strValue);
    }
    return result;
}

IJetDBConnParams::IJetDBConnParams()
{
    m_params = {{"Provider", GetProviderName()}, {"Data Source", ""}, {"Password", ""}};
}

ISQLCEDBConnParams::ISQLCEDBConnParams(int32_t maxDatabaseSize) : m_maxDatabaseSize(maxDatabaseSize)
{
    m_params = {{"Provider", GetProviderName()}, {"Data Source", ""}};
}

std::string ISQLCEDBConnParams::GetConnectionString() const
{
    return BuildConnectionString() + ";SSCE:Max Database Size=" + std::to_string(m_maxDatabaseSize);
}

ISQLServerDBConnParams::ISQLServerDBConnParams()
{
    m_params = {{"Provider", GetSQLServerProvider()},
                {"Initial Catalog", ""},
                {"Data Source", ""},
                {"User Id", ""},
                {"Password", ""}};
}
