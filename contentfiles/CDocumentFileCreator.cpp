#include "contentfiles/CDocumentFileCreator.h"

#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"

CDocumentFileCreator::CDocumentFileCreator(CKestrinDB* database, int defaultPermissionLevel)
    : CKestrinDBContentFileCreator("Document", 12, defaultPermissionLevel), m_pKestrinDB(database)
{
}

CDocumentFileCreator::~CDocumentFileCreator() = default;

bool CDocumentFileCreator::PutFile(const std::string& source, const std::string& guid)
{
    CXLogPPDebug("bool CDocumentFileCreator::PutFile(const std::string&, const std::string&)");
    return m_pKestrinDB && m_pKestrinDB->PutFile(GetContentDataType(), source, CContentId(guid));
}

bool CDocumentFileCreator::GetContentFile(std::string& path, const std::string&)
{
    CXLogPPDebug("bool CDocumentFileCreator::GetContentFile(std::string&, const std::string&)");
    CXLOG_REPORT(CXLOG_ERROR, "A case database hands out no content file.");
    path.clear();
    return false;
}

bool CDocumentFileCreator::FileExists(const std::string& guid)
{
    CXLogPPDebug("bool CDocumentFileCreator::FileExists(const std::string&)");
    return m_pKestrinDB && m_pKestrinDB->ContentFileExists(GetContentDataType(), guid);
}

bool CDocumentFileCreator::IsRAS()
{
    CXLogPPDebug("bool CDocumentFileCreator::IsRAS()");
    return m_pKestrinDB && m_pKestrinDB->IsRemoteAccess();
}

std::string CDocumentFileCreator::GetPathToContent(const std::string& guid)
{
    CXLogPPDebug("std::string CDocumentFileCreator::GetPathToContent(const std::string&)");
    return m_pKestrinDB ? m_pKestrinDB->GetContentPath(GetContentDataType(), guid) : std::string();
}

std::string CDocumentFileCreator::GetPathToImportContent(const std::string& guid)
{
    CXLogPPDebug("std::string CDocumentFileCreator::GetPathToImportContent(const std::string&)");
    return m_pKestrinDB ? m_pKestrinDB->GetContentPath(GetContentDataType(), guid) : std::string();
}

std::string CDocumentFileCreator::GetPathToDocumentOCR(const std::string& guid)
{
    CXLogPPDebug("std::string CDocumentFileCreator::GetPathToDocumentOCR(const std::string&)");
    return m_pKestrinDB ? m_pKestrinDB->GetContentPath(CKestrinDataTypes::eOCR, guid) : std::string();
}
