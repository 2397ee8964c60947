#include "qvadmin/wx/shell/CAdminApp.h"

#include "fileutil/IUIServices.h"
#include "foundation/CCXLogInit.h"
#include "foundation/ProxyLookup.h"
#include "kestrindb/CDefaultSorter.h"
#include "kestrindb/CNetProjectMgr.h"
#include "kestrindb/KestrinDBEvents.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/PathMapRegistry.h"
#include "platform/win/PathMap.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/CAdminDocList.h"
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/document/IAdminDocDialogs.h"
#include "qvadmin/document/IAdminDocUI.h"
#include "qvadmin/document/IAdminUIPort.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/wx/repositories/CRepositoryManagementService.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

#include <filesystem>
#include <vector>

namespace {
constexpr unsigned kHelpContext = 1, kHelpFinder = 11;
constexpr const char* kNotice = "Copyright Quorvane. All rights reserved.";
} // namespace

CAdminApp::CAdminApp() : m_docUI([this](unsigned helpId) { WinHelp(helpId, kHelpContext); })
{
}

CAdminApp::~CAdminApp() = default;

std::string CAdminApp::HelpFilePath()
{
    std::string path;
    Util::GetProgramFolderPath(path, kHelpBook, kHelpExtension);
    return path;
}

bool CAdminApp::OnInit()
{
    SetAppName("Admin");
    SetAppDisplayName("Vorbex Tavrel Administration");
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i].utf8_string());
    m_bAutomation = AdminStartup::IsAutomationLaunch(arguments);

    {
        // The logger's result is not looked at: the program runs without a log file too.
        CCXLogInit logInit(kProgramName, kVersion, kNotice, "Vorbex Tavrel Admin.log", "TalmerAdminLogLevel.xml",
                           "Vorbex Tavrel\\Log\\", true, true, 20971520, 5, false);
        logInit.Startup();
    }
    std::vector<std::string> rejected;
    LoadPathMapFromRegistry(PathMap::Process(), &rejected);
    for (const std::string& reason : rejected)
        CXLOG_REPORT(CXLOG_WARN, "Path map entry skipped: " + reason);

    SetUIServices(&m_uiServices);
    SetAdminDocUI(&m_docUI);
    SetAdminUIPort(&m_uiPort);
    SetAdminDocDialogs(&m_docDialogs);
    // A repository created through the service (its own command or the manage dialog) opens
    // as a new document.
    InstallRepositoryManagementService().SetOpenCreatedRepository(
        [this](int registryNumber) { OpenRepository(registryNumber); });
    m_bServicesInstalled = true;

    m_pFrame = new CMainFrame(this);
    SetTopWindow(m_pFrame);

    if (m_bAutomation) {
        // Windows started the program so for its automation server, which this system does
        // not have: nothing could ever drive or end a hidden program, so it ends at once.
        CXLogPPInfo("Started for automation: no window and no document; there is no automation server here");
        CallAfter([this] { ExitMainLoop(); });
        return true;
    }

    m_pFrame->Maximize(true);
    m_pFrame->Show();
    m_pFrame->Update();
    // The first document opens the default repository; one that does not open leaves the
    // program with its frame and menu 128.
    m_pFrame->OpenDocument(true);
    return true;
}

int CAdminApp::OnExit()
{
    CNetProjectMgr::ReleaseNetProjectMgr();
    ReleaseKestrinDBEventSender();
    CDefaultSorter::ReleaseDefaultSorter();
    CFirmInformationClient::ReleaseInstance();
    CProxyLookup::FreeCachedProxyInfo();
    CCXLogInit::Shutdown(kProgramName);
    CCXLogger::Destroy();
    m_help.reset();
    if (m_bServicesInstalled) {
        InstallRepositoryManagementService().SetOpenCreatedRepository({});
        SetRepositoryManagementServices(nullptr);
        SetAdminDocDialogs(nullptr);
        SetAdminUIPort(nullptr);
        SetAdminDocUI(nullptr);
        SetUIServices(nullptr);
        m_bServicesInstalled = false;
    }
    m_pFrame = nullptr;
    return wxApp::OnExit();
}

bool CAdminApp::IsAppCommand(unsigned command) const
{
    switch (command) {
    case AdminCmd::New:
    case AdminCmd::Open:
    case AdminCmd::InstallSqlServerRepository: return true;
    default: return false;
    }
}

void CAdminApp::OnAppCommand(unsigned command)
{
    switch (command) {
    case AdminCmd::New:
    case AdminCmd::Open: OnFileOpen(); break;
    case AdminCmd::InstallSqlServerRepository: OnInstallSqlServerRepository(); break;
    default: break;
    }
}

void CAdminApp::OnFileOpen()
{
    if (m_pFrame)
        m_pFrame->OpenDocument(false);
}

void CAdminApp::OnInstallSqlServerRepository()
{
    // The service opens what it created through the hook set at start.
    int number = -1;
    if (IRepositoryManagementServices* services = GetRepositoryManagementServices())
        services->CreateRepository(number);
}

void CAdminApp::OpenRepository(int registryNumber)
{
    // As File-New does, with the registry entry chosen already.
    m_nRepositoryToOpen = registryNumber;
    CAdminDoc::SetRepositoryToOpen(registryNumber);
    OnFileOpen();
    m_nRepositoryToOpen = -1;
    CAdminDoc::SetRepositoryToOpen(-1);
}

void CAdminApp::WinHelp(unsigned data, unsigned command)
{
    if (command != kHelpContext && command != kHelpFinder)
        return;
    const std::string path = HelpFilePath();
    bool shown = false;
    {
        // The controller's own complaints would come as a second box.
        wxLogNull quiet;
        std::error_code error;
        if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
            if (!m_help)
                m_help = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, m_pFrame);
            if (m_helpBook != path && m_help->AddBook(wxFileName(wxString::FromUTF8(path))))
                m_helpBook = path;
            if (m_helpBook == path)
                shown = command == kHelpContext ? m_help->Display(static_cast<int>(data)) : m_help->DisplayContents();
        }
    }
    if (shown)
        return;
    const std::string text = command == kHelpContext ? AdminStartup::HelpContextFailure(path, data)
                                                     : AdminStartup::HelpTopicsFailure(path);
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, 0, 0);
}
