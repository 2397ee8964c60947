// The program's list of open documents and the step of every opening (open, window, then the
// first load), the start-up switches and the help failure texts.
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/CAdminDocList.h"
#include "qvadmin/shell/CAdminStartup.h"
#include "qvadmin/tests/support/AdminDocRecorders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned kByeBye = 61558;

// Looks through everything the window has recorded so far, so once it is true it stays true for
// that window; a check that nothing was posted has to come before the first close. Both the
// message and its wParam must match.
bool PostedByeBye(const admintest::CRecordingMainWindow& window)
{
    for (const auto& message : window.Messages())
        if (message.message == AdminIds::kMsgLoadStatus && message.wParam == kByeBye)
            return true;
    return false;
}

TEST(AdminDocList, OpeningMakesTheWindowBeforeTheFirstLoadAndDropsWhatFails)
{
    struct Row {
        bool opens, attaches;
        std::vector<std::string> steps; // what happens, in order
        bool kept;
    };
    // The first step that fails ends the opening. In the first row the attach answer is therefore
    // never asked for, and a load happens only after both earlier steps succeed.
    const Row rows[] = {
        {false, true, {"open"}, false},
        {true, false, {"open", "attach"}, false},
        {true, true, {"open", "attach", "load"}, true},
    };
    for (const Row& row : rows) {
        // Each row gets its own window, so a message from one row cannot satisfy the next. It is
        // declared before the list and so outlives it.
        admintest::CRecordingMainWindow window;
        std::vector<std::string> steps;
        // Each callback notes its step before it answers, so a step that fails still appears in
        // the expected order.
        CAdminDocList list([&](CAdminDoc&) { steps.push_back("open"); return row.opens; },
                           [&](CAdminDoc&) { steps.push_back("load"); });
        CAdminDoc* doc = list.OpenDocument(true, [&](CAdminDoc&) {
            steps.push_back("attach");
            return row.attaches;
        });
        EXPECT_EQ(row.steps, steps);
        EXPECT_EQ(row.kept, doc != nullptr);
        EXPECT_EQ(row.kept ? 1u : 0u, list.Count());
        // In the failing rows doc is null, so this also asks that the list does not claim to
        // contain a null document.
        EXPECT_EQ(row.kept, list.Contains(doc));
        EXPECT_EQ(doc, list.First());
        // A document that opened but got no window is closed again, not just forgotten.
        EXPECT_EQ(row.opens && !row.attaches, PostedByeBye(window)) << row.steps.size();
    }
}

TEST(AdminDocList, ClosingTakesTheDocumentOutAndClosesIt)
{
    admintest::CRecordingMainWindow window;
    CAdminDocList list([](CAdminDoc&) { return true; }, [](CAdminDoc&) {});
    auto attach = [](CAdminDoc&) { return true; };
    CAdminDoc* first = list.OpenDocument(true, attach);
    CAdminDoc* second = list.OpenDocument(false, attach);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first, list.First());

    EXPECT_FALSE(list.CloseDocument(nullptr));
    // A document the list did not open is refused, and the check below shows that the refusal
    // posts nothing.
    CAdminDoc stranger;
    EXPECT_FALSE(list.CloseDocument(&stranger));
    EXPECT_FALSE(PostedByeBye(window));

    EXPECT_TRUE(list.CloseDocument(first));
    EXPECT_TRUE(PostedByeBye(window));
    EXPECT_FALSE(list.Contains(first));
    EXPECT_EQ(second, list.First());
    // After its close, first serves only as an address to look up; the list must answer without
    // relying on the document behind it.
    EXPECT_FALSE(list.CloseDocument(first)); // once only
    list.CloseAll();
    EXPECT_EQ(0u, list.Count());
    EXPECT_EQ(nullptr, list.First());
}

TEST(AdminStartup, AutomationSwitchesAndHelpTexts)
{
    struct Row {
        std::vector<std::string> arguments;
        bool automation;
    };
    // A switch is a leading "-" or "/" followed by the whole word in any letter case, at any
    // position among the arguments. A longer word, a path that merely ends in the word, or a lone
    // "-" does not count.
    const Row rows[] = {
        {{}, false},
        {{"-Embedding"}, true},
        {{"/Automation"}, true},
        {{"-EMBEDDING"}, true},
        {{"repository.txt", "-automation"}, true},
        {{"Embedding"}, false},
        {{"-Embeddings"}, false},
        {{"/home/me/Embedding"}, false},
        {{"-"}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.automation, CAdminStartup::IsAutomationLaunch(row.arguments))
            << (row.arguments.empty() ? "" : row.arguments.back());

    // The command line read before the toolkit starts.
    struct Line {
        std::vector<std::string> arguments;
        CAdminStartup::ECommandLine read;
        int exitCode;
        const char* starts; // what the text begins with
    };
    using E = CAdminStartup::ECommandLine;
    // The first unknown option decides, so "-x" is refused although "--help" follows. The
    // automation switch and the toolkit's display options must pass through as a normal run, as
    // must a plain file name.
    const Line lines[] = {
        {{}, E::eRun, 0, ""},
        {{"--help"}, E::ePrint, 0, "Usage: Admin [OPTION]"},
        {{"-h"}, E::ePrint, 0, "Usage: Admin [OPTION]"},
        {{"--version"}, E::ePrint, 0, "Vorbex Tavrel Admin 5.6.0.209"},
        {{"-Embedding"}, E::eRun, 0, ""},
        {{"--display", ":3", "--sync"}, E::eRun, 0, ""},
        {{"--display=:3"}, E::eRun, 0, ""},
        {{"repository.txt"}, E::eRun, 0, ""},
        {{"--frobnicate"}, E::eRefuse, 2, "Admin: unknown option '--frobnicate'"},
        {{"-x", "--help"}, E::eRefuse, 2, "Admin: unknown option '-x'"},
    };
    for (const Line& line : lines) {
        std::string text;
        // Starts at a value no row expects, so the reader has to set the exit code even when the
        // program simply runs on.
        int code = -1;
        EXPECT_EQ(line.read, CAdminStartup::ReadCommandLine(line.arguments, text, code))
            << (line.arguments.empty() ? "" : line.arguments.front());
        EXPECT_EQ(line.exitCode, code);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. An empty prefix matches whatever the text is, so the eRun rows check only
        // the result and the code.
        EXPECT_EQ(0u, text.rfind(line.starts, 0)) << text;
    }
    // The installed program names itself by its launcher, the name people type.
    for (const auto& [argv0, command] : std::vector<std::pair<const char*, const char*>>{
             {"/usr/local/bin/TavrelAdmin", "tavrel-admin"}, {"build/qvadmin/Admin", "Admin"}, {"", "Admin"}}) {
        std::string text;
        int code = -1;
        CAdminStartup::ReadCommandLine({"--help"}, text, code, CAdminStartup::CommandName(argv0));
        EXPECT_EQ(0u, text.rfind(std::string("Usage: ") + command + " [OPTION]\n", 0)) << text;
        // The text still holds the usage from the call before; the comparison of the whole string
        // shows that it is replaced, not appended to.
        CAdminStartup::ReadCommandLine({"--bad"}, text, code, CAdminStartup::CommandName(argv0));
        EXPECT_EQ(std::string(command) + ": unknown option '--bad'\nTry '" + command + " --help' for the options.\n",
                  text);
    }

    // The path stands on a line of its own, and the context variant adds the help number in
    // decimal below it.
    EXPECT_EQ("Failed to display help topics.\n/opt/admin/Vorbex-Tavrel-Administration.htb",
              CAdminStartup::HelpTopicsFailure("/opt/admin/Vorbex-Tavrel-Administration.htb"));
    EXPECT_EQ("Failed to display help.\n/opt/h.htb\nHelp ID = 61459", CAdminStartup::HelpContextFailure("/opt/h.htb", 61459));
}

} // namespace
