#pragma once
// Connection strings: parsing with quoted values, masking of secrets for logs, and the mapping
// of a provider's string to one of the two engines.
#include <string>
#include <vector>

namespace ado {

struct ConnParam {
    std::string name;
    std::string value;
};

// Name=Value pairs separated by ";". A value may be enclosed in double or single quotes, inside
// which ";" is plain text and the enclosing quote is written twice. Blanks around names and
// unquoted values are dropped. Raises a ComError for an unterminated quote, for text other than
// blanks between a closing quote and the next ";", or a part without "=".
std::vector<ConnParam> ParseConnectionString(const std::string& text);

// The value as it must be written after "Name=": enclosed in double quotes with every double
// quote doubled.
std::string QuoteConnectionValue(const std::string& value);

// A copy of the text for the log: the value of every secret-bearing parameter (password forms
// and user names, whatever their letter case and however often they appear) is replaced by
// "********"; a value is replaced up to the ";" that ends its part, quoted or not (text after
// a closing quote included), and after an unterminated quote everything is replaced.
std::string MaskConnectionString(const std::string& text);

enum class EngineKind { Sqlite, Postgres };

// Where a connection string leads.
struct EngineTarget {
    EngineKind kind = EngineKind::Sqlite;
    // SQLite: the database file, and whether a missing file is created.
    std::string path;
    // The embedded server's folder, for connections that reach it (path is then the listed
    // file of the catalog, or ":memory:" for the server's own catalog).
    std::string serverFolder;
    bool createIfMissing = false;
    // PostgreSQL: libpq keywords.
    std::string host;
    std::string port;
    std::string dbname;
    std::string user;
    std::string password;
    std::string sslmode;
    int connectTimeout = 15;
    std::string provider;
};

// Where a connection leads, by one rule:
// - SQL Server providers (SQLOLEDB, MSOLEDBSQL, SQLNCLI) whose "Data Source" is "(embedded)"
//   reach the embedded server in $TAVREL_HOME/data/, and "(embedded)" followed directly by an
//   absolute folder path the embedded server in that folder (EmbeddedServer.h). "Initial
//   Catalog" opens the SQLite file that the server's catalog list gives for it (compared
//   without regard to case); "master" or no catalog opens the server itself, an empty
//   in-memory database through which it is administered; a catalog it does not list fails as
//   a login to a missing database does.
// - Every other SQL Server "Data Source" reaches PostgreSQL (host, "host,port" or
//   "host\instance"; "Initial Catalog" the database, "master" being the maintenance database
//   "postgres").
// - Jet and SQL Server Compact lead to existing SQLite files by path; a string without
//   provider to a SQLite file that is created when missing.
// Raises a ComError for a provider that is not known.
EngineTarget MapConnectionString(const std::string& text);

// Value of a parameter by name without regard to case (the last one given wins); empty when
// absent.
std::string FindConnectionValue(const std::vector<ConnParam>& params, const std::string& name);

} // namespace ado
