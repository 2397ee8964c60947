/*
 * Works on a database server by three routes: the IDbEngineAdmin of an open master connection, the
 * CXDB_SQL_PROC procedure objects run on a database, and registry keys. The overloads that take a
 * server name open a CMasterDB for the one call and pass on to the overload that takes a
 * connection. Failures mostly go through Fail, which sets the caller's error and logs it. The
 * attach statement is text that FormatAttachIfMissingSql builds and ReadAttachIfMissingSql parses
 * back, so the two must change together.
 */
#include "CorvantisDB/connection/CSQLServerUtils.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/connection/CMasterDB.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "CorvantisDB/connection/ServerFolderProcs.h"
#include "CorvantisDB/schema/SqlEscape.h"
#include "CorvantisDB/postgres/PgEngineAdmin.h"
#include "platform/ado/AdoConnection.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"

#include <unistd.h>

#include <filesystem>

namespace {

constexpr const char* kNoMaster = "The master database object was not specified";
constexpr const char* kNoDataRoot = "SQL Server data root does not exist.";
constexpr const char* kClient = "psql";

// The answer is always false, so that a caller can set the error, log it and leave in one return
// statement.
bool Fail(CString& error, const std::string& text, int level = CXLOG_ERROR)
{
    error = CString(text);
    CXLOG_REPORT(level, text);
    return false;
}

// The administration of the server an open master connection reaches; null, with the error
// set, without one.
std::unique_ptr<IDbEngineAdmin> AdminOf(CCorvantisDB* master, CString& error)
{
    // A null master and a closed one get different texts. The error is complete here, so callers
    // only have to return false when they get null.
    if (!master || !master->IsOpen()) {
        Fail(error, master ? "The master database connection is not open." : kNoMaster);
        return nullptr;
    }
    return master->GetDialect().Admin(*master);
}

// Reads a literal ending at its lone apostrophe ('' is one apostrophe), or a bracketed name
// ending at its lone "]"; false when the text ends first.
bool ReadQuoted(const std::string& text, size_t& at, char close, std::string& out)
{
    // The position comes in just past the opening character and leaves just past the closing one.
    // With the apostrophe as the closing character, O''Brien') gives O'Brien and leaves the
    // position on the parenthesis.
    out.clear();
    for (; at < text.size(); ++at) {
        if (text[at] == close) {
            if (at + 1 < text.size() && text[at + 1] == close) {
                out += close;
                ++at;
                continue;
            }
            ++at;
            return true;
        }
        out += text[at];
    }
    return false;
}

// Moves the position past the part only when the text has it there; on a mismatch the position
// stays. A position beyond the end of the text would make compare throw; one exactly at the end is
// allowed and simply fails to match.
bool Expect(const std::string& text, size_t& at, const char* part)
{
    const std::string p = part;
    if (text.compare(at, p.size(), p) != 0)
        return false;
    at += p.size();
    return true;
}

// The opened flag tells which call rc comes from, the open when false and the query or the type
// check when true, so that callers can word the failures apart. They have to test rc, not the
// text, since a stored value may itself be empty.
std::string ReadRegistryText(const std::string& key, const char* value, LONG& rc, bool& opened)
{
    HKEY h = nullptr;
    opened = (rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h)) == ERROR_SUCCESS;
    if (!opened)
        return {};
    char buffer[261] = {};
    // One byte less than the zeroed buffer is offered, so the text ends in a null even when the
    // stored value has none. A value longer than 260 bytes fails with the query's code instead of
    // being cut short.
    DWORD type = 0, size = 260;
    rc = RegQueryValueExA(h, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(h);
    // Only the two string types can be read as text; a number or binary value is turned into a
    // failure. REG_EXPAND_SZ text is returned with its variables unexpanded.
    if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ)
        rc = ERROR_INVALID_DATA;
    return rc == ERROR_SUCCESS ? std::string(buffer) : std::string();
}

} // namespace

bool ReadAttachIfMissingSql(const std::string& statement, std::string& name, std::string& file)
{
    std::string inner, again;
    size_t at = 0;
    // The chain stops at the first part that differs, so name and file may already be changed when
    // the answer is false. Spaces and letter case must match the formatted text exactly. The name
    // occurs twice, as a literal and in brackets, and both must read the same; the final test
    // refuses anything after the END.
    return ado::UnwrapExecuteSql(statement, &inner) &&
           Expect(inner, at, "IF NOT EXISTS (SELECT name FROM sys.databases WHERE name = '") &&
           ReadQuoted(inner, at, '\'', name) && Expect(inner, at, ") BEGIN CREATE DATABASE [") &&
           ReadQuoted(inner, at, ']', again) && again == name && Expect(inner, at, " ON (FILENAME = '") &&
           ReadQuoted(inner, at, '\'', file) && Expect(inner, at, ") FOR ATTACH END") && at == inner.size();
}

bool CSQLServerUtils::AttachDB(CCorvantisDB* master, CString& statement, CString& error)
{
    if (!master)
        return Fail(error, kNoMaster);
    // Trace flags of the Windows server have no counterpart: the statement runs as it is.
    std::string name, file, text;
    bool done;
    // A recognised attach statement is not run as SQL: only its name and file are used, through
    // the engine's administration. Any other text goes to the server unchanged.
    if (ReadAttachIfMissingSql(statement.str(), name, file)) {
        bool exists = false;
        auto admin = AdminOf(master, error);
        if (!admin)
            return false;
        // A database that already exists counts as success without an attach, and its file is not
        // compared with the one asked for.
        done = admin->DatabaseExists(name, exists, text) && (exists || admin->AttachDatabase(name, file, text));
    } else {
        done = master->ExecuteNoRecords(statement.str(), &text);
    }
    if (done)
        return true;
    error = CString(text);
    CXLOG_REPORT(CXLOG_ERROR, "Attach DB error: " + text);
    return false;
}

bool CSQLServerUtils::AttachDB(CString server, CString& statement, CString& error)
{
    CMasterDB master;
    // Passing false selects the login stored for the server. The connection belongs to this local
    // object and goes away with it on return.
    if (!master.Initialize(server, error, false))
        return false;
    return AttachDB(master.GetDB(), statement, error);
}

CString CSQLServerUtils::FormatAttachIfMissingSql(const char* dataFilePath, const char* databaseName)
{
    CString inner;
    // This text will sit inside the literal of the batch below, so its own quotes are written
    // doubled. A value in an inner literal passes through two levels and has its quotes doubled
    // twice, while the bracketed name passes through one: O'Brien becomes O''''Brien in the
    // literal and [O''Brien] in the brackets, where a ] is doubled too.
    inner.Format("IF NOT EXISTS (SELECT name FROM sys.databases WHERE name = ''%s'') BEGIN CREATE DATABASE [%s] ON "
                 "(FILENAME = ''%s'') FOR ATTACH END",
                 EscapeSqlQuotesTwice(databaseName).GetString(),
                 EscapeSqlBrackets(EscapeSqlQuotes(databaseName)).GetString(),
                 EscapeSqlQuotesTwice(dataFilePath).GetString());
    CString batch;
    // The inner text goes in as it is; escaping it again here would double its quotes once too
    // often.
    batch.Format("DECLARE @sSQL nvarchar(MAX)\r\nSELECT @sSQL = '%s'\r\nEXEC sp_executesql @sSql", inner.GetString());
    return batch;
}

// False means either that the database is absent or that the check failed. Absence leaves the
// error untouched, so a caller that has to tell the two apart should pass in an empty error.
bool CSQLServerUtils::CheckDBExists(CCorvantisDB* master, const char* databaseName, CString& error)
{
    auto admin = AdminOf(master, error);
    if (!admin)
        return false;
    std::string text;
    bool exists = false;
    if (!admin->DatabaseExists(databaseName ? databaseName : "", exists, text))
        return Fail(error, text);
    if (!exists)
        CXLogPPDebug((std::string(databaseName ? databaseName : "") + " does not exist").c_str());
    return exists;
}

bool CSQLServerUtils::CheckDBExists(CString server, const char* databaseName, CString& error)
{
    CMasterDB master;
    if (!master.Initialize(server, error, false))
        return false;
    return CheckDBExists(master.GetDB(), databaseName, error);
}

bool CSQLServerUtils::CreateSubDirectory(CCorvantisDB* database, CString& folder, CString& subFolder, CString& error)
{
    CXDB_SQL_PROC::CCreateSubDirectorySqlProc proc(database, subFolder, folder);
    if (!proc.Execute()) {
        CString text;
        text.Format("Failed to create sub folder '%s\\%s'", folder.GetString(), subFolder.GetString());
        return Fail(error, text.str());
    }
    // The caller's folder is replaced only after the procedure succeeds, so the failure text above
    // still names the original one.
    folder = CString((std::filesystem::path(folder.str()) / subFolder.str()).string());
    return true;
}

bool CSQLServerUtils::FindSQLDataAndLogFolders(CCorvantisDB* database, CString& dataFolder, CString& logFolder,
                                               CString& error)
{
    CXDB_SQL_PROC::CGetDataAndLogFoldersSqlProc chosen(database, true);
    if (!chosen.Execute()) {
        error = "Failed to retrieve data and log folders on server";
        return false;
    }
    dataFolder = chosen.GetDataFolder();
    logFolder = chosen.GetLogFolder();
    // The second query runs only when both folders came back empty. If just one was found, the
    // other stays empty and the call still succeeds.
    if (dataFolder.IsEmpty() && logFolder.IsEmpty()) {
        CXDB_SQL_PROC::CGetDataAndLogFoldersSqlProc standard(database, false);
        if (!standard.Execute()) {
            error = "Failed to retrieve data and log folders on server";
            return false;
        }
        dataFolder = standard.GetDataFolder();
        logFolder = standard.GetLogFolder();
    }
    CXLogPPDebugF("Found SQL Server data: %s and log: %s folders on the Server", dataFolder.GetString(),
                  logFolder.GetString());
    return true;
}

bool CSQLServerUtils::FindSQLBackupFolder(CCorvantisDB* database, CString& folder, CString& error)
{
    CXDB_SQL_PROC::CGetBackupDirectorySqlProc proc(database);
    if (!proc.Execute())
        return Fail(error, "Failed to retrieve back up folder");
    std::string path = proc.GetBackupDirectory().str();
    // For example, /srv/data becomes /srv/data/Backup, while /srv/Backup/daily is kept, as the
    // word may stand anywhere in the path.
    if (path.find("Backup") == std::string::npos)
        path = (std::filesystem::path(path) / "Backup").string();
    folder = CString(path);
    return true;
}

bool CSQLServerUtils::FindSQLRootDataFolder(CCorvantisDB* master, CString& folder, CString& error, int failureLevel)
{
    auto admin = AdminOf(master, error);
    if (!admin)
        return false;
    std::string text, root;
    // The caller gets the fixed text alone, and the engine's own message goes only to the log. The
    // level passed in covers this failure; a null or closed master is logged as an error whatever
    // the level.
    if (!admin->DataRootFolder(root, text)) {
        error = kNoDataRoot;
        CXLOG_REPORT(failureLevel, std::string(kNoDataRoot) + ": Failed to return record (" + text + ")");
        return false;
    }
    folder = CString(root);
    return true;
}

bool CSQLServerUtils::FindSQLRootDataFolder(const CString& instanceKey, CString& folder, CString& error)
{
    const std::string key = "SOFTWARE\\Microsoft\\Microsoft SQL Server\\" + instanceKey.str() + "\\Setup";
    LONG rc = 0;
    bool opened = false;
    const std::string value = ReadRegistryText(key, "SQLPath", rc, opened);
    CString text;
    if (!opened) {
        text.Format("Failed to open %s for read, Error = %d", key.c_str(), static_cast<int>(rc));
        return Fail(error, text.str());
    }
    // A value that is present but empty passes this test and gives an empty folder with success.
    if (rc != ERROR_SUCCESS) {
        text.Format("Failed to read registry value, %s, value=%s", key.c_str(), "SQLPath");
        return Fail(error, text.str());
    }
    folder = CString(value);
    return true;
}

bool CSQLServerUtils::GetListOfFileNames(CCorvantisDB* database, CString& folder, CString& list, CString& error,
                                         bool missingIsEmpty)
{
    CXDB_SQL_PROC::CGetListOfFileNamesSqlProc proc(database, folder, missingIsEmpty);
    // The list is written only on success, so after a failure it still holds what the caller
    // passed in.
    if (!proc.Execute()) {
        CString text;
        text.Format("Failed to get list of files from source directory '%s'", folder.GetString());
        return Fail(error, text.str());
    }
    list = proc.GetFileNameList();
    return true;
}

bool CSQLServerUtils::RemoveFile(CCorvantisDB* database, CString& file, CString& error)
{
    CXDB_SQL_PROC::CRemoveFileSqlProc proc(database, file);
    if (!proc.Execute()) {
        CString text;
        text.Format("Failed to delete file '%s'", file.GetString());
        return Fail(error, text.str());
    }
    return true;
}

bool CSQLServerUtils::FindSQLCmdPath(CString& path, CString& error)
{
    // An installed client wins over the registry, whose keys are then not read at all.
    const std::string installed = PgClientProgramPath();
    if (!installed.empty()) {
        path = CString(installed);
        return true;
    }
    // Each key that fails overwrites the error, and a later success does not clear it, so callers
    // must go by the returned value and not by an empty error.
    for (const char* key : {"SOFTWARE\\Microsoft\\Microsoft SQL Server\\100\\Tools\\ClientSetup",
                            "SOFTWARE\\Microsoft\\Microsoft SQL Server\\90\\Tools\\ClientSetup"})
        if (FindSQLCmdPathAt(key, path, error))
            return true;
    // This summary goes to the log only; the error keeps the reason given for the last key tried.
    CXLOG_REPORT(CXLOG_ERROR, std::string("Failed to determine the location of ") + kClient + ".");
    return false;
}

bool CSQLServerUtils::FindSQLCmdPathAt(const char* registryKey, CString& path, CString& error)
{
    const std::string key = registryKey ? registryKey : "";
    LONG rc = 0;
    bool opened = false;
    const std::string folder = ReadRegistryText(key, "Path", rc, opened);
    CString text;
    if (!opened) {
        text.Format("Failed to open registry key '%s'. Error = %d", key.c_str(), static_cast<int>(rc));
        // Failures here are logged at debug level because FindSQLCmdPath may still succeed with
        // its next key.
        return Fail(error, text.str(), CXLOG_DEBUG);
    }
    if (rc != ERROR_SUCCESS) {
        text.Format("Failed to read registry value '%s' Value=%s'. Error = %d", key.c_str(), "Path", static_cast<int>(rc));
        return Fail(error, text.str(), CXLOG_DEBUG);
    }
    const std::string full = (std::filesystem::path(folder) / kClient).string();
    // The registry entry alone is not enough: the program must exist in that folder and be
    // executable by this process.
    if (::access(full.c_str(), X_OK) != 0) {
        text.Format("%s not found at %s", kClient, full.c_str());
        return Fail(error, text.str(), CXLOG_DEBUG);
    }
    path = CString(full);
    return true;
}

bool CSQLServerUtils::IsInstanceInstalled(const char* instance)
{
    std::string name = instance ? instance : "";
    // Drops an empty or one-character server part: .\SALES and \SALES both become SALES. A longer
    // one such as HOST\SALES has its backslash at 4 and is kept whole, as is a name without a
    // backslash.
    const size_t slash = name.find('\\');
    if (slash == 0 || slash == 1)
        name = name.substr(slash + 1);
    HKEY key = nullptr;
    const std::string path = "SOFTWARE\\Microsoft\\Microsoft SQL Server\\" + name + "\\MSSQLServer\\CurrentVersion";
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char buffer[512] = {};
    DWORD type = 0, size = sizeof buffer - 1;
    // Only the presence of the value counts; its type and content are not looked at. One too long
    // for the buffer makes the query fail and so reads as not installed.
    const LONG rc = RegQueryValueExA(key, "CurrentVersion", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool IsSQLServerInstanceInstalled(const char* instance)
{
    CSQLServerUtils utils;
    return utils.IsInstanceInstalled(instance);
}
