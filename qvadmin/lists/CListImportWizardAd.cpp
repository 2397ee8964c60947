// The list-import wizard's directory road: the users page with its group box, the default-user
// page, the groups page, and the import through the directory importer.
#include "qvadmin/lists/CListImportWizard.h"

#include "qvadmin/directory/CActiveDirectoryImporter.h"
#include "qvadmin/document/CAdminDoc.h"

#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/ado/AdoError.h"
#include "platform/devkitcx/CCXLogger.h"

using namespace ActiveDirectory;

// ---- directory users ----

void CImListWizardAdUsers::OnSetActive(CWizardModel& wizard)
{
    wizard.SetButtons(CWizardModel::kBack | CWizardModel::kNext);
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    CGlobalWaitCursor wait;
    m_groupBox.Reset();
    m_users.ShowUsers(m_wizard.Source(), nullptr);
    m_users.Sort(0);
}

void CImListWizardAdUsers::OnDropDown()
{
    CGlobalWaitCursor wait;
    m_groupBox.OnDropDown(m_wizard.Source());
}

void CImListWizardAdUsers::OnSelchangeGroup(size_t entry)
{
    if (entry >= m_groupBox.Entries().size())
        return;
    m_groupBox.Select(entry);
    CGlobalWaitCursor wait;
    if (m_users.ShowUsers(m_wizard.Source(), m_groupBox.GetSelectedGroup()) && m_onChanged)
        m_onChanged();
}

int CImListWizardAdUsers::OnWizardBack() { return CImListWizard::kSourceTemplate; }

int CImListWizardAdUsers::OnWizardNext()
{
    return m_wizard.HasAdUsersChecked() ? int(kDefault) : int(CImListWizard::kAdGroupsTemplate);
}

// ---- default user ----

void CImListWizardDefUser::OnSetActive(CWizardModel& wizard)
{
    wizard.SetButtons(CWizardModel::kBack | CWizardModel::kNext);
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_bReady = m_child.Init();
}

int CImListWizardDefUser::OnWizardBack() { return CImListWizard::kAdUsersTemplate; }

int CImListWizardDefUser::OnWizardNext() { return m_child.ValidatePassword() ? kDefault : kStay; }

// ---- directory groups ----

void CImListWizardAdGroups::OnSetActive(CWizardModel& wizard)
{
    wizard.SetButtons(CWizardModel::kBack | CWizardModel::kNext);
    wizard.SetNextText("Finish");
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    CGlobalWaitCursor wait;
    try {
        m_groups.Populate(m_wizard.Source());
    } catch (const ado::ComError& e) {
        ReportPickerError(e.Error(), kFetchFailed);
    }
    m_groups.Sort(0);
}

int CImListWizardAdGroups::OnWizardBack()
{
    return m_wizard.HasAdUsersChecked() ? CImListWizard::kDefUserTemplate : CImListWizard::kAdUsersTemplate;
}

int CImListWizardAdGroups::OnWizardNext()
{
    if (!m_wizard.HasAnythingToImport()) {
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox(kNothingToImport, XMB_OK | XMB_ICONEXCLAMATION, 0);
        return kStay;
    }
    return m_wizard.AddAdUsersAndGroups() ? CImListWizard::kSuccessTemplate : CImListWizard::kSummaryTemplate;
}

// ---- the import ----

bool CImListWizard::AddAdUsersAndGroups()
{
    CXLogPPDebug("CImListWizard AddAdUsersAndGroups");
    std::vector<CAdUser> users;
    std::vector<CAdGroup> groups;
    m_adUsers.m_users.GetCheckedUsers(users);
    m_adGroups.m_groups.GetCheckedGroups(groups);

    m_outcome = SImListOutcome();
    std::unique_ptr<IProgressWindow> progress = OpenProgress(int(users.size() + groups.size()));
    m_pProgress = progress.get();
    m_nProgress = 0;

    char state = 0;
    int role = 0;
    std::vector<QVDB::SPermissionEntry> permissions;
    CString password;
    if (!users.empty()) {
        CBaseUserChildDlgLogic& child = m_defUser.Child();
        state = child.GetUserState();
        role = child.GetRoleId();
        child.GetPermissions(permissions);
        password = child.GetPassword().c_str();
    }

    m_doc.BeginCommand();
    try {
        CActiveDirectoryImporter importer(m_doc.GetFactoryBuilder(), m_doc.m_businessId, this);
        importer.Import(users, groups, state, role, permissions, password, false, false, true);
    } catch (const CString& refused) {
        // The password rules refused before anything was written.
        AddMessage(SImListMessage::kError, 0, refused.GetString());
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("_com_error caught, HRESULT = %d", static_cast<int>(e.Error()));
        AddMessage(SImListMessage::kError, 0,
                   "The Active Directory could not be read; the import did not complete.");
    } catch (const QVDB::Exception& e) {
        m_doc.OnRepositoryException(e);
        AddMessage(SImListMessage::kError, 0, "The repository could not be written; the import did not complete.");
    }
    m_doc.EndCommand();

    progress.reset();
    m_pProgress = nullptr;
    m_doc.UpdateAllViews(nullptr, kUpdateHintBulk);
    ForgetPasswords();
    return Messages().empty();
}
