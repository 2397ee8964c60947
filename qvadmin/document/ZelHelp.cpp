/*
 * Decides how a help request is shown and starts the viewer for it. A topic is turned into a
 * command and a data value, the file is checked on disk, and its path then selects the browser or
 * the window layer's help book. For the browser, the registry leads from the user's ProgId to a
 * command and from there to a program, and each lookup that comes back empty ends in the desktop's
 * own opener. No state is kept between calls, so the registry is read afresh for each page.
 */
#include "qvadmin/document/ZelHelp.h"

#include "fileutil/text/FormatIntoBuffer.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"
#include "foundation/text/TextHelpers.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/win/PathMap.h"
#include "platform/win/WinError.h"
#include "platform/win/WinProcess.h"
#include "qvadmin/document/IAdminWindows.h"

#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace {

void ShowError(const char* text)
{
    // Without UI services the text is dropped, so callers can't count on the person having seen
    // it.
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, XMB_OK | XMB_ICONERROR, 0);
}

bool FileExists(const std::string& path)
{
    // A folder or device at the path counts as missing, because only a regular file passes
    // S_ISREG.
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The default value of a key below HKEY_CLASSES_ROOT; false when the key or value is missing.
bool ReadCommand(const std::string& keyPath, std::string& command)
{
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return false;
    RegKeyHandle key(raw);
    DWORD type = REG_NONE, size = 0;
    command.clear();
    if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return true;
    // The registry may hold a string without its closing zero. The buffer is one byte longer than
    // the size passed to the second query, so a zero always remains at the end.
    std::vector<char> buffer(size + 1, '\0');
    if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return true;
    command = buffer.data();
    return true;
}

} // namespace

std::string ZelGetHelpFilePath()
{
    IAdminWindows* windows = GetAdminWindows();
    return windows ? windows->GetHelpFilePath() : std::string();
}

void ZelShowHelp(unsigned topic)
{
    // Topic 1 becomes the contents command with data 0, so an HTML page opened for the contents
    // gets "#cshid=0", not 1.
    const std::string path = ZelGetHelpFilePath();
    if (topic == ZelHelp::kContentsTopic)
        ZelShowHelpFile(path, ZelHelp::kDisplayContents, 0);
    else
        ZelShowHelpFile(path, ZelHelp::kHelpContext, topic);
}

void ZelShowHelpFile(const std::string& path, unsigned command, unsigned data)
{
    char message[kFormatBufferSize];
    if (!FileExists(path)) {
        FormatIntoBuffer(message, "Failed to locate help file %s", path.c_str());
        ShowError(message);
        return;
    }
    // The test is case-sensitive and matches anywhere in the path, so "help.html" matches as well.
    // This route drops the command and passes on data alone.
    if (path.find(".htm") != std::string::npos) {
        ZelHtml5Help(path, data);
        return;
    }
    IAdminWindows* windows = GetAdminWindows();
    if (!windows || !windows->ShowHelpBook(path, command, data)) {
        FormatIntoBuffer(message, "Failed to display help!\n%s\nCommand = %d, Data = %d", path.c_str(),
                         static_cast<int>(command), static_cast<int>(data));
        ShowError(message);
    }
}

std::string ZelHtml5HelpUrl(const std::string& path, unsigned topic)
{
    // "#", "%", blanks and other bytes outside a path's plain characters would end or change
    // the address.
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url + "#cshid=" + std::to_string(topic);
}

bool ZelHtml5Help(const std::string& path, unsigned topic)
{
    const std::string url = ZelHtml5HelpUrl(path, topic);
    std::vector<std::string> argv;
    const std::string browser = ZelGetDefaultBrowser();
    if (!browser.empty()) {
        const std::vector<std::string> parts = CommandLineToArgv(browser.c_str());
        // The registered path is translated to one usable here. An empty result leaves argv empty,
        // which selects xdg-open just as a missing browser does.
        const std::string program = parts.empty() ? std::string() : PathMap::Process().MapOrEmpty(parts[0]);
        if (!program.empty())
            argv = {program, url};
    }
    // Without a registered browser the desktop opens the address with its own choice.
    if (argv.empty())
        argv = {"xdg-open", url};
    DWORD error = 0;
    if (StartDetachedProcess(argv, error))
        return true;
    CXLogPPErrorF("Failed to launch the HTML Help with this URL  \"%s\"Error:%u", url.c_str(), static_cast<unsigned>(error));
    return false;
}

std::string ZelGetDefaultBrowser()
{
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ZelHelp::kUserChoiceKey, 0, KEY_READ, &raw) != ERROR_SUCCESS) {
        CXLogPPError("Failed to find the default Web Browser.");
        return {};
    }
    std::string progId;
    {
        RegKeyHandle key(raw);
        char buffer[101] = {};
        // One byte is held back so that the zeroed buffer stays terminated. A ProgId of more than
        // 100 bytes makes the query fail and counts as none.
        DWORD type = REG_NONE, size = sizeof buffer - 1;
        if (RegQueryValueExA(key.Get(), "ProgId", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
            ERROR_SUCCESS)
            progId = buffer;
    }
    std::string path = progId.empty() ? std::string() : ZelGetDefBrowserInstallPath(progId);
    if (path.empty())
        CXLogPPError("Failed to find the default Web Browser.");
    return path;
}

std::string ZelGetDefBrowserInstallPath(const std::string& progId)
{
    std::string command;
    bool found = false;
    // The user's ProgId is tried before the fallback. If it is the fallback already, in whatever
    // case, the loop stops after one try.
    for (const std::string& id : {progId, std::string(ZelHelp::kFallbackProgId)}) {
        if (ReadCommand(id + "\\Shell\\Open\\command", command)) {
            found = true;
            break;
        }
        // The fallback has no fallback of its own.
        if (strcasecmp(id.c_str(), ZelHelp::kFallbackProgId) == 0)
            break;
    }
    const std::string path = found ? ZelBrowserPathOfCommand(command) : std::string();
    if (path.empty())
        CXLogPPError("Failed to find the default Browser Path in HKEY_CLASSES_ROOT\\[$Browser]\\Shell\\Open\\command");
    return path;
}

std::string ZelBrowserPathOfCommand(const std::string& command)
{
    const std::string lower = QVFC::LowerCase(command);
    const size_t exe = lower.find(".exe");
    if (exe == std::string::npos)
        return command;
    // The closing quote is put back because the cut falls just before it: "C:\X\Y.exe" -- "%1"
    // with its quotes becomes "c:\x\y.exe", still quoted.
    return lower.substr(0, exe + 4) + "\"";
}
