// The directory importer on every engine's repository, with the run's directory server for
// the group memberships: the password rules, new and existing users, each user's writes all or
// nothing and told once its batch is committed, groups made or found, memberships made equal,
// and what the caller is told.
#include "directory/tests/support/DirectoryTestServer.h"
#include "foundation/settings/LPassword.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/directory/CActiveDirectory.h"
#include "qvadmin/directory/CActiveDirectoryImporter.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "repositorydb/tests/support/RepositoryRows.h"

#include <set>

using namespace ActiveDirectory;
using QVFC::LIdent;
using QVFC::TPtr;

namespace {

class RecordingNotify : public IAdImportNotify {
public:
    void OnStatus(const CString& text) override { events.push_back(std::string("status ") + text.GetString()); }
    void OnStep() override { events.push_back("step"); }
    void OnUserAdded(const LIdent& user) override { events.push_back("user " + std::to_string(user.ToULong())); }
    void OnAddUserException(QVDB::Exception&, const CString& text) override
    {
        events.push_back(std::string("user-error ") + text.GetString());
    }
    void OnAddGroupException(QVDB::Exception&, const CString& text) override
    {
        events.push_back(std::string("group-error ") + text.GetString());
    }
    void OnUpdateGroupMembersException(QVDB::Exception&, const CString& text) override
    {
        events.push_back(std::string("members-error ") + text.GetString());
    }
    void OnGroupAdded(const LIdent& group) override { events.push_back("group " + std::to_string(group.ToULong())); }

    std::vector<std::string> events;
};

class Importer : public admintest::AdminRepositoryTest {
protected:
    void SetUp() override
    {
        AdminRepositoryTest::SetUp();
        if (IsSkipped())
            return;
        if (!directorytest::FindLdapServer(&m_server))
            GTEST_SKIP() << "no directory server in this run";
        directorytest::PointSettingsAt(m_server);
        CCXLogger::InitLoggerWithSink(m_sink);
        m_business = repotest::AddBusiness(Db(), "Firm");
        m_role = BuilderScalar("SELECT MIN(RL_UID) FROM QVROLE WHERE RL_TYPE = 0");
        m_users = m_pBuilder->GetFactoryOf<QVDB::IUserFactory>().Get();
        m_groups = m_pBuilder->GetFactoryOf<QVDB::IQuarrelFactory>().Get();
        ASSERT_TRUE(m_users && m_groups);
    }
    void TearDown() override
    {
        CCXLogger::Destroy();
        AdminRepositoryTest::TearDown();
    }

    static CAdUser AdUser(const char* account, const char* first, const char* last, bool disabled)
    {
        CAdUser user;
        user.SetSAMAccountName(account);
        user.SetGivenName(first);
        user.SetSN(last);
        user.SetDisabled(disabled ? 514 : 512);
        return user;
    }
    static CAdGroup AdGroup(const char* name)
    {
        CAdGroup group;
        group.SetName(name);
        group.SetDistinguishedName(CString(directorytest::GroupDn(name)));
        return group;
    }
    void Import(const std::vector<CAdUser>& users, const std::vector<CAdGroup>& groups, const char* password = "secret1",
                bool deactivate = false, bool lowerCase = false, int32_t business = 0)
    {
        CActiveDirectoryImporter importer(m_pBuilder, LIdent(business ? business : m_business), &m_notify);
        importer.Import(users, groups, 'A', m_role, {{"TM", "ADM", "Administrative Privileges", 3}}, password,
                        deactivate, lowerCase, !groups.empty());
    }
    LIdent Id(const char* name)
    {
        TPtr<QVDB::IUser> user = m_users->FindByUsername(name);
        return user ? user->GetIdent() : LIdent();
    }
    std::string Ev(const char* kind, const LIdent& id) { return std::string(kind) + " " + std::to_string(id.ToULong()); }
    std::multiset<std::string> Members(const LIdent& group)
    {
        std::vector<QVDB::SUserEntry> users;
        m_groups->FindByUID(group)->GetUsers(users);
        std::multiset<std::string> names;
        for (const QVDB::SUserEntry& u : users)
            names.insert(m_users->FindByUID(u.m_ident)->GetUserName());
        return names;
    }
    LIdent NewGroup(const char* name, int type = 0)
    {
        TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(m_groups->CreateEntity().Get()));
        group->GetName() = name;
        group->GetType() = type;
        return m_groups->Add(group);
    }
    int LogLinesWith(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : m_sink->Texts())
            n += line.find(text) != std::string::npos;
        return n;
    }

    directorytest::LdapServer m_server;
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    RecordingNotify m_notify;
    int32_t m_business = 0;
    long m_role = 0;
    TPtr<QVDB::IUserFactory> m_users;
    TPtr<QVDB::IQuarrelFactory> m_groups;
};

TEST_P(Importer, PasswordRulesStopTheImportBeforeAnyWrite)
{
    const long users = BuilderScalar("SELECT COUNT(*) FROM QVUSER");
    const std::pair<const char*, const char*> refused[] = {
        {"12345", "Password must be a minimum of 6 characters!"},
        {"", "Password must be a minimum of 6 characters!"},
        {"123456789012345678901", "Password can be a maximum of 20 characters!"},
        // Characters count, not bytes: five two-byte letters are too few, 21 too many.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "Password must be a minimum of 6 characters!"},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
         "12345678901234",
         "Password can be a maximum of 20 characters!"},
    };
    for (const auto& [password, message] : refused) {
        try {
            Import({AdUser("AArcher", "Ann", "Archer", false)}, {}, password);
            FAIL() << password;
        } catch (const CString& text) {
            EXPECT_EQ(CString(message), text);
        }
    }
    EXPECT_TRUE(m_notify.events.empty());
    EXPECT_EQ(users, BuilderScalar("SELECT COUNT(*) FROM QVUSER"));
    // Without users the rules do not apply: only the groups are imported.
    EXPECT_NO_THROW(Import({}, {AdGroup("Empty")}, "12345"));
    EXPECT_EQ(users, BuilderScalar("SELECT COUNT(*) FROM QVUSER"));
    // Twenty three-byte characters are 60 bytes and still within the limit; three two-byte ones
    // (six bytes) are too few, six of them are enough.
    const std::string euros = [] {
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += "\xE2\x82\xAC";
        return text;
    }();
    EXPECT_NO_THROW(Import({AdUser("euro", "", "", false)}, {}, euros.c_str()));
    EXPECT_EQ(euros, m_users->FindByUsername("euro")->GetPassword().GetClearText());
    EXPECT_THROW(Import({AdUser("short", "", "", false)}, {}, "\xC3\xA9\xC3\xA9\xC3\xA9"), CString);
    EXPECT_NO_THROW(Import({AdUser("accents", "", "", false)}, {}, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    for (const char* bound : {"123456", "12345678901234567890"})
        EXPECT_NO_THROW(Import({AdUser(bound, "", "", false)}, {}, bound)) << bound;
    EXPECT_EQ("123456", m_users->FindByUsername("123456")->GetPassword().GetClearText());
}

TEST_P(Importer, DirectoryModeGivesEveryNewUserThePaddedDirectoryPassword)
{
    ASSERT_TRUE(m_pBuilder->GetRepository()->AddOption("AuthDomain", "TAVREL", false));
    // Any default password is accepted and ignored.
    Import({AdUser("AArcher", "Ann", "Archer", false), AdUser("BBaker", "Bob", "Baker", false)}, {}, "x");
    const QVFC::LString ann = m_users->FindByUsername("AArcher")->GetPassword().GetClearText();
    const QVFC::LString bob = m_users->FindByUsername("BBaker")->GetPassword().GetClearText();
    const std::string base = QVFC::DirectoryDefaultPassword();
    ASSERT_EQ(20u, ann.size());
    EXPECT_EQ(base + QVFC::kPasswordPadMarker, ann.substr(0, base.size() + 1));
    EXPECT_EQ(ann, bob) << "one import, one password";
    Import({AdUser("plain", "", "", false)}, {}, "x");
    EXPECT_NE(ann, m_users->FindByUsername("plain")->GetPassword().GetClearText()) << "padding is random";
    EXPECT_EQ(0, LogLinesWith(base));
    EXPECT_EQ(0, LogLinesWith(ann));
}

TEST_P(Importer, NewUsersTakeTheDefaultsAndExistingOnesAreOnlyDeactivated)
{
    Import({AdUser("AArcher", "Ann", "Archer", false), AdUser("BBaker", "Bob", "Baker", true),
            AdUser("plain", "", "", false)},
           {}, "secret1", false, true);
    const LIdent ann = Id("aarcher"), bob = Id("bbaker"), plain = Id("plain");
    ASSERT_FALSE(ann.IsEmpty());
    TPtr<QVDB::IUser> read = m_users->FindByUID(ann);
    EXPECT_EQ("aarcher", read->GetUserName());
    EXPECT_EQ("Ann", read->GetFirstName());
    EXPECT_EQ("Archer", read->GetLastName());
    EXPECT_EQ('A', read->GetState());
    EXPECT_EQ("secret1", read->GetPassword().GetClearText());
    EXPECT_EQ('I', m_users->FindByUID(bob)->GetState()) << "a disabled account is not active";
    EXPECT_EQ(3, BuilderScalar("SELECT COUNT(*) FROM QVBUSINESSENTITYUSER WHERE BEU_BEUID = " + std::to_string(m_business)));
    EXPECT_EQ(m_role, BuilderScalar("SELECT BUR_RLUID FROM QVBUSINESSUSERROLE WHERE BUR_UUID = " +
                                    std::to_string(ann.ToULong()) + " AND BUR_RLUID IN (SELECT RL_UID FROM QVROLE WHERE RL_TYPE = 0)"));
    EXPECT_EQ(1, BuilderScalar("SELECT COUNT(*) FROM QVROLEPERMISSION, QVBUSINESSUSERROLE WHERE RP_RLUID = BUR_RLUID "
                               "AND RP_PMUID = 'ADM' AND BUR_UUID = " + std::to_string(ann.ToULong())));
    // The users are told once their batch is committed, here at the end.
    EXPECT_EQ((std::vector<std::string>{"status Importing user: aarcher", "status Importing user: bbaker",
                                        "status Importing user: plain", Ev("user", ann), "step", Ev("user", bob),
                                        "step", Ev("user", plain), "step"}),
              m_notify.events);

    // Again, the accounts now disabled in the directory: without deactivate nothing changes;
    // with it only the state of a user not yet inactive, and no step is reported.
    m_notify.events.clear();
    Import({AdUser("AArcher", "Other", "Names", true), AdUser("BBaker", "Bob", "Baker", true)}, {}, "other12", false, true);
    EXPECT_EQ('A', m_users->FindByUID(ann)->GetState());
    Import({AdUser("AArcher", "Other", "Names", true), AdUser("BBaker", "Bob", "Baker", true)}, {}, "other12", true, true);
    read = m_users->FindByUID(ann);
    EXPECT_EQ('I', read->GetState());
    EXPECT_EQ("Ann", read->GetFirstName());
    EXPECT_EQ("secret1", read->GetPassword().GetClearText());
    EXPECT_EQ((std::vector<std::string>{"status Importing user: aarcher", "status Importing user: bbaker",
                                        "status Importing user: aarcher", "status Importing user: bbaker",
                                        Ev("user", ann)}),
              m_notify.events);
}

TEST_P(Importer, AUsersWritesAreOneTransaction)
{
    const long users = BuilderScalar("SELECT COUNT(*) FROM QVUSER");
    // No business of that identifier: the user row written first goes with the rest, the
    // failure is reported without a step, and the next user still comes.
    Import({AdUser("AArcher", "Ann", "Archer", false), AdUser("BBaker", "Bob", "Baker", false)}, {}, "secret1", false,
           false, 999999);
    EXPECT_EQ(users, BuilderScalar("SELECT COUNT(*) FROM QVUSER"));
    ASSERT_EQ(4u, m_notify.events.size());
    EXPECT_EQ("status Importing user: AArcher", m_notify.events[0]);
    EXPECT_EQ(0u, m_notify.events[1].rfind("user-error ", 0)) << m_notify.events[1];
    EXPECT_NE(std::string::npos, m_notify.events[1].find(", type=2, code=0")) << m_notify.events[1];
    EXPECT_EQ("status Importing user: BBaker", m_notify.events[2]);
    EXPECT_EQ(0u, m_notify.events[3].rfind("user-error ", 0)) << m_notify.events[3];
}

TEST_P(Importer, GroupsAreMadeOrFoundAndTheirMembershipMadeEqual)
{
    Import({AdUser("AArcher", "Ann", "Archer", false), AdUser("BBaker", "Bob", "Baker", false),
            AdUser("plain", "", "", false)},
           {}, "secret1", false, true);
    repotest::AddUser(Db(), "zed");
    const LIdent solo = NewGroup("Solo");
    ASSERT_TRUE(m_groups->FindByUID(solo)->AddUser(Id("zed")));
    ASSERT_TRUE(m_groups->FindByUID(solo)->AddUser(Id("aarcher")));
    NewGroup("CycleA", 1); // a case's own group of that name is no match

    m_notify.events.clear();
    Import({}, {AdGroup("Staff"), AdGroup("Solo"), AdGroup("CycleA")});
    std::vector<QVDB::SQuarrelEntry> found;
    m_groups->FindByName("Staff", found);
    ASSERT_EQ(1u, found.size());
    const LIdent staff = found[0].m_ident;
    found.clear();
    m_groups->FindByName("CycleA", found);
    ASSERT_EQ(1u, found.size());
    const LIdent cycle = found[0].m_ident;
    EXPECT_EQ(0, found[0].m_nType);

    // Ann comes twice through the nesting but is one member; p(*)\q is no repository user.
    EXPECT_EQ((std::multiset<std::string>{"aarcher", "bbaker", "plain"}), Members(staff));
    EXPECT_EQ((std::multiset<std::string>{"aarcher"}), Members(solo)) << "zed is no directory member";
    EXPECT_EQ((std::multiset<std::string>{"bbaker", "plain"}), Members(cycle));
    // The existing group's exists error (code 11) is not reported.
    EXPECT_EQ((std::vector<std::string>{"status Importing group: Staff", Ev("group", staff), "step",
                                        "status Importing group: Solo", "step", "status Importing group: CycleA",
                                        Ev("group", cycle), "step"}),
              m_notify.events);

    // Again: nothing to change.
    m_notify.events.clear();
    Import({}, {AdGroup("Staff")});
    EXPECT_EQ((std::multiset<std::string>{"aarcher", "bbaker", "plain"}), Members(staff));
    EXPECT_EQ((std::vector<std::string>{"status Importing group: Staff", "step"}), m_notify.events);
}

TEST_P(Importer, AGroupsWritesCostTheSameWhateverItsMembers)
{
    // The users made by the same import, their names lower-cased: the members are known by
    // their directory names without a look-up, and each group is written by a fixed number of
    // statements, with one member (Solo) as with four (Staff, Ann twice through its nesting).
    CActiveDirectoryImporter importer(m_pBuilder, LIdent(m_business), &m_notify);
    importer.ImportUsers({AdUser("AArcher", "Ann", "Archer", false), AdUser("BBaker", "Bob", "Baker", false),
                          AdUser("plain", "", "", false), AdUser("p(*)\\q", "Paren", "Comma", false)},
                         'A', m_role, {}, "secret1", false, true);
    const auto statements = [&](const char* group, CActiveDirectoryImporter* by = nullptr) {
        const uint64_t before = Db().GetConnection()->Engine().Counts().statements;
        (by ? *by : importer).ImportGroups({AdGroup(group)});
        return Db().GetConnection()->Engine().Counts().statements - before;
    };
    // A first round prepares the statements (PostgreSQL counts the preparing); the groups are
    // then taken away and made again.
    statements("Solo");
    statements("Staff");
    BuilderExec("DELETE FROM QVQUARRELUSER");
    BuilderExec("DELETE FROM QVQUARREL");
    m_notify.events.clear();
    const uint64_t solo = statements("Solo");
    EXPECT_EQ(solo, statements("Staff"));
    std::vector<QVDB::SQuarrelEntry> found;
    m_groups->FindByName("Solo", found);
    m_groups->FindByName("Staff", found);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ((std::multiset<std::string>{"aarcher"}), Members(found[0].m_ident));
    EXPECT_EQ((std::multiset<std::string>{"aarcher", "bbaker", "plain", "p(*)\\q"}), Members(found[1].m_ident));
    EXPECT_EQ((std::vector<std::string>{"status Importing group: Solo", Ev("group", found[0].m_ident), "step",
                                        "status Importing group: Staff", Ev("group", found[1].m_ident), "step"}),
              m_notify.events);

    // An importer that made none of the users looks a member up once, in the first group that
    // has it (Ann in Solo, then in LocalAdmins).
    BuilderExec("DELETE FROM QVQUARRELUSER");
    BuilderExec("DELETE FROM QVQUARREL");
    CActiveDirectoryImporter other(m_pBuilder, LIdent(m_business), nullptr);
    EXPECT_EQ(solo + 1, statements("Solo", &other));
    EXPECT_EQ(solo, statements("LocalAdmins", &other));
    found.clear();
    m_groups->FindByName("LocalAdmins", found);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ((std::multiset<std::string>{"aarcher"}), Members(found[0].m_ident));
}

TEST_P(Importer, DirectoryErrorsEndTheImportAfterWhatCameBefore)
{
    CAdGroup gone = AdGroup("Gone");
    EXPECT_THROW(Import({AdUser("AArcher", "Ann", "Archer", false)}, {AdGroup("Solo"), gone}), _com_error);
    EXPECT_FALSE(Id("AArcher").IsEmpty());
    std::vector<QVDB::SQuarrelEntry> found;
    m_groups->FindByName("Solo", found);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ((std::multiset<std::string>{"AArcher"}), Members(found[0].m_ident));
    // The group whose members could not be read was made before the directory failed, and stays.
    found.clear();
    m_groups->FindByName("Gone", found);
    ASSERT_EQ(1u, found.size());
    EXPECT_TRUE(Members(found[0].m_ident).empty());
    EXPECT_EQ(Ev("group", found[0].m_ident), m_notify.events.back());

    CActiveDirectoryImporter importer(m_pBuilder, LIdent(m_business), nullptr);
    EXPECT_TRUE(importer.IsActiveDirectoryAvailable());
    directorytest::PointSettingsAtNothing();
    importer.SetRootPath(m_server.base.c_str());
    EXPECT_FALSE(importer.IsActiveDirectoryAvailable());
}

TAVREL_ENGINE_SUITE(Importer);

} // namespace
