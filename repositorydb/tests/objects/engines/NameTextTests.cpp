// Names reach the repository whole on every engine. A name holding a NUL is refused with a text
// that says so and changes nothing: the engines store no NUL, and the name cut at it would reach
// another row. A name with the LIKE wildcards is stored as given and an exact look-up finds it
// alone; the case searches, which take patterns, keep them. Every name of the table has a twin
// in the repository that a cut or a wildcard would take for it.
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/objects/LCaseFactoryImpl.h"
#include "repositorydb/objects/LQuarrelFactoryImpl.h"
#include "repositorydb/objects/LRoleFactoryImpl.h"
#include "repositorydb/tests/support/UserFixture.h"

#include <string>
#include <vector>

using namespace std::string_literals;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

struct SName {
    std::string name; // what the caller gives
    std::string twin; // a stored name that a fault would take for it
};
// The s suffix keeps the characters after the NUL: "Ann\0x"s has five, while a plain literal would
// end at "Ann". The first three rows take the refusal branch of the tests and a cut would turn
// them into "Ann", "Ann" and "B". The other four are stored, and each of them, read as a LIKE
// pattern, matches "Ann".
const SName kNames[] = {{"Ann\0x"s, "Ann"}, {"Ann\0"s, "Ann"}, {"B\0nn"s, "B"}, {"An%", "Ann"},
                        {"A_n", "Ann"},     {"%", "Ann"},      {"_nn", "Ann"}};

bool HoldsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Writes a NUL as a backslash and a zero, so "Ann\0x" comes out as six visible characters and a
// failure message is not ended early. ExpectRefused looks for this same form in the exception's
// text, so the two must stay alike.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (char c : text)
        shown += c == '\0' ? "\\0"s : std::string(1, c);
    return shown;
}

// Gives the tests a check for refusals by exception and short ways to read back one stored text
// and to fill in a user. Calls that refuse by returning false or -1 are checked in the tests
// themselves.
class NameText : public repotest::UserTest {
protected:
    // The refusal of a name holding a NUL: the application exception of its own code, with a
    // text that shows the name and says why.
    template <class Call>
    void ExpectRefused(Call&& call, const std::string& name)
    {
        try {
            call();
            // Reached only when the call came back without an exception.
            ADD_FAILURE() << "not refused: " << Shown(name);
        } catch (const QVDB::Exception& e) {
            EXPECT_EQ(QVDB::Exception::eAppl, e.Type()) << e.Info();
            EXPECT_EQ(QVDB::kNulInName, e.ErrorCode()) << e.Info();
            // The name has to stand in quotes in its visible form; a text holding just "Ann" for
            // "Ann\0x" would not be found.
            EXPECT_NE(std::string::npos, e.Info().find("\"" + Shown(name) + "\" holds a NUL character")) << e.Info();
        }
    }
    // The id is put at the very end, so the statement has to stop right after its equals sign.
    std::string Where(const std::string& sql, int32_t id) { return Text(sql + std::to_string(id)); }
    // The user is filled in but not stored. The last name is a parameter so that a test can place
    // the NUL in a field other than the user name.
    TPtr<QVDB::IUser> NewUser(const std::string& name, const std::string& last = "Last")
    {
        // The object returned by CreateEntity lives to the end of this statement, long enough for
        // user to take hold of it.
        TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(m_factory->CreateEntity().Get()));
        user->GetUserName() = name;
        user->GetFirstName() = "First";
        user->GetLastName() = last;
        user->GetPassword() = "pw";
        user->GetState() = 'A';
        return user;
    }
};

TEST_P(NameText, GroupNames)
{
    NGDB::LQuarrelFactoryImpl groups(m_pDatabase);
    // The two twins of the table. They must be there first, because a cut or a wildcard shows
    // itself only by reaching them.
    Group("Ann");
    Group("B");
    int n = 0;
    for (const SName& row : kNames) {
        const std::string spareName = "spare " + std::to_string(++n);
        // Each round renames a row of its own, whose name is numbered so that it clashes with no
        // other.
        const int32_t spare = Group(spareName);
        // Counted after the spare row is in, so that a difference later can come only from the
        // calls under test.
        const long rows = Scalar("SELECT count(*) FROM QVQUARREL");
        TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(groups.CreateEntity().Get()));
        group->GetName() = row.name;
        group->GetType() = 0;
        std::vector<QVDB::SQuarrelEntry> found;
        TPtr<QVDB::IQuarrel> renamed = groups.FindByUID(LIdent(spare));
        ASSERT_TRUE(renamed);
        // Changes only the object; the row would change with Store().
        renamed->GetName() = row.name;
        if (HoldsNul(row.name)) {
            ExpectRefused([&] { groups.FindByName(row.name, found); }, row.name);
            ExpectRefused([&] { groups.Add(group); }, row.name);
            // The same refusal reaches the caller in two ways: FindByName and Add throw, whereas
            // Store answers false.
            EXPECT_FALSE(renamed->Store()) << Shown(row.name);
            EXPECT_EQ(spareName, Where("SELECT Q_NAME FROM QVQUARREL WHERE Q_UID = ", spare));
            EXPECT_EQ(rows, Scalar("SELECT count(*) FROM QVQUARREL")) << Shown(row.name);
            // Had Add or Store cut the name, there would now be a second row under the twin's
            // name. For "B\0nn" that means two rows named "B".
            EXPECT_EQ(1, Scalar("SELECT count(*) FROM QVQUARREL WHERE Q_NAME = " + Lit(row.twin)));
            continue;
        }
        groups.FindByName(row.name, found);
        // Nothing has this name yet, so a hit could only be another row matched by pattern, such
        // as "Ann" for "An%".
        EXPECT_TRUE(found.empty()) << row.name << " found " << (found.empty() ? "" : found[0].m_strName);
        const LIdent id = groups.Add(group);
        ASSERT_FALSE(id.IsEmpty()) << row.name;
        EXPECT_EQ(row.name, Where("SELECT Q_NAME FROM QVQUARREL WHERE Q_UID = ", static_cast<int32_t>(id.ToULong())));
        groups.FindByName(row.name, found);
        // Now exactly the new row must come back. Taken as a pattern, "%" would bring all the
        // groups, and "An%" would bring "Ann" along with itself.
        ASSERT_EQ(1u, found.size()) << row.name;
        EXPECT_TRUE(found[0].m_ident == id) << row.name;
    }
}

TEST_P(NameText, UserNames)
{
    User("Ann");
    User("B");
    QVDB::SLoginRequirements requirements{0, "Admin", nullptr, "host"};
    int n = 0;
    for (const SName& row : kNames) {
        const std::string spareName = "spare " + std::to_string(++n);
        const int32_t spare = User(spareName);
        const long rows = Scalar("SELECT count(*) FROM QVUSER");
        // The user look-ups do not throw for a NUL as the group search does. They find nobody,
        // which is also the right answer for the wildcard names, as those are not stored yet.
        EXPECT_FALSE(m_factory->FindByUsername(row.name)) << Shown(row.name);
        // The credentials check has to treat the name the same way, or the cut or matched name
        // would lead to the row of another user.
        EXPECT_FALSE(m_factory->FindByCredentials(row.name, "pw", true, requirements)) << Shown(row.name);
        TPtr<NGDB::LUserImpl> renamed = Entity(spare);
        ASSERT_TRUE(renamed);
        if (HoldsNul(row.name)) {
            ExpectRefused([&] { m_factory->Add(NewUser(row.name), nullptr); }, row.name);
            // Here the user name is whole and the NUL sits in the last name, so the check must
            // cover more than the name used for look-ups.
            ExpectRefused([&] { m_factory->Add(NewUser("whole " + spareName, row.name), nullptr); }, row.name);
            renamed->GetUserName() = row.name;
            EXPECT_FALSE(renamed->Store()) << Shown(row.name);
            EXPECT_EQ(spareName, Where("SELECT U_USERNAME FROM QVUSER WHERE U_UID = ", spare));
            // Two refused adds and a refused rename must leave the number of users as it was.
            EXPECT_EQ(rows, Scalar("SELECT count(*) FROM QVUSER")) << Shown(row.name);
            continue;
        }
        const LIdent id = m_factory->Add(NewUser(row.name), nullptr);
        ASSERT_FALSE(id.IsEmpty()) << row.name;
        EXPECT_EQ(row.name, Where("SELECT U_USERNAME FROM QVUSER WHERE U_UID = ", static_cast<int32_t>(id.ToULong())));
        TPtr<QVDB::IUser> found = m_factory->FindByUsername(row.name);
        ASSERT_TRUE(found) << row.name;
        // The ident is compared, since finding some user would not show that it is the new one and
        // not "Ann".
        EXPECT_TRUE(found->GetIdent() == id) << row.name;
    }
}

TEST_P(NameText, CaseAndRoleNames)
{
    NGDB::LCaseFactoryImpl cases(m_pDatabase);
    NGDB::LRoleFactoryImpl roles(m_pDatabase);
    Case("Ann", "1", "", "ANN");
    Case("B", "1", "", "B");
    Role("Ann");
    Role("B");
    int n = 0;
    for (const SName& row : kNames) {
        const std::string spareName = "spare " + std::to_string(++n);
        const int32_t spareCase = Case(spareName);
        const int32_t spareRole = Role(spareName);
        // Both tables are counted after the spare rows are in, so each is compared with its own
        // state at the start of the round.
        const long caseRows = Scalar("SELECT count(*) FROM QVCASE"), roleRows = Scalar("SELECT count(*) FROM QVROLE");
        TPtr<QVDB::ICase> theCase(dynamic_cast<QVDB::ICase*>(cases.CreateEntity().Get()));
        theCase->GetName() = row.name;
        theCase->GetBusinessIdent() = LIdent(m_business);
        TPtr<QVDB::IRole> role(dynamic_cast<QVDB::IRole*>(roles.CreateEntity().Get()));
        role->GetName() = row.name;
        role->GetType() = 0;
        // Loaded before the branch because both kinds of name need proof that the spare rows can
        // be read; only the refusal branch goes on to store them.
        TPtr<QVDB::ICase> renamedCase = cases.FindByUID(LIdent(spareCase));
        TPtr<QVDB::IRole> renamedRole = roles.FindByUID(spareRole);
        ASSERT_TRUE(renamedCase && renamedRole);
        renamedCase->GetName() = row.name;
        renamedRole->GetName() = row.name;
        std::vector<QVDB::SCaseEntry> found;
        LString location(row.name), pattern(row.name);
        if (HoldsNul(row.name)) {
            ExpectRefused([&] { cases.Add(theCase); }, row.name);
            // Even the search that takes patterns refuses a NUL, since a pattern cut at it would
            // search for something else.
            ExpectRefused([&] { cases.FindByLocation(location, found); }, row.name);
            ExpectRefused([&] { cases.FindByName(pattern, found); }, row.name);
            EXPECT_FALSE(renamedCase->Store()) << Shown(row.name);
            // Roles refuse by their return value: Add answers -1 instead of an id and does not
            // throw as the case factory does.
            EXPECT_EQ(-1, roles.Add(role)) << Shown(row.name);
            EXPECT_FALSE(renamedRole->Store()) << Shown(row.name);
            EXPECT_EQ(spareName, Where("SELECT C_NAME FROM QVCASE WHERE C_UID = ", spareCase));
            EXPECT_EQ(spareName, Where("SELECT RL_NAME FROM QVROLE WHERE RL_UID = ", spareRole));
            EXPECT_EQ(caseRows, Scalar("SELECT count(*) FROM QVCASE")) << Shown(row.name);
            EXPECT_EQ(roleRows, Scalar("SELECT count(*) FROM QVROLE")) << Shown(row.name);
            continue;
        }
        // The location is a whole name; the name search takes patterns and keeps them.
        cases.FindByLocation(location, found);
        // The twin "Ann" would be found here if the location were taken as a pattern.
        EXPECT_TRUE(found.empty()) << row.name;
        cases.FindByName(pattern, found);
        EXPECT_FALSE(found.empty()) << row.name << " as a pattern finds " << row.twin;
        const LIdent id = cases.Add(theCase);
        ASSERT_FALSE(id.IsEmpty()) << row.name;
        EXPECT_EQ(row.name, Where("SELECT C_NAME FROM QVCASE WHERE C_UID = ", static_cast<int32_t>(id.ToULong())));
        const int roleId = roles.Add(role);
        // Role ids are plain positive numbers, so -1 for a refusal cannot be taken for one.
        ASSERT_GT(roleId, 0) << row.name;
        EXPECT_EQ(row.name, Where("SELECT RL_NAME FROM QVROLE WHERE RL_UID = ", roleId));
    }
}

TEST_P(NameText, RepositoryNameAndOptions)
{
    // Kept to show at each refusal that the repository's own row still has its first name.
    const std::string stored = Text("SELECT R_NAME FROM QVREPOSITORY");
    const int32_t user = User("options");
    // One twin among the repository's options and one among the user's, both under the key "Ann",
    // since the two are stored in different tables.
    ASSERT_TRUE(m_pRepository->AddOption(LString("Ann"), LString("twin value"), false));
    ASSERT_TRUE(m_pRepository->AddOption(user, LString("Ann"), LString("TRUE"), false));
    for (const SName& row : kNames) {
        const long options = Scalar("SELECT count(*) FROM QVREPOPTIONS");
        const long preferences = Scalar("SELECT count(*) FROM QVUSERPREF");
        if (HoldsNul(row.name)) {
            // Refused both plain and enciphered, so the key is checked whichever way the value
            // would be written.
            EXPECT_FALSE(m_pRepository->AddOption(row.name, LString("value"), false)) << Shown(row.name);
            EXPECT_FALSE(m_pRepository->AddOption(row.name, LString("value"), true)) << Shown(row.name);
            EXPECT_TRUE(m_pRepository->GetOption(row.name).empty()) << Shown(row.name);
            // The answer is not looked at. What counts is that the rows below stay the same,
            // because a key cut to "Ann" would have removed the twin.
            m_pRepository->RemoveOption(row.name);
            EXPECT_FALSE(m_pRepository->AddOption(user, row.name, LString("TRUE"), false)) << Shown(row.name);
            // A user's option that is not there reads as "FALSE", whereas a repository option that
            // is not there reads as an empty text.
            EXPECT_EQ("FALSE", m_pRepository->GetOption(user, row.name)) << Shown(row.name);
            // Only the object takes the name; the row is compared with the text read at the start
            // of the test.
            m_pRepository->GetName() = row.name;
            EXPECT_FALSE(m_pRepository->Store()) << Shown(row.name);
            EXPECT_EQ(stored, Text("SELECT R_NAME FROM QVREPOSITORY"));
            EXPECT_EQ(options, Scalar("SELECT count(*) FROM QVREPOPTIONS")) << Shown(row.name);
            EXPECT_EQ(preferences, Scalar("SELECT count(*) FROM QVUSERPREF")) << Shown(row.name);
        } else {
            ASSERT_TRUE(m_pRepository->AddOption(row.name, LString("own " + row.name), false)) << row.name;
            EXPECT_EQ("own " + row.name, m_pRepository->GetOption(row.name));
            // Must take this one row only: with the key as a pattern, removing "%" would remove
            // "Ann" too, which the check after the branch would show.
            EXPECT_TRUE(m_pRepository->RemoveOption(row.name));
            EXPECT_TRUE(m_pRepository->GetOption(row.name).empty()) << row.name;
            // The user has only "Ann" set, so a match by pattern would answer "TRUE" here.
            EXPECT_EQ("FALSE", m_pRepository->GetOption(user, row.name)) << row.name;
        }
        // Checked after both branches, so each round proves that the twins came through the adds
        // and removals unharmed.
        EXPECT_EQ("twin value", m_pRepository->GetOption(LString("Ann")));
        EXPECT_EQ("TRUE", m_pRepository->GetOption(user, LString("Ann")));
    }
    // A value holding a NUL is refused before the option it would replace is removed, enciphered
    // (the cipher would end it there) or not.
    for (bool encipher : {false, true}) {
        // Cut at the NUL, the values would be stored as "twin" and "TR". The old values must still
        // answer afterwards, which they would not if the option had been removed first.
        EXPECT_FALSE(m_pRepository->AddOption(LString("Ann"), LString("twin\0value"s), encipher));
        EXPECT_FALSE(m_pRepository->AddOption(user, LString("Ann"), LString("TR\0UE"s), encipher));
        EXPECT_EQ("twin value", m_pRepository->GetOption(LString("Ann")));
        EXPECT_EQ("TRUE", m_pRepository->GetOption(user, LString("Ann")));
    }
}

} // namespace

TAVREL_ENGINE_SUITE(NameText);
