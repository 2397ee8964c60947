// The group/user list file: splitting, flags, every user and group check in its order, both
// layouts, the exported form read back, text encodings and whole long lines.
#include "qvadmin/lists/CImListFileReader.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/lists/CAdminDocListRepository.h"
#include "qvadmin/tests/support/ImListRepository.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/settings/LPassword.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using QVFC::LIdent;
using QVFC::LString;

namespace {

// Plain strings let the test framework compare and print the fields; order and empty fields are
// kept.
std::vector<std::string> Texts(const std::vector<LString>& fields)
{
    return std::vector<std::string>(fields.begin(), fields.end());
}

// "line: text" per message, errors marked.
std::vector<std::string> Messages(const SImListContent& content)
{
    std::vector<std::string> out;
    for (const SImListMessage& m : content.m_messages)
        out.push_back((m.m_nLevel == SImListMessage::kError ? "E" : "") + std::to_string(m.m_nLine) + ": " +
                      m.m_strText);
    return out;
}

// The text is enciphered when the test runs, so the expected clear text and the file content come
// from the same password class and no encoded literal has to be kept in step with it.
std::string Enciphered(const char* clear)
{
    QVFC::LPassword password;
    password.SetClearText(clear);
    return password.GetEncoded();
}

// One content object serves all the Parse calls of a test. Tests that parse in a loop rely on each
// parse starting from an empty result, as they compare the whole list of messages and the exact
// number of users.
class ListFileTest : public ::testing::Test {
protected:
    ListFileTest()
    {
        // jsmith has a version 8 identifier of 40 digits and Ann has none, so the tests can
        // provoke a clash of that identifier, of the other identifier and of the name separately.
        m_repo.m_users = {{LIdent(uint64_t{0x1122}), "jsmith", "0123456789012345678901234567890123456789"},
                          {LIdent(uint64_t{0x3344}), "Ann", ""}};
        m_repo.m_quarrels = {"Staff"};
    }

    // A new reader for each text keeps the password form and the section reached in one text from
    // reaching the next. The result is not a count of refused lines: warnings leave it true, and
    // an unknown password form makes it false.
    bool Parse(const std::string& text)
    {
        CImListFileReader reader(m_repo);
        return reader.ParseText(text, m_content);
    }

    // The reader gets a reference to this object, so a test may change the repository's users,
    // groups or types before it parses.
    admintest::CListRepository m_repo;
    SImListContent m_content;
};

} // namespace

TEST(ListFileSplit, EveryStateOfTheLine)
{
    // For a refused line the fields are those finished before the bad column: x,y,a"b keeps "x"
    // and "y" and names column 3. Two commas alone give two empty fields, not three, because the
    // last comma ends a field without starting another.
    struct Row {
        const char* line;
        bool ok;
        std::vector<std::string> fields;
        const char* warning; // for a refused line
    } rows[] = {
        {"", true, {}, nullptr},
        {"   \r\n", true, {}, nullptr},
        {"a,b", true, {"a", "b"}, nullptr},
        {"a,", true, {"a"}, nullptr},            // a trailing comma adds no field
        {",a", true, {"", "a"}, nullptr},
        {",,", true, {"", ""}, nullptr},
        {"  a , b \r", true, {"a ", " b"}, nullptr}, // the line is trimmed, its fields are not
        {"\"a,b\",c", true, {"a,b", "c"}, nullptr},
        {"\"a\"\"b\"", true, {"a\"b"}, nullptr},
        {"\"\"", true, {""}, nullptr},
        {"\"a\",", true, {"a"}, nullptr},
        {"a\"\"b", true, {"a\"b"}, nullptr},
        {"\"ab", false, {}, "Unterminated quote in column 1, line ignored!"},
        {"x,\"ab\"c", false, {"x"}, "Unterminated quote in column 2, line ignored!"},
        {"\"a\" ,b", false, {}, "Unterminated quote in column 1, line ignored!"},
        {"x,y,a\"b", false, {"x", "y"}, "Unterminated quote in column 3, line ignored!"},
        {",a\"", false, {""}, "Unterminated quote in column 2, line ignored!"},
    };
    for (const Row& row : rows) {
        std::vector<LString> fields;
        std::vector<SImListMessage> messages;
        // The 7 is an arbitrary line number: the splitter does not count lines, it only passes the
        // caller's number on into the warning checked below.
        EXPECT_EQ(row.ok, CImListFileReader::SplitCsvLine(7, row.line, fields, messages)) << row.line;
        EXPECT_EQ(row.fields, Texts(fields)) << row.line;
        if (row.warning) {
            ASSERT_EQ(1u, messages.size()) << row.line;
            EXPECT_EQ(row.warning, messages[0].m_strText);
            EXPECT_EQ(7, messages[0].m_nLine);
            EXPECT_EQ(SImListMessage::kWarning, messages[0].m_nLevel);
        } else
            EXPECT_TRUE(messages.empty()) << row.line;
    }
}

TEST(ListFileSplit, FlagsAreZeroOrOneTrimmed)
{
    struct Row {
        const char* text;
        bool ok, value;
    } rows[] = {
        {"0", true, false}, {"1", true, true}, {" 1\t", true, true}, {"2", false, true},
        {"", false, true},  {"01", false, true}, {"true", false, true},
    };
    for (const Row& row : rows) {
        // Starting from true shows two things at once: "0" must really write false, and a refused
        // text such as "2" or "01" must leave the variable as it was.
        bool value = true;
        EXPECT_EQ(row.ok, CImListFileReader::ParseFlag(row.text, value)) << row.text;
        EXPECT_EQ(row.value, value) << row.text;
    }
}

// Each user line after "Password,Plain" (the later layout), alone: its one message, or none
// when it is accepted.
TEST_F(ListFileTest, UserChecksInTheirOrder)
{
    // Forty characters is the accepted length for the version 8 identifier; substr(1) makes 39 for
    // the refused case.
    const std::string v8(40, 'a');
    const std::string known = "0123456789012345678901234567890123456789";
    // The two sides of the name limit: 100 is accepted and 101 refused, for the user name and, by
    // long101, for the last name.
    const std::string long100(100, 'n'), long101(101, 'n');
    // This name takes 200 bytes and must still pass, so the limit is on characters and not on
    // bytes.
    std::string wide100;
    for (int i = 0; i < 100; ++i)
        wide100 += "\xC3\xA9"; // 100 characters of two bytes each
    // A full line has 13 fields: tag, user name, identifier, version 8 identifier, last name,
    // first name, password, type, then the flags for administrator, replication, power editor, may
    // change and must change password. Most rows spoil one field of an otherwise good line, so the
    // message shows which check fired. Ten fields fail the count; eleven pass it and fail later at
    // the first missing flag.
    struct Row {
        std::string line;
        const char* message;
    } rows[] = {
        {"USER,bob,,,Doe,Bob,secret1,2,0,0,0,1,0", nullptr},
        {"USER,bob,,,Doe,Bob,secret1,2,0,0", "\"User\" tag is not in the correct format, line ignored!"},
        {"USER, ,,,Doe,Bob,secret1,2,0,0,0,1,0", "The username must have between 1 and 100 characters, line ignored!"},
        {"USER," + long101 + ",,,Doe,Bob,secret1,2,0,0,0,1,0",
         "The username must have between 1 and 100 characters, line ignored!"},
        {"USER," + long100 + ",,,Doe,Bob,secret1,2,0,0,0,1,0", nullptr},
        {"USER," + wide100 + ",,,Doe,Bob,secret1,2,0,0,0,1,0", nullptr},
        {"USER,bob,abc,,Doe,Bob,secret1,2,0,0,0,1,0", "The version 9 user GUID is not valid, line ignored!"},
        {"USER,bob,zz,,Doe,Bob,secret1,2,0,0,0,1,0", "The version 9 user GUID is not valid, line ignored!"},
        {"USER,bob,00ff,,Doe,Bob,secret1,2,0,0,0,1,0", nullptr},
        {"USER,bob,," + v8.substr(1) + ",Doe,Bob,secret1,2,0,0,0,1,0",
         "The version 8 user GUID is not valid, line ignored!"},
        {"USER,bob,," + v8 + ",Doe,Bob,secret1,2,0,0,0,1,0", nullptr},
        // The version 8 identifier is checked before the name.
        {"USER,JSMITH,," + known + ",Doe,Bob,secret1,2,0,0,0,1,0",
         "The version 8 user GUID already exists, line ignored!"},
        // The identifier of a user of this name here: that user is here already.
        {"USER,ann," + LIdent(uint64_t{0x3344}).ToHexString() + ",,Doe,Bob,secret1,2,0,0,0,1,0",
         "The user GUID already exists, line ignored!"},
        // Another repository's number that names someone else here: the user is made anew.
        {"USER,bob," + LIdent(uint64_t{0x3344}).ToHexString() + ",,Doe,Bob,secret1,2,0,0,0,1,0", nullptr},
        {"USER,JSMITH,,,Doe,Bob,secret1,2,0,0,0,1,0", "The username already exists, line ignored!"},
        {"USER,bob,,,,Bob,secret1,2,0,0,0,1,0", "The last name must have between 1 and 100 characters, line ignored!"},
        {"USER,bob,,," + long101 + ",Bob,secret1,2,0,0,0,1,0",
         "The last name must have between 1 and 100 characters, line ignored!"},
        {"USER,bob,,,Doe,,secret1,2,0,0,0,1,0",
         "The first name must have between 1 and 100 characters, line ignored!"},
        {"USER,bob,,,Doe,Bob,12345,2,0,0,0,1,0",
         "The password must have between 6 and 20 characters, line ignored!"},
        {"USER,bob,,,Doe,Bob,123456789012345678901,2,0,0,0,1,0",
         "The password must have between 6 and 20 characters, line ignored!"},
        {"USER,bob,,,Doe,Bob,123456,2,0,0,0,1,0", nullptr},
        {"USER,bob,,,Doe,Bob,12345678901234567890,2,0,0,0,1,0", nullptr},
        {"USER,bob,,,Doe,Bob,secret1,9,0,0,0,1,0",
         "Invalid value for user type field in \"User\", line ignored!"},
        {"USER,bob,,,Doe,Bob,secret1, 2 ,0,0,0,1,0", nullptr}, // trimmed, then compared exactly
        {"USER,bob,,,Doe,Bob,secret1,reader user,0,0,0,1,0", nullptr},
        {"USER,bob,,,Doe,Bob,secret1,2,x,0,0,1,0",
         "Invalid value for \"Administrator\" field in \"User\", line ignored!"},
        {"USER,bob,,,Doe,Bob,secret1,2,0,x,0,1,0",
         "Invalid value for \"Can replicate\" field in \"User\", line ignored!"},
        {"USER,bob,,,Doe,Bob,secret1,2,0,0,x,1,0",
         "Invalid value for \"Power Editor\" field in \"User\", line ignored!"},
        {"USER,bob,,,Doe,Bob,secret1,2,0,0,1,1,0", nullptr}, // Editor User (3) may be a power editor
        {"USER,bob,,,Doe,Bob,secret1,3,0,0,1,1,0",
         "User type does not permit \"Power Editor\" field to be set true in \"User\", line ignored!"},
        {"USER,bob,,,Doe,Bob,secret1,2,0,0,0,x,0",
         "Invalid value for \"Can change password\" field in \"User\", line ignored!"},
        {"USER,bob,,,Doe,Bob,secret1,2,0,0,0,1,x",
         "Invalid value for \"Must change password\" field in \"User\", line ignored!"},
        {"USER,bob,,,Doe,Bob,secret1,2,0,0,0,0,1",
         "\"Must change password\" field is true but \"Can change password\" is false in \"User\", line ignored!"},
        // 11 fields pass the count but lack the password flags.
        {"USER,bob,,,Doe,Bob,secret1,2,0,0,0",
         "Invalid value for \"Can change password\" field in \"User\", line ignored!"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(Parse("Password,Plain\n" + row.line + "\n")) << row.line;
        if (row.message) {
            EXPECT_EQ(std::vector<std::string>{std::string("2: ") + row.message}, Messages(m_content)) << row.line;
            // A refused line must leave no half-filled user behind, as groups refer to users by
            // their position in this list.
            EXPECT_TRUE(m_content.m_users.empty()) << row.line;
        } else {
            EXPECT_EQ(std::vector<std::string>{}, Messages(m_content)) << row.line;
            EXPECT_EQ(1u, m_content.m_users.size()) << row.line;
        }
    }
}

TEST_F(ListFileTest, LaterLayoutFillsTheRecord)
{
    // The clear password holds a comma and a quote. Enciphered as base-64 it contains neither, so
    // the field is split correctly, and deciphering afterwards must give both characters back. The
    // type is given by name here and comes out as the number 1.
    ASSERT_TRUE(Parse("Version,9.1\nPassword,Encrypted\n"
                      "USER,\"bob\",\"00ff\",\"" + std::string(40, 'b') + "\",\"Doe\",\"Bob\",\"" +
                      Enciphered("pa,ss\"wd") + "\",\"Case Manager\",1,1,1,1,1\n"));
    EXPECT_TRUE(m_content.m_messages.empty());
    ASSERT_EQ(1u, m_content.m_users.size());
    const SImListUser& u = m_content.m_users[0];
    EXPECT_EQ("bob", u.m_strUserName);
    EXPECT_EQ("00ff", u.m_ident.ToHexString());
    EXPECT_EQ(std::string(40, 'b'), u.m_strV8Guid);
    EXPECT_EQ("Doe", u.m_strLastName);
    EXPECT_EQ("Bob", u.m_strFirstName);
    EXPECT_EQ("pa,ss\"wd", u.m_strPassword);
    EXPECT_EQ(1, u.m_nUserType);
    EXPECT_TRUE(u.m_bAdministrator && u.m_bCanReplicate && u.m_bPowerEditor && u.m_bCanChangePassword &&
                u.m_bMustChangePassword);

    // An enciphered text that is not base-64 has no clear text.
    ASSERT_TRUE(Parse("Password,Encrypted\nUSER,bob,,,Doe,Bob,\"#!\",2,0,0,0,1,0\n"));
    // The undecodable text ends as an empty password, so it is the length check that refuses the
    // line; there is no message of its own for it.
    EXPECT_EQ(std::vector<std::string>{"2: The password must have between 6 and 20 characters, line ignored!"},
              Messages(m_content));
}

// Without a Password line: field 8 is the case-manager choice and the administrator flag,
// field 9 is never read.
TEST_F(ListFileTest, EarlierLayout)
{
    // This layout has no column for the newer identifier, so the last name is field 4 and the
    // password field 6. With type code 1, a field 8 of "1" gives type 1 and an administrator, and
    // "0" gives type 2 and none. The "junk" in field 9 must not disturb either row.
    struct Row {
        const char* line;
        const char* message;
        int type;
        bool admin;
    } rows[] = {
        {"USER,bob,,Doe,Bob,secret1,1,1,junk,0,0,1,0", nullptr, 1, true},
        {"USER,bob,,Doe,Bob,secret1,1,0,junk,0,0,1,0", nullptr, 2, false},
        {"USER,bob,,Doe,Bob,secret1,4,1,,0,0,1,0", nullptr, 5, true}, // "Reader User"
        {"USER,bob,,Doe,Bob,secret1,1,x,0,0,0,1,0",
         "2: Invalid value for case manager field in \"User\", line ignored!", 0, false},
        // The password is checked before the case-manager field.
        {"USER,bob,,Doe,Bob,short,1,x,0,0,0,1,0",
         "2: The password must have between 6 and 20 characters, line ignored!", 0, false},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(Parse(std::string("Version,8\n") + row.line));
        if (row.message) {
            EXPECT_EQ(std::vector<std::string>{row.message}, Messages(m_content));
            // The type and administrator values of refused rows are fillers, and there is no user
            // to compare them with.
            continue;
        }
        EXPECT_TRUE(m_content.m_messages.empty()) << row.line;
        ASSERT_EQ(1u, m_content.m_users.size()) << row.line;
        EXPECT_EQ(row.type, m_content.m_users[0].m_nUserType) << row.line;
        EXPECT_EQ(row.admin, m_content.m_users[0].m_bAdministrator) << row.line;
        // With no column to fill it, the identifier stays empty, and the password is taken as
        // plain text.
        EXPECT_TRUE(m_content.m_users[0].m_ident.IsEmpty());
        EXPECT_EQ("secret1", m_content.m_users[0].m_strPassword);
    }
}

TEST_F(ListFileTest, TypeCodeWhoseNameTheRepositoryLacksGivesNoType)
{
    // The repository belongs to this test's own fixture object, so removing a type does not reach
    // other tests.
    m_repo.m_types.erase(m_repo.m_types.begin() + 5); // no "External User"
    ASSERT_TRUE(Parse("USER,bob,,Doe,Bob,secret1,5,0,,0,0,1,0\n"));
    EXPECT_TRUE(m_content.m_messages.empty());
    ASSERT_EQ(1u, m_content.m_users.size());
    // The code 5 is itself valid, so the line is accepted without a message and the user is kept.
    // Minus one marks that no type was found; code that uses the type has to expect it.
    EXPECT_EQ(-1, m_content.m_users[0].m_nUserType);
}

TEST_F(ListFileTest, ExportedFileReadsBack)
{
    // The export puts quotes around names and enciphered passwords but not around flags, writes CR
    // LF, and adds a heading line that starts with ROW_TYPE. The later layout is chosen by the
    // Password line, and the types are given by name.
    const std::string file = "Version,9.1\r\nPassword,Encrypted\r\n"
                             "ROW_TYPE,USERNAME,UID,LEGACYGUID,LASTNAME,FIRSTNAME,PASSWORD,USERTYPE,ADMIN,REPLICATE,"
                             "POWEREDITOR,CANCHANGEPASSWORD,MUSTCHANGEPASSWORD\r\n"
                             "USER,\"carl\",\"0a0b\",\"\",\"Carter\",\"Carl\",\"" + Enciphered("carlpass") +
                             "\",\"Reader User\",0,0,0,1,0\r\n"
                             "USER,\"dora\",\"0c0d\",\"\",\"Dent\",\"Dora\",\"" + Enciphered("dorapass") +
                             "\",\"Power User\",1,0,1,0,0\r\n"
                             "GROUP,\"Team\",\"ann\",\"dora\",\"carl\"\r\n"
                             "GROUP,\"Empty\"\r\n";
    ASSERT_TRUE(Parse(file));
    EXPECT_TRUE(m_content.m_messages.empty()) << "the export's own heading is no unknown tag";
    ASSERT_EQ(2u, m_content.m_users.size());
    EXPECT_EQ("carlpass", m_content.m_users[0].m_strPassword);
    EXPECT_EQ(5, m_content.m_users[0].m_nUserType);
    EXPECT_EQ("dorapass", m_content.m_users[1].m_strPassword);
    EXPECT_TRUE(m_content.m_users[1].m_bAdministrator && m_content.m_users[1].m_bPowerEditor);
    ASSERT_EQ(2u, m_content.m_groups.size());
    const SImListGroup& team = m_content.m_groups[0];
    EXPECT_EQ("Team", team.m_strName);
    // Members are kept in two lists: users already in the repository by identifier, and users from
    // this file by position in m_users.
    EXPECT_EQ((std::vector<LIdent>{LIdent(uint64_t{0x3344})}), team.m_existingMembers); // "ann" is "Ann"
    // The positions follow the order in the GROUP line, not the order of the users: dora was read
    // second and carl first, which gives 1, then 0.
    EXPECT_EQ((std::vector<size_t>{1, 0}), team.m_pendingMembers);
    // A group without members is valid and raises no message.
    EXPECT_TRUE(m_content.m_groups[1].m_pendingMembers.empty() && m_content.m_groups[1].m_existingMembers.empty());
}

TEST_F(ListFileTest, NamesDuplicateInTheFileByCaseAndInTheRepositoryBlindly)
{
    // Inside the file "Bob" and "bob" are two users, and only the third line, spelled exactly like
    // the first, is a duplicate. Against the repository letter case does not count, so "ANN" meets
    // "Ann". The groups follow the same two rules: "team" stands beside "Team", but "STAFF" meets
    // "Staff".
    ASSERT_TRUE(Parse("USER,Bob,,Doe,Bob,secret1,2,0,,0,0,1,0\n"
                      "USER,bob,,Doe,Bob,secret1,2,0,,0,0,1,0\n"
                      "USER,Bob,,Doe,Bob,secret1,2,0,,0,0,1,0\n"
                      "USER,ANN,,Doe,Ann,secret1,2,0,,0,0,1,0\n"
                      "GROUP,Team\n"
                      "GROUP,team\n"
                      "GROUP,Team\n"
                      "GROUP,STAFF\n"));
    // A name already in the repository and a name repeated in the file have different messages, so
    // the list also shows which of the two look-ups refused the line.
    EXPECT_EQ((std::vector<std::string>{"3: Duplicate entry for user \"Bob\", line ignored!",
                                        "4: The username already exists, line ignored!",
                                        "7: Duplicate entry for group \"Team\", line ignored!",
                                        "8: The group name already exists, line ignored!"}),
              Messages(m_content));
    EXPECT_EQ(2u, m_content.m_users.size());
    EXPECT_EQ(2u, m_content.m_groups.size());
}

TEST_F(ListFileTest, GroupChecksAndMembers)
{
    ASSERT_TRUE(Parse("USER,bob,,Doe,Bob,secret1,2,0,,0,0,1,0\n"
                      "USER,eve,,Doe,Eve,short,2,0,,0,0,1,0\n"
                      "GROUP\n"
                      "GROUP, ,bob\n"
                      "GROUP," + std::string(101, 'g') + "\n"
                      "GROUP,\"Crew, North\", bob ,,eve,Bob,jsmith\n"
                      "USER,late,,Doe,Late,secret1,2,0,,0,0,1,0\n"
                      "VERSION,9\n"));
    EXPECT_EQ((std::vector<std::string>{
                  "2: The password must have between 6 and 20 characters, line ignored!",
                  "3: Group is missing a name, line ignored!",
                  "4: The group name is not specified for the \"Group\" tag, line ignored!",
                  "5: The group name must have between 1 and 100 characters, line ignored!",
                  "6: The username \"eve\" could not be found, so it will not be added to the group",
                  "6: The username \"Bob\" could not be found, so it will not be added to the group",
                  "7: Unexpected tag in column 1 [USER], line ignored!",
                  "8: Unexpected tag in column 1 [VERSION], line ignored!",
              }),
              Messages(m_content));
    ASSERT_EQ(1u, m_content.m_groups.size());
    EXPECT_EQ("Crew, North", m_content.m_groups[0].m_strName);
    // " bob " is trimmed before the look-up and finds the user at position 0. The quoted group
    // name keeps its comma.
    EXPECT_EQ((std::vector<size_t>{0}), m_content.m_groups[0].m_pendingMembers);
    EXPECT_EQ((std::vector<LIdent>{LIdent(uint64_t{0x1122})}), m_content.m_groups[0].m_existingMembers);
    EXPECT_EQ(1u, m_content.m_users.size());
}

// A NUL anywhere in a line would end a name, password or member: the line is refused whole, with
// its number, and no section changes by it.
TEST_F(ListFileTest, LinesHoldingANulAreRefusedWhole)
{
    using namespace std::string_literals;
    ASSERT_TRUE(Parse("USER,bob,,Doe,Bob,secret1,2,0,,0,0,1,0\n"
                      "USER,carl\0x,,Doe,Carl,secret1,2,0,,0,0,1,0\n"
                      "USER,dave,,Doe,Dave,sec\0ret1,2,0,,0,0,1,0\n"
                      "\0GROUP,Early,bob\n"
                      "USER,eve,,Doe,Eve,secret1,2,0,,0,0,1,0\n"
                      "GROUP,Crew\0x,bob\n"
                      "GROUP,Team,bob,carl\0x\n"
                      "GROUP,Crew,bob,eve\n"s));
    const std::string refused = ": The line holds a NUL character, line ignored!";
    EXPECT_EQ((std::vector<std::string>{"2" + refused, "3" + refused, "4" + refused, "6" + refused, "7" + refused}),
              Messages(m_content));
    ASSERT_EQ(2u, m_content.m_users.size());
    EXPECT_EQ("bob", m_content.m_users[0].m_strUserName);
    EXPECT_EQ("eve", m_content.m_users[1].m_strUserName);
    ASSERT_EQ(1u, m_content.m_groups.size());
    EXPECT_EQ("Crew", m_content.m_groups[0].m_strName);
    EXPECT_EQ((std::vector<size_t>{0, 1}), m_content.m_groups[0].m_pendingMembers);
}

TEST_F(ListFileTest, TagsAndHeaderLines)
{
    // The form is compared untrimmed: a blank in front names an unknown form, which fails the
    // parse and keeps the earlier layout; the other lines are still read.
    EXPECT_FALSE(Parse("Comment,x\n"
                       "Version\n"
                       "password, Encrypted\n"
                       "\n"
                       "\"unterminated\n"
                       "user,bob,,Doe,Bob,secret1,2,0,,0,0,1,0\n"
                       "users,x\n"
                       "PASSWORD,plain\n"));
    EXPECT_EQ((std::vector<std::string>{"1: Unknown tag in column 1 [Comment], line ignored!",
                                        "2: Tag is missing a parameter, line ignored!",
                                        "E3: Unknown password format specified!",
                                        "5: Unterminated quote in column 1, line ignored!",
                                        "7: Unexpected tag in column 1 [users], line ignored!",
                                        "8: Unexpected tag in column 1 [PASSWORD], line ignored!"}),
              Messages(m_content));
    ASSERT_EQ(1u, m_content.m_users.size());
    EXPECT_EQ("secret1", m_content.m_users[0].m_strPassword);
}

TEST_F(ListFileTest, LongLinesStayWholeAndLinesCountRealLines)
{
    std::string members;
    // The 300 names make a member list of 2890 characters: 2100 for the repeated ",member" and 790
    // for the digits.
    for (int i = 0; i < 300; ++i)
        members += ",member" + std::to_string(i);
    std::string users;
    for (int i = 0; i < 300; ++i)
        users += "USER,member" + std::to_string(i) + ",,Doe,M,secret1,2,0,,0,0,1,0\n";
    // Guards the test itself: with shorter names the group line might no longer be long enough to
    // prove anything.
    ASSERT_GT(members.size(), 1023u);
    ASSERT_TRUE(Parse(users + "GROUP,Big" + members + ",nobody\n"));
    ASSERT_EQ(1u, m_content.m_groups.size());
    EXPECT_EQ(300u, m_content.m_groups[0].m_pendingMembers.size());
    // The last index shows that the end of the long line was read as it stands, and not cut or
    // continued as a line of its own.
    EXPECT_EQ(299u, m_content.m_groups[0].m_pendingMembers.back());
    EXPECT_EQ(std::vector<std::string>{"301: The username \"nobody\" could not be found, so it will not be added "
                                       "to the group"},
              Messages(m_content));
}

// Every line end an editor may have written ends a line: CR alone, LF alone and CR LF, mixed.
TEST_F(ListFileTest, CrLfAndCrLfEndLines)
{
    for (const char* end : {"\r", "\n", "\r\n"}) {
        // Line ends are invisible in a failure message, so the trace prints them in escaped form.
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const std::string e(end);
        // The doubled line end makes an empty line between users and groups, which must be silent,
        // and the last group has no line end at all.
        ASSERT_TRUE(Parse("USER,uma,,Doe,Uma,secret1,2,0,,0,0,1,0" + e + "USER,vic,,Doe,Vic,secret1,2,0,,0,0,1,0" + e +
                          e + "GROUP,Team,uma,vic" + e + "GROUP,Other,vic"));
        EXPECT_EQ(std::vector<std::string>{}, Messages(m_content));
        ASSERT_EQ(2u, m_content.m_users.size());
        EXPECT_EQ("vic", m_content.m_users[1].m_strUserName);
        ASSERT_EQ(2u, m_content.m_groups.size());
        EXPECT_EQ(2u, m_content.m_groups[0].m_pendingMembers.size());
    }
    ASSERT_TRUE(Parse("USER,uma,,Doe,Uma,secret1,2,0,,0,0,1,0\rUSER,vic,,Doe,Vic,secret1,2,0,,0,0,1,0\r\n"
                      "GROUP,Team,uma,nobody\n"));
    EXPECT_EQ(std::vector<std::string>{"3: The username \"nobody\" could not be found, so it will not be added to "
                                       "the group"},
              Messages(m_content));
}

TEST_F(ListFileTest, Utf8OrOlderCodePage)
{
    // The first two rows are UTF-8, without and with a byte order mark; the mark has to be dropped
    // or the first tag would not read as USER. In the last two the bytes E9 and 80 are not valid
    // UTF-8 where they stand, so the text is taken from a Windows code page, in which 80 is the
    // euro sign, and converted to UTF-8.
    struct Row {
        std::string file;
        const char* name;
    } rows[] = {
        {"USER,Jos\xC3\xA9,,Doe,J,secret1,2,0,,0,0,1,0\n", "Jos\xC3\xA9"},
        {"\xEF\xBB\xBFUSER,Jos\xC3\xA9,,Doe,J,secret1,2,0,,0,0,1,0\n", "Jos\xC3\xA9"},
        {"USER,Jos\xE9,,Doe,J,secret1,2,0,,0,0,1,0\n", "Jos\xC3\xA9"},
        {"USER,\x80uro,,Doe,J,secret1,2,0,,0,0,1,0\n", "\xE2\x82\xAC" "uro"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(Parse(row.file));
        EXPECT_TRUE(m_content.m_messages.empty()) << row.name;
        ASSERT_EQ(1u, m_content.m_users.size()) << row.name;
        EXPECT_EQ(row.name, m_content.m_users[0].m_strUserName);
    }
}

TEST_F(ListFileTest, FileReadBehindProgress)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    const std::filesystem::path folder = home.Path();
    const std::string path = (folder / "list.csv").string();
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before it is read. Binary mode keeps the CR LF exactly as given on each platform.
    std::ofstream(path, std::ios::binary) << "USER,bob,,Doe,Bob,secret1,2,0,,0,0,1,0\r\nGROUP,Team,bob\r\n";
    CImListFileReader reader(m_repo);
    // A message planted before the call proves that reading a file clears the earlier result
    // instead of adding to it.
    m_content.m_messages.push_back({0, 9, "left from before"});
    ASSERT_TRUE(reader.ParseListFile(path, m_content));
    EXPECT_TRUE(m_content.m_messages.empty());
    EXPECT_EQ(1u, m_content.m_users.size());
    EXPECT_EQ(1u, m_content.m_groups.size());
    ASSERT_EQ(1u, ui.ProgressWindows().size());
    const auto& window = *ui.ProgressWindows()[0];
    EXPECT_EQ("Parsing File ...", window.caption);
    EXPECT_EQ(100, window.upper);
    EXPECT_EQ(100, window.position);
    // The status holds the name from the last line read, the group, so the window was kept up to
    // date through to the end of the file.
    EXPECT_EQ("Team", window.status);
    EXPECT_FALSE(window.open);

    // Nothing to read: an empty file is true with nothing; a missing one or a folder is refused.
    std::ofstream(folder / "empty.csv");
    EXPECT_TRUE(reader.ParseListFile((folder / "empty.csv").string(), m_content));
    EXPECT_TRUE(m_content.m_messages.empty() && m_content.m_users.empty() && m_content.m_groups.empty());
    // A folder is tried as well as a missing file because on some systems a directory can be
    // opened for reading like a file, and an open that succeeds is then no proof of a readable
    // list.
    for (const std::string& bad : {(folder / "missing.csv").string(), folder.string()}) {
        EXPECT_FALSE(reader.ParseListFile(bad, m_content));
        EXPECT_EQ(std::vector<std::string>{"E1: Unable to open " + bad}, Messages(m_content));
    }
}

// The document's view finds names as the caches' own look-ups do (letter case of A to Z alone
// blind, the first user in the cache's order for one folded name, a name holding a NUL never
// the name before it), through indexes made once.
TEST(AdminDocListRepository, NamesAsTheCachesCompareThem)
{
    // The document is never connected; its caches are filled by hand, so the look-ups can depend
    // on nothing but these entries.
    CAdminDoc doc;
    auto user = [&](uint32_t id, const char* name) {
        QVDB::SUserEntryEx& entry = doc.m_mapUsers[LIdent(id)];
        entry.m_ident = LIdent(id);
        entry.m_strUserName = name;
    };
    // The user with identifier 2 is added before the one with identifier 1, so the order of adding
    // and the order of the cache differ. Both names fold to "ann", and the expected answer is 1,
    // the first in the cache.
    user(2, "Ann");
    user(1, "ANN");
    user(3, "Zo\xC3\xAB");
    doc.m_mapQuarrels[LIdent(7)] = QVDB::SQuarrelEntry{LIdent(7), "Trial Team", 0};
    // Made only after the caches are filled: its indexes are built once, so names added later are
    // not sure to be found.
    CAdminDocListRepository repository(doc);
    // The size is given only for names holding a NUL, since a C string would end there: "Ann\0x"
    // is five characters and "ann\0" four, and neither may find Ann. "ZO" followed by the bytes C3
    // 8B is the name with a capital letter outside A to Z, which is not folded, so it finds
    // nobody.
    const struct {
        const char* name;
        uint32_t found; // 0: none
        size_t size = std::string::npos; // the whole C string unless given
    } rows[] = {{"ann", 1}, {"aNn", 1}, {"ZO\xC3\xAB", 3}, {"ZO\xC3\x8B", 0}, {"Anne", 0}, {"", 0},
                {"Ann\0x", 0, 5}, {"ann\0", 0, 4}};
    for (const auto& row : rows) {
        const LString name =
            row.size == std::string::npos ? LString(row.name) : LString(std::string(row.name, row.size));
        LIdent found;
        EXPECT_EQ(row.found != 0, repository.FindUserByName(name, found)) << row.name;
        if (row.found) {
            EXPECT_EQ(LIdent(row.found), found) << row.name;
        }
        // The document's own look-up must agree on each hit and each miss, so the index cannot
        // drift from the rule the caches use.
        EXPECT_EQ(doc.GetUserNameEntry(name) != nullptr, row.found != 0) << row.name;
    }
    EXPECT_TRUE(repository.HasQuarrelNamed("TRIAL team"));
    EXPECT_FALSE(repository.HasQuarrelNamed("Trial"));
    // "Trial Team" has ten characters; twelve take in the NUL and the x after it. The document's
    // look-up below gets eleven, so a name with nothing but a NUL added at its end must miss as
    // well.
    EXPECT_FALSE(repository.HasQuarrelNamed(std::string("Trial Team\0x", 12)));
    EXPECT_FALSE(doc.GetQuarrelNameEntry(std::string("Trial Team\0", 11)));
}
