// The exports over a seeded repository on every engine: the group/user list file with its
// permission and password flags, sorted users and members, a failed user in the summary and the
// file still whole; the case list without cases; the repository report by case and by user.
#include "qvadmin/base/Util.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/lists/CImListFileReader.h"
#include "qvadmin/lists/CRepositoryExporter.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/tests/support/ImListRepository.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/settings/LPassword.h"
#include "platform/registry/tests/TempHome.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/tests/support/RepositoryRows.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using QVFC::LIdent;
using QVFC::TPtr;

namespace {

// Read in binary, so that the CR LF line ends can be compared as written. A file that is not there
// gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hands the exports what the document would: maps of the entries that exist, and callbacks that
// read one full user, group or case from the repository. A test adds its rows, calls Load to fill
// the maps and then exports; an entry added after Load is missing from the maps, while changes to
// a user are still seen through the callbacks.
class RepositoryExports : public admintest::AdminRepositoryTest {
protected:
    void SetUp() override
    {
        AdminRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_users = m_pBuilder->GetFactoryOf<QVDB::IUserFactory>();
        m_groups = m_pBuilder->GetFactoryOf<QVDB::IQuarrelFactory>();
        m_cases = m_pBuilder->GetFactoryOf<QVDB::ICaseFactory>();
        ASSERT_TRUE(m_users && m_groups && m_cases);
        m_business = LIdent(repotest::AddBusiness(Db()));
        m_sources.m_pCases = &m_caseMap;
        m_sources.m_pUsers = &m_userMap;
        m_sources.m_pQuarrels = &m_groupMap;
        m_sources.m_businessId = m_business;
        m_sources.m_getUser = [this](const LIdent& id) {
            // The identifier is compared at each call, so a test can pick the user to fail at any
            // time. Left as it is made, m_failingUser matches none of the added users and each
            // read goes through to the factory.
            if (id == m_failingUser)
                throw QVDB::Exception(QVDB::Exception::eSystem, "test", 5, 0, "lost");
            return m_users->FindByUID(id);
        };
        m_sources.m_getQuarrel = [this](const LIdent& id) { return m_groups->FindByUID(id); };
        m_sources.m_getCase = [this](const LIdent& id) { return m_cases->FindByUID(id); };
    }

    // A user of the business with a user type (role number) and business permissions.
    LIdent AddUser(const std::string& name, const std::string& first, const std::string& last, char state, int role,
                   const std::vector<std::string>& permissions)
    {
        TPtr<QVDB::IEntity> entity = m_users->CreateEntity();
        TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(entity.Get()));
        user->GetUserName() = name;
        user->GetFirstName() = first;
        user->GetLastName() = last;
        user->GetState() = state;
        // Legacy fills the name up with zeros in front: "zed" becomes 37 zeros and then zed, 40
        // characters in all. A name longer than 40 would make the subtraction wrap around, so test
        // names have to stay short.
        user->GetLegacyGuid() = Legacy(name);
        user->GetPassword().SetClearText(("pw-" + name).c_str());
        const LIdent id = m_users->Add(user, nullptr);
        EXPECT_TRUE(user->AddBusiness(m_business));
        EXPECT_TRUE(user->SetBusinessRole(m_business, role));
        std::vector<QVDB::SPermissionEntry> list;
        for (const std::string& code : permissions)
            list.push_back({"TM", code, code, 3});
        EXPECT_TRUE(user->SetBusinessPerms(m_business, list));
        return id;
    }
    LIdent AddGroup(const std::string& name, const std::vector<LIdent>& members)
    {
        TPtr<QVDB::IEntity> entity = m_groups->CreateEntity();
        TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(entity.Get()));
        group->GetName() = name;
        const LIdent id = m_groups->Add(group, nullptr);
        for (const LIdent& member : members)
            EXPECT_TRUE(group->AddUser(member));
        return id;
    }
    // The caches as the document's load fills them.
    void Load()
    {
        // Asks for the users of the test's business, but for groups and cases without such a
        // limit. The maps get copies of the entries as they are now, and nothing is removed from
        // them, so a second call only adds or replaces.
        std::vector<QVDB::SUserEntryEx> users;
        m_users->GetUsersEx(users, &m_business);
        for (const auto& u : users)
            m_userMap[u.m_ident] = u;
        std::vector<QVDB::SQuarrelEntry> groups;
        m_groups->GetQuarrels(groups);
        for (const auto& g : groups)
            m_groupMap[g.m_ident] = g;
        std::vector<QVDB::SCaseEntry> cases;
        m_cases->GetCases(cases);
        for (const auto& c : cases)
            m_caseMap[c.m_ident] = c;
    }
    // A version 8 identifier: 40 characters.
    static std::string Legacy(const std::string& name) { return std::string(40 - name.size(), '0') + name; }
    // Expected passwords are made by the same class that holds the user's password, so the
    // comparison rests on equal clear text giving equal encoded text and not on a spelled-out
    // value.
    static std::string Encoded(const char* clear)
    {
        QVFC::LPassword password;
        password.SetClearText(clear);
        return password.GetEncoded();
    }

    TPtr<QVDB::IUserFactory> m_users;
    TPtr<QVDB::IQuarrelFactory> m_groups;
    TPtr<QVDB::ICaseFactory> m_cases;
    LIdent m_business, m_failingUser;
    SExportSources::CaseMap m_caseMap;
    SExportSources::UserMap m_userMap;
    SExportSources::QuarrelMap m_groupMap;
    SExportSources m_sources;
};

TEST_P(RepositoryExports, UserListFileWithFlagsSortedAndAFailureSummarised)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    // Sorted by display name ("First Last"), not by user name or identifier.
    const LIdent zed = AddUser("zed", "Anna", "Zed", 'X', 2, {"ADM", "CXR"});
    const LIdent amy = AddUser("amy", "Cleo", "Amy", 'P', 3, {"PED"});
    const LIdent bob = AddUser("bob", "Bert", "Bob", 'A', 5, {});
    const LIdent gone = AddUser("gone", "Dora", "Gone", 'A', 5, {});
    // Members are given in the order zed, bob, amy and come out as amy, bob, zed: they are sorted
    // by user name, while the users themselves go by display name. Team is also added before
    // Alpha, yet written after it.
    AddGroup("Team", {zed, bob, amy});
    AddGroup("Alpha \"A\"", {});
    Load();
    // Set only after Load: the user is still in the map with its name, and just the reading of the
    // full user fails. That is how the summary can name "Dora Gone".
    m_failingUser = gone;

    const std::string path = home.File("list.csv");
    const RepositoryExport::SUserListResult result = RepositoryExport::ExportUserList(m_sources, path);
    ASSERT_TRUE(result.m_bWritten);
    EXPECT_EQ(std::vector<std::string>{"Dora Gone (user)"}, result.m_failures);
    const std::string hex = [](const LIdent& id) { return std::string(id.ToHexString()); }(zed);
    // The last two columns follow the state: 'X' gives 0,0 (zed), 'A' gives 1,0 (bob) and 'P'
    // gives 1,1 (amy). The three before them follow the permissions: ADM and CXR give zed 1,1,0,
    // PED gives amy 0,0,1, and bob, without any, has 0,0,0. The failed user has no line at all,
    // and a quote inside a name is doubled.
    EXPECT_EQ("Version,9.1\r\nPassword,Encrypted\r\n"
              "ROW_TYPE,USERNAME,UID,LEGACYGUID,LASTNAME,FIRSTNAME,PASSWORD,USERTYPE,ADMIN,REPLICATE,POWEREDITOR,"
              "CANCHANGEPASSWORD,MUSTCHANGEPASSWORD\r\n"
              "USER,\"zed\",\"" + hex + "\",\"" + Legacy("zed") + "\",\"Zed\",\"Anna\",\"" + Encoded("pw-zed") +
                  "\",\"Power User\",1,1,0,0,0\r\n"
              "USER,\"bob\",\"" + std::string(bob.ToHexString()) + "\",\"" + Legacy("bob") + "\",\"Bob\",\"Bert\",\"" +
                  Encoded("pw-bob") + "\",\"Reader User\",0,0,0,1,0\r\n"
              "USER,\"amy\",\"" + std::string(amy.ToHexString()) + "\",\"" + Legacy("amy") + "\",\"Amy\",\"Cleo\",\"" +
                  Encoded("pw-amy") + "\",\"Editor User\",0,0,1,1,1\r\n"
              "GROUP,\"Alpha \"\"A\"\"\"\r\n"
              "GROUP,\"Team\",\"amy\",\"bob\",\"zed\"\r\n",
              Slurp(path));
    struct stat st {};
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    // The file holds passwords that can be turned back into clear text, as the reading below
    // shows, so only its owner may read or write it. The mask drops the file type bits.
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    EXPECT_EQ(path, RepositoryExport::ReadExportPath(RepositoryExport::kUserListPathValue));

    // One window serves the whole export and keeps its last state, that of the groups: an upper
    // bound of 2 for the two groups, and the name of the one written last.
    ASSERT_EQ(1u, ui.ProgressWindows().size());
    EXPECT_EQ("Exporting groups ...", ui.ProgressWindows()[0]->caption);
    EXPECT_EQ(2, ui.ProgressWindows()[0]->upper);
    EXPECT_EQ("Team", ui.ProgressWindows()[0]->status);

    // The file reads back into the same users on a repository that lacks them.
    admintest::CListRepository empty;
    SImListContent content;
    ASSERT_TRUE(CImListFileReader(empty).ParseText(Slurp(path), content));
    EXPECT_TRUE(content.m_messages.empty()) << "the export's heading is no unknown tag";
    ASSERT_EQ(3u, content.m_users.size());
    EXPECT_EQ("pw-zed", content.m_users[0].m_strPassword);
    EXPECT_EQ(zed, content.m_users[0].m_ident);
    // The members are not in the empty repository, so the group refers to them by their place in
    // the list read. The file has zed at 0, bob at 1 and amy at 2, and Team names amy, bob, zed:
    // 2, 1, 0. Team is group 1 because Alpha comes first.
    EXPECT_EQ((std::vector<size_t>{2, 1, 0}), content.m_groups[1].m_pendingMembers);
    // A user that fails is told through the result alone; the export itself raises no box.
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
}

TEST_P(RepositoryExports, FilesThatCannotBeWrittenStoreNoPath)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    Load();
    const std::string bad = home.File("no/folder/list.csv");
    EXPECT_FALSE(RepositoryExport::ExportUserList(m_sources, bad).m_bWritten);
    EXPECT_FALSE(RepositoryExport::ExportCaseList(m_sources, nullptr, bad, 1));
    const auto boxes = ui.CallsOf("MessageBox");
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(AdminIds::kStrUnableToWrite, boxes[0].helpId);
    EXPECT_EQ(0x30u, boxes[0].flags);
    EXPECT_EQ("Unable to write to the destination file!\nPlease check that the path is valid and that you have the "
              "necessary permissions.",
              boxes[1].text);
    // Nothing kept: the choosers start in the documents folder.
    EXPECT_EQ(Util::GetDocumentsFolder(), RepositoryExport::ReadExportPath(RepositoryExport::kUserListPathValue));
    EXPECT_EQ(Util::GetDocumentsFolder(), RepositoryExport::ReadExportPath(RepositoryExport::kCaseListPathValue));

    // Without cases the heading alone is written and the path kept.
    const std::string path = home.File("cases.csv");
    // The same call as the refused one above but for the path, so it was the path that made that
    // one fail.
    ASSERT_TRUE(RepositoryExport::ExportCaseList(m_sources, nullptr, path, 1));
    EXPECT_EQ("CASENAME,LOCATION,CLIENTMATTER,CASECOMMENTS\r\n", Slurp(path));
    EXPECT_EQ(path, RepositoryExport::ReadExportPath(RepositoryExport::kCaseListPathValue));
}

TEST_P(RepositoryExports, ReportByCaseAndByUser)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    const LIdent ann = AddUser("ann", "Ann", "A&B", 'A', 2, {});
    const LIdent ben = AddUser("ben", "Ben", "<B>", 'A', 2, {});
    // The percent sign has to come through as it stands; it would go wrong if a name were ever
    // used as a format string.
    const LIdent first(repotest::AddCase(Db(), m_business.ToInt(), "R&D 100%"));
    const LIdent second(repotest::AddCase(Db(), m_business.ToInt(), "Second"));
    Load();
    TPtr<QVDB::IUser> annUser = m_users->FindByUID(ann);
    TPtr<QVDB::IUser> benUser = m_users->FindByUID(ben);
    // Written after Load, so the cached entries know nothing of these memberships: the report has
    // to get them through the callbacks.
    ASSERT_TRUE(annUser->AddCase(first));
    ASSERT_EQ(QVDB::IUser::kOpened, annUser->OpenCase(first));
    ASSERT_TRUE(benUser->AddCase(second));
    ASSERT_TRUE(benUser->SetCaseFlags(second, QVDB::IUser::kCaseOffline));

    SRepositoryReportOptions options;
    std::string path;
    ASSERT_TRUE(RepositoryExport::WriteRepositoryReport(m_sources, options, path));
    EXPECT_EQ("CaseUserReport.xml", std::filesystem::path(path).filename().string());
    // With the default options a user is listed once as USER and once more by state: Ann as OUSER
    // for her open case, Ben as OLUSER for his offline one. No line end follows the closing tag.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
              "<?xml-stylesheet type=\"text/xsl\" href=\"CaseUserReport.xsl\"?>\r\n"
              "<CASES>\r\n"
              "\t<CASE>\r\n"
              "\t\t<CASENAME>R&amp;D 100%</CASENAME>\r\n"
              "\t\t<USER>Ann A&amp;B</USER>\r\n"
              "\t\t<OUSER>Ann A&amp;B</OUSER>\r\n"
              "\t</CASE>\r\n"
              "\t<CASE>\r\n"
              "\t\t<CASENAME>Second</CASENAME>\r\n"
              "\t\t<USER>Ben &lt;B&gt;</USER>\r\n"
              "\t\t<OLUSER>Ben &lt;B&gt;</OLUSER>\r\n"
              "\t</CASE>\r\n"
              "</CASES>",
              Slurp(path));

    // By user with only the open box ticked; users in identifier order.
    options = SRepositoryReportOptions{RepositoryReportType::CasesByUser, false, false, true};
    ASSERT_TRUE(RepositoryExport::WriteRepositoryReport(m_sources, options, path));
    EXPECT_EQ("UserCaseReport.xml", std::filesystem::path(path).filename().string());
    // Ben's only case is offline and that box is not ticked, so the case is left out, but he keeps
    // an entry with his name alone.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
              "<?xml-stylesheet type=\"text/xsl\" href=\"UserCaseReport.xsl\"?>\r\n"
              "<USERS>\r\n"
              "\t<USER>\r\n"
              "\t\t<USERNAME>Ann A&amp;B</USERNAME>\r\n"
              "\t\t<OCASE>R&amp;D 100%</OCASE>\r\n"
              "\t</USER>\r\n"
              "\t<USER>\r\n"
              "\t\t<USERNAME>Ben &lt;B&gt;</USERNAME>\r\n"
              "\t</USER>\r\n"
              "</USERS>",
              Slurp(path));

    // A repository exception ends the report: nothing written, the failure shown and handed on.
    int told = 0;
    m_sources.m_onReportException = [&](const QVDB::Exception&) { ++told; };
    m_failingUser = ben;
    // The path still holds the report written before; it has to go, or the check that nothing was
    // written would find the old file.
    std::filesystem::remove(path);
    EXPECT_FALSE(RepositoryExport::WriteRepositoryReport(m_sources, options, path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Unlike the user list, which leaves out the failed user and goes on, the report stops at the
    // first exception, and the callback hears of it once.
    EXPECT_EQ(1, told);
    ASSERT_FALSE(ui.CallsOf("MessageBox").empty());
    EXPECT_EQ("Failed to generate report - sorry.", ui.CallsOf("MessageBox").back().text);
}

TAVREL_ENGINE_SUITE(RepositoryExports);

} // namespace
