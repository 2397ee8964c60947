/*
 * Runs connections, searches, account checks and entry reads against the live directory server of
 * the test run. The base fixture skips a test when there is no server; otherwise it gives each
 * test a fresh home with settings for the service account. Tests that need other settings rewrite
 * them and then open a new connection. The expected counts and names depend on the entries loaded
 * into that server, so a change to its data must be matched here.
 */
#include "directory/DirectoryAccount.h"
#include "directory/DirectoryConnection.h"
#include "directory/DirectoryError.h"
#include "directory/DirectoryEscape.h"
#include "directory/DirectorySearch.h"
#include "directory/tests/support/DirectoryTestServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace directory;
using directorytest::DirectoryTest;
using directorytest::PeopleDn;

namespace {
// Both conditions must hold for an entry to match; the paged search test expects WS01$ to stay out
// of the results.
constexpr const char* kUsers = "(&(objectClass=user)(objectCategory=person))";
}

class DirectoryServer : public DirectoryTest {};

TEST_F(DirectoryServer, BindsAsTheServiceAccountAndReadsTheRoot)
{
    auto connection = CDirectoryConnection::Open();
    EXPECT_EQ(CDirectoryConnection::Bind::Service, connection->BoundAs());
    EXPECT_EQ(m_server.base, connection->ReadRootNamingContext());

    // Anonymous binds are accepted, and the server shows an anonymous session nothing.
    directorytest::PointSettingsAt(m_server, directorytest::Bind::Anonymous);
    auto anonymous = CDirectoryConnection::Open();
    EXPECT_EQ(CDirectoryConnection::Bind::Anonymous, anonymous->BoundAs());
    EXPECT_EQ(m_server.base, anonymous->ReadRootNamingContext());
    // The constructor already fetches the first page, so the failure appears without a call to
    // NextRow.
    EXPECT_THROW(CDirectorySearch(anonymous, {m_server.base, kUsers, {"sAMAccountName"}}), _com_error);
}

TEST_F(DirectoryServer, RefusedAndUnreachableBindsRaiseTheirHresults)
{
    DirectorySettings settings = ReadDirectorySettings();
    // Only the password changes, so the server is reached and the error is the one for invalid
    // credentials, not for an unreachable server.
    settings.bindPassword += "x";
    try {
        CDirectoryConnection::Open(settings);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(static_cast<HRESULT>(0x8007052Eu), e.Error());
        // The description names the account, never the password.
        EXPECT_EQ(std::string::npos, e.Description().find(settings.bindPassword));
    }
    // Open without arguments reads the stored settings, so the changed copy above plays no part in
    // this second half.
    directorytest::PointSettingsAtNothing();
    try {
        CDirectoryConnection::Open();
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(E_DIRECTORY_SERVER_DOWN, e.Error());
    }
}

TEST_F(DirectoryServer, PagedSearchReadsPastTheServersPlainLimit)
{
    // The server stops a plain search at 200 entries; the pages of 500 read all of them.
    auto connection = CDirectoryConnection::Open();
    // No size limit is given, so it stays 0 and the page size stays 500: the 625 users arrive as
    // 500 and then 125.
    CDirectorySearch search(connection, {m_server.base, kUsers, {"sAMAccountName", "name"}});
    std::set<std::string> names;
    while (search.NextRow() == S_OK) {
        std::vector<std::string> values;
        ASSERT_EQ(S_OK, search.GetColumn("sAMAccountName", values));
        names.insert(values.at(0));
    }
    EXPECT_EQ(625u, names.size());
    // The set drops duplicates and RowsRead does not, so equal totals show that no account came
    // twice across the page boundary.
    EXPECT_EQ(625, search.RowsRead());
    EXPECT_TRUE(names.count("bulk620"));
    EXPECT_FALSE(names.count("WS01$"));
    // Asking again after the end keeps answering S_ADS_NOROWS.
    EXPECT_EQ(S_ADS_NOROWS, search.NextRow());

    // The fourth field is sizeLimit. With 3, the page size drops from 500 to 3, and the first page
    // already fills the limit, so no second one is requested.
    SearchRequest small{m_server.base, kUsers, {"sAMAccountName"}, 3};
    CDirectorySearch limited(connection, small);
    int rows = 0;
    while (limited.NextRow() == S_OK)
        ++rows;
    EXPECT_EQ(3, rows);
}

TEST_F(DirectoryServer, ColumnsTellNotSetFromSetAndAnswerNameAndDnThemselves)
{
    auto connection = CDirectoryConnection::Open();
    // Read without the C++ doubling, the value is p\28\2a\29\5cq, which matches the account name
    // p(*)\q literally and not as a wildcard.
    CDirectorySearch search(connection, {m_server.base, "(sAMAccountName=p\\28\\2a\\29\\5cq)",
                                         {"name", "distinguishedName", "givenName", "mail", "userAccountControl"}});
    ASSERT_EQ(S_OK, search.NextRow());
    std::vector<std::string> values;
    ASSERT_EQ(S_OK, search.GetColumn("name", values));
    EXPECT_EQ(std::vector<std::string>{"Paren (Star*) Back\\slash, Comma"}, values);
    ASSERT_EQ(S_OK, search.GetColumn("DISTINGUISHEDNAME", values));
    // The server spells the DN its own way (hexadecimal escapes): the same DN.
    EXPECT_EQ(DnKey(PeopleDn("Paren (Star*) Back\\slash, Comma")), DnKey(values.at(0)));
    EXPECT_EQ(S_OK, search.GetColumn("givenname", values));
    EXPECT_EQ(std::vector<std::string>{"Paren"}, values);
    // This one was requested, but the entry has no value for it.
    EXPECT_EQ(E_ADS_COLUMN_NOT_SET, search.GetColumn("mail", values));
    // Not asked for: not set either, as the row carries only what was asked.
    EXPECT_EQ(E_ADS_COLUMN_NOT_SET, search.GetColumn("sn", values));
    EXPECT_EQ(S_ADS_NOROWS, search.NextRow());

    CDirectoryEntry plain = connection->ReadEntry(PeopleDn("Plain"), {"givenName", "objectClass", "name"});
    // ReadEntry succeeds although the entry lacks a requested attribute; only the later Read
    // reports the gap.
    EXPECT_FALSE(plain.Read("givenName", values));
    EXPECT_TRUE(plain.HasObjectClass("USER"));
    EXPECT_FALSE(plain.HasObjectClass("group"));
    try {
        connection->ReadEntry(PeopleDn("Gone"), {"name"});
        FAIL();
    } catch (const _com_error& e) {
        // This is the HRESULT that LDAP_NO_SUCH_OBJECT maps to.
        EXPECT_EQ(static_cast<HRESULT>(0x80072030u), e.Error());
    }
}

TEST_F(DirectoryServer, AccountBindChecksThePasswordOnAConnectionOfItsOwn)
{
    struct Case {
        const char* account;
        std::string password;
        bool accepted;
    };
    // Account names match in any letter case. The names with * and parentheses must be taken as
    // literal text: read as filter syntax, they could select an existing account and be accepted
    // with its valid password.
    const Case cases[] = {
        {"AArcher", m_server.userPassword, true},
        {"aarcher", m_server.userPassword, true},
        {"AArcher", m_server.userPassword + "x", false},
        {"AArcher", "", false},
        {"BBaker", m_server.userPassword, true},
        {"*", m_server.userPassword, false},
        {"AArcher)(sAMAccountName=*", m_server.userPassword, false},
        {"nobody", m_server.userPassword, false},
        {"WS01$", m_server.userPassword, false},
        // The service account is no person account.
        {"Reader", m_server.readerPassword, false},
    };
    for (const Case& c : cases) {
        std::string failure;
        EXPECT_EQ(c.accepted, AuthenticateDirectoryAccount(c.account, c.password, &failure)) << c.account << ": " << failure;
        // Finding an empty string succeeds at position 0, so the check would fail for the empty
        // password and is left out there.
        if (!c.password.empty()) {
            EXPECT_EQ(std::string::npos, failure.find(c.password)) << c.account;
        }
    }
}

TEST_F(DirectoryServer, ReadsOfManyEntriesAnswerAsReadsOneByOne)
{
    // More DNs than are sent at once, with entries that are not there or cannot be named among
    // them: each answers in its place what a read of its own answers.
    std::vector<std::string> dns;
    for (int i = 1; i <= 150; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", i);
        // Every tenth name, "Gone 010" to "Gone 150", is an absent entry, which puts 15 failures
        // among the 150.
        dns.push_back(i % 10 == 0 ? PeopleDn(std::string("Gone ") + number)
                                  : PeopleDn(std::string("Bulk User ") + number));
    }
    // Each DN from index 70 on moves up by one, so later positions no longer match i - 1.
    dns.insert(dns.begin() + 70, "not a DN");
    dns.push_back(PeopleDn("Ann Archer"));
    const std::vector<std::string> attributes = {"sAMAccountName", "sn", "objectClass"};
    auto connection = CDirectoryConnection::Open();
    const std::vector<CDirectoryConnection::SEntryRead> reads = connection->ReadEntries(dns, attributes);
    // Fatal, because the loop below indexes reads by the positions of dns.
    ASSERT_EQ(dns.size(), reads.size());
    for (size_t i = 0; i < dns.size(); ++i) {
        try {
            // The single read is the reference. If it raises, the handler expects the batch to
            // hold a failure with the same code, native code and description.
            const CDirectoryEntry one = connection->ReadEntry(dns[i], attributes);
            // The streamed text is evaluated only when the assertion fails, that is, when there is
            // a failure to describe.
            ASSERT_FALSE(reads[i].failure) << dns[i] << ": " << reads[i].failure->Description();
            EXPECT_EQ(one.Dn(), reads[i].entry.Dn());
            std::vector<std::string> expected, read;
            for (const std::string& attribute : attributes) {
                EXPECT_EQ(one.Read(attribute, expected), reads[i].entry.Read(attribute, read)) << dns[i];
                EXPECT_EQ(expected, read) << dns[i] << " " << attribute;
            }
        } catch (const _com_error& e) {
            ASSERT_TRUE(reads[i].failure) << dns[i];
            EXPECT_EQ(e.Error(), reads[i].failure->Error()) << dns[i];
            EXPECT_EQ(e.NativeError(), reads[i].failure->NativeError()) << dns[i];
            EXPECT_EQ(e.Description(), reads[i].failure->Description()) << dns[i];
        }
    }
    // Index 9 holds the name made for i = 10, the first absent one; index 70 is the malformed DN
    // inserted above.
    EXPECT_EQ(LDAP_NO_SUCH_OBJECT, reads[9].failure->NativeError());
    EXPECT_TRUE(reads[70].failure);
    EXPECT_TRUE(connection->ReadEntries({}, attributes).empty());
    // The connection serves plain reads afterwards: nothing of the batch is left on it.
    EXPECT_EQ(PeopleDn("Ann Archer"), connection->ReadEntry(PeopleDn("Ann Archer"), {"sn"}).Dn());
}
