// The load-file pages without windows: the delimiter page's formats, stars, preview and saved
// formats; the mapping page's names, automatic mapping, column rules, checks at Finish and the
// data type warning; a load file taken through both pages into records; and Cancel, which
// only cancels.
#include "wizard/pages/CDataImportFileSelectWizPageLogic.h"
#include "wizard/pages/CDataImportWizardLogic.h"
#include "wizard/pages/CLoadFileDelimFieldsPgLogic.h"
#include "wizard/pages/CLoadFileMapFieldsPgLogic.h"
#include "wizard/pages/CLoadFileSaveMappingDlgLogic.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "wizard/tests/support/WizardHostFakes.h"
#include "wizard/tests/support/WizardTestFiles.h"

#include <gtest/gtest.h>

namespace {

using Delim = CLoadFileDelimFieldsPgLogic;

// Every test builds its wizard over the same fakes, through Start or, for a command-line load
// file, by hand. m_wizard is null until then, so DelimPage and MapPage may be called only
// afterwards.
class LoadFilePages : public ::testing::Test {
protected:
    // A document wizard whose first page took the load file, on the delimiter page.
    void Start(const std::string& loadFile)
    {
        // The wizard receives plain addresses of fixture members, so those members have to outlive
        // it.
        m_wizard = std::make_unique<CDataImportWizardLogic>(&m_settings, m_groups, &m_cache, &m_controller, true,
                                                            false, nullptr);
        m_wizard->Init("Documents", false);
        m_wizard->SetDialogs(&m_dialogs);
        m_wizard->OnInitDialog();
        // OnLoadFile takes no path; it gets one from the scripted dialogs, so the answer must be
        // in place before the call.
        m_dialogs.file = loadFile;
        m_wizard->GetFileSelectPropsPage()->OnLoadFile();
        // The fatal assertions need a function returning void, which is why Start hands nothing
        // back and leaves its result in m_wizard.
        ASSERT_TRUE(m_wizard->Model().Next());
        ASSERT_EQ(m_wizard->PageAt(m_wizard->Model().Current()), m_wizard->GetDelimiterPage());
    }
    Delim& DelimPage() { return *m_wizard->GetDelimiterPage(); }
    CLoadFileMapFieldsPgLogic& MapPage() { return *m_wizard->GetMappingPage(); }
    // Takes markers in their display form, as the boxes show them: a plain character, a code in
    // brackets such as "[20]", or a word in braces such as "{none}".
    void UseMarkers(const char* field, const char* qualifier, const char* row)
    {
        DelimPage().OnMarkerChosen(Delim::kField, field);
        DelimPage().OnMarkerChosen(Delim::kQualifier, qualifier);
        DelimPage().OnMarkerChosen(Delim::kRow, row);
    }
    // Maps a column the way a user would: it selects the column first, then looks the name up
    // among the entries offered and chooses it by index. The first match ends the function, so the
    // failure at the bottom is reached only when the page does not offer the name.
    void MapColumn(int column, const std::string& name)
    {
        MapPage().SelectColumn(column);
        const auto& names = MapPage().NameEntries();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].first == name)
                return MapPage().OnNameChosen(i);
        ADD_FAILURE() << name << " not offered";
    }
    // Reads the targets from the description itself, one per column in file order, so the tests
    // check the stored mapping and not merely what the page displays.
    std::vector<std::string> Targets()
    {
        std::vector<std::string> targets;
        for (const auto& mapping : MapPage().Description()->m_vecMappings)
            targets.push_back(mapping.target);
        return targets;
    }

    // Declared first, so it is set up before the other members and outlasts them all.
    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    WizardTestDir m_dir;
    CFakeSettings m_settings;
    CScriptedWizardDialogs m_dialogs;
    CFakeCharacterCache m_cache;
    CFakeCharacterCtlr m_controller;
    std::shared_ptr<CRecordingGroupFn> m_groups = std::make_shared<CRecordingGroupFn>();
    // Declared last, so it is destroyed first, while the settings, dialogs, cache and controller
    // it points to still exist.
    std::unique_ptr<CDataImportWizardLogic> m_wizard;
};

TEST_F(LoadFilePages, KnownFormatsFillTheBoxesAndCustomKeepsThem)
{
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, "\x14b" would swallow the letter b.
    Start(m_dir.Write("load.dat", "a\x14" "b\r\n"));
    Delim& page = DelimPage();
    EXPECT_TRUE(m_wizard->Model().IsNextEnabled());
    EXPECT_TRUE(m_wizard->Model().IsBackEnabled());
    page.OnFileTypeChange("Concordance");
    // The box shows the delimiter's code in decimal: 0x14 is 16 + 4 = 20.
    EXPECT_EQ(page.Box(Delim::kField).text, "[20]");
    EXPECT_EQ(page.Box(Delim::kQualifier).text, "[254]");
    EXPECT_EQ(page.Box(Delim::kRow).text, "{newline}");
    // The text must also be one of the box's own entries, not just something written into its edit
    // field.
    EXPECT_GE(page.Box(Delim::kField).IndexOf("[20]"), 0);
    EXPECT_GE(page.Box(Delim::kQualifier).IndexOf("[254]"), 0);
    EXPECT_EQ(m_wizard->GetLoadFileMgr().m_currentLSP.m_fieldDelim.GetValue(), "\x14");
    ASSERT_EQ(page.PreviewRows().size(), 1u);
    EXPECT_EQ(page.PreviewRows()[0], (std::vector<std::string>{"a", "b"}));
    // Switching to Custom changes the name of the current format but brings no markers of its own,
    // so a known format can serve as the starting point for an edited one.
    page.OnFileTypeChange("Custom");
    EXPECT_EQ(m_wizard->GetLoadFileMgr().m_strCurrentLSP, "Custom");
    EXPECT_EQ(page.Box(Delim::kField).text, "[20]");
    EXPECT_EQ(page.Box(Delim::kQualifier).text, "[254]");
}

TEST_F(LoadFilePages, InvalidTextShowsTheStarAndKeepsThePreview)
{
    Start(m_dir.Write("load.txt", "a,b\r\nc,d\r\n"));
    UseMarkers(",", "{none}", "{newline}");
    ASSERT_EQ(DelimPage().PreviewRows().size(), 2u);
    // Two plain characters are no valid marker. The star appears for this box alone, and the
    // preview stays at the two rows split at the comma instead of being parsed again.
    DelimPage().OnMarkerEdited(Delim::kField, "ab");
    EXPECT_TRUE(DelimPage().IsStarShown(Delim::kField));
    EXPECT_FALSE(DelimPage().IsStarShown(Delim::kQualifier));
    EXPECT_EQ(DelimPage().PreviewRows().size(), 2u);
    EXPECT_EQ(DelimPage().PreviewRows()[0], (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(m_wizard->Model().Next());
    EXPECT_EQ(m_ui.CallsOf("MessageBox").back().text, Delim::kInvalidTip);
    // Taking the focus request also clears it: the first call names the control to focus and the
    // second gets 0.
    EXPECT_EQ(DelimPage().TakeFocusRequest(), Delim::kFieldDelim);
    EXPECT_EQ(DelimPage().TakeFocusRequest(), 0u);
    // A bracketed decimal code is valid, here 124 for the bar, so the star goes even though the
    // file contains no bar.
    DelimPage().OnMarkerEdited(Delim::kField, "[124]");
    EXPECT_FALSE(DelimPage().IsStarShown(Delim::kField));
}

TEST_F(LoadFilePages, SavingAFileType)
{
    Start(m_dir.Write("load.txt", "a;b\r\n"));
    UseMarkers(";", "'", "{newline}");
    // The count is taken at run time, so the test does not depend on how many formats are built
    // in.
    const size_t before = DelimPage().FileTypes().entries.size();
    // This name already belongs to a known format, so the save must add no entry.
    m_dialogs.formatName = "Concordance";
    DelimPage().OnSaveFileType();
    EXPECT_EQ(DelimPage().FileTypes().entries.size(), before);
    m_dialogs.formatName = "Semicolons";
    DelimPage().OnSaveFileType();
    // The new format goes to the end of the list and becomes the chosen one.
    ASSERT_EQ(DelimPage().FileTypes().entries.size(), before + 1);
    EXPECT_EQ(DelimPage().FileTypes().entries.back(), "Semicolons");
    EXPECT_EQ(DelimPage().FileTypes().text, "Semicolons");
    // A second manager, which never saw the page, loads the formats. Finding the name and its
    // qualifier there proves that they were stored and not just kept in memory.
    CLoadFileMgr reread;
    reread.LoadSavedMappings();
    ASSERT_TRUE(reread.m_mapSupportedLSP.count("Semicolons"));
    EXPECT_EQ(reread.m_mapSupportedLSP["Semicolons"].m_textQual.GetDisplayText(), "'");

    // The name dialog refuses a name that makes no settings key and stays open.
    for (const char* refused : {"", "   ", "a\\b"}) {
        CLoadFileSaveMappingDlgLogic dialog;
        dialog.m_strName = refused;
        EXPECT_FALSE(dialog.OnSave()) << refused;
    }
    // Only the last message is examined, the one for the name holding a backslash.
    EXPECT_EQ(m_ui.CallsOf("MessageBox").back().text, CLoadFileSaveMappingDlgLogic::kRefusal);
    CLoadFileSaveMappingDlgLogic dialog;
    // Blanks around a name are trimmed and do not cause a refusal, unlike a name made of nothing
    // but blanks.
    dialog.m_strName = " Pipes ";
    EXPECT_TRUE(dialog.OnSave());
    EXPECT_EQ(dialog.GetName(), "Pipes");
}

TEST_F(LoadFilePages, FirstRowNamesMapColumns)
{
    Start(m_dir.Write("load.csv", "Author,Title,Foo\r\nAnn,Memo,x\r\n"));
    UseMarkers(",", "{none}", "{newline}");
    ASSERT_TRUE(m_wizard->Model().Next());
    CLoadFileMapFieldsPgLogic& page = MapPage();
    EXPECT_TRUE(m_wizard->Model().IsFinishEnabled());
    // Until the first-row box is ticked, the row of names counts as data, so the two lines of the
    // file give two items.
    EXPECT_EQ(page.Items().size(), 2u);
    // An entry shows the column number, counted from 1, and the current target in brackets; an
    // unmapped column has the target "[none]", brackets included.
    EXPECT_EQ(page.FieldEntries().at(0), "1   ([none])");
    page.OnFirstRowCheck(true);
    EXPECT_EQ(Targets(), (std::vector<std::string>{"Author", "Title", "[none]"}));
    // Author and Title match names the page offers and Foo does not, hence 2 mapped out of 3
    // columns.
    EXPECT_EQ(page.Note(), "NOTE: 2 column(s) have been mapped to 3 available fields");
    ASSERT_EQ(page.Items().size(), 1u) << "the row of names is no record";
    // The row number refers to the file and not to the list: the first item left is the file's
    // second row.
    EXPECT_EQ(page.Items()[0].rowNumber, 2);
    EXPECT_EQ(page.Headers(), (std::vector<std::string>{"Author", "Title", "[none]"}));
    // The column names come from the file, so Foo survives here while its header shows "[none]".
    EXPECT_EQ(m_wizard->GetColumnNames(), (std::vector<std::string>{"Author", "Title", "Foo"}));
}

TEST_F(LoadFilePages, ColumnRules)
{
    Start(m_dir.Write("load.txt", "1|2|3|4\r\n"));
    UseMarkers("|", "{none}", "{newline}");
    ASSERT_TRUE(m_wizard->Model().Next());
    MapColumn(0, "Author");
    // A name can have one column only, so giving Author to the second column takes it away from
    // the first.
    MapColumn(1, "Author");
    EXPECT_EQ(Targets(), (std::vector<std::string>{"[none]", "Author", "[none]", "[none]"}));
    // Data Groups is the exception: a second column may take it without the first losing it.
    MapColumn(2, "Data Groups");
    MapColumn(3, "Data Groups");
    EXPECT_EQ(Targets(), (std::vector<std::string>{"[none]", "Author", "Data Groups", "Data Groups"}));
    EXPECT_EQ(MapPage().FieldEntries()[1], "2   (Author)");

    MapColumn(0, "File Path and Name");
    MapColumn(1, "File Path");
    EXPECT_EQ(Targets(), (std::vector<std::string>{"File Path and Name", "File Path", "Data Groups", "Data Groups"}));
    // "File Path" beside "File Path and Name" stands when chosen and is dropped only by a refresh,
    // so the same targets are compared before and after.
    MapPage().Refresh();
    EXPECT_EQ(Targets(), (std::vector<std::string>{"File Path and Name", "[none]", "Data Groups", "Data Groups"}));

    // The new-document column and its rule.
    MapPage().SelectColumn(2);
    MapPage().OnNewDocCheck(true);
    EXPECT_TRUE(MapPage().IsRuleEnabled());
    // Rules are chosen by index; index 1 is the one that starts a document when the column's value
    // changes.
    MapPage().OnRuleChosen(1);
    EXPECT_EQ(MapPage().Description()->m_vecMappings[2].newDocRule, NEWDOC_VALUE_CHANGES);
    MapPage().SelectColumn(3);
    MapPage().OnNewDocCheck(true);
    EXPECT_EQ(MapPage().Description()->m_vecMappings[2].newDocRule, NEWDOC_NONE) << "one column starts documents";
    MapPage().OnNewDocCheck(false);
    EXPECT_FALSE(MapPage().IsRuleEnabled());
    MapPage().SelectColumn(1);
    MapPage().OnSkip(true);
    EXPECT_TRUE(MapPage().Description()->m_vecMappings[1].doNotImport);
}

TEST_F(LoadFilePages, FinishChecksTheMapping)
{
    // The first row begins with the delimiter, so its first field is empty. The second refusal
    // below depends on that.
    Start(m_dir.Write("load.txt", "|Memo\r\ndoc.txt|Other\r\n"));
    UseMarkers("|", "{none}", "{newline}");
    ASSERT_TRUE(m_wizard->Model().Next());
    MapColumn(1, "Title");
    // This is a copy, not a reference, so the comparison after Finish is with the mappings as they
    // stood before it.
    const auto before = MapPage().Description()->m_vecMappings;
    EXPECT_FALSE(m_wizard->Model().Finish());
    EXPECT_EQ(m_ui.CallsOf("MessageBox").back().text, "A field identifying files to import must be specified.");
    EXPECT_EQ(MapPage().Description()->m_vecMappings, before) << "the mappings as they were";

    MapColumn(0, "File Path and Name");
    MapPage().SelectColumn(0);
    MapPage().OnNewDocCheck(true); // "Not empty"
    // The path column now exists, so Finish gets past the first check and stops at the next. Its
    // message counts fields from 1: column 0 is "Field 1".
    EXPECT_FALSE(m_wizard->Model().Finish());
    EXPECT_EQ(m_ui.CallsOf("MessageBox").back().text,
              "Field 1 indicates start of new document and must not be empty in first row.");
    // Neither refused Finish may leave records behind.
    EXPECT_TRUE(m_wizard->GetData().empty());
}

TEST_F(LoadFilePages, ALoadFileBecomesRecords)
{
    m_dir.Write("docs/one.txt", "one");
    m_dir.Write("docs/two.txt", "two");
    Start(m_dir.Write("load.txt", "docs/one.txt|First|Ann Lee\r\ndocs/two.txt|Second|Bo Ray\r\n"));
    UseMarkers("|", "{none}", "{newline}");
    ASSERT_TRUE(m_wizard->Model().Next());
    MapColumn(0, "File Path and Name");
    MapColumn(1, "Title");
    MapColumn(2, "Author");
    // The last message is added to explain a failure. The emptiness test must come first, because
    // back() on an empty list is undefined.
    ASSERT_TRUE(m_wizard->Model().Finish()) << (m_ui.CallsOf("MessageBox").empty() ? "" : m_ui.CallsOf("MessageBox").back().text);
    ASSERT_EQ(m_wizard->GetData().size(), 2u);
    EXPECT_EQ(m_wizard->GetData()[0].GetTitle(), "First");
    EXPECT_EQ(m_wizard->GetData()[1].GetAuthor(), "Bo Ray");
    ASSERT_EQ(m_wizard->GetData()[1].GetFileNames().size(), 1u);
    // The load file gives a relative path, and the record holds it resolved against the folder the
    // load file is in.
    EXPECT_EQ(m_wizard->GetData()[1].GetFileNames()[0], (m_dir.Path() / "docs/two.txt").string());
    // A successful Finish tells the settings the markers in display form, in the order field,
    // qualifier, row.
    EXPECT_EQ(m_settings.store.told, (std::vector<std::string>{"field |", "qualifier {none}", "row {newline}"}));
    EXPECT_EQ(m_controller.added, (std::vector<std::string>{"Ann Lee", "Bo Ray"}));
}

TEST_F(LoadFilePages, CancelOnlyCancels)
{
    m_dir.Write("one.txt", "one");
    Start(m_dir.Write("load.txt", "one.txt|Ann Lee\r\n"));
    UseMarkers("|", "{none}", "{newline}");
    ASSERT_TRUE(m_wizard->Model().Next());
    MapColumn(0, "File Path and Name");
    MapColumn(1, "Author");
    // The path column is mapped and the file exists, so the empty results below are owed to Cancel
    // and not to an unusable mapping.
    EXPECT_TRUE(m_wizard->Model().Cancel());
    EXPECT_TRUE(m_wizard->GetData().empty());
    EXPECT_TRUE(m_controller.added.empty());
    EXPECT_TRUE(m_settings.store.told.empty());
}

TEST_F(LoadFilePages, DossaneTypeWarning)
{
    const std::string loadFile = m_dir.Write("load.txt", "2024-01-02|doc.txt\r\n");
    m_dir.Write("doc.txt", "doc");
    // The description declares Author as datetime and gives the path column no data type, so only
    // the first column can conflict.
    const std::string config = m_dir.Write(
        "desc.xml", R"(<Desc><LoadFileConfig FieldDelimiter="|" SubFieldDelimiter=";" TextQualifier="{none}" )"
                    R"(RowDelimiter="{newline}"><SourceInfo><VDSXLibraryGUID>LIB</VDSXLibraryGUID></SourceInfo>)"
                    R"(<Column Type="Author" DataType="datetime"/><Column Type="File Path and Name"/>)"
                    R"(</LoadFileConfig></Desc>)");
    // The scripted answers are those of the validation question: 1 is Modify and 2 is Finish. Each
    // gets a fresh wizard, since a round changes the mapping or completes the import.
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        m_wizard = std::make_unique<CDataImportWizardLogic>(&m_settings, loadFile.c_str(), config.c_str(), m_groups,
                                                            nullptr, nullptr, false, false, nullptr);
        m_wizard->Init("Documents", false);
        m_wizard->SetDialogs(&m_dialogs);
        m_wizard->OnInitDialog();
        // With the load file and its description given to the constructor, the wizard opens
        // directly on the mapping page, without choosing a file or delimiters.
        ASSERT_EQ(m_wizard->PageAt(m_wizard->Model().Current()), m_wizard->GetMappingPage());
        EXPECT_FALSE(MapPage().IsFirstRowShown());
        // Title holds text while the source column holds a date, which raises the warning.
        MapColumn(0, "Title");
        EXPECT_EQ(MapPage().TypeWarning(),
                  "The Dossane field 'Author' is 'DateTime' datatype and does not match the mapped to Tavrel property "
                  "name 'Title', which is 'String' datatype.\n If you click Finish, some information may be lost.Click "
                  "Modify to change to a different Tavrel property Name.");
        // Must be set before Finish, which puts the question and acts on the answer.
        m_dialogs.validationAnswer = answer;
        const bool finished = m_wizard->Model().Finish();
        EXPECT_EQ(finished, answer == 2);
        if (answer == 1) {
            EXPECT_EQ(Targets()[0], "Author") << "Modify gives the column back its name";
            EXPECT_EQ(MapPage().Headers()[0], "Author");
            EXPECT_TRUE(MapPage().TypeWarning().empty());
        } else {
            ASSERT_EQ(m_wizard->GetData().size(), 1u);
            // After the choice to finish anyway, the date arrives as plain text, exactly as
            // written in the load file.
            EXPECT_EQ(m_wizard->GetData()[0].GetTitle(), "2024-01-02");
            EXPECT_EQ(m_wizard->GetData()[0].GetDsxLibraryGUID(), "LIB");
        }
    }
}

} // namespace
