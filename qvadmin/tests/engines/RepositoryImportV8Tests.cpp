// The version 8 import on every engine: a repository written by the version 8 test builders,
// the new repository behind a loaded document, the file chooser and dialogs 224-226 scripted
// through the Admin windows, the fixture's converter making each case database.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "legacyimport/tests/v8/support/V8Builders.h"
#include "platform/win/WinError.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/cases/ImportChoiceDlgLogic.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/tests/support/AdminDocRecorders.h"
#include "qvadmin/tests/support/RepositoryImportFixture.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

using importtest::RepositoryImportTest;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// The scripted windows with each dialog's answer given by a function of its logic (the window
// layer calls OnOK before it ends with OK).
class CV8Windows : public admintest::CScriptedAdminWindows {
public:
    // The default answers OK and leaves the ticks as the dialog's logic set them. Tests replace
    // the function to untick a row or to cancel.
    std::function<int(CSelectCasesDlgLogic&)> cases = [](CSelectCasesDlgLogic& d) {
        d.OnOK();
        return AdminIds::kIdOk;
    };
    // Takes the first candidate on offer. It has a say only when the importer shows the owner
    // dialog at all.
    std::function<int(CSelectAnnoOwnerDlgLogic&)> owner = [](CSelectAnnoOwnerDlgLogic& d) {
        d.Select(0);
        d.OnOK();
        return AdminIds::kIdOk;
    };
    std::string destination;
    // The call is recorded before any answer is given, so a dialog that ends with Cancel still
    // counts in Dialogs(). The logic's dynamic type selects the script, and a dialog of a type not
    // handled here gets Cancel, so an unexpected question stops the import's path instead of
    // passing unseen.
    int DoModal(IAdminDialogLogic& dialog) override
    {
        m_calls.push_back({"DoModal", "", dialog.GetTemplateId(), {}});
        if (auto* d = dynamic_cast<CSelectCasesDlgLogic*>(&dialog))
            return cases(*d);
        if (auto* d = dynamic_cast<CSelectAnnoOwnerDlgLogic*>(&dialog))
            return owner(*d);
        if (auto* d = dynamic_cast<CSelectCaseDestDlgLogic*>(&dialog)) {
            // A test that leaves the destination empty plays a user who cancels this dialog.
            if (destination.empty())
                return AdminIds::kIdCancel;
            d->SetDestination(destination);
            return AdminIds::kIdOk;
        }
        return AdminIds::kIdCancel;
    }
    // Template ids in the order the dialogs were shown, repeats kept, so one comparison checks
    // both which dialogs came up and their sequence.
    std::vector<unsigned> Dialogs() const
    {
        std::vector<unsigned> ids;
        for (const Call& c : m_calls)
            if (c.operation == "DoModal")
                ids.push_back(c.number);
        return ids;
    }
    // Returns the first recorded summary, not the latest. A test that imports more than once must
    // clear m_calls before each run, or it reads the list of the earlier run. An empty result
    // means either no summary or a summary without entries.
    std::vector<std::string> Summary() const
    {
        for (const Call& c : m_calls)
            if (c.operation == "Summary")
                return c.names;
        return {};
    }
};

// Each test writes version 8 files below m_v8, scripts m_windows, calls Import, and then checks
// three places: the document's maps, the conversions noted in m_converter and the message boxes
// noted in m_services. SetUp leaves the document open and loaded, with dialogs and chooser
// scripted for one plain run.
class RepositoryImportV8 : public RepositoryImportTest {
protected:
    void SetUp() override
    {
        RepositoryImportTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before the builder is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_v8 = Temp() + "/v8";
        std::filesystem::create_directories(m_v8 + "/sc.res");
        // The builder goes in first because the business identifier is loaded through it, and the
        // first Load comes after both. The roles it fetches are needed by the imports, hence the
        // check that they are not empty.
        ASSERT_TRUE(m_doc.UseFactoryBuilder(m_pBuilder));
        ASSERT_TRUE(m_doc.LoadBusinessId());
        m_doc.m_bOpen = true;
        Load();
        ASSERT_FALSE(m_doc.m_mapRoles.empty());
        m_windows.destination = m_target;
        // The chooser's answers, in the order they are asked for. Tests that import again set the
        // list again before each run.
        m_windows.m_files = {m_v8 + "/sc.qvr"};
    }
    void TearDown() override
    {
        // The document is closed while the base fixture it was built on is still up.
        m_doc.OnCloseDocument();
        RepositoryImportTest::TearDown();
    }

    // A case of the repository: its case file and companion in sc.res.
    void WriteCase(const std::string& stem, const std::string& name, const std::vector<std::string>& companion)
    {
        // The stem names the files and later the target project file, while the name inside is the
        // one the case gets. The two are independent, so two stems can carry the same case name.
        // The text between CommentStart and CommentEnd becomes the comment of the imported case.
        V8Build::WriteCaseFile(m_v8 + "/sc.res/" + stem + ".qvs",
                               {"Name(" + name + ");", "CommentStart();", "From version 8", "CommentEnd();", "End();"});
        V8Build::WriteLineFile(m_v8 + "/sc.res/" + stem + ".qvc", companion);
    }
    void WriteRepository(const std::vector<std::string>& lines) { V8Build::WriteLineFile(m_v8 + "/sc.qvr", lines); }

    bool Import() { return Import(m_doc); }
    // Runs the import through the service with the test's step hook and converter, then reloads
    // the document, so that callers can look at its maps straight away. The result is the
    // service's own and is not a sign that something was imported: a repository that cannot be
    // read also gives true.
    bool Import(CAdminDoc& doc)
    {
        SRepositoryImportServices services;
        services.stepHook = m_stepHook;
        // The importer owns and frees the object it gets here, so it is handed a forwarder. The
        // fixture's m_converter stays, and its calls can be read after the import has ended.
        services.converterMaker = [this](int dtd, const char* type, ProcInfoMgmt::IProcessInformationMgr*) {
            EXPECT_EQ(251, dtd);
            EXPECT_STREQ("KSTR_DTD", type);
            return std::unique_ptr<IQVProjectConverter>(new Forward(m_converter));
        };
        // The service needs these windows to be constructed. They decline everything, and the
        // dialogs that tests count are those of m_windows.
        CScriptedWindowsForService windows;
        CRepositoryManagementService service(windows);
        const bool done = service.ImportVersion8(doc, services);
        Load(doc);
        return done;
    }
    // One load of the document to its end, its merge delivered.
    void Load() { Load(m_doc); }
    void Load(CAdminDoc& doc)
    {
        // Taking the load lock and releasing it at once waits for the load that was just started.
        // The pump then delivers the result to the document, so the maps are current on return.
        // Reading them without the pump would show the state before the load.
        doc.StartUpdateThread();
        doc.GetLoadLock().Lock();
        doc.GetLoadLock().Unlock();
        m_window.Pump();
    }
    // A forked child's import over a connection and document of its own; it ends the process.
    [[noreturn]] void ImportInChild()
    {
        // The exit code is all that the parent learns: 2 for the builder, 3 for the document, 4
        // for a step that never came, and 0 from the step hooks alone. _exit skips destructors and
        // exit handlers, so the fixture state inherited from the parent is not torn down by the
        // child.
        QVDB::SConnect connect = m_pBuilder->GetConnection();
        NGDB::SFactoryBuilderCreate create;
        create.pConnect = &connect;
        TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
        if (!builder->Init(nullptr, nullptr, false))
            _exit(2);
        CAdminDoc doc;
        if (!doc.UseFactoryBuilder(builder) || !doc.LoadBusinessId())
            _exit(3);
        doc.m_bOpen = true;
        Load(doc);
        Import(doc);
        _exit(4); // the step was never reached
    }
    TPtr<QVDB::IUser> User(const std::string& name) { return NewUserNamed(name); }
    // The pointer leads into m_mapCases, so fetch it again after an import or a Load instead of
    // keeping it. Null means that no case has the name.
    const QVDB::SCaseEntry* CaseNamed(const std::string& name)
    {
        for (const auto& [id, entry] : m_doc.m_mapCases)
            if (entry.m_strName == name)
                return &entry;
        return nullptr;
    }
    const QVDB::SQuarrelEntry* GroupNamed(const std::string& name) { return m_doc.GetQuarrelNameEntry(name); }

    struct CScriptedWindowsForService : IRepositoryManagementWindows {
        int ShowManageRepositories(CAdminDoc*, bool, int&) override { return 2; }
        bool CreateRepository(int&) override { return false; }
        bool ChangeRepositoryName(LString&) override { return false; }
        int RunImportWizard(CImportRepositoryPropertySheet&) override { return 2; }
    };

    std::string m_v8;
    // Called with the name of each step the importer reaches. Empty except in the child of the
    // kill test.
    std::function<void(const std::string&)> m_stepHook;
    // Declared ahead of m_doc, so it is destroyed after the document.
    admintest::CDeliveringMainWindow m_window{m_services};
    CAdminDoc m_doc;
    CV8Windows m_windows;
};

// One large repository covers the whole path. Users and groups come first, then the case
// selection, then the conversions, and last the case users and their permissions. The records are
// chosen so that nearly every one differs from its neighbours in a single rule.
TEST_P(RepositoryImportV8, UsersGroupsAndTickedCasesArriveWithTheirRolesStatesAndMembers)
{
    // An existing user and group: the user is found again by name, the group (code 11) by the
    // document's case-blind lookup.
    AddNewUser("known");
    QVDB::SQuarrelEntry staff;
    staff.m_strName = "Staff";
    const LIdent staffId = m_doc.CreateQuarrel(staff);
    Load();
    // The third value of a CaseUser is the type that decides the role in the case: 1 for 0a0b
    // gives "Case Manager", 3 for 0c0d gives "Author User". 0909 has no User line in the
    // repository, so it stands for a case user that cannot be mapped.
    WriteCase("one", "Alpha", {"Version(2.0);", "CaseUser(0a0b, 1, 1, 1);", "CaseUser(0c0d, 0, 3, 0);",
                               "CaseUser(0909, 0, 2, 0);", "CaseGroup(11, x);", "CaseGroup(12, x);", "End();"});
    WriteCase("two", "Skipped", {"Version(2.0);", "End();"});
    WriteCase("three", "Alpha", {"Version(2.0);", "CaseUser(0e0f, 0, 4, 0);", "End();"});
    // The .ano file lies two folders down, so the owner dialog appears only if the search goes
    // through the whole tree.
    std::filesystem::create_directories(m_v8 + "/sc.res/one.dir/deep");
    std::ofstream(m_v8 + "/sc.res/one.dir/deep/7.ano") << "x";
    // The eighth User value is the type: 1, 3, 4 and 7 give the four roles checked below. Only
    // "gone" has 1 as its ninth value and ends in state I; only "author" has 0 as its last and
    // ends in state X; "manager" and "outsider" have neither and end in A.
    WriteRepository({"Name(Repo);", "GUID(00112233);", "Version(2.0);",
                     "User(0a0b, manager, Smith, Tom, pw-one, 1, 1, 1, 0, 1, 1);",
                     "User(0c0d, author, Jones, Ann, pw-two, 0, 0, 3, 0, 0, 0);",
                     "User(0e0f, gone, Old, Olga, pw-3, 0, 0, 4, 1, 0, 1);",
                     "User(0101, outsider, Far, Fred, pw-4, 0, 0, 7, 0, 0, 1);",
                     "User(0202, known, Present, Kim, pw-5, 0, 0, 2, 0, 0, 1);", "Group(11, Staff);",
                     "GroupUser(0a0b);", "GroupUser(0c0d);", "Group(12, Partners);", "GroupUser(0101);",
                     "Case(1, one.qvs);", "Case(2, two.qvs);", "Case(3, three.qvs);", "End();"});
    // Each row is set explicitly, so the outcome does not hang on the ticks the dialog starts
    // with.
    m_windows.cases = [](CSelectCasesDlgLogic& d) {
        for (size_t i = 0; i < d.Rows().size(); ++i)
            d.SetChecked(i, d.Rows()[i].name != "Skipped");
        d.OnOK();
        return AdminIds::kIdOk;
    };

    ASSERT_TRUE(Import());
    EXPECT_EQ((std::vector<unsigned>{224, 226, 225}), m_windows.Dialogs()) << "one case folder holds a .ano file";

    // Users: role by type and flags, states I, A and X, the version 8 password kept.
    struct Expect {
        const char* name;
        const char* role;
        char state;
    };
    for (const Expect& e : {Expect{"manager", "Case Manager", 'A'}, Expect{"author", "Author User", 'X'},
                            Expect{"gone", "Reader User", 'I'}, Expect{"outsider", "External User", 'A'}}) {
        SCOPED_TRACE(e.name);
        TPtr<QVDB::IUser> user = User(e.name);
        ASSERT_TRUE(user);
        EXPECT_EQ(e.state, user->GetState());
        // An empty case identifier asks for the role in the business. The calls with
        // alpha->m_ident further down ask for the role in that one case.
        EXPECT_EQ(LString(e.role), m_doc.GetRoleName(LIdent(), user->GetIdent()));
    }
    EXPECT_EQ(LIdent(User("manager")->GetIdent()), m_doc.MapV8User("0a0b"));
    // "known" keeps the account made before the import, yet the identifier 0202 must lead to it,
    // or its case rights and group memberships would have nowhere to go.
    EXPECT_EQ(LIdent(User("known")->GetIdent()), m_doc.MapV8User("0202")) << "the existing user took the identifier";

    // Groups: Staff reused, Partners new.
    const QVDB::SQuarrelEntry* group = GroupNamed("staff");
    // Asking for "staff" in lower case goes through the case-blind lookup, and the identifier
    // shows that the group made before the import was used. The count after it would reveal a
    // second "Staff" beside it.
    ASSERT_TRUE(group);
    EXPECT_EQ(staffId, group->m_ident);
    int named = 0;
    for (const auto& [id, entry] : m_doc.m_mapQuarrels)
        named += entry.m_strName == "Staff";
    EXPECT_EQ(1, named);
    ASSERT_TRUE(GroupNamed("Partners"));

    // Cases: the unticked one dropped, the second "Alpha" numbered.
    EXPECT_FALSE(CaseNamed("Skipped"));
    const QVDB::SCaseEntry* alpha = CaseNamed("Alpha");
    const QVDB::SCaseEntry* alpha1 = CaseNamed("Alpha_1");
    ASSERT_TRUE(alpha && alpha1);
    EXPECT_EQ("From version 8", std::string(alpha->m_strComment));
    // Three cases in the repository less the unticked one make two conversions. The first is
    // one.qvs, which is why that case keeps the plain name "Alpha" and three.qvs gets "Alpha_1".
    ASSERT_EQ(2u, m_converter.calls.size());
    EXPECT_EQ(m_target + "one.qvs", m_converter.calls[0].target);
    // The converter's users: the annotation owner, then every mapped user by its version 8 key.
    const auto& numbers = m_converter.calls[0].userMap;
    EXPECT_EQ(1u, numbers.count(QVFC::DecodeHexIdent("0a0b")));
    ASSERT_FALSE(m_converter.calls[0].users.empty());
    EXPECT_EQ("", m_converter.calls[0].users.front().GetLegacyName()) << "the annotation owner comes first";

    // The project file holds the case and repository identifiers.
    CQVProjectFile project(m_target + "one.qvs");
    project.Read(m_target + "one.qvs");
    EXPECT_EQ(alpha->m_ident.ToBase32String(), project.GetCaseUID());
    EXPECT_EQ(std::string(m_doc.GetRepositoryId()), project.GetRepositoryUID());

    // Case users and their roles; the case user of type 1 has no "ADM".
    const LIdent manager = User("manager")->GetIdent();
    // Flags 6 and 10 give "ADM" and "CXR" in the business; the case user of type 1 gets "CXR" only.
    auto ids = [](const std::vector<QVDB::SPermissionEntry>& list) {
        std::set<std::string> out;
        for (const auto& p : list)
            out.insert(std::string(p.m_strServiceId) + "/" + std::string(p.m_strPermissionId));
        return out;
    };
    std::vector<QVDB::SPermissionEntry> perms;
    TPtr<QVDB::IFactoryBuilder> builder = m_pBuilder;
    User("manager")->GetBusinessPerms(CRepositoryImporter::GetBusinessID(builder), perms);
    EXPECT_EQ((std::set<std::string>{"TM/ADM", "TM/CXR"}), ids(perms));
    // Emptied so that entries of the business cannot be mistaken for entries of the case.
    perms.clear();
    User("manager")->GetCasePerms(alpha->m_ident, perms);
    EXPECT_EQ((std::set<std::string>{"TM/CXR"}), ids(perms));
    EXPECT_EQ(LString("Case Manager"), m_doc.GetRoleName(alpha->m_ident, manager));
    EXPECT_EQ(LString("Author User"), m_doc.GetRoleName(alpha->m_ident, User("author")->GetIdent()));

    // The errors list: the existing user and group, the unknown case user is skipped silently.
    const auto summary = m_windows.Summary();
    EXPECT_NE(summary.end(), std::find(summary.begin(), summary.end(), "The user known already exists"));
    EXPECT_NE(summary.end(), std::find(summary.begin(), summary.end(), "The group Staff already exists"));
}

// Both rows must end before the first dialog, with one message in the summary and the same number
// of users as before. The User line in the file would raise that number if anything were stored
// ahead of the version check.
TEST_P(RepositoryImportV8, AFailedReadListsItsMessageAndChangesNothing)
{
    // Neither 8.2 nor 8.1 (the 8.1 reader's "not found"), and a file that cannot be opened.
    struct Row {
        bool denied;
        const char* message;
    };
    const size_t users = m_doc.m_mapUsers.size();
    for (const Row& row : {Row{false, "Cannot import version 8.1 repositories."},
                           Row{true, "The repository could not be opened."}}) {
        SCOPED_TRACE(row.message);
        WriteRepository({"Version(3.0);", "User(0a0b, nobody, N, N, pw, 0, 0, 2, 0, 0, 1);"});
        // The hook applies to opening files in general, not to this test alone, so it is taken out
        // right after the import and before any expectation is checked.
        if (row.denied)
            QVFC::V8FileTest::SetOpenHook([](const char*, int) { return uint32_t(ERROR_ACCESS_DENIED); });
        m_windows.m_calls.clear();
        m_windows.m_files = {m_v8 + "/sc.qvr"};
        // A failed read still returns true; the summary is the only place where the failure shows.
        EXPECT_TRUE(Import());
        QVFC::V8FileTest::SetOpenHook(nullptr);
        EXPECT_EQ(std::vector<std::string>{row.message}, m_windows.Summary());
        EXPECT_EQ(users, m_doc.m_mapUsers.size());
        EXPECT_TRUE(m_windows.Dialogs().empty());
    }
    EXPECT_TRUE(m_converter.calls.empty());

    // Cancelled chooser: nothing read, nothing shown.
    m_windows.m_calls.clear();
    m_windows.m_files = {""};
    EXPECT_TRUE(Import());
    EXPECT_TRUE(m_windows.Summary().empty());
}

// Three runs over one document: the first stops at the case selection, the second meets a taken
// target, the third a destination that cannot be used. Each builds on what the run before it
// stored.
TEST_P(RepositoryImportV8, CancellingTheCaseSelectionKeepsUsersAndGroupsAndAnOccupiedTargetAsksAgain)
{
    WriteCase("one", "Beta", {"Version(2.0);", "End();"});
    WriteRepository({"Name(Repo);", "Version(2.0);", "User(0a0b, solo, S, Sam, pw, 0, 0, 2, 0, 0, 1);",
                     "Group(5, Crew);", "GroupUser(0a0b);", "Case(1, one.qvs);", "End();"});
    m_windows.cases = [](CSelectCasesDlgLogic&) { return AdminIds::kIdCancel; };
    EXPECT_TRUE(Import());
    // Users and groups are stored before the cases are offered, so cancelling there does not take
    // them back.
    EXPECT_TRUE(User("solo"));
    EXPECT_TRUE(GroupNamed("Crew"));
    EXPECT_EQ((std::vector<unsigned>{224}), m_windows.Dialogs()) << "no .ano file: no owner asked";
    EXPECT_TRUE(m_converter.calls.empty());

    // The target is taken: the save chooser gives a free one.
    std::ofstream(m_target + "one.qvs") << "taken";
    m_windows.m_calls.clear();
    m_windows.cases = [](CSelectCasesDlgLogic& d) {
        d.OnOK();
        return AdminIds::kIdOk;
    };
    // The first answer opens the repository, the second is the new place for the case whose target
    // was taken.
    m_windows.m_files = {m_v8 + "/sc.qvr", m_target + "other.qvs"};
    EXPECT_TRUE(Import());
    ASSERT_EQ(1u, m_converter.calls.size());
    EXPECT_EQ(m_target + "other.qvs", m_converter.calls[0].target);
    EXPECT_TRUE(CaseNamed("Beta"));
    const auto boxes = m_services.CallsOf("MessageBox");
    // The most recent box is the one of interest, as m_services keeps the boxes of a test in
    // order.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ("Cannot import case 'Beta' to location '" + m_target +
                  "one.qvs'.\n\nThe location is already in use.\n\nPlease choose another location.",
              boxes.back().text);

    // A destination whose path holds a line break cannot be noted: its case is not converted.
    WriteCase("four", "Delta", {"Version(2.0);", "End();"});
    WriteRepository({"Name(Repo);", "Version(2.0);", "User(0a0b, solo, S, Sam, pw, 0, 0, 2, 0, 0, 1);",
                     "Group(5, Crew);", "GroupUser(0a0b);", "Case(1, one.qvs);", "Case(2, four.qvs);", "End();"});
    m_windows.destination = m_target + "two\nlines/";
    // The folder really exists, so the refusal can only come from the line break in its path and
    // not from a missing directory.
    std::filesystem::create_directories(m_windows.destination);
    m_windows.m_calls.clear();
    m_windows.m_files = {m_v8 + "/sc.qvr"};
    m_converter.calls.clear();
    EXPECT_TRUE(Import());
    // Empty for two different reasons: "Beta" was imported in the second run, and "Delta" is
    // turned away before its conversion.
    EXPECT_TRUE(m_converter.calls.empty());
    EXPECT_FALSE(CaseNamed("Delta"));
    const auto summary = m_windows.Summary();
    EXPECT_NE(summary.end(), std::find(summary.begin(), summary.end(), "Could not add the case Delta"));
    EXPECT_NE(summary.end(), std::find(summary.begin(), summary.end(), "The case Beta has already been imported"));
}

TEST_P(RepositoryImportV8, AFailedConversionShowsItsTextAndSkipsOnlyThatCase)
{
    WriteCase("bad", "Bad", {"Version(2.0);", "End();"});
    WriteCase("good", "Good", {"Version(2.0);", "End();"});
    WriteRepository({"Name(Repo);", "Version(2.0);", "Case(1, bad.qvs);", "Case(2, good.qvs);", "End();"});
    // The converter's failures are keyed by source path, so "Bad" fails while "Good" from the same
    // repository goes through.
    const std::string source = m_v8 + "/sc.res/bad.qvs";
    struct Row {
        HRESULT code;
        std::string text;
    };
    int round = 0;
    for (const Row& row : {Row{CS_E_INVALID_VERSION, "[ " + source + " ] is an invalid or unexpected version."},
                           Row{NTE_NOT_FOUND, "[ " + source + " ] does not exist"}, Row{E_FAIL, "Unknown Error"}}) {
        SCOPED_TRACE(row.text);
        m_converter.failures = {{source, row.code}};
        m_windows.m_calls.clear();
        m_windows.m_files = {m_v8 + "/sc.qvr"};
        // Each round has a folder of its own, r0 to r2. A file left by an earlier round could
        // otherwise bring up the box about a taken location, and the last box would no longer be
        // the conversion's.
        m_windows.destination = m_target + "r" + std::to_string(round++) + "/";
        std::filesystem::create_directories(m_windows.destination);
        EXPECT_TRUE(Import());
        const auto boxes = m_services.CallsOf("MessageBox");
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(row.text, boxes.back().text);
        EXPECT_FALSE(CaseNamed("Bad"));
    }
    EXPECT_TRUE(CaseNamed("Good"));
    EXPECT_FALSE(CaseNamed("Good_1")) << "a later run does not import the good case again";
    const auto summary = m_windows.Summary();
    EXPECT_NE(summary.end(), std::find(summary.begin(), summary.end(), "The case Good has already been imported"));
    // Round r0 converts both cases, r1 and r2 only the bad one, as the good one is already known:
    // 2 + 1 + 1 = 4.
    ASSERT_EQ(4u, m_converter.calls.size()) << "bad three times, good once";
    EXPECT_FALSE(std::filesystem::exists(m_target + "r0/bad.qvs")) << "a failed conversion leaves nothing";

    // Deleted since, the imported case is imported again.
    const LIdent first = CaseNamed("Good")->m_ident;
    ASSERT_TRUE(m_doc.GetCase(first)->Delete());
    m_windows.m_calls.clear();
    m_windows.m_files = {m_v8 + "/sc.qvr"};
    m_windows.destination = m_target + "r3/";
    std::filesystem::create_directories(m_windows.destination);
    m_converter.calls.clear();
    EXPECT_TRUE(Import());
    // The failure set in the last round still holds, so "Bad" is tried and fails once more, and
    // "Good" is the second call.
    ASSERT_EQ(2u, m_converter.calls.size());
    std::vector<QVDB::SCaseEntry> all;
    // Asks the factory for the stored cases. The prefix also matches a numbered name such as
    // "Good_1", so a count of one rules out a leftover beside the new case, and the different
    // identifier shows that it was made afresh.
    m_doc.GetCaseFactory()->GetCases(all);
    std::vector<LIdent> good;
    for (const QVDB::SCaseEntry& entry : all)
        if (std::string(entry.m_strName).rfind("Good", 0) == 0)
            good.push_back(entry.m_ident);
    ASSERT_EQ(1u, good.size());
    EXPECT_NE(first, good[0]);
}

// A case import killed at each boundary of its steps (a forked child that dies there, inside the
// conversion too) is finished by the next run, which makes the case once, whole, with nothing of
// an unregistered conversion left and the version 8 files as they were; a further run imports
// it no more.
TEST_P(RepositoryImportV8, ACaseKilledAtAnyStepIsFinishedOnceByTheNextRun)
{
    auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int round = 0;
    for (const char* step : {"case noted", "database", "tables", "converted", "registered", "project file",
                             "case users", "case roles", "case groups"}) {
        SCOPED_TRACE(step);
        // These two steps lie inside the making of the case database and are reported by the
        // creator's hook. The others are reported by the importer's own.
        const bool inConversion = std::string(step) == "database" || std::string(step) == "tables";
        // The round and the process id keep the stem, and with it the catalog and case names,
        // apart from those of other rounds and of test processes running at the same time.
        const std::string p = "k" + std::to_string(round++) + "_" + std::to_string(getpid());
        const std::string caseName = "Kill " + p;
        WriteCase(p, caseName, {"Version(2.0);", "CaseUser(0a0b, 0, 3, 0);", "CaseGroup(5, x);", "End();"});
        WriteRepository({"Name(Repo);", "GUID(0badcafe);", "Version(2.0);",
                         "User(0a0b, killuser, K, Kit, pw, 0, 0, 3, 0, 0, 1);", "Group(5, Crew);",
                         "GroupUser(0a0b);", "Case(1, " + p + ".qvs);", "End();"});
        // Contents only, read before the fork, to be compared with the same walk after both later
        // runs.
        std::vector<std::string> files;
        for (const auto& file : std::filesystem::recursive_directory_iterator(m_v8))
            if (file.is_regular_file())
                files.push_back(slurp(file.path().string()));
        m_windows.destination = m_target + p + "/";
        std::filesystem::create_directories(m_windows.destination);
        const std::string target = m_windows.destination + p + ".qvs";
        m_windows.m_calls.clear();
        m_windows.m_files = {m_v8 + "/sc.qvr"};

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The hooks are set in the child alone, so the parent's copy stays without them and its
        // next run goes to the end.
        if (child == 0) {
            if (inConversion)
                CCorvantisDBCreator::SetStepHook([&](const char* reached) {
                    // Turned into a string so that the texts are compared; two char pointers would
                    // compare addresses.
                    if (reached == std::string(step))
                        _exit(0);
                });
            m_stepHook = [&](const std::string& reached) {
                if (reached == step)
                    _exit(0); // dies there, as a killed program would
            };
            ImportInChild();
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // Tells a child that ended through _exit from one that a signal brought down, whose exit
        // status would mean nothing.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(0, WEXITSTATUS(status)) << "the child reached the step";
        // What the child wrote is in the database but not yet in this process's document, and the
        // next import has to start from it.
        Load();

        m_windows.m_calls.clear();
        m_windows.m_files = {m_v8 + "/sc.qvr"};
        m_converter.calls.clear();
        ASSERT_TRUE(Import());
        // A project file left behind by the killed run would bring up this box and send the case
        // elsewhere.
        for (const auto& box : m_services.CallsOf("MessageBox"))
            EXPECT_EQ(std::string::npos, box.text.find("already in use")) << "the target was free again";
        int named = 0;
        // Matching by prefix also counts a numbered copy, which an exact comparison would miss.
        for (const auto& [id, entry] : m_doc.m_mapCases)
            named += std::string(entry.m_strName).rfind(caseName, 0) == 0;
        EXPECT_EQ(1, named) << "one case, not a numbered copy";
        const QVDB::SCaseEntry* made = CaseNamed(caseName);
        ASSERT_TRUE(made);
        EXPECT_EQ(target, std::string(made->m_strLocation));
        EXPECT_TRUE(CatalogExists(std::string(made->m_strCatalog)));
        // The finished case may use either name. With the stem k0_77 and the case on k0_771, the
        // catalog k0_77 must be gone; with the case on k0_77, k0_771 must not exist.
        for (const std::string& catalog : {p, p + "1"})
            EXPECT_TRUE(catalog == std::string(made->m_strCatalog) || !CatalogExists(catalog))
                << catalog << " is registered or removed";
        for (const auto& file : std::filesystem::directory_iterator(m_windows.destination))
            if (file.path().extension() == ".qvs") {
                EXPECT_EQ(target, file.path().string()) << "no project file but the case's";
            }
        CQVProjectFile project(target);
        project.Read(target);
        EXPECT_EQ(made->m_ident.ToBase32String(), project.GetCaseUID());
        // Type 3 in the companion file gives this role. The check matters most for a kill between
        // adding the case users and giving them their roles.
        EXPECT_EQ(LString("Author User"), m_doc.GetRoleName(made->m_ident, User("killuser")->GetIdent()));
        std::vector<QVDB::SQuarrelEntry> groups;
        m_doc.GetCase(made->m_ident)->GetQuarrels(groups);
        EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](const auto& g) { return g.m_strName == "Crew"; }));

        // Once more: nothing is converted or made.
        m_windows.m_calls.clear();
        m_windows.m_files = {m_v8 + "/sc.qvr"};
        m_converter.calls.clear();
        // Taken after the finishing run, so the further import must leave exactly this many.
        const size_t cases = m_doc.m_mapCases.size();
        ASSERT_TRUE(Import());
        EXPECT_TRUE(m_converter.calls.empty());
        EXPECT_EQ(cases, m_doc.m_mapCases.size());
        const auto summary = m_windows.Summary();
        EXPECT_NE(summary.end(),
                  std::find(summary.begin(), summary.end(), "The case " + caseName + " has already been imported"));

        std::vector<std::string> after;
        for (const auto& file : std::filesystem::recursive_directory_iterator(m_v8))
            if (file.is_regular_file())
                after.push_back(slurp(file.path().string()));
        EXPECT_EQ(files, after) << "the version 8 files are unchanged";
        // The case files go, so that the next round's folder holds only its own case.
        std::filesystem::remove(m_v8 + "/sc.res/" + p + ".qvs");
        std::filesystem::remove(m_v8 + "/sc.res/" + p + ".qvc");
    }
}

// A repository that lacks a built-in role the version 8 users or case users need imports
// nothing and says which role is missing; once the role is back, the import goes through.
TEST_P(RepositoryImportV8, AMissingBuiltInRoleImportsNothingAndNamesIt)
{
    // The reader has type 4 both as a user and as a case user and so needs "Reader User" in both
    // places. The editor has type 2 and needs another role, one that is still there.
    WriteCase("one", "Gamma", {"Version(2.0);", "CaseUser(0a0b, 0, 4, 0);", "End();"});
    WriteRepository({"Name(Repo);", "Version(2.0);", "User(0a0b, reader, R, Rita, pw, 0, 0, 4, 0, 0, 1);",
                     "User(0c0d, editor, E, Eve, pw, 0, 0, 2, 0, 0, 1);", "Group(5, Crew);", "GroupUser(0a0b);",
                     "Case(1, one.qvs);", "End();"});
    // Renamed directly in the table, so the document has to be loaded again before the importer
    // can find the role missing.
    BuilderExec("UPDATE QVROLE SET RL_NAME = 'Reader (renamed)' WHERE RL_NAME = 'Reader User'");
    Load();
    const size_t users = m_doc.m_mapUsers.size(), groups = m_doc.m_mapQuarrels.size();
    EXPECT_TRUE(Import());
    // The whole list is compared, so this must be the only message. The role check therefore comes
    // before any user, group or dialog.
    EXPECT_EQ((std::vector<std::string>{"The repository has no role named 'Reader User'; nothing was imported."}),
              m_windows.Summary());
    EXPECT_EQ(users, m_doc.m_mapUsers.size());
    EXPECT_EQ(groups, m_doc.m_mapQuarrels.size());
    EXPECT_FALSE(User("editor")) << "not even a user whose role is there";
    EXPECT_TRUE(m_windows.Dialogs().empty());
    EXPECT_TRUE(m_converter.calls.empty());

    BuilderExec("UPDATE QVROLE SET RL_NAME = 'Reader User' WHERE RL_NAME = 'Reader (renamed)'");
    Load();
    m_windows.m_calls.clear();
    m_windows.m_files = {m_v8 + "/sc.qvr"};
    EXPECT_TRUE(Import());
    ASSERT_TRUE(User("reader"));
    EXPECT_EQ(LString("Reader User"), m_doc.GetRoleName(LIdent(), User("reader")->GetIdent()));
    const QVDB::SCaseEntry* gamma = CaseNamed("Gamma");
    ASSERT_TRUE(gamma);
    EXPECT_EQ(LString("Reader User"), m_doc.GetRoleName(gamma->m_ident, User("reader")->GetIdent()));
}

TAVREL_ENGINE_SUITE(RepositoryImportV8);

} // namespace

// A password read whole from the file but holding a NUL would be stored cut there, as a shorter
// password that opens the account: that user is left out with a message, the others come in.
TEST_P(RepositoryImportV8, AUserWhosePasswordHoldsANulIsLeftOutAndNamed)
{
    using namespace std::string_literals;
    // The s suffix makes the joined literal a string with its full length. As a plain char pointer
    // the line would end at "pw", and the file would hold neither the NUL nor the rest of the
    // record. The escape ends at the hyphen, which is not an octal digit.
    WriteRepository({"Name(Repo);", "Version(2.0);", "User(0a0b, whole, W, Will, pw-whole, 0, 0, 2, 0, 0, 1);",
                     "User(0c0d, cut, C, Cat, pw\0-cut, 0, 0, 2, 0, 0, 1);"s, "End();"});
    EXPECT_TRUE(Import());
    ASSERT_TRUE(User("whole"));
    // The clear text is compared in full, so the neighbouring user shows that an ordinary password
    // arrives uncut.
    EXPECT_EQ(LString("pw-whole"), User("whole")->GetPassword().GetClearText());
    EXPECT_FALSE(User("cut"));
    EXPECT_EQ((std::vector<std::string>{"The password of the user cut holds a NUL character; the user was not imported"}),
              m_windows.Summary());
}
