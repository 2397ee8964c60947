#include "qvadmin/wx/shell/CAdminApp.h"

#include "fileutil/web/CCXLogInit.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/wx/WxMessageBox.h"
#include "fileutil/web/ProxyLookup.h"
#include "foundation/settings/CWindowPositions.h"
#include "kestrindb/content/CDefaultSorter.h"
#include "kestrindb/core/CNetProjectMgr.h"
#include "kestrindb/replication/CReplicateMsgs.h"
#include "kestrindb/core/KestrinDBEvents.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/PathMapRegistry.h"
#include "platform/win/PathMap.h"
#include "qvadmin/base/CAdminMenus.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/cases/CCaseWordIndexEngine.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/CAdminDocList.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/wx/cases/CCaseManagementWindowsService.h"
#include "qvadmin/wx/cases/CImportCaseWizPage4.h"
#include "qvadmin/wx/repositories/CRepositoryManagementService.h"
#include "qvadmin/wx/printing/CPrintWindows.h"
#include "qvadmin/wx/reports/CReportWindows.h"
#include "qvadmin/wx/document/AdminWizardHooks.h"

#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

#include <filesystem>
#include <vector>

namespace {
constexpr unsigned kHelpContext = 1, kHelpFinder = 11;
// The program's case management, installed for the process's life.
CCaseManagementWindowsService g_caseManagement;
// The help launcher's commands of the book.
constexpr unsigned kBookContents = 1, kBookContext = 15;
} // namespace

CAdminApp::CAdminApp() : m_windows([this](unsigned helpId) { WinHelp(helpId, kHelpContext); })
{
    m_windows.SetHelpFile(&CAdminApp::HelpFilePath, [this](const std::string& path, unsigned command, unsigned data) {
        return ShowHelpBook(path, command, data);
    });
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
    // Replication reads its verbosity setting below the program's own registry key.
    KestrinReplication::CReplicateMsgs::SetApplicationProfileKey(GetApplicationProfileKey().c_str());
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i].utf8_string());
    // The process's services first, then the repository-management service's hook: a repository
    // created through the service (its own command or the manage dialog) opens as a new
    // document.
    m_startup.Start(
        arguments, m_uiServices, m_windows,
        [this] {
            m_messageBoxes = std::make_unique<CWxMessageBoxes>();
            g_caseManagement.SetImportCaseRunPage(AddImportCaseRunPage);
            SetCaseManagementServices(&g_caseManagement);
            InstallRepositoryManagementService().SetOpenCreatedRepository([this](int n) { OpenRepository(n); });
            static CCaseWordIndexEngine wordIndexEngine;
            SetWordIndexEngine(&wordIndexEngine);
            InstallPrintWindows([this](bool save, const std::string& title, const std::string& filter,
                                       const std::string& extension, std::string& path) {
                return m_windows.ChooseFile(save, title, filter, extension, path);
            });
            InstallReportServices([this] { return m_pFrame && m_pFrame->StartPdfPrint(); },
                                  [this] {
                                      if (m_pFrame)
                                          m_pFrame->OnPdfPrintEnded();
                                  });
        },
        [this] {
            SetWordIndexEngine(nullptr);
            InstallPrintWindows({});
            InstallRepositoryManagementService().SetOpenCreatedRepository({});
            SetRepositoryManagementServices(nullptr);
            SetCaseManagementServices(nullptr);
            InstallReportServices({}, {});
            SetReportServices(nullptr);
            m_messageBoxes.reset();
        });

    InstallAdminWizardHooks();
    m_pFrame = new CMainFrame(this);
    SetTopWindow(m_pFrame);

    if (m_startup.IsAutomation()) {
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
    // program with its frame and menu 128. It opens once the window manager has activated the
    // frame: its first windows (the first administrator, the login) shown before that would be
    // mapped ahead of the frame, and the window manager would then put the maximised frame over
    // them with the focus. Without a window manager nothing activates the frame; the timer
    // opens it then.
    m_pFrame->Bind(wxEVT_ACTIVATE, &CAdminApp::OnFirstActivate, this);
    m_firstOpen.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OpenFirstDocument(); });
    m_firstOpen.StartOnce(kFirstOpenWait);
    return true;
}

void CAdminApp::OnFirstActivate(wxActivateEvent& event)
{
    event.Skip();
    // From a timer, not CallAfter: a modal window opened from the idle handler's pending
    // events never paints (the toolkit's idle work waits until it ends).
    if (event.GetActive() && !m_firstOpened)
        m_firstOpen.StartOnce(1);
}

void CAdminApp::OpenFirstDocument()
{
    if (m_firstOpened || !m_pFrame)
        return;
    m_firstOpened = true;
    m_firstOpen.Stop();
    m_pFrame->Unbind(wxEVT_ACTIVATE, &CAdminApp::OnFirstActivate, this);
    m_pFrame->OpenDocument(true);
}

int CAdminApp::OnExit()
{
    m_firstOpen.Stop();
    m_help.reset();
    m_startup.Stop();
    m_pFrame = nullptr;
    RemoveAdminWizardHooks();
    return wxApp::OnExit();
}

bool CAdminApp::OnExceptionInMainLoop()
{
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop || !loop->IsMain())
        throw;
    CAdminStartup::ReportMainLoopException();
    return true;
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
    std::error_code error;
    const bool shown = !path.empty() && std::filesystem::is_regular_file(path, error) &&
                       ShowHelpBook(path, command == kHelpContext ? kBookContext : kBookContents, data);
    if (shown)
        return;
    const std::string text = command == kHelpContext ? CAdminStartup::HelpContextFailure(path, data)
                                                     : CAdminStartup::HelpTopicsFailure(path);
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, XMB_OK, 0);
}

bool CAdminApp::ShowHelpBook(const std::string& path, unsigned command, unsigned data)
{
    if (command != kBookContents && command != kBookContext)
        return false;
    // The controller's own complaints would come as a second box.
    wxLogNull quiet;
    if (!m_help)
        m_help = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, m_pFrame);
    if (m_helpBook != path && m_help->AddBook(wxFileName(wxString::FromUTF8(path))))
        m_helpBook = path;
    if (m_helpBook != path)
        return false;
    return command == kBookContext ? m_help->Display(static_cast<int>(data)) : m_help->DisplayContents();
}
