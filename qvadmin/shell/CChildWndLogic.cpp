/*
 * Keeps the auto-refresh settings, the timer and the shown entity of a repository window, and runs
 * its imports of older repositories. The settings live in the user's registry under the document
 * class's settings key; StartFromSettings turns them into a timer request, and a tick that reaches
 * OnTimer asks for a background load. Timer and load are reached through the callbacks given to
 * the constructor, so the rules here need no real window. CChildWndRefreshSettings offers the same
 * settings and timer through the IRefreshSettingsHost interface.
 */
#include "qvadmin/shell/CChildWndLogic.h"

#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "repositorydb/model/MachineIdentity.h"

namespace {
constexpr const char* kOnValue = "DefaultAutoRefreshKey";
constexpr const char* kSecondsValue = "DefaultAutoRefreshTimerKey";

// Open is the program's: with a repository open it opens another beside it, each on its own page.
constexpr unsigned kOwnCommands[] = {
    AdminCmd::Refresh,        AdminCmd::CloseRepository,  AdminCmd::ExportCaseList,
    AdminCmd::ExportUserList, AdminCmd::ImportList,       AdminCmd::ImportRepository8,   AdminCmd::ImportRepository910,
    AdminCmd::RepositoryReport, AdminCmd::ChangeRepositoryName,
};
} // namespace

bool CChildWndLogic::ReadRefreshSettings(bool& on, int& seconds)
{
    // The switch is on for a stored 1 alone; a missing value or another number reads as off.
    on = ReadUserRegistryInt(CAdminDoc::kSettingsKey, kOnValue, 0) == 1;
    seconds = ReadUserRegistryInt(CAdminDoc::kSettingsKey, kSecondsValue, kDefaultSeconds);
    // Reading falls back to the default where saving moves to the nearest limit: a stored 3 is
    // read as 120, but saving 3 stores 5.
    if (seconds < kMinSeconds || seconds > kMaxSeconds)
        seconds = kDefaultSeconds;
    return true;
}

bool CChildWndLogic::SaveRefreshSettings(bool on, int seconds)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true);
    key.WriteInt(kOnValue, on ? 1 : 0);
    key.WriteInt(kSecondsValue, LimitSeconds(seconds));
    return true;
}

int CChildWndLogic::LimitSeconds(int seconds)
{
    return seconds < kMinSeconds ? kMinSeconds : seconds > kMaxSeconds ? kMaxSeconds : seconds;
}

// A running timer is stopped before a new one starts, and m_nTimerSeconds is 0 exactly while none
// runs. With on false and 2 seconds the timer stops and the answer is still 5.
int CChildWndLogic::SetRefreshTimer(bool on, int seconds)
{
    const int used = LimitSeconds(seconds);
    if (m_nTimerSeconds != 0) {
        m_timer(0);
        m_nTimerSeconds = 0;
    }
    if (on) {
        // The limit keeps the product within an int: at most 36000 * 1000 = 36000000.
        m_timer(used * 1000);
        m_nTimerSeconds = used;
    }
    return used;
}

void CChildWndLogic::StartFromSettings()
{
    bool on = false;
    int seconds = kDefaultSeconds;
    ReadRefreshSettings(on, seconds);
    if (on)
        SetRefreshTimer(true, seconds);
}

void CChildWndLogic::OnTimer()
{
    if (m_pDoc && m_startLoad)
        m_startLoad();
}

bool CChildWndLogic::OnShowEntity(const CEntity& entity)
{
    bool changes = false;
    if (entity != m_entity) {
        // Must be worked out before m_entity is overwritten, or the old type is lost. Going from
        // type 1 to 2 answers true, from 1 to 7 false, and choosing the same entity again false.
        changes = entity.m_nType != m_entity.m_nType && entity.m_nType >= 1 && entity.m_nType <= 3;
        m_entity = entity;
    }
    // The hint points at the member, so the views get the entity just stored even if the choice
    // did not change.
    if (m_pDoc)
        m_pDoc->UpdateAllViews(nullptr, 21, &m_entity);
    return changes;
}

void CChildWndRefreshSettings::GetRefreshSettings(bool& autoRefresh, int& period)
{
    CChildWndLogic::ReadRefreshSettings(autoRefresh, period);
}

void CChildWndRefreshSettings::SaveRefreshSettings(bool autoRefresh, int period)
{
    CChildWndLogic::SaveRefreshSettings(autoRefresh, period);
}

int CChildWndRefreshSettings::SetRefreshTimer(bool autoRefresh, int period)
{
    return m_child.SetRefreshTimer(autoRefresh, period);
}

bool CChildWndLogic::HandlesCommand(unsigned command)
{
    for (unsigned own : kOwnCommands)
        if (own == command)
            return true;
    return false;
}

SAdminCommandState CChildWndLogic::UpdateCommand(unsigned command) const
{
    SAdminCommandState state;
    switch (command) {
    case AdminCmd::ImportRepository8:
    case AdminCmd::ChangeRepositoryName:
        state.enabled = GetRepositoryManagementServices() != nullptr;
        break;
    case AdminCmd::ImportRepository910:
        state.enabled = GetRepositoryManagementServices() != nullptr && CanImportVersion9or10();
        break;
    case AdminCmd::RepositoryReport:
        state.enabled = GetReportServices() != nullptr;
        break;
    default: break;
    }
    // Comes after the switch so that a missing document overrides whatever the services allowed.
    if (!m_pDoc)
        state.enabled = false;
    return state;
}

void CChildWndLogic::ImportVersion8()
{
    IRepositoryManagementServices* services = GetRepositoryManagementServices();
    if (!services || !m_pDoc)
        return;
    // Only a repository exception is handled here; any other passes on to the caller.
    try {
        services->ImportVersion8(*m_pDoc);
    } catch (const QVDB::Exception& e) {
        CXLogPPErrorF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
        // The main frame reports the lost connection and closes the document.
        m_pDoc->RequestClose();
        m_pDoc->PostCloseMessage();
    }
}

void CChildWndLogic::ImportVersion9or10()
{
    IRepositoryManagementServices* services = GetRepositoryManagementServices();
    if (!services || !m_pDoc)
        return;
    try {
        services->ImportVersion9or10(*m_pDoc);
    } catch (...) {
        CXLogPPError("Unhandled exception during repository import");
    }
}
