#include "CorvantisDB/connection/CMasterDB.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "platform/devkitcx/CCXLogger.h"

CMasterDB::CMasterDB() = default;
CMasterDB::~CMasterDB() = default;

bool CMasterDB::Initialize(const CString& server, CString& error, bool integrated)
{
    m_pDB = std::make_unique<CCorvantisDB>();
    ISQLServerDBConnParams params;
    if (integrated) {
        params.SetMasterIntegratedSecurity(server.str());
    } else {
        CSqlServerPasswordReader reader;
        params.SetMasterLogin(server.str(), reader.GetLoginName(server.str()), reader.GetPassword(server.str()));
    }
    std::string openError;
    if (!m_pDB->Open(&params, &openError)) {
        error = "Failed to access server: " + openError;
        CXLOG_REPORT(CXLOG_ERROR, error.str());
        return false;
    }
    return true;
}
