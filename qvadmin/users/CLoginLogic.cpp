/*
 * Decides whether a person may administer the repository, either by password or by the security
 * questions. Both ways end in AcceptUser, which checks the state and the administrator right and
 * opens the audit session, and only then is m_userId set. The window acts on the returned Outcome.
 * Repository exceptions in both handlers go to the document and close the dialog with CloseCancel.
 */
#include "qvadmin/users/CLoginLogic.h"

#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/users/CSecurityPopupLogic.h"
#include "qvadmin/users/CSecurityQuestionsLogic.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/objects/AdminAuditRows.h"

using QVFC::TPtr;

CLoginLogic::CLoginLogic(CAdminDoc* doc, const std::string& repositoryName, bool verify, const std::string& application)
    : m_pDoc(doc), m_strRepositoryName(repositoryName), m_bVerify(verify), m_strApplication(application)
{
}

std::string CLoginLogic::Caption() const
{
    return "Administrator login for " + m_strRepositoryName;
}

void CLoginLogic::OnInitDialog()
{
    m_bAuthDomain = m_pDoc ? m_pDoc->HasAuthDomain() : true;
}

// Uses m_pDoc unchecked, so callers must have tested it first, as OnLogin and OnForgotPassword do.
// Only state 'I' is refused here. An application name other than the two compared below passes
// without an audit session.
bool CLoginLogic::AcceptUser(const QVFC::LIdent& user, char state)
{
    if (user.IsEmpty() || state == 'I' || !m_pDoc->IsAdminUser(user))
        return false;
    TPtr<QVDB::IUserFactory> users = m_pDoc->GetUserFactory();
    // The session names this computer as the audit rows of its actions look it up.
    const QVDB::SLoginRequirements requirements(0, m_strApplication.c_str(), nullptr, NGDB::AuditHostName().c_str());
    // The returned user objects are not needed.
    if (m_strApplication == "rostawel")
        users->AuditAdminSession(m_strUsername, requirements);
    else if (m_strApplication == "pelvorant")
        users->AuditMoverSession(m_strUsername, requirements);
    return true;
}

CLoginLogic::Outcome CLoginLogic::Refuse()
{
    // The counter starts at 1. The first and second refusals show the plain failure text; the
    // third reads 3, shows string 1223 and sets the counter back to 1, so a fourth counts as a
    // first again.
    const int attempt = m_nLoginAttempt++;
    if (attempt == 3) {
        m_nLoginAttempt = 1;
        loginui::StringMessage(kStrNoSecurityAnswers);
    } else {
        loginui::StringMessage(AdminIds::kStrLoginFailed);
    }
    m_strPassword = "";
    return Outcome::StayOpen;
}

CLoginLogic::Outcome CLoginLogic::OnLogin()
{
    // Without verification nothing is looked up, and m_userId is left as it was.
    if (!m_bVerify)
        return Outcome::CloseOk;
    if (!m_pDoc || !m_pDoc->GetUserFactory())
        return Refuse();
    try {
        TPtr<QVDB::IUserFactory> users = m_pDoc->GetUserFactory();
        const QVDB::SLoginRequirements requirements(0, m_strApplication.c_str());
        TPtr<QVDB::IUser> user = users->FindByCredentials(m_strUsername, m_strPassword, true, requirements);
        // AcceptUser repeats these checks later; they are made here as well so that the reminder
        // appears only to an active administrator.
        if (!user || user->GetState() == 'I' || !m_pDoc->IsAdminUser(user->GetIdent()))
            return Refuse();
        const QVFC::LIdent id = user->GetIdent();
        m_bDontShowSecurityPrompt =
            m_pDoc->GetDontShowCBStatus(id.ToInt(), CSecurityPopupLogic::kOptionName, 1) != 0;
        m_bAuthDomain = m_pDoc->HasAuthDomain();
        // The reminder needs both a user who has not switched it off and a repository without an
        // authentication domain. Its result is ignored, since neither button affects the login.
        if (!m_bDontShowSecurityPrompt && !m_bAuthDomain) {
            CSecurityPopupLogic popup(m_pDoc, m_strUsername);
            if (IAdminWindows* ui = GetAdminWindows())
                ui->DoModal(popup);
        }
        // Runs after the reminder has closed, so the audit session starts only when the login is
        // about to succeed.
        if (!AcceptUser(id, user->GetState()))
            return Refuse();
        m_userId = id;
        return Outcome::CloseOk;
    } catch (const QVDB::Exception& e) {
        m_pDoc->OnRepositoryException(e);
        return Outcome::CloseCancel;
    }
}

CLoginLogic::Outcome CLoginLogic::OnForgotPassword()
{
    if (m_strUsername.empty()) {
        loginui::Message("Please enter your username", XMB_OK, 0);
        return Outcome::StayOpen;
    }
    if (!m_pDoc || !m_pDoc->GetUserFactory())
        return Outcome::StayOpen;
    try {
        TPtr<QVDB::IUserFactory> users = m_pDoc->GetUserFactory();
        if (users->GetSecurityQACount(m_strUsername) == 0) {
            loginui::StringMessage(kStrNoSecurityAnswers);
            return Outcome::StayOpen;
        }
        CSecurityQuestionsLogic questions(m_pDoc, true, CSecurityQuestionsLogic::kRecover, m_strUsername);
        IAdminWindows* ui = GetAdminWindows();
        // The questions dialog also answers CloseOk after the third failed try, so its attempt
        // count has to be tested besides the result.
        if (!ui || ui->DoModal(questions) != AdminIds::kIdOk || questions.m_nAttempts >= 3)
            return Outcome::StayOpen;
        // Answering the questions replaces only the password: the user must still be active and
        // an administrator, and the login is audited as any other.
        TPtr<QVDB::IUser> user = questions.m_userId.IsEmpty() ? TPtr<QVDB::IUser>() : users->FindByUID(questions.m_userId);
        // This refusal does not go through Refuse(), so the login attempt counter and the typed
        // password stay as they are.
        if (!user || !AcceptUser(user->GetIdent(), user->GetState())) {
            loginui::StringMessage(AdminIds::kStrLoginFailed);
            return Outcome::StayOpen;
        }
        m_userId = user->GetIdent();
        m_bBySecurityQuestions = true;
        return Outcome::CloseOk;
    } catch (const QVDB::Exception& e) {
        m_pDoc->OnRepositoryException(e);
        return Outcome::CloseCancel;
    }
}

void CLoginLogic::OnHelp()
{
    // Help command 11: the help topics.
    if (IAdminWindows* ui = GetAdminWindows())
        ui->ShowHelpTopic(0);
}
