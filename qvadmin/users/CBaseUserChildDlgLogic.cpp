/*
 * Prepares a set of rights and a password for a user page and checks the password before the
 * settings are taken. Init loads the rights through the document and preselects state, type and
 * one permission; ValidatePassword then judges what was typed. The getters pass on the current
 * values unchecked, so ValidatePassword has to come before them.
 */
#include "qvadmin/users/CBaseUserChildDlgLogic.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbException.h"

using namespace AdminIds;

bool CBaseUserChildDlgLogic::Init()
{
    CXLogPPDebug("int __thiscall CBaseUserChildDlg::OnInitDialog(void)");
    try {
        m_rights.Load(m_doc);
        m_strPassword.clear();
        m_strConfirmPassword.clear();
        m_rights.ShowState('A');
        m_rights.SelectTypeByName(CUserRightsLogic::kExternalUser);
        // No role carrying TM-AOM is chosen yet, and the type was not chosen by the person.
        m_rights.SetItemEnabled(m_rights.PowerEditorItem(), false);
        m_rights.SetItemEnabled(m_rights.CustomCategoriesItem(), false);
        if (const QVDB::SPermissionEntry* replicate = m_rights.FindOffered("TM", "CXR"))
            m_rights.CheckByName(replicate->m_strName);
        return true;
    } catch (const QVDB::Exception& e) {
        m_doc.OnRepositoryException(e);
        return false;
    }
}

bool CBaseUserChildDlgLogic::ValidatePassword()
{
    // A hidden password area passes at once, even with both boxes empty. Otherwise length is
    // judged before equality: 5 or 21 characters give the length message even when the
    // confirmation differs as well, while 6 and 20 are accepted.
    if (m_bHidePassword)
        return true;
    unsigned refused = 0;
    if (m_strPassword.size() < 6 || m_strPassword.size() > 20)
        refused = kStrPasswordLength;
    else if (m_strPassword != m_strConfirmPassword)
        refused = kStrPasswordMismatch;
    if (!refused)
        return true;
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(AdminString(refused), XMB_OK, AdminIds::HelpIdOfString(refused));
    m_nFocus = kIdcPassword;
    return false;
}
