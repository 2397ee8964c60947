#pragma once
// The server-folder procedures: the backup folder, a new sub-folder, the file names of a
// folder, deleting a file, the default data and log folders, and copying a database under a
// new name. They keep the interfaces of stored procedures (CSqlProc: parameters, Execute,
// results by name), but no engine runs a script for them: each does its work as a routine of
// its own, on the machine of the embedded server and of the PostgreSQL client programs.
//
// Settings (HKEY_LOCAL_MACHINE "SOFTWARE\Quorvane\Talmer Quorvane\Server"): "BackupDirectory"
// (default $TAVREL_HOME/backup/), "DefaultData" and "DefaultLog" (empty unless set).
#include "CorvantisDB/connection/CSqlProc.h"

namespace CXDB_SQL_PROC {

constexpr const char* kServerSettingsKey = "SOFTWARE\\Quorvane\\Talmer Quorvane\\Server";

class CGetBackupDirectorySqlProc : public CSqlProc {
public:
    explicit CGetBackupDirectorySqlProc(CCorvantisDB* connection);
    ~CGetBackupDirectorySqlProc() override;
    bool Execute() override;
    void ProcessResults() override;
    const CString& GetBackupDirectory() const { return m_backupDirectory; }

private:
    CString m_backupDirectory;
};

class CCreateSubDirectorySqlProc : public CSqlProc {
public:
    CCreateSubDirectorySqlProc(CCorvantisDB* connection, const CString& subFolder, const CString& startingFolder);
    ~CCreateSubDirectorySqlProc() override;
    // Makes the starting folder (with an empty sub-folder) or the sub-folder in it, unless it
    // is there already.
    bool Execute() override;

private:
    CString m_subFolder, m_startingFolder;
};

class CGetListOfFileNamesSqlProc : public CSqlProc {
public:
    // With missingIsEmpty a folder that is not there lists nothing and is no failure.
    CGetListOfFileNamesSqlProc(CCorvantisDB* connection, const CString& sourceFolder, bool missingIsEmpty = false);
    ~CGetListOfFileNamesSqlProc() override;
    // The names of the files directly in the folder, in name order, each followed by "|".
    bool Execute() override;
    void ProcessResults() override;
    const CString& GetFileNameList() const { return m_fileNameList; }

private:
    CString m_sourceFolder, m_fileNameList;
    bool m_bMissingIsEmpty;
};

class CRemoveFileSqlProc : public CSqlProc {
public:
    CRemoveFileSqlProc(CCorvantisDB* connection, const CString& file);
    ~CRemoveFileSqlProc() override;
    // Deletes the file when it exists.
    bool Execute() override;

private:
    CString m_file;
};

class CGetDataAndLogFoldersSqlProc : public CSqlProc {
public:
    // userSpecified: the folders an administrator set ("DefaultData", "DefaultLog"); else the
    // server's standard folder for both (the embedded server's folder; none on PostgreSQL).
    CGetDataAndLogFoldersSqlProc(CCorvantisDB* connection, bool userSpecified);
    ~CGetDataAndLogFoldersSqlProc() override;
    bool Execute() override;
    void ProcessResults() override;
    _variant_t GetResultValue(const char* name) override;
    const CString& GetDataFolder() const { return m_dataFolder; }
    const CString& GetLogFolder() const { return m_logFolder; }

private:
    bool m_userSpecified;
    CString m_dataFolder, m_logFolder;
};

// Copies a database of the server under a new name (through the engine's administration);
// the destination folder is where a server with files puts the copy.
class CCopyDatabaseSQLProc : public CSqlProc {
public:
    CCopyDatabaseSQLProc(CCorvantisDB* master, const CString& databaseName, const CString& newName,
                         const CString& destinationFolder);
    bool Execute() override;
    void ProcessResults() override {}

private:
    CString m_databaseName, m_newName, m_destinationFolder;
};

} // namespace CXDB_SQL_PROC
