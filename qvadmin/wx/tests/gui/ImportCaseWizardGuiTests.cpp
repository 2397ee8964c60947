// The import case wizard's window on the private X server, single and batch, page by page with
// the X server's keyboard and pointer where typing and clicking matter: the case file typed into
// the path box, the owner pages, the destination pages with their refusals, the batch list
// filled by the chooser and by a folder search; each page saved as a screenshot. The last page
// is the test's own: it records the state the pages handed over.
#include "foundation/settings/LRegKey.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/wx/base/CAdminUIServices.h"
#include "qvadmin/wx/base/CFindList.h"
#include "qvadmin/wx/cases/CImportCaseWizSheet.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"
#include "wizard/wx/tests/gui/XDriver.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using QVFC::LIdent;

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// The initialiser of a namespace-scope variable runs before the tests do, so the environment is
// registered in time for the first window.
auto* const g_wx = guitest::WxEnvironment::Register();

// Stands in for the message boxes and folder choosers, which would otherwise stop the test in a
// modal loop. A test queues its replies in answers and folders before the click that needs them;
// each call takes one from the front. The texts pile up in boxes and are not cleared, so an index
// into boxes counts from the start of the test.
class CScriptedServices : public CAdminUIServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        boxes.push_back(text);
        // An empty queue is no error: the box is recorded all the same and answered with 1. A test
        // that needs Yes or No must queue 6 or 7 first.
        if (answers.empty())
            return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool BrowseForFolder(std::string& path, const char*, bool) override
    {
        // No folder queued acts as a cancelled chooser: false, with path left as it was.
        if (folders.empty())
            return false;
        path = folders.front();
        folders.pop_front();
        return true;
    }
    std::vector<std::string> boxes;
    std::deque<int> answers;
    std::deque<std::string> folders;
};

// Unlike the queues of the services, files is copied and not used up, so a second call would hand
// over the same paths again. An empty list reads as a cancelled chooser.
class CScriptedWindows : public IAdminWindows {
public:
    bool ChooseFiles(const std::string&, const std::string&, const std::string&, const std::string&,
                     std::vector<std::string>& paths) override
    {
        paths = files;
        return !paths.empty();
    }
    std::vector<std::string> files;
};

// The test's last page: Finish alone, and a copy of the state it was shown.
struct SRecordedRun {
    bool shown = false;
    std::string sourcePath, destination, finalName, finalClientMatter;
    LIdent owner;
    // Stays at -1 until the last page has been shown, so a mode read from it must have come
    // through the wizard's state.
    int ownerMode = -1;
    int cases = 0;
};

class CRecordingRunLogic : public IWizardPageLogic {
public:
    void OnSetActive(CWizardModel& wizard) override { wizard.SetButtons(CWizardModel::kFinish); }
};

// Keeps references to the wizard's state and to the fixture's record, so both must outlive the
// panel. ShowLogic copies the values instead of keeping pointers into the state, which lets a test
// compare what the pages had handed over at the moment the last page came up.
class CRecordingRunPanel : public CWizardPanel {
public:
    CRecordingRunPanel(wxWindow* book, SImportCaseWizState& state, SRecordedRun& run)
        : CWizardPanel(book), m_state(state), m_run(run)
    {
    }
    void ShowLogic() override
    {
        m_run.shown = true;
        m_run.sourcePath = m_state.sourcePath;
        m_run.destination = m_state.destination;
        m_run.finalName = m_state.finalName;
        m_run.finalClientMatter = m_state.finalClientMatter;
        m_run.owner = m_state.owner;
        m_run.ownerMode = m_state.ownerMode;
        m_run.cases = m_state.batchStatus.GetCount();
    }

private:
    SImportCaseWizState& m_state;
    SRecordedRun& m_run;
};

// Gives each test its own document, scripted windows and record. The wizard is a local of the test
// body and so goes before these members, to which it and its last page hold pointers and
// references.
class ImportCaseWizardGui : public AdminFrameTest<CScriptedServices> {
protected:
    void SetUp() override
    {
        AdminFrameTest::SetUp();
        SetAdminWindows(&m_windows);
        // The users are entered out of order, and the owner list shows them by name: Adams (3),
        // Baker (5), Zeta (7). Row 1 therefore stands for ident 5 and row 2 for ident 7, which the
        // tests expect back as the owner.
        for (auto [id, display] : {std::pair{7, "Zeta, Zoe"}, std::pair{3, "Adams, Al"}, std::pair{5, "Baker, Bo"}}) {
            QVDB::SUserEntryEx& user = m_doc.m_mapUsers[LIdent(uint32_t(id))];
            user.m_ident = LIdent(uint32_t(id));
            user.m_strDisplayName = display;
        }
        // The case that the single import's name check runs into when the test asks for "SMITH".
        m_doc.m_mapCases[LIdent(uint32_t(40))].m_strName = "Smith";
        fs::create_directories(m_home.File("dest"));
        // Entry 0 of the destination history is what the destination page fills its path box with.
        // It has to be stored before a wizard is made.
        WriteCaseDestPath(m_home.File("dest"), 0);
        // Stored without a closing slash, so a test completes the path by typing "/smith.qvt"
        // after it. The folder itself comes into being when Write puts a file there.
        WriteCaseImportPath(m_home.File("cases"));
    }
    void TearDown() override
    {
        // The registered pointer leads to a member of this fixture, so it is taken back before the
        // fixture goes; a later use would reach a dead object.
        SetAdminWindows(nullptr);
        AdminFrameTest::TearDown();
    }
    // Makes a small case file below the test's home, with any folders its name needs, and returns
    // the full path. The content is the same whatever the extension: the case name "Smith v Jones"
    // and the client matter "4711-002" are what the wizard's pages must read back out of it.
    std::string Write(const std::string& name)
    {
        const std::string path = m_home.File(name);
        fs::create_directories(fs::path(path).parent_path());
        // The unnamed stream is closed at the end of this statement, so the file is complete on
        // disk before the path is returned.
        std::ofstream(path, std::ios::binary) << "\\cn Smith v Jones\n\\cm 4711-002\n\\dt 20030415093000\n";
        return path;
    }
    // Hands the sheet a function that adds the recording page in place of a real run page, under
    // the caption, help topic and template of the real one. The lambda captures this, and the page
    // logic is passed as the address of a member, so the fixture must outlive the sheet.
    ImportCaseRunPageAdder RunPage()
    {
        return [this](CWizardFrame& frame, SImportCaseWizState& state) {
            return frame.AddPage(new CRecordingRunPanel(frame.Book(), state, m_run), &m_runLogic,
                                 CImportCaseWiz::kRunCaption, CImportCaseWiz::kRunHelpTopic,
                                 CImportCaseWiz::kRunTemplate);
        };
    }
    // Searches one page's panel and not the whole wizard, because pages share ids: 1031 is a path
    // box on the first page and on the third. A missing id and a control of another type both give
    // null, so callers assert before they use the pointer.
    template <class T> T* Find(CWizardFrame& wizard, size_t page, int id)
    {
        return dynamic_cast<T*>(wizard.PagePanel(page)->FindWindow(id));
    }
    void Shot(wxWindow* wizard, const char* name)
    {
        // Raised and redrawn first, with time to paint, since the picture should show the wizard
        // and not a window lying over it.
        dynamic_cast<wxTopLevelWindow*>(wizard)->Raise();
        wizard->Refresh();
        guitest::Settle(400);
        EXPECT_FALSE(guitest::SaveScreenshot(wizard, kArtifacts, name).empty());
    }
    // A click of the X server's pointer in the middle of the window.
    static void Click(wxWindow* window)
    {
        wxUIActionSimulator sim;
        // The middle is the screen position plus half the size: a window at (100, 40) that is 80
        // wide and 30 high is clicked at (140, 55).
        sim.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
        // Lets the pointer's move be handled before the button goes down, as the two reach the
        // program as separate events.
        guitest::Settle(100);
        sim.MouseClick();
        guitest::Settle(200);
    }
    // Typed on the X server's keyboard at the end of the box.
    static void Type(wxTextCtrl* box, const std::string& text)
    {
        Click(box);
        box->SetFocus();
        // Must come after the click, which puts the caret wherever the pointer was; the text would
        // otherwise land inside the path already there.
        box->SetInsertionPointEnd();
        guitest::Settle(100);
        wxUIActionSimulator sim;
        sim.Text(text.c_str());
        guitest::Settle(300);
    }

    TempTmpDir m_tmp; // the batch list's transaction log is this test's own
    CAdminDoc m_doc;
    CScriptedWindows m_windows;
    SRecordedRun m_run;
    CRecordingRunLogic m_runLogic;
};

} // namespace

TEST_F(ImportCaseWizardGui, SingleImportPageByPage)
{
    const std::string source = Write("cases/smith.qvt");
    CImportCaseWiz wiz(&m_doc, CImportCaseWiz::kCaption, 0, false);
    CImportCaseWizSheet wizard(m_frame, wiz, RunPage());
    EXPECT_EQ(wizard.GetTitle(), "Import Wizard");
    EXPECT_TRUE(wizard.HasFlag(wxRESIZE_BORDER));
    wizard.Start();
    wizard.Show();
    guitest::Settle();

    // The stored import folder is no case file.
    auto* path = Find<wxTextCtrl>(wizard, 0, 1031);
    auto* name = Find<wxTextCtrl>(wizard, 0, 1035);
    ASSERT_TRUE(path && name);
    EXPECT_EQ(path->GetValue(), m_home.File("cases"));
    EXPECT_EQ(name->GetValue(), "< PATH NOT VALID >");
    EXPECT_FALSE(wizard.NextButton()->IsEnabled());
    // Completes the stored folder to the full path of the file written above. The name, until now
    // a notice, must then come from the file's own content, and Next must open up.
    Type(path, "/smith.qvt");
    EXPECT_EQ(path->GetValue(), source);
    EXPECT_EQ(name->GetValue(), "Smith v Jones");
    EXPECT_FALSE(Find<wxTextCtrl>(wizard, 0, 1037)->GetValue().empty());
    EXPECT_TRUE(wizard.NextButton()->IsEnabled());
    Shot(&wizard, "import-case-single-source");

    Click(wizard.NextButton());
    ASSERT_EQ(wizard.Model().Current(), 1);
    auto* owners = Find<CFindList>(wizard, 1, 1039);
    ASSERT_TRUE(owners);
    ASSERT_EQ(owners->GetCount(), 3u);
    EXPECT_EQ(owners->Model().ItemText(0), "Adams, Al");
    EXPECT_EQ(owners->GetSelection(), 0);
    // Baker, not the proposed first row, so that ident 5 in the record at the end can come from
    // nothing but this choice.
    owners->SetSelection(1);
    Shot(&wizard, "import-case-single-owner");

    Click(wizard.NextButton());
    ASSERT_EQ(wizard.Model().Current(), 2);
    auto* caseName = Find<wxTextCtrl>(wizard, 2, 1035);
    auto* caseFile = Find<wxTextCtrl>(wizard, 2, 1036);
    auto* casePath = Find<wxTextCtrl>(wizard, 2, 1031);
    ASSERT_TRUE(caseName && caseFile && casePath);
    EXPECT_EQ(caseName->GetValue(), "Smith v Jones");
    // The proposed file name keeps the stem of the source and changes the extension: smith.qvt
    // becomes smith.qvs.
    EXPECT_EQ(caseFile->GetValue(), "smith.qvs");
    // The single import shows the stored folder with a closing slash, so the file name can follow
    // it directly: ".../dest/" and "smith.qvs" give the destination recorded at the end.
    EXPECT_EQ(casePath->GetValue(), m_home.File("dest") + "/");
    EXPECT_EQ(Find<wxTextCtrl>(wizard, 2, 1012)->GetValue(), "4711-002");
    ASSERT_TRUE(Find<wxCheckBox>(wizard, 2, 1068));
    // Characters a file name cannot hold never stay in the box.
    Type(caseFile, "*?|");
    EXPECT_EQ(caseFile->GetValue(), "smith.qvs");
    Shot(&wizard, "import-case-single-destination");

    // A name the repository has in other letter case is refused, with the focus on the name.
    caseName->SetValue("SMITH");
    Click(wizard.NextButton());
    EXPECT_EQ(wizard.Model().Current(), 2);
    ASSERT_EQ(m_services.boxes.size(), 1u);
    EXPECT_EQ(m_services.boxes[0].rfind("A case with that name already exists.", 0), 0u);
    // The focus shows which box was refused; the file name and the path were in order.
    EXPECT_EQ(wxWindow::FindFocus(), caseName);
    // A local folder asks the continue question; Yes goes to the last page.
    caseName->SetValue("Smith Import");
    m_services.answers = {6};
    Click(wizard.NextButton());
    ASSERT_EQ(wizard.Model().Current(), 3);
    // Two boxes in all: the refusal of the name and now the question about the folder.
    ASSERT_EQ(m_services.boxes.size(), 2u);
    EXPECT_NE(m_services.boxes[1].find("Disregard recommendation and continue?"), std::string::npos);
    EXPECT_TRUE(m_run.shown);
    EXPECT_EQ(m_run.sourcePath, source);
    EXPECT_EQ(m_run.destination, m_home.File("dest") + "/smith.qvs");
    EXPECT_EQ(m_run.finalName, "Smith Import");
    EXPECT_EQ(m_run.finalClientMatter, "4711-002");
    EXPECT_EQ(m_run.owner, LIdent(uint32_t(5)));
    wizard.ClickFinish();
    EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
}

TEST_F(ImportCaseWizardGui, BatchImportPageByPage)
{
    // Handed over with case10 first, so the order in the list is the page's own work. Compared
    // letter by letter, case10 would stay in front, because 1 sorts before 9.
    m_windows.files = {Write("cases/case10.qvp"), Write("cases/case9.qvt")};
    // Three files at different depths, with three extensions, one of them in capitals. The folder
    // search has to find them all, which takes the list from 2 rows to 5.
    Write("tree/a/one.qvp");
    Write("tree/a/b/two.zxl");
    Write("tree/c/three.QVT");
    // Started before the wizard is shown, since the test later has the wizard activated and clicks
    // it through the X driver.
    ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
    CImportCaseWiz wiz(&m_doc, CImportCaseWiz::kCaption, 0, true);
    CImportCaseWizSheet wizard(m_frame, wiz, RunPage());
    wizard.Start();
    wizard.Show();
    guitest::Settle();

    auto* list = Find<wxListCtrl>(wizard, 0, 1102);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetColumnCount(), 3);
    wxListItem column;
    // wxWidgets fills in just the parts of a list item that its mask names; without the text bit
    // the heading would come back empty.
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(2, column);
    EXPECT_EQ(column.GetText(), "Error Message");
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(wizard.NextButton()->IsEnabled());
    Click(wizard.PagePanel(0)->FindWindow(3)); // Add cases
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0), m_home.File("cases/case9.qvt")) << "natural order: 9 before 10";
    EXPECT_EQ(list->GetItemText(0, 1), "Not imported yet");

    // Add folder: the search runs on its worker; its end fills the list.
    m_services.folders = {m_home.File("tree")};
    Click(wizard.PagePanel(0)->FindWindow(5));
    // A limit of 20 seconds, so that a search that does not end fails the assertion below instead
    // of hanging the whole run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (wiz.Page1Batch().IsSearching() && std::chrono::steady_clock::now() < end)
        guitest::Settle(50);
    ASSERT_FALSE(wiz.Page1Batch().IsSearching());
    // The end of the search and the filling of the list are two steps, so the window gets a moment
    // before its rows are counted.
    guitest::Settle(200);
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_TRUE(wizard.NextButton()->IsEnabled());
    // A click on the sorted column reverses it.
    wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
    click.m_col = 0;
    click.SetEventObject(list);
    // ProcessEvent runs the handlers before it returns, so the new order can be read on the next
    // line without settling.
    list->GetEventHandler()->ProcessEvent(click);
    // In rising order tree/c/three.QVT is the last of the five, behind the files under cases and
    // tree/a; reversed, it is the first.
    EXPECT_EQ(list->GetItemText(0), m_home.File("tree/c/three.QVT"));
    Shot(&wizard, "import-case-batch-list");
    // Remove takes the selected row.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Takes out the row selected above, now tree/c/three.QVT. The four cases left are the number
    // the last page must record.
    Click(wizard.PagePanel(0)->FindWindow(4));
    ASSERT_EQ(list->GetItemCount(), 4);

    Click(wizard.NextButton());
    ASSERT_EQ(wizard.Model().Current(), 1);
    auto* prompt = Find<wxRadioButton>(wizard, 1, 1105);
    auto* oneOwner = Find<wxRadioButton>(wizard, 1, 1104);
    auto* owners = Find<CFindList>(wizard, 1, 1039);
    ASSERT_TRUE(prompt && oneOwner && owners);
    // Neither choice is made, in the window as in the page: Next says so and stays.
    EXPECT_FALSE(prompt->GetValue());
    EXPECT_FALSE(oneOwner->GetValue());
    EXPECT_EQ(wiz.Page2Batch().GetChoice(), CImportCaseWizPage2Batch::eNoChoice);
    EXPECT_FALSE(owners->IsEnabled());
    EXPECT_EQ(owners->List()->GetSelectedItemCount(), 0) << "a greyed list shows no owner chosen";
    Shot(&wizard, "import-case-batch-owner-start");
    ASSERT_TRUE(xdriver::Activate(&wizard));
    xdriver::ClickCentre(wizard.NextButton());
    EXPECT_EQ(wizard.Model().Current(), 1);
    ASSERT_EQ(m_services.boxes.size(), 1u);
    EXPECT_EQ(m_services.boxes[0], "You must choose whether to set the Annotation Owner now or later.");
    EXPECT_FALSE(prompt->GetValue() || oneOwner->GetValue()) << "the refusal chooses nothing";
    // Either choice goes on: a prompt for each case, then, back again, one owner for all.
    xdriver::Click(prompt, wxPoint(8, prompt->GetSize().y / 2));
    EXPECT_TRUE(prompt->GetValue());
    EXPECT_FALSE(owners->IsEnabled());
    xdriver::ClickCentre(wizard.NextButton());
    ASSERT_EQ(wizard.Model().Current(), 2);
    // The mode is already in the shared state once the next page is up. The later return with the
    // other choice must replace it, which the record at the end confirms.
    EXPECT_EQ(wiz.State().ownerMode, SImportCaseWizState::ePromptEachCase);
    xdriver::ClickCentre(wizard.BackButton());
    ASSERT_EQ(wizard.Model().Current(), 1);
    EXPECT_TRUE(prompt->GetValue());
    // Eight pixels from the left edge hits the round mark itself; the middle of a wide control may
    // be empty space.
    xdriver::Click(oneOwner, wxPoint(8, oneOwner->GetSize().y / 2));
    EXPECT_TRUE(oneOwner->GetValue());
    EXPECT_FALSE(prompt->GetValue());
    EXPECT_TRUE(owners->IsEnabled());
    EXPECT_EQ(owners->List()->GetFirstSelected(), 0) << "the proposed owner shows again";
    // Zeta, ident 7, again a row other than the proposed one.
    owners->SetSelection(2);
    Shot(&wizard, "import-case-batch-owner");

    Click(wizard.NextButton());
    ASSERT_EQ(wizard.Model().Current(), 2);
    auto* path = Find<wxTextCtrl>(wizard, 2, 1031);
    ASSERT_TRUE(path);
    // The batch page shows the folder as it was stored, without a closing slash; the slash appears
    // in the destination handed to the last page.
    EXPECT_EQ(path->GetValue(), m_home.File("dest"));
    EXPECT_TRUE(wizard.NextButton()->IsEnabled());
    Type(path, "-missing");
    EXPECT_FALSE(wizard.NextButton()->IsEnabled()) << "no such folder";
    // SetValue sends a text event as typing does, so the page checks the folder again and Next
    // opens up. ChangeValue would send none.
    path->SetValue(m_home.File("dest"));
    EXPECT_TRUE(wizard.NextButton()->IsEnabled());
    Shot(&wizard, "import-case-batch-destination");

    // No to the continue question keeps the page with the focus on the path.
    m_services.answers = {7, 6};
    Click(wizard.NextButton());
    EXPECT_EQ(wizard.Model().Current(), 2);
    EXPECT_EQ(wxWindow::FindFocus(), path);
    // The same click again, with nothing changed on the page; this time the question takes the
    // second answer, 6, and the wizard moves on.
    Click(wizard.NextButton());
    ASSERT_EQ(wizard.Model().Current(), 3);
    EXPECT_EQ(m_run.destination, m_home.File("dest") + "/");
    EXPECT_EQ(m_run.ownerMode, SImportCaseWizState::eOneOwnerForAll);
    EXPECT_EQ(m_run.owner, LIdent(uint32_t(7)));
    EXPECT_EQ(m_run.cases, 4);
    wizard.ClickFinish();
    EXPECT_EQ(wizard.GetReturnCode(), wxID_OK);
}

// With no destination chosen before, the destination page proposes the cases folder below the
// documents folder (here the home's, as a fresh machine has no documents folder), and Next makes
// it.
TEST_F(ImportCaseWizardGui, TheDestinationPageProposesACasesFolderOfItsOwn)
{
    // Undoes what SetUp stored as entry 0 of the history. This must happen before the wizard is
    // made, or the destination page would show the stored folder and not its own proposal.
    QVFC::LRegKey(HKEY_CURRENT_USER, (CRegistryReposEntry::GetAdminKey(false) + "Settings").c_str(), true, true)
        .DeleteValue("CaseDestPath0");
    const std::string proposed = CCaseDlgLogic::DefaultCaseFolder();
    ASSERT_FALSE(proposed.empty());
    EXPECT_NE(proposed, std::string(getenv("HOME")) + "/");
    const std::string source = Write("cases/smith.qvt");
    CImportCaseWiz wiz(&m_doc, CImportCaseWiz::kCaption, 0, false);
    CImportCaseWizSheet wizard(m_frame, wiz, RunPage());
    wizard.Start();
    wizard.Show();
    guitest::Settle();
    Find<wxTextCtrl>(wizard, 0, 1031)->SetValue(source);
    guitest::Settle();
    Click(wizard.NextButton());
    // The second click passes the owner page with its proposed owner left as it is.
    Click(wizard.NextButton());
    ASSERT_EQ(wizard.Model().Current(), 2);
    EXPECT_EQ(Find<wxTextCtrl>(wizard, 2, 1031)->GetValue().utf8_string(), proposed);
    Shot(&wizard, "import-case-single-default-destination");
    m_services.answers = {6};
    Click(wizard.NextButton());
    ASSERT_EQ(wizard.Model().Current(), 3);
    EXPECT_TRUE(fs::is_directory(proposed));
    // The file name is joined on without a separator, so the proposed folder has to end in a
    // slash.
    EXPECT_EQ(m_run.destination, proposed + "smith.qvs");
    wizard.ClickFinish();
}
