#include "qvadmin/repositories/CAddRepositoryDlgLogic.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/schema/RepositoryUpgradeRules.h"

using QVFC::LString;
using QVFC::TPtr;
using namespace RepositoryDialogs;

namespace {
CAddRepositoryDlgLogic::LegacyBuilderMaker& LegacyMaker()
{
    static CAddRepositoryDlgLogic::LegacyBuilderMaker maker;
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

CAddRepositoryDlgLogic::CAddRepositoryDlgLogic(QVDB::SConnect& connect, LString& name, QVFC::LIdent& id, bool legacy)
    : m_strHost(connect.m_strHost), m_strDatabase(connect.m_strDBName), m_connect(connect), m_name(name), m_id(id),
      m_bLegacy(legacy), m_bDatabaseShown(IsDatabaseNameAllowed())
{
}

void CAddRepositoryDlgLogic::SetLegacyBuilderMaker(LegacyBuilderMaker maker)
{
    LegacyMaker() = std::move(maker);
}

bool CAddRepositoryDlgLogic::OnBrowse()
{
    IUIServices* ui = GetUIServices();
    std::string computer;
    if (!ui || !ui->BrowseForFolder(computer, "Select the Repository Server", true) || computer.empty())
        return false;
    m_strHost = computer;
    return true;
}

bool CAddRepositoryDlgLogic::ValidateInput(EField& focus)
{
    focus = eNoField;
    m_strHost = QVFC::TrimmedBlanks(m_strHost);
    if (m_strHost.empty()) {
        Show(Text(61481), XMB_OK);
        focus = eHostField;
        return false;
    }
    if (IsLocalHostAlias(m_strHost)) {
        std::string local;
        if (GetLocalHostName(local))
            m_strHost = local;
    }
    m_strDatabase = QVFC::TrimmedBlanks(m_strDatabase);
    if (m_bDatabaseShown && (m_strDatabase.empty() || m_strDatabase.size() > kMaxDatabaseName)) {
        Show(Text(61599), XMB_OK);
        focus = eDatabaseField;
        return false;
    }
    m_connect.m_strHost = m_strHost;
    // A hidden field keeps the connection's own database name.
    if (m_bDatabaseShown)
        m_connect.m_strDBName = m_strDatabase;
    return true;
}

TPtr<QVDB::IFactoryBuilder> CAddRepositoryDlgLogic::MakeFactoryBuilder(const QVDB::SConnect& connect)
{
    if (m_bLegacy)
        return LegacyMaker() ? LegacyMaker()(connect) : TPtr<QVDB::IFactoryBuilder>();
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    create.bEnsureDatabase = 1;
    return TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
}

bool CAddRepositoryDlgLogic::OnOK(EField& focus)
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
                Show(Formatted(61477, m_name.c_str()), XMB_ICONINFORMATION);
            }
        }
        if (!connected)
            Show(Formatted(61549, m_strHost.c_str()), XMB_ICONEXCLAMATION);
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        if (e.ErrorCode() != 16)
            Show(Formatted(61549, m_strHost.c_str()), XMB_ICONEXCLAMATION);
    }
    if (builder)
        builder->Shutdown();
    return connected;
}

void CAddRepositoryDlgLogic::OnHelp()
{
    if (IRepositoryDialogPort* port = GetRepositoryDialogPort())
        port->ShowHelp(kHelpTopic);
}

CChangeReposNameDlgLogic::CChangeReposNameDlgLogic(LString& name) : m_strName(name.substr(0, kMaxName)), m_name(name) {}

bool CChangeReposNameDlgLogic::OnOK()
{
    const std::string name = QVFC::TrimmedBlanks(m_strName.substr(0, kMaxName));
    if (name.empty()) {
        Show(Text(61484), XMB_OK);
        return false;
    }
    m_name = name;
    return true;
}
