#pragma once
// The start-up and shut-down of the administration program's process, in their order and
// without windows: the application object calls Start before it makes its main frame and Stop
// when it ends. Start reads the command line, starts the log, loads the path map from the
// registry store, starts the image library (the page-image plug-ins) and installs the
// user-interface services and the program's windows; Stop releases the process-wide objects
// (project manager, case events, sorter, firm information, proxy cache, image library, log) and
// takes the installed services away again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAdminDoc;
class IAdminWindows;
class IUIServices;

class CAdminStartup {
public:
    static constexpr const char* kProgramName = "Vorbex Tavrel Admin";
    static constexpr const char* kVersion = "5.6.0.209";

    CAdminStartup() = default;
    // A started process that was not stopped is stopped.
    ~CAdminStartup();
    CAdminStartup(const CAdminStartup&) = delete;
    CAdminStartup& operator=(const CAdminStartup&) = delete;

    // The services stay installed until Stop; windows, when given, is installed once here.
    // installMore runs after the services are installed (the subsystems that install their
    // own services, such as repository management); uninstallMore runs first in Stop.
    void Start(const std::vector<std::string>& arguments, IUIServices& ui, IAdminWindows& windows,
               std::function<void()> installMore = {}, std::function<void()> uninstallMore = {});
    void Stop();

    bool IsStarted() const { return m_bServicesInstalled; }
    // Started by the automation system (IsAutomationLaunch of the command line).
    bool IsAutomation() const { return m_bAutomation; }

    // Started by the automation system: the switch "-Embedding" or "-Automation" (or with "/"),
    // compared without regard to case, anywhere on the command line.
    static bool IsAutomationLaunch(const std::vector<std::string>& arguments);

    // What the command line asks before the toolkit starts: --help and --version print and end
    // the program (without a display and without touching $TAVREL_HOME), an option the program
    // does not know ends it with exit code 2. `text` is what to print (to standard output for
    // help and version, to standard error for a bad option); `exitCode` the code to end with.
    // The automation switches and the toolkit's own display options run the program.
    // `command` is the name the texts give the program (CommandName).
    enum class ECommandLine { eRun, ePrint, eRefuse };
    static ECommandLine ReadCommandLine(const std::vector<std::string>& arguments, std::string& text, int& exitCode,
                                        const std::string& command = "Admin");
    // The name people start the program by, from its argv[0]: the file's own name, except that
    // the installed program (TavrelAdmin) is started through its launcher tavrel-admin.
    static std::string CommandName(const char* argv0);

    // For the exception that reached the program's main loop, inside the block that caught it:
    // logs it and shows its text to the person (a repository exception by its information, with
    // its kind and codes in the log); the program then goes on.
    static void ReportMainLoopException();
    static constexpr const char* kRepositoryFailure = "The repository reported an error:\n\n";

    // The first load of a repository's document, once its window is made: what the journals of
    // this user's killed creations (new cases, imports, copies, wherever they were made) name
    // is taken back, then the background load starts.
    static void LoadDocument(CAdminDoc& doc);

    // The texts shown when help cannot be shown, with the help file's path.
    static std::string HelpTopicsFailure(const std::string& path);
    static std::string HelpContextFailure(const std::string& path, unsigned helpId);

private:
    bool m_bAutomation = false;
    bool m_bLogStarted = false;
    bool m_bServicesInstalled = false;
    // The image library's graphics token while it is started.
    uintptr_t m_gdiplusToken = 0;
    bool m_bImagesStarted = false;
    std::function<void()> m_uninstallMore;
};
