// The document-filter road under its settings, which are read once a process: each case runs in
// a child, this test program started again from a link in a folder of its own, with the case's
// baseline tool at <that folder>/ViduZI/ViewerXmlMaker (a stand-in script, or the real tool).
#include "contentfiles/tests/support/FolderStoreCreator.h"

#include "casedata/DataUtilityInterfaces.h"
#include "exhibits/errors/CMultiErrMgr.h"
#include "exhibits/pex/CReaderPEX.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"
#include "wizard/loadfile/CDataImportData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The parent passes its two paths to the child in the environment, as the command line belongs to
// the test framework.
const char* const kReportVariable = "CONTENTFILES_FILTER_REPORT";
const char* const kSourceVariable = "CONTENTFILES_FILTER_SOURCE";
const char* const kGuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
const char* const kSettingsKey = "Software\\Quorvane\\Talmer Quorvane";

struct CQuiet : IDataUtilityProgressInterface {
    void SetValues(int, int, int, int) override {}
    void Step(int, const char*, const char*) override {}
    void Done() override {}
};

} // namespace

// The child's part: the document of the source variable through the filter road into a store
// beside it; the report gets "ok" or "failed", the messages, and the log lines of the export.
TEST(FilterSettingsChild, Import)
{
    const char* report = std::getenv(kReportVariable);
    const char* source = std::getenv(kSourceVariable);
    // In a normal run of the test program neither variable is set, and this test steps aside. Only
    // RunChild sets both.
    if (!report || !source)
        GTEST_SKIP() << "run by the FilterSettings tests in a process of their own";
    // The log is kept in memory so that the lines about the export can be picked out for the
    // report, which is all the parent sees of them.
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
    const std::string store = fs::path(report).parent_path() / "store";
    bool ok = false;
    std::vector<CString> messages;
    {
        contentfilestest::CFolderStoreCreator creator(store, store);
        CDataImportData record;
        record.AddFileName(source);
        record.SetTitle("T");
        CMultiErrMgr errors;
        CQuiet progress;
        std::string guid = kGuid;
        uint32_t pages = 0;
        bool image = false;
        ok = creator.CreateContentFile(record, guid, pages, image, errors, progress);
        errors.CopyMessagesTo(messages);
    }
    // The report is plain text with one fact a line. The first line is the result, and the others
    // start with "message: ", "log: " or "pageml: ", which lets the parent look for whole lines.
    std::ofstream out(report);
    out << (ok ? "ok" : "failed") << "\n";
    for (const CString& m : messages)
        out << "message: " << m.str() << "\n";
    for (const std::string& line : sink->Texts())
        if (line.find("OIVT") != std::string::npos || line.find("Skip importing") != std::string::npos)
            out << "log: " << line << "\n";
    CReaderPEX reader;
    CString pageML;
    // Prints 1 or 0. The second call is made only if the PEX opened, so a failed import gives
    // "pageml: 0".
    out << "pageml: " << (reader.Open((store + "/" + kGuid + ".pex").c_str()) && reader.GetPageMLFile(pageML)) << "\n";
    // The page information was written out to a file of its own, which is removed here; the path
    // stays empty if there was none.
    if (!pageML.IsEmpty())
        fs::remove(pageML.str());
    SetViewerTechFolder("");
    CCXLogger::Destroy();
}

namespace {

class FilterSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = m_home.Path();
        fs::create_directories(m_root + "/prog/ViduZI");
        fs::create_directories(m_root + "/tmp");
        std::error_code ec;
        // A hard link, because a symbolic one would be resolved to the first program, and the tool
        // would then be looked for beside that. Hard links cannot cross file systems, in which
        // case the tests are skipped.
        fs::create_hard_link(fs::read_symlink("/proc/self/exe"), m_root + "/prog/contentfiles_tests", ec);
        if (ec)
            GTEST_SKIP() << "the test program cannot be linked into a folder of its own: " << ec.message();
        m_source = m_root + "/letter.txt";
        std::ofstream(m_source) << "Dear Sir,\n\nThe witness said so.\n";
    }
    std::string Tool() const { return m_root + "/prog/ViduZI/ViewerXmlMaker"; }
    // A stand-in tool that notes it was run, then does what it is told.
    void StandIn(const std::string& action)
    {
        // The marker is touched before the action, so ToolRan tells of a start even if the action
        // fails at once. The stream is a temporary and closes at the end of the statement, so the
        // script is complete before it is made executable.
        std::ofstream(Tool()) << "#!/bin/sh\ntouch '" << m_root << "/tool-ran'\n" << action << "\n";
        fs::permissions(Tool(), fs::perms::owner_all);
    }
    void Setting(const char* name, int value)
    {
        // The setting is written before the child starts, since the child reads it only once.
        QVFC::LRegKey key(HKEY_CURRENT_USER, kSettingsKey, true, true, false);
        ASSERT_TRUE(key.WriteInt(name, value));
    }
    // The report of one child run.
    std::string RunChild()
    {
        const std::string report = m_root + "/report";
        // Report, marker and store are cleared first, so what is found afterwards comes from this
        // run.
        fs::remove(report);
        fs::remove(m_root + "/tool-ran");
        fs::remove_all(m_root + "/store");
        const std::string command = std::string(kReportVariable) + "='" + report + "' " + kSourceVariable + "='" +
                                    m_source + "' TMPDIR='" + m_root + "/tmp' '" + m_root +
                                    "/prog/contentfiles_tests' --gtest_filter=FilterSettingsChild.Import >'" +
                                    m_root + "/child.log' 2>&1";
        // The command ends with 0 only if the child's tests did not fail. Its output went to a
        // file, which is shown in the failure text.
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadTestFile(m_root + "/child.log");
        return ReadTestFile(report);
    }
    bool ToolRan() const { return fs::exists(m_root + "/tool-ran"); }
    std::string Baseline() const
    {
        return "log: Failed Creating PageML for file \"" + m_source + "\" with baseline OIVT.";
    }
    std::string Runtime() const { return "log: Creating PageML for file \"" + m_source + "\" with runtime OIVT."; }
    static bool Has(const std::string& report, const std::string& line)
    {
        // Matches whole lines only. The newline put in front lets the first line match like the
        // others: "ok" is found in "\nok\n", but not inside a longer message.
        return ("\n" + report).find("\n" + line + "\n") != std::string::npos;
    }

    TempHome m_home;
    std::string m_root, m_source;
};

} // namespace

TEST_F(FilterSettings, AlwaysImportAsRuntimeNeverStartsTheBaselineTool)
{
    // The tool would fail if started, but the marker is the real test: it must be missing, and the
    // log must hold no baseline failure.
    StandIn("exit 2");
    Setting("AlwaysImportAsRuntime", 1);
    const std::string report = RunChild();
    EXPECT_TRUE(Has(report, "ok")) << report;
    EXPECT_TRUE(Has(report, "pageml: 1")) << report;
    EXPECT_FALSE(ToolRan());
    EXPECT_FALSE(Has(report, Baseline())) << report;
}

// No setting is written here, so this is the default: the baseline tool is tried first and the
// runtime filter makes up for its failure.
TEST_F(FilterSettings, ABaselineToolExitingTwoFallsBackToTheRuntimeFilter)
{
    StandIn("exit 2");
    const std::string report = RunChild();
    EXPECT_TRUE(ToolRan());
    EXPECT_TRUE(Has(report, "ok")) << report;
    EXPECT_TRUE(Has(report, Baseline())) << report;
    EXPECT_TRUE(Has(report, Runtime())) << report;
}

TEST_F(FilterSettings, WithoutTheRuntimeRetryABaselineFailureSkipsTheFile)
{
    StandIn("exit 2");
    Setting("ImportAsRuntimeOnBaselineFailure", 0);
    const std::string report = RunChild();
    EXPECT_TRUE(ToolRan());
    EXPECT_TRUE(Has(report, "failed")) << report;
    EXPECT_TRUE(Has(report, Baseline())) << report;
    EXPECT_TRUE(Has(report, "log: Skip importing file \"" + m_source + "\".")) << report;
    EXPECT_FALSE(Has(report, Runtime())) << report;
    // Searched with find and not as a whole line, so the message may go on after this text. It
    // names the document by its path, although the child gave it the title "T".
    EXPECT_NE(report.find("message: The Document \"" + m_source +
                          "\" could not be imported: Baseline Viewer Tech XML File creator fails."),
              std::string::npos)
        << report;
    EXPECT_TRUE(Has(report, "pageml: 0")) << report;
}

TEST_F(FilterSettings, TheRealBaselineToolMakesThePageInformation)
{
    const std::string real = std::string(DOCFILTER_LIBRARY_FOLDER) + "/ViduZI/ViewerXmlMaker";
    if (!fs::exists(real))
        GTEST_SKIP() << "ViewerXmlMaker is not built in this build folder: " << real;
    fs::create_symlink(real, Tool());
    const std::string report = RunChild();
    EXPECT_TRUE(Has(report, "ok")) << report;
    EXPECT_TRUE(Has(report, "pageml: 1")) << report;
    // "pageml: 1" alone would also hold after a fallback to the runtime filter. The missing
    // failure line shows that the tool itself did the work.
    EXPECT_FALSE(Has(report, Baseline())) << report;
}
