// Moving and renaming a case on a seeded repository on every engine, in a temporary folder:
// each step made to fail in turn, with the case's files and its stored location checked after
// each, and the order that keeps the files safe (the repository points to the new place before
// the old files go); the whole command with the exclusive lock, the refused destinations and
// the question for a destination on no share.
#include "fileutil/files/XMessageBox.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/win/PathMap.h"
#include "qvadmin/cases/CCaseMove.h"
#include "qvadmin/cases/ShareFolders.h"
#include "qvadmin/cases/ShareQuestion.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/tests/support/FakeAdminServices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using QVFC::LIdent;
using admintest::CFakeCaseManagement;

namespace {

// Every file below a folder with its content, by relative path.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    std::map<std::string, std::string> files;
    // A missing folder gives the same empty map as an empty one, so checks that a folder is gone
    // need fs::exists beside this.
    if (!fs::exists(root))
        return files;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file()) {
            // Read in binary so that contents compare byte for byte, with no line ends translated.
            std::ifstream in(item.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // Keys are relative to the root, so a tree compares equal to its copy under another
            // folder. Folders themselves leave no entry.
            files[fs::relative(item.path(), root).string()] = text.str();
        }
    return files;
}

void Write(const fs::path& path, const std::string& text)
{
    // Makes missing parent folders first, since an ofstream creates only the file. The stream is a
    // temporary, so the file is closed and complete on return.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The move with one named step made to fail ("CopyData" fails after copying, as a copy that
// breaks off does); every step is recorded and shown to a watcher before it runs.
class CInjectedMove : public CCaseMove {
public:
    using CCaseMove::CCaseMove;
    // Compared with the step names below; left empty it matches none of them, and the move runs
    // through.
    std::string failAt;
    std::vector<std::string> steps;
    std::function<void(const std::string& step, const std::string& path)> watch;

protected:
    bool Step(const std::string& name, const std::string& path)
    {
        // Recorded before the outcome is decided, so a step made to fail is listed and watched
        // too.
        steps.push_back(name);
        if (watch)
            watch(name, path);
        return name != failAt;
    }
    bool CanDeleteOld(const std::string& file, const std::string& folder) override
    {
        // The && stops before the real work when the step is to fail, so nothing of that step has
        // happened. The other overrides do the same, except CopyDataFolder.
        return Step("CanDeleteOld", file) && CCaseMove::CanDeleteOld(file, folder);
    }
    bool CopyDataFolder(const std::string& from, const std::string& to) override
    {
        // The real copy runs before Step, so an injected failure leaves files at the destination
        // that the move has to clear away again. The watcher sees this step after its work.
        const bool copied = CCaseMove::CopyDataFolder(from, to);
        return Step("CopyData", to) && copied;
    }
    bool CopySettingsFile(const std::string& from, const std::string& to) override
    {
        return Step("CopySettings", to) && CCaseMove::CopySettingsFile(from, to);
    }
    bool RenameDataFolder(const std::string& from, const std::string& to) override
    {
        return Step("RenameData", to) && CCaseMove::RenameDataFolder(from, to);
    }
    bool UpdateRepository(const QVDB::SCaseEntry& moved) override
    {
        return Step("UpdateRepository", moved.m_strLocation) && CCaseMove::UpdateRepository(moved);
    }
    bool DeleteDataFolder(const std::string& folder) override
    {
        // The folder is passed on as the path, so a watcher can tell the deletion of the old data
        // folder from that of another one.
        return Step("DeleteData", folder) && CCaseMove::DeleteDataFolder(folder);
    }
};

class CaseMoveOnRepository : public admintest::SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // checked here before the repository is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_root = fs::path(m_folder.Path());
        m_oldSettings = (m_root / "old" / "Case.qvs").string();
        Write(m_oldSettings, "[Case]\nId=1\n");
        Write(m_root / "old" / "Case.dir" / "a.txt", "alpha");
        Write(m_root / "old" / "Case.dir" / "sub" / "b.txt", "bravo");
        fs::create_directories(m_root / "new");
        // Taken before any move; both Expect helpers compare against this snapshot, wherever the
        // data folder then stands.
        m_oldData = Tree(m_root / "old" / "Case.dir");

        auto theCase = Cases()->FindByUID(m_managed);
        // The seeded case gets the location of the files just written. This is stored before the
        // document is created, so the document reads the new location.
        theCase->GetLocation() = m_oldSettings;
        ASSERT_TRUE(theCase->Store());
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        m_doc->m_businessId = m_business;
        m_doc->m_adminUserId = m_admin;
        // Asserted here because Entry() dereferences the result without a check.
        ASSERT_TRUE(m_doc->GetCaseEntry(m_managed));
        m_doc->AddView(&m_view);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp returned early, and then there may be no document. The
        // view is taken off before the document is destroyed.
        if (m_doc)
            m_doc->RemoveView(&m_view);
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }
    // Reads through the repository rather than the document, so it shows what was really stored,
    // not what the document remembers.
    std::string Stored() { return Cases()->FindByUID(m_managed)->GetLocation(); }
    QVDB::SCaseEntry Entry() { return *m_doc->GetCaseEntry(m_managed); }
    std::vector<unsigned> Messages()
    {
        std::vector<unsigned> ids;
        // Gives each box as one number: its help id if it has one, 59142 for a box without one
        // whose text speaks of a network share, and 0 for anything else.
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            ids.push_back(call.helpId ? call.helpId : (call.text.find("network share") != std::string::npos ? 59142u : 0u));
        return ids;
    }
    std::vector<std::string> Captions()
    {
        std::vector<std::string> texts;
        for (const auto& call : m_ui.CallsOf("Progress.Caption"))
            texts.push_back(call.text);
        return texts;
    }
    // The case stands where it stood: its settings file and data folder whole, nothing at the
    // destination, the repository pointing to the old place.
    void ExpectUnmoved(const std::string& newSettings)
    {
        EXPECT_TRUE(fs::exists(m_oldSettings));
        EXPECT_EQ(Tree(m_root / "old" / "Case.dir"), m_oldData);
        EXPECT_FALSE(fs::exists(newSettings));
        // replace_extension adds the dot itself: for new/Moved.qvs this looks at new/Moved.dir.
        EXPECT_FALSE(fs::exists(fs::path(newSettings).replace_extension("dir")));
        EXPECT_EQ(Stored(), m_oldSettings);
    }
    void ExpectMoved(const std::string& newSettings)
    {
        EXPECT_FALSE(fs::exists(m_oldSettings));
        EXPECT_FALSE(fs::exists(m_root / "old" / "Case.dir"));
        EXPECT_TRUE(fs::exists(newSettings));
        // Compares names and contents with the snapshot, so a file that is lost, added or altered
        // on the way fails here.
        EXPECT_EQ(Tree(fs::path(newSettings).replace_extension("dir")), m_oldData);
        EXPECT_EQ(Stored(), newSettings);
    }

    adotest::TempFolder m_folder;
    fs::path m_root;
    std::string m_oldSettings;
    std::map<std::string, std::string> m_oldData;
    // Records the message boxes and progress captions; the destinations picked by the user are
    // scripted in m_docUi instead.
    uitest::CScriptedUIServices m_ui;
    admintest::CScriptedAdminWindows m_docUi;
    std::unique_ptr<CAdminDoc> m_doc;
    admintest::CRecordingView m_view;
};

// The rows share one case on disk and in the repository. Each failed row must put everything back,
// or the next would start from a broken state; the successful row has to be last because it uses
// up the old files.
TEST_P(CaseMoveOnRepository, AMoveToAnotherFolderTakesBackEveryFailedStep)
{
    // A refusal at CanDeleteOld comes before anything is copied, so no restoring caption is
    // expected. The three later failures leave files at the destination, and there the caption
    // must appear.
    struct Row {
        const char* failAt;
        bool moved;
        std::vector<unsigned> messages;
        std::vector<std::string> captions;
    } table[] = {
        {"CanDeleteOld", false, {61545}, {"Copying case files ..."}},
        {"CopyData", false, {61468}, {"Copying case files ...", "Restoring case files ..."}},
        {"CopySettings", false, {61467}, {"Copying case files ...", "Restoring case files ..."}},
        {"UpdateRepository", false, {61466}, {"Copying case files ...", "Restoring case files ..."}},
        {"", true, {}, {"Copying case files ...", "Removing old case files ..."}}, // last: the case moves
    };
    const std::string newSettings = (m_root / "new" / "Moved.qvs").string();
    for (const Row& row : table) {
        SCOPED_TRACE(row.failAt);
        m_ui.ClearCalls();
        // A new object for each row, so recorded steps and the watcher do not carry over.
        CInjectedMove move(*m_doc);
        move.failAt = row.failAt;
        bool oldGoneTooEarly = false;
        move.watch = [&](const std::string& step, const std::string& path) {
            if (step == "UpdateRepository") {
                // Everything is in place at the destination and nothing is gone yet.
                EXPECT_EQ(Tree(m_root / "new" / "Moved.dir"), m_oldData);
                EXPECT_TRUE(fs::exists(newSettings));
                EXPECT_TRUE(fs::exists(m_oldSettings));
            }
            // Checks the order at the moment of deletion: the old data folder may go only once the
            // stored location is the new one. The path test leaves out deletions at the
            // destination, which are allowed while the repository still has the old place.
            if (step == "DeleteData" && path == (m_root / "old" / "Case.dir").string() && Stored() != newSettings)
                oldGoneTooEarly = true;
        };
        EXPECT_EQ(move.MoveCase(Entry(), newSettings), row.moved);
        EXPECT_FALSE(oldGoneTooEarly);
        EXPECT_EQ(Messages(), row.messages);
        EXPECT_EQ(Captions(), row.captions);
        if (row.moved) {
            ExpectMoved(newSettings);
            EXPECT_EQ(m_ui.CallsOf("Progress.Close").size(), 1u);
        } else
            ExpectUnmoved(newSettings);
    }
}

// Within one folder the data folder is renamed, not copied, so taking back means giving it its old
// name again. As above, the successful row must come last.
TEST_P(CaseMoveOnRepository, ARenameInTheSameFolderTakesBackEveryFailedStep)
{
    struct Row {
        const char* failAt;
        bool moved;
        unsigned message;
    } table[] = {
        {"CopySettings", false, 61467},
        {"RenameData", false, 61463},
        {"UpdateRepository", false, 61466},
        {"", true, 0}, // last: the case is renamed
    };
    const std::string renamed = (m_root / "old" / "Renamed.qvs").string();
    for (const Row& row : table) {
        SCOPED_TRACE(row.failAt);
        m_ui.ClearCalls();
        CInjectedMove move(*m_doc);
        move.failAt = row.failAt;
        // While the repository changes, the settings file exists under both names, so whichever
        // location ends up stored has its file.
        move.watch = [&](const std::string& step, const std::string&) {
            if (step == "UpdateRepository") {
                EXPECT_TRUE(fs::exists(renamed));
                EXPECT_TRUE(fs::exists(m_oldSettings)) << "the old file goes only after the repository changed";
            }
        };
        EXPECT_EQ(move.RenameCase(Entry(), renamed, true), row.moved);
        // A message of 0 in the table means that no box is expected at all, not a box with number
        // 0.
        EXPECT_EQ(Messages(), row.message ? std::vector<unsigned>{row.message} : std::vector<unsigned>{});
        if (row.moved) {
            EXPECT_FALSE(fs::exists(m_oldSettings));
            EXPECT_EQ(Tree(m_root / "old" / "Renamed.dir"), m_oldData);
            EXPECT_FALSE(fs::exists(m_root / "old" / "Case.dir"));
            EXPECT_EQ(Stored(), renamed);
        } else
            ExpectUnmoved(renamed);
    }
}

TEST_P(CaseMoveOnRepository, TheCommandLocksAsksAgainForRefusedPlacesAndRefreshesTheCase)
{
    CFakeCaseManagement management;
    // Only a .qvc file exists under this name, with no .qvs and no .dir; that alone must be enough
    // to refuse the pick "Taken".
    Write(m_root / "new" / "Taken.qvc", "another case");
    // The pick has no extension: "new/Moved" must end up as Moved.qvs, with its data in Moved.dir.
    const std::string moved = (m_root / "new" / "Moved.qvs").string();
    m_docUi.m_files = {m_oldSettings,                                       // the file itself exists
                       (m_root / "old" / "Case.dir" / "inner.qvs").string(), // inside a data folder
                       (m_root / "new" / "Taken").string(),                 // its case file exists
                       (m_root / "new" / "Moved").string(),                 // no share: answered No
                       (m_root / "new" / "Moved").string()};                // answered Yes
    // One answer for each box in order: three for the refusals, then No, which leads back to the
    // choice of a file, then Yes, which lets the move start. Five picks therefore meet five boxes.
    m_ui.ScriptMessageBoxAnswers({1, 1, 1, AdminIds::kIdNo, AdminIds::kIdYes});

    CInjectedMove move(*m_doc);
    // Runs at each overridden step, so a lock released between two steps would show up here.
    move.watch = [&](const std::string&, const std::string&) { EXPECT_TRUE(management.held) << "under the lock"; };
    m_view.m_updates.clear();
    // Counted before and after the run and compared as a difference, so rows already in the audit
    // table do not matter.
    const auto caseAudits = [&] {
        return BuilderScalar("SELECT count(*) FROM QVAUDITADMIN WHERE AA_ECOPR = (SELECT EC_ID FROM "
                             "QVEVENTCATEGORY WHERE EC_SNAME = 'CADD') AND AA_ITEMMOD_NAME = 'Managed One'");
    };
    const long audited = caseAudits();
    ASSERT_TRUE(move.Run(Entry()));
    EXPECT_EQ(audited + 1, caseAudits()) << "the move is audited as a copy is";
    EXPECT_EQ(management.lockedName, "Managed One");
    EXPECT_FALSE(management.held) << "released when the command ends";
    EXPECT_EQ(Messages(), (std::vector<unsigned>{61463, 61463, 61463, 59142, 59142}));
    ASSERT_EQ(m_docUi.m_calls.size(), 5u);
    EXPECT_EQ(m_docUi.m_calls[0].text, "Select where you want to move case \"Managed One\"");
    EXPECT_EQ(m_docUi.m_calls[4].names, std::vector<std::string>{m_oldSettings}) << "starts at the case's own file";
    ExpectMoved(moved);
    // Stored() has already shown the repository's value; this checks the document's own entry,
    // which must not keep the old path.
    EXPECT_EQ(m_doc->GetCaseEntry(m_managed)->m_strLocation, moved) << "the cache follows";
    const std::vector<long> hints = m_view.Hints();
    // Only the presence of the hint is required; the views may get others in any order.
    EXPECT_NE(std::find(hints.begin(), hints.end(), eHintCaseChanged), hints.end());
}

TEST_P(CaseMoveOnRepository, NoLockNoUnreadableFolderAndNoQuestionOnAShare)
{
    CFakeCaseManagement management;
    management.grantLock = false;
    CCaseMove move(*m_doc);
    EXPECT_FALSE(move.Run(Entry()));
    EXPECT_EQ(management.lockCalls, 1);
    EXPECT_TRUE(m_docUi.m_calls.empty()) << "no destination asked for without the lock";

    // A case whose folder cannot be read.
    management.grantLock = true;
    // Only this copy of the entry points to the missing folder. The document and the repository
    // keep the real location, so the last part can still move the case.
    QVDB::SCaseEntry lost = Entry();
    lost.m_strLocation = (m_root / "gone" / "Lost.qvs").string();
    EXPECT_FALSE(move.Run(lost));
    ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].helpId, 61529u);
    // The message has to name the folder that could not be read.
    EXPECT_NE(m_ui.CallsOf("MessageBox")[0].text.find((m_root / "gone").string()), std::string::npos);

    // A destination below a mapped share needs no question.
    m_ui.ClearCalls();
    fs::create_directories(m_root / "share" / "cases");
    ASSERT_TRUE(PathMap::Process().SetMapping("\\\\fileserver\\cases", (m_root / "share").string()));
    // One pick and no scripted answers: the local path lies below the mapped share, so it counts
    // as being on a share.
    m_docUi.m_files = {(m_root / "share" / "cases" / "OnShare.qvs").string()};
    // The result is kept so that the mapping can be removed before the checks. The path map does
    // not belong to the fixture, so a mapping left behind could reach later tests.
    const bool movedToShare = move.Run(Entry());
    PathMap::Process().RemoveMapping("\\\\fileserver\\cases");
    EXPECT_TRUE(movedToShare);
    EXPECT_TRUE(Messages().empty());
    ExpectMoved((m_root / "share" / "cases" / "OnShare.qvs").string());
}

TAVREL_ENGINE_SUITE(CaseMoveOnRepository);

// CheckDestination is static and needs neither a document nor a repository, so this runs once and
// not per engine.
TEST(CaseMoveDestination, RefusedPlacesAndShares)
{
    adotest::TempFolder folder;
    const fs::path root(folder.Path());
    // Each item blocks one name in a different way: Here.qvs by itself, Db.qvc blocks Db.qvs, and
    // Data.dir blocks Data.qvs.
    Write(root / "Here.qvs", "x");
    Write(root / "Db.qvc", "x");
    fs::create_directories(root / "Data.dir");
    // A value of 0 means the place is allowed, otherwise it is the message number. The last row's
    // file name has 300 + 4 = 304 characters, more than common file systems take for one name.
    struct Row {
        std::string path;
        unsigned refused;
    } table[] = {
        {(root / "Free.qvs").string(), 0},
        {(root / "Here.qvs").string(), 61463},
        {(root / "Db.qvs").string(), 61463},
        {(root / "Data.qvs").string(), 61463},                 // its data folder exists
        {(root / "Data.dir" / "In.qvs").string(), 61463},
        {(root / "x.DIR" / "In.qvs").string(), 61463},         // case-blind
        {"Q:\\unmapped\\Case.qvs", 61463},                     // no place the system reaches
        {(root / "What?.qvs").string(), 61463},
        {(root / std::string(300, 'n')).string() + ".qvs", 61463},
    };
    for (const Row& row : table)
        EXPECT_EQ(CCaseMove::CheckDestination(row.path), row.refused) << row.path;

    ASSERT_TRUE(PathMap::Process().SetMapping("\\\\srv\\share", (root / "mnt").string()));
    // Neither mnt nor drive is created, so the answers rest on the paths and the map alone. Both
    // are local folders; only the one mapped from a \\server\share name counts as a share.
    ASSERT_TRUE(PathMap::Process().SetMapping("K:", (root / "drive").string()));
    EXPECT_TRUE(IsFolderOnShare("\\\\srv\\share\\cases\\"));
    EXPECT_TRUE(IsFolderOnShare((root / "mnt" / "cases").string() + "/"));
    EXPECT_TRUE(IsFolderOnShare((root / "mnt").string()));
    // "mntx" begins with "mnt" but is another folder, so a match must end at a whole path
    // component.
    EXPECT_FALSE(IsFolderOnShare((root / "mntx").string() + "/"));
    EXPECT_FALSE(IsFolderOnShare((root / "drive").string() + "/")) << "a mapped drive is no share";
    EXPECT_FALSE(IsFolderOnShare("K:\\cases\\"));
    EXPECT_FALSE(IsFolderOnShare(root.string() + "/"));
    PathMap::Process().RemoveMapping("\\\\srv\\share");
    PathMap::Process().RemoveMapping("K:");
}

// Case after case into one local folder: the question comes once for that folder in a run, and
// again for another folder, after a No, and in the next run.
TEST(ShareQuestion, AskedOncePerFolderInARun)
{
    adotest::TempFolder folder;
    const fs::path root(folder.Path());
    ASSERT_TRUE(PathMap::Process().SetMapping("\\\\srv\\share", (root / "mnt").string()));
    // Accepted folders are remembered outside this test, so the memory is emptied first; an
    // earlier acceptance would suppress a question expected here.
    ForgetFoldersAcceptedOffShare();
    uitest::CScriptedUIServices ui;
    // Four answers for the four rows marked as asked, in table order: Yes for local, then No, No
    // and Yes for other.
    ui.ScriptMessageBoxAnswers({XID_YES, XID_NO, XID_NO, XID_YES});
    const std::string local = (root / "cases").string(), other = (root / "other").string();
    // The order of the rows matters, as each builds on the answers before it. The Yes for "cases"
    // also covers "cases/" and "./cases/", while a No is not remembered, so "other" is asked three
    // times until its Yes and then no more.
    struct Row {
        std::string folder;
        bool asked;
        int answer;
    } table[] = {
        {"\\\\srv\\share\\cases\\", false, XID_YES},       // a share
        {(root / "mnt" / "cases").string(), false, XID_YES}, // below a share of the path map
        {local, true, XID_YES},                              // accepted
        {local + "/", false, XID_YES},                       // the same folder, however written
        {(root / "." / "cases" / "").string(), false, XID_YES},
        {other, true, XID_NO},                               // refused, so asked again
        {other, true, XID_NO},
        {other, true, XID_YES},
        {other + "/", false, XID_YES},
    };
    for (const Row& row : table) {
        ui.ClearCalls();
        // A folder that needs no question gives XID_YES as well, so a caller can treat it like an
        // accepted one.
        EXPECT_EQ(AskAboutFolderOffShare(row.folder), row.answer) << row.folder;
        const auto boxes = ui.CallsOf("MessageBox");
        // Asserted rather than expected, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), row.asked ? 1u : 0u) << row.folder;
        if (row.asked) {
            EXPECT_NE(boxes[0].text.find("\\\\MyServer\\MyCases"), std::string::npos) << boxes[0].text;
        }
    }
    // The next run asks again; with nobody to ask the folder is not taken.
    ForgetFoldersAcceptedOffShare();
    ui.ScriptMessageBoxAnswers({XID_NO});
    ui.ClearCalls();
    // This folder was accepted above; the question returns only because the memory was emptied.
    EXPECT_EQ(AskAboutFolderOffShare(local), XID_NO);
    EXPECT_EQ(ui.CallsOf("MessageBox").size(), 1u);
    SetUIServices(nullptr);
    // The No just given was not remembered, so the question is due again. With no services to show
    // it the result is -1, neither Yes nor No, and callers must not take it as consent.
    EXPECT_EQ(AskAboutFolderOffShare(local), -1);
    PathMap::Process().RemoveMapping("\\\\srv\\share");
}

} // namespace
