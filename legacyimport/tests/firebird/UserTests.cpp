// The user entity of the Firebird back end on seeded repositories: its row, businesses, groups,
// group services and sessions.
#include "legacyimport/firebird/LUserImpl.h"
#include "legacyimport/firebird/RowReaders.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using fbtest::Ident;
using QVFC::LIdent;
using QVFC::TPtr;

std::multiset<std::string> Names(const std::vector<QVDB::SQuarrelEntry>& list)
{
    // A multiset makes the order irrelevant but keeps repeated names, so a group listed twice
    // shows up.
    std::multiset<std::string> names;
    for (const auto& entry : list)
        names.insert(entry.m_strName);
    return names;
}

class UserTest : public fbtest::CSeededTest {
protected:
    void SetUp() override
    {
        CSeededTest::SetUp();
        if (IsSkipped())
            return;
        m_users = Factory<QVDB::IUserFactory>();
        ASSERT_TRUE(m_users);
        // The rows have to exist before FindByUID, because m_ann is the object read from the first
        // of them. Bob is there to show that changes to Ann leave other users alone.
        m_seed->User({.uid = "0A", .first = "Ann", .last = "Lee", .email = "ann@x", .username = "ann"})
            .User({.uid = "0B", .first = "Bob", .username = "bob"});
        m_ann = m_users->FindByUID(Ident("0a"));
        ASSERT_TRUE(m_ann);
        m_impl = dynamic_cast<FBDB::LUserImpl*>(m_ann.Get());
        ASSERT_TRUE(m_impl);
    }

    TPtr<QVDB::IUserFactory> m_users;
    TPtr<QVDB::IUser> m_ann;
    // Gives access to the methods the tests call on the implementation. It owns nothing and is
    // valid only while m_ann holds the object.
    FBDB::LUserImpl* m_impl = nullptr;
};

TEST_F(UserTest, StoreWritesTheRowAndALegacyGuidOrNull)
{
    // Changed by SQL after the object was read, so that Store has an old GUID to replace and
    // Logoff a flag to clear.
    m_seed->Exec("UPDATE QVUser SET u_legacyguid = 'old', u_loggedin = 1 WHERE u_uid = '0A'");
    // The getters return references, so these assignments change only the object; the row follows
    // with Store.
    m_ann->GetLastName() = "O'Lee";
    m_ann->GetCountry() = "NZ";
    m_ann->GetState() = 'I';
    m_ann->GetLegacyGuid().clear();
    EXPECT_TRUE(m_ann->Store());
    EXPECT_EQ("O'Lee", m_seed->Text("SELECT u_lastname FROM QVUser WHERE u_uid = '0A'"));
    EXPECT_EQ("I", m_seed->Text("SELECT u_state FROM QVUser WHERE u_uid = '0A'"));
    EXPECT_EQ("NZ", m_seed->Text("SELECT u_country FROM QVUser WHERE u_uid = '0A'"));
    EXPECT_EQ("(null)", m_seed->Text("SELECT u_legacyguid FROM QVUser WHERE u_uid = '0A'"));
    m_ann->GetLegacyGuid() = "{G}";
    m_ann->Store();
    EXPECT_EQ("{G}", m_seed->Text("SELECT u_legacyguid FROM QVUser WHERE u_uid = '0A'"));
    m_ann->Logoff();
    EXPECT_EQ(0, m_seed->Number("SELECT u_loggedin FROM QVUser WHERE u_uid = '0A'"));
    // Would differ if the update were not limited to the user's own row.
    EXPECT_EQ("bob", m_seed->Text("SELECT u_username FROM QVUser WHERE u_uid = '0B'"));
}

TEST_F(UserTest, DeleteRemovesPreferencesAndRowOnly)
{
    m_ann->SetPref("theme", "dark");
    // One preference for each user: the single row left after the deletion must be this one.
    m_users->FindByUID(Ident("0b"))->SetPref("theme", "light");
    m_seed->Quarrel(1, "G").QuarrelUser(1, "0A");
    EXPECT_TRUE(m_ann->Delete());
    EXPECT_EQ(0, m_seed->Number("SELECT COUNT(*) FROM QVUser WHERE u_uid = '0A'"));
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVUserPref"));
    // The membership row outlives the user, so a caller who wants it gone has to remove it
    // separately.
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVQuarrelUser"));
    // The object stays usable; storing a gone row changes nothing.
    EXPECT_TRUE(m_ann->Store());
    EXPECT_EQ(1, m_users->Count());
}

TEST_F(UserTest, DeleteLosesNothingWhenTheRowDeleteFails)
{
    m_ann->SetPref("theme", "dark");
    // A row that names the user and refuses its deletion.
    m_seed->Exec("CREATE TABLE Holder (h_uid VARCHAR(64) REFERENCES QVUser (u_uid))");
    m_seed->Exec("INSERT INTO Holder VALUES ('0A')");
    try {
        m_ann->Delete();
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("IUser::Delete", e.Origin());
    }
    // Preferences and row go together or not at all: when the row cannot be deleted, the
    // preference must still be there.
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVUserPref"));
    EXPECT_EQ("dark", m_ann->GetPref("theme"));
}

TEST_F(UserTest, BusinessesAndGroupsOfTheUser)
{
    m_seed->Business("B1", "First").Business("B2", "Second");
    EXPECT_TRUE(m_ann->AddBusiness(Ident("b1")));
    std::vector<QVDB::SBusinessEntry> businesses;
    m_ann->GetBusinesses(businesses);
    ASSERT_EQ(1u, businesses.size());
    EXPECT_EQ("First", businesses[0].m_strDisplayName);
    EXPECT_TRUE(m_ann->RemoveBusiness(Ident("b1")));

    // The last value is the group's type, 0 when left out. Ann ends up in groups 1, 2 and 3, but
    // GetQuarrels leaves out the type 1 group, even though the membership exists.
    m_seed->Quarrel(1, "Ordinary").Quarrel(2, "Case own", 1).Quarrel(3, "Other", 2).QuarrelUser(2, "0A");
    EXPECT_TRUE(m_ann->AddQuarrel(FBDB::GroupIdent(1)));
    EXPECT_TRUE(m_ann->AddQuarrel(FBDB::GroupIdent(3)));
    EXPECT_THROW(m_ann->AddQuarrel(FBDB::GroupIdent(1)), QVDB::Exception) << "a member already";
    std::vector<QVDB::SQuarrelEntry> groups;
    m_ann->GetQuarrels(groups);
    EXPECT_EQ((std::multiset<std::string> {"Ordinary", "Other"}), Names(groups));
    EXPECT_TRUE(m_ann->RemoveQuarrel(FBDB::GroupIdent(3)));
    EXPECT_TRUE(m_ann->RemoveQuarrel(FBDB::GroupIdent(9))) << "not a member: still true";
    // A short identifier is group 0.
    EXPECT_TRUE(m_ann->RemoveQuarrel(Ident("01")));
    // Three memberships less the removed group 3 leaves groups 1 and 2. The removals for group 9
    // and group 0 matched no row.
    EXPECT_EQ(2, m_seed->Number("SELECT COUNT(*) FROM QVQuarrelUser WHERE qu_uuid = '0A'"));
}

TEST_F(UserTest, SessionsThroughTheUsersGroups)
{
    // Session 51 is reached through three of Ann's groups and the closed session 52 through one.
    m_seed->Quarrel(1, "G1").Quarrel(2, "G2").Quarrel(3, "Own", 1).QuarrelUser(1, "0A").QuarrelUser(2, "0A")
        .QuarrelUser(3, "0A")
        .Session("51", "Open")
        .Session("52", "Closed", 1)
        .SessionQuarrel("51", 1)
        .SessionQuarrel("51", 2)
        .SessionQuarrel("51", 3)
        .SessionQuarrel("52", 1);
    std::vector<FBDB::SSessionEntry> sessions;
    m_impl->GetSessions(false, sessions);
    std::multiset<std::string> names;
    for (const auto& s : sessions)
        names.insert(s.m_strName);
    EXPECT_EQ((std::multiset<std::string> {"Open", "Open", "Open"}), names) << "once per group that reaches it";
    sessions.clear();
    // With closed sessions included, the three entries for session 51 and the one for session 52
    // make 4. A caller who wants each session once has to remove the repeats.
    m_impl->GetSessions(true, sessions);
    EXPECT_EQ(4u, sessions.size());

    std::vector<QVDB::SQuarrelEntry> groups;
    m_impl->GetSessionQuarrels(Ident("51"), groups);
    EXPECT_EQ((std::multiset<std::string> {"G1", "G2"}), Names(groups)) << "type 0 only";

    EXPECT_THROW(m_impl->SetSessionPerms(Ident("51"), {}), QVDB::Exception);
    std::vector<QVDB::SPermissionEntry> perms;
    // Both methods have the same signature, so one loop covers them. Each must throw, and the
    // handler accepts either method's name as the origin.
    for (auto call : {&FBDB::LUserImpl::GetSessionPerms, &FBDB::LUserImpl::GetAllSessionPerms}) {
        try {
            (m_impl->*call)(Ident("51"), perms);
            ADD_FAILURE();
        } catch (const QVDB::Exception& e) {
            EXPECT_TRUE(std::string(e.Origin()) == "IUser::GetSessionPerms" ||
                        std::string(e.Origin()) == "IUser::GetAllSessionPerms");
        }
    }
}

TEST_F(UserTest, GroupServicesWithNullAndEmptyCharacters)
{
    // The three services differ in the type column: a character, NULL and empty text. Only the
    // last one cannot be read.
    m_seed->Quarrel(1, "G").Service("S1", "Print", "P", "A").Service("S2", "Null type", nullptr, "B")
        .Service("S3", "Empty type", "", "C");
    EXPECT_TRUE(m_impl->AddQuarrelService(FBDB::GroupIdent(1), "S1"));
    EXPECT_TRUE(m_impl->AddQuarrelService(FBDB::GroupIdent(1), "S2"));
    std::vector<FBDB::SServiceEntry> services;
    m_impl->GetQuarrelServices(FBDB::GroupIdent(1), services);
    ASSERT_EQ(2u, services.size());
    // The entries are told apart by identifier because no order is assumed.
    for (const auto& s : services) {
        if (s.m_strIdent == "S1") {
            EXPECT_EQ('P', s.m_cType);
            EXPECT_EQ('A', s.m_cState);
        } else {
            // NULL reads as the character 0, so callers can tell a missing type from a real one.
            EXPECT_EQ(0, s.m_cType);
            EXPECT_EQ('B', s.m_cState);
        }
    }
    m_impl->AddQuarrelService(FBDB::GroupIdent(1), "S3");
    services.clear();
    try {
        // The empty type in S3 fails the whole call, although S1 and S2 were readable a moment
        // ago.
        m_impl->GetQuarrelServices(FBDB::GroupIdent(1), services);
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("IUser::GetQuarrelServices", e.Origin());
    }
    // Removal does not need to read the type, so the entry that broke the list can still be taken
    // out. S1 and S2 remain.
    EXPECT_TRUE(m_impl->RemoveQuarrelService(FBDB::GroupIdent(1), "S3"));
    EXPECT_EQ(2, m_seed->Number("SELECT COUNT(*) FROM QVQuarrelUserService"));
}

} // namespace
