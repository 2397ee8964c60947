#pragma once
// Operations on a database server around creating, attaching, copying, backing up and
// upgrading databases: attaching a file, existence checks, the server's data, log and backup
// folders, folders and files on the server's machine, and its command-line client. Each
// answers true on success and fills the error text on failure; none raises.
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/CString.h"

#include <string>

class CCorvantisDB;

class CSQLServerUtils {
public:
    virtual ~CSQLServerUtils() = default;

    // Runs an attach statement (FormatAttachIfMissingSql) through the server's administration,
    // or any other statement on master.
    bool AttachDB(CCorvantisDB* master, CString& statement, CString& error);
    bool AttachDB(CString server, CString& statement, CString& error);
    // The statement that attaches the data file as the database when the server does not list
    // it (the text the Windows tools logged; AttachDB reads it back).
    CString FormatAttachIfMissingSql(const char* dataFilePath, const char* databaseName);

    bool CheckDBExists(CCorvantisDB* master, const char* databaseName, CString& error);
    bool CheckDBExists(CString server, const char* databaseName, CString& error);

    // On success the folder becomes folder/sub-folder.
    bool CreateSubDirectory(CCorvantisDB* database, CString& folder, CString& subFolder, CString& error);
    bool FindSQLDataAndLogFolders(CCorvantisDB* database, CString& dataFolder, CString& logFolder, CString& error);
    // The backup folder; "Backup" is appended as a further path element when its path does not
    // hold that word.
    bool FindSQLBackupFolder(CCorvantisDB* database, CString& folder, CString& error);
    // A server without a data folder of its own is logged at the level given: an error where the
    // folder is needed, less where its absence only means that there is nothing to find.
    bool FindSQLRootDataFolder(CCorvantisDB* master, CString& folder, CString& error,
                               int failureLevel = CXLOG_ERROR);
    bool FindSQLRootDataFolder(const CString& instanceKey, CString& folder, CString& error);
    // With missingIsEmpty a folder that is not there lists no files and is no failure.
    bool GetListOfFileNames(CCorvantisDB* database, CString& folder, CString& list, CString& error,
                            bool missingIsEmpty = false);
    bool RemoveFile(CCorvantisDB* database, CString& file, CString& error);

    // The server's command-line client (PostgreSQL's psql): where the engine's programs are
    // installed or on the PATH, else under a client-tools registry key's "Path".
    bool FindSQLCmdPath(CString& path, CString& error);
    bool FindSQLCmdPathAt(const char* registryKey, CString& path, CString& error);
    bool IsInstanceInstalled(const char* instance);
};

bool IsSQLServerInstanceInstalled(const char* instance);
// The database name and data file of a statement FormatAttachIfMissingSql made; false for any
// other text.
bool ReadAttachIfMissingSql(const std::string& statement, std::string& name, std::string& file);
