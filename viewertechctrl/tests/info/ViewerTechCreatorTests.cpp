// The export of page and word information: in process through the real filter, and through a
// stand-in baseline tool at <program folder>/ViduZI/ViewerXmlMaker that records its arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/info/CViewerTechWordInfoCreator.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

namespace fs = std::filesystem;

namespace {

// The home of the parent, in the child that runs the baseline road from a program folder there.
const char* const kBaselineChildVariable = "VIEWERTECH_BASELINE_CHILD";

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

template <typename F>
std::string ThrownText(F f)
{
    try {
        f();
    } catch (const CCXException& e) {
        return e.Text();
    }
    return "(nothing thrown)";
}

// A word creator that records the options it sets and can check files without the filter.
class RecordingWordCreator : public CViewerTechWordInfoCreator {
public:
    using CViewerTechWordInfoCreator::CViewerTechWordInfoCreator;
    void SetOption(uint32_t id, const void* value) override
    {
        uint32_t v;
        std::memcpy(&v, value, 4);
        options.emplace_back(id, v);
        CViewerTechWordInfoCreator::SetOption(id, value);
    }
    using CViewerTechInfoCreator::SetOption;
    std::vector<std::pair<uint32_t, uint32_t>> options;
};

class Creators : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
        ASSERT_TRUE(ViewerTechAddRef());
        m_dir = fs::path(m_home.Path()) / "work";
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        ViewerTechRelease();
        SetViewerTechFolder("");
    }
    static fs::path ToolFolder() { return fs::path(CViewerTechInfoCreator::BaselineToolPath()).parent_path(); }
    // The stand-in tool: records its arguments one a line, then acts as told.
    void InstallTool(const std::string& action)
    {
        fs::create_directories(ToolFolder());
        fs::path tool = CViewerTechInfoCreator::BaselineToolPath();
        Write(tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (m_dir / "args").string() + "'\n" + action + "\n");
        fs::permissions(tool, fs::perms::owner_all);
    }

    TempHome m_home;
    fs::path m_dir;
};

TEST_F(Creators, InProcessExportWritesAndDeletesTheOldOutput)
{
    fs::path input = m_dir / "a.txt";
    Write(input, "Hello\n");
    fs::path out = m_dir / "a.xml";
    CViewerTechPageInfoCreator pages(false);
    pages.CreatePageInfoXml(input.string(), out.string());
    EXPECT_NE(Read(out).find("<page ordinal=\"1\" name=\"1\">"), std::string::npos);

    // An existing output goes at the start, even when the export then fails.
    Write(out, "stale");
    CViewerTechPageInfoCreator failing(false);
    EXPECT_EQ(ThrownText([&] { failing.DoExport(42, input.string(), out.string()); }),
              "Error in opening document for export '" + out.string() +
                  "'. (This feature is not supported in this build)");
    EXPECT_FALSE(fs::exists(out));

    CViewerTechPageInfoCreator missing(false);
    std::string absent = (m_dir / "none.txt").string();
    EXPECT_EQ(ThrownText([&] { missing.CreatePageInfoXml(absent, out.string()); }),
              "Error in opening Viewer Technology document '" + absent + "'. (The file could not be opened)");
}

// The baseline road runs in a child: this program started again from a link in a folder of the
// test's home, so that the stand-in tool lies in <home>/prog/ViduZI. Beside the shared program it
// would be found by every other run of the program at the same time, and a run that crashed or was
// ended at its time limit would leave it there for the next.
TEST_F(Creators, BaselineRoadAndTheContentImportFallingBackInProcess)
{
    const char* parentHome = std::getenv(kBaselineChildVariable);
    if (!parentHome) {
        fs::path program = fs::path(m_home.Path()) / "prog" / "viewertechctrl_tests";
        fs::create_directories(program.parent_path());
        std::error_code ec;
        fs::create_hard_link(fs::read_symlink("/proc/self/exe"), program, ec);
        if (ec)
            fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
        const std::string log = m_home.File("child.log");
        const std::string command = std::string(kBaselineChildVariable) + "='" + m_home.Path() + "' '" + program.string() +
                                    "' --gtest_filter=Creators.BaselineRoadAndTheContentImportFallingBackInProcess >'" +
                                    log + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadTestFile(log);
        return;
    }
    ASSERT_EQ(ToolFolder(), fs::path(parentHome) / "prog" / "ViduZI");
    fs::path out = m_dir / "o.xml";
    // A name with a quote, blanks and a leading "-" arrives as one argument.
    fs::path input = m_dir / "-odd \"name\" here.doc";
    Write(input, "x");
    CViewerTechPageInfoCreator noTool(true);
    EXPECT_EQ(ThrownText([&] { noTool.CreatePageInfoXml(input.string(), out.string()); }),
              "OIVT baseline application does not exist.");

    InstallTool("printf '<x/>' > \"$2\"");
    EXPECT_TRUE(CViewerTechInfoCreator::IsBaselineToolPresent());
    CViewerTechWordInfoCreator words(true);
    words.DoExport(k_WordInfoOutputId, input.string(), out.string());
    EXPECT_EQ(Read(m_dir / "args"), input.string() + "\n" + out.string() + "\n-t\nWordInfo\n");
    CViewerTechPageInfoCreator pages(true);
    pages.CreatePageInfoXml(input.string(), out.string());
    EXPECT_EQ(Read(m_dir / "args"), input.string() + "\n" + out.string() + "\n-t\nPageInfo\n");

    // Another type fails before any process starts.
    fs::remove(m_dir / "args");
    EXPECT_EQ(ThrownText([&] { pages.DoExport(42, input.string(), out.string()); }),
              "Unknown type for DoBaseLineExport().");
    EXPECT_FALSE(fs::exists(m_dir / "args"));

    InstallTool("exit 2");
    EXPECT_EQ(ThrownText([&] { pages.CreatePageInfoXml(input.string(), out.string()); }),
              "Baseline Viewer Tech XML File creator fails.");

    // A hanging tool is ended at the limit and fails the same way.
    {
        QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", true, true, false);
        ASSERT_TRUE(key.WriteInt("ViewerXmlMakerTimeLimit", 1));
    }
    InstallTool("sleep 30");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ThrownText([&] { pages.CreatePageInfoXml(input.string(), out.string()); }),
              "Baseline Viewer Tech XML File creator fails.");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    // The content import: the failing tool, then the page and word information in process.
    {
        QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", true, true, false);
        key.WriteInt("ViewerXmlMakerTimeLimit", 600);
    }
    InstallTool("exit 3");
    fs::path native = m_dir / "n.txt";
    Write(native, "Some words\n");
    fs::path pageInfo = m_dir / "n.xml", wordInfo = m_dir / "nWordOffset.xml";
    ImportDocumentTextInfo(native.string(), pageInfo.string(), wordInfo.string());
    EXPECT_NE(Read(pageInfo).find("<pageml>"), std::string::npos);
    EXPECT_NE(Read(wordInfo).find(">Some words</p>"), std::string::npos);
}

TEST_F(Creators, SettingsReadOnceWithTheirDefaults)
{
    EXPECT_FALSE(ReadViewerTechSetting("AlwaysImportAsRuntime", false));
    EXPECT_TRUE(ReadViewerTechSetting("ImportAsRuntimeOnBaselineFailure", true));
    {
        QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", true, true, false);
        key.WriteString("AlwaysImportAsRuntime", "1");  // of another type: the default
        key.WriteInt("ImportAsRuntimeOnBaselineFailure", 0);
    }
    EXPECT_FALSE(ReadViewerTechSetting("AlwaysImportAsRuntime", false));
    EXPECT_FALSE(ReadViewerTechSetting("ImportAsRuntimeOnBaselineFailure", true));
    bool first = GetImportAsRuntimeOnBaselineFailure();
    {
        QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane", true, true, false);
        key.WriteInt("ImportAsRuntimeOnBaselineFailure", first ? 0 : 1);
    }
    EXPECT_EQ(GetImportAsRuntimeOnBaselineFailure(), first);  // a change is not seen
}

TEST_F(Creators, WordOptionsInTheirOrder)
{
    fs::path notes = m_dir / "notes.TXT";
    Write(notes, "text\n");
    fs::path out = m_dir / "w.xml";
    // SCCTimeZone missing: written as 0, option 338691 is 0.
    RecordingWordCreator first(false);
    first._CreateWordOffsetXml(notes.string(), out.string(), 0x000B000B);
    using Options = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(first.options, (Options{{77, 1}, {75, 0x400000}, {338691, 0}, {342980, 0x000B000B}}));
    EXPECT_EQ(first.GetTimeZoneFromReg(), 0u);
    {
        QVFC::LRegKey key(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane\\Settings\\General", true,
                          true, false);
        key.WriteInt("SCCTimeZone", 5);
    }
    fs::path doc = m_dir / "notes.html";
    Write(doc, "<p>x</p>");
    RecordingWordCreator second(false);
    second._CreateWordOffsetXml(doc.string(), out.string(), 0x000B000B);
    EXPECT_EQ(second.options, (Options{{77, 1}, {75, 0x400000}, {338691, 61440}}));
}

TEST_F(Creators, AsteriskTestAndRetries)
{
    struct Case {
        const char* name;
        std::string paragraphs;
        bool allAsterisks;
    };
    std::string tenStars;
    for (int i = 0; i < 10; ++i)
        tenStars += "<p offset=\"0\">** *</p>";
    const Case cases[] = {
        {"asterisks and blanks", "<p offset=\"0\">** *</p><p offset=\"5\">*</p>", true},
        {"a letter at once", "<p offset=\"0\">a</p>", false},
        {"only bytes from 0x80", "<p offset=\"0\">\xC3\xA9\xC3\xA8</p>", true},
        {"a question mark of the conversion", "<p offset=\"0\">\xE2\x88\x80</p>", false},
        {"empty paragraphs are not counted", std::string(12, ' ').replace(0, 12, "") + tenStars.substr(0, 0) +
             "<p offset=\"0\"/><p offset=\"1\"/><p offset=\"2\"/><p offset=\"3\"/><p offset=\"4\"/>"
             "<p offset=\"5\"/><p offset=\"6\"/><p offset=\"7\"/><p offset=\"8\"/><p offset=\"9\"/>"
             "<p offset=\"10\"/><p offset=\"11\">z</p>", false},
        {"ten checked nodes end the test", tenStars + "<p offset=\"0\">z</p>", true},
        {"later nodes count empty or not", "<p offset=\"0\">*</p>" + std::string() +
             "<p offset=\"1\"/><p offset=\"2\"><r/><r/><r/><r/><r/><r/><r/><r/><r/></p><p offset=\"3\">z</p>", true},
    };
    CViewerTechWordInfoCreator creator(false);
    for (const Case& c : cases) {
        fs::path file = m_dir / "check.xml";
        Write(file, "<searchml><document><doc_content>" + c.paragraphs + "</doc_content></document></searchml>");
        EXPECT_EQ(creator._IsOffsetXmlAllAsterisks(file.string()), c.allAsterisks) << c.name;
    }
    EXPECT_FALSE(creator._IsOffsetXmlAllAsterisks((m_dir / "missing.xml").string()));

    // UTF-16 without a mark reads as asterisks at first; the first retry's set recovers it.
    fs::path input = m_dir / "u16.txt";
    Write(input, std::string("H\0e\0l\0l\0o\0", 10));
    std::string out;
    creator.CreateTmpWordOffsetXml(input.string(), out);
    EXPECT_NE(Read(out).find(">Hello</p>"), std::string::npos) << Read(out);
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(fs::path(out).filename().string().rfind("~EO", 0), 0u);
    EXPECT_EQ(fs::path(out).extension(), ".xml");
    fs::remove(out);
}

}  // namespace

namespace {

TEST_F(Creators, RetryOrderWithItsLogLines)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    // A page of asterisks that is no .txt: the sets do not reach the filter, so all five retries
    // run, then the note.
    fs::path input = m_dir / "stars.html";
    Write(input, "<p>*** **</p>");
    fs::path out = m_dir / "stars.xml";
    CViewerTechWordInfoCreator creator(false);
    creator.CreateWordOffsetXml(input.string(), out.string());
    std::vector<std::string> errors;
    for (const auto& line : sink->Lines())
        if (line.level == CXLOG_ERROR)
            errors.push_back(line.text);
    CCXLogger::Destroy();
    std::vector<std::string> expected;
    for (uint32_t charset : kWordInfoRetryCharsets)
        expected.push_back("_CreateWordOffsetXml created an invalid xml file. Trying format (" +
                           std::to_string(charset) + ").");
    expected.push_back("Offset XML '" + out.string() + "' created from VT doc '" + input.string() +
                       "' seems to be corrupt. Continuing...");
    ASSERT_EQ(errors.size(), expected.size()) << (errors.empty() ? "" : errors[0]);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
    EXPECT_TRUE(fs::exists(out));  // kept
}

}  // namespace
