#pragma once
// The program's windows as the logic below them asks for them, beyond the message boxes and
// progress windows of IUIServices: the modal dialogs of the commands (their logic classes live
// below the windows; the window layer finds the window of a logic object by its template), the
// dialogs of opening a repository, the "Summary" of a bulk command's failures, file choosers,
// help topics, the clipboard, the word-index progress window and the list of a bulk
// operation's results.
//
// The program installs its implementation once at start-up and removes it at the end; tests
// install a scripted one. Every call is made on the user-interface thread and returns when the
// window has closed. Each operation's default is what a user interface without that window
// answers: nothing is shown and the request counts as cancelled. Without an installed
// implementation (GetAdminWindows null) callers do the same.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"

#include <memory>
#include <string>
#include <vector>

class CAdminDoc;
class CBuildProgress;
class CFirstAdminDlgLogic;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}

// The logic of one modal dialog, shown by the window layer over its template.
class IAdminDialogLogic {
public:
    virtual ~IAdminDialogLogic() = default;
    virtual unsigned GetTemplateId() const = 0;
};

// What the administrator login ended with.
struct SAdminLoginResult {
    QVFC::LString m_strProposedUsername; // given: the user name the login starts with, if any
    QVFC::LIdent m_userId;              // the administrator who logged in
    bool m_bBySecurityQuestions = false; // came in by answering the security questions
};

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

class IAdminWindows {
public:
    virtual ~IAdminWindows() = default;

    // ---- the commands' windows ----
    // Shows the dialog modally and answers its end code (AdminIds::kIdOk, kIdCancel, ...).
    virtual int DoModal(IAdminDialogLogic& dialog);
    // "Summary" (template 200): the string-table message above the sorted list of the names that
    // failed; the Help button opens the help context. Callers show it only for a non-empty list.
    virtual void ShowSummary(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures);
    // A file chooser (open or save) with its title, filter ("Text|*.txt|...") and default
    // extension; `path` in is the proposal, out the choice. False when cancelled (unchanged).
    virtual bool ChooseFile(bool save, const std::string& title, const std::string& filter,
                            const std::string& defaultExtension, std::string& path);
    // An open chooser of several existing files, starting in the folder: the chosen files'
    // full paths. False when cancelled.
    virtual bool ChooseFiles(const std::string& title, const std::string& filter, const std::string& defaultExtension,
                             const std::string& folder, std::vector<std::string>& paths);
    virtual void ShowHelpTopic(unsigned helpId);
    // The program's help file: the help book beside the program or an HTML help page (a path
    // holding ".htm"); empty when none is known. Read by the help launcher each time.
    virtual std::string GetHelpFilePath();
    // Shows the help book at path: command 1 its contents, 15 the topic data. False when it
    // cannot be shown.
    virtual bool ShowHelpBook(const std::string& path, unsigned command, unsigned data);
    // False when the clipboard cannot be written.
    virtual bool SetClipboardText(const std::string& text);

    // ---- opening a repository and its first merge ----
    // The administrator login for the repository (verification on, the application name and
    // the main window as parent): true (OK) with the result, false when cancelled. Without it
    // an opening fails.
    virtual bool Login(CAdminDoc& doc, const QVFC::LString& repositoryName, bool verify, const char* application,
                       SAdminLoginResult& result);
    // The first administrator of a repository without users: shows the dialog until the
    // logic accepts its fields (true) or the person cancels (false).
    virtual bool AskFirstAdministrator(CFirstAdminDlgLogic& logic);
    // The administrator's own user dialog (no case, no parent), modal; true when it was closed
    // with OK.
    virtual bool ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user);

    // ---- operations over many cases ----
    // Opens the word-index progress window for a run over that many cases; null when it cannot
    // be shown.
    virtual std::unique_ptr<IWordIndexProgressWindow> OpenWordIndexProgress(int caseCount);
    // Shows the list with its title modally over the main window; returns when it is closed.
    virtual void ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title);
};

// The installed windows (not owned), or null.
IAdminWindows* GetAdminWindows();
void SetAdminWindows(IAdminWindows* windows);
