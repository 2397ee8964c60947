/*
 * Pulls the entries of one LDAP subtree search page by page and hands them out singly. The
 * constructor fetches the first page; NextRow steps through m_rows and calls FetchPage again once
 * they are used up. m_cookie carries the server's position from one page to the next, while
 * m_rowsRead tells each fetch how much of the size limit is left. When a page's reply carries a
 * paging control, CSearchPageGuard judges the page before its rows are handed out.
 */
#include "directory/DirectorySearch.h"

#include "directory/DirectoryError.h"
#include "directory/LdapHandles.h"

namespace directory {

CDirectorySearch::CDirectorySearch(std::shared_ptr<CDirectoryConnection> connection, SearchRequest request)
    : m_connection(std::move(connection)), m_request(std::move(request))
{
    if (!m_connection || !m_connection->Handle())
        ThrowDirectoryError(E_POINTER, "A directory search needs a bound connection");
    m_attributeList = ServerAttributes(m_request.attributes, m_attributeStorage);
    FetchPage();
}

void CDirectorySearch::FetchPage()
{
    LDAP* ld = m_connection->Handle();
    m_rows.clear();
    m_next = 0;
    // Cleared first, so each early return below leaves this page as the last one.
    m_morePages = false;

    int pageSize = m_request.pageSize;
    // With a limit of 1200 and pages of 500 the requests ask for 500, 500 and 200, as m_rowsRead
    // already counts the earlier pages when NextRow fetches again.
    if (m_request.sizeLimit > 0) {
        const int left = m_request.sizeLimit - m_rowsRead;
        if (left < pageSize)
            pageSize = left;
    }
    berval cookie{static_cast<ber_len_t>(m_cookie.size()), m_cookie.data()};
    LdapControlOwner pageControl;
    // The control is not marked critical (the 0), so a server without paging may still answer the
    // search; the first page sends no cookie.
    int rc = ldap_create_page_control(ld, static_cast<ber_int_t>(pageSize), m_cookie.empty() ? nullptr : &cookie, 0,
                                      pageControl.Receive());
    if (rc != LDAP_SUCCESS)
        ThrowLdapError(rc, "The paged search could not be set up");
    LDAPControl* serverControls[] = {pageControl.Get(), nullptr};
    timeval timeout{m_request.timeoutSeconds, 0};
    const int sizeLimit = m_request.sizeLimit > 0 ? m_request.sizeLimit - m_rowsRead : 0;

    LdapMessageOwner result;
    rc = ldap_search_ext_s(ld, m_request.base.c_str(), LDAP_SCOPE_SUBTREE, m_request.filter.c_str(),
                           m_attributeList.data(), 0, serverControls, nullptr, &timeout, sizeLimit, result.Receive());
    if (rc != LDAP_SUCCESS && rc != LDAP_SIZELIMIT_EXCEEDED)
        ThrowLdapError(rc, "The directory search " + m_request.filter + " failed");

    for (LDAPMessage* entry = ldap_first_entry(ld, result.Get()); entry; entry = ldap_next_entry(ld, entry))
        m_rows.emplace_back(ld, entry);

    if (rc == LDAP_SIZELIMIT_EXCEEDED) {
        if (m_request.sizeLimit <= 0)
            ThrowLdapError(rc, "The directory server cut the search " + m_request.filter);
        m_limitReached = true;
        return;
    }
    // Stopping at the exact count keeps `left` above zero, since no further page is fetched.
    if (m_request.sizeLimit > 0 && m_rowsRead + static_cast<int>(m_rows.size()) >= m_request.sizeLimit) {
        m_limitReached = true;
        return;
    }

    // The cookie of the next page; a server without paging sends no control and all rows.
    LDAPMessage* done = nullptr;
    for (LDAPMessage* m = ldap_first_message(ld, result.Get()); m; m = ldap_next_message(ld, m))
        if (ldap_msgtype(m) == LDAP_RES_SEARCH_RESULT)
            done = m;
    if (!done)
        return;
    LdapControlsOwner controls;
    int err = LDAP_SUCCESS;
    // The final 0 leaves the message with `result`, which frees it.
    rc = ldap_parse_result(ld, done, &err, nullptr, nullptr, nullptr, controls.Receive(), 0);
    if (rc != LDAP_SUCCESS)
        ThrowLdapError(rc, "The directory search's result could not be read");
    LDAPControl* response = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, controls.Get(), nullptr);
    if (!response)
        return;
    ber_int_t estimate = 0;
    berval next{0, nullptr};
    rc = ldap_parse_pageresponse_control(ld, response, &estimate, &next);
    if (rc != LDAP_SUCCESS)
        ThrowLdapError(rc, "The directory search's page control could not be read");
    // Assigned by length, because a cookie is opaque bytes that may hold zeros.
    m_cookie.assign(next.bv_val ? next.bv_val : "", next.bv_len);
    ber_memfree(next.bv_val);
    m_morePages = !m_cookie.empty();
    std::vector<std::string> dns;
    dns.reserve(m_rows.size());
    for (const CDirectoryEntry& row : m_rows)
        dns.push_back(row.Dn());
    if (!m_guard.Accept(dns, m_cookie))
        ThrowLdapError(LDAP_PROTOCOL_ERROR, "The directory server repeats the pages of the search " + m_request.filter);
}

bool CSearchPageGuard::Accept(const std::vector<std::string>& dns, const std::string& nextCookie)
{
    bool fresh = false;
    // insert stands before the || so that each DN is recorded, even after one has proved new.
    for (const std::string& dn : dns)
        fresh = m_dns.insert(dn).second || fresh;
    if (nextCookie.empty())
        return true; // the last page ends the search whatever it holds
    return m_cookies.insert(nextCookie).second && fresh;
}

HRESULT CDirectorySearch::NextRow()
{
    // A loop, because the fetched page can be empty: an empty last page leaves m_morePages false,
    // and the next pass answers S_ADS_NOROWS.
    while (m_next >= m_rows.size()) {
        if (!m_morePages || m_limitReached)
            return S_ADS_NOROWS;
        FetchPage();
    }
    ++m_next;
    ++m_rowsRead;
    return S_OK;
}

HRESULT CDirectorySearch::GetColumn(const std::string& column, std::vector<std::string>& values) const
{
    return Row().Read(column, values) ? S_OK : E_ADS_COLUMN_NOT_SET;
}

} // namespace directory
