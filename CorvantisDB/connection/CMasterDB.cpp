/*
 * Builds connection parameters from the process's own identity, from a login read through
 * CSqlServerPasswordReader or from one passed in, and hands them to Open, which makes a new
 * CCorvantisDB for each attempt.
 */
#include "CorvantisDB/connection/CMasterDB.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "platform/devkitcx/CCXLogger.h"

// Defined here, where CCorvantisDB is a complete type, as the unique_ptr member needs to delete
// it.
CMasterDB::CMasterDB() = default;
CMasterDB::~CMasterDB() = default;

bool CMasterDB::Initialize(const CString& server, CString& error, bool integrated)
{
    if (integrated) {
        ISQLServerDBConnParams params;
        params.SetMasterIntegratedSecurity(server.str());
        return Open(params, error);
    }
    return Initialize(server, CSqlServerPasswordReader().GetLogin(server.str()), error);
}

bool CMasterDB::Initialize(const CString& server, const SServerLogin& login, CString& error)
{
    ISQLServerDBConnParams params;
    params.SetMasterLogin(server.str(), login.login, login.password);
    return Open(params, error);
}

bool CMasterDB::Open(ISQLServerDBConnParams& params, CString& error)
{
    // A pointer taken earlier from GetDB dangles after this, even when the open below fails.
    m_pDB = std::make_unique<CCorvantisDB>();
    std::string openError;
    if (!m_pDB->Open(&params, &openError)) {
        error = "Failed to access server: " + openError;
        CXLOG_REPORT(CXLOG_ERROR, error.str());
        return false;
    }
    return true;
}
