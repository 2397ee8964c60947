// The list-import wizard's file road on the seeded repository of every engine, without windows:
// the source page without a directory, the error report after warnings and after a failed
// read, the selection with its Back, the users and groups made (states, permissions, members),
// a failed user that joins no group, nothing made when nothing is ticked, and "ListImportPath".
#include "qvadmin/base/Util.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/lists/CListImportWizard.h"
#include "qvadmin/tests/support/AdminDocFixture.h"

#include "foundation/settings/LRegKey.h"
#include "platform/registry/tests/TempHome.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

using admintest::AdminDocTest;
using QVFC::LIdent;

namespace {

// Makes users and groups through the repository's factories, as the document's create
// commands do (one business, its role and permissions); the names in `refuse` fail as a
// repository refusal with the given code.
class CFactoryCreator : public IListImportCreator {
public:
    // Only a reference to the document is kept, so the document must outlive the creator.
    CFactoryCreator(CAdminDoc& doc, const LIdent& business) : m_doc(doc), m_business(business) {}
    LIdent CreateUser(const QVDB::SUserEntryEx& entry, const char* password, int role,
                      const std::vector<QVDB::SPermissionEntry>& permissions, const char* extra) override
    {
        // Called before anything is stored, so a cancel raised from here arrives while this very
        // user is still being made.
        if (onCreate)
            onCreate(entry.m_strUserName);
        // The refusal comes before a factory is touched, so nothing of a refused user reaches the
        // repository.
        if (refuse.count(entry.m_strUserName))
            throw QVDB::Exception(QVDB::Exception::eAppl, "CreateUser", refuseCode, 0, "refused");
        QVFC::TPtr<QVDB::IUserFactory> users = m_doc.GetUserFactory();
        // CreateEntity gives a general entity, so the cast is needed to reach the user's own
        // fields. The temporary it returns lives to the end of this statement, and `user` is built
        // while it still exists.
        QVFC::TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(users->CreateEntity().Get()));
        // These getters return references and serve as setters. The fields must be filled before
        // Add, which stores the user.
        user->GetUserName() = entry.m_strUserName;
        user->GetFirstName() = entry.m_strFirstName;
        user->GetLastName() = entry.m_strLastName;
        user->GetState() = entry.m_cState;
        user->GetPassword().SetClearText(password);
        const LIdent id = users->Add(user, nullptr);
        user->AddBusiness(m_business);
        // A role of 0 or less means none, and the user then joins the business without one.
        if (role > 0)
            user->SetBusinessRole(m_business, role);
        user->SetBusinessPerms(m_business, permissions);
        // A std::string must not be built from a null pointer, so a missing extra is kept as an
        // empty text.
        extras.push_back(extra ? extra : "");
        return id;
    }
    // Groups are not checked against `refuse`: only users can be made to fail this way.
    LIdent CreateQuarrel(const QVDB::SQuarrelEntry& entry) override
    {
        if (onCreate)
            onCreate(entry.m_strName);
        QVFC::TPtr<QVDB::IQuarrelFactory> groups = m_doc.GetQuarrelFactory();
        QVFC::TPtr<QVDB::IQuarrel> group(dynamic_cast<QVDB::IQuarrel*>(groups->CreateEntity().Get()));
        group->GetName() = entry.m_strName;
        return groups->Add(group);
    }
    std::set<std::string> refuse;
    // Called with each user's or group's name as it is made.
    std::function<void(const std::string&)> onCreate;
    // The wizard words its message by this code: 11 reads as an already existing user, while 3
    // gives the general "Could not add" text.
    int refuseCode = 11;
    std::vector<std::string> extras;

private:
    CAdminDoc& m_doc;
    LIdent m_business;
};

class ListImportWizard : public AdminDocTest {
protected:
    void SetUp() override
    {
        AdminDocTest::SetUp();
        // A skip or a fatal failure inside the base SetUp leaves only that function, so it has to
        // be asked about here before the repository is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Connect();
        LoadAndPump();
        // The wizard is given a reference to the creator, so the creator is made first. Being
        // declared earlier, it is also destroyed later.
        m_creator = std::make_unique<CFactoryCreator>(*m_doc, m_business);
        m_wizard = std::make_unique<CImListWizard>(*m_doc, *m_creator, ActiveDirectory::DomainPickerSource(),
                                                   [] { return false; });
        // The pages must be in the model before Start, which shows the first of them.
        m_wizard->AddPagesTo(m_model);
        m_model.Start();
    }
    void TearDown() override
    {
        // The wizard refers to the document, so it goes before the base class tears that down.
        // After a SetUp that returned early the pointer is null and the reset does nothing.
        m_wizard.reset();
        AdminDocTest::TearDown();
    }
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = m_home.Path() + "/" + name;
        // Binary mode keeps the line ends as written, and the string is written by its length, so
        // NUL characters reach the file. The temporary stream closes at the end of the statement,
        // so the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Chooses the file on the source page and presses Next.
    void ChooseFile(const std::string& path)
    {
        m_wizard->m_page1.m_strPath = path;
        // Next also succeeds for a file that cannot be read: the wizard then moves to the report
        // page. Callers therefore check Current() to learn how the read went.
        ASSERT_TRUE(m_model.Next());
    }
    LIdent UserNamed(const std::string& name)
    {
        // Looks in the document's cache and not in the repository, so a user is found only after a
        // refresh has brought it in. An unknown name gives an empty id.
        const QVDB::SUserEntryEx* entry = m_doc->GetUserNameEntry(name);
        return entry ? entry->m_ident : LIdent();
    }
    std::set<std::string> Members(const std::string& group)
    {
        std::set<std::string> names;
        const QVDB::SQuarrelEntry* entry = m_doc->GetQuarrelNameEntry(group);
        // A missing group and a group without members both give an empty set, so a test that must
        // tell them apart asks for the group's entry itself.
        if (!entry)
            return names;
        std::vector<QVDB::SUserEntry> users;
        Group(entry->m_ident)->GetUsers(users);
        for (const auto& user : users)
            names.insert(User(user.m_ident)->GetUserName());
        return names;
    }

    // Members are constructed before SetUp runs, so the temporary home is already in place when
    // the document is connected.
    TempHome m_home;
    CWizardModel m_model;
    std::unique_ptr<CFactoryCreator> m_creator;
    std::unique_ptr<CImListWizard> m_wizard;
};

// Layout A: name, v8 id, last, first, password, type, case manager/admin, -, replicate, power
// editor, can change, must change.
const char* const kCleanFile = "Version,8\n"
                               "USER,nora,,North,Nora,norapass,2,1,,1,1,1,1\n"
                               "USER,oscar,,Owens,Oscar,oscarpass,4,0,,0,0,1,0\n"
                               "USER,pia,,Park,Pia,piapass12,4,0,,0,0,0,0\n"
                               "GROUP,Imported,nora,oscar,alice\n";

} // namespace

TEST_P(ListImportWizard, WithoutADirectoryTheFileIsChosenAndItsPathKept)
{
    CImListWizardPage1& source = m_wizard->m_page1;
    EXPECT_EQ(m_model.Current(), 0);
    EXPECT_EQ(source.m_nSource, CImListWizardPage1::kSourceFile);
    EXPECT_FALSE(source.IsDirectoryEnabled());
    EXPECT_TRUE(source.IsFileEnabled());
    EXPECT_EQ(source.DirectoryText(), "Import from Active Directory (unable to connect to an Active Directory server)");
    EXPECT_EQ(source.ToolTip(), "Unable to connect to an Active Directory server.");
    EXPECT_EQ(source.m_strPath, Util::GetDocumentsFolder()) << "the default of a first run";
    EXPECT_FALSE(m_model.IsBackEnabled());
    EXPECT_TRUE(m_model.IsNextEnabled());

    const std::string path = WriteFile("clean.csv", kCleanFile);
    ChooseFile(path);
    QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Admin\\Settings", true, false, true);
    QVFC::LString stored;
    // Read back from the registry to show that pressing Next stored the path. The empty default
    // cannot equal the path, so a missing value fails the comparison.
    key.ReadString("ListImportPath", stored, "");
    EXPECT_EQ(stored, path);
}

TEST_P(ListImportWizard, ReportAfterWarningsOrAFailedReadAndSelectionAfterACleanFile)
{
    // Warnings only: the report with Back and Next, then the selection.
    ChooseFile(WriteFile("warn.csv", std::string(kCleanFile) + "BOGUS,1\n"));
    // The tests go by page number: 0 is the source, 1 the report on the file, 2 the selection, 3
    // the summary of errors and 4 the last page.
    EXPECT_EQ(m_model.Current(), 1);
    EXPECT_TRUE(m_model.IsBackEnabled() && m_model.IsNextEnabled());
    EXPECT_EQ(m_wizard->m_page2.m_strText, CImListWizardPage2::kWarningsText);
    ASSERT_EQ(m_wizard->m_page2.m_rows.size(), 1u);
    EXPECT_EQ(m_wizard->m_page2.m_rows[0].line, "6");
    EXPECT_EQ(m_wizard->m_page2.m_rows[0].level, "Warning");
    ASSERT_TRUE(m_model.Next());
    EXPECT_EQ(m_model.Current(), 2);
    ASSERT_TRUE(m_model.Back()) << "back to the report while it has messages";
    EXPECT_EQ(m_model.Current(), 1);
    // The second Back goes from the report to the source page, where ChooseFile has to start.
    ASSERT_TRUE(m_model.Back());

    // A file that cannot be read: Back only.
    ChooseFile(m_home.Path() + "/missing.csv");
    EXPECT_EQ(m_model.Current(), 1);
    EXPECT_TRUE(m_model.IsBackEnabled());
    EXPECT_FALSE(m_model.IsNextEnabled());
    EXPECT_EQ(m_wizard->m_page2.m_strText, CImListWizardPage2::kFailedText);
    EXPECT_EQ(m_wizard->m_page2.m_rows[0].level, "Error");
    ASSERT_TRUE(m_model.Back());

    // A clean file goes straight to the selection, whose Back returns to the source.
    ChooseFile(WriteFile("clean.csv", kCleanFile));
    EXPECT_EQ(m_model.Current(), 2);
    EXPECT_EQ(m_model.NextText(), "Finish");
    const auto& rows = m_wizard->m_page3.m_rows;
    // Three users and one group, with the group after the users.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].user && rows[0].name == "nora" && rows[0].firstName == "Nora" && rows[0].lastName == "North");
    EXPECT_FALSE(rows[3].user);
    EXPECT_EQ(rows[3].name, "Imported");
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const auto& r) { return r.checked; }));
    // The clean file left no messages, so Back passes over the report and goes from 2 straight to
    // 0.
    ASSERT_TRUE(m_model.Back());
    EXPECT_EQ(m_model.Current(), 0);
}

TEST_P(ListImportWizard, MakesTheUsersWithTheirStatesAndRightsThenTheGroupWithItsMembers)
{
    ChooseFile(WriteFile("clean.csv", kCleanFile));
    m_view.m_hints.clear();
    // Next on the selection page is what runs the import.
    ASSERT_TRUE(m_model.Next());
    EXPECT_EQ(m_model.Current(), 4) << "the success page";
    EXPECT_FALSE(m_model.IsNavigationShown());
    EXPECT_EQ(m_model.CancelText(), "&Close");

    const LIdent nora = UserNamed("nora"), oscar = UserNamed("oscar"), pia = UserNamed("pia");
    ASSERT_FALSE(nora.IsEmpty() || oscar.IsEmpty() || pia.IsEmpty()) << "the refreshes put them in the cache";
    // The state follows the last two columns, can change and must change: nora's 1,1 gives P,
    // oscar's 1,0 gives A and pia's 0,0 gives X.
    EXPECT_EQ(User(nora)->GetState(), 'P');
    EXPECT_EQ(User(oscar)->GetState(), 'A');
    EXPECT_EQ(User(pia)->GetState(), 'X');
    std::vector<QVDB::SPermissionEntry> perms;
    User(nora)->GetBusinessPerms(m_business, perms);
    std::set<std::string> codes;
    // Only entries in state 3 are counted. The admin, replicate and power editor columns are all 1
    // for nora and 0 for oscar, so she must have the three codes below and he must have no entry
    // in that state.
    for (const auto& p : perms)
        if (p.m_nState == 3)
            codes.insert(p.m_strServiceId + "-" + p.m_strPermissionId);
    EXPECT_TRUE(codes.count("TM-ADM") && codes.count("TM-CXR") && codes.count("TM-PED"));
    // Emptied so that nora's entries cannot be taken for oscar's.
    perms.clear();
    User(oscar)->GetBusinessPerms(m_business, perms);
    EXPECT_TRUE(std::none_of(perms.begin(), perms.end(), [](const auto& p) { return p.m_nState == 3; }));
    // The 4 in oscar's type column becomes this role.
    EXPECT_EQ(User(oscar)->GetBusinessRole(m_business)->GetName(), "Reader User");

    // alice has no USER line in the file: she is already in the seeded repository, and a group may
    // take such users as members too.
    EXPECT_EQ(Members("Imported"), (std::set<std::string>{"nora", "oscar", "alice"}));
    EXPECT_TRUE(m_wizard->m_content.m_users[0].m_strPassword.empty()) << "passwords are dropped once used";
}

TEST_P(ListImportWizard, AFailedUserJoinsNoGroupAndTheGroupIsStillMade)
{
    m_creator->refuse = {"oscar"};
    ChooseFile(WriteFile("clean.csv", kCleanFile));
    ASSERT_TRUE(m_model.Next());
    EXPECT_EQ(m_model.Current(), 3) << "the summary of errors";
    EXPECT_TRUE(m_model.IsFinishShown());
    EXPECT_FALSE(m_model.IsBackEnabled());
    EXPECT_EQ(m_model.FinishText(), "Close");
    // One row only: the group loses oscar as a member without adding an error of its own.
    ASSERT_EQ(m_wizard->m_page4.m_rows.size(), 1u);
    EXPECT_EQ(m_wizard->m_page4.m_rows[0].text, "The user oscar already exists");
    EXPECT_TRUE(UserNamed("oscar").IsEmpty());
    EXPECT_EQ(Members("Imported"), (std::set<std::string>{"nora", "alice"}));
    EXPECT_TRUE(m_model.Finish());

    // Any other code reads "Could not add".
    m_creator->refuseCode = 3;
    m_creator->refuse = {"zed"};
    // Start puts the model back on the source page, so the same wizard can run another import.
    m_model.Start();
    ChooseFile(WriteFile("zed.csv", "USER,zed,,Zed,Zed,zedpass,4,0,,0,0,1,0\n"));
    ASSERT_TRUE(m_model.Next());
    // Row 0 is about zed, so the row from the earlier run is gone.
    EXPECT_EQ(m_wizard->m_page4.m_rows.at(0).text, "Could not add the user zed");
}

// Cancel pressed in the progress window while a user or a group is being made: that one is
// finished, nothing after it is made, and the last page says what was.
TEST_P(ListImportWizard, CancelStopsAfterTheCurrentOneAndTheLastPageSaysWhatWasMade)
{
    // The names stand here without the run's number, which is added when the file is written and
    // when the results are looked up.
    struct Row {
        const char* cancelAt;
        std::set<std::string> users, groups;
        const char* text;
    } rows[] = {
        // While users are made: no group, as its members would be missing.
        {"oscar", {"nora", "oscar"}, {}, "The import was cancelled: 2 users and no groups were made."},
        {"nora", {"nora"}, {}, "The import was cancelled: 1 user and no groups were made."},
        // While groups are made: the group being made is made whole, with its members.
        {"Imported", {"nora", "oscar", "pia"}, {"Imported"},
         "The import was cancelled: 3 users and 1 group were made."},
    };
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cancelAt);
        // Names of their own in each run: the runs share the repository.
        const std::string tag = std::to_string(++run);
        // In the first run nora becomes nora1, in the second nora2, so a user made earlier cannot
        // pass for one made now.
        auto named = [&](const std::string& name) { return name + tag; };
        // The flag is set while the named user or group is being made, which is why that one still
        // counts as made. The empty check guards back(), which needs at least one window. The
        // lambda refers to locals of this pass, so each pass replaces it and it is cleared after
        // the loop.
        m_creator->onCreate = [&](const std::string& name) {
            if (name == named(row.cancelAt) && !m_ui.ProgressWindows().empty())
                m_ui.ProgressWindows().back()->cancelled = true;
        };
        m_model.Start();
        ChooseFile(WriteFile("two-groups.csv", "Version,8\n"
                                               "USER," + named("nora") + ",,North,Nora,norapass,2,1,,1,1,1,1\n"
                                               "USER," + named("oscar") + ",,Owens,Oscar,oscarpass,4,0,,0,0,1,0\n"
                                               "USER," + named("pia") + ",,Park,Pia,piapass12,4,0,,0,0,0,0\n"
                                               "GROUP," + named("Imported") + "," + named("nora") + "," +
                                               named("oscar") + "\n"
                                               "GROUP," + named("Later") + "," + named("nora") + "\n"));
        ASSERT_TRUE(m_model.Next());
        EXPECT_EQ(m_model.Current(), 4) << "the last page";
        EXPECT_EQ(row.text, m_wizard->m_page5.m_strText);
        // Checked in both directions: an expected user must be there, and one after the cancel
        // must not. As the lookup goes through the cache, this also shows that a cancelled run
        // refreshes it.
        for (const char* name : {"nora", "oscar", "pia"})
            EXPECT_EQ(row.users.count(name) > 0, !UserNamed(named(name)).IsEmpty()) << name;
        for (const char* name : {"Imported", "Later"})
            EXPECT_EQ(row.groups.count(name) > 0, m_doc->GetQuarrelNameEntry(named(name)) != nullptr) << name;
        if (row.groups.count("Imported")) {
            EXPECT_EQ(Members(named("Imported")), (std::set<std::string>{named("nora"), named("oscar")}));
        }
        // The password goes even when the cancel came before the remaining users were reached.
        EXPECT_TRUE(m_wizard->m_content.m_users[0].m_strPassword.empty()) << "passwords are dropped";
    }
    // Run to its end, the page reads as it always did.
    m_creator->onCreate = nullptr;
    m_model.Start();
    ChooseFile(WriteFile("one.csv", "USER,zed,,Zed,Zed,zedpass1,4,0,,0,0,1,0\n"));
    ASSERT_TRUE(m_model.Next());
    EXPECT_EQ(CImListWizardPage5::kText, m_wizard->m_page5.m_strText);
    // The counts are written with thousands separators, and one of a kind takes the singular, as
    // in the second row above. Without a cancel the text is empty whatever the counts.
    EXPECT_EQ("The import was cancelled: 1,203,500 users and 12 groups were made.",
              (SImListOutcome{1203500, 12, true}).CancelledText());
    EXPECT_EQ("", (SImListOutcome{5, 1, false}).CancelledText());
}

TEST_P(ListImportWizard, NothingTickedMakesNothingAndShowsSuccess)
{
    // The seeded repository already has users and groups, so the sizes are compared with those
    // before the import and not with zero.
    const size_t users = m_doc->m_mapUsers.size(), groups = m_doc->m_mapQuarrels.size();
    ChooseFile(WriteFile("clean.csv", kCleanFile));
    m_wizard->m_page3.SelectAll(false);
    ASSERT_TRUE(m_model.Next());
    EXPECT_EQ(m_model.Current(), 4);
    EXPECT_EQ(m_doc->m_mapUsers.size(), users);
    EXPECT_EQ(m_doc->m_mapQuarrels.size(), groups);
    // Asks the repository itself, since an unchanged cache alone would not show that nothing was
    // stored.
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVUSER WHERE U_USERNAME = 'nora'"), 0);
}

// A name, password or member holding a NUL would be cut in the repository to another user's or
// group's name: its line is reported with its number and nothing of it is made.
TEST_P(ListImportWizard, ALineHoldingANulIsReportedWithItsNumberAndNothingOfItIsMade)
{
    using namespace std::string_literals;
    // The s suffix covers the whole joined literal and keeps its full length; as a plain character
    // pointer the text would end at the first NUL. No octal digit follows any \0, so each is a
    // single NUL character.
    ChooseFile(WriteFile("nul.csv", "Version,8\n"
                                    "USER,nora,,North,Nora,norapass,2,1,,1,1,1,1\n"
                                    "USER,zoe\0x,,Zed,Zoe,zoepass1,4,0,,0,0,1,0\n"
                                    "USER,ugo,,Ure,Ugo,ugo\0pass,4,0,,0,0,1,0\n"
                                    "GROUP,Imp\0orted,nora\n"
                                    "GROUP,Imported,nora,zoe\n"s));
    EXPECT_EQ(m_model.Current(), 1) << "the report of the warnings";
    std::vector<std::string> lines;
    for (const auto& row : m_wizard->m_page2.m_rows) {
        lines.push_back(row.line);
        if (row.line != "6") {
            EXPECT_EQ(row.text, "The line holds a NUL character, line ignored!");
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"3", "4", "5", "6"})) << "6: zoe is not found";
    ASSERT_TRUE(m_model.Next());
    // Only nora and the group Imported are left of the six lines.
    ASSERT_EQ(m_wizard->m_page3.m_rows.size(), 2u);
    ASSERT_TRUE(m_model.Next());
    EXPECT_EQ(m_model.Current(), 4);
    EXPECT_EQ(Members("Imported"), (std::set<std::string>{"nora"}));
    // zoe and Imp are what the names would be if they were cut at the NUL; for ugo the NUL is in
    // the password.
    for (const char* sql : {"SELECT COUNT(*) FROM QVUSER WHERE U_USERNAME IN ('zoe', 'ugo')",
                            "SELECT COUNT(*) FROM QVQUARREL WHERE Q_NAME = 'Imp'"})
        EXPECT_EQ(BuilderScalar(sql), 0) << sql;
}

TAVREL_ENGINE_SUITE(ListImportWizard);
