#pragma once
// The modal dialogs the document opens while it opens a repository, at its first merge and at
// the end of a bulk command, and the case-management service that names a case's custom
// categories. The program installs the windows when it starts (and each service when its
// subsystem is there); tests install scripted ones. Every call is made on the user-interface
// thread and returns when the dialog has closed.
#include "foundation/LIdent.h"
#include "foundation/LString.h"

#include <vector>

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

    // Whether repository management's dialog of the registered repositories is installed.
    virtual bool HasRepositorySelection() = 0;
    // That dialog in its selection mode for the document: true (OK) with the registry entry
    // number of the chosen repository, false when cancelled or not installed.
    virtual bool SelectRepository(CAdminDoc& doc, int& entryNumber) = 0;

    // The administrator login for the repository (verification on, the application name and
    // the main window as parent): true (OK) with the result, false when cancelled.
    virtual bool Login(CAdminDoc& doc, const QVFC::LString& repositoryName, bool verify, const char* application,
                       SAdminLoginResult& result) = 0;

    // The first administrator of a repository without users: shows the dialog until the
    // logic accepts its fields (true) or the person cancels (false).
    virtual bool AskFirstAdministrator(CFirstAdminDlgLogic& logic) = 0;

    // The administrator's own user dialog (no case, no parent), modal.
    virtual void ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user) = 0;

    // The summary of a bulk command: the message of the string id above the names (the dialog
    // sorts them) and the help context.
    virtual void ShowErrors(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& names) = 0;
};

// The installed dialogs (not owned), or null (then the document opens nothing: an opening that
// needs the login fails, summaries are only logged).
IAdminDocDialogs* GetAdminDocDialogs();
void SetAdminDocDialogs(IAdminDocDialogs* dialogs);

// Case management's custom category names of a case; the service is installed when that
// subsystem is, and without it a case has none. Called on the report views' worker threads.
class IAdminCustomCategories {
public:
    virtual ~IAdminCustomCategories() = default;
    virtual void LoadCustomCategories(const QVFC::LIdent& caseIdent, std::vector<QVFC::LString>& names) = 0;
};

IAdminCustomCategories* GetAdminCustomCategories();
void SetAdminCustomCategories(IAdminCustomCategories* service);
