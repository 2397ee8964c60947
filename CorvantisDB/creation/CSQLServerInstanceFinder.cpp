/*
 * Gets server names from a console tool's output and filters them in two stages, so that a changed
 * filter costs no second listing. FindServers drives both: Search fills m_found through
 * ProcessConsoleSearch and ParseInstanceListing, then ApplyFilters derives m_results from it. Two
 * flags decide what is redone: m_bSearched guards the listing, m_bNewResults the filtering. The
 * setters only store values and mark flags, so GetServers shows a new setting only after the next
 * FindServers.
 */
#include "CorvantisDB/creation/CSQLServerInstanceFinder.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/text/TextHelpers.h"
#include "foundation/threads/CExecConsoleProcess.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace {
CString Lower(CString text)
{
    text.MakeLower();
    return text;
}
} // namespace

// With header "servers:", the text "Servers:\r\n  ALPHA\r\nalpha\r\n" adds only "ALPHA": the first
// piece holds the header and "alpha" equals a name already found. The first spelling met is the
// one kept. Names already in found count as known too, so the caller clears it for a fresh
// listing.
void ParseInstanceListing(const CString& output, const char* separator, const char* header, CStringArray& found)
{
    std::vector<CString> pieces;
    SplitToStringArray(output, separator, pieces);
    const CString lowerHeader = header ? Lower(header) : CString();
    for (CString& piece : pieces) {
        if (!lowerHeader.IsEmpty() && Lower(piece).Find(lowerHeader) >= 0)
            continue;
        piece.Trim();
        if (piece.IsEmpty())
            continue;
        const bool known = std::any_of(found.begin(), found.end(),
                                       [&](const CString& name) { return name.CompareNoCase(piece) == 0; });
        if (!known)
            found.push_back(piece);
    }
}

CSQLServerInstanceFinder::CSQLServerInstanceFinder(int mode, const char* instanceFilter, const CStringArray* excluded)
    : m_nMode(mode), m_pExcluded(excluded), m_strInstanceFilter(Lower(instanceFilter)), m_databaseTest(DatabaseExists)
{
}

// The list is borrowed, not copied: it must outlive its use here, and editing it in place marks
// nothing as changed. Null turns this filter off.
void CSQLServerInstanceFinder::SetExcludedList(const CStringArray* excluded)
{
    m_pExcluded = excluded;
    m_bNewResults = true;
}

void CSQLServerInstanceFinder::SetInstanceFilter(const char* filter)
{
    m_strInstanceFilter = Lower(filter);
    m_bNewResults = true;
}

void CSQLServerInstanceFinder::SetDatabaseName(const char* database)
{
    m_strDatabaseName = database;
    m_bNewResults = true;
}

void CSQLServerInstanceFinder::SetMode(int mode)
{
    if (mode == m_nMode)
        return;
    m_nMode = mode;
    // Forces a new listing, since m_found still holds the names of the former mode.
    m_bSearched = false;
}

CString CSQLServerInstanceFinder::ListingCommand(int mode)
{
    const char* name = mode == 0 ? "SqlcmdListing" : "OsqlListing";
    const char* def = mode == 0 ? "SQLCMD -Lc" : "OSQL -L";
    QVFC::LRegKey key(HKEY_LOCAL_MACHINE, kInstanceFinderKey, true, false, true);
    QVFC::LString command;
    // A missing key, an unreadable value and an empty value all end in the default, so the command
    // is never empty.
    if (!key.IsOpen() || !key.ReadString(name, command, def) || command.empty())
        return def;
    return CString(command.c_str());
}

int CSQLServerInstanceFinder::Search()
{
    m_found.clear();
    switch (m_nMode) {
    case 0:
        ProcessConsoleSearch(ListingCommand(0), "\r\n", nullptr);
        return 0;
    case 1:
        ProcessConsoleSearch(ListingCommand(1), "\r\n", "servers:");
        return 0;
    // Mode 2, for example, answers 1 with m_found empty. A 0 from the other cases does not mean
    // the listing worked; IsSearched tells that.
    default:
        return m_nMode - 1;
    }
}

void CSQLServerInstanceFinder::ProcessConsoleSearch(const char* command, const char* separator, const char* header)
{
    try {
        QVFC::LString output;
        CExecConsoleProcess process(command);
        if (process.Execute(&output) != 0) {
            CXLogPPError("CSQLServerInstanceFinder::ProcessConsoleSearch: The console process did not termintate "
                         "execution properly.");
            return;
        }
        if (output.empty()) {
            CXLogPPError("CSQLServerInstanceFinder::SearchOSQL: The OSQL process did not return any data.");
            return;
        }
        ParseInstanceListing(CString(output.c_str()), separator, header, m_found);
        // Reached only after a good exit code and some output, so a first listing that fails is
        // tried again by the next FindServers.
        m_bSearched = true;
    } catch (const CCXException& e) {
        CXLogPPErrorF("CSQLServerInstanceFinder::ProcessConsoleSearch: %s", e.Text().c_str());
    }
}

int CSQLServerInstanceFinder::FindServers()
{
    if (!m_bSearched) {
        // Set before the listing so that m_results is rebuilt even if it fails; otherwise names
        // from an earlier mode would remain.
        m_bNewResults = true;
        Search();
    }
    if (m_bNewResults) {
        ApplyFilters();
        m_bNewResults = false;
    }
    return static_cast<int>(m_results.size());
}

// Each filter walks from the last name to the first, so that removals do not disturb the walk.
void CSQLServerInstanceFinder::ApplyFilters()
{
    // Starting from the full list lets a loosened filter bring names back.
    m_results = m_found;
    if (m_pExcluded) {
        for (size_t i = m_results.size(); i-- > 0;) {
            const CString& name = m_results[i];
            if (std::any_of(m_pExcluded->begin(), m_pExcluded->end(),
                            [&](const CString& excluded) { return excluded.CompareNoCase(name) == 0; }))
                m_results.erase(m_results.begin() + static_cast<long>(i));
        }
    }
    if (!m_strInstanceFilter.IsEmpty()) {
        for (size_t i = m_results.size(); i-- > 0;)
            if (Lower(m_results[i]).Find(m_strInstanceFilter) < 0)
                m_results.erase(m_results.begin() + static_cast<long>(i));
    }
    // Runs last because each test may open a connection; the filters above have already shortened
    // the list.
    if (!m_strDatabaseName.IsEmpty()) {
        CSqlServerPasswordReader reader;
        for (size_t i = m_results.size(); i-- > 0;) {
            const CString server = m_results[i];
            // Stays false when the login lookup or the test throws, so that server is dropped and
            // the walk goes on with the next. An empty m_databaseTest drops every name.
            bool exists = false;
            try {
                const CString login = reader.GetLoginName(server.str()).c_str();
                const CString password = reader.GetPassword(server.str()).c_str();
                exists = m_databaseTest && m_databaseTest(server, m_strDatabaseName, login, password);
            } catch (const CCXException& e) {
                CXLogPPErrorF("CSQLServerInstanceFinder::FindServers: %s", e.Text().c_str());
            } catch (const std::exception& e) {
                CXLogPPErrorF("CSQLServerInstanceFinder::FindServers: %s", e.what());
            }
            if (!exists)
                m_results.erase(m_results.begin() + static_cast<long>(i));
        }
    }
}

bool CSQLServerInstanceFinder::DatabaseExists(const CString& server, const CString& database, const CString& login,
                                              const CString& password)
{
    CCorvantisDBCreator creator;
    return creator.SqlDbExists(server, database, login, password);
}
