#pragma once
// The modal dialogs the document opens while it opens a repository and at its first merge: the
// administrator login, the first administrator of a repository without users, and the
// administrator's own user dialog. The program installs the windows when it starts; tests
// install scripted ones. Every call is made on the user-interface thread and returns when the
// dialog has closed. (The repository selection, the summary of bulk commands and the custom
// categories are the repository-management, IAdminDocUI and case-management services.)
#include "foundation/LIdent.h"
#include "foundation/LString.h"

class CAdminDoc;
class CFirstAdminDlgLogic;

// What the administrator login ended with.
struct SAdminLoginResult {
    QVFC::LIdent m_userId;              // the administrator who logged in
    bool m_bBySecurityQuestions = false; // came in by answering the security questions
};

class IAdminDocDialogs {
public:
    virtual ~IAdminDocDialogs() = default;

    // The administrator login for the repository (verification on, the application name and
    // the main window as parent): true (OK) with the result, false when cancelled.
    virtual bool Login(CAdminDoc& doc, const QVFC::LString& repositoryName, bool verify, const char* application,
                       SAdminLoginResult& result) = 0;

    // The first administrator of a repository without users: shows the dialog until the
    // logic accepts its fields (true) or the person cancels (false).
    virtual bool AskFirstAdministrator(CFirstAdminDlgLogic& logic) = 0;

    // The administrator's own user dialog (no case, no parent), modal.
    virtual void ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user) = 0;
};

// The installed dialogs (not owned), or null (then an opening, which needs the login, fails).
IAdminDocDialogs* GetAdminDocDialogs();
void SetAdminDocDialogs(IAdminDocDialogs* dialogs);
