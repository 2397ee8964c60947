#include "qvadmin/repoimport/CUpgradeRepositoryDlg.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/repoimport/CRepImportOPtions.h"
#include "qvadmin/repoimport/CRepositoryImporter.h"
#include "qvadmin/repoimport/CUpgradeAdminCheck.h"
#include "qvadmin/repoimport/CUpgradeOptsDlg.h"
#include "qvadmin/repoimport/CUpgradePromptDlg.h"
#include "qvadmin/base/RepositoryDialogSupport.h"

#include <algorithm>

using QVFC::LString;
using QVFC::TPtr;
using namespace RepositoryDialogs;

namespace {
constexpr const char* kNoOpenRepository = "You must have an open repository in order to perform this operation.";

int RunModal(IAdminDialogLogic& dialog)
{
    IAdminDocUI* ui = GetAdminDocUI();
    return ui ? ui->DoModal(dialog) : AdminIds::kIdCancel;
}
} // namespace

CUpgradeRepositoryDlg::CUpgradeRepositoryDlg(CAdminDoc* document)
    : CUpgradeRepositoryTable("CUpgradeRepositoryDlg"), m_pDocument(document)
{
}

void CUpgradeRepositoryDlg::OnInitDialog()
{
    LoadEntries();
    RefreshRepositoryList();
}

void CUpgradeRepositoryDlg::RefreshRepositoryList()
{
    m_lines.clear();
    for (int i = 0; i < kSlots; ++i)
        if (IsUsed(i))
            m_lines.push_back({LString::Formatted("%s [%s]", GetName(i).c_str(), GetConnection(i).m_strHost.c_str()), i});
    if (!IsUsed(m_nSelected))
        m_nSelected = -1;
}

int CUpgradeRepositoryDlg::GetSelectedLine() const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].slot == m_nSelected)
            return static_cast<int>(i);
    return -1;
}

void CUpgradeRepositoryDlg::OnSelectionChange(int line)
{
    m_nSelected = line >= 0 && line < static_cast<int>(m_lines.size()) ? m_lines[line].slot : -1;
}

void CUpgradeRepositoryDlg::OnAdd()
{
    int slot = -1;
    const EAdd outcome = AddRepository(slot);
    if (outcome == EAdd::Added || outcome == EAdd::Located) {
        if (slot >= 0)
            m_nSelected = slot;
        RefreshRepositoryList();
    }
}

void CUpgradeRepositoryDlg::RemoveSlot(int slot, int line)
{
    RemoveEntry(slot);
    m_nSelected = -1;
    RefreshRepositoryList();
    if (!m_lines.empty())
        m_nSelected = m_lines[std::min<size_t>(std::max(line, 0), m_lines.size() - 1)].slot;
}

void CUpgradeRepositoryDlg::OnRemove()
{
    const int line = GetSelectedLine();
    if (line < 0)
        return;
    if (Show(Formatted(61476, GetName(m_nSelected).c_str()), kYesNo) != kIdYes)
        return;
    RemoveSlot(m_nSelected, line);
}

void CUpgradeRepositoryDlg::OnUpgrade()
{
    const int line = GetSelectedLine();
    if (line < 0) {
        Show("Please select a repository to upgrade.", kOk);
        return;
    }
    if (UpgradeQV9or10Repository(GetEntry(m_nSelected))) {
        m_bUpgraded = true;
        RemoveSlot(m_nSelected, line);
    }
    if (m_pDocument)
        m_pDocument->UpdateNow();
}

void CUpgradeRepositoryDlg::OnHelp()
{
    if (IAdminDocUI* ui = GetAdminDocUI())
        ui->ShowHelpTopic(kHelpTopic);
}

bool CUpgradeRepositoryDlg::ValidateAdminUser(CRepositoryUpgradeOptsDlg& options, TPtr<QVDB::IFactoryBuilder>& oldBuilder)
{
    CUpgradeAdminCheck check;
    if (check.Prepare(oldBuilder) != CUpgradeAdminCheck::EPrepare::Ready)
        return false;
    for (;;) {
        if (check.IsAdministrator(options.m_strUserName, options.m_strPassword))
            return true;
        Show("Unable to validate the administrative user in the old repository.\nPlease ensure that the admin "
             "credentials are correct.",
             kInformationIcon);
        if (RunModal(options) != AdminIds::kIdOk)
            return false;
    }
}

bool CUpgradeRepositoryDlg::UpgradeQV9or10Repository(const CRegistryReposEntry& entry)
{
    CRepositoryUpgradeOptsDlg options;
    if (RunModal(options) != AdminIds::kIdOk)
        return false;
    CRepImportOPtions importOptions;
    importOptions.m_nOpenCaseMode = options.m_nOpenCaseMode;
    importOptions.m_strTargetDir = options.m_strUpgradeDir;
    if (!importOptions.ValidateTargetDir())
        return false;

    QVDB::SConnect connect;
    entry.GetSConnect(connect, true);
    TPtr<QVDB::IFactoryBuilder> oldBuilder = MakeFactoryBuilder(connect);
    if (!oldBuilder) {
        Show("Unable to obtain connection to previous repository.", kErrorIcon);
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain connection to previous repository.");
        return false;
    }
    struct SShutdown {
        TPtr<QVDB::IFactoryBuilder>& builder;
        ~SShutdown() { builder->Shutdown(); }
    } shutdown{oldBuilder};
    if (!oldBuilder->Init(nullptr, nullptr, true)) {
        Show("Unable to initialize connection to previous repository.", kErrorIcon);
        CXLOG_REPORT(CXLOG_ERROR, "Unable to initialize connection to previous repository.");
        return false;
    }
    if (!ValidateAdminUser(options, oldBuilder))
        return false;
    if (!m_pDocument || !m_pDocument->GetFactoryBuilder()) {
        Show(kNoOpenRepository, kErrorIcon);
        CXLogPPInfo(kNoOpenRepository);
        return false;
    }
    TPtr<QVDB::IFactoryBuilder> newBuilder = m_pDocument->GetFactoryBuilder();
    CUpgradeImportUI ui;
    SRepositoryImportServices services;
    services.ui = &ui;
    CRepositoryImporter importer(services);
    QVDB::CCaseEntryOptVecMgr cases;
    return importer.UpgradeQV9or10Repository(importOptions, oldBuilder, newBuilder, true, cases);
}
