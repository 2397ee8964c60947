/*
 * Holds the state behind the About box without drawing anything. OnInitDialog must run first,
 * because the captions and repository texts come from fields it fills. The trace mask is kept
 * twice, as last stored and as currently chosen, and OnOK writes only when the two differ.
 */
#include "qvadmin/shell/CAboutLogic.h"

#include "fileutil/files/XMessageBox.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/users/CSecurityQuestionsLogic.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

CAboutLogic::CAboutLogic(CAdminDoc* doc, std::string programVersion)
    : m_pDoc(doc), m_strProgramVersion(std::move(programVersion))
{
}

void CAboutLogic::OnInitDialog()
{
    m_bHosted = IsHostedSolution();
    if (m_pDoc) {
        m_strRepositoryName = std::string(m_pDoc->GetTitle());
        m_strRepositoryId = std::string(m_pDoc->GetRepositoryId());
        m_strRepositoryVersion = std::string(m_pDoc->GetRepositoryVersion());
    } else {
        m_strRepositoryName.clear();
        m_strRepositoryId.clear();
        m_strRepositoryVersion.clear();
    }

    QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true);
    const int stored = key.ReadInt(kTraceMaskValue, INT_MIN);
    // INT_MIN serves as the mark for a missing value, so a stored 0 still counts as a real mask.
    if (stored == INT_MIN) {
        m_nTraceMaskRead = kDefaultTraceMask;
        key.WriteInt(kTraceMaskValue, kDefaultTraceMask);
    } else {
        m_nTraceMaskRead = stored;
    }
    m_nTraceMask = m_nTraceMaskRead;
}

std::string CAboutLogic::VersionText() const
{
    int parts[4] = {0, 0, 0, 0};
    const char* text = m_strProgramVersion.c_str();
    for (int i = 0; i < 4 && *text; ++i) {
        char* end = nullptr;
        parts[i] = static_cast<int>(std::strtol(text, &end, 10));
        if (end == text)
            break;
        text = *end == '.' ? end + 1 : end;
    }
    char buffer[64];
    // Four ints of at most 11 characters, the label and three dots need 57 bytes with the
    // terminator, so 64 is enough.
    std::snprintf(buffer, sizeof buffer, "Version: %d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
    return buffer;
}

std::string CAboutLogic::Caption() const
{
    return m_bHosted ? "Vorbex Tavrel Administration Hosted" : "Vorbex Tavrel Administration";
}

std::string CAboutLogic::GroupCaption() const
{
    if (!m_pDoc)
        return "Repository Details - No repository open";
    return m_strRepositoryName + " Repository Details";
}

bool CAboutLogic::ShowsViewButton() const
{
    return CXLogEnabled(CXLOG_WARN);
}

void CAboutLogic::OnIconClick(bool ctrlDown)
{
    // Any mask other than 17 goes to 17 first: a stored 3 becomes 17, then 255, then 17, and never
    // 3 again. Nothing is stored until OnOK.
    if (ctrlDown)
        m_nTraceMask = m_nTraceMask == kDefaultTraceMask ? kFullTraceMask : kDefaultTraceMask;
}

std::string CAboutLogic::LogFileToView() const
{
    CCXLogger* logger = CCXLogger::GetLogger();
    std::string path = logger ? logger->GetLogFileName() : std::string();
    if (path.empty())
        loginui::Message("Log file path is not accessable.", XMB_OK | XMB_ICONERROR, 0);
    return path;
}

void CAboutLogic::OnOK()
{
    if (m_nTraceMask == m_nTraceMaskRead)
        return;
    QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true);
    // The stored copy moves only on success, so after a failed write another OnOK tries again.
    if (key.WriteInt(kTraceMaskValue, m_nTraceMask))
        m_nTraceMaskRead = m_nTraceMask;
    else
        CXLOG_REPORT(CXLOG_ERROR, "Unable to store the trace mask");
}
