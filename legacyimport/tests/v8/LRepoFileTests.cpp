/*
 * Tests the reading of repository files, from single lines up to whole repositories with their
 * case files. LRepoFile reads lazily: the first getter parses the file, trying the 8.2 form and
 * then 8.1, and the other getters answer from the same records until the file changes. Problems
 * with single lines or cases are collected in m_errors in the order met, while a file that no
 * reader accepts ends in a V8Exception. The fixture registers the key first, because the builders
 * encipher with it and the reader deciphers with it.
 */
#include "legacyimport/tests/v8/support/V8Builders.h"
#include "legacyimport/v8/LRepoFile.h"
#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/WinError.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace QVFC;

namespace {

// SetUp stores these bytes in the registry, from where V8RepositoryKey gets them.
const unsigned char kTestKey[5] = {1, 2, 3, 4, 5};

// Keeps a copy of each report, so a test can count them and compare positions after the reading is
// over.
class Progress : public LProgressHandler {
public:
    void OnProgress(const LProgressInfo& info) override { seen.push_back(info); }
    std::vector<LProgressInfo> seen;
};

class RepoFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallSecurityKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "V8RepositoryKey", 0, REG_BINARY, kTestKey, sizeof kTestKey);
        RegCloseKey(key);
        // A repository named sc.qvr takes its case files from this folder; one with another name
        // takes them from beside itself.
        std::filesystem::create_directory(dir / "sc.res");
    }
    // The hook is global. Clearing it here keeps a test that stops early from making the opens of
    // the next one fail.
    void TearDown() override { V8FileTest::SetOpenHook(nullptr); }

    std::string Path(const std::string& name) const { return dir / name; }
    // A case of the 8.2 test repositories: its case file and companion in sc.res.
    void WriteCase(const std::string& stem, const std::string& name, std::vector<std::string> companion)
    {
        V8Build::WriteCaseFile(Path("sc.res/" + stem + ".qvf"), {"Name(" + name + ");", "Date(20040229);", "End();"});
        V8Build::WriteLineFile(Path("sc.res/" + stem + ".qvc"), companion);
    }

    static constexpr const char* kInstallSecurityKeyPath = "SOFTWARE\\Quorvane\\Talmer Quorvane\\Security";
    TempHome home;
    TestFolder dir;
};

TEST_F(RepoFileTest, LinesSplitIntoTagAndParameters)
{
    struct Case {
        const char* line;
        bool ok;
        std::vector<std::string> elements;
        const char* message;
    };
    // A line needs a tag, an opening parenthesis and ");" without a gap; lacking these it is
    // passed over without a message. Text after ");" is ignored. Blanks before a parameter are
    // dropped and those after it kept, an empty parameter counts in the middle but not at the end,
    // and a doubled quote stands for one. A closing quote must be followed directly by a comma or
    // parenthesis, so "Tom" with a blank behind it is malformed.
    const Case cases[] = {
        {"Name(Tom );", true, {"Name", "Tom "}, nullptr},
        {"Name(\"Tom\" );", false, {"Name"}, "Malformed line (missing quote) in 'f'"},
        {" Case (a,,b);", true, {"Case", "a", "", "b"}, nullptr},
        {"Case(a, );", true, {"Case", "a"}, nullptr},
        {"End();", true, {"End"}, nullptr},
        {"Name(\"a \"\"b\"\", c\");junk", true, {"Name", "a \"b\", c"}, nullptr},
        {"Name(x\"\"y, z);", true, {"Name", "x\"y", "z"}, nullptr},
        {"Name(x\"y);", false, {"Name"}, "Malformed line (missing quote) in 'f'"},
        {"Name(\"open);", false, {"Name"}, "Malformed line (missing quote) in 'f'"},
        {" (x);", false, {}, "Malformed line (empty tag) in 'f'"},
        {"Name(x)", false, {}, nullptr},
        {"Name(x) ;", false, {}, nullptr},
        {"Name)x(;", false, {}, nullptr},
        {"no parentheses", false, {}, nullptr},
    };
    LRepoFile repo(Path("r.qvr").c_str(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Messages pile up in the object, so they are cleared to keep each case's count its own.
        repo.m_errors.clear();
        std::string text = c.line;
        std::vector<std::string> elements;
        EXPECT_EQ(repo.ParseLine(text.data(), text.size(), elements, false, "f"), c.ok);
        // On a quote error the tag is already in the list, so a caller has to go by the result and
        // not by what the list holds.
        EXPECT_EQ(elements, c.elements);
        if (c.message) {
            ASSERT_EQ(repo.m_errors.size(), 1u);
            EXPECT_EQ(repo.m_errors[0], c.message);
        } else {
            EXPECT_TRUE(repo.m_errors.empty());
        }
    }

    // A block without '%' is a line of all 200 characters.
    std::string full = "Name(" + std::string(193, 'x') + ");";
    // 5 characters of "Name(", 193 of text and 2 of ");" make exactly 200, which leaves no room
    // for an end mark.
    std::string block = V8Build::Block(full, V8RepositoryKey());
    std::vector<std::string> elements;
    // With the flag true the characters are taken as an enciphered block; the table above passes
    // false for plain text.
    ASSERT_TRUE(repo.ParseLine(block.data(), 200, elements, true, "f"));
    EXPECT_EQ(elements[1].size(), 193u);
    // The line ends at its '%' only: a NUL before it is one of its characters.
    block = V8Build::Block(std::string("Name(\"a\0b\");", 12), V8RepositoryKey());
    ASSERT_TRUE(repo.ParseLine(block.data(), 200, elements, true, "f"));
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[1], std::string("a\0b", 3));

    bool flag = false;
    // Blanks and tabs around the digit are allowed, but 2 or an empty text is refused.
    EXPECT_TRUE(LRepoFile::ParseFlag(" 1\t", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(LRepoFile::ParseFlag("0", flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(LRepoFile::ParseFlag("2", flag));
    EXPECT_FALSE(LRepoFile::ParseFlag("", flag));
}

TEST_F(RepoFileTest, Version82RepositoryWithUsersGroupsAndCases)
{
    // The companion holds who may use the case. Offline users have a line of their own here, and
    // the group after End must not show up.
    WriteCase("one", "First case", {"Version(2.0);", "CaseUser(0a0b, 1, 1, 1);", "CaseUser(0c0d, 1, 2, 0);",
                                    "CaseGroup(11, ignored);", "Offline(0c0d);", "End();", "CaseGroup(99,x);"});
    // This case file has no End line and two comment blocks. Inside a block a line is plain text
    // even if it looks like a tag, so "Name(not a name);" must not replace the name.
    V8Build::WriteCaseFile(Path("sc.res/two.qvf"), {"Name(\"M\xc3\xbcller \xe2\x82\xac\");", "CommentStart();",
                                                     "first line", "Name(not a name);", "CommentEnd();", "Date(d);",
                                                     "CommentStart();", "second", "CommentEnd();"});
    V8Build::WriteLineFile(Path("sc.res/two.qvc"), {"Version(2.0);"});
    // A GroupUser line belongs to the Group line last read. Case and Group lines may alternate,
    // and the user after End is not read.
    std::vector<std::string> lines = {
        "Name(Repo);", "GUID(00112233);", "Date(20040101);", "Version(2.0);",
        "User(0a0b, tom, Smith, Tom, fifth, 1, 1, 1, 0, 1, 1);",
        "User(0a0b, tom2, Smith, Tom, , 0, 0, 4, 1, 0, 0);", "Group(11, Staff);", "GroupUser(0a0b);",
        "GroupUser(0c0d);", "Case(1, one.qvf);", "Group(12, Empty);", "Case(2, TWO.QVF);", "Group(13, Last);",
        "End();", "User(0e0f, late, a, b, c, 0, 0, 1, 0, 0, 0);"};
    // The tail is shorter than a block of 200 and must be passed over without a message.
    std::string bytes = V8Build::Blocks(lines, V8RepositoryKey()) + "short tail";
    V8Build::WriteFile(Path("sc.qvr"), bytes);

    Progress progress;
    LRepoFile repo(Path("sc.qvr").c_str(), &progress);
    LRepoFile::UserMap users = repo.GetUsers();
    EXPECT_TRUE(repo.m_errors.empty()) << repo.m_errors[0];
    EXPECT_EQ(repo.GetName(), "Repo");
    EXPECT_EQ(repo.GetIdentifier().ToHexString(), "00112233");
    EXPECT_EQ(repo.GetDate(), "20040101");
    EXPECT_EQ(repo.GetVersion(), "2.0");

    // The line after End adds no third user, and the second line with the same identifier does not
    // replace the first.
    ASSERT_EQ(users.size(), 2u); // equal identifiers are both kept, in the order read
    auto user = users.begin();
    EXPECT_EQ(user->first.ToHexString(), "0a0b");
    EXPECT_EQ(user->second.m_login, "tom");
    EXPECT_EQ(user->second.m_lastName, "Smith");
    EXPECT_EQ(user->second.m_firstName, "Tom");
    EXPECT_EQ(user->second.m_fifth, "fifth");
    EXPECT_TRUE(user->second.m_admin && user->second.m_caseManager && user->second.m_permission2 &&
                user->second.m_active);
    EXPECT_EQ(user->second.m_userType, 1);
    EXPECT_FALSE(user->second.m_deleted);
    ++user;
    EXPECT_EQ(user->second.m_login, "tom2");
    EXPECT_EQ(user->second.m_fifth, "");
    // The parameters after the fifth text are administrator, case manager, type, deleted and then
    // the active and permission flags. Here 0, 0, 4, 1, 0, 0 gives type 4 and a deleted user
    // without rights.
    EXPECT_EQ(user->second.m_userType, 4);
    EXPECT_TRUE(user->second.m_deleted);
    EXPECT_FALSE(user->second.m_active || user->second.m_permission2);

    LRepoFile::GroupMap groups = repo.GetGroups();
    // A group without members is kept. Members are not checked against the users either: 0c0d has
    // no User line and still stays in the list.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups.begin()->second.m_name, "Staff");
    ASSERT_EQ(groups.begin()->second.m_members.size(), 2u);
    EXPECT_EQ(groups.begin()->second.m_members.back().ToHexString(), "0c0d");
    EXPECT_EQ(groups.rbegin()->first, 13);

    LRepoFile::CaseMap cases = repo.GetCases();
    ASSERT_EQ(cases.size(), 2u);
    const SV8Case& one = cases.find(1)->second;
    EXPECT_EQ(one.m_name, "First case");
    EXPECT_EQ(one.m_date, "20040229");
    EXPECT_EQ(one.m_version, "2.0");
    // The path is made from the folder prefix and the name in the Case line.
    EXPECT_EQ(one.m_path, repo.GetCaseFolderPrefix() + "/one.qvf");
    EXPECT_EQ(repo.GetCaseFolderPrefix(), dir.Path() + "/sc.res");
    ASSERT_EQ(one.m_users.size(), 2u);
    const SV8CaseUser& manager = one.m_users.begin()->second;
    EXPECT_TRUE(manager.m_caseManager && manager.m_permission2);
    EXPECT_FALSE(manager.m_offline);
    // The users are ordered by identifier, so the last one is 0c0d.
    const SV8CaseUser& other = one.m_users.rbegin()->second;
    EXPECT_FALSE(other.m_caseManager); // a type other than 1 is no case manager
    EXPECT_EQ(other.m_userType, 2);
    EXPECT_EQ(one.m_groups, std::list<int>{11});
    ASSERT_EQ(one.m_offline.size(), 1u);
    EXPECT_EQ(one.m_offline.front().ToHexString(), "0c0d");
    const SV8Case& two = cases.find(2)->second;
    EXPECT_EQ(two.m_name, "M\xc3\xbcller \xe2\x82\xac");
    EXPECT_EQ(two.m_comment, "first line\r\nName(not a name);\r\nsecond");
    EXPECT_EQ(two.m_date, "d");

    // Read once for the three getters: one progress report of kind 1 per line up to End.
    ASSERT_EQ(progress.seen.size(), 14u);
    EXPECT_EQ(progress.seen[0].m_kind, 1);
    // The position is the end of the block just read: 200 after the first line, 2800 after the
    // fourteenth. The total is the whole file, 15 * 200 + 10 = 3010, so it is not reached when End
    // comes early.
    EXPECT_EQ(progress.seen[0].m_current, 200);
    EXPECT_EQ(progress.seen.back().m_current, 14 * 200);
    EXPECT_EQ(progress.seen.back().m_total, static_cast<int32_t>(bytes.size()));

    // A changed file is read again from empty records.
    V8Build::WriteLineFile(Path("sc.qvr"), {"Version(2.0);", "User(0e0f, new, a, b, c, 0, 0, 1, 0, 0, 0);"});
    // No call asks for a reload: the getter itself notices the change. The old users and cases
    // must be gone, not mixed with the new ones.
    users = repo.GetUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users.begin()->second.m_login, "new");
    EXPECT_TRUE(repo.GetCases().empty());
}

TEST_F(RepoFileTest, Version81RepositoryWithCaseUsers)
{
    // These cases lie beside the repository, as its name is not sc, and they need no companion
    // files.
    V8Build::WriteCaseFile(Path("c1.qvf"), {"Name(One);", "End();"});
    V8Build::WriteCaseFile(Path("c2.qvf"), {"Date(x);"});
    V8Build::WriteCaseFile(Path("c3.qvf"), {"Name(Three);"});
    // In this form the CaseUser lines stand in the repository file and belong to the Case line
    // before them. A User line has nine parameters, two fewer than in 8.2.
    V8Build::WriteLineFile(Path("r.qvr"), {
        "Version(1.0.0.1);",
        "User(0a0b, tom, Smith, Tom, x, 0, 1, 2, 0);",
        "Case(1, c1.qvf);",
        "CaseUser(0a0b, 1, 2, 1);", // type 2: no case manager; offline
        "CaseUser(0c0d, 1, 1, 0);",
        "CaseUser(0e0e, x, 1, 0);", // malformed manager flag: dropped silently
        "CaseUser(0f0f, 1, 1, x);", // malformed offline flag: dropped with a message
        "CaseUser(0f0f, 1);",
        "Case(2, c2.qvf);", // no Name: never added
        "Case(3, c3.qvf);",
        "End();",
    });
    LRepoFile repo(Path("r.qvr").c_str(), nullptr);
    LRepoFile::UserMap users = repo.GetUsers();
    ASSERT_EQ(users.size(), 1u);
    // The 8.1 line has no parameters for these two flags, so both are set for the user.
    EXPECT_TRUE(users.begin()->second.m_permission2 && users.begin()->second.m_active);
    EXPECT_EQ(repo.GetVersion(), "1.0.0.1");
    // The 8.2 attempt's message is dropped.
    EXPECT_EQ(repo.m_errors, (std::vector<LString>{
                                 "Malformed 'Case' line in .qvr file",
                                 "Malformed 'CaseUser' line (wrong number of parameters) in .qvr file",
                                 "Case file '" + dir.Path() + "/c2.qvf' does not specify the case name",
                             }));
    LRepoFile::CaseMap cases = repo.GetCases();
    // Case 2 is left out for want of a name, which does not stop case 3 from being read.
    ASSERT_EQ(cases.size(), 2u);
    const SV8Case& one = cases.begin()->second;
    EXPECT_EQ(one.m_name, "One");
    // The version of a case comes from its companion, which 8.1 does not use.
    EXPECT_EQ(one.m_version, "");
    // Two of the five CaseUser lines survive; a bad one costs only itself.
    ASSERT_EQ(one.m_users.size(), 2u);
    const SV8CaseUser& tom = one.m_users.begin()->second;
    EXPECT_FALSE(tom.m_caseManager);
    EXPECT_TRUE(tom.m_offline);
    EXPECT_FALSE(tom.m_permission2);
    EXPECT_TRUE(one.m_users.rbegin()->second.m_caseManager);
    // The list of offline users is filled from the flag in the CaseUser line, since 8.1 has no
    // separate line for it.
    ASSERT_EQ(one.m_offline.size(), 1u);
    EXPECT_EQ(one.m_offline.front().ToHexString(), "0a0b");
    EXPECT_EQ(cases.rbegin()->second.m_name, "Three");
    EXPECT_TRUE(repo.GetGroups().empty());
}

TEST_F(RepoFileTest, FailuresOfTheRepositoryFile)
{
    // Missing: no failure, nothing read.
    LRepoFile missing(Path("none.qvr").c_str(), nullptr);
    // A missing repository is an empty one: callers get empty maps and neither an exception nor a
    // message.
    EXPECT_TRUE(missing.GetUsers().empty());
    EXPECT_TRUE(missing.m_errors.empty());

    // Neither version: the 8.1 attempt's last error stays.
    V8Build::WriteLineFile(Path("r.qvr"), {"Version(3.0);"});
    LRepoFile three(Path("r.qvr").c_str(), nullptr);
    try {
        three.GetCases();
        FAIL() << "no exception";
    } catch (const V8Exception& e) {
        EXPECT_EQ(e.Message(), "unable to open '" + Path("r.qvr") + "' for reading");
    }
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The exception is the only report: neither reader's version message stays in the list.
    EXPECT_TRUE(three.m_errors.empty());

    // Cannot be opened.
    V8FileTest::SetOpenHook([](const char*, int) { return uint32_t(ERROR_ACCESS_DENIED); });
    // The hook makes the opening fail with access denied although the file is there, which has to
    // be told apart from a missing file by an exception.
    LRepoFile locked(Path("r.qvr").c_str(), nullptr);
    EXPECT_THROW(locked.GetUsers(), V8Exception);
    // The last error left behind is not the one the hook gave, so callers cannot learn the cause
    // from it.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    EXPECT_EQ(locked.m_errors, std::vector<LString>{"Case file '" + Path("r.qvr") +
                                                    "' does not exist or cannot be opened for reading"});
    V8FileTest::SetOpenHook(nullptr);

    // 8.2 messages; a bad User line stops the reading and the file still counts as read.
    WriteCase("ok", "OK", {"Version(2.0);"});
    WriteCase("old", "Old", {"Version(1.0.0.1);"});
    V8Build::WriteCaseFile(Path("sc.res/lonely.qvf"), {"Name(Lonely);"});
    V8Build::WriteCaseFile(Path("sc.res/noname.qvf"), {"Date(x);"});
    // Cases 1 to 5 fail in one way each and cost only themselves, as do the malformed group lines.
    // The short User line ends the reading, so the complete user after it is never seen.
    V8Build::WriteLineFile(Path("sc.qvr"), {
        "Version(2.0);",
        "Case(1);",
        "Case(2, gone.qvf);",
        "Case(3, lonely.qvf);",
        "Case(4, noname.qvf);",
        "Case(5, old.qvf);",
        "Case(6, ok.qvf);",
        "Group(7);",
        "GroupUser();",
        "User(0a0b, tom);",
        "User(0c0d, later, a, b, c, 0, 0, 1, 0, 0, 0);",
    });
    LRepoFile repo(Path("sc.qvr").c_str(), nullptr);
    LRepoFile::CaseMap cases = repo.GetCases();
    ASSERT_EQ(cases.size(), 1u);
    EXPECT_EQ(cases.begin()->second.m_name, "OK");
    // The second getter neither throws nor reads again; a second reading would have doubled the
    // messages below.
    EXPECT_TRUE(repo.GetUsers().empty());
    std::string res = Path("sc.res/");
    // The companion's name is the case file's with the other extension. noname has no companion,
    // yet only its name is complained of, so the name is checked first.
    EXPECT_EQ(repo.m_errors, (std::vector<LString>{
                                 "Malformed 'Case' line (wrong number of parameters) in .qvr file",
                                 "Case file '" + res + "gone.qvf' does not exist or cannot be opened for reading",
                                 "Case file '" + res + "lonely.qvc' does not exist or cannot be opened for reading",
                                 "Case file '" + res + "noname.qvf' does not specify the case name",
                                 "Case file '" + res + "old.qvc' is wrong version",
                                 "Malformed 'Group' line (wrong number of parameters) in .qvr file",
                                 "Malformed 'GroupUser' line (wrong number of parameters) in .qvr file",
                                 "Malformed 'User' line (wrong number of parameters) in .qvr file",
                             }));

    V8Build::WriteLineFile(Path("flag.qvr"), {"User(0a0b, a, b, c, d, 0, 0, 1, 0, 0, 0);",
                                              "User(0c0d, a, b, c, d, 0, yes, 1, 0, 0, 0);",
                                              "User(0e0f, a, b, c, d, 0, 0, 1, 0, 0, 0);"});
    LRepoFile flags(Path("flag.qvr").c_str(), nullptr);
    // The user before the bad flag is kept and the one after it is not read, which leaves 1 of 3.
    EXPECT_EQ(flags.GetUsers().size(), 1u); // no Version line: read as 8.2
    EXPECT_EQ(flags.m_errors, std::vector<LString>{"Malformed 'User' line in .qvr file"});

    // The 8.2 reader's version message, and the line's quote message naming the file.
    V8Build::WriteLineFile(Path("v.qvr"), {"Version(\"1.0\");", "Name(\"x);"});
    LRepoFile oldVersion(Path("v.qvr").c_str(), nullptr);
    // Neither reader accepts version 1.0: the 8.1 form shown above carries 1.0.0.1.
    EXPECT_THROW(oldVersion.GetUsers(), V8Exception);
    V8Build::WriteLineFile(Path("q.qvr"), {"Name(\"x);"});
    LRepoFile quote(Path("q.qvr").c_str(), nullptr);
    // A broken Name line is only a message. An exception here would fail the test.
    quote.GetUsers();
    EXPECT_EQ(quote.m_errors, std::vector<LString>{"Malformed line (missing quote) in '" + Path("q.qvr") + "'"});
}

TEST_F(RepoFileTest, CaseFilesAndKeys)
{
    // Lines of more than 255 characters are read in pieces; a bare name in a repository not
    // named sc lies beside it; the file is found whatever its letter case.
    V8Build::WriteCaseFile(Path("Long.QVF"), {"Date(" + std::string(300, 'd') + ");", "Name(L);"});
    // The companion differs from the case file in letter case as well, so both lookups have to
    // ignore it.
    V8Build::WriteLineFile(Path("long.qvc"), {"Version(2.0);"});
    V8Build::WriteLineFile(Path("r.qvr"), {"Version(2.0);", "Case(1, long.qvf);", "End();"});
    LRepoFile repo(Path("r.qvr").c_str(), nullptr);
    LRepoFile::CaseMap cases = repo.GetCases();
    ASSERT_EQ(cases.size(), 1u) << (repo.m_errors.empty() ? "" : repo.m_errors[0]);
    EXPECT_EQ(cases.begin()->second.m_name, "L");
    // The Date line has 5 + 300 + 2 = 307 characters. Cut at 255, neither piece is a complete
    // line, so the date stays empty without a message, and the Name line after it is still read.
    EXPECT_EQ(cases.begin()->second.m_date, "");

    // A file enciphered under another key reads as nothing.
    unsigned char other[5] = {9, 9, 9, 9, 9};
    V8Build::WriteFile(Path("k.qvr"), V8Build::Blocks({"Version(2.0);", "User(0a0b, a, b, c, d, 0, 0, 1, 0, 0, 0);"},
                                                      LString(reinterpret_cast<char*>(other), 5)));
    LRepoFile foreign(Path("k.qvr").c_str(), nullptr);
    // Deciphered with the registered key, the blocks hold no valid lines. That is no failure: the
    // result is the same as for an empty repository.
    EXPECT_TRUE(foreign.GetUsers().empty());
    EXPECT_EQ(V8RepositoryKey(), LString(reinterpret_cast<const char*>(kTestKey), 5));
}

} // namespace
