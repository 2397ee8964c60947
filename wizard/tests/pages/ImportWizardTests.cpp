// The wizard sheet and the five content wizards without windows: their page sets and data
// types, the groups button and its title, the fallbacks of the OCR choice and the category,
// the content file tests (multi-page TIFFs through libtiff), the command-line imports, the
// lists the host hands to the pages, and the Vorbex start.
#include "wizard/pages/CDataImportFilePropertiesWizPageLogic.h"
#include "wizard/pages/CDataImportWizardLogic.h"
#include "wizard/pages/CKeyFactOpenFilePageLogic.h"
#include "wizard/pages/CLoadFileDelimFieldsPgLogic.h"
#include "wizard/pages/CLoadFileMapFieldsPgLogic.h"
#include "wizard/pages/CPubDataImportFileSelectWizPageLogic.h"
#include "wizard/pages/CResearchWizardLogic.h"
#include "wizard/pages/CTranscriptLinkPageLogic.h"
#include "wizard/controls/HtmlHelpWrapper.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "wizard/tests/support/WizardHostFakes.h"
#include "wizard/tests/support/WizardTestFiles.h"

#include <gtest/gtest.h>

namespace {

// Holds what the wizards need from outside. There are no scripted dialogs here, since most of
// these tests look at the pages without choosing files; a test that does choose some brings its
// own.
class ImportWizards : public ::testing::Test {
protected:
    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    WizardTestDir m_dir;
    CFakeSettings m_settings;
    std::shared_ptr<CRecordingGroupFn> m_groups = std::make_shared<CRecordingGroupFn>();
};

// Tells whether a page is of type T or derived from it. An empty pointer gives false, so a page
// that was never made fails the check instead of crashing it.
template <class T> bool Is(const std::shared_ptr<CWizardPageLogic>& page)
{
    return dynamic_cast<T*>(page.get()) != nullptr;
}

TEST_F(ImportWizards, DataTypesAndPagesOfEachWizard)
{
    // The two flags before the last argument differ in effect: the second one selects the batch
    // file page, as the next wizard shows.
    CDataImportWizardLogic documents(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
    documents.Init("Documents", false);
    EXPECT_EQ(documents.GetContentImportDataType(), 12);
    EXPECT_TRUE(Is<CDataImportFileSelectWizPageLogic>(documents.GetFileSelectPage()));
    // The check above would also pass for a page derived from the plain one, so the batch page is
    // ruled out separately.
    EXPECT_FALSE(Is<CPubDataImportFileSelectWizPageLogic>(documents.GetFileSelectPage()));
    EXPECT_EQ(documents.GetFileSelectPropsPage()->Kind(), "Document");
    EXPECT_TRUE(Is<CDataImportFilePropertiesWizPageLogic>(documents.GetPropertiesPage()));
    // The test stops here on a wrong count, because the positions 2 and 3 read below have to
    // exist.
    ASSERT_EQ(documents.PageCount(), 4u); // first, properties, delimiter, mapping
    EXPECT_EQ(documents.Page(2).get(), documents.GetDelimiterPage());
    EXPECT_EQ(documents.Page(3).get(), documents.GetMappingPage());

    CDataImportWizardLogic batchDocuments(&m_settings, m_groups, nullptr, nullptr, false, true, nullptr);
    batchDocuments.Init("Exhibits", true);
    EXPECT_EQ(batchDocuments.GetFileSelectPropsPage()->Kind(), "Exhibits");
    EXPECT_TRUE(Is<CPubDataImportFileSelectWizPageLogic>(batchDocuments.GetFileSelectPage()));

    // This wizard takes no group function, so it has no groups button. The flag before the last
    // number adds the transcript page, which goes to the end of the sheet.
    CPubDataImportWizardLogic published(&m_settings, nullptr, nullptr, false, true, 1);
    published.Init(false);
    EXPECT_EQ(published.GetContentImportDataType(), 12);
    EXPECT_TRUE(Is<CPubDataImportFileSelectWizPageLogic>(published.GetFileSelectPage()));
    EXPECT_TRUE(published.GetPropsPage()->HidesNotes());
    EXPECT_FALSE(published.HasGroupsButton());
    EXPECT_TRUE(published.IsUsingTranscriptPage());
    EXPECT_EQ(published.Page(published.PageCount() - 1), published.GetTranscriptPage());

    // Here the flag after the group function chooses between the single and the batch file page.
    CResearchWizardLogic research(&m_settings, m_groups, false, nullptr);
    research.Init();
    EXPECT_EQ(research.GetContentImportDataType(), 20);
    EXPECT_TRUE(Is<CResearchFileSelectWizPageLogic>(research.GetFileSelectPage()));
    EXPECT_TRUE(Is<CDataImportResearchPropertiesPageLogic>(research.GetPropertiesPage()));
    CResearchWizardLogic batchResearch(&m_settings, m_groups, true, nullptr);
    batchResearch.Init();
    EXPECT_TRUE(Is<CResearchBatchFileSelectWizPageLogic>(batchResearch.GetFileSelectPage()));

    CPleadingsImportWizardLogic pleadings(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
    pleadings.Init("Pleadings");
    EXPECT_EQ(pleadings.GetContentImportDataType(), 19);
    EXPECT_TRUE(Is<CPleadingsFileSelectionPageLogic>(pleadings.GetFileSelectPage()));
    EXPECT_TRUE(Is<CPleadingsPropsWizPageLogic>(pleadings.GetPropertiesPage()));
    EXPECT_FALSE(pleadings.GetPropsPage()->HasBatesRow());
    EXPECT_EQ(pleadings.GetPropsPage()->HelpTopic(), 3006u);

    CKeyFactImportWizardLogic keyFacts(&m_settings, nullptr);
    keyFacts.Init();
    EXPECT_EQ(keyFacts.GetContentImportDataType(), 21);
    // Key facts use a sheet of their own with just two pages, the file page and the mapping page,
    // and no delimiter page in between.
    ASSERT_EQ(keyFacts.PageCount(), 2u);
    EXPECT_EQ(keyFacts.Page(0).get(), keyFacts.GetOpenFilePage());
    EXPECT_TRUE(keyFacts.GetMappingPage()->IsKeyFactMode());
    EXPECT_EQ(keyFacts.GetMappingPage()->HeaderTitle(), "Key Facts Import");
    // There is no page on which to choose a text qualifier, so the double quote must already be
    // set once Init has run.
    EXPECT_EQ(keyFacts.GetLoadFileMgr().m_currentLSP.m_textQual.GetValue(), "\"");
    EXPECT_FALSE(keyFacts.GetPropertiesPage());
    EXPECT_EQ(keyFacts.GetOpenFilePage()->HeaderTitle(), "Key Facts Import");
    EXPECT_EQ(keyFacts.GetOpenFilePage()->HeaderSubtitle(), "Select the file to import");
    // Its first page is its own: no destination, the settings' OCR default.
    EXPECT_EQ(keyFacts.GetTitleForImport(), "");
    // The setting is changed after Init and the answer has to follow it, so the wizard must not
    // hold on to an earlier value.
    m_settings.defaultOcr = false;
    EXPECT_FALSE(keyFacts.GetOCRCheck());
}

TEST_F(ImportWizards, PropertyPageOptionLeavesNoPropertyPage)
{
    CDataImportWizardLogic documents(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
    // Init builds the pages, so the option has to come first. The three pages left are the file,
    // delimiter and mapping pages.
    documents.SetPropertyPageOption(true);
    documents.Init("Documents", false);
    EXPECT_FALSE(documents.GetPropertiesPage());
    EXPECT_EQ(documents.PageCount(), 3u);
    documents.SetTypeList({"Memo"}); // no page: nothing happens
}

TEST_F(ImportWizards, TranscriptListsAndLinks)
{
    // The flag is off, so the sheet keeps its usual four pages and has no transcript page for a
    // list to go to.
    CPubDataImportWizardLogic without(&m_settings, nullptr, nullptr, false, false, 0);
    without.Init(false);
    EXPECT_FALSE(without.IsUsingTranscriptPage());
    EXPECT_EQ(without.PageCount(), 4u);
    without.SetTranscriptList({"a", "b", "c"}); // no page: nothing happens

    CPubDataImportWizardLogic with(&m_settings, nullptr, nullptr, false, true, 0);
    with.Init(false);
    CTranscriptLinkPageLogic* page = with.GetTransLinkPage();
    with.SetTranscriptList({"Day 1", "Day 2"});
    // A list of one name does not replace the two already shown, whereas the list of three below
    // does.
    with.SetTranscriptList({"Only"});
    EXPECT_EQ(page->Names(), (std::vector<std::string>{"Day 1", "Day 2"}));
    with.SetTranscriptList({"Day 1", "Day 2", "Day 3"});
    // The identifiers belong to the names by position, so both lists need the same order: row 0 is
    // "Day 1" with "id1".
    with.SetTranscriptIDList({"id1", "id2", "id3"});
    EXPECT_EQ(page->Names().size(), 3u);

    // Three checked rows, two records: each gets the three identifiers, last row first.
    page->EnsureInitialised();
    for (size_t row = 0; row < 3; ++row)
        page->SetChecked(row, true);
    // The page adds its links to records that already exist and creates none, so two are made here
    // in place of those the earlier pages would deliver.
    with.GetData().resize(2);
    EXPECT_TRUE(page->OnWizardFinish());
    // The checked rows are gathered from the bottom up, which turns rows 0, 1, 2 into id3, id2,
    // id1.
    for (CDataImportData& record : with.GetData())
        EXPECT_EQ(record.GetTranscriptLinkIDs(), (std::vector<std::string>{"id3", "id2", "id1"}));
}

TEST_F(ImportWizards, ResearchPathsGoToTheRecordOrTheAutoAddList)
{
    const std::vector<std::string> paths = {m_dir.Write("a.txt", "a"), m_dir.Write("b.txt", "b")};
    // Without batch mode all paths go into the one record to be added, and there is no auto-add
    // list at all, hence the null pointer.
    CResearchWizardLogic plain(&m_settings, paths, m_groups, false, nullptr);
    EXPECT_EQ(plain.GetAddImportData().GetFileNames(), paths);
    EXPECT_EQ(plain.GetAutoAddFileList(), nullptr);
    // In batch mode the paths wait in the auto-add list instead and the record stays empty, since
    // each file may become a record of its own.
    CResearchWizardLogic batch(&m_settings, paths, m_groups, true, nullptr);
    EXPECT_TRUE(batch.GetAddImportData().GetFileNames().empty());
    ASSERT_NE(batch.GetAutoAddFileList(), nullptr);
    EXPECT_EQ(*batch.GetAutoAddFileList(), paths);

    // Started, the batch page takes the list; two files check the batch box.
    batch.Init();
    batch.OnInitDialog();
    auto* first = dynamic_cast<CPubDataImportFileSelectWizPageLogic*>(batch.GetFileSelectPage().get());
    EXPECT_EQ(first->Rows(), paths);
    EXPECT_TRUE(first->IsBatchChecked());
}

TEST_F(ImportWizards, KeyFactListSettersDoNothing)
{
    CKeyFactImportWizardLogic keyFacts(&m_settings, nullptr);
    keyFacts.Init();
    const size_t pages = keyFacts.PageCount();
    // This wizard has no property page to receive the lists, so the calls must neither fail nor
    // create one.
    keyFacts.SetTypeList({"Memo"});
    keyFacts.SetAuthorList({"Ann"});
    EXPECT_EQ(keyFacts.PageCount(), pages);
    EXPECT_FALSE(keyFacts.GetPropertiesPage());
}

TEST_F(ImportWizards, GroupsButtonAndItsTitle)
{
    CPubDataImportWizardLogic published(&m_settings, nullptr, nullptr, false, false, 0);
    EXPECT_FALSE(published.HasGroupsButton());

    CDataImportWizardLogic documents(&m_settings, m_groups, nullptr, nullptr, false, true, nullptr);
    documents.Init("Documents", false);
    EXPECT_TRUE(documents.HasGroupsButton());
    // Clicked before the wizard has started and before a file is chosen, so the title falls back
    // to "imported content".
    documents.OnBnClickedGroups();
    CScriptedWizardDialogs dialogs;
    documents.SetDialogs(&dialogs);
    documents.OnInitDialog();
    dialogs.files.push_back({m_dir.Write("Brief.Final.pdf", "%PDF")});
    documents.GetFileSelectPropsPage()->OnAddButtonClick();
    // With a file listed, the title is its name without the last extension only: "Brief.Final.pdf"
    // becomes "Brief.Final".
    documents.OnBnClickedGroups();
    ASSERT_EQ(m_groups->calls.size(), 2u);
    EXPECT_EQ(m_groups->calls[0].title, "imported content");
    EXPECT_EQ(m_groups->calls[1].title, "Brief.Final");
    EXPECT_EQ(m_groups->calls[1].type, 12);
    EXPECT_EQ(m_groups->calls[1].itemId, 0u);
    EXPECT_TRUE(documents.AreGroupsChosen());
    // SetGroups writes to the records present at that moment, so one is made first. The groups 3
    // and 5 chosen through the button must reach both this record and the one to be added.
    documents.GetData().resize(1);
    documents.SetGroups();
    EXPECT_EQ(documents.GetData()[0].GetGroupIds(), (std::list<unsigned long>{3, 5}));
    EXPECT_EQ(documents.GetAddImportData().GetGroupIds(), (std::list<unsigned long>{3, 5}));

    // Availability is asked anew on each call, so the button disappears even though groups were
    // already chosen.
    m_groups->available = false;
    EXPECT_FALSE(documents.HasGroupsButton());
}

TEST_F(ImportWizards, FallbacksOfOcrAndCategory)
{
    // Without settings there is nobody to ask, so the wizard falls back to category 1 and OCR
    // switched on.
    CKeyFactImportWizardLogic noSettings(nullptr, nullptr);
    noSettings.Init();
    EXPECT_EQ(noSettings.GetNavCatID(), 1u);
    EXPECT_TRUE(noSettings.GetOCRCheck());

    CDataImportWizardLogic documents(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
    documents.Init("Documents", false);
    // No category has been chosen, so the number comes from the settings.
    EXPECT_EQ(documents.GetNavCatID(), 7u);
    // Once the wizard has an ordinary file page, its check box decides about OCR, in both
    // directions.
    documents.GetFileSelectPropsPage()->SetOCRChecked(true);
    EXPECT_TRUE(documents.GetOCRCheck());
    documents.GetFileSelectPropsPage()->SetOCRChecked(false);
    EXPECT_FALSE(documents.GetOCRCheck());
}

TEST_F(ImportWizards, ContentFileTests)
{
    // The extension is returned in lower case with its dot, after either kind of slash. In
    // "dir.v2/readme" the dot belongs to the folder, so the result is empty. A PDF counts as an
    // image here, and in every row the VT test gives the opposite of the image test.
    struct Case {
        const char* path;
        const char* extension;
        bool image;
    } cases[] = {
        {"C:\\cases\\Brief.PDF", ".pdf", true},   {"/x/photo.JPEG", ".jpeg", true}, {"scan.Tif", ".tif", true},
        {"letter.docx", ".docx", false},          {"notes", "", false},             {"dir.v2/readme", "", false},
        {"pic.jb2", ".jb2", true},                {"a.png", ".png", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CWizardSheetLogic::GetFileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(CWizardSheetLogic::IsImageContent(c.path), c.image) << c.path;
        EXPECT_EQ(CWizardSheetLogic::IsVTContent(c.path), !c.image) << c.path;
    }
    const std::string one = (m_dir.Path() / "one.tif").string(), three = (m_dir.Path() / "three.TIFF").string();
    ASSERT_TRUE(WriteTiff(one, 1));
    ASSERT_TRUE(WriteTiff(three, 3));
    EXPECT_FALSE(CWizardSheetLogic::IsMpTIF(one));
    EXPECT_TRUE(CWizardSheetLogic::IsMpTIF(three));
    // Content that is no TIFF and a file that does not exist both give false, so callers need not
    // check for either first.
    EXPECT_FALSE(CWizardSheetLogic::IsMpTIF(m_dir.Write("fake.tif", "not a tiff at all")));
    EXPECT_FALSE(CWizardSheetLogic::IsMpTIF((m_dir.Path() / "missing.tif").string()));
    // The copy has the same three pages under another extension, so a false result can only come
    // from the name.
    std::filesystem::copy_file(three, m_dir.Path() / "three.jpg");
    EXPECT_FALSE(CWizardSheetLogic::IsMpTIF((m_dir.Path() / "three.jpg").string())) << "decided by the name first";
}

TEST_F(ImportWizards, CommandLineImports)
{
    {
        // An auto-add import with no files has nothing to work on, so starting the dialog reports
        // it once and ends the wizard as cancelled.
        std::vector<std::string> none;
        CDataImportWizardLogic wizard(&m_settings, none, m_groups, nullptr, nullptr, false, true, nullptr);
        wizard.Init("Documents", false);
        wizard.OnInitDialog();
        EXPECT_EQ(wizard.Model().End(), CWizardModel::EEnd::Cancelled);
        ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
        EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text, "Unable to process auto add file command line import.");
    }
    // Each block expects an exact number of message boxes, so the calls of the block before have
    // to be dropped.
    m_ui.ClearCalls();
    const std::string loadFile = m_dir.Write("load.txt", "a|b|c\r\n1|2|3\r\n");
    {
        // The load file alone is not enough for a command-line import: without a description of
        // its delimiters the wizard gives up with a message.
        CDataImportWizardLogic wizard(&m_settings, loadFile.c_str(), nullptr, m_groups, nullptr, nullptr, false, false,
                                      nullptr);
        wizard.Init("Documents", false);
        wizard.OnInitDialog();
        EXPECT_EQ(wizard.Model().End(), CWizardModel::EEnd::Cancelled);
        ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
        EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text, "Unable to process load file command line import.");
    }
    m_ui.ClearCalls();
    {
        // The description names the bar as field delimiter, which matches load.txt above. The two
        // raw strings join into one XML text.
        const std::string config = m_dir.Write(
            "desc.xml", R"(<Desc><LoadFileConfig FieldDelimiter="|" SubFieldDelimiter=";" TextQualifier="{none}" )"
                        R"(RowDelimiter="{newline}"/></Desc>)");
        CDataImportWizardLogic wizard(&m_settings, loadFile.c_str(), config.c_str(), m_groups, nullptr, nullptr, false,
                                      false, nullptr);
        wizard.Init("Documents", false);
        wizard.OnInitDialog();
        EXPECT_EQ(wizard.Model().End(), CWizardModel::EEnd::Running);
        EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());
        // With the delimiters known, the wizard goes straight to the mapping page, past the
        // delimiter page, and still lists the load file on the first page.
        EXPECT_EQ(wizard.PageAt(wizard.Model().Current()), wizard.GetMappingPage());
        EXPECT_EQ(wizard.GetMappingPage()->Items().size(), 2u);
        EXPECT_EQ(wizard.GetFileSelectPropsPage()->Rows(), (std::vector<std::string>{loadFile}));
    }
    {
        // One command-line file: the batch page moves on to the property page.
        std::vector<std::string> one = {m_dir.Write("memo.txt", "memo")};
        CDataImportWizardLogic wizard(&m_settings, one, m_groups, nullptr, nullptr, false, true, nullptr);
        wizard.Init("Documents", false);
        wizard.OnInitDialog();
        // A single file is added on start and leaves the batch box out of play, so the wizard can
        // move on by itself; two files would check the box instead.
        EXPECT_EQ(wizard.PageAt(wizard.Model().Current()), wizard.GetPropsPage());
        EXPECT_EQ(wizard.GetPropsPage()->GetTitle(), "memo");
    }
}

TEST_F(ImportWizards, VorbexModeFinishesFromTheFirstPage)
{
    CResearchWizardLogic research(&m_settings, m_groups, false, nullptr);
    research.Init();
    // The flag is read when the dialog starts, so it has to be set before OnInitDialog. Finish is
    // then enabled with no file chosen, and Next is not.
    research.SetVBXFlag();
    research.OnInitDialog();
    EXPECT_TRUE(research.Model().IsFinishEnabled());
    EXPECT_FALSE(research.Model().IsNextEnabled());

    CDataImportWizardLogic documents(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
    documents.Init("Documents", false);
    documents.OnInitDialog();
    EXPECT_FALSE(documents.Model().IsFinishShown()) << "without Vorbex mode the page's own rules decide";
    documents.SetVBXFlag();
    // The same wizard is started a second time because setting the flag alone does not change the
    // buttons.
    documents.OnInitDialog();
    EXPECT_TRUE(documents.Model().IsFinishEnabled());
}

TEST_F(ImportWizards, HelpTopics)
{
    std::vector<unsigned> shown;
    // The viewer notes the topic and, through the comma operator, reports success. It is shared by
    // the whole program and refers to a local vector, so it is taken out again below before that
    // vector goes away.
    HtmlHelpWrapper::SetViewer([&](const std::string&, unsigned topic) { return shown.push_back(topic), true; });
    HtmlHelpWrapper::SetHelpFile((m_dir.Path() / "missing.chm").string());
    // The help file is looked for before the viewer is called, so a missing file gives a message
    // and a false result. That is why the list of shown topics later holds 3008 alone.
    EXPECT_FALSE(HtmlHelpWrapper::ShowTopic(3003));
    EXPECT_EQ(m_ui.CallsOf("MessageBox").at(0).text,
              "Failed to locate help file " + (m_dir.Path() / "missing.chm").string());
    HtmlHelpWrapper::SetHelpFile(m_dir.Write("Wizard.chm", "help"));
    EXPECT_TRUE(HtmlHelpWrapper::ShowTopic(3008));
    EXPECT_EQ(shown, std::vector<unsigned>{3008});
    HtmlHelpWrapper::SetViewer(nullptr);

    // The sheet's pages carry their topics.
    CKeyFactImportWizardLogic keyFacts(&m_settings, nullptr);
    keyFacts.Init();
    // The mapping page has topic 166 in the key-fact wizard and 3008 in the document wizard, so
    // the topic depends on the wizard and not only on the page.
    EXPECT_EQ(keyFacts.Model().Page(1).helpId, 166u);
    CDataImportWizardLogic documents(&m_settings, m_groups, nullptr, nullptr, false, false, nullptr);
    documents.Init("Documents", false);
    // In page order: file selection, properties, delimiters, mapping.
    const unsigned topics[] = {3003, 3001, 3007, 3008};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(documents.Model().Page(i).helpId, topics[i]) << i;
}

} // namespace
