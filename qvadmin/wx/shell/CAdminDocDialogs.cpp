/*
 * Runs the three modal dialogs of opening a repository: a method builds a logic object or takes
 * the caller's, hands it to a dialog over the main window and blocks until that dialog ends.
 */
#include "qvadmin/wx/shell/CAdminDocDialogs.h"

#include "qvadmin/users/CLoginLogic.h"
#include "qvadmin/users/CUserDlgLogic.h"
#include "qvadmin/wx/users/CFirstAdminDlg.h"
#include "qvadmin/wx/users/CLoginDlg.h"
#include "qvadmin/wx/users/CUserDlg.h"

#include <wx/app.h>

namespace {
wxWindow* MainWindow()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}
} // namespace

bool CAdminDocDialogs::Login(CAdminDoc& doc, const QVFC::LString& repositoryName, bool verify,
                             const char* application, SAdminLoginResult& result)
{
    // The logic is declared before the dialog that uses it, so it is destroyed after it. A null
    // application becomes "rostawel".
    CLoginLogic logic(&doc, repositoryName, verify, application ? application : "rostawel");
    CLoginDlg dialog(logic, MainWindow());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Reached on OK only, so a cancelled login leaves result untouched.
    result.m_userId = logic.m_userId;
    result.m_bBySecurityQuestions = logic.m_bBySecurityQuestions;
    return true;
}

bool CAdminDocDialogs::AskFirstAdministrator(CFirstAdminDlgLogic& logic)
{
    CFirstAdminDlg dialog(logic, MainWindow());
    return dialog.ShowModal() == wxID_OK;
}

void CAdminDocDialogs::ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user)
{
    CUserDlgLogic logic(doc, &user, nullptr);
    CUserDlg dialog(logic, MainWindow());
    dialog.ShowModal();
}
