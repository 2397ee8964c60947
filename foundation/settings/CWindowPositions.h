#pragma once
// Where a window the person moved and resized was left: its placement as nine integers in the
// settings section named after the window, put back when it opens again.
#include "foundation/settings/CZelSettings.h"

#include <string>

// A window whose placement can be read and set (the GUI layer wraps its windows in this).
class IPlacementWindow {
public:
    virtual ~IPlacementWindow() = default;
    virtual bool GetPlacement(WINDOWPLACEMENT& placement) = 0;
    virtual bool SetPlacement(const WINDOWPLACEMENT& placement) = 0;
};

constexpr UINT SW_SHOWMINIMIZED_CMD = 2;
constexpr UINT SW_SHOWMAXIMIZED_CMD = 3;
constexpr UINT SW_MINIMIZE_CMD = 6;
constexpr UINT SW_RESTORE_CMD = 9;

class CWindowPositions : public CZelSettings {
public:
    explicit CWindowPositions(const char* name) : m_name(name ? name : "") {}
    const char* GetSectionName() override { return m_name.c_str(); }

    bool Restore(IPlacementWindow& window);
    bool Save(IPlacementWindow& window);
    using CZelSettings::Load;
    using CZelSettings::Save;

private:
    QVFC::LString m_name;
};

bool RestoreWindowPlacement(IPlacementWindow& window, const char* name);
bool SaveWindowPlacement(IPlacementWindow& window, const char* name);

// The top-left corner that centres a window on a display of the given size (toward zero).
POINT CenteredWindowOrigin(LONG displayWidth, LONG displayHeight, LONG windowWidth, LONG windowHeight);

// The value of the name in the application profile's section "Dialog Help IDs", 0 when none.
int GetDialogHelpId(const char* dialogName);
// The registry key of the application profile (below HKEY_CURRENT_USER); the administration
// program's own key unless a program sets another.
void SetApplicationProfileKey(const char* key);
const std::string& GetApplicationProfileKey();
