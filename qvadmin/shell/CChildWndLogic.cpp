#include "qvadmin/shell/CChildWndLogic.h"

#include "foundation/LRegKey.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/MachineIdentity.h"

namespace {
constexpr const char* kOnValue = "DefaultAutoRefreshKey";
constexpr const char* kSecondsValue = "DefaultAutoRefreshTimerKey";
} // namespace

bool CChildWndLogic::ReadRefreshSettings(bool& on, int& seconds)
{
    on = ReadUserRegistryInt(CAdminDoc::kSettingsKey, kOnValue, 0) == 1;
    seconds = ReadUserRegistryInt(CAdminDoc::kSettingsKey, kSecondsValue, kDefaultSeconds);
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

int CChildWndLogic::SetRefreshTimer(bool on, int seconds)
{
    const int used = LimitSeconds(seconds);
    if (m_nTimerSeconds != 0) {
        m_timer(0);
        m_nTimerSeconds = 0;
    }
    if (on) {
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
        changes = entity.m_nType != m_entity.m_nType && entity.m_nType >= 1 && entity.m_nType <= 3;
        m_entity = entity;
    }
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
