// AdminCli's command line: the switches in their order and forms, the usage text, the passwords
// read from standard input and scrubbed from the process's arguments.
#include "tools/commandline/CAdminCommandLine.h"

#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Feeds argument lists to CAdminCommandLine and compares the parsed values, the printed usage, the
// passwords read from a stream and the scrubbed arguments. Parse returns a Parsed, which keeps a
// parser together with the stream it writes to, so a test can look at both afterwards. Golden
// supplies the expected usage text from an embedded resource.
struct Parsed {
    std::unique_ptr<CAdminCommandLine> line = std::make_unique<CAdminCommandLine>();
    std::ostringstream out;
};

// The parser keeps a bare pointer to the stream, so both live in one heap object whose address
// stays the same when the unique_ptr is returned.
std::unique_ptr<Parsed> Parse(const std::vector<std::string>& args)
{
    auto parsed = std::make_unique<Parsed>();
    // The output has to be set before parsing, because a help switch prints its text while the
    // arguments are still being read.
    parsed->line->SetOutput(&parsed->out);
    parsed->line->ParseCommandLine(args);
    return parsed;
}

std::string Golden(const char* name)
{
    ResourceBlock block;
    EXPECT_TRUE(FindResourceBlock("GOLDEN", name, block)) << name;
    return std::string(reinterpret_cast<const char*>(block.data), block.size);
}

TEST(AdminCommandLine, ServerPortAndCredentialForms)
{
    // A port is read up to the first character that is not a digit: "54x2" gives 54, "-5" and an
    // empty port give 0, and 99999999999 stops at 2147483647. A later server switch without a port
    // goes back to 3050. Credentials split at the first slash or backslash, so "CORP\admin/secret"
    // has the password "admin/secret"; "other" has neither and leaves the earlier password "one"
    // in place.
    struct Case {
        std::vector<std::string> args;
        const char* server;
        int32_t port;
        const char* user;
        const char* password;
    } cases[] = {
        {{"/SERVER:db1"}, "db1", 3050, "", ""},
        {{"-server:db1:5432"}, "db1", 5432, "", ""},
        {{"/Server:db1:"}, "db1", 0, "", ""},
        {{"/SERVER:db1:54x2"}, "db1", 54, "", ""},
        {{"/SERVER:db1:-5"}, "db1", 0, "", ""},
        {{"/SERVER:db1:99999999999"}, "db1", 2147483647, "", ""},
        {{"/SERVER:db1:5432", "/SERVER:db2"}, "db2", 3050, "", ""},
        {{"/SERVER:127.0.0.1,5432"}, "127.0.0.1", 5432, "", ""},
        {{"admin/secret"}, "", 3050, "admin", "secret"},
        {{"admin\\secret"}, "", 3050, "admin", "secret"},
        {{"CORP\\admin/secret"}, "", 3050, "CORP", "admin/secret"},
        {{"admin"}, "", 3050, "admin", ""},
        {{"admin/one", "other"}, "", 3050, "other", "one"},
        {{"admin/"}, "", 3050, "admin", ""},
    };
    for (const auto& c : cases) {
        auto p = Parse(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(p->line->GetServer(), c.server);
        EXPECT_EQ(p->line->GetPort(), c.port);
        EXPECT_EQ(p->line->GetUserName(), c.user);
        EXPECT_EQ(p->line->GetPassword(), c.password);
        EXPECT_TRUE(p->line->IsValid());
    }
}

// Both forms of a port give the host text of a PostgreSQL server's connection.
TEST(AdminCommandLine, RepositoryHostText)
{
    // The colon form is rewritten with a comma, but only for a port above 0, so "db1:" leaves just
    // "db1". The comma form is kept whole, instance name included, and a text with neither sign
    // passes through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"/SERVER:db1", "db1"},
        {"/SERVER:db1:5432", "db1,5432"},
        {"/SERVER:db1,5432", "db1,5432"},
        {"/SERVER:db1:", "db1"},
        {"/SERVER:10.0.0.7\\INST,5433", "10.0.0.7\\INST,5433"},
        {"/SERVER:(embedded)/srv/data", "(embedded)/srv/data"},
    };
    for (const auto& [arg, host] : cases)
        EXPECT_EQ(Parse({arg})->line->GetRepositoryHost(), host) << arg;
}

TEST(AdminCommandLine, ImportSwitches)
{
    auto p = Parse({"/USERGROUP:Staff++Nested", "-usergroup:Solo+", "/EXCLUDEUSER:Bob,,ann", "/excludeuser:Carl",
                    "/usersx", "/dbname:Repo", "/SQLINST:INST", "/DEFAULTPASS:first", "/defaultpass:second",
                    "/USERTYPE:ReaderUser", "/adminpriv", "/REPLICATEPRIV", "/PowerEditorPriv", "-C", "/d",
                    "/ADPATH:dc=tavrel,dc=test", "/NOCREATEUSERGRP", "/CREATEADREPO:yes", "/ADMINUSERFIRSTNAME:Ann",
                    "/ADMINUSERLASTNAME:Archer", "/ctsuser", "/unknown", "plain"});
    const CAdminCommandLine& l = *p->line;
    // "/usersx" merely begins like the switch for all users, so it must not turn that on.
    EXPECT_FALSE(l.IsAllUsers());
    // Group names gather over repeated switches and split at "+"; the empty pieces in
    // "Staff++Nested" and "Solo+" are dropped.
    EXPECT_EQ(l.GetGroupNames(), (std::vector<std::string>{"Staff", "Nested", "Solo"}));
    // Excluded names also gather over repeated switches, but come back in lower case and sorted,
    // without the empty piece between the two commas.
    EXPECT_EQ(l.GetExcludedUsers(), (std::vector<std::string>{"ann", "bob", "carl"}));
    EXPECT_EQ(l.GetDatabaseName(), "Repo");
    EXPECT_EQ(l.GetSqlInstance(), "INST");
    // For a value given twice the last one counts, unlike the lists above.
    EXPECT_EQ(std::string(l.GetDefaultPassword()), "second");
    EXPECT_EQ(l.GetUserType(), "ReaderUser");
    EXPECT_TRUE(l.IsAdminPriv() && l.IsReplicatePriv() && l.IsPowerEditorPriv());
    EXPECT_TRUE(l.IsLowerCase() && l.IsDisable());
    EXPECT_EQ(std::string(l.GetADPath()), "dc=tavrel,dc=test");
    EXPECT_FALSE(l.IsCreateGroups());
    EXPECT_TRUE(l.IsCreateRepository());
    EXPECT_EQ(std::string(l.GetCreateRepository()), "yes");
    EXPECT_EQ(std::string(l.GetAdminFirstName()), "Ann");
    EXPECT_EQ(std::string(l.GetAdminLastName()), "Archer");
    EXPECT_TRUE(l.IsSupportUser());
    EXPECT_EQ(l.GetUserName(), "plain");
    // Even "/unknown" prints nothing: a switch that is not recognised is passed over silently.
    EXPECT_EQ(p->out.str(), "");

    auto all = Parse({"/uSeRs", "/DEFAULTPASS:"});
    EXPECT_TRUE(all->line->IsAllUsers());
    EXPECT_TRUE(all->line->IsCreateGroups());
    // A switch with nothing after its colon is accepted and gives an empty password.
    EXPECT_EQ(std::string(all->line->GetDefaultPassword()), "");
}

TEST(AdminCommandLine, UsageTextAndHelpSwitches)
{
    const std::string usage = Golden("AdminCliUsage");
    // An empty expected text would equal the output of a parser that prints nothing, so the test
    // stops here in that case.
    ASSERT_FALSE(usage.empty());
    // Each form must print the usage exactly once. The row with "/?" between other arguments shows
    // that neither what comes before nor what comes after changes this, and only "--help" sets the
    // flag for a successful end.
    struct Case {
        std::vector<std::string> args;
        bool helpAsked;
    } cases[] = {
        {{"/?"}, false}, {{"-?"}, false}, {{"/HELP"}, false}, {{"-h"}, false},
        {{"admin/pw", "/users", "/?", "/SERVER:x"}, false}, {{"--help"}, true},
    };
    for (const auto& c : cases) {
        auto p = Parse(c.args);
        EXPECT_FALSE(p->line->IsValid()) << c.args.front();
        EXPECT_EQ(p->line->IsHelpAsked(), c.helpAsked);
        EXPECT_EQ(p->out.str(), usage) << c.args.front();
    }
    // Only the whole switch asks for help.
    auto p = Parse({"/helpme", "/hx"});
    // The comparison requires both texts to end together: "help" is over where "helpme" still has
    // an "m".
    EXPECT_TRUE(p->line->IsValid());
    EXPECT_EQ(p->out.str(), "");
}

TEST(AdminCommandLine, PasswordsFromStandardInput)
{
    auto p = Parse({"admin/cmdline", "/STDINPASS"});
    ASSERT_TRUE(p->line->IsPasswordsFromStdin());
    // The first line replaces the password from the command line and the second becomes the
    // default password. The carriage return of a Windows line end must not stay in the password.
    std::istringstream both("adminpw\r\nnewuserpw\n");
    ASSERT_TRUE(p->line->ReadPasswords(both));
    EXPECT_EQ(p->line->GetUserName(), "admin");
    EXPECT_EQ(p->line->GetPassword(), "adminpw");
    EXPECT_EQ(std::string(p->line->GetDefaultPassword()), "newuserpw");

    auto q = Parse({"admin", "/stdinpass", "/DEFAULTPASS:kept"});
    // A single line without a line end is enough, and the default password from the switch
    // survives when no second line follows.
    std::istringstream one("only");
    ASSERT_TRUE(q->line->ReadPasswords(one));
    EXPECT_EQ(q->line->GetPassword(), "only");
    EXPECT_EQ(std::string(q->line->GetDefaultPassword()), "kept");

    // With no line at all there is no administrator password to take, so reading reports failure.
    std::istringstream none("");
    EXPECT_FALSE(Parse({"admin", "/STDINPASS"})->line->ReadPasswords(none));
}

TEST(AdminCommandLine, ScrubbedArgumentsKeepNoPassword)
{
    std::vector<std::string> texts = {"AdminCli", "CORP\\admin/secret", "/DEFAULTPASS:hidden", "-defaultpass:x2",
                                      "/SERVER:db1:5432", "/USERGROUP:Staff"};
    // Scrubbing writes into the argument texts themselves, so each one gets a writable buffer with
    // its closing NUL.
    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    for (const auto& t : texts)
        storage.emplace_back(t.c_str(), t.c_str() + t.size() + 1);
    for (auto& s : storage)
        argv.push_back(s.data());
    CAdminCommandLine::ScrubPasswords(static_cast<int>(argv.size()), argv.data());
    EXPECT_STREQ(argv[0], "AdminCli");
    // Everything after the first separator is covered, as the parser would split it: the twelve
    // characters of "admin/secret" become twelve x.
    EXPECT_STREQ(argv[1], "CORP\\xxxxxxxxxxxx");
    EXPECT_STREQ(argv[2], "/DEFAULTPASS:xxxxxx");
    // The switch is recognised in lower case and with "-", and its name stays as typed.
    EXPECT_STREQ(argv[3], "-defaultpass:xx");
    EXPECT_STREQ(argv[4], "/SERVER:db1:5432");
    EXPECT_STREQ(argv[5], "/USERGROUP:Staff");
}

} // namespace
