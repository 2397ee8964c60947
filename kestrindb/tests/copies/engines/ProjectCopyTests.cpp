// Copying an open case into a new project through a backup of its database, and the
// preparation of a new project's file and data source.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/tests/support/CaseCopyFixture.h"
#include "transcripts/xml/CBundleXMLDoc.h"

#include <iterator>

#include <algorithm>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

using kestrintest::CaseCopyTest;
namespace fs = std::filesystem;

namespace {

// Holds one open source case and copies it into the copies folder. The helpers look at the results
// from outside, through the log, the project files, the intent journal, the folder and the server,
// so the tests do not rely on what the copy itself returns.
class ProjectCopy : public CaseCopyTest {
protected:
    void SetUp() override
    {
        CaseCopyTest::SetUp();
        if (IsSkipped())
            return;
        StoreLogin(m_server);
        m_sourcePath = Temp() + "/s/Source.qvs";
        m_sourceCatalog = MakeCase("Source", m_sourcePath);
        ASSERT_TRUE(OpenOn(m_source, m_sourceCatalog, m_sourcePath));
        // A row that can be recognised later, to show that a copy carries the data of the source
        // and not just its tables.
        Run(m_source, "INSERT INTO Issue (IssueId, Color, Name) VALUES (4, 1, 'copied')");
        // Kept apart from the source's folder, so that the tests can tell beside which of the two
        // a backup was written.
        fs::create_directories(Temp() + "/copies");
    }
    void TearDown() override
    {
        // Closed before the base class cleans up; as a member it would otherwise be destroyed only
        // afterwards. This also runs after a skipped SetUp, when the source was never opened.
        m_source.Close();
        CaseCopyTest::TearDown();
    }
    // Turns the copy's exception into a return value, with kind 0 for success. The destination may
    // be null, which one test uses to provoke a refusal.
    CCXException CopyTo(const std::string& name, CKestrinDB* destination, bool keepOpen, bool newGuid, bool skipOpen)
    {
        try {
            m_source.CreateNewQuorvaneProjectFromThisUsingBAK((Temp() + "/copies/" + name + ".qvs").c_str(),
                                                              destination, m_server.c_str(), keepOpen, newGuid,
                                                              nullptr, skipOpen);
        } catch (const CCXException& e) {
            return e;
        }
        return CCXException(0, "", "", "", 0);
    }
    // The backup files named in the log, in order.
    std::vector<std::string> BackupFiles() const
    {
        std::vector<std::string> files;
        for (const auto& line : m_home->sink->Lines()) {
            const size_t at = line.text.find("Attempting to backup ");
            // The searched text has its own " to " at offset 10, in "Attempting to backup ".
            // Starting at offset 20, its last space, skips that one and finds the separator before
            // the file name. Adding 4 then steps over " to " itself.
            const size_t to = at == std::string::npos ? at : line.text.find(" to ", at + 20);
            if (at != std::string::npos && to != std::string::npos)
                files.push_back(line.text.substr(to + 4));
        }
        return files;
    }
    // The copy's catalog, as its project file names it.
    static std::string CatalogOf(const std::string& projectPath)
    {
        CQVProjectFile project;
        project.Read(projectPath);
        const auto* source = dynamic_cast<const CQVDataSqlServer*>(project.GetDataSource());
        // The cast gives null when the project has no data source of this type, and the result is
        // then an empty name.
        return source ? source->GetCatalog() : std::string();
    }

    // Works the name out from the path alone, so it can be used before the project file exists or
    // after a copy died without writing it. For Killed0.qvs the path handed on ends in
    // Killed0.mdf.
    static std::string CatalogNamed(const std::string& projectPath)
    {
        return CCorvantisDBCreator::EnsuredSQLCatalog(fs::path(projectPath).replace_extension(".mdf").c_str()).str();
    }
    // The files beside the copies that no finished copy leaves: intents, backups, staged files,
    // content folders without their project.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(Temp() + "/copies")) {
            const std::string name = e.path().filename().string();
            // A content folder counts only while its project is missing: Killed2.dir is a leftover
            // without Killed2.qvs and a normal part of the copy with it.
            if (name.find(".copying") != std::string::npos || name.find(".writing") != std::string::npos ||
                e.path().extension() == ".bak" || e.path().extension() == CCreationIntent::kSuffix ||
                (e.path().extension() == ".dir" && !fs::exists(fs::path(e.path()).replace_extension(".qvs"))))
                found.push_back(name);
        }
        return found;
    }
    bool CatalogExists(const std::string& catalog)
    {
        auto master = Master();
        // Starts as true, so a failed lookup is not taken for a missing catalog; the EXPECT
        // reports it in any case.
        bool exists = true;
        std::string error;
        EXPECT_TRUE(master->GetDialect().Admin(*master)->DatabaseExists(catalog, exists, error)) << error;
        return exists;
    }
    // Whether the journal of a killed copy into the project names the catalog.
    static bool IntentNames(const std::string& projectPath, const std::string& catalog)
    {
        CIntentJournal journal;
        // Without a journal that can be adopted there is no name to find, and the answer is false.
        if (!journal.Adopt(CCreationIntent::PathOf(projectPath)))
            return false;
        const std::vector<std::string> catalogs = journal.Values(CCreationIntent::kCatalog);
        // Gives the journal up once its values are held in the vector. The next copy into the
        // project has to take it over to clear what the killed one left.
        journal.Release();
        return std::find(catalogs.begin(), catalogs.end(), catalog) != catalogs.end();
    }

    CKestrinDB m_source;
    // Kept besides the open source because the forked child must open the case anew from them.
    std::string m_sourcePath, m_sourceCatalog;
};

// Runs three copies that differ in their flags, in the order keepOpen, newGuid, skipOpen, and
// compares GUIDs, rows and files. The three backups are found through the log, since the files
// themselves must be gone by then.
TEST_P(ProjectCopy, CopiesRestoreTheCaseWithANewGuidOnlyWhenAskedAndLeaveNoBackup)
{
    CKestrinDB kept, renewed, unopened;
    ASSERT_EQ(0, CopyTo("Kept", &kept, true, false, false).Kind());
    m_catalogs.push_back(CatalogOf(Temp() + "/copies/Kept.qvs"));
    ASSERT_TRUE(kept.IsOpen());
    EXPECT_EQ(m_source.GetCaseGuid(), kept.GetCaseGuid());
    EXPECT_EQ(1, Count(kept, "SELECT COUNT(*) FROM Issue WHERE IssueId = 4 AND Name = 'copied'"));
    EXPECT_TRUE(fs::is_directory(Temp() + "/copies/Kept.dir/Transcripts"));
    // The copy's folder holds the installed DTDs.
    for (const char* dtd : {"OCR/ocr2002_11_07.dtd", "Video/kstr2001_02_12.dtd"}) {
        std::ifstream copied(Temp() + "/copies/Kept.dir/" + dtd, std::ios::binary);
        // The installed DTDs lie together in one folder, while a case sorts them into OCR and
        // Video, so only the file name is used here.
        std::ifstream installed(CBundleXMLDoc::FindDtdFolder() + fs::path(dtd).filename().string(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(installed), {}),
                  std::string(std::istreambuf_iterator<char>(copied), {})) << dtd;
    }

    ASSERT_EQ(0, CopyTo("Renewed", &renewed, false, true, false).Kind());
    m_catalogs.push_back(CatalogOf(Temp() + "/copies/Renewed.qvs"));
    EXPECT_FALSE(renewed.IsOpen());
    // keepOpen was false and the destination is closed, so the GUID has to be read through a fresh
    // opening.
    CKestrinDB reopened;
    ASSERT_TRUE(OpenOn(reopened, CatalogOf(Temp() + "/copies/Renewed.qvs"), Temp() + "/copies/Renewed.qvs"));
    EXPECT_NE(m_source.GetCaseGuid(), reopened.GetCaseGuid());
    reopened.Close();

    // Skipping the open restores and writes the project, and neither opens nor renews.
    ASSERT_EQ(0, CopyTo("Unopened", &unopened, true, true, true).Kind());
    const std::string catalog = CatalogOf(Temp() + "/copies/Unopened.qvs");
    m_catalogs.push_back(catalog);
    // skipOpen wins over the other two flags: although keepOpen and newGuid were both true, the
    // case stays closed and its GUID is that of the source.
    EXPECT_FALSE(unopened.IsOpen());
    CKestrinDB check;
    ASSERT_TRUE(OpenOn(check, catalog, Temp() + "/copies/Unopened.qvs"));
    EXPECT_EQ(m_source.GetCaseGuid(), check.GetCaseGuid());
    check.Close();

    const auto backups = BackupFiles();
    ASSERT_EQ(3u, backups.size());
    // Two copies of the same source must not share a backup file name.
    EXPECT_NE(backups[0], backups[1]);
    // The backups lie beside the copies, never in the source's folder.
    for (const std::string& b : backups) {
        EXPECT_EQ(".bak", fs::path(b).extension());
        EXPECT_EQ(fs::path(Temp() + "/copies"), fs::path(b).parent_path());
        EXPECT_FALSE(fs::exists(b)) << b;
    }
    EXPECT_TRUE(Leftovers().empty());
    kept.Close();
}

// A copy killed after any of its steps leaves nothing that blocks its project and nothing that
// nothing names: its catalog is named by its intent or its project file, the next copy clears
// what it left and succeeds, the source is as it was, and a project file of the copy always
// names a case with a GUID of its own.
TEST_P(ProjectCopy, ACopyKilledAtAnyStepIsClearedByTheNextRun)
{
    // Taken before the first kill, as the measure for the source after each round.
    const std::string guid = m_source.GetCaseGuid();
    const std::vector<std::string> sourceRows = Rows(m_source, "Issue");
    // Names the points at which the copy calls the step hook. Only after "copy written" may a
    // project file exist, and the checks below branch on that.
    const char* steps[] = {"copy marked", "copy backed up", "copy restored", "copy renewed", "copy folders",
                           "copy written"};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const std::string step = steps[i];
        SCOPED_TRACE(step);
        const std::string name = "Killed" + std::to_string(i);
        const std::string path = Temp() + "/copies/" + name + ".qvs";
        // Noted in the parent before the fork: the child dies without handing anything back, and
        // its catalog may already exist.
        m_catalogs.push_back(CatalogNamed(path));
        // The copy runs in a process of its own so that it can end in the middle, with no
        // destructor or catch block to tidy up after it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CCorvantisDBCreator::SetStepHook([step](const char* reached) {
                if (step == reached)
                    _exit(0); // dies there, as a killed program would
            });
            // The child opens its own connection, because the one in m_source is shared with the
            // parent through the fork. Leaving by _exit keeps destructors from running, which
            // might otherwise close the parent's connection.
            CKestrinDB source, destination;
            if (!OpenOn(source, m_sourceCatalog, m_sourcePath))
                _exit(4);
            try {
                source.CreateNewQuorvaneProjectFromThisUsingBAK(path.c_str(), &destination, m_server.c_str(), false,
                                                                true, nullptr, false);
            } catch (...) {
                _exit(5);
            }
            // The exit codes tell the outcomes apart: 0 died at the wanted step, 3 never got
            // there, 4 could not open the source, 5 the copy threw. The parent accepts only 0, so
            // a renamed or dropped step fails the test.
            _exit(3); // the step was never reached
        }
        int status = 0;
        // Waits until the child is gone, so nothing it held is still in use when the next copy
        // starts.
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(0, WEXITSTATUS(status));
        const std::string catalog = CatalogNamed(path);
        // Whether the catalog exists depends on the step: a copy that died before its restore has
        // none. If it exists, the project file or the intent must name it, or nothing would lead
        // to it any more.
        if (CatalogExists(catalog)) {
            EXPECT_TRUE(fs::exists(path) || IntentNames(path, catalog)) << "the killed copy's catalog is named";
        }

        if (fs::exists(path)) {
            // Killed after the project was written: it is whole, and a second copy is refused.
            EXPECT_EQ("copy written", step);
            CKestrinDB written;
            ASSERT_TRUE(OpenOn(written, CatalogOf(path), path));
            EXPECT_NE(guid, written.GetCaseGuid());
            written.Close();
            CKestrinDB again;
            // Kind 2 is the refusal for a project file that already exists; a finished copy is not
            // replaced by a second one.
            EXPECT_EQ(2, CopyTo(name, &again, false, true, false).Kind());
        } else {
            CKestrinDB again, copy;
            // No cleaning is done here beforehand: the copy itself has to deal with the dead one's
            // intent, backup and catalog under the same name.
            ASSERT_EQ(0, CopyTo(name, &again, false, true, false).Kind());
            ASSERT_TRUE(OpenOn(copy, CatalogOf(path), path));
            EXPECT_NE(guid, copy.GetCaseGuid());
            EXPECT_EQ(sourceRows, Rows(copy, "Issue"));
            copy.Close();
        }
        // The message is evaluated only when the check fails. The list then has an entry, so
        // front() is valid.
        EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
        EXPECT_TRUE(CatalogExists(catalog));
        EXPECT_EQ(catalog, CatalogOf(path));
        EXPECT_EQ(guid, m_source.GetCaseGuid());
        EXPECT_EQ(sourceRows, Rows(m_source, "Issue"));
        // Looks through the source's whole folder, as a backup must not turn up in a subfolder
        // either.
        for (const auto& e : fs::recursive_directory_iterator(m_source.GetCaseFolder()))
            EXPECT_NE(".bak", e.path().extension()) << e.path();
    }
}

TEST_P(ProjectCopy, FailuresRaiseTheirOwnMessagesAndLeaveNoBackup)
{
    // A null destination is refused before any backup starts, which the empty list from the log
    // confirms.
    CCXException e = CopyTo("None", nullptr, false, false, false);
    EXPECT_EQ(3, e.Kind());
    EXPECT_EQ("Project creation failure.", e.Text());
    EXPECT_EQ("Destination database not specified.", e.Detail());
    EXPECT_TRUE(BackupFiles().empty());

    const std::string existing = Temp() + "/copies/Existing.qvs";
    { std::ofstream(existing) << "mine"; }
    CKestrinDB destination;
    e = CopyTo("Existing", &destination, false, false, false);
    m_catalogs.push_back(CCorvantisDBCreator::EnsuredSQLCatalog((Temp() + "/copies/Existing.mdf").c_str()).str());
    EXPECT_EQ(2, e.Kind());
    EXPECT_EQ("Cannot write project file \"" + existing + "\". File already exists.\n", e.Text());
    // Refused before anything is made: the existing project's database is not restored over.
    EXPECT_TRUE(BackupFiles().empty());
    EXPECT_TRUE(Leftovers().empty());
    std::ifstream in(existing);
    EXPECT_EQ("mine", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));

    // A copy into a project that another copy is making is refused, and that copy's intent stays.
    const std::string busy = Temp() + "/copies/Busy.qvs";
    {
        // Plays a second copy at work by holding the intent of the project. CopyTo must then fail
        // at taking it and leave the intent file to its holder.
        CCreationIntent other(busy);
        std::string error;
        ASSERT_TRUE(other.Take(error)) << error;
        ASSERT_TRUE(other.NoteFile(busy));
        e = CopyTo("Busy", &destination, false, false, false);
        EXPECT_EQ(3, e.Kind());
        EXPECT_EQ("Another creation of " + busy + " is under way.", e.Detail());
        EXPECT_TRUE(fs::exists(CCreationIntent::PathOf(busy)));
        EXPECT_FALSE(fs::exists(busy));
        // Ends the intent after the checks; the Leftovers checks further down would otherwise find
        // its file.
        other.Finish();
    }

    // A catalog the server cannot hold, or a name the intent cannot note, is refused before
    // anything is made: no intent, no backup, no file of the server.
    std::string serverFolder;
    {
        auto master = Master();
        std::string ignored;
        // The error text is dropped on purpose: if no folder is reported, serverFiles returns an
        // empty list before and after, and only the other checks count.
        master->GetDialect().Admin(*master)->DataRootFolder(serverFolder, ignored);
    }
    auto serverFiles = [&] {
        std::vector<std::string> files;
        if (!serverFolder.empty())
            for (const auto& f : fs::directory_iterator(serverFolder))
                files.push_back(f.path().filename().string());
        // directory_iterator promises no order, and the lists are compared element by element.
        std::sort(files.begin(), files.end());
        return files;
    };
    for (const char* name : {"Tab\there", "Line\nbreak"}) {
        SCOPED_TRACE(name);
        const std::string path = Temp() + "/copies/" + name + ".qvs";
        auto master = Master();
        std::string refusal;
        // The engine is asked whether it can hold the name, as the answer may differ between
        // engines. Its refusal text is then expected inside the copy's own message.
        const bool holdable = master->GetDialect().Admin(*master)->CheckDatabaseName(CatalogNamed(path), refusal);
        // Closes this connection before the files are listed and the copy runs.
        master.reset();
        const auto before = serverFiles();
        CKestrinDB into;
        e = CopyTo(name, &into, false, false, false);
        // Both outcomes are allowed. Success requires a name the engine can hold, and the catalog
        // is then noted. A refusal of a holdable name must come from elsewhere, such as the
        // intent, so its text is not checked, but it must leave no trace either.
        if (e.Kind() == 0) {
            m_catalogs.push_back(CatalogNamed(path));
            EXPECT_TRUE(holdable);
            EXPECT_TRUE(fs::exists(path));
            continue;
        }
        EXPECT_EQ(3, e.Kind());
        if (!holdable) {
            EXPECT_NE(std::string::npos, e.Detail().find(refusal)) << e.Detail();
        }
        EXPECT_TRUE(Leftovers().empty());
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(before, serverFiles());
    }
}

TEST_P(ProjectCopy, TheNewDataSourceIsLocalOnlyForTheLocalInstance)
{
    kestrintest::SetRegString(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", "LocalSQLInstance",
                              ".\\LOCALCASES");
    struct Case {
        const char* server;
        std::string expected;
        bool local;
    };
    // Null stands for the local instance. The second row shows that the comparison ignores case
    // and that the registry's spelling is the one stored. A server that does not match the
    // instance is kept as given and is not local.
    for (const Case& c : {Case{nullptr, ".\\LOCALCASES", true}, Case{".\\localcases", ".\\LOCALCASES", true},
                          Case{"", "", false}, Case{"host,5432", "host,5432", false}}) {
        CQVDataSqlServer source;
        ASSERT_TRUE(m_source.PrepDataSourceForQuorvaneProject(&source, c.server));
        // Null is replaced by a word because streaming a null char pointer is undefined.
        EXPECT_EQ(c.expected, source.GetServer()) << (c.server ? c.server : "null");
        EXPECT_EQ(c.local, source.GetLocal()) << (c.server ? c.server : "null");
    }
    EXPECT_FALSE(m_source.PrepDataSourceForQuorvaneProject(nullptr, nullptr));
    CQVProjectFile project;
    ASSERT_TRUE(m_source.PrepProjFileForQuorvaneProject(&project, "/cases/Jones v Smith.qvs"));
    // Name and content folder both come from the path: the stem becomes the name, and .dir takes
    // the place of .qvs.
    EXPECT_EQ("Jones v Smith", project.GetName());
    EXPECT_EQ("/cases/Jones v Smith.dir", project.GetDataDir());
    EXPECT_FALSE(m_source.PrepProjFileForQuorvaneProject(nullptr, "/cases/x.qvs"));
}

TAVREL_ENGINE_SUITE(ProjectCopy);

} // namespace
