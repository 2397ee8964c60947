#include "foundation/settings/CWindowPositions.h"

#include "platform/registry/RegKeyHandle.h"

#include <string>

namespace {
std::string& ProfileKey()
{
    static std::string key = "Software\\Quorvane\\Talmer Admin";
    return key;
}
} // namespace

bool CWindowPositions::Restore(IPlacementWindow& window)
{
    WINDOWPLACEMENT wp;
    window.GetPlacement(wp);
    int show = 0, minLeft = 0, minTop = 0, maxLeft = 0, maxTop = 0, left = 0, top = 0, right = 0, bottom = 0;
    ReadInt("ShowCmd", show, 0);
    ReadInt("MinLeft", minLeft, 0);
    ReadInt("MinTop", minTop, 0);
    ReadInt("MaxLeft", maxLeft, 0);
    ReadInt("MaxTop", maxTop, 0);
    ReadInt("NormalLeft", left, 0);
    ReadInt("NormalTop", top, 0);
    ReadInt("NormalRight", right, 0);
    ReadInt("NormalBottom", bottom, 0);
    if (show == SW_MINIMIZE_CMD || show == SW_SHOWMINIMIZED_CMD)
        show = SW_RESTORE_CMD; // never open minimised
    if (right != 0 && bottom != 0) {
        wp.showCmd = static_cast<UINT>(show);
        wp.ptMinPosition = {minLeft, minTop};
        wp.ptMaxPosition = {maxLeft, maxTop};
        wp.rcNormalPosition = {left, top, right, bottom};
        m_wp = wp;
        window.SetPlacement(wp);
    }
    return true;
}

bool CWindowPositions::Save(IPlacementWindow& window)
{
    WINDOWPLACEMENT wp;
    window.GetPlacement(wp);
    const RECT& own = m_wp.rcNormalPosition;
    const bool ownRect = own.left || own.top || own.right || own.bottom;
    const bool offScreen = wp.rcNormalPosition.left < 0 && wp.rcNormalPosition.top < 0;
    if ((wp.showCmd == SW_SHOWMAXIMIZED_CMD || offScreen) && ownRect)
        wp.rcNormalPosition = own;
    m_wp = wp;
    WriteInt("ShowCmd", static_cast<int>(wp.showCmd));
    WriteInt("MinLeft", wp.ptMinPosition.x);
    WriteInt("MinTop", wp.ptMinPosition.y);
    WriteInt("MaxLeft", wp.ptMaxPosition.x);
    WriteInt("MaxTop", wp.ptMaxPosition.y);
    WriteInt("NormalLeft", wp.rcNormalPosition.left);
    WriteInt("NormalTop", wp.rcNormalPosition.top);
    WriteInt("NormalRight", wp.rcNormalPosition.right);
    WriteInt("NormalBottom", wp.rcNormalPosition.bottom);
    return true;
}

bool RestoreWindowPlacement(IPlacementWindow& window, const char* name)
{
    CWindowPositions positions(name);
    return positions.Restore(window);
}

bool SaveWindowPlacement(IPlacementWindow& window, const char* name)
{
    CWindowPositions positions(name);
    return positions.Save(window);
}

POINT CenteredWindowOrigin(LONG displayWidth, LONG displayHeight, LONG windowWidth, LONG windowHeight)
{
    return POINT{(displayWidth - windowWidth) / 2, (displayHeight - windowHeight) / 2};
}

void SetApplicationProfileKey(const char* key) { ProfileKey() = key ? key : ""; }
const std::string& GetApplicationProfileKey() { return ProfileKey(); }

int GetDialogHelpId(const char* dialogName)
{
    if (!dialogName)
        return 0;
    RegKeyHandle key;
    const std::string path = ProfileKey() + "\\Dialog Help IDs";
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return 0;
    DWORD type = REG_NONE, value = 0, size = sizeof value;
    const LONG rc = RegQueryValueExA(key.Get(), dialogName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    return rc == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int>(value) : 0;
}
