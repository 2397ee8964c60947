#pragma once
// The administrator's login to a repository (dialog 164): with verification the user name and
// password are checked against the repository, and the user must be active and an
// administrator; Forgot Password recovers the login through the security questions. Wrong
// credentials, an inactive user and a non-administrator are refused alike, so the dialog does
// not tell which check failed. Neither the password nor an answer is ever logged.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "qvadmin/document/IAdminWindows.h"

#include <string>

class CAdminDoc;

class CLoginLogic : public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplateId = 164;
    static constexpr unsigned kStrNoSecurityAnswers = 1223;

    // Both callers in this program log in as "rostawel".
    CLoginLogic(CAdminDoc* doc, const std::string& repositoryName, bool verify,
                const std::string& application = "rostawel");
    unsigned GetTemplateId() const override { return kTemplateId; }

    // "Administrator login for %s".
    std::string Caption() const;
    // Reads whether the repository authenticates against a domain (true without a document).
    void OnInitDialog();
    // Forgot Password is offered only on a repository that keeps its own passwords.
    bool OffersForgotPassword() const { return !m_bAuthDomain; }

    enum class Outcome { StayOpen, CloseOk, CloseCancel };
    // Login with m_strUsername and m_strPassword; a refusal empties the password.
    Outcome OnLogin();
    Outcome OnForgotPassword();
    void OnHelp();

    QVFC::LString m_strUsername;
    QVFC::LString m_strPassword;
    int m_nLoginAttempt = 1;
    QVFC::LIdent m_userId;
    bool m_bDontShowSecurityPrompt = false;
    bool m_bAuthDomain = true;
    bool m_bBySecurityQuestions = false;

private:
    // The checks and the audit session of a user who proved who they are (by password or by
    // answers): true when active and an administrator; the reminder and the audit follow.
    bool AcceptUser(const QVFC::LIdent& user, char state);
    Outcome Refuse();

    CAdminDoc* m_pDoc;
    std::string m_strRepositoryName;
    bool m_bVerify;
    std::string m_strApplication;
};
