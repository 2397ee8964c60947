// The import wizards' windows on a private X server with a window manager, driven by real keys
// and mouse clicks: a document wizard's content import and a load-file import through the
// delimiter and mapping pages, each of the other wizards opened, the three property dialogs
// (one with the Vorbex panel), the save-name dialog and the validation question. The file
// choosers answer from a script; message boxes are recorded. Saves screenshots.
#include "wizard/pages/CDataImportWizardLogic.h"
#include "wizard/pages/CKeyFactOpenFilePageLogic.h"
#include "wizard/pages/CLoadFileMapFieldsPgLogic.h"
#include "wizard/pages/CResearchWizardLogic.h"
#include "wizard/pages/CTranscriptLinkPageLogic.h"
#include "wizard/tests/support/WizardHostFakes.h"
#include "wizard/tests/support/WizardTestFiles.h"
#include "wizard/wx/pages/CDataImportFilePropertiesWizPage.h"
#include "wizard/wx/pages/CDataValidationDlg.h"
#include "wizard/wx/pages/CLoadFileSaveMappingDlg.h"
#include "wizard/wx/pages/CDataImportFileSelectWizPage.h"
#include "wizard/wx/pages/CDocPropDlg.h"
#include "wizard/wx/pages/CKeyFactOpenFilePage.h"
#include "wizard/wx/pages/CLoadFileDelimFieldsPg.h"
#include "wizard/wx/pages/CLoadFileMapFieldsPg.h"
#include "wizard/wx/pages/CResearchPropertiesDlg.h"
#include "wizard/wx/pages/CWizardSheet.h"
#include "wizard/wx/pages/CWxWizardDialogs.h"
#include "wizard/wx/tests/gui/XDriver.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// Registered during static initialization, before the first test runs, so that SetUp can ask
// whether the environment came up.
auto* const g_wx = guitest::WxEnvironment::Register();

// The test framework builds a new fixture for each test, so scripted answers, recorded calls and
// written files do not carry over. Within one test they do: blocks that share the fixture also
// share its message boxes and dialog answers.
class ImportWizardsGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test's body, so no keys or clicks are sent to a
        // display or window manager that did not start.
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
    }
    // Writes a few leading bytes and some text, not a picture that could be decoded. The blank
    // after the last escape also ends it: a hex digit there would be read as part of it.
    std::string Jpeg(const std::string& name) { return m_dir.Write(name, "\xff\xd8\xff jpeg"); }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        // Goes over the test's whole record of message boxes, so a count checked in a later block
        // includes the boxes of the earlier ones.
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            texts.push_back(call.text);
        return texts;
    }
    static void Shot(wxWindow* window, const std::string& name)
    {
        // An expectation, not an assertion: a screenshot that could not be saved fails the test
        // but lets the driving go on to the end of the dialog.
        EXPECT_FALSE(guitest::SaveScreenshot(window, kArtifacts, name).empty()) << name;
    }
    // Clicks into the text field and replaces its text by typing.
    static void Retype(wxWindow* field, const std::string& text)
    {
        // Clicks near the left edge at half height: a field 30 pixels tall is clicked at (12, 15),
        // clear of a combo box's arrow at the right. A failed assertion leaves this helper alone;
        // the caller goes on.
        ASSERT_TRUE(xdriver::Click(field, wxPoint(12, field->GetSize().y / 2)));
        ASSERT_TRUE(xdriver::Key("ctrl+a"));
        // Typing replaces the selection made by Ctrl+A, but an empty text types nothing and would
        // leave the old value, so the selection is deleted by key.
        if (text.empty())
            ASSERT_TRUE(xdriver::Key("BackSpace"));
        else
            ASSERT_TRUE(xdriver::Type(text));
    }
    // The shown top-level window of that class.
    template <class T> static T* FindTop()
    {
        // Hidden windows are passed over because a dialog that has closed can stay in the
        // toolkit's list until it is destroyed. The caller must check for null.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<T*>(window); found && found->IsShown())
                return found;
        return nullptr;
    }
    // Ends a modal loop the driving did not end itself; a dialog gone by then is left alone (the
    // next one may stand where it stood).
    static void EndIfStillModal(wxDialog& dialog)
    {
        wxWeakRef<wxDialog> weak(&dialog);
        // Queued instead of done at once, so that the driving steps return first. The weak
        // reference turns null if the dialog is destroyed before the queue gets to it.
        wxTheApp->CallAfter([weak] {
            if (weak && weak->IsModal())
                weak->EndModal(wxID_ABORT);
        });
    }

    // Declared first, so it is set up before the other members and destroyed after them.
    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    WizardTestDir m_dir;
    CFakeSettings m_settings;
    CScriptedWizardDialogs m_dialogs;
    CFakeCharacterCache m_cache;
    CFakeCharacterCtlr m_controller;
    // The logics are given this same pointer, so the test can read the calls they made through its
    // own copy.
    std::shared_ptr<CRecordingGroupFn> m_groups = std::make_shared<CRecordingGroupFn>();
};

TEST_F(ImportWizardsGui, DocumentWizardContentImport)
{
    // The logic must outlive the window built over it, and the checks at the end read its data
    // after the inner block has destroyed that window.
    CDataImportWizardLogic logic(&m_settings, m_groups, &m_cache, &m_controller, true, false, nullptr);
    logic.Init("Documents", false);
    logic.SetTypeList({"Memo", "Letter"});
    // The number listed with Exhibits, 11, is the one the last check expects the settings to have
    // been told.
    logic.SetCategorylist({{"k", "Exhibits", 11}, {"k", "Briefs", 12}});
    logic.SetCategoryInCmb("Exhibits");
    int result = 0;
    {
        CWizardSheet wizard(nullptr, "Data Import Wizard", logic);
        // Set before Run, so that Add and Load File get scripted answers and GTK's chooser does
        // not open.
        logic.SetDialogs(&m_dialogs);
        // One entry is one answer of the chooser: a single press of Add brings in all three files.
        m_dialogs.files.push_back({Jpeg("a.jpg"), Jpeg("b.jpg"), Jpeg("c.jpg")});
        ASSERT_NE(wizard.GroupsButton(), nullptr);
        // The steps have to be handed over before Run, which blocks until the window ends; they
        // are carried out inside its modal loop. Capturing by reference works because the locals
        // are still alive then.
        guitest::WhenModal([&] {
            ASSERT_TRUE(xdriver::Activate(&wizard));
            auto* first = dynamic_cast<CDataImportFileSelectWizPage*>(wizard.PagePanel(0));
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->DestinationBox()->GetStringSelection(), "Exhibits");
            EXPECT_FALSE(first->BatchBox()->IsShown());
            Shot(&wizard, "import-wizard-documents-empty");
            const wxRect groups = wizard.GroupsButton()->GetScreenRect();
            const wxRect cancel = wizard.CancelButton()->GetScreenRect();
            const wxRect client = wizard.GetScreenRect();
            // The gap left of Groups must match the gap right of Cancel to within 3 pixels: with
            // 10 at the right, 7 to 13 pass at the left.
            EXPECT_NEAR(groups.x - client.x, client.GetRight() - cancel.GetRight(), 3) << "Cancel mirrored";
            ASSERT_TRUE(xdriver::ClickCentre(first->Button(CDataImportFileSelectWizPageLogic::kAdd)));
            EXPECT_EQ(first->List()->GetItemCount(), 3);
            EXPECT_TRUE(first->Button(CDataImportFileSelectWizPageLogic::kAdd)->IsEnabled());
            // Content files and a load file exclude each other: with files in the list Add stays
            // enabled, but a load file can no longer be chosen.
            EXPECT_FALSE(first->Button(CDataImportFileSelectWizPageLogic::kLoadFile)->IsEnabled());
            // Select the last row by the mouse: Up is enabled, Down is not.
            wxRect row;
            first->List()->GetItemRect(2, row);
            ASSERT_TRUE(xdriver::Click(first->List(), row.GetPosition() + wxPoint(30, row.height / 2)));
            EXPECT_TRUE(first->Button(CDataImportFileSelectWizPageLogic::kUp)->IsEnabled());
            EXPECT_FALSE(first->Button(CDataImportFileSelectWizPageLogic::kDown)->IsEnabled());
            // Moves the selected c.jpg up one place, so the order a, b, c becomes a, c, b. The
            // same order is expected in the imported data at the end.
            ASSERT_TRUE(xdriver::ClickCentre(first->Button(CDataImportFileSelectWizPageLogic::kUp)));
            EXPECT_EQ(first->List()->GetItemText(1), (m_dir.Path() / "c.jpg").string());
            Shot(&wizard, "import-wizard-documents-files");
            // The final checks expect this one press to have called the group function once, and
            // groups 3 and 5 to have reached the imported record.
            ASSERT_TRUE(xdriver::ClickCentre(wizard.GroupsButton()));
            ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
            EXPECT_EQ(logic.Model().Current(), 1);
            auto* properties = dynamic_cast<CDataImportFilePropertiesWizPage*>(wizard.PagePanel(1));
            ASSERT_NE(properties, nullptr);
            // The title is proposed from the first file, a.jpg, without its extension.
            EXPECT_EQ(properties->TitleBox()->GetValue(), "a");
            EXPECT_EQ(properties->TypeBox()->GetCount(), 2u);
            // Finish must follow the title as it is edited: it is checked right after the
            // deletion, with the focus still in the box.
            Retype(properties->TitleBox(), "");
            EXPECT_FALSE(wizard.FinishButton()->IsEnabled()) << "no title, no Finish";
            // Typed without a click, since the emptied title box still has the focus.
            ASSERT_TRUE(xdriver::Type("Scanned exhibits"));
            EXPECT_TRUE(wizard.FinishButton()->IsEnabled());
            Retype(properties->TypeBox(), "Memo");
            Shot(&wizard, "import-wizard-documents-properties");
            ASSERT_TRUE(xdriver::ClickCentre(wizard.FinishButton()));
            EndIfStillModal(wizard);
        });
        // Answers OK when the model has finished; a window ended by EndIfStillModal would give
        // another code.
        result = wizard.Run();
    }
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(m_groups->calls.size(), 1u);
    EXPECT_EQ(m_groups->calls[0].title, "imported content");
    // Without batch the three files make one record; the published wizard's batch below makes one
    // record for each file.
    ASSERT_EQ(logic.GetData().size(), 1u);
    EXPECT_EQ(logic.GetData()[0].GetTitle(), "Scanned exhibits");
    EXPECT_EQ(logic.GetData()[0].GetType(), "Memo");
    EXPECT_EQ(logic.GetData()[0].GetFileNames().size(), 3u);
    EXPECT_EQ(logic.GetData()[0].GetFileNames()[1], (m_dir.Path() / "c.jpg").string());
    EXPECT_EQ(logic.GetData()[0].GetGroupIds(), (std::list<unsigned long>{3, 5}));
    EXPECT_EQ(m_settings.categoriesTold.back(), 11u);
}

TEST_F(ImportWizardsGui, LoadFileImportThroughBothPages)
{
    // The load file names its documents relative to its own folder: docs/one.txt must come out as
    // the full path under the test's directory.
    m_dir.Write("docs/one.txt", "one");
    m_dir.Write("docs/two.txt", "two");
    // The literal is split after \xe9 because a hex escape runs on through hex digits, and the a
    // of "ance" is one.
    const std::string loadFile =
        m_dir.Write("load.txt", "File Path and Name|Title\r\ndocs/one.txt|First\r\ndocs/two.txt|S\xe9" "ance\r\n"); // Windows-1252
    CDataImportWizardLogic logic(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
    logic.Init("Documents", false);
    int result = 0;
    {
        CWizardSheet wizard(nullptr, "Data Import Wizard", logic);
        logic.SetDialogs(&m_dialogs);
        // Choosing a load file asks for a single path, which the script keeps apart from the queue
        // of answers used by Add.
        m_dialogs.file = loadFile;
        guitest::WhenModal([&] {
            using D = CLoadFileDelimFieldsPgLogic;
            ASSERT_TRUE(xdriver::Activate(&wizard));
            auto* first = dynamic_cast<CDataImportFileSelectWizPage*>(wizard.PagePanel(0));
            ASSERT_TRUE(xdriver::ClickCentre(first->Button(CDataImportFileSelectWizPageLogic::kLoadFile)));
            EXPECT_EQ(first->List()->GetItemCount(), 1);
            ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
            // The same index held the properties page in the document import; with a load file in
            // the list, the delimiter page comes next.
            ASSERT_EQ(logic.Model().Current(), 1);
            auto* delimiters = dynamic_cast<CLoadFileDelimFieldsPg*>(wizard.PagePanel(1));
            ASSERT_NE(delimiters, nullptr);
            Retype(delimiters->Box(D::kField), "|");
            ASSERT_TRUE(xdriver::Key("Tab"));
            // Three rows are the row of names and two records. Split by blanks, the first row
            // gives "File", "Path", "and" and "Name|Title", which is four columns; the bar alone
            // would give two.
            EXPECT_EQ(delimiters->Preview()->GetItemCount(), 3);
            // The columns never fall below the mappings the first split made (by blanks).
            EXPECT_EQ(delimiters->Preview()->GetColumnCount(), 4);
            // Rows and columns count from 0, so this is the title of the first record, just below
            // the row of names.
            EXPECT_EQ(delimiters->Preview()->GetItemText(1, 1), "First");
            // The preview shows what will be imported: the Windows-1252 letter too.
            EXPECT_EQ(delimiters->Preview()->GetItemText(2, 1), wxString::FromUTF8("S\xc3\xa9" "ance"));
            // Two letters: the star, the preview kept; Next refused with the focus in the box.
            Retype(delimiters->Box(D::kField), "ab");
            ASSERT_TRUE(xdriver::Key("Tab"));
            // The star must appear at the box with the bad entry and not at the row delimiter's,
            // which was left alone.
            EXPECT_TRUE(delimiters->Star(D::kField)->IsShown());
            EXPECT_FALSE(delimiters->Star(D::kRow)->IsShown());
            EXPECT_EQ(delimiters->Preview()->GetItemCount(), 3);
            Shot(&wizard, "import-wizard-delimiters-star");
            ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
            EXPECT_EQ(logic.Model().Current(), 1);
            // The refusal shows the same text as the tip for an invalid delimiter.
            EXPECT_EQ(Boxes().back(), D::kInvalidTip);
            // The focus may be reported on the box itself or on a control inside it, so both are
            // accepted.
            wxWindow* focus = wxWindow::FindFocus();
            EXPECT_TRUE(focus == delimiters->Box(D::kField) || (focus && focus->GetParent() == delimiters->Box(D::kField)));
            Retype(delimiters->Box(D::kField), "|");
            ASSERT_TRUE(xdriver::Key("Tab"));
            // A valid entry must take the star away again, and Next then leaves the page that
            // refused before.
            EXPECT_FALSE(delimiters->Star(D::kField)->IsShown());
            Shot(&wizard, "import-wizard-delimiters");
            ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
            ASSERT_EQ(logic.Model().Current(), 2);
            auto* mapping = dynamic_cast<CLoadFileMapFieldsPg*>(wizard.PagePanel(2));
            ASSERT_NE(mapping, nullptr);
            EXPECT_EQ(mapping->List()->GetItemCount(), 3);
            // Clicks 8 pixels from the left, on the check mark's square, since the control may be
            // wider than its square and label.
            ASSERT_TRUE(xdriver::Click(mapping->FirstRowBox(), wxPoint(8, mapping->FirstRowBox()->GetSize().y / 2)));
            EXPECT_TRUE(mapping->FirstRowBox()->GetValue());
            EXPECT_EQ(mapping->List()->GetItemCount(), 2) << "the row of names is no record";
            EXPECT_EQ(mapping->NoteText()->GetLabel(), "NOTE: 2 column(s) have been mapped to 4 available fields");
            // The list index counts from 0 but the text shows the column number from 1, so entry 1
            // reads as column 2 with its name in brackets.
            EXPECT_EQ(mapping->FieldBox()->GetString(1), "2   (Title)");
            Shot(&wizard, "import-wizard-mapping");
            ASSERT_TRUE(xdriver::ClickCentre(wizard.FinishButton()));
            EndIfStillModal(wizard);
        });
        result = wizard.Run();
    }
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(logic.GetData().size(), 2u);
    // The single byte E9 of the file has become the two UTF-8 bytes C3 A9, as the preview already
    // showed.
    EXPECT_EQ(logic.GetData()[1].GetTitle(), "S\xc3\xa9" "ance");
    EXPECT_EQ(logic.GetData()[0].GetFileNames().at(0), (m_dir.Path() / "docs/one.txt").string());
}

TEST_F(ImportWizardsGui, EachWizardOpens)
{
    // Published with transcripts: two JPEGs in batch go on to the transcript page.
    {
        CPubDataImportWizardLogic logic(&m_settings, &m_cache, &m_controller, true, true, 0);
        logic.Init(false);
        logic.SetTranscriptList({"Day 1", "Day 2", "Day 3"});
        logic.SetTranscriptIDList({"t1", "t2", "t3"});
        CWizardSheet wizard(nullptr, "Published Content Wizard", logic);
        logic.SetDialogs(&m_dialogs);
        // The scripted dialogs are shared by the blocks of this test. A block that presses Add
        // pushes one answer and presses it once, so nothing is left over for the next.
        m_dialogs.files.push_back({Jpeg("p1.jpg"), Jpeg("p2.jpg")});
        // This logic is given no group function, and its window has no Groups button.
        EXPECT_EQ(wizard.GroupsButton(), nullptr);
        guitest::WhenModal([&] {
            ASSERT_TRUE(xdriver::Activate(&wizard));
            auto* first = dynamic_cast<CDataImportFileSelectWizPage*>(wizard.PagePanel(0));
            EXPECT_TRUE(first->BatchBox()->IsShown());
            ASSERT_TRUE(xdriver::ClickCentre(first->Button(CDataImportFileSelectWizPageLogic::kAdd)));
            ASSERT_TRUE(xdriver::Click(first->BatchBox(), wxPoint(8, first->BatchBox()->GetSize().y / 2)));
            EXPECT_TRUE(first->BatchBox()->GetValue());
            Shot(&wizard, "import-wizard-published-batch");
            ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
            // The page is compared through the logic and not by a fixed index, since it need not
            // stand right behind the first page.
            EXPECT_EQ(logic.PageAt(logic.Model().Current()), logic.GetTransLinkPage());
            Shot(&wizard, "import-wizard-published-transcripts");
            ASSERT_TRUE(xdriver::ClickCentre(wizard.FinishButton()));
            EndIfStillModal(wizard);
        });
        EXPECT_EQ(wizard.Run(), wxID_OK);
        EXPECT_EQ(logic.GetData().size(), 2u);
    }
    // Research, pleadings: opened and cancelled with Escape.
    {
        CResearchWizardLogic research(&m_settings, m_groups, false, nullptr);
        research.Init();
        // The mode is set before the window is built, so its first page already shows Finish.
        research.SetVBXFlag();
        CWizardSheet wizard(nullptr, "Research Import Wizard", research);
        guitest::WhenModal([&] {
            ASSERT_TRUE(xdriver::Activate(&wizard));
            EXPECT_TRUE(wizard.FinishButton()->IsShown()) << "Vorbex mode finishes from the first page";
            auto* first = dynamic_cast<CDataImportFileSelectWizPage*>(wizard.PagePanel(0));
            EXPECT_FALSE(first->DestinationBox()->IsShown());
            Shot(&wizard, "import-wizard-research");
            // The frame's key hook sends Escape through the same logic as the Cancel button, so
            // Run answers Cancel.
            ASSERT_TRUE(xdriver::Key("Escape"));
            EndIfStillModal(wizard);
        });
        EXPECT_EQ(wizard.Run(), wxID_CANCEL);
    }
    {
        CPleadingsImportWizardLogic pleadings(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
        pleadings.Init("Pleadings");
        CWizardSheet wizard(nullptr, "Pleadings Import Wizard", pleadings);
        pleadings.SetDialogs(&m_dialogs);
        // The file has a docx name and two bytes of content, which is enough for the properties
        // page to disable its OCR box.
        m_dialogs.files.push_back({m_dir.Write("motion.docx", "PK")});
        guitest::WhenModal([&] {
            ASSERT_TRUE(xdriver::Activate(&wizard));
            auto* first = dynamic_cast<CDataImportFileSelectWizPage*>(wizard.PagePanel(0));
            ASSERT_TRUE(xdriver::ClickCentre(first->Button(CDataImportFileSelectWizPageLogic::kAdd)));
            ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
            auto* properties = dynamic_cast<CDataImportFilePropertiesWizPage*>(wizard.PagePanel(1));
            ASSERT_NE(properties, nullptr);
            EXPECT_FALSE(properties->BatesStartBox()->IsShown());
            EXPECT_FALSE(properties->OcrBox()->IsEnabled()) << "a word-processor file";
            Shot(&wizard, "import-wizard-pleading-properties");
            // The mouse click left the focus on Next, which this page hides in favour of Finish.
            // Unless the focus moves along, the Escape below reaches no handler.
            EXPECT_EQ(wxWindow::FindFocus(), wizard.FinishButton()) << "the focus went with Next's place";
            ASSERT_TRUE(xdriver::Key("Escape"));
            EndIfStillModal(wizard);
        });
        EXPECT_EQ(wizard.Run(), wxID_CANCEL);
        // A file was added and its properties were shown, yet a cancelled wizard must hand over no
        // data.
        EXPECT_TRUE(pleadings.GetData().empty());
    }
    // Key facts: browse, Next to the key-fact mapping.
    {
        const std::string csv = m_dir.Write("facts.csv", "Title,Description\r\nSigned,The contract\r\n");
        CKeyFactImportWizardLogic keyFacts(&m_settings, nullptr);
        keyFacts.Init();
        CWizardSheet wizard(nullptr, "Import Wizard", keyFacts);
        keyFacts.SetDialogs(&m_dialogs);
        m_dialogs.file = csv;
        guitest::WhenModal([&] {
            ASSERT_TRUE(xdriver::Activate(&wizard));
            auto* page = dynamic_cast<CKeyFactOpenFilePage*>(wizard.PagePanel(0));
            ASSERT_NE(page, nullptr);
            // Next stays disabled until a path is present; Browse below fills it from the scripted
            // answer.
            EXPECT_FALSE(wizard.NextButton()->IsEnabled());
            ASSERT_TRUE(xdriver::ClickCentre(page->BrowseButton()));
            EXPECT_EQ(page->PathBox()->GetValue(), csv);
            EXPECT_TRUE(wizard.NextButton()->IsEnabled());
            Shot(&wizard, "import-wizard-keyfacts-file");
            ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
            ASSERT_EQ(keyFacts.Model().Current(), 1);
            // Header texts are filled in by the frame when its band is shown, so this also checks
            // that the page change reached the header.
            EXPECT_EQ(wizard.HeaderTitle()->GetLabel(), "Key Facts Import");
            Shot(&wizard, "import-wizard-keyfacts-mapping");
            ASSERT_TRUE(xdriver::ClickCentre(wizard.CancelButton()));
            EndIfStillModal(wizard);
        });
        EXPECT_EQ(wizard.Run(), wxID_CANCEL);
    }
}

TEST_F(ImportWizardsGui, PropertyDialogs)
{
    const std::vector<std::string> types = {"Memo", "Letter"};
    COleDateTime none;
    // A date marked invalid means no date: the plain research dialog further down must open with
    // its date unchecked.
    none.SetStatus(COleDateTime::invalid);
    {
        CDocPropDlgLogic logic(42, "Memo 1", "Memo", "Ann Lee", "Acme", "A1", "A9", none, 1, true, &types, nullptr,
                               nullptr, false, true, m_groups, &m_cache, &m_controller, true);
        CDocPropDlg dialog(nullptr, logic);
        // One answer is scripted, for the question about clearing OCR. The box that refuses the
        // empty title comes second and has no scripted choice.
        m_ui.ScriptMessageBoxAnswers({XID_NO});
        guitest::WhenModal([&] {
            ASSERT_TRUE(xdriver::Activate(&dialog));
            EXPECT_TRUE(dialog.GroupsButton()->IsShown());
            EXPECT_FALSE(dialog.CloseButton()->IsShown());
            Shot(&dialog, "import-dialog-document");
            // Clearing OCR asks; No keeps it checked.
            ASSERT_TRUE(xdriver::Click(dialog.OcrBox(), wxPoint(8, dialog.OcrBox()->GetSize().y / 2)));
            EXPECT_TRUE(dialog.OcrBox()->GetValue());
            Retype(dialog.TitleBox(), "");
            ASSERT_TRUE(xdriver::ClickCentre(dialog.OkButton()));
            EXPECT_TRUE(dialog.IsModal()) << "no title: the dialog stays";
            // No click comes first, so the refusal must have left the focus in the title box for
            // this text to arrive there.
            ASSERT_TRUE(xdriver::Type("Memo 2"));
            ASSERT_TRUE(xdriver::ClickCentre(dialog.OkButton()));
            EndIfStillModal(dialog);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(logic.m_strTitle, "Memo 2");
        EXPECT_TRUE(logic.m_bOCR);
        // The two boxes are the OCR question and the refusal of the empty title, in that order.
        EXPECT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes().back(), "Title is a required field");
    }
    {
        CPleadingPropDlgLogic logic(7, "Motion", "", "", "", "", "", none, 0, true, nullptr, nullptr, nullptr, true,
                                    true, m_groups, nullptr, nullptr, false);
        CDocPropDlg dialog(nullptr, logic);
        guitest::WhenModal([&] {
            ASSERT_TRUE(xdriver::Activate(&dialog));
            EXPECT_FALSE(dialog.OkButton()->IsShown());
            EXPECT_TRUE(dialog.CloseButton()->IsShown());
            // Passes when the box is either disabled or not editable, since both keep the title
            // from being changed.
            EXPECT_FALSE(dialog.TitleBox()->IsEditable() && dialog.TitleBox()->IsEnabled());
            Shot(&dialog, "import-dialog-pleading-read-only");
            ASSERT_TRUE(xdriver::ClickCentre(dialog.CloseButton()));
            EndIfStillModal(dialog);
        });
        // Close changes nothing in a read-only dialog and so ends it with the Cancel code.
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    }
    // Kept outside the blocks because the plain dialog measures it and the Vorbex dialog is
    // compared with it; the plain one has to come first.
    int plainHeight = 0;
    {
        CResearchPropertiesDlgLogic logic(5, "Search", "Case law", "Ann", none, true, {"Case law"}, {"Ann"}, {"Tax"},
                                          false, true, true, m_groups);
        CResearchPropertiesDlg dialog(nullptr, logic);
        plainHeight = dialog.GetSize().y;
        EXPECT_FALSE(dialog.DateBox()->GetValue());
        EXPECT_EQ(dialog.VorbexPanel(), nullptr);
        guitest::WhenModal([&] {
            ASSERT_TRUE(xdriver::Activate(&dialog));
            Shot(&dialog, "import-dialog-research");
            ASSERT_TRUE(xdriver::Key("Escape"));
            EndIfStillModal(dialog);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    }
    {
        const COleDateTime valid(2024, 5, 6, 9, 30, 0);
        // Built with the longer argument list, whose extra number and texts belong to the Vorbex
        // panel; the plain dialog above has no such panel.
        CResearchPropertiesDlgLogic logic(6, "Alert", "", "", valid, false, {}, {}, {}, 99, "2024-05-06 10:00",
                                          "New citing reference found", "Federal cases", "2024-05-06 09:30", "",
                                          false, true, m_groups);
        CResearchPropertiesDlg dialog(nullptr, logic);
        ASSERT_NE(dialog.VorbexPanel(), nullptr);
        EXPECT_GT(dialog.GetSize().y, plainHeight) << "grown by the panel";
        guitest::WhenModal([&] {
            ASSERT_TRUE(xdriver::Activate(&dialog));
            Shot(&dialog, "import-dialog-research-vorbex");
            Retype(dialog.TitleBox(), "Alert 2");
            ASSERT_TRUE(xdriver::ClickCentre(dialog.OkButton()));
            EndIfStillModal(dialog);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(logic.GetTitle(), "Alert 2");
        // OK must keep the date valid although just the title was edited.
        EXPECT_EQ(logic.GetDate().GetStatus(), COleDateTime::valid);
    }
}

TEST_F(ImportWizardsGui, SaveNameDialogAndValidationQuestion)
{
    wxFrame host(nullptr, wxID_ANY, "Host", wxPoint(30, 30), wxSize(300, 200));
    host.Show();
    // The real dialogs are under test here, with the frame as their parent; the fixture's scripted
    // ones are not used.
    CWxWizardDialogs dialogs(&host);
    std::string name;
    bool asked = false;
    guitest::WhenModal([&] {
        // AskFormatName makes the dialog itself, so the driving steps have to find it by its class
        // among the shown windows.
        auto* dialog = FindTop<CLoadFileSaveMappingDlg>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(xdriver::Activate(dialog));
        Shot(dialog, "import-dialog-save-name");
        ASSERT_TRUE(xdriver::Key("Return"));
        EXPECT_TRUE(dialog->IsModal()) << "an empty name: refused";
        // The C++ escape gives three typed characters: a, a backslash and b.
        ASSERT_TRUE(xdriver::Type("a\\b"));
        ASSERT_TRUE(xdriver::Key("Return"));
        EXPECT_TRUE(dialog->IsModal()) << "a backslash: refused";
        // The refused text is still in the box, so it is replaced and not added to.
        Retype(dialog->NameBox(), "Pipes");
        ASSERT_TRUE(xdriver::ClickCentre(dialog->SaveButton()));
        EndIfStillModal(*dialog);
    });
    asked = dialogs.AskFormatName(name);
    EXPECT_TRUE(asked);
    EXPECT_EQ(name, "Pipes");
    // The empty name and the backslash gave one box each; the accepted name gave none.
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes().back(), CLoadFileSaveMappingDlgLogic::kRefusal);

    // Naming the first element's type fixes the type of the list, so the second pair of braces is
    // read as the same kind of pair. Return must give 2 and Escape 1.
    for (const auto& [key, answer] : {std::pair<const char*, int>{"Return", 2}, {"Escape", 1}}) {
        // The key is captured by an explicit copy because a structured binding cannot be captured
        // directly before C++20. The steps are queued anew in each turn, as each question opens
        // its own dialog.
        guitest::WhenModal([&, key = key] {
            auto* dialog = FindTop<CDataValidationDlg>();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(xdriver::Activate(dialog));
            if (std::string(key) == "Return")
                Shot(dialog, "import-dialog-validation");
            ASSERT_TRUE(xdriver::Key(key));
            EndIfStillModal(*dialog);
        });
        EXPECT_EQ(dialogs.AskDataValidation("The types differ."), answer) << key;
    }
}

TEST_F(ImportWizardsGui, RealFileChooser)
{
    // GTK's own chooser: the path typed into its location field, as a person may.
    const std::string csv = m_dir.Write("chosen/facts.csv", "Title\r\nOne\r\n");
    // The title must differ from the chooser's: the search below takes a window named exactly
    // Open.
    wxFrame host(nullptr, wxID_ANY, "Chooser Host", wxPoint(30, 30), wxSize(300, 200));
    host.Show();
    CWxWizardDialogs dialogs(&host);
    std::string path;
    int filterIndex = 0;
    guitest::WhenModal([&] {
        // The chooser is GTK's own window and is found by its title, so it is given time to appear
        // before the search.
        guitest::Settle(500);
        ASSERT_TRUE(xdriver::Xdo("search --name '^Open$' windowactivate --sync", 500));
        // Ctrl+L opens the chooser's location field, which takes a full path whatever folder is
        // shown.
        ASSERT_TRUE(xdriver::Key("ctrl+l"));
        ASSERT_TRUE(xdriver::Type(csv));
        guitest::Settle(300);
        ASSERT_TRUE(xdriver::Key("Return"));
        // ChooseFile holds the dialog itself, so there is none to hand to EndIfStillModal.
        // Whatever is still modal is cancelled instead, which makes ChooseFile return and the test
        // fail instead of hanging.
        wxTheApp->CallAfter([] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
        });
    });
    EXPECT_TRUE(dialogs.ChooseFile(CKeyFactOpenFilePageLogic::kFilter, (m_dir.Path() / "chosen").string(), path,
                                   filterIndex));
    EXPECT_EQ(path, csv);
    // The index started at 0, so a 1 here shows that ChooseFile wrote it back along with the path.
    EXPECT_EQ(filterIndex, 1);
}

} // namespace
