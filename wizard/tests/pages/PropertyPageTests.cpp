// The property pages and dialogs without windows: the title rule of the wizard buttons, the OCR
// box's rules and its removal question, the record the page builds, the people registered with
// the character controller, the research dialog's date and Vorbex panel, and the validation
// question's answers.
#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"
#include "wizard/pages/CDataImportWizardLogic.h"
#include "wizard/pages/CDataImportFileSelectWizPageLogic.h"
#include "wizard/pages/CDataValidationDlgLogic.h"
#include "wizard/pages/CDocPropDlgLogic.h"
#include "wizard/pages/CResearchPropertiesDlgLogic.h"
#include "wizard/pages/CResearchWizardLogic.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "wizard/tests/support/WizardHostFakes.h"
#include "wizard/tests/support/WizardTestFiles.h"

#include <gtest/gtest.h>

namespace {

// Holds the fakes but no wizard, because the tests build different kinds of wizards and dialogs
// over them. Those are locals of the tests, so they are gone before the fakes they point to.
class PropertyPages : public ::testing::Test {
protected:
    // A document wizard on its property page for the file.
    void OpenOn(CDataImportWizardLogic& wizard, const std::string& file)
    {
        wizard.Init("Documents", false);
        wizard.SetDialogs(&m_dialogs);
        wizard.OnInitDialog();
        // The pick is queued before the button is clicked, because the click takes its files from
        // the scripted dialogs.
        m_dialogs.files.push_back({file});
        wizard.GetFileSelectPropsPage()->OnAddButtonClick();
        ASSERT_TRUE(wizard.Model().Next());
    }

    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    WizardTestDir m_dir;
    CFakeSettings m_settings;
    CScriptedWizardDialogs m_dialogs;
    CFakeCharacterCache m_cache;
    CFakeCharacterCtlr m_controller;
    std::shared_ptr<CRecordingGroupFn> m_groups = std::make_shared<CRecordingGroupFn>();
};

TEST_F(PropertyPages, TitleDecidesFinishOrNext)
{
    // The character cache and controller may be null; the wizard must work without them.
    CDataImportWizardLogic documents(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
    OpenOn(documents, m_dir.Write("Scan 1.jpg", "\xff\xd8"));
    CDataImportFilePropertiesWizPageLogic& page = *documents.GetPropsPage();
    // The page starts with the file name less its extension as the title.
    EXPECT_EQ(page.GetTitle(), "Scan 1");
    EXPECT_TRUE(documents.Model().IsFinishEnabled());
    // An empty title disables Finish without hiding it, and calling Finish directly is refused as
    // well, so the rule does not rest on the button's state alone.
    page.SetTitle("");
    EXPECT_TRUE(documents.Model().IsFinishShown());
    EXPECT_FALSE(documents.Model().IsFinishEnabled());
    EXPECT_FALSE(documents.Model().Finish());
    page.SetTitle("Scan");
    EXPECT_TRUE(documents.Model().IsFinishEnabled());
    EXPECT_TRUE(documents.Model().IsBackEnabled());

    // With a transcript link page the title gives Next.
    CPubDataImportWizardLogic published(&m_settings, nullptr, nullptr, false, true, 0);
    published.Init(false);
    published.SetDialogs(&m_dialogs);
    published.OnInitDialog();
    m_dialogs.files.push_back({m_dir.Write("memo.txt", "memo")});
    published.GetFileSelectPropsPage()->OnAddButtonClick();
    ASSERT_TRUE(published.Model().Next());
    EXPECT_TRUE(published.Model().IsNextEnabled());
    published.GetPropsPage()->SetTitle("");
    EXPECT_FALSE(published.Model().IsNextEnabled());
    // The property page is not the last one here, so Next stands in for Finish and follows the
    // same title rule.
    EXPECT_FALSE(published.Model().IsFinishShown());
}

TEST_F(PropertyPages, OcrBoxFollowsTheFirstFileAndTheSettings)
{
    // For an image, the box can be edited when the settings allow it and is checked only if the
    // default is on too: allowed with the default off gives unchecked but enabled. For the other
    // file type the box is never enabled, and with the default on it is checked just when editing
    // is allowed.
    struct Case {
        const char* file;
        bool allow, defaultOcr;
        bool checked, enabled;
    } cases[] = {
        {"a.jpg", true, true, true, true},    {"a.jpg", true, false, false, true}, {"a.jpg", false, true, false, false},
        {"a.docx", true, true, true, false},  {"a.docx", false, true, false, false},
    };
    for (const Case& c : cases) {
        m_settings.allowOcrEdit = c.allow;
        m_settings.defaultOcr = c.defaultOcr;
        // Both values start as the opposite of what is expected, so a result that ApplyOcrRule
        // failed to write would show up as a failure.
        bool checked = !c.checked, enabled = !c.enabled;
        ApplyOcrRule(&m_settings, c.file, checked, enabled);
        EXPECT_EQ(checked, c.checked) << c.file << c.allow << c.defaultOcr;
        EXPECT_EQ(enabled, c.enabled) << c.file << c.allow << c.defaultOcr;
    }
}

TEST_F(PropertyPages, RecordAndRegisteredPeople)
{
    // Both rounds build the same record; only the registration of people may differ between them.
    for (bool withController : {false, true}) {
        SCOPED_TRACE(withController);
        // The fakes live through both rounds, so what the first one recorded has to be cleared or
        // the second would count it again.
        m_controller.added.clear();
        m_settings.ocrTold.clear();
        CDataImportWizardLogic documents(&m_settings, m_groups, &m_cache, withController ? &m_controller : nullptr,
                                         true, false, nullptr);
        OpenOn(documents, m_dir.Write("scan.tif", "II*\0"));
        CDataImportFilePropertiesWizPageLogic& page = *documents.GetPropsPage();
        EXPECT_EQ(page.NameChoices().size(), 2u);
        page.SetTitle("Agreement");
        page.SetType("Contract");
        page.SetAuthor("Ann Lee");
        page.SetRecipient("Acme");
        // Deliberately too long: the record keeps 168 of the 300 characters, while the short end
        // number passes through whole.
        page.SetBatesStart(std::string(300, '1'));
        page.SetBatesEnd("ABC0009");
        page.SetNotes("Signed copy");
        page.SetDateChecked(true);
        page.SetDate(COleDateTime(2024, 3, 4, 12, 0, 0));
        page.SetOCR(false);
        ASSERT_TRUE(documents.Model().Finish());
        ASSERT_EQ(documents.GetData().size(), 1u);
        const CDataImportData& record = documents.GetData()[0];
        EXPECT_EQ(record.GetTitle(), "Agreement");
        // A typed title replaces the one taken from the file name, so the record no longer counts
        // as titled automatically.
        EXPECT_FALSE(record.IsTitleAutoGenerated());
        EXPECT_EQ(record.GetType(), "Contract");
        EXPECT_EQ(record.GetTo(), "Acme");
        EXPECT_EQ(record.GetBatesStart().size(), 168u);
        EXPECT_EQ(record.GetBatesEnd(), "ABC0009");
        // The text of the notes box becomes a single note on the record.
        ASSERT_EQ(record.GetItemNoteDataList().size(), 1u);
        EXPECT_EQ(record.GetItemNoteDataList().front().text, "Signed copy");
        EXPECT_EQ(record.GetDate().GetYear(), 2024);
        EXPECT_FALSE(record.GetOCR());
        EXPECT_EQ(record.GetFileNames().size(), 1u);
        EXPECT_EQ(m_settings.ocrTold, (std::vector<bool>{false})) << "an image's OCR choice goes to the settings";
        // Author comes first and recipient second. Without a controller nobody is registered, yet
        // Finish still succeeds.
        const std::vector<std::string> registered =
            withController ? std::vector<std::string>{"Ann Lee", "Acme"} : std::vector<std::string>{};
        EXPECT_EQ(m_controller.added, registered);
    }
}

TEST_F(PropertyPages, PleadingAndResearchPages)
{
    CPleadingsImportWizardLogic pleadings(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
    pleadings.Init("Pleadings");
    EXPECT_EQ(pleadings.GetPropsPage()->HeaderTitle(), "Pleading Properties");
    EXPECT_FALSE(pleadings.GetPropsPage()->HasBatesRow());

    const std::string file = m_dir.Write("Results.pdf", "%PDF");
    // This form takes its files in the constructor, so Next works straight after initialising,
    // with no file added by hand.
    CResearchWizardLogic research(&m_settings, std::vector<std::string>{file}, m_groups, false, nullptr);
    research.Init();
    // Handed over before the dialog is initialised; the page then offers exactly this list as its
    // types.
    research.SetTypeList({"Case law"});
    research.OnInitDialog();
    ASSERT_TRUE(research.Model().Next());
    CDataImportResearchPropertiesPageLogic& page = *research.GetPropsPage();
    EXPECT_EQ(page.GetTitle(), "Results");
    EXPECT_EQ(page.TypeChoices(), (std::vector<std::string>{"Case law"}));
    page.SetTitle("");
    EXPECT_FALSE(research.Model().IsFinishEnabled());
    page.SetTitle("Results 2024");
    // The note is cut at 1024 characters on its way into the record, with no refusal at Finish.
    page.SetNotes(std::string(2000, 'n'));
    ASSERT_TRUE(research.Model().Finish());
    ASSERT_EQ(research.GetData().size(), 1u);
    EXPECT_EQ(research.GetData()[0].GetTitle(), "Results 2024");
    EXPECT_EQ(research.GetData()[0].GetItemNoteDataList().front().text.size(), 1024u);
}

TEST_F(PropertyPages, DocumentDialog)
{
    // The dialog receives the address of this list, so the list is declared first and outlives it.
    const std::vector<std::string> types = {"Memo", "Letter"};
    COleDateTime none;
    // The status, not the value, says that there is no date, and the dialog then opens with its
    // date box unticked.
    none.SetStatus(COleDateTime::invalid);
    CDocPropDlgLogic dialog(42, "Memo 1", "Memo", "Ann Lee", "Acme", "A1", "A9", none, 1, true, &types, nullptr,
                            nullptr, false, true, m_groups, &m_cache, &m_controller, true);
    EXPECT_FALSE(dialog.m_bDateChecked);
    EXPECT_TRUE(dialog.IsOCREnabled());
    EXPECT_EQ(dialog.TypeChoices(), types);
    // Clearing OCR asks; No keeps it, Yes clears it and is not asked again.
    m_ui.ScriptMessageBoxAnswers({XID_NO, XID_YES});
    dialog.OnDocPropOCRCheck(false);
    EXPECT_TRUE(dialog.m_bOCR);
    dialog.OnDocPropOCRCheck(false);
    EXPECT_FALSE(dialog.m_bOCR);
    // Ticking the box and clearing it once more must not ask again after a Yes: three clearings in
    // all, but only two questions.
    dialog.OnDocPropOCRCheck(true);
    dialog.OnDocPropOCRCheck(false);
    const auto questions = m_ui.CallsOf("MessageBox");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[0].text.find("Removing OCR will remove the document text"), std::string::npos);
    // Of Yes and No the second button is No, so pressing Enter without reading keeps the document
    // text.
    EXPECT_EQ(questions[0].flags, XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2);

    // The group function gets the item's id and title with a type number that depends on the
    // dialog: 12 here, 19 for a pleading and 20 for research.
    dialog.DoDocumentGroups();
    ASSERT_EQ(m_groups->calls.size(), 1u);
    EXPECT_EQ(m_groups->calls[0].itemId, 42u);
    EXPECT_EQ(m_groups->calls[0].type, 12);
    EXPECT_EQ(m_groups->calls[0].title, "Memo 1");

    // Drops the recorded OCR questions, so that the first message found below is the one about the
    // title.
    m_ui.ClearCalls();
    dialog.m_strTitle.clear();
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(m_ui.CallsOf("MessageBox").at(0).text, "Title is a required field");
    dialog.m_strTitle = "Memo 2";
    // Names are registered as first and last name around a bar: "Lee, Ann" becomes "Ann|Lee". A
    // name without a comma counts as a last name only, so "Acme" becomes "|Acme".
    dialog.m_strAuthor = "Lee, Ann";
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(m_controller.added, (std::vector<std::string>{"Ann|Lee", "|Acme"}));

    CPleadingPropDlgLogic pleading(7, "Motion", "", "", "", "", "", none, 0, false, nullptr, nullptr, nullptr, true,
                                   true, m_groups, nullptr, nullptr, false);
    EXPECT_STREQ(pleading.Caption(), "Pleading Properties");
    EXPECT_EQ(pleading.HelpTopic(), 3011u);
    EXPECT_TRUE(pleading.m_bOCR) << "OCR that does not apply shows checked";
    EXPECT_FALSE(pleading.IsOCREnabled());
    EXPECT_TRUE(pleading.IsReadOnly());
    pleading.DoDocumentGroups();
    // The earlier dialog's call is still in the list, so the last entry is the one to look at.
    EXPECT_EQ(m_groups->calls.back().type, 19);
}

TEST_F(PropertyPages, ResearchDialogDateAndVorbexPanel)
{
    // A complete date marked invalid shows that the status alone decides whether the box is
    // ticked.
    COleDateTime invalid(2024, 1, 2, 0, 0, 0);
    invalid.SetStatus(COleDateTime::invalid);
    CResearchPropertiesDlgLogic dialog(5, "Search", "Case law", "Ann", invalid, true, {"Case law"}, {"Ann"}, {"Tax"},
                                       false, true, true, m_groups);
    EXPECT_FALSE(dialog.m_bDateChecked);
    EXPECT_EQ(dialog.GetDate().GetStatus(), COleDateTime::invalid);
    dialog.m_bDateChecked = true;
    EXPECT_EQ(dialog.GetDate().GetStatus(), COleDateTime::invalid) << "the date itself stays as given";
    EXPECT_EQ(dialog.CategoryChoices(), (std::vector<std::string>{"Tax"}));
    // A dialog built without the Vorbex values has no panel, and adding one reports false.
    EXPECT_FALSE(dialog.Vorbex());
    EXPECT_FALSE(dialog.AddVorbex());
    dialog.DoGroups();
    EXPECT_EQ(m_groups->calls.back().type, 20);

    const COleDateTime valid(2024, 5, 6, 9, 30, 0);
    // Two Vorbex dialogs at once, each with its own panel.
    auto first = std::make_unique<CResearchPropertiesDlgLogic>(6, "Alert", "", "", valid, true,
                                                               std::vector<std::string>{"dropped"},
                                                               std::vector<std::string>{}, std::vector<std::string>{},
                                                               99, "2024-05-06", "Event text", "Db", "9:30", "",
                                                               false, true, m_groups);
    // Built while the first dialog is still alive, so a panel shared between the two would be
    // overwritten here.
    CResearchPropertiesDlgLogic second(7, "Alert 2", "", "", valid, false, {}, {}, {}, 1, "u", "e", "d", "r", "", false,
                                       true, m_groups);
    EXPECT_TRUE(first->m_bDateChecked);
    EXPECT_TRUE(first->TypeChoices().empty()) << "the Vorbex forms keep no choice lists";
    EXPECT_FALSE(first->IsOCREnabled());
    ASSERT_TRUE(first->Vorbex());
    EXPECT_EQ(first->Vorbex()->researchEvent, "Event text");
    EXPECT_EQ(first->Vorbex()->number, 99);
    EXPECT_TRUE(first->AddVorbex());
    EXPECT_FALSE(first->AddVorbex()) << "added once";
    // Destroying the first dialog must leave the second one's panel and its values untouched.
    first.reset();
    ASSERT_TRUE(second.Vorbex());
    EXPECT_EQ(second.Vorbex()->database, "d");

    // This form starts without a title, so OK is refused at once.
    CResearchPropertiesDlgLogic empty(false, true, true, m_groups);
    EXPECT_FALSE(empty.OnOK());
    EXPECT_EQ(m_ui.CallsOf("MessageBox").back().text, "Title is a required field");
}

TEST_F(PropertyPages, DataValidationAnswers)
{
    CDataValidationDlgLogic dialog;
    // Set before the dialog is initialised, which is when the text shown is taken from it.
    dialog.m_strMessage = "Types differ";
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Shown(), "Types differ");
    // These are the two values the mapping page acts on at Finish: 2 lets the import go ahead and
    // 1 gives the column back its earlier name.
    EXPECT_EQ(dialog.OnFinish(), 2);
    EXPECT_EQ(dialog.OnModify(), 1);
}

} // namespace
