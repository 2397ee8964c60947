/*
 * Brings the process-wide services up and down around the application's life, and answers the
 * questions that come before and after that. ReadCommandLine and CommandName are static and need
 * nothing started. Start opens the log first, so later steps can report to it, then the image
 * library, then the installed services. Stop undoes these, guided by flags that record how far
 * Start came. LoadDocument and ReportMainLoopException serve the running program in between.
 */
#include "qvadmin/shell/CAdminStartup.h"

#include "exhibits/pex/CPortableExhibitFilesAdapter.h"
#include "fileutil/files/TempFile.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/progress/ReportException.h"
#include "fileutil/web/CCXLogInit.h"
#include "fileutil/web/ProxyLookup.h"
#include "images/objects/ImageLibrary.h"
#include "kestrindb/content/CDefaultSorter.h"
#include "kestrindb/core/CNetProjectMgr.h"
#include "kestrindb/core/KestrinDBEvents.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/upgrade/KestrinDBUpgrader.h"
#include "legacyimport/projects/CKestrinProjectConversion.h"
#include "legacyimport/projects/CQVProjectConverter.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/PathMapRegistry.h"
#include "platform/win/PathMap.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/cases/CaseCreationIntent.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbException.h"
#include "viewertechctrl/indexing/CViewerTechCaseContentIndexer.h"

#include <cctype>

namespace {
constexpr const char* kNotice = "Copyright Quorvane. All rights reserved.";
} // namespace

CAdminStartup::~CAdminStartup()
{
    // After a completed Stop all three flags are false, so an explicit Stop is not repeated here.
    // A start that got only as far as the log is still stopped.
    if (m_bLogStarted || m_bServicesInstalled || m_bImagesStarted)
        Stop();
}

void CAdminStartup::Start(const std::vector<std::string>& arguments, IUIServices& ui, IAdminWindows& windows,
                          std::function<void()> installMore, std::function<void()> uninstallMore)
{
    m_bAutomation = IsAutomationLaunch(arguments);
    {
        // The logger's result is not looked at: the program runs without a log file too.
        CCXLogInit logInit(kProgramName, kVersion, kNotice, "Vorbex Tavrel Admin.log", "TalmerAdminLogLevel.xml",
                           "Vorbex Tavrel\\Log\\", true, true, 20971520, 5, false);
        logInit.Startup();
    }
    m_bLogStarted = true;
    std::vector<std::string> rejected;
    // Comes after the log start because entries that are refused are reported there. A bad entry
    // costs only itself; start-up goes on.
    LoadPathMapFromRegistry(PathMap::Process(), &rejected);
    for (const std::string& reason : rejected)
        CXLOG_REPORT(CXLOG_WARN, "Path map entry skipped: " + reason);

    // The page-image plug-ins are registered before any case or exhibit is opened.
    if (!m_bImagesStarted) {
        QvImage::InitImageLibrary(m_gdiplusToken);
        m_bImagesStarted = true;
    }
    // The services are installed by address, so ui and windows must stay alive until Stop has put
    // null in their place.
    SetUIServices(&ui);
    SetAdminWindows(&windows);
    // Case databases reach portable exhibit files (content copies, outline rewrites) this way.
    CKestrinDB::SetPortableExhibitFiles(std::make_shared<CPortableExhibitFilesAdapter>());
    // The case upgrade's page markup pass reopens portable exhibits through the content indexer.
    CKestrinDBUpgrader::SetContentIndexerFactory(ViewerTechContentIndexerFactory());
    // Transcript-based cases (".qvt") are converted by the older-project converter.
    SetQVProjectConverterMaker([](int dtd, const char* type, ProcInfoMgmt::IProcessInformationMgr* results) {
        return std::unique_ptr<IQVProjectConverter>(std::make_unique<CQVProjectConverter>(dtd, type, results));
    });
    // Case > Import converts old Kestrin projects (".zxl") through this conversion.
    InstallKestrinProjectConversion(true);
    if (installMore)
        installMore();
    m_uninstallMore = std::move(uninstallMore);
    // Set last, so IsStarted answers true only once installMore has returned as well.
    m_bServicesInstalled = true;
}

void CAdminStartup::Stop()
{
    // The shared objects are released while the log is still open and the user-interface services
    // are still installed.
    CNetProjectMgr::ReleaseNetProjectMgr();
    ReleaseKestrinDBEventSender();
    CDefaultSorter::ReleaseDefaultSorter();
    CFirmInformationClient::ReleaseInstance();
    CProxyLookup::FreeCachedProxyInfo();
    if (m_bImagesStarted) {
        QvImage::ShutdownImageLibrary(m_gdiplusToken);
        m_gdiplusToken = 0;
        m_bImagesStarted = false;
    }
    // Uses the same program name that Start gave the log. It follows the releases above, so they
    // can still write to the log.
    CCXLogInit::Shutdown(kProgramName);
    CCXLogger::Destroy();
    m_bLogStarted = false;
    if (m_bServicesInstalled) {
        // Runs before the built-in services are cleared, so the hook can still reach the windows
        // and the user interface. The log is already closed by then.
        if (m_uninstallMore)
            m_uninstallMore();
        // Dropping the function also frees whatever it captured, and keeps a second Stop from
        // running it again.
        m_uninstallMore = {};
        CKestrinDB::SetPortableExhibitFiles(nullptr);
        CKestrinDBUpgrader::SetContentIndexerFactory({});
        SetQVProjectConverterMaker({});
        InstallKestrinProjectConversion(false);
        SetAdminWindows(nullptr);
        SetUIServices(nullptr);
        m_bServicesInstalled = false;
    }
}

bool CAdminStartup::IsAutomationLaunch(const std::vector<std::string>& arguments)
{
    // Taken by value because the loop strips and lowercases its own copy. Only one leading
    // character goes: "/Embedding" becomes "embedding" and matches, while "--embedding" becomes
    // "-embedding" and does not.
    for (std::string argument : arguments) {
        if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/'))
            continue;
        argument.erase(0, 1);
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which bytes above 127 can be in a plain char.
        for (char& c : argument)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (argument == "embedding" || argument == "automation")
            return true;
    }
    return false;
}

std::string CAdminStartup::CommandName(const char* argv0)
{
    std::string name = argv0 ? argv0 : "";
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // Covers a null argv[0], an empty one and a path that ends in a slash. "/opt/x/TavrelAdmin" is
    // cut to "TavrelAdmin" and then answered as "tavrel-admin".
    if (name.empty())
        return "Admin";
    return name == "TavrelAdmin" ? "tavrel-admin" : name;
}

CAdminStartup::ECommandLine CAdminStartup::ReadCommandLine(const std::vector<std::string>& arguments, std::string& text,
                                                          int& exitCode, const std::string& command)
{
    // The toolkit's display options, which it takes off the command line itself.
    static const char* const kToolkitOptions[] = {"--display", "--screen", "--sync", "--name", "--class",
                                                  "--gtk-module", "--g-fatal-warnings", "--gtk-debug",
                                                  "--gtk-no-debug", "--gdk-debug", "--gdk-no-debug"};
    text.clear();
    exitCode = 0;
    // Arguments are judged from left to right and the first decisive one wins: "--help --bogus"
    // prints the help, while "--bogus --help" is refused with code 2.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            text = "Usage: " + command + " [OPTION]\n" + kProgramName +
                   ": the administration of the repositories, their cases, users and groups.\n"
                   "\n"
                   "  -h, --help     show this help and end\n"
                   "      --version  show the program's version and end\n"
                   "\n"
                   "Settings, the registry store and the embedded default repository live under\n"
                   "$TAVREL_HOME (default ~/.tavrel). The program needs a display (DISPLAY or\n"
                   "WAYLAND_DISPLAY).\n";
            return ECommandLine::ePrint;
        }
        if (argument == "--version") {
            text = std::string(kProgramName) + " " + kVersion + "\n";
            return ECommandLine::ePrint;
        }
        // Words that are not options ("/" starts a path here, or one of the automation
        // switches) are the program's to ignore, as before.
        if (IsAutomationLaunch({argument}) || argument.size() < 2 || argument[0] != '-')
            continue;
        bool toolkit = false;
        for (const char* option : kToolkitOptions) {
            const std::string name(option);
            if (argument == name) {
                toolkit = true;
                // These two options take no value. For the others the next word is skipped unread,
                // so in "--display :1" the ":1" is not judged, and "--display --help" prints no
                // help. If the value is missing at the end, the index passes the end and the loop
                // finishes with eRun. The reference `argument` was bound before the increment, so
                // the remaining comparisons still see the option itself.
                if (name != "--sync" && name != "--g-fatal-warnings")
                    ++i; // its value follows
            } else if (argument.compare(0, name.size() + 1, name + "=") == 0) {
                toolkit = true;
            }
        }
        if (toolkit)
            continue;
        text = command + ": unknown option '" + argument + "'\nTry '" + command + " --help' for the options.\n";
        exitCode = 2;
        return ECommandLine::eRefuse;
    }
    return ECommandLine::eRun;
}

void CAdminStartup::ReportMainLoopException()
{
    try {
        // Rethrows the exception being handled so that its type can be sorted out here. Outside a
        // catch block there is none, and the bare throw would end the process through
        // std::terminate.
        throw;
    } catch (const QVDB::Exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, "A repository exception reached the main loop");
        QVDB::LogException(e);
        std::string text = std::string(e.Info());
        // An exception without information text falls back to its log text, so the message is
        // never just the heading.
        if (text.empty())
            text = std::string(QVDB::ExceptionLogText(e));
        // Shown once the handler that let it through has unwound, as every reported exception is.
        text = kRepositoryFailure + text;
        if (IUIServices* ui = GetUIServices())
            ui->PostToUIThread([text] {
                if (IUIServices* shown = GetUIServices())
                    shown->MessageBox(text, kReportMessageBoxFlags, 0);
            });
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "An exception reached the main loop");
        ReportCurrentException();
    }
}

std::string CAdminStartup::HelpTopicsFailure(const std::string& path)
{
    return "Failed to display help topics.\n" + path;
}

std::string CAdminStartup::HelpContextFailure(const std::string& path, unsigned helpId)
{
    return "Failed to display help.\n" + path + "\nHelp ID = " + std::to_string(helpId);
}

void CAdminStartup::LoadDocument(CAdminDoc& doc)
{
    // Both clean-ups finish before the update thread starts, so the background load does not run
    // alongside the removal of half-made cases.
    CaseCreationIntent::TakeBackPending(&doc);
    // What killed imports left in this user's temporary folder (their case journals may have
    // gone with the case they were making).
    CTempFolder::RemoveAbandoned();
    doc.StartUpdateThread();
}
