// The wizards' first pages and the file dialogs' rules without windows: the plain and batch
// button tables, what Add, Load File, Remove and the Delete key do to the rows and the wizard
// buttons, finishing from the first page, the records of the batch page, the filters, the
// one-item rules of the Add dialog, the filter descriptions, and the key-fact page.
#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"
#include "wizard/pages/CDataImportWizardLogic.h"
#include "wizard/controls/CFileOpenDialogLogic.h"
#include "wizard/pages/CKeyFactOpenFilePageLogic.h"
#include "wizard/pages/CLoadFileSelectDialogLogic.h"
#include "wizard/pages/CNewContentFileSelectDialogLogic.h"
#include "wizard/pages/CPubDataImportFileSelectWizPageLogic.h"
#include "wizard/pages/CResearchWizardLogic.h"
#include "wizard/controls/ImageFileKinds.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "wizard/tests/support/WizardHostFakes.h"
#include "wizard/tests/support/WizardTestFiles.h"

#include <gtest/gtest.h>

namespace {

using Page = CDataImportFileSelectWizPageLogic;

// Each test gets its own home, folder, settings and scripted answers. The wizards receive plain
// pointers to the settings and dialogs held here, so a wizard has to be gone before the fixture
// is; the tests ensure this by keeping it as a local.
class FileSelectPages : public ::testing::Test {
protected:
    // A started document wizard (batch or plain) with the scripted dialogs.
    std::unique_ptr<CDataImportWizardLogic> Wizard(bool batch, bool propertyOption = false)
    {
        auto wizard = std::make_unique<CDataImportWizardLogic>(&m_settings, m_groups, nullptr, nullptr, false, batch,
                                                               nullptr);
        // The option has to be set before Init, because Init decides which pages the sheet gets.
        // The dialogs are likewise in place before OnInitDialog starts the wizard.
        wizard->SetPropertyPageOption(propertyOption);
        wizard->Init("Documents", false);
        wizard->SetDialogs(&m_dialogs);
        wizard->OnInitDialog();
        return wizard;
    }
    // Writes only the opening signature bytes of a JPEG and some text, which is enough for rules
    // that go by name and size but cannot be decoded as a picture.
    std::string Jpeg(const std::string& name) { return m_dir.Write(name, "\xff\xd8\xff jpeg"); }
    // Add, Load File, View, Remove, Up, Down as enabled.
    static std::string Buttons(const Page& page)
    {
        // One digit per button in the order of the list, so "110000" means that Add and Load File
        // are enabled and the other four are not.
        std::string s;
        for (unsigned id : {Page::kAdd, Page::kLoadFile, Page::kView, Page::kRemove, Page::kUp, Page::kDown})
            s += page.IsEnabled(id) ? '1' : '0';
        return s;
    }

    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    WizardTestDir m_dir;
    CFakeSettings m_settings;
    CScriptedWizardDialogs m_dialogs;
    std::shared_ptr<CRecordingGroupFn> m_groups = std::make_shared<CRecordingGroupFn>();
};

TEST_F(FileSelectPages, KindsTitlesAndFilters)
{
    // These pages are built without a wizard, so the name passed in alone decides kind, titles and
    // help topic. Documents and Pleadings turn into the singular, while Exhibits stays as it is.
    Page documents("Documents", false), pleadings("Pleadings", false), exhibits("Exhibits", false);
    EXPECT_EQ(documents.Kind(), "Document");
    EXPECT_EQ(documents.HeaderTitle(), "Document Files");
    EXPECT_EQ(documents.HeaderSubtitle(), "Select the document files to import");
    EXPECT_EQ(documents.HelpTopic(), 3003u);
    EXPECT_EQ(pleadings.Kind(), "Pleading");
    EXPECT_EQ(pleadings.HelpTopic(), 3002u);
    EXPECT_EQ(exhibits.HeaderTitle(), "Exhibits Files");
    EXPECT_EQ(CResearchFileSelectWizPageLogic().HelpTopic(), 3005u);

    const std::string plain = documents.GetFilter();
    // rfind with position 0 can match only at the start, so a result of 0 means that the filter
    // begins with this text.
    EXPECT_EQ(plain.rfind("All Document Files (*.*)|*.*" + GetImageFileFilter() + "|Microsoft Word", 0), 0u) << plain;
    const std::string tail = "|Microsoft Word File(*.doc;*.docx)|*.doc;*.docx|WordPerfect File(*.wp;*.wpd)|*.wp;*.wpd"
                             "|Microsoft Outlook File(*.msg)|*.msg|Web Page(*.htm;*.html)|*.htm;*.html"
                             "|Vorbex Tavrel Document File(*.pex)|*.pex|Plain Text File(*.txt)|*.txt"
                             "|Rich Text Format File(*.rtf)|*.rtf";
    const std::string vbx = "|Vorbex File(*.vbx)|*.vbx|";
    EXPECT_EQ(plain.substr(plain.size() - (tail.size() + vbx.size())), tail + vbx);
    // The batch page offers the same filter without the Vorbex entry. Cutting off vbx also removes
    // its closing bar, so one is added back.
    const std::string batch = CPubDataImportFileSelectWizPageLogic("Document", false).GetFilter();
    EXPECT_EQ(batch, plain.substr(0, plain.size() - vbx.size()) + "|");
}

TEST_F(FileSelectPages, PlainPageButtonTable)
{
    auto wizard = Wizard(false);
    Page& page = *wizard->GetFileSelectPropsPage();
    EXPECT_EQ(Buttons(page), "110000");
    // Three single-page JPEGs: accepted, Add stays, the property page follows.
    m_dialogs.files.push_back({Jpeg("a.jpg"), Jpeg("b.jpg"), Jpeg("c.jpg")});
    // Once images are listed, Load File goes off, because a load file and single files exclude
    // each other, while Add stays on for further images.
    page.OnAddButtonClick();
    EXPECT_TRUE(m_dialogs.refusals.empty());
    EXPECT_EQ(page.GetItemCount(), 3);
    EXPECT_EQ(Buttons(page), "100000");
    EXPECT_TRUE(wizard->Model().IsNextEnabled());
    // View and Remove need a selection, and moving needs exactly one selected row with room to
    // move. Row 0 gives "101101", where Up is off; row 2 gives "101110", where Down is off; rows 0
    // and 2 together give "101100", with neither.
    struct Case {
        std::set<int> selection;
        const char* buttons;
    } cases[] = {{{0}, "101101"}, {{1}, "101111"}, {{2}, "101110"}, {{0, 2}, "101100"}, {{}, "100000"}};
    for (const Case& c : cases) {
        page.SetSelection(c.selection);
        EXPECT_EQ(Buttons(page), c.buttons) << c.selection.size();
    }
    page.SetSelection({1});
    // The selection travels with the moved row: b.jpg goes from row 1 to row 0 and row 0 is then
    // selected. That is why the two calls of OnDown below can carry the same file on to row 2
    // without selecting it again.
    page.OnUp();
    EXPECT_EQ(page.Rows()[0], m_dir.Path() / "b.jpg");
    EXPECT_EQ(page.Selection(), std::set<int>{0});
    page.OnDown();
    page.OnDown();
    EXPECT_EQ(page.Rows()[2], m_dir.Path() / "b.jpg");
    page.OnDown(); // the last row: a warning only
    EXPECT_EQ(page.Rows()[2], m_dir.Path() / "b.jpg");

    // A non-image replaces the list and stays alone.
    m_dialogs.files.push_back({m_dir.Write("memo.docx", "PK")});
    page.OnAddButtonClick();
    EXPECT_EQ(page.Rows(), (std::vector<std::string>{(m_dir.Path() / "memo.docx").string()}));
    EXPECT_EQ(Buttons(page), "000000");
    // A load file: neither Add nor Load File.
    page.SetSelection({0});
    // Removing the last row brings back the starting state, with Add and Load File enabled again
    // and Next disabled.
    page.OnRemove();
    EXPECT_EQ(Buttons(page), "110000");
    EXPECT_FALSE(wizard->Model().IsNextEnabled());
    m_dialogs.file = m_dir.Write("load.dat", "x\r\n");
    page.OnLoadFile();
    EXPECT_TRUE(page.IsLoadFileMode());
    EXPECT_EQ(Buttons(page), "000000");
    // The plain document wizard otherwise has four pages; choosing a load file takes the property
    // page out.
    EXPECT_EQ(wizard->PageCount(), 3u) << "first, delimiter, mapping";
}

TEST_F(FileSelectPages, RefusedSelectionsAndEmptyFiles)
{
    auto wizard = Wizard(false);
    Page& page = *wizard->GetFileSelectPropsPage();
    // The rule applies to the selection as a whole: one PDF among several files refuses all of
    // them, so a.jpg is not listed either. The message names the file that broke the rule, not the
    // first one.
    m_dialogs.files.push_back({Jpeg("a.jpg"), m_dir.Write("b.pdf", "%PDF")});
    page.OnAddButtonClick();
    ASSERT_EQ(m_dialogs.refusals.size(), 1u);
    EXPECT_EQ(m_dialogs.refusals[0], "If a selected file is a PDF file it must be the only file selected.\n"
                                     "Detected while analyzing file b.pdf");
    EXPECT_EQ(page.GetItemCount(), 0);

    // An empty file is handled differently from a refused selection: it is left out with a message
    // of its own, and the other file is still added.
    m_dialogs.files.push_back({m_dir.Write("empty.jpg", ""), Jpeg("full.jpg")});
    page.OnAddButtonClick();
    EXPECT_EQ(page.GetItemCount(), 1);
    ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text, "The file \"empty.jpg\" is empty");
}

TEST_F(FileSelectPages, PexFinishesAndDocxLeadsToTheProperties)
{
    {
        auto wizard = Wizard(false);
        Page& page = *wizard->GetFileSelectPropsPage();
        // A .pex file needs no properties, so Finish is enabled on the first page, and finishing
        // there creates the record with the file's full path.
        const std::string pex = m_dir.Write("item.pex", "pex");
        m_dialogs.files.push_back({pex});
        page.OnAddButtonClick();
        EXPECT_TRUE(wizard->Model().IsFinishEnabled());
        EXPECT_TRUE(wizard->Model().Finish());
        ASSERT_EQ(wizard->GetData().size(), 1u);
        EXPECT_EQ(wizard->GetData()[0].GetFileNames(), (std::vector<std::string>{pex}));
        // Finishing passes the OCR choice to the settings exactly once.
        EXPECT_EQ(m_settings.ocrTold, (std::vector<bool>{true}));
    }
    {
        auto wizard = Wizard(false);
        Page& page = *wizard->GetFileSelectPropsPage();
        m_dialogs.files.push_back({m_dir.Write("memo.docx", "PK")});
        page.OnAddButtonClick();
        // For a .docx the first page declines to finish and leaves the data empty, since the
        // record is to come from the property page. The route is therefore Next, then Finish.
        EXPECT_FALSE(page.OnWizardFinish());
        EXPECT_TRUE(wizard->GetData().empty());
        ASSERT_TRUE(wizard->Model().Next());
        EXPECT_EQ(wizard->PageAt(wizard->Model().Current()), wizard->GetPropsPage());
        EXPECT_EQ(wizard->GetPropsPage()->GetTitle(), "memo");
        EXPECT_FALSE(wizard->GetPropsPage()->IsOCREnabled()) << "a word-processor file";
        EXPECT_TRUE(wizard->Model().Finish());
        ASSERT_EQ(wizard->GetData().size(), 1u);
        EXPECT_EQ(wizard->GetData()[0].GetTitle(), "memo");
    }
}

TEST_F(FileSelectPages, BatchPageButtonTableAndRecords)
{
    // The same two files are imported with the batch box off and on, since the box decides both
    // which pages follow and how many records result.
    for (bool batchBox : {false, true}) {
        SCOPED_TRACE(batchBox);
        auto wizard = Wizard(true);
        // A cast to a reference throws if the wizard made some other page, so the test fails here
        // instead of going on with a wrong type.
        auto& page = dynamic_cast<CPubDataImportFileSelectWizPageLogic&>(*wizard->GetFileSelectPropsPage());
        EXPECT_EQ(Buttons(page), "110000");
        EXPECT_FALSE(page.IsBatchEnabled());
        // The second Jpeg("a.jpg") writes to the same path again, so the selection holds that path
        // twice and two rows remain.
        m_dialogs.files.push_back({Jpeg("a.jpg"), Jpeg("b.jpg"), Jpeg("a.jpg")});
        page.OnAddButtonClick();
        EXPECT_EQ(page.GetItemCount(), 2) << "a file already listed is not added again";
        EXPECT_EQ(Buttons(page), "100000");
        EXPECT_TRUE(page.IsBatchEnabled());
        page.OnBatchCheck(batchBox);
        EXPECT_EQ(page.IsBatchMode(), batchBox);
        if (batchBox) {
            EXPECT_TRUE(wizard->Model().IsFinishEnabled());
            EXPECT_EQ(wizard->PageCount(), 1u) << "no property page in batch mode";
            ASSERT_TRUE(wizard->Model().Finish());
            // Batch mode makes one record per file, each titled after its file, so two files give
            // two records and the second is called "b". Without it, the branch below gets a single
            // record holding both files.
            ASSERT_EQ(wizard->GetData().size(), 2u);
            EXPECT_EQ(wizard->GetData()[1].GetTitle(), "b");
            EXPECT_EQ(wizard->GetData()[1].GetNavCatID(), 0u);
        } else {
            // With the box off there is a property page to pass through before the wizard can
            // finish.
            ASSERT_TRUE(wizard->Model().Next());
            ASSERT_TRUE(wizard->Model().Finish());
            ASSERT_EQ(wizard->GetData().size(), 1u);
            EXPECT_EQ(wizard->GetData()[0].GetFileNames().size(), 2u);
        }
    }
    // A PDF, a multi-page TIFF or a non-image forces batch.
    const std::string tiff = (m_dir.Path() / "three.tif").string();
    // The page count is read from the file itself, so this has to be a real TIFF. The test stops
    // if it cannot be written, as the cases below would mean nothing.
    ASSERT_TRUE(WriteTiff(tiff, 3));
    for (const std::string& forcing : {m_dir.Write("x.pdf", "%PDF"), tiff, m_dir.Write("x.txt", "text")}) {
        auto wizard = Wizard(true);
        auto& page = dynamic_cast<CPubDataImportFileSelectWizPageLogic&>(*wizard->GetFileSelectPropsPage());
        m_dialogs.files.push_back({forcing});
        page.OnAddButtonClick();
        // The box is checked and locked, so the user cannot switch back to a single record for a
        // file that needs one to itself.
        EXPECT_TRUE(page.IsBatchChecked()) << forcing;
        EXPECT_FALSE(page.IsBatchEnabled()) << forcing;
    }
}

TEST_F(FileSelectPages, BatchPageAsksTheHostsCheck)
{
    // These settings stand in for the fixture's own and answer the check themselves. They are
    // declared before the wizard that points to them, so they outlive it.
    CValidatingSettings settings;
    CDataImportWizardLogic wizard(&settings, m_groups, nullptr, nullptr, false, true, nullptr);
    wizard.Init("Documents", false);
    wizard.SetDialogs(&m_dialogs);
    wizard.OnInitDialog();
    auto& page = *wizard.GetFileSelectPropsPage();
    m_dialogs.files.push_back({Jpeg("fine.jpg"), Jpeg("refused.jpg"), m_dir.Write("empty.jpg", "")});
    page.OnAddButtonClick();
    // The host is asked about each of the three files, and one refusal does not end the round: two
    // rows remain.
    EXPECT_EQ(settings.asked.size(), 3u);
    EXPECT_EQ(page.GetItemCount(), 2) << "the host's check decides, even for an empty file";
}

TEST_F(FileSelectPages, DestinationAndPreselection)
{
    // The wizard is built by hand here because the categories have to be set after Init and before
    // OnInitDialog, a gap that the Wizard helper does not leave.
    auto wizard = std::make_unique<CDataImportWizardLogic>(&m_settings, m_groups, nullptr, nullptr, false, true, nullptr);
    wizard->Init("Documents", false);
    wizard->SetCategorylist({{"k1", "Exhibits", 11}, {"k2", "Briefs", 12}});
    // The name is looked up in the list set just before, so the order of these two calls matters.
    // "Briefs" is the second entry, which makes the selected destination index 1.
    wizard->SetCategoryInCmb("Briefs");
    wizard->SetDialogs(&m_dialogs);
    wizard->OnInitDialog();
    Page& page = *wizard->GetFileSelectPropsPage();
    EXPECT_EQ(page.SelectedDestination(), 1);
    m_dialogs.files.push_back({Jpeg("a.jpg")});
    page.OnAddButtonClick();
    ASSERT_TRUE(wizard->Model().Next());
    EXPECT_EQ(wizard->GetTitleForImport(), "Briefs");
    // The settings are told the number of the chosen entry, 12, and not its key or its position in
    // the list.
    EXPECT_EQ(m_settings.categoriesTold.back(), 12u);
}

TEST_F(FileSelectPages, AddDialogRules)
{
    // Only this file is created. The PDF, JPEG and .doc names in the table need not exist, as
    // those rules go by extension, whereas the multipage rule has to open the file.
    const std::string tiff = (m_dir.Path() / "multi.tif").string();
    ASSERT_TRUE(WriteTiff(tiff, 2));
    const std::string folder = m_dir.Path().string();
    // A .lef file is refused even on its own and in either case. The other rules refuse a file
    // only in company, which is why a.pdf, multi.tif and memo.doc each pass when alone. The
    // message names the offending file wherever it stands, such as memo.doc in the middle of
    // three.
    struct Case {
        const char* names;
        const char* error; // empty: accepted
    } cases[] = {
        {"\"a.pdf\" \"b.jpg\"", "If a selected file is a PDF file it must be the only file selected.\nDetected while analyzing file a.pdf"},
        {"old.LEF", "The document import wizard does not import .lef files.\nDetected while analyzing file old.LEF"},
        {"\"a.jpg\" \"multi.tif\"", "If a selected file is a multipage TIF file it must be the only file selected.\nDetected while analyzing file multi.tif"},
        {"\"a.jpg\" \"memo.doc\" \"c.jpg\"", "If a selected file is not an image it must be the only file selected.\nDetected while analyzing file memo.doc"},
        {"\"a.jpg\" \"b.jpg\" \"c.jpeg\"", ""},
        {"a.pdf", ""},
        {"multi.tif", ""},
        {"memo.doc", ""},
    };
    for (const Case& c : cases) {
        // A new dialog for each case keeps the last accepted names of one case from showing up in
        // the next.
        CNewContentFileSelectDialogLogic dialog;
        std::string error;
        EXPECT_EQ(dialog.ValidateFileList(folder, c.names, error), *c.error == '\0') << c.names;
        EXPECT_EQ(error, c.error) << c.names;
        // Accepted names are kept exactly as typed, quotes included; a refused list leaves nothing
        // behind.
        EXPECT_EQ(dialog.LastAccepted(), *c.error ? "" : c.names);
    }
    // The quotes, not the spaces, separate the names, so "a b.jpg" stays one file.
    EXPECT_EQ(CNewContentFileSelectDialogLogic::SplitNames("\"a b.jpg\" \"c.jpg\""),
              (std::vector<std::string>{"a b.jpg", "c.jpg"}));
}

TEST_F(FileSelectPages, FilterDescriptions)
{
    // Filter positions count from 1, as in the Windows file dialogs. Position 1, the "All Files"
    // entry, gives no description, and neither does a position past the end, such as 9.
    const CFileOpenDialogLogic open("All Files (*.*)|*.*|JPEG Files (*.jpg)|*.jpg|PDF Files (*.pdf)|*.pdf||", true);
    EXPECT_EQ(open.GetCustomFilterDescription(" (", 1), "");
    // The first argument marks where the description is cut: " (" turns "JPEG Files (*.jpg)" into
    // "JPEG Files", and an empty text keeps it whole.
    EXPECT_EQ(open.GetCustomFilterDescription(" (", 2), "JPEG Files");
    EXPECT_EQ(open.GetCustomFilterDescription("", 3), "PDF Files (*.pdf)");
    EXPECT_EQ(open.GetCustomFilterDescription(" (", 9), "");
    // Several files may be chosen under a JPEG filter but not under a PDF one, and only if the
    // dialog was created to allow it.
    EXPECT_TRUE(open.AllowsSeveral("JPG File(*.jpg;*.jpe;*.jpeg)"));
    EXPECT_FALSE(open.AllowsSeveral("PDF Files (*.pdf)"));
    EXPECT_FALSE(CFileOpenDialogLogic("", false).AllowsSeveral("JPEG Files (*.jpg)"));

    // The load-file chooser gives each known format's name for its filter.
    CLoadFileDataStore store;
    CLoadFileMgr manager;
    // The manager builds its filter text from the formats in the store, so Initialize has to run
    // before m_strFilter is read.
    manager.Initialize(store, nullptr);
    const CLoadFileSelectDialogLogic select(manager.m_strFilter);
    std::set<std::string> names;
    // Starts at 2 because position 1 stands for all files, and relies on an empty name to mark the
    // end of the list. Names with spaces, such as "Summation ASCII", must come back whole even
    // though the cut text is a single space.
    for (int index = 2;; ++index) {
        const std::string name = select.GetCustomFilterDescription(" ", index, "x.txt");
        if (name.empty())
            break;
        names.insert(name);
    }
    for (const char* known : {"CaseCentral", "Concordance", "Lextranet", "IPRO", "Opticon", "Summation ASCII",
                              "Comma Separated Values"})
        EXPECT_TRUE(names.count(known)) << known << " in " << manager.m_strFilter;
    // Under "All Files" the format is guessed from the extension, in either case: .CSV gives
    // "Comma Separated Values" and .dat gives "Concordance". The extension .txt points to no
    // single format, so the name stays empty.
    EXPECT_EQ(select.GetCustomFilterDescription(" ", 1, "/in/LOAD.CSV"), "Comma Separated Values");
    EXPECT_EQ(select.GetCustomFilterDescription(" ", 1, "load.dat"), "Concordance");
    EXPECT_EQ(select.GetCustomFilterDescription(" ", 1, "load.txt"), "");
}

TEST_F(FileSelectPages, KeyFactPage)
{
    const std::string csv = m_dir.Write("facts/facts.csv", "Title,Description\r\nOne,First\r\n");
    // The first run imports the file, and the second starts a new wizard only to see what was
    // remembered from it. The file sits in a subfolder so that the remembered folder differs from
    // the test's own.
    for (int run = 0; run < 2; ++run) {
        CKeyFactImportWizardLogic wizard(&m_settings, nullptr);
        wizard.Init();
        wizard.SetDialogs(&m_dialogs);
        wizard.OnInitDialog();
        CKeyFactOpenFilePageLogic& page = *wizard.GetOpenFilePage();
        EXPECT_FALSE(wizard.Model().IsNextEnabled());
        if (run == 1) {
            EXPECT_EQ(page.GetFolder(), (m_dir.Path() / "facts").string() + "/") << "OpenPath remembered";
            EXPECT_EQ(m_dialogs.folders.empty(), true);
            break;
        }
        // This is the answer the scripted dialog gives when the page browses.
        m_dialogs.file = csv;
        page.OnBrowse();
        EXPECT_EQ(m_dialogs.filters.back(), "CSV Files (*.csv)|*.csv||");
        EXPECT_TRUE(wizard.Model().IsNextEnabled());
        // A non-empty path is enough to enable Next, so the path itself is checked only when the
        // user moves on. A folder and a missing file are each stopped there with their own
        // message, and the wizard stays on the page.
        page.SetPath(m_dir.Path().string());
        EXPECT_FALSE(wizard.Model().Next());
        page.SetPath((m_dir.Path() / "missing.csv").string());
        EXPECT_FALSE(wizard.Model().Next());
        const auto boxes = m_ui.CallsOf("MessageBox");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "The filename entered is a directory");
        EXPECT_EQ(boxes[1].text, "The file does not exist");
        page.SetPath(csv);
        ASSERT_TRUE(wizard.Model().Next());
        EXPECT_EQ(wizard.GetLoadFileMgr().m_strLoadFile, csv);
        // The mappings come from the header line: Title and Description make two, and the data row
        // adds none.
        EXPECT_EQ(wizard.GetLoadFileMgr().m_currentLSP.m_vecMappings.size(), 2u);
        // Emptied so that the check in the second run sees only what the second wizard asked for.
        m_dialogs.folders.clear();
    }
}

} // namespace
