#pragma once
// The windows only the administration program opens, as its logic below the windows asks for
// them: the word-index progress window and the modal list of a bulk operation's results. The
// program installs its implementation at start; tests install a scripted one.
#include <memory>
#include <string>

class CBuildProgress;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}

// The word-index progress window over the main window. While it is open the program's other
// windows are disabled, so nothing else starts while a build runs.
class IWordIndexProgressWindow {
public:
    virtual ~IWordIndexProgressWindow() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // Put before each status line of the case's build.
    virtual void SetCaseName(const std::string& name) = 0;
    // The sink the engine reports to; Cancel of the window stops the build.
    virtual CBuildProgress* GetBuildProgress() = 0;
    virtual void Hide() = 0;
};

class IAdminUIPort {
public:
    virtual ~IAdminUIPort() = default;
    // Opens the window for a run over that many cases; null when it cannot be shown.
    virtual std::unique_ptr<IWordIndexProgressWindow> OpenWordIndexProgress(int caseCount) = 0;
    // Shows the list with its title modally over the main window; returns when it is closed.
    virtual void ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title) = 0;
};

// The installed port (not owned), or null when none is (then nothing is shown).
IAdminUIPort* GetAdminUIPort();
void SetAdminUIPort(IAdminUIPort* port);
