#pragma once
// The embedded server: a folder holding SQLite database files and the list of the catalogs it
// serves ("catalogs.list", one "<catalog> TAB <file>" line each; a file inside the folder is
// listed by its name). "SQL Server" connections whose Data Source names the server reach it
// (MapConnectionString). The list is changed under an exclusive lock and written whole to a
// temporary file that is renamed over it, so a reader never sees half a list.
#include "platform/win/FileUseMarks.h"

#include <functional>
#include <string>
#include <vector>

namespace ado {

// The Data Source that names the embedded server in $TAVREL_HOME/data/ (default
// ~/.tavrel/data/); followed directly by an absolute folder path it names the server in that
// folder: "(embedded)/srv/tavrel/data".
constexpr const char* kEmbeddedServerName = "(embedded)";
std::string DefaultEmbeddedServerFolder();
// Whether a Data Source names an embedded server, and its folder (without a closing "/").
bool IsEmbeddedServer(const std::string& dataSource, std::string* folder);

struct CatalogEntry {
    std::string name;
    std::string file; // absolute path
};

// Whether the list can hold the text as a catalog name or a file: not empty, no tab, line break
// or zero byte.
bool IsListable(const std::string& text);
// The text of the list and its entries, a file inside the folder by its name. Parsing raises a
// ComError for a damaged list, formatting for an entry the list cannot hold.
std::vector<CatalogEntry> ParseCatalogList(const std::string& text, const std::string& folder);
std::string FormatCatalogList(const std::vector<CatalogEntry>& entries, const std::string& folder);
// The listed catalogs (empty for a folder without a list). Raise a ComError when the list
// cannot be read.
std::vector<CatalogEntry> ReadCatalogList(const std::string& folder);
// The file of a catalog (names compared without regard to case); empty when not listed.
std::string FindCatalogFile(const std::string& folder, const std::string& catalog);
// Reads the list under its exclusive lock, lets the change work on it (it may raise to leave
// the list as it was), and writes the changed list atomically. Makes the folder when missing.
void UpdateCatalogList(const std::string& folder, const std::function<void(std::vector<CatalogEntry>&)>& change);

// The server's files hold every user's stored password: its folder is the owner's alone (0700)
// and so is each database file with its journals (0600), whatever the umask and however the
// files were made before. Quietly leaves what it cannot change (a file of another owner).
void SecureServerFolder(const std::string& folder);
void SecureDatabaseFile(const std::string& file);

// Every connection of the SQLite engine holds a shared lock on its database file while open.
// This holds the exclusive one, so that no connection opens the file while a caller drops or
// replaces it; Acquire answers false when a connection has the file open.
class ExclusiveFileUse {
public:
    ExclusiveFileUse() = default;
    ExclusiveFileUse(const ExclusiveFileUse&) = delete;
    ExclusiveFileUse& operator=(const ExclusiveFileUse&) = delete;
    ~ExclusiveFileUse();
    // Raises a ComError when the file cannot be opened.
    bool Acquire(const std::string& path);

private:
    int m_fd = -1;
};

// The shared lock of an open connection (used by the SQLite engine). Its descriptor, and those of
// ExclusiveFileUse, are closed only once no connection of this process uses the file
// (platform/win/FileUseMarks.h: SQLite's own locks go with any close of the file).
class SharedFileUse {
public:
    SharedFileUse() = default;
    SharedFileUse(const SharedFileUse&) = delete;
    SharedFileUse& operator=(const SharedFileUse&) = delete;
    ~SharedFileUse() { Release(); }
    void Take(const std::string& path);
    void Release();

private:
    bool m_held = false;
    fileuse::FileIdentity m_file;
};

} // namespace ado
