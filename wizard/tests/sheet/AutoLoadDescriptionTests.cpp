// The auto-load description of a command-line import: its defaults, each rejection in order,
// the targets of its columns, and padding the mappings to the load file's first row.
#include "wizard/loadfile/CLoadFileDataStore.h"
#include "wizard/sheet/CWizardSheetModel.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "wizard/tests/support/FakeCustPropDefs.h"
#include "wizard/tests/support/WizardTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One sheet and one store serve all the calls in a test, so each description is applied on top of
// what the previous one left.
class AutoLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The logger is shared by the whole process, so each test installs its own sink and
        // TearDown removes it again.
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        // The sheet's manager keeps a pointer to the store, which is declared before the sheet and
        // so outlives it.
        m_sheet.GetLoadFileMgr().Initialize(m_store, nullptr);
        m_loadFile = m_dir.Write("load.txt", "a|b|c|d\r\n");
    }
    void TearDown() override { CCXLogger::Destroy(); }

    // Wraps the attributes and columns in a description file and applies it to the four-field load
    // file. The result is 1 when accepted and 0 when rejected.
    int Apply(const std::string& config, const std::string& columns = "")
    {
        // Clears earlier messages, so that Logged sees only those of this attempt.
        m_sink->Clear();
        const std::string xml = "<Desc><LoadFileConfig " + config + ">" + columns + "</LoadFileConfig></Desc>";
        return m_sheet.IsValidAutoLoadFile(m_loadFile.c_str(), m_dir.Write("desc.xml", xml).c_str());
    }
    bool Logged(const std::string& text) const
    {
        const auto texts = m_sink->Texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(text) != std::string::npos; });
    }

    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    WizardTestDir m_dir;
    CLoadFileDataStore m_store;
    CWizardSheetModel m_sheet;
    std::string m_loadFile;
};

TEST_F(AutoLoad, Rejections)
{
    // Each case passes the checks of the one before and fails at the next. In the second, the
    // missing subfield delimiter defaults to "|" and so equals the field delimiter; in the third,
    // the missing qualifier leaves a gap in the message.
    struct Case {
        const char* config;
        const char* message;
    } cases[] = {
        {R"(FieldDelimiter="ab" TextQualifier="{none}")", "Invalid field delimiter ab specified in load file description."},
        {R"(FieldDelimiter="|" TextQualifier="{none}")",
         "Invalid: field and subfield delimiter are identical | specified in load file description."},
        {R"(FieldDelimiter="|" SubFieldDelimiter=";")", "Invalid text qualifier  specified in load file description."},
        {R"(FieldDelimiter="|" SubFieldDelimiter=";" TextQualifier="[1000]")",
         "Invalid text qualifier [1000] specified in load file description."},
        {R"(FieldDelimiter="|" SubFieldDelimiter=";" TextQualifier="{none}" RowDelimiter="xy")",
         "Invalid row delimiter xy specified in load file description."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Apply(c.config), 0) << c.config;
        EXPECT_TRUE(Logged(c.message)) << c.config;
    }
    EXPECT_EQ(m_sheet.GetLoadFileMgr().m_strCurrentLSP, "Custom");
    EXPECT_TRUE(m_sheet.WantsLoadFilePages());

    // The calls below do not go through Apply, so the sink has to be cleared here.
    m_sink->Clear();
    EXPECT_EQ(m_sheet.IsValidAutoLoadFile(m_loadFile.c_str(), (m_dir.Path() / "none.xml").string().c_str()), 0);
    EXPECT_TRUE(Logged("Unable to open load file description file "));
    const std::string missing = (m_dir.Path() / "none.txt").string();
    EXPECT_EQ(m_sheet.IsValidAutoLoadFile(missing.c_str(), m_dir.Write("d.xml", "<D/>").c_str()), 0);
    // All the rejections up to this point together have put up a single message box.
    EXPECT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(m_sheet.IsValidAutoLoadFile(m_loadFile.c_str(), m_dir.Write("d.xml", "<D><Other/></D>").c_str()), 0);
    EXPECT_TRUE(Logged("Unable to locate configuration in load file description."));
}

TEST_F(AutoLoad, DefaultsColumnsAndPadding)
{
    EXPECT_EQ(Apply(R"(TextQualifier="{none}")"), 1);
    // A reference to the manager's current format, so it also shows the result of the second Apply
    // further down.
    const CLoadFileLSPData& lsp = m_sheet.GetLoadFileMgr().m_currentLSP;
    EXPECT_EQ(lsp.m_fieldDelim.GetDisplayText(), "{space}");
    EXPECT_EQ(lsp.m_subfieldDelim.GetDisplayText(), "|");
    EXPECT_EQ(lsp.m_rowDelim.GetValue(), "\r\n");
    EXPECT_FALSE(lsp.m_bFirstRowNames);
    EXPECT_EQ(lsp.m_vecMappings.size(), 1u); // "a|b|c|d" is one field when split at blanks

    auto defs = std::make_shared<CFakeWizardCustPropDefs>();
    defs->definitions[12] = {CustPropTypes::eText, "Matter Code"};
    // The definitions must be in place before the columns are read, or "matter code" would have no
    // property to match. Letter case does not matter for it.
    m_sheet.SetCustPropDefs(defs);
    const std::string columns =
        R"(<Column Type="Title" DataType="NVARCHAR" FieldIndicatesNewDocWhen="notempty"/>)"
        R"(<Column Type="matter code" DoNotImport="TRUE" FieldIndicatesNewDocWhen="FieldChanges"/>)"
        R"(<Column Type="author" DataType="Money"/>)";
    EXPECT_EQ(Apply(R"(FieldDelimiter="|" SubFieldDelimiter=";" TextQualifier="{none}" FirstRowContainsFieldNames="True")",
                    columns),
              1);
    EXPECT_TRUE(lsp.m_bFirstRowNames);
    // In the third member 1 stands for "notempty" and 2 for "FieldChanges"; the fourth is 0 where
    // no data type was given. The "author" column finds no target but keeps its type. The last
    // entry is padding: three columns are described and "a|b|c|d" has four fields.
    const std::vector<CLoadFileFieldMapping> expected = {
        {"Title", false, 1, 8}, {"matter code", true, 2, 0}, {"[none]", false, 0, 5}, {"[none]", false, 0, 0}};
    EXPECT_EQ(lsp.m_vecMappings, expected);
    // The names stay as the description spells them, including the unmapped one, and the padding
    // adds none.
    EXPECT_EQ(m_sheet.GetColumnNames(), (std::vector<std::string>{"Title", "matter code", "author"}));
}

} // namespace
