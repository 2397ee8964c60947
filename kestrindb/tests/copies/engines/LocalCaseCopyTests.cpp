// A local case (on the embedded local instance, SQLite) copied into a repository case on the
// engine of the run: SQLite to SQLite, and SQLite to PostgreSQL in the pg run.
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/copies/LocalCaseToRepositoryCopy.h"
#include "kestrindb/tests/support/CaseCopyFixture.h"

#include <fstream>

using kestrintest::CaseCopyTest;
namespace fs = std::filesystem;

namespace {

// One string stands in the registry value, in the version key's path, in the stored login and in
// the project file; they must agree for the local case to be found.
constexpr const char* kLocalServer = "(embedded)";

// Writes the progress calls down as plain strings in the order they come, so a test can compare
// the whole sequence, and can answer one chosen step with a cancel.
class RecordingProgress : public uicore::IProgress {
public:
    void Reserved1() override { calls.push_back("begin"); }
    void Update(int lower, int upper) override { calls.push_back("range " + std::to_string(lower) + " " + std::to_string(upper)); }
    // Counts two things: steps adds up the units, answered the calls. Step(5) adds 5 to steps but
    // 1 to answered. With cancelAtStep = 2 the first call returns true and the second false; the
    // default -1 is never reached, because answered is at least 1 when compared.
    bool Step(int count) override
    {
        steps += count;
        calls.push_back("step " + std::to_string(count));
        return ++answered != cancelAtStep;
    }
    // Goes through Step so that it counts towards a cancel too; its text is not recorded.
    bool StepOne(const char*) override { return Step(1); }
    void SetTitle(const char* text) override { calls.push_back(std::string("title ") + text); }
    void SetMessage(const char* text) override { calls.push_back(std::string("detail ") + text); }
    std::vector<std::string> calls;
    int steps = 0, answered = 0, cancelAtStep = -1;
};

// Accepts a case of any version without upgrading it.
class AcceptAsItIs : public IDatabaseUpgradeCallBack {
public:
    AcceptAsItIs() : IDatabaseUpgradeCallBack(std::make_shared<CDBUpgradeRules>(0)) {}
    // Returns true without touching the resource, so the case keeps its old version and the copy's
    // own version check is what has to refuse it.
    bool DoProcess(_IVersionUpgrade::CUpgradableResource*) override { return true; }
};

// Makes missing parent folders first, since ofstream does not. The stream is a temporary, so the
// text is flushed and the file closed when the statement ends, before any copy reads it.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A file that cannot be opened gives an empty string, so a match with non-empty text also shows
// that the file exists.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a local case with a database, project file and content folder, and prepares the user and
// the target paths. The tests then change the local case or the target, run Copy and look at what
// is left on disk and on the server.
class LocalCaseCopy : public CaseCopyTest {
protected:
    void SetUp() override
    {
        CaseCopyTest::SetUp();
        // A skip in the base class only leaves that SetUp, so this one has to return by itself
        // before it uses the server.
        if (IsSkipped())
            return;
        // The copy looks up the local instance through this value; with a name that matches no
        // instance it refuses to open anything, as the last check of the refusal test shows.
        kestrintest::SetRegString(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", "LocalSQLInstance",
                                  kLocalServer);
        kestrintest::SetRegString(HKEY_LOCAL_MACHINE,
                                  std::string("SOFTWARE\\Microsoft\\Microsoft SQL Server\\") + kLocalServer +
                                      "\\MSSQLServer\\CurrentVersion",
                                  "CurrentVersion", "16.0");
        // Logins are stored for both servers, because the copy reads from one and writes to the
        // other.
        StoreLogin(m_server);
        qv_password_management_writer::CSqlServerPasswordWriter w;
        std::string l, p;
        w.EncryptText("", l);
        w.EncryptText("", p);
        ASSERT_TRUE(w.WriteLoginInfo(kLocalServer, l, p, false));

        m_localPath = Temp() + "/local/Local.qvs";
        m_localCatalog = MakeCase("Local", m_localPath, kLocalServer);
        CQVProjectFile project(m_localPath);
        // Handed to the project by SetDataSource and not deleted here.
        auto* source = new CQVDataSqlServer;
        source->SetCatalog(m_localCatalog);
        source->SetServer(kLocalServer);
        project.SetDataSource(source);
        project.SetCaseName("Smith v Jones");
        // The copy is given just the path of the local case, so the catalog and the server must be
        // in the project file before it runs.
        ASSERT_TRUE(project.Write(m_localPath, false));
        {
            CKestrinDB local;
            ASSERT_TRUE(OpenLocal(local));
            // The rows and the GUID are taken care of in one opening, which is closed before any
            // copy opens the case. The GUID is kept to show later that the copy got another one
            // and the source did not change.
            FillSource(local);
            m_localGuid = local.GetCaseGuid();
            local.Close();
        }
        const fs::path dir = Temp() + "/local/Local.dir";
        WriteFile(dir / "Transcripts" / "t.ptx", "transcript");
        WriteFile(dir / "Exhibits" / "sub" / "x.pdf", "exhibit");
        WriteFile(dir / "StarAnnotations" / "s.xml", "star");
        WriteFile(dir / "AnnotAttachments" / "att.pdf", "attachment");
        WriteFile(dir / "words.ftr" / "index.dat", "words");
        WriteFile(Temp() + "/outside/secret.txt", "secret");
        // Both links point outside the case folder, one at a file and one at a folder, so a copy
        // that followed either would bring in secret.txt.
        fs::create_symlink(Temp() + "/outside/secret.txt", dir / "Exhibits" / "link.pdf");
        // Research is not made here, so it has to exist already from MakeCase, or this call
        // throws.
        fs::create_directory_symlink(Temp() + "/outside", dir / "Research" / "linked");
        // Leaves the local case without one of its folders; the copy has to succeed all the same.
        fs::remove_all(dir / "OCR");

        // The two ids differ so that the tests can tell which one the copy writes: they expect 42
        // in the copied rows, not 420.
        m_user.SetUserId(42);
        m_user.SetRepUserId(420);
        m_user.SetUserName("rep");
        // The folder of the secure case must exist beforehand, because the copy refuses a missing
        // one instead of making it.
        fs::create_directories(Temp() + "/secure");
        // The name becomes the catalog on the server as well as the stem of the project file and
        // content folder, so it must not clash with another catalog there.
        m_new = Unique("New");
        m_securePath = Temp() + "/secure/" + m_new + ".qvs";
        m_newDir = Temp() + "/secure/" + m_new + ".dir";
    }

    bool OpenLocal(CKestrinDB& db) { return OpenOn(db, m_localCatalog, m_localPath, true, kLocalServer); }

    // The copy's exception, or kind 0.
    CCXException Copy(CLocalCaseToRepositoryCopy& copy, UpgradeCallbackPtr callback = {})
    {
        // Only CCXException becomes a return value; another exception type leaves this function
        // and fails the test.
        try {
            copy.DoCopy(true, callback);
        } catch (const CCXException& e) {
            return e;
        }
        return CCXException(0, "", "", "", 0);
    }
    // Changes the closed local case in an opening of its own, so the next copy reads the new
    // values. A failed ASSERT here leaves this helper, not the test that called it.
    void ChangeLocal(const std::string& sql)
    {
        CKestrinDB local;
        ASSERT_TRUE(OpenOn(local, m_localCatalog, m_localPath, false, kLocalServer));
        Run(local, sql);
        local.Close();
    }
    // Asks the server itself instead of trusting what the copy reports. A lookup that fails is
    // reported by the EXPECT, whatever value is returned.
    bool CatalogExists(const std::string& catalog)
    {
        auto master = Master();
        bool exists = false;
        std::string error;
        EXPECT_TRUE(master->GetDialect().Admin(*master)->DatabaseExists(catalog, exists, error)) << error;
        return exists;
    }

    std::string m_localPath, m_localCatalog, m_localGuid, m_securePath, m_new, m_newDir;
    CKestrinUserBase m_user;
};

TEST_P(LocalCaseCopy, ALocalCaseBecomesASecureRepositoryCaseWithItsFiles)
{
    // Put in place before the copy, under the same name as a local transcript, to see which of the
    // two survives.
    WriteFile(m_newDir + "/Transcripts/t.ptx", "already there");
    RecordingProgress progress;
    CLocalCaseToRepositoryCopy copy(m_server, m_securePath, m_localPath, m_user, &progress);
    const CCXException e = Copy(copy);
    ASSERT_EQ(0, e.Kind()) << e.FullText();
    EXPECT_EQ(m_new, copy.GetDatabaseName());
    // Noted after success; after a failed copy the tests expect no catalog at all.
    m_catalogs.push_back(m_new);

    CQVProjectFile project;
    ASSERT_TRUE(project.Read(m_securePath));
    const auto* source = dynamic_cast<const CQVDataSqlServer*>(project.GetDataSource());
    ASSERT_TRUE(source);
    EXPECT_EQ(m_new, source->GetCatalog());
    EXPECT_EQ(m_server, source->GetServer());
    // The data source of the local case must not simply be carried over: the new one names the
    // repository server and is not local.
    EXPECT_FALSE(source->GetLocal());
    EXPECT_EQ(fs::path(m_newDir), fs::path(project.GetDataDir()));

    CKestrinDB copied;
    ASSERT_TRUE(OpenOn(copied, m_new, m_securePath));
    EXPECT_EQ(1, IsSecureCase(&copied));
    EXPECT_NE(m_localGuid, copied.GetCaseGuid());
    // The local case has two users, as the end of this test confirms; the copy holds a single one,
    // the importing user.
    EXPECT_EQ((std::vector<std::string>{"42|"}), Rows(copied, "QvUser", "UserId"));
    // These queries count rows that still belong to somebody else. An empty table would also give
    // 0, so the Annotation count below shows that rows did arrive.
    for (const char* query : {"SELECT COUNT(*) FROM Annotation WHERE UserId <> 42", "SELECT COUNT(*) FROM KeyFact WHERE UserId <> 42",
                              "SELECT COUNT(*) FROM Outline WHERE Author <> 42",
                              "SELECT COUNT(*) FROM TVRItemNote WHERE UserId <> 42"})
        EXPECT_EQ(0, Count(copied, query)) << query;
    EXPECT_EQ(3, Count(copied, "SELECT COUNT(*) FROM Annotation"));
    EXPECT_EQ(1, Count(copied, "SELECT COUNT(*) FROM Transcript WHERE TranscriptId = 3 AND Name = 'Depo'"));
    copied.Close();

    // Files: one already in the target is kept; links are never followed; the star annotations
    // and attachments come along.
    const fs::path dir = m_newDir;
    EXPECT_EQ("already there", ReadFile(dir / "Transcripts" / "t.ptx"));
    EXPECT_EQ("exhibit", ReadFile(dir / "Exhibits" / "sub" / "x.pdf"));
    EXPECT_EQ("star", ReadFile(dir / "StarAnnotations" / "s.xml"));
    EXPECT_EQ("attachment", ReadFile(dir / "AnnotAttachments" / "att.pdf"));
    EXPECT_EQ("words", ReadFile(dir / "words.ftr" / "index.dat"));
    // symlink_status looks at the link itself. Plain exists would follow it and miss a copied link
    // whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "Exhibits" / "link.pdf")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "Research" / "linked")));

    // Must equal the upper end of the announced range, 0 to 14. The calls listed below make up 1 +
    // 1 + 5 + 1 = 8 of these; the remaining 6 come after the transcripts.
    EXPECT_EQ(14, progress.steps);
    const std::vector<std::string> head = {"range 0 14", "title Importing case...", "begin",
                                           "title Importing case 'Local.qvs'.", "detail Opening local case...",
                                           "step 1", "detail Creating case in Repository...", "step 1",
                                           "detail Copying data...", "step 5", "detail Copying files...",
                                           "detail Copying transcripts...", "step 1"};
    // Stops the test when too few calls came, as the range built on the next line would otherwise
    // run past the end of the vector.
    ASSERT_LE(head.size(), progress.calls.size());
    EXPECT_EQ(head, std::vector<std::string>(progress.calls.begin(), progress.calls.begin() + head.size()));

    // The local case is as it was.
    CKestrinDB local;
    ASSERT_TRUE(OpenLocal(local));
    EXPECT_EQ(m_localGuid, local.GetCaseGuid());
    EXPECT_EQ(0, IsSecureCase(&local));
    EXPECT_EQ(2, Count(local, "SELECT COUNT(*) FROM QvUser"));
    local.Close();
}

// Each row spoils one thing, and the copy must refuse with the expected kind and text before it
// makes a catalog or a content folder. In these rows kind 2 goes with paths and kind 3 with the
// state of the local case.
TEST_P(LocalCaseCopy, EachCheckRefusesWithItsMessageAndMakesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string local, secure;
        int kind;
        std::string text;
    };
    const std::string localPath = m_localPath, secure = m_securePath;
    const std::vector<Case> cases = {
        {"no local case", [] {}, Temp() + "/local/None.qvs", secure, 2, "Could not find case '" + Temp() + "/local/None.qvs'."},
        {"secure case exists", [&] { WriteFile(secure, "x"); }, localPath, secure, 2, "Case '" + secure + "' already exists."},
        {"no secure folder", [] {}, localPath, Temp() + "/none/New.qvs", 2,
         "Could not find directory '" + Temp() + "/none'."},
        {"offline before secure",
         [&] {
             // Sets both flags at once, so the expected text also fixes the order of the checks:
             // offline is reported although the case is secure too.
             CKestrinDB local;
             ASSERT_TRUE(OpenLocal(local));
             CCaseQuerySet set(&local, true);
             set.ChangeStatusFlags(eOfflineCase | eSecureCase, "test", false);
             local.Close();
         },
         localPath, secure, 3, "Case '" + localPath + "' is an offline case and cannot be imported."},
        {"status does not decode", [&] { ChangeLocal("UPDATE CaseInfo SET EncStatus = 'not a status'"); }, localPath,
         secure, 3, "Could not open case info for local case."},
        {"newer", [&] { ChangeLocal("UPDATE CaseInfo SET MinorVersion = 2"); }, localPath, secure, 3,
         "Case '" + localPath + "' was created with a newer version of the software and cannot be imported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(secure);
        // Undoes the previous row's change and so has to run before prepare, which may set the
        // same columns. MinorVersion 1 is the accepted one: 2 is refused as newer and 0 as older.
        ChangeLocal("UPDATE CaseInfo SET MinorVersion = 1, EncStatus = NULL");
        c.prepare();
        // No progress object is passed, so the copy must also work without one.
        CLocalCaseToRepositoryCopy copy(m_server, c.secure, c.local, m_user, nullptr);
        const CCXException e = Copy(copy);
        EXPECT_EQ(c.kind, e.Kind());
        EXPECT_EQ(c.text, e.Text());
        EXPECT_FALSE(CatalogExists(m_new));
        EXPECT_FALSE(fs::exists(m_newDir));
    }

    // An older case that its call-back lets open as it is is refused as older.
    fs::remove(secure);
    ChangeLocal("UPDATE CaseInfo SET MinorVersion = 0, EncStatus = NULL");
    CLocalCaseToRepositoryCopy older(m_server, secure, localPath, m_user, nullptr);
    const CCXException e = Copy(older, std::make_shared<AcceptAsItIs>());
    EXPECT_EQ(3, e.Kind());
    EXPECT_EQ("Case '" + localPath + "' was created with an older version of the software and cannot be imported.",
              e.Text());

    // Without the local instance nothing is opened.
    ChangeLocal("UPDATE CaseInfo SET MinorVersion = 1");
    // Comes last because the setting stays for the rest of the test. ChangeLocal above does not
    // need it, as it names the server itself.
    kestrintest::SetRegString(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", "LocalSQLInstance", "NOSUCH");
    CLocalCaseToRepositoryCopy noInstance(m_server, secure, localPath, m_user, nullptr);
    const CCXException missing = Copy(noInstance);
    EXPECT_EQ(3, missing.Kind());
    // Position 0 means that the message begins with this text; what follows is left open.
    EXPECT_EQ(0u, missing.Text().find("Could not find a local SQL Server database to open the local case."));
}

TEST_P(LocalCaseCopy, ACancelOrAFailureTakesAwayWhatTheCopyMade)
{
    // Cancelled after the repository case was made.
    RecordingProgress progress;
    // The first step answers the opening of the local case and the second the creation of the
    // repository case, so the cancel arrives when there is already something to take away.
    progress.cancelAtStep = 2;
    CLocalCaseToRepositoryCopy cancelled(m_server, m_securePath, m_localPath, m_user, &progress);
    CCXException e = Copy(cancelled);
    EXPECT_EQ(7, e.Kind());
    EXPECT_EQ("Operation cancelled.", e.Text());
    EXPECT_FALSE(CatalogExists(m_new));
    EXPECT_FALSE(fs::exists(m_securePath));
    EXPECT_FALSE(fs::exists(m_newDir));

    // A folder at the secure case path is no case: the copy goes on until the project file
    // cannot be written there, and then takes its database away, leaving the folder.
    fs::create_directories(m_securePath);
    CLocalCaseToRepositoryCopy atFolder(m_server, m_securePath, m_localPath, m_user, nullptr);
    e = Copy(atFolder);
    EXPECT_EQ(2, e.Kind());
    EXPECT_EQ("Cannot write project file \"" + m_securePath + "\". File already exists.\n", e.Text());
    EXPECT_FALSE(CatalogExists(m_new));
    EXPECT_TRUE(fs::is_directory(m_securePath));
    // Deletes only an empty folder and throws otherwise, so it also shows that the failed copy
    // left nothing inside. The next copy needs this path free.
    fs::remove(m_securePath);

    // A file that cannot be copied fails the copy; the files copied into a folder that was
    // there before go again, the folder and its own files stay.
    WriteFile(m_newDir + "/Transcripts/own.ptx", "own");
    // A plain file under the name of a folder that the copy needs, so v.xml cannot be placed below
    // it.
    WriteFile(m_newDir + "/Video", "a file where the video folder goes");
    WriteFile(Temp() + "/local/Local.dir/Video/v.xml", "video");
    CLocalCaseToRepositoryCopy failing(m_server, m_securePath, m_localPath, m_user, nullptr);
    e = Copy(failing);
    EXPECT_EQ(2, e.Kind());
    EXPECT_EQ(0u, e.Text().find("Could not copy file '" + Temp() + "/local/Local.dir/Video/v.xml'")) << e.Text();
    EXPECT_FALSE(CatalogExists(m_new));
    EXPECT_FALSE(fs::exists(m_securePath));
    EXPECT_EQ("own", ReadFile(m_newDir + "/Transcripts/own.ptx"));
    // The transcript was copied before the failure and must be taken back file by file, because
    // its folder was there before and still holds own.ptx.
    EXPECT_FALSE(fs::exists(m_newDir + "/Transcripts/t.ptx"));
    EXPECT_FALSE(fs::exists(m_newDir + "/Exhibits/sub"));
    // Clears the obstacle but leaves m_newDir and own.ptx, so the last run also starts with an
    // existing content folder.
    fs::remove(m_newDir + "/Video");

    // Run again, the import succeeds.
    CLocalCaseToRepositoryCopy again(m_server, m_securePath, m_localPath, m_user, nullptr);
    e = Copy(again);
    EXPECT_EQ(0, e.Kind()) << e.FullText();
    m_catalogs.push_back(m_new);
}

TAVREL_ENGINE_SUITE(LocalCaseCopy);

} // namespace
