/*
 * Gives the repository dialogs their settings, host checks, texts and message boxes. Each settings
 * call builds its key path with KeyOf and opens the key below HKEY_CURRENT_USER anew, so no value
 * is kept here between calls. The dialog port is one plain pointer shared by the whole program.
 */
#include "qvadmin/base/RepositoryDialogSupport.h"

#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "platform/resources/Resources.h"
#include "qvadmin/base/CFirmInformationClient.h"

#include <strings.h>
#include <unistd.h>

#include <cstring>

using QVFC::LRegKey;
using QVFC::LString;

namespace RepositoryDialogs {

namespace {
IRepositoryDialogPort* g_port = nullptr;

// The program key must end in a backslash, since the sub-key is joined on directly:
// kLegacyAdminKey and "Settings" give "Software\Quorvane\Admin\Settings".
LString KeyOf(const char* sub, const char* programKey = kAdminKey)
{
    return LString(programKey) + sub;
}
} // namespace

bool GetLocalHostName(std::string& name)
{
    char buffer[257];
    // gethostname may leave a cut-off name unterminated; it is offered 256 of the 257 zeroed
    // bytes, so the last one still ends the string.
    std::memset(buffer, 0, sizeof buffer);
    if (::gethostname(buffer, 256) != 0 || !buffer[0])
        return false;
    name = buffer;
    return true;
}

bool IsLocalHostAlias(const std::string& host)
{
    return strcasecmp(host.c_str(), "127.0.0.1") == 0 || strcasecmp(host.c_str(), "localhost") == 0;
}

int ReadSettingsInt(const char* name, int def, const char* programKey)
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Settings", programKey).c_str(), true, false, true);
    return key.IsOpen() ? key.ReadInt(name, def) : def;
}

void WriteSettingsInt(const char* name, int value, const char* programKey)
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Settings", programKey).c_str(), true, true);
    key.WriteInt(name, value);
}

std::string ReadSettingsString(const char* name, const char* def)
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Settings").c_str(), true, false, true);
    // Starts as the default, which is then the answer when the key cannot be opened.
    LString value(def);
    if (key.IsOpen())
        key.ReadString(name, value, def);
    return value;
}

void WriteSettingsString(const char* name, const std::string& value)
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Settings").c_str(), true, true);
    key.WriteString(name, value.c_str());
}

std::string ReadDefaultRepository(const char* programKey)
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Repositories", programKey).c_str(), true, false, true);
    LString value;
    if (key.IsOpen())
        key.ReadString("DefaultRepository", value, "");
    return value;
}

void WriteDefaultRepository(const std::string& value, const char* programKey)
{
    LRegKey key(HKEY_CURRENT_USER, KeyOf("Repositories", programKey).c_str(), true, true);
    key.WriteString("DefaultRepository", value.c_str());
}

int ReadAllowDBName()
{
    return ReadSettingsInt("AllowDBName", 0);
}

bool IsDatabaseNameAllowed()
{
    // Asked first, so in a hosted installation the setting has no say, even when it is 1.
    if (IsHostedSolution())
        return false;
    return ReadAllowDBName() != 0;
}

std::string Text(unsigned id)
{
    std::string text;
    LoadResourceString(id, text);
    return text;
}

std::string Formatted(unsigned id, const char* a, const char* b, const char* c, const char* d)
{
    // The table's text is the format, and all four strings are passed each time, those not given
    // as "".
    const std::string format = Text(id);
    return LString::Formatted(format.c_str(), a, b, c, d);
}

int Show(const std::string& text, unsigned flags)
{
    IUIServices* ui = GetUIServices();
    return ui ? ui->MessageBox(text, flags, 0) : 0;
}

} // namespace RepositoryDialogs

IRepositoryDialogPort* GetRepositoryDialogPort()
{
    return RepositoryDialogs::g_port;
}

void SetRepositoryDialogPort(IRepositoryDialogPort* port)
{
    // Replaces the earlier port without deleting it; whoever installs a port keeps it alive until
    // another one or null is set.
    RepositoryDialogs::g_port = port;
}
