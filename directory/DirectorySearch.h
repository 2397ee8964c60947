#pragma once
// A subtree search over a bound connection, read row by row as ADSI's IDirectorySearch gave
// them: pages of at most 500 entries through the paged-results control, a client time-out of
// 600 seconds, and a size limit (0: none). References to other servers are passed over.
#include "directory/DirectoryConnection.h"
#include "platform/win/WinTypes.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace directory {

struct SearchRequest {
    std::string base;
    std::string filter;
    std::vector<std::string> attributes;
    int sizeLimit = 0;
    int pageSize = 500;
    int timeoutSeconds = 600;
};

// Guards a paged search against a server that never ends it: a page that names a cookie seen
// before, or that brings no entry not seen before while it asks for more, is refused.
class CSearchPageGuard {
public:
    // The page's entries (their DNs) and the cookie it sent for the next page (empty: the last
    // page). False when the search must end as failed.
    bool Accept(const std::vector<std::string>& dns, const std::string& nextCookie);

private:
    std::set<std::string> m_cookies;
    std::unordered_set<std::string> m_dns;
};

class CDirectorySearch {
public:
    // Runs the search's first page; raises the directory's COM error when it fails.
    CDirectorySearch(std::shared_ptr<CDirectoryConnection> connection, SearchRequest request);

    // Moves to the next row (the first at the first call): S_OK with a row, S_ADS_NOROWS at
    // the end. Reaching the size limit ends the rows; a server's own limit cutting a search
    // without one raises, so that no list is taken for whole when it is not.
    HRESULT NextRow();
    // The current row; valid after NextRow answered S_OK.
    const CDirectoryEntry& Row() const { return m_rows[m_next - 1]; }
    // S_OK with the row's values of the column, E_ADS_COLUMN_NOT_SET when it has none.
    HRESULT GetColumn(const std::string& column, std::vector<std::string>& values) const;

    int RowsRead() const { return m_rowsRead; }

private:
    void FetchPage();

    std::shared_ptr<CDirectoryConnection> m_connection;
    SearchRequest m_request;
    std::vector<std::string> m_attributeStorage;
    std::vector<char*> m_attributeList;
    std::vector<CDirectoryEntry> m_rows;
    size_t m_next = 0;
    std::string m_cookie;
    bool m_morePages = false;
    bool m_limitReached = false;
    int m_rowsRead = 0;
    CSearchPageGuard m_guard;
};

} // namespace directory
