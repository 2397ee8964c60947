#include "qvadmin/repoimport/CUpgradeRepositoryDlgLogic.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "legacyimport/repository/LegacyRepository.h"
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/directory/CDirectoryAuthority.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repoimport/CRepImportOPtions.h"
#include "qvadmin/repoimport/CRepositoryImporter.h"
#include "qvadmin/repoimport/CRepositoryUpgradeOptsDlgLogic.h"
#include "qvadmin/repoimport/CUpgradeAdminCheck.h"
#include "qvadmin/repoimport/CUpgradePromptDlgLogic.h"

using QVFC::LString;
using QVFC::TPtr;
using namespace RepositoryDialogs;

namespace {
constexpr const char* kNoOpenRepository = "You must have an open repository in order to perform this operation.";
constexpr const char* kNoConverter =
    "Repositories of version 9 or 10 cannot be imported here: the conversion of their cases is missing from this "
    "installation.";

int RunModal(IAdminDialogLogic& dialog)
{
    IAdminWindows* ui = GetAdminWindows();
    return ui ? ui->DoModal(dialog) : AdminIds::kIdCancel;
}
} // namespace

CUpgradeRepositoryDlgLogic::CUpgradeRepositoryDlgLogic(CAdminDoc* document)
    : CRepositorySlotTable(EList::Older, "CUpgradeRepositoryDlgLogic"), m_pDocument(document)
{
}

void CUpgradeRepositoryDlgLogic::OnInitDialog()
{
    LoadRepositoryEntries();
    RefreshRepositoryList();
}

void CUpgradeRepositoryDlgLogic::OnSelectionChange(int line)
{
    SelectLine(line);
}

void CUpgradeRepositoryDlgLogic::OnAdd()
{
    int slot = -1;
    const EAdd outcome = AddRepository(slot);
    if (outcome == EAdd::Added || outcome == EAdd::Located) {
        RefreshRepositoryList();
        if (slot >= 0)
            SelectSlot(slot);
    }
}

void CUpgradeRepositoryDlgLogic::OnRemove()
{
    if (GetSelectedLine() < 0)
        return;
    if (Show(Formatted(61476, GetName(GetSelected()).c_str()), XMB_YESNO) != AdminIds::kIdYes)
        return;
    RemoveSelected();
}

void CUpgradeRepositoryDlgLogic::OnUpgrade()
{
    if (GetSelectedLine() < 0) {
        Show("Please select a repository to upgrade.", XMB_OK);
        return;
    }
    if (UpgradeQV9or10Repository(GetEntry(GetSelected()))) {
        m_bUpgraded = true;
        RemoveSelected();
    }
    if (m_pDocument)
        m_pDocument->UpdateNow();
}

void CUpgradeRepositoryDlgLogic::OnHelp()
{
    if (IAdminWindows* ui = GetAdminWindows())
        ui->ShowHelpTopic(kHelpTopic);
}

bool CUpgradeRepositoryDlgLogic::ValidateAdminUser(CRepositoryUpgradeOptsDlgLogic& options, TPtr<QVDB::IFactoryBuilder>& oldBuilder)
{
    CUpgradeAdminCheck check;
    if (check.Prepare(oldBuilder) != CUpgradeAdminCheck::EPrepare::Ready)
        return false;
    for (;;) {
        if (check.IsAdministrator(options.m_strUserName, options.m_strPassword))
            return true;
        Show("Unable to validate the administrative user in the old repository.\nPlease ensure that the admin "
             "credentials are correct.",
             XMB_ICONINFORMATION);
        if (RunModal(options) != AdminIds::kIdOk)
            return false;
    }
}

bool CUpgradeRepositoryDlgLogic::UpgradeQV9or10Repository(const CRegistryReposEntry& entry)
{
    CRepositoryUpgradeOptsDlgLogic options;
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
        Show("Unable to obtain connection to previous repository.", XMB_ICONERROR);
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain connection to previous repository.");
        return false;
    }
    // The old repository's domain logins are checked against the directory.
    SetLegacyDirectoryAuthority(oldBuilder.Get(), std::make_shared<ActiveDirectory::CDirectoryAuthority>());
    struct SShutdown {
        TPtr<QVDB::IFactoryBuilder>& builder;
        ~SShutdown() { builder->Shutdown(); }
    } shutdown{oldBuilder};
    if (!oldBuilder->Init(nullptr, nullptr, true)) {
        Show("Unable to initialize connection to previous repository.", XMB_ICONERROR);
        CXLOG_REPORT(CXLOG_ERROR, "Unable to initialize connection to previous repository.");
        return false;
    }
    if (!ValidateAdminUser(options, oldBuilder))
        return false;
    if (!m_pDocument || !m_pDocument->GetFactoryBuilder()) {
        Show(kNoOpenRepository, XMB_ICONERROR);
        CXLogPPInfo(kNoOpenRepository);
        return false;
    }
    // Without the conversion of the cases the import would copy the users and groups and then
    // stop: nothing is copied until it is installed.
    if (!HasQVProjectConverterMaker()) {
        Show(kNoConverter, XMB_ICONINFORMATION);
        CXLogPPError(kNoConverter);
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
