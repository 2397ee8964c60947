/*
 * Loads the default options into plain fields, keeps a copy of each as loaded, and on OK writes
 * back those that differ. Init must run before OnOK, because the comparison rests on those copies.
 * OnOK works in a fixed order: managed flag, directory authentication, range checks, refresh
 * settings, session time-out. Each step takes effect as it is passed, so a refusal further down
 * keeps the dialog open without undoing earlier writes. Domain questions go through IDomainInfo,
 * which here is answered by CActiveDirectory.
 */
#include "qvadmin/users/CDefaultOptionsDlgLogic.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "foundation/text/LTrace.h"
#include "platform/ado/AdoError.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/model/QvdbException.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/directory/CActiveDirectory.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/model/QvdbRepository.h"
#include "repositorydb/model/QvdbUser.h"

using namespace AdminIds;
using QVFC::LString;

namespace {

constexpr const char* kManagedOption = "DefaultManagedKey";
constexpr const char* kNoDomain = "Could not determine domain to authenticate with. Is this machine a member of a domain?";
constexpr const char* kDirectoryUnreachable =
    "The Active Directory service could not be reached. You are currently logged in as a local user, not a domain "
    "user. You cannot activate Active Directory authentication until Active Directory is available. Please contact "
    "your network administrator for further assistance.";
constexpr const char* kNoDirectoryAdmin =
    "ERROR:  Enabling Active Directory Authentication means an Active Directory user name and password are required "
    "to access the Repository. Currently, no Vorbex Tavrel administrators have an Active Directory user name and "
    "password. Create a Vorbex Tavrel administrator user name and password for a user in Active Directory and then "
    "enable Active Directory Authentication.";
constexpr const char* kEnableWarning =
    "WARNING: Enabling Active Directory authentication means users must use their Active Directory user name and "
    "password to access Vorbex Tavrel and/or Vorbex Tavrel Administration. Enabling Active Directory authentication "
    "without first configuring your repository could result in users not having access to Vorbex Tavrel and/or "
    "Vorbex Tavrel administration.  Do you want to continue?";
constexpr const char* kAdminAbsentWarning =
    "WARNING: The administrative user '%s' does not currently exist in Active Directory. Enabling Active Directory "
    "Authentication means an Active Directory user name and password are required to access the Repository. Since "
    "you do not have an Active Directory user name and password, you will be unable to access Repository and Vorbex "
    "Tavrel Administration. Do you want to continue?";

// Without a UI service the answer is kIdNo, so a yes/no question that nobody can see counts as
// declined and directory authentication is not turned on.
int Ask(const std::string& text, unsigned flags)
{
    IUIServices* ui = GetUIServices();
    return ui ? ui->MessageBox(text, flags, 0) : AdminIds::kIdNo;
}

class CSystemDomainInfo : public IDomainInfo {
public:
    LString GetDnsDomainName() override
    {
        return LString(ActiveDirectory::CActiveDirectory::GetDnsDomainName().GetString());
    }
    LString GetDomainSidString() override
    {
        return LString(ActiveDirectory::CActiveDirectory::GetDomainSidString().GetString());
    }
    bool IsDirectoryAvailable() override { return ActiveDirectory::CActiveDirectory().IsActiveDirectoryAvailable(); }
    // The COM error is caught here because OnOK catches only QVDB::Exception. The false leads
    // TurnDirectoryOn to the warning that names the administrator; it does not refuse the change
    // by itself.
    bool CheckIfUserExists(const LString& accountName) override
    {
        try {
            return ActiveDirectory::CActiveDirectory().CheckIfUserExists(CString(accountName.c_str()));
        } catch (const _com_error&) {
            return false; // a directory that cannot be asked knows nobody
        }
    }
};

} // namespace

// The function-local static is built on the first call and lives until the program ends, so a
// dialog may keep the returned reference in m_domain.
IDomainInfo& SystemDomainInfo()
{
    static CSystemDomainInfo info;
    return info;
}

CDefaultOptionsDlgLogic::CDefaultOptionsDlgLogic(CAdminDoc* doc, IRefreshSettingsHost* refresh, IDomainInfo& domain,
                                                 bool hosted)
    : m_pDoc(doc), m_pRefresh(refresh), m_domain(domain), m_bHosted(hosted)
{
}

unsigned CDefaultOptionsDlgLogic::GetTemplateId() const
{
    return kTplDefaultOptions;
}

bool CDefaultOptionsDlgLogic::Init()
{
    QVFC::LTrace trace("DefaultOptionsDlg", "OnInitDialog");
    // These values stand when there is no refresh host. The period of 120 also lies within the
    // range OnOK checks, so a dialog without a host is not refused over a setting it does not
    // show.
    m_bAutoRefresh = false;
    m_nRefreshPeriod = 120;
    if (m_pRefresh)
        m_pRefresh->GetRefreshSettings(m_bAutoRefresh, m_nRefreshPeriod);
    try {
        m_bManaged = m_pDoc && m_pDoc->readBoolOptionFromRepository(kManagedOption, 0) != 0;
        m_bAuthDomain = m_pDoc && m_pDoc->HasAuthDomain();
        QVFC::TPtr<QVDB::IRepository> repository = m_pDoc ? m_pDoc->GetRepository() : QVFC::TPtr<QVDB::IRepository>();
        // Without a document or repository the time-out keeps its initial 600, which is also the
        // initial value of m_nOldTimeout.
        if (repository)
            m_nTimeout = repository->GetSessionTimeout();
    } catch (const QVDB::Exception& e) {
        // Every call in the try block that reaches the repository is made only with a document, so
        // m_pDoc is not null here.
        m_pDoc->OnRepositoryException(e);
        return false;
    }
    m_bPeriodEnabled = m_bAutoRefresh;
    // A repository already using directory authentication keeps the box enabled without the domain
    // being asked for. Otherwise the box depends on this computer having a domain name, and
    // GetToolTip explains a disabled one.
    m_bDomainAvailable = m_bAuthDomain || !m_domain.GetDnsDomainName().empty();
    m_bAuthDomainEnabled = m_bDomainAvailable;
    m_bAuthDomainShown = !m_bHosted;

    // OnOK compares against these copies to decide what to write, so they must be taken after all
    // the loading above.
    m_bOldManaged = m_bManaged;
    m_bOldAuthDomain = m_bAuthDomain;
    m_bOldAutoRefresh = m_bAutoRefresh;
    m_nOldPeriod = m_nRefreshPeriod;
    m_nOldTimeout = m_nTimeout;
    // The document took a failed read of an option as a lost connection as well.
    return !(m_pDoc && m_pDoc->IsCloseRequested());
}

void CDefaultOptionsDlgLogic::OnClickAutoRefresh(bool checked)
{
    m_bAutoRefresh = checked;
    m_bPeriodEnabled = !m_bPeriodEnabled;
}

LString CDefaultOptionsDlgLogic::GetToolTip(int control) const
{
    if (control == kIdcAuthDomain && !m_bDomainAvailable)
        return kNoDomainTip;
    return {};
}

void CDefaultOptionsDlgLogic::OnHelp()
{
    if (IAdminWindows* ui = GetAdminWindows())
        ui->ShowHelpTopic(kHelpDefaultOptions);
}

// Decides whether authentication may be switched on; it writes nothing itself. The two hard
// conditions, a reachable directory and a directory administrator, come first and end in a plain
// refusal. Only then is the person asked to confirm. m_pDoc must not be null, which OnOK tests
// before calling.
bool CDefaultOptionsDlgLogic::TurnDirectoryOn()
{
    if (!m_domain.IsDirectoryAvailable()) {
        CXLogPPError("The Active Directory service could not be reached...");
        Ask(kDirectoryUnreachable, XMB_OK);
        return false;
    }
    if (!m_pDoc->HasActiveDirectoryAdmin()) {
        CXLogPPWarn("ERROR:  Enabling Active Directory Authentication means an Active Directory user name and password "
                    "are required...");
        Ask(kNoDirectoryAdmin, XMB_OK | XMB_ICONERROR);
        return false;
    }
    QVFC::TPtr<QVDB::IUser> admin = m_pDoc->GetUser(m_pDoc->m_adminUserId);
    const LString name = admin ? admin->GetUserName() : LString();
    int answer;
    // If the administrator's record is missing, the name stays empty and the directory is not
    // asked. That case shares the stronger warning with a user the directory does not know, and in
    // both the person may still answer yes.
    if (admin && m_domain.CheckIfUserExists(name)) {
        CXLogPPWarn("WARNING: Enabling Active Directory authentication means users must...");
        answer = Ask(kEnableWarning, XMB_YESNO | XMB_ICONERROR);
    } else {
        LString text;
        text.Format(kAdminAbsentWarning, name.c_str());
        CXLogPPWarn(text.c_str());
        answer = Ask(text, XMB_YESNO | XMB_ICONERROR);
    }
    return answer == AdminIds::kIdYes;
}

CDefaultOptionsDlgLogic::EResult CDefaultOptionsDlgLogic::OnOK(bool shiftDown)
{
    QVFC::LTrace trace("DefaultOptionsDlg", "OnOK");
    m_nRefusedControl = 0;
    // With Shift held and AllowDomainQuery set to a nonzero value, OK only displays the domain
    // name and SID and saves nothing. A missing value reads as 0, and Shift+OK then acts as a
    // normal OK.
    if (!m_bHosted && shiftDown) {
        QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, false, true);
        if (key.ReadInt("AllowDomainQuery", 0) != 0) {
            LString text;
            text.Format("%s\r\n%s", m_domain.GetDnsDomainName().c_str(), m_domain.GetDomainSidString().c_str());
            Ask(text, XMB_OK | XMB_ICONINFORMATION);
            return eStay;
        }
    }
    CXLogPPInfo("DefaultOptionsDlg Step 1 ");
    if (m_bManaged != m_bOldManaged) {
        // A failed write, or a change with no document to write to, ends the dialog with eCancel
        // before any other setting is touched.
        if (!m_pDoc || !m_pDoc->writeBoolOptionToRepository(kManagedOption, m_bManaged ? 1 : 0))
            return eCancel;
        // Moving the copy forward now keeps the next OK from writing the flag again when a later
        // check returns eStay.
        m_bOldManaged = m_bManaged;
    }
    try {
        LString domain, sid;
        // Name and SID are looked up whenever the box is checked, even if it was already checked
        // at loading. Both are needed: one of them empty is enough to clear the box and keep the
        // dialog open.
        if (m_bAuthDomain) {
            domain = m_domain.GetDnsDomainName();
            sid = m_domain.GetDomainSidString();
            if (domain.empty() || sid.empty()) {
                Ask(kNoDomain, XMB_OK);
                CXLogPPError(kNoDomain);
                m_bAuthDomain = false;
                return eStay;
            }
        }
        if (m_pDoc && m_bAuthDomain != m_bOldAuthDomain) {
            if (m_bAuthDomain && !TurnDirectoryOn()) {
                m_bAuthDomain = false;
                return eStay;
            }
            CXLogPPInfo("DefaultOptionsDlg Step 3 ");
            // When authentication is being turned off, the lookup above was skipped and both
            // strings are passed empty.
            if (QVFC::TPtr<QVDB::IUserFactory> users = m_pDoc->GetUserFactory())
                users->SetAuthDomain(domain.c_str(), sid.c_str());
            m_bOldAuthDomain = m_bAuthDomain;
        }
        // The period is checked even when automatic refresh is off. A refused value is moved to
        // the nearer limit, 3 to 5 or 40000 to 36000, and the dialog stays open so that the person
        // sees the replacement before pressing OK again.
        if (m_nRefreshPeriod < 5 || m_nRefreshPeriod > 36000) {
            const unsigned id = kStrRefreshPeriod;
            if (IUIServices* ui = GetUIServices())
                ui->MessageBox(AdminString(id), XMB_OK, AdminIds::HelpIdOfString(id));
            m_nRefreshPeriod = m_nRefreshPeriod < 5 ? 5 : 36000;
            m_nRefusedControl = AdminIds::kIdcRefreshPeriod;
            return eStay;
        }
        // Unlike the period, a refused time-out is left as typed. The upper limit is the largest
        // 32-bit int, so in practice this refuses zero and negative values.
        if (m_nTimeout < kMinTimeout || m_nTimeout > kMaxTimeout) {
            if (IUIServices* ui = GetUIServices())
                ui->MessageBox(kTimeoutRange, XMB_OK, 0);
            m_nRefusedControl = AdminIds::kIdcSessionTimeout;
            return eStay;
        }
        // A change to either value saves both. The timer's answer replaces the period, so the
        // field ends up holding what the timer took, which may differ from what was saved just
        // before.
        if (m_pRefresh && (m_bAutoRefresh != m_bOldAutoRefresh || m_nRefreshPeriod != m_nOldPeriod)) {
            m_pRefresh->SaveRefreshSettings(m_bAutoRefresh, m_nRefreshPeriod);
            m_nRefreshPeriod = m_pRefresh->SetRefreshTimer(m_bAutoRefresh, m_nRefreshPeriod);
        }
        if (m_nTimeout != m_nOldTimeout && m_pDoc)
            if (QVFC::TPtr<QVDB::IRepository> repository = m_pDoc->GetRepository())
                repository->SetSessionTimeout(m_nTimeout);
    } catch (const QVDB::Exception& e) {
        if (m_pDoc)
            m_pDoc->OnRepositoryException(e);
        // Steps completed before the exception stay in effect; eCancel only ends the dialog.
        return eCancel;
    }
    CXLogPPInfo("DefaultOptionsDlg Step 4 ");
    return eOk;
}
