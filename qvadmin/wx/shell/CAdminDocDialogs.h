#pragma once
// The dialogs of opening a repository over the program's main window: the administrator login,
// the first administrator of a repository without users, and the administrator's own user
// dialog.
#include "qvadmin/document/IAdminDocDialogs.h"

class CAdminDocDialogs : public IAdminDocDialogs {
public:
    bool Login(CAdminDoc& doc, const QVFC::LString& repositoryName, bool verify, const char* application,
               SAdminLoginResult& result) override;
    bool AskFirstAdministrator(CFirstAdminDlgLogic& logic) override;
    void ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user) override;
};
