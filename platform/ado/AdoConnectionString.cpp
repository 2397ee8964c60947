/*
 * Splits connection strings into named values, hides secrets in them, and decides which engine and
 * database they lead to. Scan is the one reader of the syntax: ParseConnectionString turns its
 * findings into errors, while MaskConnectionString uses the recorded spans and accepts malformed
 * text, so that a string that fails to parse can still be logged. MapConnectionString looks up the
 * parsed values by name and branches on the provider, filling the fields its engine needs. The
 * functions share no state and can be called in any order.
 */
#include "platform/ado/AdoConnectionString.h"

#include "platform/ado/AdoDefs.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/sqlite/EmbeddedServer.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace ado {
namespace {

// A text of blanks alone gives an empty string. The cast matters because isspace is undefined for
// negative char values, which bytes above 127 can be.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One scanned part of a connection string with the span of its value in the text.
struct Part {
    std::string name;
    std::string value;
    // For a quoted value this is the position of the opening quote, so the span covers the quotes
    // while the value field leaves them out.
    size_t valueBegin = 0;
    size_t valueEnd = 0; // the end of the part: a quoted value's part ends at the ";" too
    bool hasEquals = false;
    bool textAfterQuote = false;
};

// Scans the text; answers false (with the parts read so far, the last one running to the end)
// when a quote is not closed.
bool Scan(const std::string& text, std::vector<Part>& parts)
{
    // In Password="a;b" ;X=1 the first part has the value a;b and the span from 9, the opening
    // quote, to 15, the ";" that ends the part; the ";" inside the quotes separates nothing.
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        Part part;
        size_t nameBegin = i;
        while (i < n && text[i] != '=' && text[i] != ';')
            ++i;
        part.name = Trim(text.substr(nameBegin, i - nameBegin));
        if (i < n && text[i] == '=') {
            part.hasEquals = true;
            ++i;
            while (i < n && text[i] == ' ')
                ++i;
            part.valueBegin = i;
            if (i < n && (text[i] == '"' || text[i] == '\'')) {
                const char quote = text[i++];
                bool closed = false;
                while (i < n) {
                    if (text[i] == quote) {
                        // A doubled quote stands for one: "a""b" reads as a"b. The other kind of
                        // quote is plain text here.
                        if (i + 1 < n && text[i + 1] == quote) {
                            part.value += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    part.value += text[i++];
                }
                // The text ran out inside the quotes. The part is still stored, because the masker
                // needs to know where its value begins.
                if (!closed) {
                    part.valueEnd = i;
                    parts.push_back(part);
                    return false;
                }
                // Only blanks may follow the closing quote; whatever stands there belongs to
                // the part, so that the masker hides it with the value.
                while (i < n && text[i] != ';') {
                    if (!std::isspace(static_cast<unsigned char>(text[i])))
                        part.textAfterQuote = true;
                    ++i;
                }
                part.valueEnd = i;
            } else {
                while (i < n && text[i] != ';')
                    ++i;
                part.value = Trim(text.substr(part.valueBegin, i - part.valueBegin));
                part.valueEnd = i;
            }
        }
        // Drops the empty parts that ";;" or blanks leave behind. A part with "=" but no name is
        // kept, so that the parser can reject it.
        if (!part.name.empty() || part.hasEquals)
            parts.push_back(part);
        if (i < n && text[i] == ';')
            ++i;
    }
    return true;
}

// Password names match anywhere in the name, which catches longer forms such as "Jet
// OLEDB:Database Password"; user names must match as a whole.
bool IsSecretName(const std::string& name)
{
    const std::string n = Lower(name);
    return n.find("password") != std::string::npos || n.find("pwd") != std::string::npos || n == "user id" ||
           n == "uid" || n == "user" || n == "user name" || n == "username";
}

// One list serves several parameters: "sspi" is a value of Integrated Security, "mandatory" and
// "strict" are values of Encrypt. Anything else, empty included, is false.
bool IsTrue(const std::string& v)
{
    const std::string l = Lower(Trim(v));
    return l == "yes" || l == "true" || l == "mandatory" || l == "strict" || l == "sspi" || l == "1";
}

} // namespace

// Keeps the order and the duplicates of the text. The error messages may name the parameter but
// leave its value out, as it may be a password.
std::vector<ConnParam> ParseConnectionString(const std::string& text)
{
    std::vector<Part> parts;
    if (!Scan(text, parts))
        throw ComError(E_FAIL, "The connection string has a value whose quote is not closed.");
    std::vector<ConnParam> result;
    for (const Part& p : parts) {
        if (!p.hasEquals || p.name.empty())
            throw ComError(E_FAIL, "The connection string has a part that is not of the form Name=Value.");
        if (p.textAfterQuote)
            throw ComError(E_FAIL, "The connection string has text after the closing quote of the value of " + p.name + ".");
        result.push_back({p.name, p.value});
    }
    return result;
}

// Scan reverses this, so a value with ";" or quotes in it comes back unchanged from
// ParseConnectionString.
std::string QuoteConnectionValue(const std::string& value)
{
    std::string out = "\"";
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string MaskConnectionString(const std::string& text)
{
    std::vector<Part> parts;
    const bool whole = Scan(text, parts);
    std::string out = text;
    // Replace from the back so that earlier spans keep their positions.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        const bool last = it == parts.rbegin();
        // Such a part has no value span, both ends being 0; a replacement would put the asterisks
        // at the front of the text.
        if (!it->hasEquals)
            continue;
        // An open quote may have swallowed later parameters, so the last part is hidden whatever
        // its name: App="x;Pwd=abc becomes App=********.
        if (IsSecretName(it->name) || (!whole && last)) {
            const size_t end = (!whole && last) ? out.size() : it->valueEnd;
            out.replace(it->valueBegin, end - it->valueBegin, "********");
        }
    }
    return out;
}

// A later empty value also wins: "A=1;a=" gives an empty string, which callers treat as absent.
std::string FindConnectionValue(const std::vector<ConnParam>& params, const std::string& name)
{
    std::string value;
    for (const ConnParam& p : params)
        if (strcasecmp(p.name.c_str(), name.c_str()) == 0)
            value = p.value;
    return value;
}

EngineTarget MapConnectionString(const std::string& text)
{
    const std::vector<ConnParam> params = ParseConnectionString(text);
    EngineTarget t;
    t.provider = FindConnectionValue(params, "Provider");
    const std::string provider = Lower(Trim(t.provider));
    const std::string dataSource = FindConnectionValue(params, "Data Source");
    const std::string timeout = FindConnectionValue(params, "Connect Timeout");
    // atoi gives 0 for text that is no number, and max raises that, like zero and negative values,
    // to 1 second. Without the parameter the default of 15 stays.
    if (!timeout.empty())
        t.connectTimeout = std::max(1, std::atoi(timeout.c_str()));

    // Matches the beginning of the lower-cased name, so versioned providers such as SQLNCLI11 or
    // SQLOLEDB.1 are accepted.
    auto starts = [&](const char* prefix) { return provider.rfind(prefix, 0) == 0; };
    if (starts("sqloledb") || starts("msoledbsql") || starts("sqlncli")) {
        std::string folder;
        // Has to be decided before the server name is taken apart below, as an embedded folder
        // path is no host name.
        if (IsEmbeddedServer(dataSource, &folder)) {
            t.kind = EngineKind::Sqlite;
            t.serverFolder = folder;
            std::string catalog = FindConnectionValue(params, "Initial Catalog");
            if (catalog.empty())
                catalog = FindConnectionValue(params, "Database");
            // No catalog file is looked up here; serverFolder, set above, still tells which server
            // the in-memory database stands for.
            if (catalog.empty() || Lower(catalog) == "master") {
                t.path = ":memory:";
                return t;
            }
            t.path = FindCatalogFile(folder, catalog);
            if (t.path.empty())
                throw ComError(DB_E_CANTCONNECT, "Cannot open database \"" + catalog +
                                                     "\" requested by the login. The login failed.");
            return t;
        }
        t.kind = EngineKind::Postgres;
        // "tcp:db1,5433" loses its prefix and splits into host db1 and port 5433. Without a
        // separator the port stays empty.
        std::string server = Trim(dataSource);
        if (server.rfind("tcp:", 0) == 0)
            server = server.substr(4);
        const size_t backslash = server.find('\\');
        if (backslash != std::string::npos)
            server = server.substr(0, backslash); // one instance per host and port here
        const size_t comma = server.find_first_of(",:");
        if (comma != std::string::npos) {
            t.port = Trim(server.substr(comma + 1));
            server = Trim(server.substr(0, comma));
        }
        // The usual short names for the local machine are no host names for libpq.
        if (server.empty() || server == "." || Lower(server) == "(local)")
            server = "localhost";
        t.host = server;
        t.dbname = FindConnectionValue(params, "Initial Catalog");
        if (t.dbname.empty())
            t.dbname = FindConnectionValue(params, "Database");
        // The server's own catalog is the cluster's maintenance database.
        if (t.dbname.empty() || Lower(t.dbname) == "master")
            t.dbname = "postgres";
        const bool integrated = IsTrue(FindConnectionValue(params, "Integrated Security")) ||
                                IsTrue(FindConnectionValue(params, "Trusted_Connection"));
        // With integrated security, any user and password in the string are ignored and both
        // fields stay empty; Connection::Open can still fill them from its own arguments.
        if (!integrated) {
            t.user = FindConnectionValue(params, "User Id");
            t.password = FindConnectionValue(params, "Password");
        }
        // Transport security follows the string's own demand, whichever provider names it.
        std::string encrypt = FindConnectionValue(params, "Use Encryption for Data");
        // "Encrypt" counts only where the longer name is absent or empty.
        if (encrypt.empty())
            encrypt = FindConnectionValue(params, "Encrypt");
        const bool trust = IsTrue(FindConnectionValue(params, "TrustServerCertificate")) ||
                           IsTrue(FindConnectionValue(params, "Trust Server Certificate"));
        // Tested before IsTrue, which accepts "strict" as well: otherwise a trusted certificate
        // would lower it to "require". So Encrypt=yes alone gives verify-full, together with
        // TrustServerCertificate=yes it gives require, and Encrypt=no gives prefer, where libpq
        // tries TLS first and may fall back to plain text.
        if (Lower(Trim(encrypt)) == "strict")
            t.sslmode = "verify-full";
        else if (IsTrue(encrypt))
            t.sslmode = trust ? "require" : "verify-full";
        else
            t.sslmode = "prefer";
        return t;
    }
    const bool jet = starts("microsoft.jet.oledb") || starts("microsoft.ace.oledb");
    const bool compact = starts("microsoft.sqlserver.ce.oledb") || starts("microsoft.sqlserver.mobile.oledb");
    // "Data Source=a.db" alone gives the path a.db with createIfMissing true; the same string with
    // a Jet provider gives false, so a missing file is not to be created.
    if (jet || compact || provider.empty()) {
        t.kind = EngineKind::Sqlite;
        t.path = Trim(dataSource);
        t.createIfMissing = provider.empty();
        if (t.path.empty())
            throw ComError(E_FAIL, "The connection string names no database file (Data Source).");
        return t;
    }
    throw ComError(static_cast<HRESULT>(0x800A0E7Au), "Provider cannot be found. It may not be properly installed.");
}

} // namespace ado
