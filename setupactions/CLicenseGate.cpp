#include "setupactions/CLicenseGate.h"

#include "setupactions/SetupLog.h"

#include <cstdlib>

UINT CLicenseGate::Check()
{
    MSIHANDLE handle = InstallHandle();
    if (MsiEvaluateConditionA(handle, "LicenseViewed") != MSICONDITION_FALSE)
        return ERROR_SUCCESS;

    char title[512] = {0};
    DWORD size = sizeof title;
    if (MsiGetPropertyA(handle, "EulaDialogTitle", title, &size) != ERROR_SUCCESS || title[0] == '\0') {
        LogInfo("QV_ERROR: Installer property 'EulaDialogTitle' not found. Add this property to your setup "
                "project and set it to the window title of the EULA dialog.");
        title[0] = '\0';
    }
    if (!m_probe.FindDialog(title)) {
        LogInfo("QV_ERROR: Failed to find EULA dialog window.");
        Open();
        return ERROR_SUCCESS;
    }
    if (!m_probe.FindRichEdit()) {
        LogInfo("QV_ERROR: Failed to find EULA rich edit control.");
        Open();
        return ERROR_SUCCESS;
    }
    long lineCount = m_probe.LineCount();
    long firstVisible = m_probe.FirstVisibleLine();

    char lines[32] = {0};
    size = sizeof lines;
    long visible = 99;
    if (MsiGetPropertyA(handle, "NumVisibleEulaLines", lines, &size) != ERROR_SUCCESS || lines[0] == '\0')
        LogInfo("QV_ERROR: Installer property 'NumVisibleEulaLines' not found. Add this property to your "
                "setup project and set it to the number of visible lines in the EULA control.");
    else
        visible = std::atol(lines);

    if (visible < lineCount - firstVisible) {
        MsiSetPropertyA(handle, "LicenseViewed", "");
        return ERROR_SUCCESS;
    }
    Open();
    return ERROR_SUCCESS;
}

void CLicenseGate::Open()
{
    MsiSetPropertyA(InstallHandle(), "LicenseViewed", "1");
}
