#include "qvadmin/users/CUserDlgLogic.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LPassword.h"
#include "foundation/text/LTrace.h"
#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/users/PasswordRule.h"
#include "qvadmin/document/CEntity.h"
#include "qvadmin/users/CSecurityQuestionsLogic.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbRole.h"
#include "repositorydb/model/QvdbUser.h"

using namespace AdminIds;
using QVFC::LString;
using QVFC::TPtr;

CUserDlgLogic::CUserDlgLogic(CAdminDoc& doc, const QVFC::LIdent* user, const QVFC::LIdent* caseIdent)
    : m_doc(doc), m_eMode(!user ? eAdd : caseIdent ? eCase : eEdit)
{
    if (user)
        m_userId = *user;
    if (user && caseIdent)
        m_caseId = *caseIdent;
}

unsigned CUserDlgLogic::GetTemplateId() const
{
    return kTplUser;
}

bool CUserDlgLogic::IsOwnUser() const
{
    return m_eMode != eAdd && !m_doc.m_adminUserId.IsEmpty() && m_userId == m_doc.m_adminUserId;
}

bool CUserDlgLogic::Init()
{
    try {
        return InitBody();
    } catch (const QVDB::Exception& e) {
        m_doc.OnRepositoryException(e);
        return false;
    }
}

bool CUserDlgLogic::InitBody()
{
    m_bSecurityEnabled = false;
    m_bAuthDomain = m_doc.HasAuthDomain();
    m_rights.Load(m_doc);

    std::vector<QVDB::SPermissionEntry> held;
    bool roleHasAom = false;
    if (m_eMode != eAdd) {
        TPtr<QVDB::IUser> user = m_doc.GetUser(m_userId);
        if (!user)
            return false;
        m_strFirstName = user->GetFirstName();
        m_strLastName = user->GetLastName();
        m_strUsername = user->GetUserName();
        m_strEmail = user->GetEmail();
        // The stored password is not shown: empty boxes keep it.
        m_strPassword.clear();
        m_strConfirmPassword.clear();
        m_rights.ShowState(user->GetState());
        TPtr<QVDB::IRole> role;
        if (m_eMode == eCase) {
            role = user->GetCaseRole(m_caseId);
            user->GetCasePerms(m_caseId, held);
        } else {
            role = user->GetBusinessRole(m_doc.m_businessId);
            user->GetBusinessPerms(m_doc.m_businessId, held);
        }
        if (role) {
            m_rights.SelectTypeByName(role->GetName());
            roleHasAom = role->HasPermission("TM", "AOM");
        } else {
            m_rights.SelectTypeByName(CUserRightsLogic::kExternalUser);
        }
        m_strCaption = "Edit User";
    } else {
        m_strFirstName.clear();
        m_strLastName.clear();
        m_strUsername.clear();
        m_strEmail.clear();
        m_strPassword.clear();
        m_strConfirmPassword.clear();
        m_rights.ShowState('A');
        m_rights.SelectTypeByName(CUserRightsLogic::kExternalUser);
        m_strCaption = "Add New User";
        if (const QVDB::SPermissionEntry* replicate = m_rights.FindOffered("TM", "CXR"))
            held.push_back(*replicate);
    }

    if (m_eMode == eCase) {
        m_bNamesReadOnly = true;
        m_rights.SetStateEnabled(false);
        m_strPermissionsCaption = "Case permissions";
    }
    if (IsOwnUser())
        m_rights.SetStateEnabled(false);
    if (m_bAuthDomain)
        m_bSecurityShown = false;
    else
        m_bSecurityEnabled = IsOwnUser();

    if (m_rights.PowerEditorItem() >= 0)
        m_rights.SetItemEnabled(m_rights.PowerEditorItem(), roleHasAom);
    if (m_rights.CustomCategoriesItem() >= 0)
        m_rights.SetItemEnabled(m_rights.CustomCategoriesItem(), m_rights.TypeIndex() != 5);

    for (const auto& permission : held)
        m_rights.CheckByName(permission.m_strName);
    if (IsOwnUser()) {
        // Administrators cannot take their own administrative right away.
        const auto& items = m_rights.Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].checked && items[i].entry.m_strServiceId == "TM" && items[i].entry.m_strPermissionId == "ADM")
                m_rights.SetItemEnabled(static_cast<int>(i), false);
    }

    m_bPasswordEnabled = !m_bAuthDomain;
    // The case mode does not save the two boxes; they are enabled as the other modes have them.
    m_rights.SetChecksEnabled(!m_bAuthDomain && m_rights.StateIndex() == 0);
    return true;
}

LString CUserDlgLogic::GetToolTip(int control) const
{
    if (m_bAuthDomain && (control == kIdcPassword || control == kIdcConfirmPassword))
        return kDomainTip;
    return {};
}

CUserDlgLogic::EResult CUserDlgLogic::Refuse(unsigned stringId, int focus)
{
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(AdminString(stringId), XMB_OK, AdminIds::HelpIdOfString(stringId));
    m_nFocus = focus;
    return eStay;
}

CUserDlgLogic::EResult CUserDlgLogic::OnOK()
{
    try {
        return SaveBody();
    } catch (const QVDB::Exception& e) {
        m_doc.OnRepositoryException(e);
        return eCancel;
    }
}

CUserDlgLogic::EResult CUserDlgLogic::SaveBody()
{
    QVFC::LTrace trace("CUserDlg", "OnOK");
    m_strUsername = Trimmed(m_strUsername);
    m_strFirstName = Trimmed(m_strFirstName);
    m_strLastName = Trimmed(m_strLastName);
    m_strEmail = Trimmed(m_strEmail);

    std::vector<QVDB::SPermissionEntry> permissions;
    m_rights.GetPermissions(permissions);
    const int role = m_rights.GetRoleId();

    if (m_eMode == eCase) {
        TPtr<QVDB::IUser> user = m_doc.GetUser(m_userId);
        if (!user)
            return eCancel;
        // Role and permissions of the case are written together or not at all.
        CAutoTransaction transaction(m_doc.GetFactoryBuilder());
        if (role >= 0 && !user->SetCaseRole(m_caseId, role))
            return eCancel;
        if (!user->SetCasePerms(m_caseId, permissions) || !transaction.Commit())
            return eCancel;
        m_doc.RefreshUser(m_userId);
        return eOk;
    }

    TPtr<QVDB::IUserFactory> users = m_doc.GetUserFactory();
    if (m_strUsername.empty())
        return Refuse(kStrUserNameRequired, kIdcUserName);
    if (users) {
        TPtr<QVDB::IUser> same = users->FindByUsername(m_strUsername);
        if (same && (m_eMode == eAdd || !(same->GetIdent() == m_userId)))
            return Refuse(kStrUserNameRequired, kIdcUserName);
    }
    if (m_strFirstName.empty())
        return Refuse(kStrFirstNameRequired, kIdcUserName);
    if (m_strLastName.empty())
        return Refuse(kStrLastNameRequired, kIdcUserName);

    // In edit mode two empty boxes keep the stored password.
    const bool keepPassword = m_bAuthDomain ? m_eMode == eEdit
                                            : m_eMode == eEdit && m_strPassword.empty() && m_strConfirmPassword.empty();
    if (!m_bAuthDomain && !keepPassword) {
        if (!PasswordRule::IsAllowedLength(m_strPassword))
            return Refuse(kStrPasswordLength, kIdcPassword);
        if (m_strPassword != m_strConfirmPassword)
            return Refuse(kStrPasswordMismatch, kIdcPassword);
    }

    QVDB::SUserEntryEx entry;
    entry.m_strFirstName = m_strFirstName;
    entry.m_strLastName = m_strLastName;
    entry.m_strUserName = m_strUsername;
    entry.m_strEmail = m_strEmail;
    entry.m_cState = m_rights.GetUserState();

    if (m_eMode == eEdit) {
        entry.m_ident = m_userId;
        // The document writes the user in one transaction: a failure leaves it as it was.
        const bool stored = m_doc.UpdateUser(entry, keepPassword ? nullptr : m_strPassword.c_str(), role, permissions);
        m_doc.RefreshUser(m_userId);
        if (!stored) {
            trace.Warning("The user %s could not be stored", m_strUsername.c_str());
            return eCancel;
        }
        return eOk;
    }

    LString password = m_strPassword;
    if (m_bAuthDomain) {
        // Directory users sign in through the directory; the stored password is the
        // installation's directory password made unguessable.
        password = QVFC::DirectoryDefaultPassword();
        const int padded = QVFC::PadPasswordText(password);
        if (padded != 0)
            CXLogPPWarnF("Password detail: %d", padded);
        if (padded < 0)
            return eCancel;
    }
    const QVFC::LIdent created =
        m_doc.CreateUser(entry, password.c_str(), role, permissions, nullptr);
    if (created.IsEmpty()) {
        trace.Warning("The user %s could not be added", m_strUsername.c_str());
        return eCancel;
    }
    m_userId = created;
    m_doc.RefreshUser(m_userId);
    LString name;
    name.Format("%s %s", m_strFirstName.c_str(), m_strLastName.c_str());
    m_doc.SelectEntity(CEntity(CEntity::eUser, m_userId, name.c_str()));
    return eOk;
}

void CUserDlgLogic::OnHelp()
{
    if (IAdminWindows* ui = GetAdminWindows())
        ui->ShowHelpTopic(m_eMode == eAdd ? kHelpUserAdd : kHelpUserEdit);
}

CUserDlgLogic::EResult CUserDlgLogic::OnEditSecurityQuestions()
{
    if (!CanEditSecurityQuestions())
        return eStay;
    try {
        TPtr<QVDB::IUserFactory> users = m_doc.GetUserFactory();
        const bool hasAnswers = users && users->GetSecurityQACount(m_strUsername) > 0;
        CSecurityQuestionsLogic questions(&m_doc, hasAnswers, CSecurityQuestionsLogic::kEdit, m_strUsername);
        if (IAdminWindows* ui = GetAdminWindows())
            ui->DoModal(questions);
    } catch (const QVDB::Exception& e) {
        m_doc.OnRepositoryException(e);
        return eCancel;
    }
    return eStay;
}
