/*
 * Opens the program's windows on behalf of code that knows only the IAdminWindows interface. Most
 * methods follow one pattern: find the main window, build a logic object or take the caller's, run
 * a modal dialog over it and turn wxID_OK into true. Output parameters are written only after OK.
 * Help and the list of bulk results go through callbacks held by the object, so what they do
 * depends on how it was set up.
 */
#include "qvadmin/wx/shell/CAdminWindows.h"

#include "qvadmin/base/Util.h"

#include "fileutil/wx/WxFileChooser.h"
#include "fileutil/wx/WxWindowHelpers.h"
#include "qvadmin/users/CLoginLogic.h"
#include "qvadmin/users/CUserDlgLogic.h"
#include "qvadmin/wx/cases/CWordIndexProgressDlg.h"
#include "qvadmin/wx/document/CErrorsDlg.h"
#include "qvadmin/wx/document/CProcessInformationMgrDlg.h"
#include "qvadmin/wx/shell/AdminDialogWindows.h"
#include "qvadmin/wx/users/CFirstAdminDlg.h"
#include "qvadmin/wx/users/CLoginDlg.h"
#include "qvadmin/wx/users/CUserDlg.h"

#include <wx/app.h>

wxWindow* CAdminWindows::MainWindow()
{
    // Null while there is no application object or it has no window; the dialogs then open without
    // a parent.
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

void CAdminWindows::ShowSummary(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures)
{
    ShowSummaryDialog(MainWindow(), messageId, helpContext, failures);
}

bool CAdminWindows::ChooseFile(bool save, const std::string& title, const std::string& filter,
                             const std::string& defaultExtension, std::string& path)
{
    const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    // path goes in as the chooser's starting point and comes back as the choice; a cancel leaves
    // it alone.
    CWxFileChooser dialog(MainWindow(), title, path, filter, style, defaultExtension);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.ChosenPath();
    return true;
}

// The default extension is not used here: the chooser accepts existing files only, so the names
// are taken as they are.
bool CAdminWindows::ChooseFiles(const std::string& title, const std::string& filter, const std::string&,
                                const std::string& folder, std::vector<std::string>& paths)
{
    CWxFileChooser dialog(MainWindow(), title, folder, filter, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    paths = dialog.ChosenPaths();
    // An OK without any file counts as a cancel for the caller, although paths has then been
    // emptied.
    return !paths.empty();
}

void CAdminWindows::ShowHelpTopic(unsigned helpId)
{
    // Without a help callback the request is dropped silently.
    if (m_help)
        m_help(helpId);
}

bool CAdminWindows::SetClipboardText(const std::string& text)
{
    return CopyTextToClipboard(MainWindow(), text.c_str());
}

int CAdminWindows::DoModal(IAdminDialogLogic& dialog)
{
    return ShowAdminDialogWindow(MainWindow(), dialog);
}

bool CAdminWindows::Login(CAdminDoc& doc, const QVFC::LString& repositoryName, bool verify, const char* application,
                          SAdminLoginResult& result)
{
    CLoginLogic logic(&doc, repositoryName, verify, application ? application : "rostawel");
    // The proposed name is set before the dialog is built on the logic, so the dialog can show it
    // from the start.
    logic.m_strUsername = result.m_strProposedUsername;
    CLoginDlg dialog(logic, MainWindow());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    result.m_userId = logic.m_userId;
    result.m_bBySecurityQuestions = logic.m_bBySecurityQuestions;
    return true;
}

bool CAdminWindows::AskFirstAdministrator(CFirstAdminDlgLogic& logic)
{
    CFirstAdminDlg dialog(logic, MainWindow());
    return dialog.ShowModal() == wxID_OK;
}

bool CAdminWindows::ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user)
{
    CUserDlgLogic logic(doc, &user, nullptr);
    CUserDlg dialog(logic, MainWindow());
    return dialog.ShowModal() == wxID_OK;
}

std::unique_ptr<IWordIndexProgressWindow> CAdminWindows::OpenWordIndexProgress(int caseCount)
{
    // The progress window is given no parent, so the main window is tested here; callers must be
    // ready for null.
    if (!MainWindow())
        return nullptr;
    return OpenWordIndexProgressWindow(caseCount);
}

void CAdminWindows::ShowProcessInformation(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& title)
{
    // A shower replaces the dialog completely. Without one the call blocks until the user closes
    // the dialog, and list is only borrowed for that time.
    if (m_shower) {
        m_shower(list, title);
        return;
    }
    ProcInfoMgmt::CProcessInformationMgrDlg dialog(list, MainWindow(), title);
    dialog.ShowModal();
}
