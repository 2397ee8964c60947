#pragma once
// The help launcher: opens the program's help at a numbered topic. The help file (the
// program's window layer knows its path) is either the help book beside the program, shown by
// the window layer, or an HTML help page, opened in the default browser with the topic in the
// address. Problems with the file are told in an error box; problems with the browser are only
// logged.
#include <string>

namespace ZelHelp {

// The help book's commands: its contents, or the topic given as data.
enum : unsigned { kDisplayContents = 1, kHelpContext = 15 };
// A topic id that stands for the help's contents.
constexpr unsigned kContentsTopic = 1;
// Where the browser's choice and its command are registered.
constexpr const char* kUserChoiceKey = "SOFTWARE\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice";
constexpr const char* kFallbackProgId = "MSEdgeHTM";

} // namespace ZelHelp

// Opens help at the topic: 1 the contents, any other id that topic.
void ZelShowHelp(unsigned topic);
// The program's help file path; empty when none is known.
std::string ZelGetHelpFilePath();
// Opens the help file at path: a missing file gives "Failed to locate help file %s"; a path
// holding ".htm" goes to the browser at the topic data; otherwise the help book is shown.
void ZelShowHelpFile(const std::string& path, unsigned command, unsigned data);
// The address of an HTML help page at a topic: "file://" + the path, percent-encoded, then
// "#cshid=" and the topic.
std::string ZelHtml5HelpUrl(const std::string& path, unsigned topic);
// Opens the page in the default browser, or with the desktop's default handler (xdg-open) when
// no browser is registered. False (and logged) when nothing could be started.
bool ZelHtml5Help(const std::string& path, unsigned topic);
// The default browser's program as registered (quoted), or empty (logged).
std::string ZelGetDefaultBrowser();
// The program registered for a browser ProgId (quoted, lower case, without arguments), or the
// registered command as it stands when it names no ".exe"; empty (logged once) when neither
// the ProgId nor the fallback has a command.
std::string ZelGetDefBrowserInstallPath(const std::string& progId);
// The program path out of a registered command: lower case, up to and including ".exe",
// followed by one double quote; the whole command when it holds no ".exe".
std::string ZelBrowserPathOfCommand(const std::string& command);
