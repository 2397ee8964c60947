// The case properties dialog's logic against a seeded repository on every engine: what typing
// a name fills in, the refusals of OK, a new case made whole (case file, database, record,
// project file) or not at all, the question of a folder on no network share, the hosted
// layout and names, and the edit of a case's record and project file.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/win/PathMap.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CaseCreationIntent.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/tests/support/CaseManagementFixture.h"
#include "qvadmin/tests/support/FakeHostedServices.h"
#include "qvadmin/tests/support/FreshDocumentsHome.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using QVFC::LIdent;

namespace {

class CaseDialog : public admintest::CaseManagementTest {
protected:
    void SetUp() override
    {
        CaseManagementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(PathMap::Process().SetMapping("D:", m_folder.string()));
        // A drive and a share of their own: a folder under a share is on the network.
        m_share = m_folder / "unc";
        fs::create_directories(m_share);
        ASSERT_TRUE(PathMap::Process().SetMapping("\\\\srv\\cases", m_share.string()));
    }
    void TearDown() override
    {
        PathMap::Process().RemoveMapping("D:");
        PathMap::Process().RemoveMapping("\\\\srv\\cases");
        SetHostedServicesProvider(nullptr);
        CFirmInformationClient::ReleaseInstance();
        CaseManagementTest::TearDown();
    }

    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            texts.push_back(call.text);
        m_ui.ClearCalls();
        return texts;
    }
    // A new case's dialog with the fields typed.
    std::unique_ptr<CCaseDlgLogic> NewDialog(const std::string& name, const std::string& path)
    {
        auto dialog = std::make_unique<CCaseDlgLogic>(m_doc.get(), nullptr, CCaseDlgLogic::kCaptionNew);
        EXPECT_TRUE(dialog->OnInitDialog());
        dialog->m_strName = name;
        dialog->m_strPath = path;
        dialog->OnChangeName();
        return dialog;
    }
    // No file made anywhere under the case folder.
    bool NothingMade()
    {
        for (const auto& item : fs::recursive_directory_iterator(m_folder))
            if (!item.is_directory())
                return false;
        return true;
    }
    fs::path m_share;
};

TEST_P(CaseDialog, TypingTheNameFillsPathAndFileName)
{
    WriteCaseDestPath("D:\\Cases", 0);
    auto dialog = NewDialog("Smith: Jones", "");
    EXPECT_EQ(dialog->m_strPath, "D:\\Cases\\");
    EXPECT_EQ(dialog->m_strFileName, "Smith Jones.qvs") << "the colon goes, the blank stays";
    EXPECT_EQ(dialog->m_strCaption, "Add New Case");
    EXPECT_EQ(dialog->m_nManaged, 0);
    // A path typed is kept; every removed character of a file name.
    dialog->m_strPath = "/data/";
    dialog->m_strName = "a*b/c:d~e[f]g<h>i?j\\k|l\"m'n";
    dialog->OnChangeName();
    EXPECT_EQ(dialog->m_strPath, "/data/");
    EXPECT_EQ(dialog->m_strFileName, "abcdefghijklmn.qvs");
    // Not hosted: names up to 100 characters, file names up to 96 before ".qvs".
    dialog->m_strName = std::string(120, 'x');
    dialog->OnChangeName();
    EXPECT_EQ(dialog->m_strName.size(), 100u);
    EXPECT_EQ(dialog->m_strFileName, std::string(96, 'x') + ".qvs");

    // The repository's default makes new cases managed; a copy keeps what the caller gave.
    ASSERT_TRUE(m_doc->writeBoolOptionToRepository("DefaultManagedKey", 1));
    CCaseDlgLogic managed(m_doc.get(), nullptr, CCaseDlgLogic::kCaptionNew);
    ASSERT_TRUE(managed.OnInitDialog());
    EXPECT_EQ(managed.m_nManaged, 1);
    CCaseDlgLogic copy(m_doc.get(), nullptr, CCaseDlgLogic::kCaptionCopy);
    SCaseDialogFields given;
    given.m_strName = "Source";
    given.m_strPath = "D:\\Cases";
    copy.TakeFields(given);
    ASSERT_TRUE(copy.OnInitDialog());
    EXPECT_EQ(copy.m_strCaption, "Copy Case");
    EXPECT_EQ(copy.m_strName, "Source");
    EXPECT_EQ(copy.m_nManaged, 0);
}

TEST_P(CaseDialog, ANewCaseIsProposedBelowTheConfiguredCasesFolder)
{
    WriteCaseDestPath("/last/used", 0);
    struct Case {
        const char* configured;
        std::string proposed;
    };
    // A mapped drive is proposed as the folder it maps to; a folder the path map does not
    // resolve names none here, so the last destination is proposed.
    const Case cases[] = {{"D:\\Cases", (m_folder / "Cases").string() + "/"},
                          {"/srv/cases", "/srv/cases/"},
                          {"Q:\\Nowhere", "/last/used/"}};
    for (const Case& c : cases) {
        kestrintest::SetRegString(HKEY_LOCAL_MACHINE, kCaseLocationsKey, "Cases", c.configured);
        CCaseDlgLogic dialog(m_doc.get(), nullptr, CCaseDlgLogic::kCaptionNew);
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.m_strName = "Smith";
        dialog.OnChangeName();
        EXPECT_EQ(dialog.m_strPath, c.proposed) << c.configured;
    }
    kestrintest::SetRegString(HKEY_LOCAL_MACHINE, kCaseLocationsKey, "Cases", "");
}

// A fresh home: no destination stored and no cases folder configured. The first new case is
// proposed in the default case folder below the documents folder, which OK makes.
TEST_P(CaseDialog, AFreshHomesFirstCaseGoesToTheDefaultCaseFolder)
{
    admintest::CFreshDocumentsHome fresh;
    ASSERT_EQ(ReadCaseDestPath("", 0), "");
    const std::string proposed = fresh.File("Documents") + "/Vorbex Tavrel/Cases/";
    const std::string title = NewCatalog("Fresh");
    m_catalogs.push_back(title);

    auto dialog = NewDialog(title, "");
    EXPECT_EQ(dialog->m_strPath, proposed);
    EXPECT_FALSE(fs::exists(proposed)) << "nothing is made before OK";
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdYes}); // a local folder: the share question
    EXPECT_EQ(dialog->OnOK(), CCaseDlgLogic::eOk) << ::testing::PrintToString(Boxes());
    EXPECT_TRUE(fs::is_regular_file(proposed + title + ".qvs"));
    const QVDB::SCaseEntry* entry = m_doc->GetCaseEntry(dialog->GetEntity().m_id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::string(entry->m_strLocation), proposed + title + ".qvs");
    EXPECT_EQ(ReadCaseDestPath("", 0), proposed);

    // Only the default folder is made: another missing folder still refuses the case.
    auto elsewhere = NewDialog(title + "2", fresh.File("Documents/elsewhere"));
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdYes});
    EXPECT_EQ(elsewhere->OnOK(), CCaseDlgLogic::eStay);
    EXPECT_FALSE(fs::exists(fresh.File("Documents/elsewhere")));
    Boxes();
}

TEST_P(CaseDialog, OkRefusesWhatCannotMakeACase)
{
    struct Row {
        const char *name, *path, *file;
        const char* message;
        int focus;
    } rows[] = {
        {"   ", "D:\\", "x.qvs", "Please enter the name of the case.", CCaseDlgLogic::kIdcName},
        {"Smith", "  ", "Smith.qvs", "The destination path either already exists", CCaseDlgLogic::kIdcPath},
        {"Smith", "D:\\", ".qvs", "The destination path either already exists", CCaseDlgLogic::kIdcFileName},
        {"Smith", "D:\\sub.dir\\", "Smith.qvs", "The destination path either already exists", CCaseDlgLogic::kIdcPath},
        {"Managed One", "\\\\srv\\cases\\", "Other.qvs", "A case with that name already exists.", CCaseDlgLogic::kIdcName},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        CCaseDlgLogic dialog(m_doc.get(), nullptr, CCaseDlgLogic::kCaptionNew);
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.m_strName = row.name;
        dialog.m_strPath = row.path;
        dialog.m_strFileName = row.file;
        EXPECT_EQ(dialog.OnOK(), CCaseDlgLogic::eStay);
        EXPECT_EQ(dialog.m_nFocus, row.focus);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(row.message, 0), 0u) << boxes[0];
    }
    EXPECT_TRUE(NothingMade());
    EXPECT_EQ(CasesNamed("Managed One"), 1);
}

TEST_P(CaseDialog, ANewCaseIsWhole)
{
    const std::string title = NewCatalog("Smith");
    m_catalogs.push_back(title);

    // A mapped drive asks the question; No keeps the dialog with the path focused.
    auto dialog = NewDialog(title, "D:\\");
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdNo});
    EXPECT_EQ(dialog->OnOK(), CCaseDlgLogic::eStay);
    EXPECT_EQ(dialog->m_nFocus, CCaseDlgLogic::kIdcPath);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("such as \\\\MyServer\\MyCases) are recommended.\r\n\r\nDisregard recommendation"),
              std::string::npos);
    EXPECT_TRUE(NothingMade());
    EXPECT_EQ(ReadCaseDestPath("", 0), "D:\\") << "the destination is remembered at once";

    // A share of the path map asks nothing; the case is whole: record, database, project file.
    dialog->m_strPath = "\\\\srv\\cases";
    dialog->m_strComments = "notes";
    dialog->m_strClientMatter = "  CM-1  ";
    EXPECT_EQ(dialog->OnOK(), CCaseDlgLogic::eOk);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(dialog->GetEntity().m_nType, CEntity::eCase);
    const QVDB::SCaseEntry* entry = m_doc->GetCaseEntry(dialog->GetEntity().m_id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::string(entry->m_strLocation), "\\\\srv\\cases\\" + title + ".qvs");
    EXPECT_EQ(std::string(entry->m_strClientRef), "CM-1");
    EXPECT_EQ(std::string(entry->m_strComment), "notes");
    EXPECT_EQ(entry->m_nState & QVDB::ICase::kOpenToAll, QVDB::ICase::kOpenToAll) << "not managed";
    EXPECT_TRUE(DatabaseExists(entry->m_strCatalog));
    SCaseDialogFields fields;
    dialog->GiveFields(fields);
    EXPECT_EQ(fields.m_newCase, dialog->GetEntity().m_id);
    CQVProjectFile project;
    ASSERT_TRUE(project.Read((m_share / (title + ".qvs")).string()));
    EXPECT_EQ(project.GetCaseUID(), dialog->GetEntity().m_id.ToBase32String());
    CKestrinDB db;
    EXPECT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly((m_share / (title + ".qvs")).string().c_str(), false, &db));
    db.Close();

    // The same place again: the project file exists.
    auto again = NewDialog(title + "x", "\\\\srv\\cases\\");
    again->m_strFileName = title + ".qvs";
    EXPECT_EQ(again->OnOK(), CCaseDlgLogic::eStay);
    EXPECT_EQ(again->m_nFocus, CCaseDlgLogic::kIdcPath);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_P(CaseDialog, ARecordThatCannotBeAddedLeavesNothing)
{
    const std::string title = NewCatalog("Jones");
    m_catalogs.push_back(title);
    auto dialog = NewDialog(title, "\\\\srv\\cases\\");
    // No case factory: the record cannot be added once the case file and database are made.
    m_doc->m_pCaseFactory = nullptr;
    EXPECT_EQ(dialog->OnOK(), CCaseDlgLogic::eCancel);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The case could not be added to the database at this time."});
    EXPECT_TRUE(NothingMade());
    EXPECT_FALSE(DatabaseExists(title)) << "the database goes with the case file";
}

// A new case killed at any step of its making blocks nothing and leaves nothing that nothing
// names: its database is named by the case's intent or its record, a record never names a
// project file that does not name the database, and the next try at the same place makes the
// one case.
TEST_P(CaseDialog, ANewCaseKilledAtAnyStepIsMadeByTheNextTry)
{
    for (const char* step : {"case file", "database", "tables", "case database", "case project file", "case record",
                             "case whole"}) {
        SCOPED_TRACE(step);
        const std::string title = NewCatalog("Kill");
        m_catalogs.push_back(title + "1"); // should a try take another name
        const std::string project = (m_share / (title + ".qvs")).string();
        const std::string location = "\\\\srv\\cases\\" + title + ".qvs";
        ASSERT_TRUE(KilledMakingCase(title, step));

        std::vector<QVDB::SCaseEntry> all;
        Cases()->GetCases(all);
        const QVDB::SCaseEntry* record = nullptr;
        for (const auto& entry : all)
            if (entry.m_strName == title)
                record = &entry;
        if (DatabaseExists(title)) {
            EXPECT_TRUE(admintest::IntentNotes(project, CCreationIntent::kCatalog, title) ||
                        (record && record->m_strCatalog == title))
                << "the database is named";
        }
        if (record) {
            EXPECT_EQ(std::string(record->m_strLocation), location);
            CQVProjectFile written;
            ASSERT_TRUE(written.Read(project)) << "a record names a whole project file";
            auto* source = dynamic_cast<CQVDataSqlServer*>(written.GetDataSource());
            ASSERT_TRUE(source);
            EXPECT_EQ(source->GetCatalog(), title);
        }

        // The next try at the same place.
        auto again = NewDialog(title, "\\\\srv\\cases\\");
        ASSERT_EQ(again->OnOK(), CCaseDlgLogic::eOk) << ::testing::PrintToString(Boxes());
        EXPECT_EQ(CasesNamed(title), 1);
        const QVDB::SCaseEntry* made = m_doc->GetCaseEntry(again->GetEntity().m_id);
        ASSERT_TRUE(made);
        EXPECT_EQ(std::string(made->m_strCatalog), title);
        EXPECT_TRUE(DatabaseExists(title));
        EXPECT_FALSE(DatabaseExists(title + "1")) << "no second database";
        CQVProjectFile written;
        ASSERT_TRUE(written.Read(project));
        EXPECT_EQ(written.GetCaseUID(), again->GetEntity().m_id.ToBase32String());
        EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(project)));
        CKestrinDB db;
        EXPECT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly(project.c_str(), false, &db));
        db.Close();
    }
}

// A new case killed and then given up (made elsewhere, or not at all): the next start of the
// program takes back what the try left wherever it lies.
TEST_P(CaseDialog, ANewCaseKilledAndNotTriedAgainLeavesNothingAfterTheNextStart)
{
    for (const char* step : {"case file", "database", "case project file", "case record"}) {
        SCOPED_TRACE(step);
        const std::string title = NewCatalog("Gone");
        const std::string project = (m_share / (title + ".qvs")).string();
        ASSERT_TRUE(KilledMakingCase(title, step));
        ASSERT_TRUE(fs::exists(CCreationIntent::PathOf(project)));

        CaseCreationIntent::TakeBackPending(m_doc.get()); // as the program's start does
        for (const auto& item : fs::directory_iterator(m_share))
            EXPECT_NE(item.path().filename().string().rfind(title, 0), 0u) << item.path();
        EXPECT_FALSE(DatabaseExists(title));
        EXPECT_EQ(CasesNamed(title), 0);
        EXPECT_TRUE(CCreationIntent::Pending().empty());
    }
}

TEST_P(CaseDialog, EditingTheRecordAndProjectFile)
{
    std::string database;
    const std::string title = NewCatalog("Edit");
    const std::string made = MakeCase(title, database);
    m_catalogs.push_back(database);
    auto theCase = Cases()->FindByUID(m_managed);
    theCase->GetLocation() = "D:\\" + title + ".qvs";
    ASSERT_TRUE(theCase->Store());
    ASSERT_TRUE(m_doc->RefreshCase(m_managed));
    const CEntity entity(CEntity::eCase, m_managed, "Managed One");
    const fs::path projectPath(made);
    const auto written = fs::last_write_time(projectPath);

    // Unchanged: OK, nothing written.
    {
        CCaseDlgLogic dialog(m_doc.get(), &entity, CCaseDlgLogic::kCaptionNew);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.m_strCaption, "Edit Case Properties");
        EXPECT_EQ(dialog.m_strPath, "D:\\");
        EXPECT_EQ(dialog.m_strFileName, title + ".qvs");
        EXPECT_FALSE(dialog.m_bFileNameEnabled);
        EXPECT_EQ(dialog.m_nManaged, 1);
        EXPECT_EQ(dialog.OnOK(), CCaseDlgLogic::eOk);
        EXPECT_EQ(fs::last_write_time(projectPath), written);
        EXPECT_TRUE(Boxes().empty());
    }
    // Another place that holds no case file.
    {
        CCaseDlgLogic dialog(m_doc.get(), &entity, CCaseDlgLogic::kCaptionNew);
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.m_strPath = "D:\\elsewhere\\";
        EXPECT_EQ(dialog.OnOK(), CCaseDlgLogic::eStay);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind("The destination path is not valid.", 0), 0u);
    }
    // Letter case alone (the drive letter): the project file and the record are rewritten.
    {
        CCaseDlgLogic dialog(m_doc.get(), &entity, CCaseDlgLogic::kCaptionNew);
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.m_strPath = "d:\\";
        dialog.m_nManaged = 0;
        m_ui.ScriptMessageBoxAnswers({AdminIds::kIdYes});
        fs::last_write_time(projectPath, written - std::chrono::seconds(10));
        EXPECT_EQ(dialog.OnOK(), CCaseDlgLogic::eOk);
        EXPECT_EQ(Boxes().size(), 1u) << "a drive is no share: the question";
        EXPECT_NE(fs::last_write_time(projectPath), written - std::chrono::seconds(10));
        CQVProjectFile project;
        ASSERT_TRUE(project.Read(made));
        EXPECT_EQ(project.GetCaseUID(), m_managed.ToBase32String());
        auto* source = dynamic_cast<CQVDataSqlServer*>(project.GetDataSource());
        ASSERT_TRUE(source);
        EXPECT_EQ(source->GetCatalog(), database) << "the rewrite keeps the database";
        auto stored = Cases()->FindByUID(m_managed);
        EXPECT_EQ(std::string(stored->GetLocation()), "d:\\" + title + ".qvs");
        EXPECT_EQ(stored->GetState() & QVDB::ICase::kOpenToAll, QVDB::ICase::kOpenToAll);
    }
    // Another case's name.
    {
        CCaseDlgLogic dialog(m_doc.get(), &entity, CCaseDlgLogic::kCaptionNew);
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.m_strName = "Open Matter";
        EXPECT_EQ(dialog.OnOK(), CCaseDlgLogic::eStay);
        EXPECT_EQ(dialog.m_nFocus, CCaseDlgLogic::kIdcName);
        EXPECT_EQ(Boxes(), std::vector<std::string>{
                               "A case with that name already exists. Please ensure that your case has a unique name."});
    }
}

TEST_P(CaseDialog, HostedLayoutAndNames)
{
    auto hosted = std::make_shared<admintest::FakeHostedServices>();
    hosted->firm = "F42";
    hosted->firmFolder = (m_folder / "firm").string();
    SetHostedServicesProvider(hosted);
    CFirmInformationClient::ReleaseInstance();
    EXPECT_EQ(m_doc->GetHostedFirmId(), "F42");
    EXPECT_EQ(m_doc->GetHostedCaseRoot(), (m_folder / "firm" / "TV").string() + "/");
    hosted->firmFolder = "\\\\host\\firms\\F42";
    EXPECT_EQ(m_doc->GetHostedCaseRoot(), "\\\\host\\firms\\F42\\TV\\");
    hosted->firmFolder = (m_folder / "firm").string() + "/";

    const std::string title = NewCatalog("Hosted");
    CCaseDlgLogic dialog(m_doc.get(), nullptr, CCaseDlgLogic::kCaptionNew);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.IsHosted());
    EXPECT_EQ(dialog.m_strPath, (m_folder / "firm" / "TV").string() + "/");
    dialog.m_strName = std::string(80, 'n');
    dialog.OnChangeName();
    EXPECT_EQ(dialog.m_strName.size(), 75u);
    EXPECT_EQ(dialog.m_strFileName, std::string(71, 'n') + ".qvs");

    // The firm's missing case folder is made; the database takes the firm's name.
    dialog.m_strName = title;
    dialog.OnChangeName();
    m_ui.ScriptMessageBoxAnswers({AdminIds::kIdYes});
    ASSERT_EQ(dialog.OnOK(), CCaseDlgLogic::eOk);
    const QVDB::SCaseEntry* entry = m_doc->GetCaseEntry(dialog.GetEntity().m_id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::string(entry->m_strCatalog).rfind("F42_TV_", 0), 0u);
    m_catalogs.push_back(entry->m_strCatalog);
    EXPECT_TRUE(DatabaseExists(entry->m_strCatalog));
    EXPECT_TRUE(fs::exists(m_folder / "firm" / "TV" / (title + ".qvs")));
}

TEST_P(CaseDialog, BrowseTakesTheChosenLocation)
{
    struct Chooser : ICaseFileChooser {
        std::vector<std::string> answers;
        std::vector<std::string> asked;
        bool ChooseCaseFile(const std::string& folder, const std::string& file, const std::string& title,
                            std::string& chosen) override
        {
            asked.push_back(folder + "|" + file + "|" + title);
            if (answers.empty())
                return false;
            chosen = answers.front();
            answers.erase(answers.begin());
            return true;
        }
    } chooser;
    fs::create_directories(m_folder / "in.dir");
    WriteCaseDestPath("", 0);
    auto dialog = NewDialog("Brown", "");
    chooser.answers = {(m_folder / "in.dir" / "x.qvs").string(), (m_folder / "Brown Two.txt").string()};
    dialog->OnBrowse(chooser);
    EXPECT_EQ(Boxes().size(), 1u) << "a place inside a content folder is refused, the dialog shown again";
    ASSERT_EQ(chooser.asked.size(), 2u);
    EXPECT_EQ(chooser.asked[0], "|Brown|Select the location of the case \"Brown\"");
    EXPECT_EQ(dialog->m_strPath, m_folder.string() + "/");
    EXPECT_EQ(dialog->m_strFileName, "Brown Two.qvs");
    EXPECT_EQ(ReadCaseDestPath("", 0), m_folder.string() + "/");

    // The save dialog's own check of a file name.
    EXPECT_FALSE(CCaseDlgLogic::AcceptCaseFileName((m_folder / "a:b.qvs").string()));
    std::ofstream((m_folder / "Taken.qvs").string()) << "";
    EXPECT_FALSE(CCaseDlgLogic::AcceptCaseFileName((m_folder / "Taken.txt").string()));
    EXPECT_TRUE(CCaseDlgLogic::AcceptCaseFileName((m_folder / "Free").string()));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "A file name can't contain any of the following characters.\r\n* / : ~ [ ] < > ? \\ | \" '",
                           "Case already exists. Please choose another name."}));
}

TEST_P(CaseDialog, OneTestTellsANetworkFolder)
{
    struct Row {
        std::string folder;
        bool network;
    } rows[] = {
        {"\\\\other\\share\\cases\\", true},
        {"//other/share/cases", true},
        {"\\\\srv\\cases\\sub\\", true},
        {(m_share / "sub").string(), true},
        {"D:\\Cases\\", false},
        {(m_folder / "local").string(), false},
        {"K:\\unmapped\\", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CCaseManagement::IsNetworkFolder(row.folder), row.network) << row.folder;
}

TAVREL_ENGINE_SUITE(CaseDialog);

} // namespace
