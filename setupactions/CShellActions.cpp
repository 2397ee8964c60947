/*
 * Runs the file association and Send To work between an entry and an exit log line, dropping the
 * results so that a failure cannot stop the installer.
 */
#include "setupactions/CShellActions.h"

#include "setupactions/CFileAssociation.h"
#include "setupactions/CSendToFolder.h"
#include "setupactions/SetupLog.h"

UINT CShellActions::InstallFileAssociation()
{
    const char* name = "InstallFileAssociation";
    LogFormat("> %s()", name);
    std::string params = GetProperty("CustomActionData");
    LogFormat("Parameters: %s", params.c_str());
    CFileAssociation association;
    if (association.Parse(params)) {
        if (association.IsInstall())
            association.Install();
        else
            association.Uninstall();
    }
    LogFormat("< %s()", name);
    return ERROR_SUCCESS;
}

UINT CShellActions::InstallSendTo()
{
    const char* name = "InstallSendTo";
    LogFormat("> %s()", name);
    std::string installed = GetProperty("Installed");
    LogFormat("Property Installed=%s", installed.c_str());
    // An empty Installed property means a first installation, so the files are placed; with a
    // value set they are removed. Each file makes its own walk over the profiles, and a failed one
    // does not hold back the next.
    if (installed.empty()) {
        LogInfo("Installing SendTo files...");
        for (const char* file : CSendToFolder::kFileNames)
            CInstallSendTo(file).Run();
    } else {
        LogInfo("Uninstalling SendTo files...");
        for (const char* file : CSendToFolder::kFileNames)
            CUninstallSendTo(file).Run();
    }
    LogFormat("< %s()", name);
    return ERROR_SUCCESS;
}
