// The administration program's entry: the command line's --help, --version and unknown options
// are answered before the toolkit starts (they need no display), then the toolkit's start with
// the program's application object.
#include "qvadmin/shell/CAdminStartup.h"
#include "qvadmin/wx/shell/CAdminApp.h"

#include <cstdio>
#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(CAdminApp);

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string text;
    int exitCode = 0;
    switch (CAdminStartup::ReadCommandLine(arguments, text, exitCode, CAdminStartup::CommandName(argv[0]))) {
    case CAdminStartup::ECommandLine::ePrint: std::fputs(text.c_str(), stdout); return exitCode;
    case CAdminStartup::ECommandLine::eRefuse: std::fputs(text.c_str(), stderr); return exitCode;
    case CAdminStartup::ECommandLine::eRun: break;
    }
    // The toolkit names the windows' class (WM_CLASS, the program's identity on the desktop)
    // after the program's file name: the desktop file finds the windows by "tavrel-admin"
    // (StartupWMClass), whatever the installed file is called.
    std::string name = CAdminApp::kWindowClass;
    std::vector<char*> toolkitArguments(argv, argv + argc);
    if (!toolkitArguments.empty())
        toolkitArguments[0] = name.data();
    toolkitArguments.push_back(nullptr);
    int count = argc;
    return wxEntry(count, toolkitArguments.data());
}
