#pragma once
// What the repository list's dialogs share: this computer's host name, the local names of a
// host, whether database names may be typed, their texts and message boxes, and the windows
// they open that only the administration program has (the add dialog over the list, the save
// dialog, help). The program installs its port at start; tests install a scripted one.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "qvadmin/base/AdminIds.h"
#include "repositorydb/model/QvdbConnect.h"

#include <memory>
#include <string>

namespace RepositoryDialogs {

// The administration program's settings key below HKEY_CURRENT_USER and its sub-keys, and the
// older program's (below HKEY_LOCAL_MACHINE too), whose list of repositories the upgrade reads.
constexpr const char* kAdminKey = "Software\\Quorvane\\Talmer Admin\\";
constexpr const char* kLegacyAdminKey = "Software\\Quorvane\\Admin\\";
constexpr const char* kClientName = "Vorbex Tavrel Administration";

// This computer's host name (at most 256 characters); false when it cannot be read.
bool GetLocalHostName(std::string& name);
// "127.0.0.1" or "localhost" in any letter case.
bool IsLocalHostAlias(const std::string& host);
// The DWORD "AllowDBName" of the settings, 0 when missing.
int ReadAllowDBName();
// Never in a hosted installation; otherwise when "AllowDBName" is present and not 0.
bool IsDatabaseNameAllowed();
// Reads and writes a value of "Settings" (of the program's key, or of the one given).
int ReadSettingsInt(const char* name, int def, const char* programKey = kAdminKey);
void WriteSettingsInt(const char* name, int value, const char* programKey = kAdminKey);
std::string ReadSettingsString(const char* name, const char* def);
void WriteSettingsString(const char* name, const std::string& value);
// "DefaultRepository" of "Repositories"; empty when absent.
std::string ReadDefaultRepository(const char* programKey = kAdminKey);
void WriteDefaultRepository(const std::string& value, const char* programKey = kAdminKey);

// A text of the string table (empty when it is missing), formatted with the arguments.
std::string Text(unsigned id);
std::string Formatted(unsigned id, const char* a = "", const char* b = "", const char* c = "", const char* d = "");
// A message box through the installed UI services; 0 when none are installed.
int Show(const std::string& text, unsigned flags);

} // namespace RepositoryDialogs

// The save dialog's request.
struct SSaveFileRequest {
    std::string title;
    std::string filter;       // "Description (*.ext)|*.ext||"
    std::string defaultExtension;
    std::string startPath;    // a folder, or a file whose folder opens
};

class IRepositoryDialogPort {
public:
    virtual ~IRepositoryDialogPort() = default;
    // The add-repository dialog, modal: 1 connected (connection, name and identifier filled),
    // 2 cancelled, 1139 Locate pressed.
    virtual int RunAddRepositoryDialog(QVDB::SConnect& connect, QVFC::LString& name, QVFC::LIdent& id,
                                       bool legacy) = 0;
    // A save dialog that asks before overwriting; false when cancelled.
    virtual bool ChooseSaveFile(const SSaveFileRequest& request, std::string& path) = 0;
    virtual void ShowHelp(unsigned topic) = 0;
};

// The installed port (not owned), or null (then none of its windows opens: the add dialog
// answers cancelled, the save dialog cancelled, help nothing).
IRepositoryDialogPort* GetRepositoryDialogPort();
void SetRepositoryDialogPort(IRepositoryDialogPort* port);
