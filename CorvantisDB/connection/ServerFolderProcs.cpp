/*
 * Does file and folder work behind the CSqlProc interface, overriding Execute so that no stored
 * text is run. The procedures that return something store it in m_results under a column name and
 * call ProcessResults, which copies it to members for the plain getters; callers can also use the
 * inherited getters by name. The others report only success or failure. Parameters set in the
 * constructors serve the inherited GetSQL, while each Execute works from the member copies.
 */
#include "CorvantisDB/connection/ServerFolderProcs.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "platform/win/TavrelHome.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace CXDB_SQL_PROC {
namespace {

// Reads one text setting. A missing key, a missing value and a value of another type all give an
// empty string, which callers treat as "not set".
std::string Setting(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kServerSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    char buffer[1024] = {};
    // One byte less than the buffer is offered, so the zero fill always leaves a terminator, which
    // a registry string may lack. A value over 1023 bytes fails the query and counts as not set.
    DWORD type = 0, size = sizeof buffer - 1;
    const LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return std::string(buffer);
}

// Logs the text and returns false, so that an Execute can report and leave in one statement.
bool Fail(const std::string& text)
{
    CXLOG_REPORT(CXLOG_ERROR, text);
    return false;
}

} // namespace

CGetBackupDirectorySqlProc::CGetBackupDirectorySqlProc(CCorvantisDB* connection) : CSqlProc(connection, 2003) {}
CGetBackupDirectorySqlProc::~CGetBackupDirectorySqlProc() = default;

bool CGetBackupDirectorySqlProc::Execute()
{
    std::string folder = Setting("BackupDirectory");
    if (folder.empty())
        folder = TavrelHome() + "/backup/";
    // Assignment replaces an earlier result, so running Execute again picks up a changed setting.
    m_results["BackupDirectory"] = _variant_t(folder);
    ProcessResults();
    return true;
}

void CGetBackupDirectorySqlProc::ProcessResults()
{
    m_backupDirectory = GetResultString("BackupDirectory");
}

CCreateSubDirectorySqlProc::CCreateSubDirectorySqlProc(CCorvantisDB* connection, const CString& subFolder,
                                                       const CString& startingFolder)
    : CSqlProc(connection, 2005), m_subFolder(subFolder), m_startingFolder(startingFolder)
{
    SetParamString("SubFolder", subFolder, true);
    SetParamString("StartingDirectory", startingFolder, true);
}
CCreateSubDirectorySqlProc::~CCreateSubDirectorySqlProc() = default;

bool CCreateSubDirectorySqlProc::Execute()
{
    // An empty sub-folder is not appended, because joining an empty path would add a trailing
    // separator to the starting folder.
    const fs::path target =
        m_subFolder.IsEmpty() ? fs::path(m_startingFolder.str()) : fs::path(m_startingFolder.str()) / m_subFolder.str();
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return true;
    // Missing parent folders are created too. The call sets ec afresh, so nothing left by the
    // is_directory test is taken for a failure here.
    fs::create_directories(target, ec);
    if (ec)
        return Fail("Cannot create the folder '" + target.string() + "': " + ec.message());
    return true;
}

CGetListOfFileNamesSqlProc::CGetListOfFileNamesSqlProc(CCorvantisDB* connection, const CString& sourceFolder,
                                                       bool missingIsEmpty)
    : CSqlProc(connection, 2006), m_sourceFolder(sourceFolder), m_bMissingIsEmpty(missingIsEmpty)
{
    SetParamString("SourceDirectory", sourceFolder, true);
}
CGetListOfFileNamesSqlProc::~CGetListOfFileNamesSqlProc() = default;

bool CGetListOfFileNamesSqlProc::Execute()
{
    std::vector<std::string> names;
    std::error_code ec;
    // Only a folder known to be absent counts as empty. If its existence cannot be determined, ec
    // is set and the listing below is tried instead.
    if (m_bMissingIsEmpty && !fs::exists(m_sourceFolder.str(), ec) && !ec) {
        m_fileNameList.Empty();
        return true;
    }
    // Sub-folders are skipped and not entered. An error in opening the folder or in stepping to
    // the next entry ends the loop with ec set, so a partial list is reported as a failure.
    for (fs::directory_iterator it(m_sourceFolder.str(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            names.push_back(it->path().filename().string());
    if (ec)
        return Fail("Cannot list the folder '" + m_sourceFolder.str() + "': " + ec.message());
    // Directory iteration has no defined order, so sorting makes the result repeatable: b.txt and
    // a.txt give "a.txt|b.txt|".
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& n : names)
        list += n + "|";
    m_results["FileNameList"] = _variant_t(list);
    ProcessResults();
    return true;
}

void CGetListOfFileNamesSqlProc::ProcessResults()
{
    m_fileNameList = GetResultString("FileNameList");
}

CRemoveFileSqlProc::CRemoveFileSqlProc(CCorvantisDB* connection, const CString& file)
    : CSqlProc(connection, 2007), m_file(file)
{
    SetParamString("FileToBeDeleted", file, true);
}
CRemoveFileSqlProc::~CRemoveFileSqlProc() = default;

bool CRemoveFileSqlProc::Execute()
{
    std::error_code ec;
    // The status is that of the link itself, not of its target. A link to a folder is therefore
    // removed as a link, and a dangling link still counts as existing.
    const fs::file_status st = fs::symlink_status(m_file.str(), ec);
    if (!fs::exists(st))
        return true;
    // fs::remove would also delete an empty folder, so folders are refused first.
    if (fs::is_directory(st))
        return Fail("'" + m_file.str() + "' is a folder, not a file.");
    fs::remove(m_file.str(), ec);
    if (ec)
        return Fail("Cannot delete the file '" + m_file.str() + "': " + ec.message());
    return true;
}

CGetDataAndLogFoldersSqlProc::CGetDataAndLogFoldersSqlProc(CCorvantisDB* connection, bool userSpecified)
    : CSqlProc(connection, userSpecified ? 2009 : 2008), m_userSpecified(userSpecified)
{
}
CGetDataAndLogFoldersSqlProc::~CGetDataAndLogFoldersSqlProc() = default;

bool CGetDataAndLogFoldersSqlProc::Execute()
{
    // Both stay empty when the settings are absent or the connection is missing or closed. Execute
    // still returns true, so callers must test the folders themselves.
    std::string data, log;
    if (m_userSpecified) {
        data = Setting("DefaultData");
        log = Setting("DefaultLog");
    } else if (m_pConnection && m_pConnection->IsOpen()) {
        // The standard folder serves for data and log alike, and asking for it needs an open
        // connection.
        data = log = m_pConnection->GetDialect().Admin(*m_pConnection)->StandardDataFolder();
    }
    m_results["DataFolder"] = _variant_t(data);
    m_results["LogFolder"] = _variant_t(log);
    ProcessResults();
    return true;
}

_variant_t CGetDataAndLogFoldersSqlProc::GetResultValue(const char* name)
{
    // Until Execute has stored the folders every name reads as empty. The inherited getters come
    // through here as well.
    if (m_results.empty())
        return _variant_t();
    return CSqlProc::GetResultValue(name);
}

void CGetDataAndLogFoldersSqlProc::ProcessResults()
{
    // These reads go through the override above, so m_results has to be filled before this is
    // called.
    m_dataFolder = GetResultString("DataFolder");
    m_logFolder = GetResultString("LogFolder");
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebug("It's OK for these to be empty if checking default (which somehow means user-specified "
                     "locations; caller will try again for standard locations");
    CXLogPPDebugF("DataFolder: %s LogFolder: %s", m_dataFolder.GetString(), m_logFolder.GetString());
}

CCopyDatabaseSQLProc::CCopyDatabaseSQLProc(CCorvantisDB* master, const CString& databaseName, const CString& newName,
                                           const CString& destinationFolder)
    : CSqlProc(master, 2010), m_databaseName(databaseName), m_newName(newName), m_destinationFolder(destinationFolder)
{
    SetParamString("DBName", databaseName, true);
    SetParamString("NewDBName", newName, true);
    SetParamString("DestinationDirectory", destinationFolder, true);
}

bool CCopyDatabaseSQLProc::Execute()
{
    // The copy is made through this connection, so a missing or closed one is a failure here,
    // unlike in the folder query above.
    if (!m_pConnection || !m_pConnection->IsOpen())
        return Fail("The master database object was not specified");
    std::string error;
    // The engine's administration object does the copying, and the text it leaves in error becomes
    // part of the logged message.
    if (!m_pConnection->GetDialect().Admin(*m_pConnection)->CopyDatabase(m_databaseName.str(), m_newName.str(),
                                                      m_destinationFolder.str(), error))
        return Fail("Copying " + m_databaseName.str() + " to " + m_newName.str() + " failed: " + error);
    return true;
}

} // namespace CXDB_SQL_PROC
