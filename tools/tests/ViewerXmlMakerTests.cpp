// ViewerXmlMaker: its argument cases against recorded work, real runs through the filter, the
// built program as the viewer starts it, and the baseline road of the creators running it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileutil/files/XFileName.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/registry/tests/TempHome.h"
#include "tools/CViewerXmlMaker.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/info/CViewerTechWordInfoCreator.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

namespace fs = std::filesystem;

namespace {

// Checks the exit code, the printed text and the resulting files of CViewerXmlMaker, first
// in-process and then as a separate program. RecordingMaker replaces the filter's start and
// release and both creators with a log and planned exceptions, so that argument and failure
// handling run without the filter. The ViewerXmlMakerRun fixture supplies a one-line document in a
// temporary home, and RunProgram starts the built binary and collects its output. The usage text
// here is compared character by character throughout.
const std::string kUsage =
    "Create Viewer Tech XML files.\ncommand line options: \n"
    "<input filename> <output XML filename> -t <type of output>\n\n"
    "  Available output types are:\nPageInfo\nWordInfo\nWordOffset\n";

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// True when xmllint can parse the file. --noout keeps it from printing the document, and a shell
// that cannot find the tool returns a nonzero code, so a missing xmllint also reads as false. The
// path stands in single quotes and so must not contain one.
bool XmllintReads(const fs::path& path)
{
    int status = std::system(("xmllint --noout '" + path.string() + "' 2>/dev/null").c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Records the work in order; a step named in `fail` throws.
class RecordingMaker : public CViewerXmlMaker {
public:
    using CViewerXmlMaker::CViewerXmlMaker;
    // The step names joined by commas, in the order in which they ran, for example "start,page a
    // b,release".
    std::string calls;
    // A plain step name makes that step throw the library's exception; the name followed by "!"
    // makes it throw a std::runtime_error instead. For the creators the name includes both file
    // names.
    std::vector<std::string> fail;

protected:
    void Step(const std::string& name)
    {
        // The step is logged before it can throw, so a failed step still shows up in the order.
        calls += (calls.empty() ? "" : ",") + name;
        if (std::find(fail.begin(), fail.end(), name) != fail.end())
            ThrowCXExceptionFn(1, (name + " failed").c_str(), "test", __LINE__, "%s", "");
        if (std::find(fail.begin(), fail.end(), name + "!") != fail.end())
            throw std::runtime_error(name + " broke");
    }
    void StartFilter() override { Step("start"); }
    void ReleaseFilter() override { Step("release"); }
    void CreatePageInfo(const std::string& in, const std::string& out) override { Step("page " + in + " " + out); }
    void CreateWordInfo(const std::string& in, const std::string& out) override { Step("word " + in + " " + out); }
};

class ViewerXmlMakerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // m_home is a member and already constructed when SetUp runs, so its path can be used
        // here.
        m_dir = fs::path(m_home.Path()) / "work";
        fs::create_directories(m_dir);
        m_input = (m_dir / "doc.txt").string();
        std::ofstream(m_input) << "Hello maker\n";
    }
    TempHome m_home;
    fs::path m_dir;
    std::string m_input;
};

TEST_F(ViewerXmlMakerRun, ArgumentCases)
{
    const std::string in = m_input, out = (m_dir / "o.xml").string();
    const std::string missing = (m_dir / "none.txt").string();
    // The announcement is expected only once all arguments have passed; refused command lines must
    // not show it.
    const std::string announce = "Creating Viewer Tech XML file:\n input: " + in + "\n output: " + out + "\n type: ";
    // An empty `calls` states that the filter was never touched, not even started.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string output;
        std::string calls;
    };
    // Work is done only with exactly four arguments. "-t" and the type match in any letter case
    // but only as whole texts, and the announcement repeats the type as typed. "--help" asks for
    // help only when it stands alone; as the first of four it is taken as a file name. An unknown
    // type adds the usage to its message, a missing input does not.
    const Case cases[] = {
        {"page info", {in, out, "-t", "PageInfo"}, 0, announce + "PageInfo\n", "start,page " + in + " " + out + ",release"},
        {"word info", {in, out, "-t", "WordInfo"}, 0, announce + "WordInfo\n", "start,word " + in + " " + out + ",release"},
        {"word offset is word info", {in, out, "-t", "WordOffset"}, 0, announce + "WordOffset\n",
         "start,word " + in + " " + out + ",release"},
        {"any case, the type as typed", {in, out, "-T", "pageinfo"}, 0, announce + "pageinfo\n",
         "start,page " + in + " " + out + ",release"},
        {"upper case type", {in, out, "-t", "WORDOFFSET"}, 0, announce + "WORDOFFSET\n",
         "start,word " + in + " " + out + ",release"},
        {"help", {"--help"}, 0, kUsage, ""},
        {"no arguments", {}, 1, kUsage, ""},
        {"three arguments", {in, out, "-t"}, 1, kUsage, ""},
        {"five arguments", {in, out, "-t", "PageInfo", "x"}, 1, kUsage, ""},
        {"-type is not -t", {in, out, "-type", "PageInfo"}, 1, kUsage, ""},
        {"help among four is a file name", {"--help", out, "-t", "PageInfo"}, 1,
         "File \"--help\" does not exist.\n", ""},
        {"the name as the file name object builds it", {"sub\\none.txt", out, "-t", "WordInfo"}, 1,
         "File \"" + XFileName("sub\\none.txt").GetFullName() + "\" does not exist.\n", ""},
        {"unknown type", {in, out, "-t", "Words"}, 1, "Unknown output type.\n" + kUsage, ""},
        {"type is whole text", {in, out, "-t", "PageInfoX"}, 1, "Unknown output type.\n" + kUsage, ""},
        {"missing input, filter never started", {missing, out, "-t", "PageInfo"}, 1,
         "File \"" + missing + "\" does not exist.\n", ""},
    };
    for (const Case& c : cases) {
        std::ostringstream text;
        // A fresh maker for each case keeps the log of one case out of the next.
        RecordingMaker maker(text);
        EXPECT_EQ(maker.Run(c.args), c.exitCode) << c.name;
        EXPECT_EQ(text.str(), c.output) << c.name;
        EXPECT_EQ(maker.calls, c.calls) << c.name;
    }
}

TEST_F(ViewerXmlMakerRun, EveryFailureEndsWithTheExceptionLineAndTheUsage)
{
    const std::string out = (m_dir / "o.xml").string();
    const std::string announce =
        "Creating Viewer Tech XML file:\n input: " + m_input + "\n output: " + out + "\n type: PageInfo\n";
    const std::string page = "page " + m_input + " " + out;
    struct Case {
        const char* name;
        std::vector<std::string> fail;
        std::string what;
        std::string calls;
    };
    // Once the filter has started it must be released, even after the creator throws; if the start
    // itself fails there is nothing to release. When creator and release both throw, the creator's
    // message is the one reported, though the release is still attempted.
    const Case cases[] = {
        {"the creator's exception, the filter released", {page}, page + " failed", "start," + page + ",release"},
        {"another error of the creator", {page + "!"}, page + " broke", "start," + page + ",release"},
        {"the filter does not start, nothing released", {"start"}, "start failed", "start"},
        {"the release fails", {"release"}, "release failed", "start," + page + ",release"},
        {"the release fails after the creator", {page, "release"}, page + " failed", "start," + page + ",release"},
    };
    for (const Case& c : cases) {
        std::ostringstream text;
        RecordingMaker maker(text);
        maker.fail = c.fail;
        EXPECT_EQ(maker.Run({m_input, out, "-t", "PageInfo"}), 1) << c.name;
        // All these failures come after the announcement, so it precedes the exception line
        // whichever step broke.
        EXPECT_EQ(text.str(), announce + "An exception is thrown: " + c.what + "\n" + kUsage) << c.name;
        EXPECT_EQ(maker.calls, c.calls) << c.name;
    }
}

TEST_F(ViewerXmlMakerRun, RealRunsThroughTheFilter)
{
    // Points the process at the real filter library; the setting is global, so it has to be taken
    // back before the test ends.
    SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
    struct Case {
        const char* type;
        const char* file;
        const char* mark;
    };
    const Case cases[] = {
        {"PageInfo", "p.xml", "<page ordinal=\"1\" name=\"1\">"},
        {"WordInfo", "w.xml", ">Hello maker</p>"},
        {"WordOffset", "wo.xml", ">Hello maker</p>"},
    };
    for (const Case& c : cases) {
        std::ostringstream text;
        CViewerXmlMaker maker(text);
        fs::path out = m_dir / c.file;
        EXPECT_EQ(maker.Run({m_input, out.string(), "-t", c.type}), 0) << c.type << text.str();
        EXPECT_NE(Read(out).find(c.mark), std::string::npos) << c.type;
        EXPECT_TRUE(XmllintReads(out)) << c.type;
    }
    // Both types lead to the same creator, so the two files must be identical byte for byte.
    EXPECT_EQ(Read(m_dir / "wo.xml"), Read(m_dir / "w.xml"));
    // Zero shows that each run gave back the filter it had started.
    EXPECT_EQ(ViewerTechRefCount(), 0);

    // A document the filter cannot open: the creator's text after the exception line.
    std::ostringstream text;
    CViewerXmlMaker maker(text);
    fs::path odd = m_dir / "odd.bin";
    // The length is passed explicitly because the first byte is NUL; without it the string would
    // be empty.
    std::ofstream(odd, std::ios::binary) << std::string("\x00\x01\x02\xff", 4);
    int code = maker.Run({odd.string(), (m_dir / "odd.xml").string(), "-t", "PageInfo"});
    // The folder is reset before the checks below, because a failing ASSERT leaves the test at
    // once and would skip a later reset.
    SetViewerTechFolder("");
    EXPECT_EQ(code, 1);
    std::string shown = text.str();
    std::string line = "An exception is thrown: Error in opening Viewer Technology document '" + odd.string() +
                       "'. (No filter available for this file type)\n";
    // Guards the subtraction in the next check: with a shorter text the unsigned start position
    // would wrap round.
    ASSERT_GE(shown.size(), line.size() + kUsage.size()) << shown;
    // Only the end is compared, as the announcement stands before it.
    EXPECT_EQ(shown.substr(shown.size() - line.size() - kUsage.size()), line + kUsage);
    EXPECT_EQ(ViewerTechRefCount(), 0);
}

// The built program, started as the viewer starts it.
int RunProgram(const std::vector<std::string>& args, std::string& output)
{
    // Single quotes keep blanks and backslashes away from the shell, so the program path and the
    // arguments must not contain a single quote themselves.
    std::string command = std::string("'") + VIEWERXMLMAKER + "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    output.clear();
    char buffer[512];
    size_t n;
    // Reads in pieces of up to 512 bytes until the program closes its output, so a text longer
    // than the buffer is collected whole.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = ::pclose(pipe);
    // An exit code lies between 0 and 255, so -1 can stand for a program that did not end
    // normally, just as it does above for a pipe that could not be opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ViewerXmlMakerRun, TheBuiltProgram)
{
    std::string output;
    EXPECT_EQ(RunProgram({"--help"}, output), 0);
    EXPECT_EQ(output, kUsage);

    fs::path page = m_dir / "p.xml", word = m_dir / "w.xml";
    EXPECT_EQ(RunProgram({m_input, page.string(), "-t", "PageInfo"}, output), 0) << output;
    EXPECT_TRUE(XmllintReads(page));
    EXPECT_NE(Read(page).find("<page ordinal=\"1\" name=\"1\">"), std::string::npos);
    EXPECT_EQ(RunProgram({m_input, word.string(), "-t", "WordInfo"}, output), 0) << output;
    EXPECT_TRUE(XmllintReads(word));
    EXPECT_NE(Read(word).find(">Hello maker</p>"), std::string::npos);

    fs::path missing = m_dir / "none.txt";
    EXPECT_EQ(RunProgram({missing.string(), page.string(), "-t", "PageInfo"}, output), 1);
    EXPECT_EQ(output, "File \"" + missing.string() + "\" does not exist.\n");
    EXPECT_EQ(RunProgram({m_input, page.string(), "-t", "Other"}, output), 1);
    EXPECT_EQ(output, "Unknown output type.\n" + kUsage);
    fs::path unmade = m_dir / "unmade.xml";
    // The fifth argument has the command line refused before any work, so the output file must not
    // come into being.
    EXPECT_EQ(RunProgram({m_input, unmade.string(), "-t", "PageInfo", "x"}, output), 1);
    EXPECT_EQ(output, kUsage);
    EXPECT_FALSE(fs::exists(unmade));
}

// The one test that puts the program beside the test program: tests may run at once.
TEST_F(ViewerXmlMakerRun, TheBaselineRoadRunsTheProgram)
{
    // The creators look for the program at this path, so the test has to put one there.
    fs::path tool = CViewerTechInfoCreator::BaselineToolPath();
    // Removes the folder however the test ends, by a failed check or an exception. It is set up
    // before the folder is created, so a failure halfway is covered too, and the error_code form
    // keeps the destructor from throwing.
    struct RemoveTool {
        fs::path folder;
        ~RemoveTool()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } removeTool{tool.parent_path()};
    fs::create_directories(tool.parent_path());
    // A link is enough, and removing the folder later deletes only the link, not the built
    // program.
    fs::create_symlink(VIEWERXMLMAKER, tool);

    // A name with a quote, blanks and a leading "-" reaches the program as one argument.
    fs::path input = m_dir / "-odd \"name\" here.txt";
    std::ofstream(input) << "Road words\n";
    fs::path page = m_dir / "road.xml", word = m_dir / "roadWordOffset.xml";
    CViewerTechPageInfoCreator pages(true);
    pages.CreatePageInfoXml(input.string(), page.string());
    CViewerTechWordInfoCreator words(true);
    words.DoExport(k_WordInfoOutputId, input.string(), word.string());
    EXPECT_TRUE(XmllintReads(page));
    EXPECT_NE(Read(page).find("<pageml>"), std::string::npos);
    EXPECT_TRUE(XmllintReads(word));
    EXPECT_NE(Read(word).find(">Road words</p>"), std::string::npos);
    EXPECT_EQ(ViewerTechRefCount(), 0);  // all the work ran in the program
}

}  // namespace
