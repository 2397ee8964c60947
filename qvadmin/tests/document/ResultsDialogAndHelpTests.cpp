// What the results dialog decides beyond its manager (caption, help topic, header clicks, the
// name of its place) and the help launcher: the help book's commands, missing files, HTML help
// in the registered browser or the desktop's opener, and the browser look-up in the registry.
#include "qvadmin/document/CProcessInformationDlgLogic.h"
#include "qvadmin/document/ZelHelp.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/tests/support/LogLines.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/document/IAdminWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace ProcInfoMgmt;
namespace fs = std::filesystem;

namespace {

// The program's windows as far as help goes: the help file and what the book was asked.
class HelpWindows : public IAdminWindows {
public:
    // Registers the object as the program's windows for as long as it lives. It is a member of the
    // fixture, so the registration lasts for one test, and the destructor sets null so that no
    // pointer to a destroyed object stays behind.
    HelpWindows() { SetAdminWindows(this); }
    ~HelpWindows() override { SetAdminWindows(nullptr); }
    std::string GetHelpFilePath() override { return helpFile; }
    bool ShowHelpBook(const std::string& path, unsigned command, unsigned data) override
    {
        // The call is recorded before the answer is given, so a call that the book refuses is
        // counted too.
        book.push_back({path, command, data});
        return bookShows;
    }
    struct SCall {
        std::string path;
        unsigned command, data;
        bool operator==(const SCall&) const = default;
    };
    std::string helpFile;
    std::vector<SCall> book;
    bool bookShows = true;
};

// Writes one string value under root\path and creates the key when it is missing. A null name
// writes the key's default value. A failed ASSERT leaves this helper only; the test that called it
// goes on.
void SetDefault(HKEY root, const std::string& path, const char* name, const std::string& value)
{
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr), ERROR_SUCCESS);
    RegKeyHandle key(raw);
    // The size includes the terminating zero, which REG_SZ data is expected to carry.
    ASSERT_EQ(RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
}

void RegisterBrowser(const std::string& progId)
{
    SetDefault(HKEY_CURRENT_USER, ZelHelp::kUserChoiceKey, "ProgId", progId);
}

// The null name puts the command into the default value of progId\Shell\Open\command, the place
// where Windows keeps the open command of a ProgId.
void RegisterCommand(const std::string& progId, const std::string& command)
{
    SetDefault(HKEY_CLASSES_ROOT, progId + "\\Shell\\Open\\command", nullptr, command);
}

class ResultsHelp : public ::testing::Test {
protected:
    // Creates a real file in the temporary home and returns its path. The stream is a temporary
    // that closes at the end of its statement, so the file is complete on return. A second call
    // with the same name rewrites the file and gives the same path, which lets a test use it to
    // rebuild an expected text.
    std::string File(const std::string& name)
    {
        const std::string path = (fs::path(m_home.Path()) / name).string();
        std::ofstream(path) << "help";
        return path;
    }
    // The entry is a local that ends with this call, while the tests read the messages later, so
    // this helper suits only a manager that keeps its own copy.
    void Add(const char* message, uint32_t type)
    {
        const CDetailedProcessInformation entry(message, type, "");
        m_mgr.Add(&entry);
    }

    // Members are built in this order and destroyed in reverse, so the temporary home exists
    // before the others and outlives them.
    TempHome m_home;
    uitest::CScriptedUIServices m_ui;
    HelpWindows m_windows;
    CCaseProcInfoMgr m_mgr;
};

} // namespace

TEST_F(ResultsHelp, CaptionHelpTopicAndPlace)
{
    CProcessInformationDlgLogic logic(&m_mgr, "Messages");
    // The manager has no title yet, so the caption given to the constructor is shown.
    EXPECT_EQ(logic.Caption(), "Messages");
    m_mgr.SetProcessTitle("Case Analysis");
    EXPECT_EQ(CProcessInformationDlgLogic(&m_mgr, "Messages").Caption(), "Case Analysis"); // its own title wins
    EXPECT_EQ(logic.PlacementName(), "CCaseProcessInfoMgr");
    IProcessInformationMgr plain;
    EXPECT_EQ(CProcessInformationDlgLogic(&plain).PlacementName(), "");

    // A manager without a topic of its own gets 4013; case analysis keeps 3400.
    m_windows.helpFile = File("admin.htb");
    logic.OnHelp();
    CCaseProcInfoMgr analysis;
    analysis.SetHelpId(3400);
    CProcessInformationDlgLogic(&analysis).OnHelp();
    EXPECT_EQ(m_windows.book, (std::vector<HelpWindows::SCall>{{m_windows.helpFile, ZelHelp::kHelpContext, 4013},
                                                               {m_windows.helpFile, ZelHelp::kHelpContext, 3400}}));
    // The manager itself answers 4013 when no topic was set, so the default is not something the
    // dialog adds.
    EXPECT_EQ(m_mgr.GetHelpId(), 4013);
}

TEST_F(ResultsHelp, HeaderClicksSortTheManager)
{
    Add("b", eInformation);
    Add("c", eError);
    Add("a", eWarning);
    CProcessInformationDlgLogic logic(&m_mgr);
    logic.SetInitialSort(0);
    // Entry 0 is read from the manager, not from the dialog, because a header click reorders the
    // manager's own list.
    auto first = [&] { return dynamic_cast<CBasicProcessInformation*>(m_mgr.FindEntry(0))->GetMessage(); };
    // Column, then the direction and the first message after the click.
    const struct {
        // A click on another column starts ascending, and a click on the current one turns the
        // direction. Column 3 orders by message text, so "a" or "c" comes first. Column 0 orders
        // by type: ascending puts the error "c" first, descending the information "b".
        int column;
        bool ascending;
        const char* first;
    } kClicks[] = {{3, true, "a"}, {3, false, "c"}, {3, true, "a"}, {0, true, "c"}, {0, false, "b"}, {3, true, "a"}};
    for (const auto& click : kClicks) {
        ASSERT_TRUE(logic.OnHeaderClick(click.column));
        EXPECT_EQ(logic.SortColumn(), click.column);
        EXPECT_EQ(logic.SortAscending(), click.ascending);
        EXPECT_EQ(first(), click.first);
    }
    // A manager that does not sort leaves everything.
    IProcessInformationMgr plain;
    CProcessInformationDlgLogic still(&plain);
    EXPECT_FALSE(still.OnHeaderClick(0));
    // The refused click leaves the sort column at -1, which here means that no column is sorted.
    EXPECT_EQ(still.SortColumn(), -1);
}

TEST_F(ResultsHelp, TheHelpBookAndMissingFiles)
{
    m_windows.helpFile = File("admin.htb");
    // Topic 1 stands for the contents: it reaches the book as the contents command with data 0,
    // while 4013 goes out as a context call with its own number.
    ZelShowHelp(1);
    ZelShowHelp(4013);
    EXPECT_EQ(m_windows.book, (std::vector<HelpWindows::SCall>{{m_windows.helpFile, ZelHelp::kDisplayContents, 0},
                                                               {m_windows.helpFile, ZelHelp::kHelpContext, 4013}}));
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());

    m_windows.bookShows = false;
    ZelShowHelp(4013);
    // Neither file is created. The same message for .htb and .html shows that a missing file is
    // reported alike for both kinds of help.
    const std::string missing = (fs::path(m_home.Path()) / "gone.htb").string();
    const std::string missingHtml = (fs::path(m_home.Path()) / "gone.html").string();
    m_windows.helpFile = missing;
    ZelShowHelp(4013);
    m_windows.helpFile = missingHtml;
    ZelShowHelp(1);
    m_windows.helpFile.clear();
    ZelShowHelp(1);
    const auto boxes = m_ui.CallsOf("MessageBox");
    // An ASSERT, because the lines below index four boxes: one for the refused book call and three
    // for the paths that cannot be found, the empty one included.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Failed to display help!\n" + File("admin.htb") + "\nCommand = 15, Data = 4013");
    EXPECT_EQ(boxes[1].text, "Failed to locate help file " + missing);
    EXPECT_EQ(boxes[2].text, "Failed to locate help file " + missingHtml);
    EXPECT_EQ(boxes[3].text, "Failed to locate help file ");
    for (const auto& box : boxes)
        EXPECT_EQ(box.flags, XMB_OK | XMB_ICONERROR);
    EXPECT_EQ(m_windows.book.size(), 3u); // the missing files never reach the book
}

TEST(HelpLauncher, AddressesOfHtmlHelp)
{
    // The topic follows as the fragment, so a "#" in the path must become %23 or the address would
    // end its path there, and "%" becomes %25. Slashes stay. The two UTF-8 bytes C3 A9 are encoded
    // one by one as %C3%A9.
    const struct {
        const char* path;
        unsigned topic;
        const char* url;
    } kCases[] = {
        {"/opt/tavrel/help/index.html", 0, "file:///opt/tavrel/help/index.html#cshid=0"},
        {"/opt/tavrel/help/index.htm", 4013, "file:///opt/tavrel/help/index.htm#cshid=4013"},
        // What would end or change the address is encoded.
        {"/home/a b/#1/100%/help.html", 3400, "file:///home/a%20b/%231/100%25/help.html#cshid=3400"},
        {"/h\xC3\xA9lp/x.html", 1, "file:///h%C3%A9lp/x.html#cshid=1"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ZelHtml5HelpUrl(c.path, c.topic), c.url) << c.path;
}

TEST(HelpLauncher, ProgramPathsOfRegisteredCommands)
{
    // A quoted program loses its arguments, keeps its quotes and comes back in lower case. The
    // command with neither quotes nor .exe comes back whole, with its %u, and an empty command
    // stays empty.
    const struct {
        const char* command;
        const char* path;
    } kCases[] = {
        {"\"C:\\Program Files\\Web\\BROWSER.EXE\" -osint -url \"%1\"", "\"c:\\program files\\web\\browser.exe\""},
        {"\"C:\\Apps\\Edge.exe\" --single-argument %1", "\"c:\\apps\\edge.exe\""},
        {"/usr/bin/firefox %u", "/usr/bin/firefox %u"},
        {"", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ZelBrowserPathOfCommand(c.command), c.path) << c.command;
}

TEST(HelpLauncher, TheDefaultBrowserOfTheRegistryAndItsFallback)
{
    TempHome home;
    {
        // Nothing registered: the choice itself is missing.
        LogLines log;
        EXPECT_EQ(ZelGetDefaultBrowser(), "");
        EXPECT_EQ(log.Count("Failed to find the default Web Browser."), 1);
    }
    // Now the choice exists but leads nowhere, so the look-up goes on to the fallback ProgId,
    // which has no command yet either.
    RegisterBrowser("TavrelWeb");
    {
        // The ProgId has no command and neither has the fallback: each look-up logs once.
        LogLines log;
        EXPECT_EQ(ZelGetDefaultBrowser(), "");
        EXPECT_EQ(log.Count("Failed to find the default Browser Path in HKEY_CLASSES_ROOT"), 1);
        EXPECT_EQ(log.Count("Failed to find the default Web Browser."), 1);
    }
    // The steps build on each other: first only the fallback has a command and is found, then the
    // chosen ProgId gets its own command, which wins over the fallback.
    RegisterCommand(ZelHelp::kFallbackProgId, "\"C:\\Edge\\msedge.exe\" --single-argument %1");
    EXPECT_EQ(ZelGetDefaultBrowser(), "\"c:\\edge\\msedge.exe\"");
    RegisterCommand("TavrelWeb", "\"C:\\Program Files\\Web\\BROWSER.EXE\" -osint -url \"%1\"");
    EXPECT_EQ(ZelGetDefaultBrowser(), "\"c:\\program files\\web\\browser.exe\"");
    // An unregistered ProgId falls back as well, even though the user's choice has a working
    // command by now.
    EXPECT_EQ(ZelGetDefBrowserInstallPath("Other"), "\"c:\\edge\\msedge.exe\"");
}

TEST_F(ResultsHelp, HtmlHelpOpensInTheRegisteredBrowser)
{
    // A "browser" that writes the address it was given.
    const std::string seen = (fs::path(m_home.Path()) / "seen.txt").string();
    const std::string browser = (fs::path(m_home.Path()) / "browser").string();
    // The script writes to a .part file and renames it when done, so the loop that waits for the
    // file to exist cannot read half an address.
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << seen << ".part\" && mv \"" << seen << ".part\" \""
                           << seen << "\"\n";
    fs::permissions(browser, fs::perms::owner_all);
    RegisterBrowser("TavrelWeb");
    RegisterCommand("TavrelWeb", "\"" + browser + "\" \"%1\"");

    m_windows.helpFile = File("help page.html");
    ZelShowHelp(1);
    // The browser runs as a process of its own, so the test polls for its file, at most 200 times
    // 20 ms or four seconds. If the file never appears, the text stays empty and the checks below
    // fail instead of hanging.
    for (int i = 0; i < 200 && !fs::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(seen);
    std::stringstream text;
    text << in.rdbuf();
    // The contents call opens topic 0; the book is not asked.
    EXPECT_EQ(text.str(), ZelHtml5HelpUrl(m_windows.helpFile, 0));
    EXPECT_NE(text.str().find("help%20page.html#cshid=0"), std::string::npos);
    EXPECT_TRUE(m_windows.book.empty());
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());

    // A registered program that cannot be started is logged, not shown.
    RegisterCommand("TavrelWeb", "\"" + (fs::path(m_home.Path()) / "no-such-browser").string() + "\" %1");
    LogLines log;
    EXPECT_FALSE(ZelHtml5Help(m_windows.helpFile, 3400));
    EXPECT_EQ(log.Count("Failed to launch the HTML Help with this URL"), 1);
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());
}
