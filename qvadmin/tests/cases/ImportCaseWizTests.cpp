// The import case wizard's pages without windows: the routing of single, batch and Kestrin
// imports both ways, the case file page's reading, the batch list (a file added twice, the
// network question, sorting, a search stopped halfway), the owner pages, the destination pages'
// checks and questions, and the offer of the last batch's failed cases.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/PathMap.h"
#include "platform/win/WinFileLock.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CImportCaseWiz.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminWindowsLayer.h"
#include "qvadmin/tests/support/FreshDocumentsHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using QVFC::LIdent;

namespace {

// File choosers answering from a script; an empty answer cancels.
class CScriptedChoosers : public admintest::CAdminWindowsLayer {
public:
    // Each call uses up one scripted answer. The title is recorded before the answer is looked at,
    // so a cancelled chooser leaves its trace too.
    bool ChooseFile(bool, const std::string& title, const std::string&, const std::string&, std::string& path) override
    {
        titles.push_back(title);
        // The test for an empty queue must come first, as front() on an empty deque is undefined.
        // An exhausted script cancels just like an empty answer, but only the latter is taken off
        // the queue.
        if (files.empty() || files.front().empty()) {
            if (!files.empty())
                files.pop_front();
            return false;
        }
        path = files.front();
        files.pop_front();
        return true;
    }
    bool ChooseFiles(const std::string& title, const std::string&, const std::string&, const std::string& folder,
                     std::vector<std::string>& paths) override
    {
        titles.push_back(title);
        startFolders.push_back(folder);
        if (lists.empty())
            return false;
        paths = lists.front();
        lists.pop_front();
        // An empty selection is used up and reported as a cancel, though the caller's list has
        // already been overwritten with it.
        return !paths.empty();
    }
    // One entry of files answers one ChooseFile call, whereas one entry of lists is the whole
    // selection for one ChooseFiles call.
    std::deque<std::string> files;
    std::deque<std::vector<std::string>> lists;
    std::vector<std::string> titles, startFolders;
};

class ImportCaseWizTest : public ::testing::Test {
protected:
    // Maps a share onto a folder of the temporary home, so UNC paths lead to real files. The users
    // are entered out of order on purpose: sorted without regard to case they are adams (3), Baker
    // (5) and Zeta (7), at positions 0, 1 and 2, which the owner page test relies on.
    void SetUp() override
    {
        fs::create_directories(home.File("share"));
        ASSERT_TRUE(PathMap::Process().SetMapping("\\\\srv\\share", home.File("share")));
        for (auto [id, display] : {std::pair{7, "Zeta, Zoe"}, std::pair{3, "adams, Al"}, std::pair{5, "Baker, Bo"}}) {
            QVDB::SUserEntryEx& user = doc.m_mapUsers[LIdent(uint32_t(id))];
            user.m_ident = LIdent(uint32_t(id));
            user.m_strDisplayName = display;
        }
        // The one case the document already knows; the destination page must refuse this name for
        // a new import.
        QVDB::SCaseEntry& smith = doc.m_mapCases[LIdent(uint32_t(40))];
        smith.m_strName = "Smith";
    }
    // The path map outlives the fixture, so the entry made in SetUp has to be taken out again
    // after each test.
    void TearDown() override { PathMap::Process().RemoveMapping("\\\\srv\\share"); }

    // Makes the parent folders as needed and returns the full path. The default bytes are a small
    // transcript header, and its "\cn" line is where the name "Smith v Jones" in later checks
    // comes from. The extension comes from the caller and need not fit the bytes.
    std::string Write(const std::string& name, const std::string& bytes = "\\cn Smith v Jones\n\\dt 20030415093000\n")
    {
        const std::string path = home.File(name);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Builds a project file through the real writer, so that the page can read it back. Its data
    // folder is made beside it under the same stem: "local.qvp" goes with "local.dir".
    std::string WriteProject(const std::string& name)
    {
        const std::string path = home.File(name);
        fs::create_directories(fs::path(path).parent_path());
        CQVProjectFile project(path);
        auto* source = new CQVDataSqlServer;
        source->SetCatalog("local_case");
        source->SetServer("(embedded)");
        project.SetDataSource(source);
        fs::create_directories(fs::path(path).replace_extension(".dir"));
        project.SetDataDir(fs::path(path).replace_extension(".dir").string());
        project.SetCaseName("Local Case");
        project.SetDateCreated(COleDateTime(2003, 4, 15, 9, 30, 0));
        // EXPECT is used here because the ASSERT macros return without a value and so do not
        // compile in a function that returns a string. A failed write is reported, but the path is
        // still returned.
        EXPECT_TRUE(project.Write(path, true));
        return path;
    }
    // The wizard's pages with a plain last page, started.
    void Start(CImportCaseWiz& wiz)
    {
        // The wizard contributes pages 0 to 2. The page added next becomes page 3 and has no logic
        // of its own, so a test can arrive at the run page without an import being run. The model
        // is started last, when its pages are complete.
        wiz.SetupPages(model);
        model.AddPage(nullptr, CImportCaseWiz::kRunCaption, CImportCaseWiz::kRunHelpTopic, CImportCaseWiz::kRunTemplate);
        model.Start();
    }
    // A single import started with the source and taken on to its destination page.
    bool ToDestinationPage(CImportCaseWiz& wiz, const std::string& source)
    {
        // Goes from page 0 over the owner page to page 2, so it suits transcripts and project
        // files. A ".zxl" source skips the owner page and would already be on page 2 after the
        // first Next.
        Start(wiz);
        wiz.Page1Single().SetPath(source);
        return model.Next() && model.Next() && model.Current() == 2;
    }
    // Returns the message texts in the order shown since the calls were last cleared. Tests that
    // count messages therefore call ClearCalls first when earlier steps may have shown some.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const auto& call : ui.CallsOf("MessageBox"))
            texts.push_back(call.text);
        return texts;
    }

    // Members are built in this order and destroyed in reverse, so the temporary home is in place
    // before the document and the model, and goes away after them.
    TempHome home;
    TempTmpDir tmp; // the batch list's transaction log is this test's own
    uitest::CScriptedUIServices ui;
    CScriptedChoosers choosers;
    CAdminDoc doc;
    CWizardModel model;
};

TEST_F(ImportCaseWizTest, RoutingOfSingleBatchAndKestrinImportsBothWays)
{
    const std::string transcript = Write("cases/smith.qvt");
    const std::string kestrin = Write("cases/old.zxl", "anything");
    const std::string project = WriteProject("cases/local.qvp");
    // Only a single ".zxl" import leaves out page 1, in both directions: forward 0, 2, 3 and back
    // 2, 0. A batch takes the full route.
    struct Row {
        bool batch;
        std::string source;
        std::vector<int> forward; // the pages Next reaches from the first, the last is the run
        std::vector<int> back;    // the pages Back reaches from the destination page
    } rows[] = {
        {false, transcript, {1, 2, 3}, {1, 0}},
        {false, project, {1, 2, 3}, {1, 0}},
        {false, kestrin, {2, 3}, {0}},
        {true, transcript, {1, 2, 3}, {1, 0}},
    };
    fs::create_directories(home.File("dest"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source + (row.batch ? " (batch)" : ""));
        // Every row begins with a new model, so no page or position of the previous row's wizard
        // is carried over.
        CWizardModel fresh;
        model = std::move(fresh);
        // Written anew for each row because a successful Next on the destination page stores its
        // folder in the same slot.
        WriteCaseDestPath(home.File("dest"), 0);
        CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, row.batch);
        // The destination is a plain local folder, which makes the page ask whether to go on
        // without a network share. Without a Yes, Next would stay on page 2 and the route would
        // end early.
        ui.ScriptMessageBoxAnswers({XID_YES, XID_YES, XID_YES});
        Start(wiz);
        EXPECT_EQ(model.Count(), 4u);
        EXPECT_EQ(model.Page(0).templateId, row.batch ? 242 : 167);
        EXPECT_EQ(model.Page(0).helpId, 40u);
        if (row.batch) {
            // The list is filled through the shared state, not through the page, so OnSetActive is
            // called by hand to make the page take notice. The choice on the second page is needed
            // too, since that page refuses Next until one is made.
            wiz.State().batchStatus.SetCaseStatus(row.source, CBatchImportStatus::eNotImported, "");
            wiz.Page1Batch().OnSetActive(model);
            wiz.Page2Batch().SetChoice(CImportCaseWizPage2Batch::ePrompt);
        } else {
            wiz.Page1Single().SetPath(row.source);
        }
        std::vector<int> reached;
        // Next returns false on the last page, which ends the loop. A refusal on an earlier page
        // would end it as well and show up as a route that is too short.
        for (;;) {
            // A Kestrin project brings no name of its own.
            if (!row.batch && model.Current() == 2 && wiz.Page3Single().m_strName.empty())
                wiz.Page3Single().m_strName = "Old project";
            if (!model.Next())
                break;
            reached.push_back(model.Current());
        }
        EXPECT_EQ(reached, row.forward);
        if (!row.batch) {
            // The file name comes from the source's stem, so "old.zxl" gives "old.qvs". Setting
            // m_strName directly does not alter it; only OnChangeName derives a file name from the
            // case name.
            EXPECT_EQ(wiz.State().destination, home.File("dest") + "/" + fs::path(row.source).stem().string() + ".qvs");
        }
        // The plain run page of the test has no Back of its own: back from the destination page.
        model.GoTo(2);
        // Back returns false on page 0, so the collected list ends with the first page.
        std::vector<int> back;
        while (model.Back())
            back.push_back(model.Current());
        EXPECT_EQ(back, row.back);
    }
}

TEST_F(ImportCaseWizTest, TheCasePageReadsThePathAtEveryChange)
{
    const std::string folder = home.File("cases");
    const std::string path = Write("cases/smith.qvt");
    // The stored import folder is what the page shows when it opens, which is why the first checks
    // find a folder in the path field.
    WriteCaseImportPath(folder);
    CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, false);
    Start(wiz);
    CImportCaseWizPage1Single& page = wiz.Page1Single();
    // A folder is no case file.
    EXPECT_EQ(page.GetPath(), folder);
    EXPECT_EQ(page.GetNameText(), "< PATH NOT VALID >");
    EXPECT_FALSE(model.IsNextEnabled());
    // Typed letter by letter: Next comes with the last letter only.
    for (size_t n = folder.size(); n <= path.size(); ++n) {
        // The first pass sets the folder itself, the following ones add the separator and one
        // letter at a time. Even "smith.qv" names no file, so Next must stay off until the last
        // letter.
        page.SetPath(path.substr(0, n));
        EXPECT_EQ(model.IsNextEnabled(), n == path.size()) << path.substr(0, n);
    }
    EXPECT_EQ(page.GetNameText(), "Smith v Jones");
    EXPECT_FALSE(page.GetDateText().empty());
    EXPECT_TRUE(wiz.State().caseRead);
    // The extension in capitals names the same kind, and the file is read by its real name.
    page.SetPath(Write("cases/Jones.QVT"));
    // The transcript has the default bytes, so the same name as before shows that the file was
    // really read despite its capitals.
    EXPECT_EQ(page.GetNameText(), "Smith v Jones");
    EXPECT_TRUE(model.IsNextEnabled());
    // A plain file of another kind is no case file either, and asks nothing.
    page.SetPath(Write("cases/notes.txt", "\\cn Smith\n"));
    EXPECT_EQ(page.GetNameText(), "< PATH NOT VALID >");
    EXPECT_TRUE(Texts().empty());
    // A project file that cannot be read is told as one held elsewhere.
    page.SetPath(Write("cases/broken.qvp", "<not a project"));
    // The bytes cannot be parsed as a project, yet the page uses the same text as for a file that
    // is locked. Next stays off in both cases.
    EXPECT_EQ(page.GetNameText(), "< FILE IS OPEN IN ANOTHER APPLICATION >");
    EXPECT_FALSE(model.IsNextEnabled());
    // Messages shown for the broken project must not enter the count made for the locked
    // transcript below.
    ui.ClearCalls();
    // A transcript that a writer holds.
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The page opens the file itself, in this same process, so the lock has to conflict between
    // two descriptors and not just between two processes.
    ASSERT_TRUE(LockFileFd(fd, FileLockKind::Exclusive, FileLockWait::Try));
    // The path must be set while the descriptor is still open. Closing it gives up the lock, and
    // for that reason the same file can be read when it is chosen through Browse later on.
    page.SetPath(path);
    ::close(fd);
    EXPECT_EQ(page.GetNameText(), "< FILE IS OPEN IN ANOTHER APPLICATION >");
    EXPECT_TRUE(page.GetDateText().empty());
    EXPECT_FALSE(model.IsNextEnabled());
    // A failed read has to undo the earlier success: caseRead was true after the first transcript,
    // and name and date must not linger from it.
    EXPECT_FALSE(wiz.State().caseRead);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("is currently open in Vorbex Tavrel"), std::string::npos);
    // Browse reads the choice; Next keeps the folder as the import folder.
    choosers.files = {path};
    page.Browse();
    EXPECT_EQ(choosers.titles.back(), "Browse for a Local Case");
    EXPECT_TRUE(model.IsNextEnabled());
    EXPECT_TRUE(model.Next());
    EXPECT_EQ(wiz.State().sourcePath, path);
    EXPECT_EQ(wiz.State().caseName, "Smith v Jones");
    // This page stores the folder with its trailing slash. The batch page stores it without one,
    // so the two expectations differ on purpose.
    EXPECT_EQ(ReadCaseImportPath(), folder + "/");
}

// A project file named by its share is read through the path map, as the plain-file test finds
// it; Next then keeps a local case off the network with its message.
TEST_F(ImportCaseWizTest, AProjectOnAShareIsReadThroughThePathMapAndRefusedAtNext)
{
    // The file is written below the folder that SetUp maps, then addressed by its UNC name only.
    WriteProject("share/cases/net.qvp");
    CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, false);
    Start(wiz);
    CImportCaseWizPage1Single& page = wiz.Page1Single();
    page.SetPath("\\\\srv\\share\\cases\\net.qvp");
    EXPECT_EQ(page.GetNameText(), "Local Case");
    EXPECT_TRUE(wiz.State().caseRead);
    // Reading a project on a share is not refused and says nothing; the network rule applies at
    // Next. Next is therefore enabled here and still returns false.
    EXPECT_TRUE(Texts().empty());
    ASSERT_TRUE(model.IsNextEnabled());
    EXPECT_FALSE(model.Next());
    ASSERT_EQ(Texts().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The rest of the message is left open.
    EXPECT_EQ(Texts()[0].rfind("Local cases may not be opened while located on the network.", 0), 0u) << Texts()[0];
}

TEST_F(ImportCaseWizTest, TheBatchListKeepsAFileOnceAsksAboutNetworkProjectsAndSorts)
{
    CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, true);
    Start(wiz);
    CImportCaseWizPage1Batch& page = wiz.Page1Batch();
    EXPECT_FALSE(model.IsNextEnabled());
    const std::string a = Write("cases/case10.qvp"), b = Write("cases/Case9.qvt"), c = Write("more/case2.zxl");
    // Three selections for three calls: two files, then the first of them again, then one from
    // another folder.
    choosers.lists = {{a, b}, {a}, {c}};
    page.AddCaseFiles();
    page.AddCaseFiles();
    ASSERT_EQ(page.Rows().size(), 2u) << "a file added twice is kept once";
    // The folder of the latest selection becomes the import folder and is where the next chooser
    // opens. The third call thus starts in "cases" and leaves "more" behind.
    EXPECT_EQ(ReadCaseImportPath(), home.File("cases"));
    EXPECT_EQ(choosers.titles.back(), "Select one or more case files to import");
    page.AddCaseFiles();
    EXPECT_EQ(ReadCaseImportPath(), home.File("more"));
    EXPECT_EQ(choosers.startFolders.back(), home.File("cases"));
    EXPECT_TRUE(model.IsNextEnabled());

    // Only file names are returned, to keep the expectations short, but the rows are sorted by
    // their whole path. That is why "case2.zxl" comes last: its folder "more" sorts after "cases".
    auto paths = [&] {
        std::vector<std::string> out;
        for (const auto& row : page.Rows())
            out.push_back(fs::path(row.path).filename().string());
        return out;
    };
    // Natural order without regard to case: 9 before 10.
    EXPECT_EQ(paths(), (std::vector<std::string>{"Case9.qvt", "case10.qvp", "case2.zxl"}));
    EXPECT_EQ(page.Rows()[0].statusText, "Not imported yet");
    // A click on the column that already sorts turns the order round, and another click restores
    // it.
    page.OnColumnClick(CImportCaseWizPage1Batch::eColumnPath); // the sort column: reversed
    EXPECT_EQ(paths(), (std::vector<std::string>{"case2.zxl", "case10.qvp", "Case9.qvt"}));
    page.OnColumnClick(CImportCaseWizPage1Batch::eColumnPath);
    EXPECT_EQ(paths(), (std::vector<std::string>{"Case9.qvt", "case10.qvp", "case2.zxl"}));

    // The network rule concerns ".qvp" entries only.
    for (const char* name : {"\\\\srv\\share\\net.qvp", "\\\\srv\\share\\net.qvt", "\\\\srv\\share\\net.zxl",
                             "\\\\srv\\share\\sub\\two.QVP"})
        wiz.State().batchStatus.SetCaseStatus(name, CBatchImportStatus::eNotImported, "");
    // This path is already in the list, so its status and error are replaced and no row is added.
    // With the four share paths that makes 3 + 4 = 7 rows.
    wiz.State().batchStatus.SetCaseStatus(a, CBatchImportStatus::eFailed, "it broke");
    // Each Next asks the question again, and neither answer leaves the page. No keeps all seven
    // rows. Yes drops the two ".qvp" entries on the share, whatever their capitals, and leaves
    // five, so the user sees the shortened list before going on.
    ui.ScriptMessageBoxAnswers({XID_NO, XID_YES});
    EXPECT_FALSE(model.Next());
    EXPECT_EQ(wiz.State().batchStatus.GetCount(), 7) << "No keeps every row";
    EXPECT_FALSE(model.Next());
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], CImportCaseWizPage1Batch::kNetworkQuestion);
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].flags, XMB_YESNO | XMB_ICONQUESTION);
    ASSERT_EQ(page.Rows().size(), 5u);
    EXPECT_EQ(wiz.State().batchStatus.FindPath("\\\\srv\\share\\net.qvp"), -1);
    EXPECT_EQ(wiz.State().batchStatus.FindPath("\\\\srv\\share\\sub\\two.QVP"), -1);
    // The status column sorts by the status words; Remove takes rows by their ids.
    page.OnColumnClick(CImportCaseWizPage1Batch::eColumnStatus);
    // "Import failed" sorts before "Not imported yet", so the failed project is at the top
    // whatever its path.
    EXPECT_EQ(page.Rows()[0].statusText, "Import failed");
    EXPECT_EQ(page.Rows()[0].error, "it broke");
    // Ids stay with their rows while the order changes, which positions would not. Two of five
    // rows go, the failed one among them.
    page.RemoveIds({page.Rows()[0].id, page.Rows()[1].id});
    EXPECT_EQ(page.Rows().size(), 3u);
    EXPECT_EQ(wiz.State().batchStatus.FindPath(a), -1);
    // Next saves the list to the log.
    EXPECT_TRUE(model.Next());
    // A new object knows nothing of the wizard's list, so the three cases it counts can only come
    // from the log that Next has written.
    CBatchImportStatus reread;
    EXPECT_EQ(reread.CountUnsucceededInLog(), 3);
}

// Holds the search worker at its second progress message until the test has answered its
// first as the user-interface thread would.
class CGatedUIServices : public uitest::CScriptedUIServices {
public:
    // Runs on the search worker. The call is handed to the base class first, so the second message
    // is already queued when the worker is held. Only the second post waits; the first and those
    // after it pass straight through. Called from the test's own thread, a second post would block
    // with nobody left to release it.
    bool PostToUIThread(std::function<void()> call) override
    {
        const bool posted = uitest::CScriptedUIServices::PostToUIThread(std::move(call));
        std::unique_lock<std::mutex> lock(m_mutex);
        if (++m_nPosts == 2) {
            m_bHeld = true;
            m_changed.notify_all();
            // Waiting gives up the mutex, so WaitUntilHeld and Release can take it meanwhile. The
            // condition is checked before the wait starts, so a Release that came earlier is not
            // missed.
            m_changed.wait(lock, [this] { return m_bReleased; });
        }
        return posted;
    }
    // Gives up after 20 seconds without reporting it, so that a search that never posts twice
    // cannot hang the test run. The checks that follow then have to show the failure.
    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_bHeld; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bReleased = true;
        m_changed.notify_all();
    }

private:
    // Guards the counter and both flags, which the worker and the test thread share.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nPosts = 0;
    bool m_bHeld = false, m_bReleased = false;
};

// Posted calls run only when someone runs them, so the test plays the user-interface thread here
// until the page says the search is over. The pause leaves the worker time to proceed. The loop
// also ends after 20 seconds, so callers must check IsSearching afterwards.
void RunUntilSearchEnds(uitest::CScriptedUIServices& ui, const CImportCaseWizPage1Batch& page)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (page.IsSearching() && std::chrono::steady_clock::now() < end) {
        ui.RunPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST_F(ImportCaseWizTest, AFolderSearchFindsTheCasesBelowItAndAStoppedOneKeepsWhatItFound)
{
    Write("tree/a/one.qvp");
    Write("tree/a/two.QVT");
    Write("tree/a/notes.txt");
    Write("tree/b/c/three.zxl");
    {
        // The inner block ends this wizard and its page before the second half starts another one
        // on the same model.
        CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, true);
        Start(wiz);
        CImportCaseWizPage1Batch& page = wiz.Page1Batch();
        bool changed = false;
        page.SetChangedHandler([&] { changed = true; });
        ui.ScriptFolders({home.File("tree")});
        page.BrowseAndSearch();
        // No posted call has run yet at this point, so Next must already have been turned off by
        // BrowseAndSearch itself.
        EXPECT_FALSE(model.IsNextEnabled()) << "no Next while the search runs";
        RunUntilSearchEnds(ui, page);
        ASSERT_FALSE(page.IsSearching());
        EXPECT_TRUE(changed);
        // Three of the four files count: the extension is compared without regard to case, the
        // search goes down more than one level, and "notes.txt" is passed over.
        EXPECT_EQ(page.Rows().size(), 3u);
        EXPECT_TRUE(model.IsNextEnabled());
        EXPECT_EQ(ReadCaseImportPath(), home.File("tree"));
        ASSERT_EQ(ui.CallsOf("BrowseForFolder").size(), 1u);
        EXPECT_EQ(ui.CallsOf("BrowseForFolder")[0].text, CImportCaseWizPage1Batch::kFolderPrompt);
        ASSERT_EQ(ui.ProgressWindows().size(), 1u);
        const auto& window = *ui.ProgressWindows()[0];
        EXPECT_EQ(window.cancelText, "Stop Search");
        EXPECT_EQ(window.caption, "Scanning for case files ...");
        EXPECT_FALSE(window.open) << "closed at the end";
        // Only the beginning is compared, as the numbers depend on which progress message came
        // last.
        EXPECT_EQ(window.status.rfind("Searched ", 0), 0u);
    }
    // Only the number 1 takes the singular; 0 is counted as a plural, as in "found 0 cases".
    EXPECT_EQ(CImportCaseWizPage1Batch::ProgressText(1, 1), "Searched 1 directory, found 1 case");
    EXPECT_EQ(CImportCaseWizPage1Batch::ProgressText(3, 0), "Searched 3 directories, found 0 cases");

    // Stopped when it enters its second folder: the cases of the first stay in the list.
    fs::remove_all(home.File("tree/b/c"));
    // The tree now has just two sibling folders with cases, "a" and "b", so a stop on entering the
    // second leaves exactly one folder's cases to be found.
    Write("tree/b/three.zxl");
    // Declared before the wizard, so it is destroyed after it. From here on the search's windows
    // and posted calls are looked up on this object, not on the fixture's services.
    CGatedUIServices gated;
    CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, true);
    Start(wiz);
    CImportCaseWizPage1Batch& page = wiz.Page1Batch();
    gated.ScriptFolders({home.File("tree")});
    page.BrowseAndSearch();
    // The order of the next steps matters. The worker is held first, then Stop Search is pressed,
    // then the queued message carries that to the page, and only then is the worker let go.
    // Released earlier, it could finish the whole tree before the stop was noticed.
    gated.WaitUntilHeld();
    ASSERT_EQ(gated.ProgressWindows().size(), 1u);
    gated.ProgressWindows()[0]->cancelled = true;
    gated.RunPosted(); // the first message sees Stop Search pressed
    gated.Release();
    RunUntilSearchEnds(gated, page);
    ASSERT_FALSE(page.IsSearching());
    std::set<std::string> names;
    for (const auto& row : page.Rows())
        names.insert(fs::path(row.path).filename().string());
    // The order in which a directory lists its entries is not fixed, so either folder may be
    // searched first. Both outcomes are accepted, but not a mixture of the two or all three cases.
    EXPECT_TRUE(names == (std::set<std::string>{"one.qvp", "two.QVT"}) || names == (std::set<std::string>{"three.zxl"}))
        << names.size();
    EXPECT_TRUE(model.IsNextEnabled());
}

TEST_F(ImportCaseWizTest, TheOwnerPages)
{
    // The administrator doing the import is proposed, wherever the name sorts.
    doc.m_adminUserId = LIdent(uint32_t(7));
    CImportCaseWiz single(&doc, CImportCaseWiz::kCaption, 0, false);
    CImportCaseWizPage2Single& page2 = single.Page2Single();
    // The page is activated directly, without a started wizard, so its list and selection can be
    // checked apart from the routing.
    page2.OnSetActive(model);
    ASSERT_EQ(page2.Owners().size(), 3u);
    // A plain byte order would put the small "a" after the capitals; its place at the front shows
    // that case is ignored.
    EXPECT_EQ(page2.Owners()[0].name, "adams, Al");
    EXPECT_EQ(page2.Owners()[2].name, "Zeta, Zoe");
    // User 7 is Zeta, last in the sorted list, so the proposed selection is 2 and not the first
    // row.
    EXPECT_EQ(page2.GetSelection(), 2);
    EXPECT_EQ(page2.OnWizardNext(), IWizardPageLogic::kDefault);
    EXPECT_EQ(single.State().owner, LIdent(uint32_t(7)));
    // Position 1 is Baker with id 5. Going back stores the selection just as Next does, so it is
    // not lost when the user looks at the previous page.
    page2.Select(1);
    page2.OnWizardBack();
    EXPECT_EQ(single.State().owner, LIdent(uint32_t(5)));

    // Without an administrator known the first name is.
    doc.m_adminUserId = LIdent();
    CImportCaseWiz batch(&doc, CImportCaseWiz::kCaption, 0, true);
    CImportCaseWizPage2Batch& page = batch.Page2Batch();
    page.OnSetActive(model);
    EXPECT_EQ(page.GetSelection(), 0);
    EXPECT_FALSE(page.IsOwnerListEnabled());
    // A batch has no preset choice, so Next is refused with a message until one is made. The owner
    // list is enabled only after the choice of one owner for all cases.
    EXPECT_EQ(page.OnWizardNext(), IWizardPageLogic::kStay);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "You must choose whether to set the Annotation Owner now or later.");
    page.SetChoice(CImportCaseWizPage2Batch::eOneOwner);
    EXPECT_TRUE(page.IsOwnerListEnabled());
    page.Select(2);
    EXPECT_EQ(page.OnWizardNext(), IWizardPageLogic::kDefault);
    EXPECT_EQ(batch.State().ownerMode, SImportCaseWizState::eOneOwnerForAll);
    EXPECT_EQ(batch.State().owner, LIdent(uint32_t(7)));
    page.SetChoice(CImportCaseWizPage2Batch::ePrompt);
    // Back carries the choice into the shared state too, replacing the mode that Next stored a
    // moment ago.
    page.OnWizardBack();
    EXPECT_EQ(batch.State().ownerMode, SImportCaseWizState::ePromptEachCase);
}

TEST_F(ImportCaseWizTest, TheSingleDestinationPageChecksNameFileAndFolder)
{
    const std::string source = Write("cases/Smith's [case].qvt");
    fs::create_directories(home.File("dest"));
    // Occupies a name in the destination folder, for the refusals further down and for the first
    // answer given to Browse.
    Write("dest/Taken.qvs", "");
    WriteCaseDestPath(home.File("dest"), 0);
    CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, false);
    ASSERT_TRUE(ToDestinationPage(wiz, source));
    CImportCaseWizPage3Single& page = wiz.Page3Single();
    EXPECT_EQ(page.m_strPath, home.File("dest") + "/");
    EXPECT_EQ(page.m_strName, "Smith v Jones");
    EXPECT_EQ(page.m_strFile, "Smiths case.qvs") << "the forbidden characters are left out";
    // Each character that is not allowed is dropped, not replaced, so the letters a to n close up.
    // The name already ends in ".qvs", and the extension is not added a second time.
    page.OnChangeName("a*b/c:d~e[f]g<h>i?j\\k|l\"m'n.qvs");
    EXPECT_EQ(page.m_strFile, "abcdefghijklmn.qvs");

    // Each row fails one check, and the last passes them all and meets the question about a folder
    // that is not a share. The two spellings of "smith" show that names are compared with the
    // document's cases trimmed and without regard to capitals.
    struct Row {
        const char *name, *file, *folder;
        const char* message; // the refusal, or null for the non-UNC question
        CImportCaseWizPage::EFocus focus;
    } rows[] = {
        {"  ", "x.qvs", "dest", "Please enter the name of the case.", CImportCaseWizPage::eFocusName},
        {"New", " ", "dest", "The destination path either already exists", CImportCaseWizPage::eFocusFile},
        {"New", "Taken.qvs", "dest", "The destination path either already exists", CImportCaseWizPage::eFocusNone},
        {"New", "x.qvs", "nowhere", "The destination path either already exists", CImportCaseWizPage::eFocusNone},
        {"SMITH", "x.qvs", "dest", "A case with that name already exists.", CImportCaseWizPage::eFocusName},
        {" smith ", "x.qvs", "dest", "A case with that name already exists.", CImportCaseWizPage::eFocusName},
        {"New", "x.qvs", "dest", nullptr, CImportCaseWizPage::eFocusPath},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + std::string("/") + row.file + "/" + row.folder);
        ui.ClearCalls();
        // Only the last row asks something. No is then treated as a refusal: the wizard stays on
        // the page and the folder field gets the focus.
        ui.ScriptMessageBoxAnswers({XID_NO});
        page.m_strName = row.name;
        page.m_strFile = row.file;
        page.m_strPath = home.File(row.folder);
        EXPECT_FALSE(model.Next());
        EXPECT_EQ(model.Current(), 2);
        ASSERT_EQ(Texts().size(), 1u);
        if (row.message) {
            EXPECT_EQ(Texts()[0].rfind(row.message, 0), 0u) << Texts()[0];
        } else {
            EXPECT_NE(Texts()[0].find("network share (a share of the path map"), std::string::npos);
            // The second button, No, is the default, so pressing Enter without reading does not
            // accept a local folder.
            EXPECT_EQ(ui.CallsOf("MessageBox")[0].flags, XMB_YESNO | XMB_ICONEXCLAMATION | XMB_DEFBUTTON2);
        }
        // The third row expects no focus request directly after one for the file field, so a
        // request must not remain from the attempt before.
        EXPECT_EQ(page.TakeFocusRequest(), row.focus);
    }
    // Yes goes on with the choices.
    page.m_strComments = "note";
    page.m_bManaged = true;
    // The fields still hold the values of the last row, "New", "x.qvs" and "dest". Only the answer
    // differs from the refused attempt.
    ui.ScriptMessageBoxAnswers({XID_YES});
    EXPECT_TRUE(model.Next());
    EXPECT_EQ(model.Current(), 3);
    const SImportCaseWizState& state = wiz.State();
    EXPECT_EQ(state.destination, home.File("dest") + "/x.qvs");
    EXPECT_EQ(state.finalName, "New");
    EXPECT_EQ(state.finalComments, "note");
    EXPECT_TRUE(state.managed);
    // Next also remembers the folder in slot 0, with its trailing slash, as the proposal for the
    // next import.
    EXPECT_EQ(ReadCaseDestPath("", 0), home.File("dest") + "/");

    // Browse asks again until the choice passes.
    struct CChooser : ICaseFileChooser {
        std::deque<std::string> answers;
        std::string title;
        bool ChooseCaseFile(const std::string&, const std::string&, const std::string& t, std::string& chosen) override
        {
            title = t;
            // A chooser with no answers left cancels, so a Browse that kept refusing would come to
            // an end instead of asking forever.
            if (answers.empty())
                return false;
            chosen = answers.front();
            answers.pop_front();
            return true;
        }
    } chooser;
    ui.ClearCalls();
    // The first answer has no extension but is taken for the existing "Taken.qvs" and refused with
    // the one message counted below. The second passes and is split into folder and file field.
    chooser.answers = {home.File("dest/Taken"), home.File("dest/Fresh.qvs")};
    page.Browse(chooser);
    EXPECT_EQ(chooser.title, "Selection location to store case New");
    EXPECT_EQ(page.m_strFile, "Fresh.qvs");
    EXPECT_EQ(page.m_strPath, home.File("dest") + "/");
    ASSERT_EQ(Texts().size(), 1u);
}

// With no destination chosen yet the page proposes a cases folder of its own below the documents
// folder, never the documents folder itself, and makes it at Next; a configured cases folder
// comes first.
TEST_F(ImportCaseWizTest, TheSingleDestinationPageProposesACasesFolderBelowTheDocuments)
{
    admintest::CFreshDocumentsHome fresh;
    const std::string proposed = fresh.File("Documents") + "/Vorbex Tavrel/Cases/";
    // Asking for the default only composes the path. That nothing has been created is checked
    // again once the page shows it.
    EXPECT_EQ(CCaseDlgLogic::DefaultCaseFolder(), proposed);
    const std::string source = Write("cases/smith.qvt");
    {
        CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, false);
        ASSERT_TRUE(ToDestinationPage(wiz, source));
        CImportCaseWizPage3Single& page = wiz.Page3Single();
        EXPECT_EQ(page.m_strPath, proposed);
        EXPECT_FALSE(fs::exists(proposed)) << "nothing is made before Next";
        page.m_strName = "Proposed";
        // The proposed folder is local, so the question about network shares appears for it as
        // well and needs a Yes.
        ui.ScriptMessageBoxAnswers({XID_YES});
        EXPECT_TRUE(model.Next());
        EXPECT_EQ(model.Current(), 3);
        EXPECT_TRUE(fs::is_directory(proposed));
        // The proposal ends with a slash already, so the file name follows without another one.
        EXPECT_EQ(wiz.State().destination, proposed + "smith.qvs");
    }
    // Another missing folder is refused, not made.
    {
        // A stored destination takes the place of the proposal. Only the proposed folder is
        // created at Next, so this missing one, though it lies below the same documents folder, is
        // refused.
        WriteCaseDestPath(fresh.File("Documents/elsewhere"), 0);
        CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, false);
        ASSERT_TRUE(ToDestinationPage(wiz, source));
        wiz.Page3Single().m_strName = "Elsewhere";
        EXPECT_FALSE(model.Next());
        EXPECT_FALSE(fs::exists(fresh.File("Documents/elsewhere")));
    }
    // A configured cases folder is the proposal; without a documents folder, the home's.
    kestrintest::SetRegString(HKEY_LOCAL_MACHINE, kCaseLocationsKey, "Cases", home.File("firm-cases"));
    // The configured folder does not exist on disk. It is proposed all the same and gets its
    // trailing slash.
    EXPECT_EQ(CCaseDlgLogic::DefaultCaseFolder(), home.File("firm-cases") + "/");
    kestrintest::SetRegString(HKEY_LOCAL_MACHINE, kCaseLocationsKey, "Cases", "");
    fs::remove_all(fresh.File("Documents"));
    // With the setting cleared and the documents folder gone, the same two subfolders are placed
    // directly under the home.
    EXPECT_EQ(CCaseDlgLogic::DefaultCaseFolder(), fresh.Path() + "/Vorbex Tavrel/Cases/");
}

TEST_F(ImportCaseWizTest, TheBatchDestinationPageOffersNextOnlyForAnExistingFolder)
{
    fs::create_directories(home.File("dest"));
    // This folder exists but lies below one ending in ".dir", the form of a project's data folder,
    // and must therefore not be offered as a destination.
    fs::create_directories(home.File("old.dir/inside"));
    CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, true);
    Start(wiz);
    wiz.State().batchStatus.SetCaseStatus(Write("cases/a.qvt"), CBatchImportStatus::eNotImported, "");
    // The case was put into the state behind the page's back, so the page has to be activated
    // again before it allows Next.
    wiz.Page1Batch().OnSetActive(model);
    wiz.Page2Batch().SetChoice(CImportCaseWizPage2Batch::ePrompt);
    ASSERT_TRUE(model.Next());
    ASSERT_TRUE(model.Next());
    CImportCaseWizPage3Batch& page = wiz.Page3Batch();
    EXPECT_EQ(page.GetPath(), "") << "no history yet";
    EXPECT_FALSE(model.IsNextEnabled());
    EXPECT_TRUE(model.IsBackEnabled());
    // A missing folder, one below a ".dir" folder and a path that names a file all keep Next off.
    // Only the last entry, an existing ordinary folder, turns it on.
    for (auto [folder, next] : {std::pair{"missing", false}, std::pair{"old.dir/inside", false},
                                std::pair{"cases/a.qvt", false}, std::pair{"dest", true}}) {
        page.SetPath(home.File(folder));
        EXPECT_EQ(model.IsNextEnabled(), next) << folder;
    }
    ui.ScriptFolders({home.File("missing"), home.File("dest")});
    // Browse takes over whatever was chosen, even a folder that is missing, and leaves the
    // judgement to the same check as typing does.
    page.Browse();
    EXPECT_FALSE(model.IsNextEnabled());
    page.Browse();
    EXPECT_TRUE(model.IsNextEnabled());
    EXPECT_EQ(ui.CallsOf("BrowseForFolder")[0].text, "Select the destination directory for the imported cases");
    // No keeps the wizard here with the focus on the path; Yes on the second attempt lets it go
    // on.
    ui.ScriptMessageBoxAnswers({XID_NO, XID_YES});
    EXPECT_FALSE(model.Next());
    EXPECT_EQ(page.TakeFocusRequest(), CImportCaseWizPage::eFocusPath);
    EXPECT_TRUE(model.Next());
    EXPECT_EQ(wiz.State().destination, home.File("dest") + "/");
    EXPECT_EQ(ReadCaseDestPath("", 0), home.File("dest") + "/");
    // A UNC folder asks nothing.
    fs::create_directories(home.File("share/cases"));
    ui.ClearCalls();
    model.GoTo(2);
    // The check for existence goes through the path map to the folder just made under the home,
    // while the path is kept in its UNC form.
    page.SetPath("\\\\srv\\share\\cases");
    EXPECT_TRUE(model.Next());
    EXPECT_TRUE(Texts().empty());
    // The separator that is added follows the style of the path: a backslash for the UNC folder, a
    // slash for the local one above.
    EXPECT_EQ(wiz.State().destination, "\\\\srv\\share\\cases\\");
}

TEST_F(ImportCaseWizTest, TheFailedCasesOfTheLastBatchAreOffered)
{
    {
        // Leaves a log with one success, one failure and one case that was never reached. The
        // object ends with the block, so what the wizard finds later comes from the log alone.
        CBatchImportStatus last;
        last.SetCaseStatus("C:\\a.qvp", CBatchImportStatus::eNotImported, "");
        last.SetCaseStatus("C:\\b.qvp", CBatchImportStatus::eNotImported, "");
        last.SetCaseStatus("C:\\c.qvp", CBatchImportStatus::eNotImported, "");
        last.SetStatusAt(0, CBatchImportStatus::eSucceeded, "");
        last.SetStatusAt(1, CBatchImportStatus::eFailed, "no room");
        last.SaveToLog();
    }
    struct Row {
        int answer;
        int count;
    } rows[] = {{XID_NO, 0}, {XID_YES, 2}};
    // Both rows read the same log. No comes first, so it must leave the log as it is, or the Yes
    // after it would have nothing left to offer.
    for (const Row& row : rows) {
        ui.ClearCalls();
        ui.ScriptMessageBoxAnswers({row.answer});
        CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, true);
        wiz.OfferFailedCases();
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0], CImportCaseWiz::kFailedCasesQuestion);
        const CBatchImportStatus& list = wiz.State().batchStatus;
        // Yes takes over two of the three cases: the failed "b" with its error text and "c", which
        // was not imported. The successful "a" is left out.
        ASSERT_EQ(list.GetCount(), row.count);
        if (row.count) {
            EXPECT_EQ(list.GetStatusAt(list.FindPath("C:\\b.qvp")), CBatchImportStatus::eFailed);
            EXPECT_EQ(list.GetErrorAt(list.FindPath("C:\\b.qvp")), "no room");
            EXPECT_EQ(list.GetStatusAt(list.FindPath("C:\\c.qvp")), CBatchImportStatus::eNotImported);
        }
    }
    // A log of successes asks nothing.
    {
        // Saving replaces the earlier log. If the old entries stayed in it, "b" and "c" would
        // bring the question up again.
        CBatchImportStatus last;
        last.SetCaseStatus("C:\\a.qvp", CBatchImportStatus::eSucceeded, "");
        last.SaveToLog();
    }
    ui.ClearCalls();
    CImportCaseWiz wiz(&doc, CImportCaseWiz::kCaption, 0, true);
    wiz.OfferFailedCases();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(wiz.State().batchStatus.GetCount(), 0);
}

} // namespace
