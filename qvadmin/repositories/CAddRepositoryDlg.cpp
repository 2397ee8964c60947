#include "qvadmin/repositories/CAddRepositoryDlg.h"

#include "fileutil/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/qvdb/QvdbException.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "repositorydb/LFactoryBuilderImpl.h"
#include "repositorydb/RepositoryUpgradeRules.h"

using QVFC::LString;
using QVFC::TPtr;
using namespace RepositoryDialogs;

namespace {
CAddRepositoryDlg::LegacyBuilderMaker& LegacyMaker()
{
    static CAddRepositoryDlg::LegacyBuilderMaker maker;
    return maker;
}

// Shows the wait cursor for its lifetime.
class CWaitCursor {
public:
    CWaitCursor()
    {
        if (IUIServices* ui = GetUIServices())
            ui->SetCursor(UICursor::Wait);
    }
    ~CWaitCursor()
    {
        if (IUIServices* ui = GetUIServices())
            ui->SetCursor(UICursor::Arrow);
    }
};
} // namespace

CAddRepositoryDlg::CAddRepositoryDlg(QVDB::SConnect& connect, LString& name, QVFC::LIdent& id, bool legacy)
    : m_strHost(connect.m_strHost), m_strDatabase(connect.m_strDBName), m_connect(connect), m_name(name), m_id(id),
      m_bLegacy(legacy), m_bDatabaseShown(IsDatabaseNameAllowed())
{
}

void CAddRepositoryDlg::SetLegacyBuilderMaker(LegacyBuilderMaker maker)
{
    LegacyMaker() = std::move(maker);
}

bool CAddRepositoryDlg::OnBrowse()
{
    IUIServices* ui = GetUIServices();
    std::string computer;
    if (!ui || !ui->BrowseForFolder(computer, "Select the Repository Server", true) || computer.empty())
        return false;
    m_strHost = computer;
    return true;
}

bool CAddRepositoryDlg::ValidateInput(EField& focus)
{
    focus = eNoField;
    m_strHost = Trimmed(m_strHost);
    if (m_strHost.empty()) {
        Show(Text(61481), kOk);
        focus = eHostField;
        return false;
    }
    if (IsLocalHostAlias(m_strHost)) {
        std::string local;
        if (GetLocalHostName(local))
            m_strHost = local;
    }
    m_strDatabase = Trimmed(m_strDatabase);
    if (m_bDatabaseShown && (m_strDatabase.empty() || m_strDatabase.size() > kMaxDatabaseName)) {
        Show(Text(61599), kOk);
        focus = eDatabaseField;
        return false;
    }
    m_connect.m_strHost = m_strHost;
    // A hidden field keeps the connection's own database name.
    if (m_bDatabaseShown)
        m_connect.m_strDBName = m_strDatabase;
    return true;
}

TPtr<QVDB::IFactoryBuilder> CAddRepositoryDlg::MakeFactoryBuilder(const QVDB::SConnect& connect)
{
    if (m_bLegacy)
        return LegacyMaker() ? LegacyMaker()(connect) : TPtr<QVDB::IFactoryBuilder>();
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    create.bEnsureDatabase = 1;
    return TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
}

bool CAddRepositoryDlg::OnOK(EField& focus)
{
    CWaitCursor wait;
    if (!ValidateInput(focus))
        return false;
    bool connected = false;
    TPtr<QVDB::IFactoryBuilder> builder;
    try {
        builder = MakeFactoryBuilder(m_connect);
        auto rules = std::make_shared<CRepositoryDBUpgradeRulesForPrimaryClients>(
            m_connect.GetFormattedHost(true, false).c_str());
        rules->m_strClientName = kClientName;
        auto callback = std::make_shared<CAdminRepositoryDBUpgradeCallBack_UI>(rules);
        if (builder && builder->Init(callback, nullptr, false)) {
            TPtr<QVDB::IRepository> repository = builder->GetRepository();
            if (repository) {
                m_name = repository->GetName();
                m_id = repository->GetIdent();
                connected = true;
                Show(Formatted(61477, m_name.c_str()), kInformationIcon);
            }
        }
        if (!connected)
            Show(Formatted(61549, m_strHost.c_str()), kExclamationIcon);
    } catch (const QVDB::Exception& e) {
        CXLogPPErrorF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
        if (e.ErrorCode() != 16)
            Show(Formatted(61549, m_strHost.c_str()), kExclamationIcon);
    }
    if (builder)
        builder->Shutdown();
    return connected;
}

void CAddRepositoryDlg::OnHelp()
{
    if (IRepositoryDialogPort* port = GetRepositoryDialogPort())
        port->ShowHelp(kHelpTopic);
}

CChangeReposNameDlg::CChangeReposNameDlg(LString& name) : m_strName(name.substr(0, kMaxName)), m_name(name) {}

bool CChangeReposNameDlg::OnOK()
{
    const std::string name = Trimmed(m_strName.substr(0, kMaxName));
    if (name.empty()) {
        Show(Text(61484), kOk);
        return false;
    }
    m_name = name;
    return true;
}
