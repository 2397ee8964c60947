/*
 * Handles the reminder's two buttons: both store the "don't show" choice first, and Yes then opens
 * the security questions.
 */
#include "qvadmin/users/CSecurityPopupLogic.h"

#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/users/CSecurityQuestionsLogic.h"

void CSecurityPopupLogic::StoreDontShow()
{
    if (!m_pDoc)
        return;
    QVFC::TPtr<QVDB::IUserFactory> users = m_pDoc->GetUserFactory();
    QVFC::TPtr<QVDB::IUser> user = users ? users->FindByUsername(m_strUserName) : QVFC::TPtr<QVDB::IUser>();
    // CLoginLogic::OnLogin reads this option back under the same name to skip the reminder.
    if (m_bDontShowAgain && user)
        m_pDoc->writeDontShowToDB(user->GetIdent().ToInt(), kOptionName, 1);
}

int CSecurityPopupLogic::OnYes()
{
    StoreDontShow();
    QVFC::TPtr<QVDB::IUserFactory> users = m_pDoc ? m_pDoc->GetUserFactory() : QVFC::TPtr<QVDB::IUserFactory>();
    // Set-up mode only inserts answers, so it is not opened for a user who already has some.
    if (users && users->GetSecurityQACount(m_strUserName) == 0) {
        CSecurityQuestionsLogic questions(m_pDoc, false, CSecurityQuestionsLogic::kSetUp, m_strUserName);
        if (IAdminDocUI* ui = GetAdminDocUI())
            ui->DoModal(questions);
    }
    return AdminIds::kIdOk;
}

int CSecurityPopupLogic::OnNo()
{
    StoreDontShow();
    return AdminIds::kIdCancel;
}
