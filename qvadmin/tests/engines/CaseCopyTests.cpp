// Copying cases on every engine: the generated names for case, database and folder, the copy
// that opens with the source's rows and content files, a refused lock that stops the rest, an
// existing project file of the generated name, and every step made to fail in turn leaving
// nothing behind with the source unchanged.
#include "CorvantisDB/creation/CCreationIntent.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/database/CKestrinDB.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/cases/CaseCreationIntent.h"
#include "qvadmin/tests/support/CaseManagementFixture.h"

#include "repositorydb/objects/LFactoryBuilderImpl.h"

#include <map>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using QVFC::LIdent;

namespace {

using admintest::Tree;

class CaseCopy : public admintest::CaseManagementTest {
protected:
    void SetUp() override
    {
        // A home of the test's own: the index of creations under way that the start's take-back
        // reads is then this test's alone, while other test programs run at the same time.
        m_home.emplace();
        CaseManagementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_title = NewCatalog("Src");
        m_path = MakeCase(m_title, m_database);
        m_catalogs.push_back(m_database);
        m_catalogs.push_back(m_title + " - Copy");
        m_catalogs.push_back(m_title + " - Copy (1)");
        {
            CKestrinDB db;
            ASSERT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly(m_path.c_str(), false, &db));
            ASSERT_TRUE(db.ExecuteSQL("CREATE TABLE CopyMark (v INTEGER)"));
            ASSERT_TRUE(db.ExecuteSQL("INSERT INTO CopyMark (v) VALUES (1), (2), (3)"));
            db.Close();
        }
        const fs::path folder = fs::path(m_path).replace_extension(".dir");
        fs::create_directories(folder / "sub");
        std::ofstream(folder / "a.txt") << "alpha";
        std::ofstream(folder / "sub" / "b.txt") << "bravo";
        std::ofstream(folder / "empty.txt");
        m_sourceFiles = Tree(folder);
        m_sourceProject = admintest::Slurp(m_path);

        m_source = AddCase("Smith", 0);
        auto theCase = Cases()->FindByUID(m_source);
        theCase->GetLocation() = m_path;
        theCase->GetCatalog() = m_database;
        ASSERT_TRUE(theCase->Store());
        ASSERT_TRUE(User(m_alice)->AddCase(m_source));
    }
    void TearDown() override
    {
        CCaseManagement::SetCopyStepHook(nullptr);
        CaseManagementTest::TearDown();
        m_home.reset();
    }
    // As the case dialog leaves the case a single copy fills: a record and a new, empty case
    // with its project file; answers the case's database.
    std::string DialogCase(const std::string& title, QVDB::SCaseEntry& entry)
    {
        std::string database;
        const std::string project = MakeCase(title, database);
        m_catalogs.push_back(database);
        const LIdent id = AddCase("Jones " + title, 0);
        auto theCase = Cases()->FindByUID(id);
        theCase->GetLocation() = project;
        theCase->GetCatalog() = database;
        EXPECT_TRUE(theCase->Store());
        entry.m_ident = id;
        entry.m_strName = "Jones " + title;
        entry.m_strLocation = project;
        return database;
    }
    // The killed copy's lease on the source runs out (30 seconds, here at once).
    void EndLeaseOnSource()
    {
        BuilderExec("UPDATE QVCASEUSER SET CU_DATE = CU_DATE - 3600 WHERE CU_CUID = " +
                    std::to_string(m_source.ToULong()));
    }
    QVDB::SCaseEntry Entry(const LIdent& id)
    {
        QVDB::SCaseEntry* entry = m_doc->GetCaseEntry(id);
        return entry ? *entry : QVDB::SCaseEntry();
    }
    // The repository's case of that name, or an empty identifier.
    LIdent CaseNamed(const std::string& name)
    {
        return LIdent(static_cast<uint32_t>(
            BuilderScalar("SELECT COALESCE(max(C_UID), 0) FROM QVCASE WHERE C_NAME = '" + name + "'")));
    }
    long CopyMarks(const std::string& project)
    {
        CKestrinDB db;
        if (!CCaseManagement::OpenCaseDatabaseQuietly(project.c_str(), false, &db))
            return -1;
        ado::ResultSet rows;
        std::string error;
        long n = -1;
        if (db.QueryRows("SELECT COUNT(*) FROM CopyMark", {}, rows, &error) && !rows.rows.empty())
            n = static_cast<long>(rows.rows[0][0].ToInt64());
        db.Close();
        return n;
    }
    struct SResult {
        uint32_t type;
        std::string title, detail;
    };
    std::vector<SResult> Results(ProcInfoMgmt::IProcessInformationMgr& list)
    {
        std::vector<SResult> out;
        for (unsigned i = 0; i < list.Size(); ++i)
            if (auto* e = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(i)))
                out.push_back({e->GetType(), e->GetMessage(), e->GetDetail()});
        return out;
    }
    // The copy of that name is nowhere: no case, no database, no project file, no folder; the
    // source is as it was.
    void ExpectNothingOf(const std::string& name)
    {
        EXPECT_TRUE(CaseNamed(name).IsEmpty()) << name;
        EXPECT_FALSE(DatabaseExists(name)) << name;
        EXPECT_FALSE(fs::exists(m_folder / (name + ".qvs"))) << name;
        EXPECT_FALSE(fs::exists(m_folder / (name + ".dir"))) << name;
        EXPECT_EQ(admintest::Slurp(m_path), m_sourceProject);
        EXPECT_EQ(Tree(fs::path(m_path).replace_extension(".dir")), m_sourceFiles);
        EXPECT_EQ(CopyMarks(m_path), 3);
        EXPECT_EQ(Journals(), 0);
    }
    int Journals()
    {
        int n = 0;
        for (const auto& item : fs::directory_iterator(m_folder))
            n += item.path().extension() == CCreationIntent::kSuffix;
        return n;
    }

    std::string m_title, m_path, m_database, m_sourceProject;
    std::map<std::string, std::string> m_sourceFiles;
    LIdent m_source;
    std::optional<TempHome> m_home;
};

TEST_P(CaseCopy, BulkCopiesAreNamedBesideTheirSource)
{
    for (const std::string suffix : {" - Copy", " - Copy (1)"}) {
        SCOPED_TRACE(suffix);
        const std::string name = m_title + suffix;
        ProcInfoMgmt::CCaseProcInfoMgr results;
        ASSERT_TRUE(CCaseManagement::CopyQuorvaneCaseDatabase(m_doc.get(), Entry(m_source), &results, nullptr));
        const auto list = Results(results);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].type, ProcInfoMgmt::eInformation);
        EXPECT_EQ(list[0].title, "Smith was successfully copied as " + name + ".");

        const LIdent copy = CaseNamed(name);
        ASSERT_FALSE(copy.IsEmpty());
        auto theCase = Cases()->FindByUID(copy);
        const std::string project = (m_folder / (name + ".qvs")).string();
        EXPECT_EQ(std::string(theCase->GetLocation()), project);
        EXPECT_EQ(std::string(theCase->GetCatalog()), name);
        EXPECT_EQ(std::string(theCase->GetClientRef()), "CM-Smith");
        EXPECT_TRUE(DatabaseExists(name));
        EXPECT_EQ(CopyMarks(project), 3) << "the copy opens with the source's rows";
        // Every content file, the empty one too.
        EXPECT_EQ(Tree(m_folder / (name + ".dir")), m_sourceFiles);
        CQVProjectFile written;
        ASSERT_TRUE(written.Read(project));
        EXPECT_EQ(written.GetCaseName(), name);
        EXPECT_EQ(written.GetCaseUID(), std::string(copy.ToBase32String()));
        // The assignments came along.
        std::vector<QVDB::SUserEntry> users;
        theCase->GetUsers(users, 0);
        bool alice = false;
        for (const auto& user : users)
            alice = alice || user.m_ident == m_alice;
        EXPECT_TRUE(alice);
        EXPECT_EQ(admintest::Slurp(m_path), m_sourceProject);
    }
}

TEST_P(CaseCopy, AnExistingProjectFileOfTheGeneratedNameStopsTheCopy)
{
    const std::string name = m_title + " - Copy";
    std::ofstream(m_folder / (name + ".qvs")) << "someone else's";
    ProcInfoMgmt::CCaseProcInfoMgr results;
    EXPECT_FALSE(CCaseManagement::CopyQuorvaneCaseDatabase(m_doc.get(), Entry(m_source), &results, nullptr));
    const auto list = Results(results);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "Smith could not be copied.");
    EXPECT_EQ(list[0].detail, "A new project file could not be created.");
    EXPECT_EQ(admintest::Slurp(m_folder / (name + ".qvs")), "someone else's");
    fs::remove(m_folder / (name + ".qvs"));
    ExpectNothingOf(name);
}

TEST_P(CaseCopy, EveryFailedStepTakesBackWhatTheCopyMade)
{
    const std::string name = m_title + " - Copy";
    for (const char* step : {"database", "record", "project file", "folder"}) {
        SCOPED_TRACE(step);
        CCaseManagement::SetCopyStepHook([&](const std::string& at) { return at != step; });
        ProcInfoMgmt::CCaseProcInfoMgr results;
        EXPECT_FALSE(CCaseManagement::CopyQuorvaneCaseDatabase(m_doc.get(), Entry(m_source), &results, nullptr));
        ASSERT_EQ(Results(results).size(), 1u);
        EXPECT_EQ(Results(results)[0].type, ProcInfoMgmt::eError);
        ExpectNothingOf(name);
    }
    // The assignments failing still makes a copy, with the warning.
    CCaseManagement::SetCopyStepHook([](const std::string& at) { return at != "assignments"; });
    ProcInfoMgmt::CCaseProcInfoMgr results;
    EXPECT_TRUE(CCaseManagement::CopyQuorvaneCaseDatabase(m_doc.get(), Entry(m_source), &results, nullptr));
    const auto list = Results(results);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].type, ProcInfoMgmt::eWarning);
    EXPECT_EQ(list[0].title, "Smith encountered an error during the copy operation.");
    EXPECT_EQ(list[1].type, ProcInfoMgmt::eInformation);
    EXPECT_FALSE(CaseNamed(name).IsEmpty());
}

TEST_P(CaseCopy, ARefusedLockStopsTheRest)
{
    // alice has "Managed One" open; it is listed first.
    auto managed = Cases()->FindByUID(m_managed);
    EXPECT_FALSE(CCaseManagement::CopyCases(m_doc.get(), {Entry(m_managed), Entry(m_source)}, nullptr));
    EXPECT_TRUE(CaseNamed(m_title + " - Copy").IsEmpty()) << "the case after the refusal is not copied";

    ProcInfoMgmt::CCaseProcInfoMgr results;
    EXPECT_FALSE(CCaseManagement::CopyQuorvaneCaseDatabase(m_doc.get(), Entry(m_managed), &results, nullptr));
    const auto list = Results(results);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "Managed One could not be copied.");
    EXPECT_EQ(list[0].detail, "An exclusive case lock could not be acquired.\r\nPlease ensure that no users have the "
                              "case open or offline when a copy operation is performed.");
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty()) << "the copy reports through its list";
}

TEST_P(CaseCopy, ACopyKilledAtAnyStepIsTakenBackByTheNextCopy)
{
    const std::string name = m_title + " - Copy";
    for (const char* step : {"database", "database made", "record", "project file", "folder", "assignments"}) {
        SCOPED_TRACE(step);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A process of its own with connections of its own, killed before the step.
            QVDB::SConnect connect = m_pBuilder->GetConnection();
            NGDB::SFactoryBuilderCreate create;
            create.pConnect = &connect;
            QVFC::TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
            if (!builder->Init(nullptr, nullptr, false))
                _exit(2);
            CAdminDoc doc;
            if (!doc.UseFactoryBuilder(builder))
                _exit(3);
            doc.m_businessId = m_business;
            doc.m_adminUserId = m_admin;
            const std::string at = step;
            CCaseManagement::SetCopyStepHook([&](const std::string& now) {
                if (now == at)
                    _exit(0);
                return true;
            });
            QVDB::SCaseEntry entry = *doc.GetCaseEntry(m_source);
            CCaseManagement::CopyQuorvaneCaseDatabase(&doc, entry, nullptr, nullptr);
            _exit(4); // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(admintest::Slurp(m_path), m_sourceProject);
        // What the killed copy made is named: its database by its intent or its record.
        if (DatabaseExists(name)) {
            EXPECT_TRUE(!CaseNamed(name).IsEmpty() ||
                        admintest::IntentNotes((m_folder / (name + ".qvs")).string(), CCreationIntent::kCatalog, name))
                << "the killed copy's database is named";
        }
        EndLeaseOnSource();

        // The next copy takes back what the broken one left and takes its name; a copy killed
        // only before its assignments is a whole case already.
        const bool whole = std::string(step) == "assignments";
        ProcInfoMgmt::CCaseProcInfoMgr results;
        ASSERT_TRUE(CCaseManagement::CopyQuorvaneCaseDatabase(m_doc.get(), Entry(m_source), &results, nullptr))
            << (Results(results).empty() ? std::string() : Results(results).back().detail);
        const std::string retried = whole ? name + " (1)" : name;
        EXPECT_EQ(Results(results).back().title, "Smith was successfully copied as " + retried + ".");
        EXPECT_EQ(CopyMarks((m_folder / (retried + ".qvs")).string()), 3);
        EXPECT_EQ(Tree(m_folder / (retried + ".dir")), m_sourceFiles);
        EXPECT_EQ(Journals(), 0);
        if (!whole) {
            EXPECT_TRUE(CaseNamed(name + " (1)").IsEmpty());
        }

        // Clear the copies for the next round.
        for (const std::string& made : {name, name + " (1)"}) {
            const LIdent copy = CaseNamed(made);
            if (!copy.IsEmpty()) {
                ASSERT_TRUE(Cases()->FindByUID(copy)->Delete());
            }
            if (fs::exists(m_folder / (made + ".qvs"))) {
                ASSERT_TRUE(CCaseManagement::DeleteQuorvaneProject((m_folder / (made + ".qvs")).c_str()));
            }
        }
        ExpectNothingOf(name);
        m_doc->UpdateNow();
    }
}

TEST_P(CaseCopy, ASingleCopyFillsTheCaseTheDialogMadeOrRemovesIt)
{
    const QVDB::SCaseEntry source = Entry(m_source);
    {
        QVDB::SCaseEntry entry;
        const std::string database = DialogCase(NewCatalog("One"), entry);
        ProcInfoMgmt::CCaseProcInfoMgr results;
        ASSERT_TRUE(CCaseManagement::CopyQuorvaneCaseDatabase(m_doc.get(), entry, &results, &source));
        EXPECT_EQ(Results(results).back().title, "Smith was successfully copied as " + entry.m_strName + ".");
        // The database and folder the new project file records hold the source's rows and files.
        EXPECT_EQ(CopyMarks(entry.m_strLocation), 3);
        EXPECT_EQ(Tree(fs::path(std::string(entry.m_strLocation)).replace_extension(".dir")), m_sourceFiles);
        EXPECT_TRUE(DatabaseExists(database));
    }
    {
        // A failed single copy takes the dialog's case away with it.
        QVDB::SCaseEntry entry;
        const std::string database = DialogCase(NewCatalog("Two"), entry);
        CCaseManagement::SetCopyStepHook([](const std::string& at) { return at != "folder"; });
        ProcInfoMgmt::CCaseProcInfoMgr results;
        EXPECT_FALSE(CCaseManagement::CopyQuorvaneCaseDatabase(m_doc.get(), entry, &results, &source));
        EXPECT_FALSE(DatabaseExists(database));
        EXPECT_FALSE(fs::exists(std::string(entry.m_strLocation)));
        EXPECT_FALSE(fs::exists(fs::path(std::string(entry.m_strLocation)).replace_extension(".dir")));
        EXPECT_FALSE(Cases()->FindByUID(entry.m_ident));
        EXPECT_EQ(CopyMarks(m_path), 3);
        EXPECT_EQ(admintest::Slurp(m_path), m_sourceProject);
    }
}

// A single copy killed at any step: before the dialog's empty database goes, the copy's intent
// names the dialog's case (record, project file, folder, catalog), so a kill just after the drop
// leaves no record naming a missing catalog once the program's next start has taken the case
// back; killed only before its assignments, the case is whole and stays. The source is as it was.
TEST_P(CaseCopy, ASingleCopyKilledAtAnyStepIsWholeOrGoneAfterTheNextStart)
{
    const QVDB::SCaseEntry source = Entry(m_source);
    for (const std::string step : {"drop", "database", "database made", "folder", "assignments"}) {
        SCOPED_TRACE(step);
        QVDB::SCaseEntry entry;
        const std::string database = DialogCase(NewCatalog("Kil"), entry);
        const std::string project = entry.m_strLocation;
        const fs::path folder = fs::path(project).replace_extension(".dir");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::unique_ptr<CAdminDoc> doc = ChildDocument();
            CCaseManagement::SetCopyStepHook([&](const std::string& now) {
                if (now == step)
                    _exit(0); // dies there, as a killed program would
                return true;
            });
            CCaseManagement::CopyQuorvaneCaseDatabase(doc.get(), entry, nullptr, &source);
            _exit(4); // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        const bool whole = step == "assignments";
        if (step == "database") {
            // Killed just after the drop: the record names a catalog that is gone, and the
            // intent names both.
            EXPECT_FALSE(DatabaseExists(database));
            EXPECT_TRUE(admintest::IntentNotes(project, CCreationIntent::kCatalog, database));
            EXPECT_TRUE(admintest::IntentNotes(project, CaseCreationIntent::kRecord, project));
        }
        EndLeaseOnSource();

        CaseCreationIntent::TakeBackPending(m_doc.get()); // as the program's start does
        m_doc->UpdateNow();
        EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(project)));
        if (whole) {
            const auto made = Cases()->FindByUID(entry.m_ident);
            ASSERT_TRUE(made);
            EXPECT_EQ(std::string(made->GetCatalog()), database);
            EXPECT_EQ(CopyMarks(project), 3);
            EXPECT_EQ(Tree(folder), m_sourceFiles);
        } else {
            EXPECT_FALSE(Cases()->FindByUID(entry.m_ident));
            EXPECT_FALSE(DatabaseExists(database));
            EXPECT_FALSE(fs::exists(project));
            EXPECT_FALSE(fs::exists(folder));
        }
        EXPECT_EQ(admintest::Slurp(m_path), m_sourceProject);
        EXPECT_EQ(Tree(fs::path(m_path).replace_extension(".dir")), m_sourceFiles);
        EXPECT_EQ(CopyMarks(m_path), 3);
    }
}

TEST_P(CaseCopy, AnIntentNamesOnlyWhatACopyOfItsOwnNameMakes)
{
    // Intents written by someone else's hand into the case folder: one of the copy's name that
    // names other things (another project, its folder, the source's database and record), one
    // of another name.
    const std::string owner = m_source.ToBase32String();
    const std::string server = m_doc->GetSConnect()->GetFormattedHost(true, true);
    const std::string other = (m_folder / "Other.qvs").string();
    std::ofstream(other) << "other";
    fs::create_directories(m_folder / "Other.dir");
    std::ofstream(m_folder / (m_title + " - Copy.qvs" + CCreationIntent::kSuffix))
        << "source\t" << owner << "\nserver\t" << server << "\ncatalog\t" << m_database
        << "\nrecord name\tSmith\nrecord\t" << m_path << "\nfile\t" << other << "\nfolder\t"
        << (m_folder / "Other.dir").string() << "\n";
    std::ofstream(other + CCreationIntent::kSuffix) << "source\t" << owner << "\nfile\t" << other << "\n";
    ProcInfoMgmt::CCaseProcInfoMgr results;
    ASSERT_TRUE(CCaseManagement::CopyQuorvaneCaseDatabase(m_doc.get(), Entry(m_source), &results, nullptr));
    EXPECT_EQ(Results(results).back().title, "Smith was successfully copied as " + m_title + " - Copy.");
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(m_folder / "Other.dir"));
    EXPECT_TRUE(fs::exists(other + CCreationIntent::kSuffix)) << "not an intent of this source's copies";
    EXPECT_TRUE(DatabaseExists(m_database));
    EXPECT_TRUE(Cases()->FindByUID(m_source)) << "the source's record stays";
    EXPECT_EQ(CopyMarks(m_path), 3);
}

TAVREL_ENGINE_SUITE(CaseCopy);

TEST(CaseCopyNames, TheFirstFreeNameElseAGuid)
{
    struct Row {
        int taken; // the base and this many numbered names are taken
        std::string name;
    } table[] = {
        {0, "Smith - Copy"}, {1, "Smith - Copy (1)"}, {2, "Smith - Copy (2)"}, {98, "Smith - Copy (98)"},
    };
    for (const Row& row : table) {
        int asked = 0;
        EXPECT_EQ(CCaseManagement::ChooseCopyName("Smith - Copy", [&](const std::string&) { return asked++ < row.taken; }),
                  row.name);
    }
    const std::string guid = CCaseManagement::ChooseCopyName("Smith - Copy", [](const std::string&) { return true; });
    // "(99)" is formed but never tried: the GUID form takes its place, unchecked.
    ASSERT_EQ(guid.size(), std::string("Smith - Copy (00000000-0000-0000-0000-000000000000)").size()) << guid;
    EXPECT_EQ(guid.substr(0, 14), "Smith - Copy (");
    EXPECT_EQ(guid.back(), ')');
}

} // namespace
