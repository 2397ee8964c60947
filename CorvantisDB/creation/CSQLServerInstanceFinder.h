#pragma once
// Lists the SQL Server instances the network announces, by running the server's command-line
// tool in its listing mode and reading its output, and narrows the list: to names containing
// an instance name, without the servers the caller excludes, and, when a database name is set,
// to servers whose catalog lists that database when reached with the login stored for them.
//
// The command of each mode is a setting (HKEY_LOCAL_MACHINE, key kInstanceFinderKey): value
// "SqlcmdListing" for mode 0 (default "SQLCMD -Lc") and "OsqlListing" for mode 1 (default
// "OSQL -L"). The command line is split into arguments and the program started directly, never
// through a shell.
#include "platform/mfc/CString.h"

#include <functional>
#include <vector>

using CStringArray = std::vector<CString>;

constexpr const char* kInstanceFinderKey = "SOFTWARE\\Quorvane\\Talmer Quorvane\\Discovery";

// Adds the pieces of a listing to found: the output is cut at every character of the separator
// (runs give no empty pieces); a piece holding the header (compared in lower case) is skipped;
// the others are trimmed and added unless found holds the same name without regard to case.
void ParseInstanceListing(const CString& output, const char* separator, const char* header, CStringArray& found);

class CSQLServerInstanceFinder {
public:
    // Whether the database exists on the server when reached with the login; raises when the
    // server cannot be reached or queried.
    using DatabaseTest = std::function<bool(const CString& server, const CString& database, const CString& login,
                                            const CString& password)>;

    CSQLServerInstanceFinder(int mode, const char* instanceFilter, const CStringArray* excluded);
    virtual ~CSQLServerInstanceFinder() = default;

    // Lists once (the first call, or the first after SetMode changed the mode), then filters
    // the found list into the result list when a setting changed since the last call; answers
    // the number of results.
    int FindServers();
    const CStringArray& GetServers() const { return m_results; }
    const CStringArray& GetFoundServers() const { return m_found; }
    // Whether a listing ran, ended with exit code 0 and printed something.
    bool IsSearched() const { return m_bSearched; }

    void SetExcludedList(const CStringArray* excluded);
    void SetInstanceFilter(const char* filter);
    void SetDatabaseName(const char* database);
    void SetMode(int mode);
    // Replaces the database test (by default DatabaseExists).
    void SetDatabaseTest(DatabaseTest test) { m_databaseTest = std::move(test); }

    // Empties the found list and runs the listing of the mode; another mode runs nothing and
    // answers the mode minus 1.
    int Search();
    void ProcessConsoleSearch(const char* command, const char* separator, const char* header);

    // The command line of a mode: the setting, or its default.
    static CString ListingCommand(int mode);
    // The default database test: the server's maintenance database, opened with the login,
    // lists the database; raises when it cannot be opened or queried.
    static bool DatabaseExists(const CString& server, const CString& database, const CString& login,
                               const CString& password);

private:
    void ApplyFilters();

    int m_nMode;
    CStringArray m_found;
    CStringArray m_results;
    const CStringArray* m_pExcluded;
    CString m_strInstanceFilter;
    CString m_strDatabaseName;
    bool m_bSearched = false;
    bool m_bNewResults = true;
    DatabaseTest m_databaseTest;
};
