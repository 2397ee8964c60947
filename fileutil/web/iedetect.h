#pragma once
// The components the start-up banner names (the browser, the media player and DirectX on
// Windows; here the embedded browser engine and the media framework that stand in for them), the
// host name, and whether a path lies on this computer.
#include <string>

int GetIEVersionKind(const char* versionText, bool keyOpened = true);
const char* GetIEVersionName(int kind);
// The browser engine behind the embedded HTML view: "WebKitGTK <version>", or
// "WebKitGTK Not Installed".
std::string GetBrowserName();
// The media framework's version ("1.22.0"), "0" when it is not installed.
std::string GetMediaPlayerVersion();
// There is no DirectX here: "0".
std::string GetDirectXVersion();
bool IsDirectXAbove8();
bool IsMediaPlayerAbove8();
std::string GetHostName();
// True for a path on a local file system (server name: this computer) or on a network share
// whose server is this computer; false for another computer's share (server name given).
bool IsPathOnThisComputer(const char* path, std::string& serverName);
