// The program's list of open documents and the step of every opening (open, window, then the
// first load), the start-up switches, the help failure texts, and renaming the open repository
// on the embedded default repository of a first run.
#include "foundation/LRegKey.h"
#include "platform/devkitcx/CCXAuditLogger.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/CAdminDocList.h"
#include "qvadmin/CRegistryReposEntry.h"
#include "qvadmin/tests/support/AdminDocRecorders.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests take message 1025 with this wParam as the sign that a document was closed and not
// merely dropped from the list.
constexpr unsigned kByeBye = 61558;

// Looks through all recorded messages, so other load steps posted before or after do not matter.
bool PostedByeBye(const admintest::CRecordingMainWindow& window)
{
    for (const auto& message : window.Messages())
        if (message.message == 1025 && message.wParam == kByeBye)
            return true;
    return false;
}

// Each row fails at a different step: a failed open stops before the window is made, a failed
// attach stops before the load, and only a full pass keeps the document.
TEST(AdminDocList, OpeningMakesTheWindowBeforeTheFirstLoadAndDropsWhatFails)
{
    struct Row {
        bool opens, attaches;
        std::vector<std::string> steps; // what happens, in order
        bool kept;
    };
    const Row rows[] = {
        {false, true, {"open"}, false},
        {true, false, {"open", "attach"}, false},
        {true, true, {"open", "attach", "load"}, true},
    };
    for (const Row& row : rows) {
        // A new window for each row keeps a message posted in one row from counting in the next.
        // It is declared before the list and therefore outlives it.
        admintest::CRecordingMainWindow window;
        std::vector<std::string> steps;
        // The callbacks note their step before answering, so a step that fails is still listed.
        CAdminDocList list([&](CAdminDoc&) { steps.push_back("open"); return row.opens; },
                           [&](CAdminDoc&) { steps.push_back("load"); });
        CAdminDoc* doc = list.OpenDocument(true, [&](CAdminDoc&) {
            steps.push_back("attach");
            return row.attaches;
        });
        EXPECT_EQ(row.steps, steps);
        EXPECT_EQ(row.kept, doc != nullptr);
        EXPECT_EQ(row.kept ? 1u : 0u, list.Count());
        // For the failed rows doc is null, so this also checks that a null pointer does not count
        // as contained.
        EXPECT_EQ(row.kept, list.Contains(doc));
        EXPECT_EQ(doc, list.First());
        // A document that opened but got no window is closed again, not just forgotten.
        EXPECT_EQ(row.opens && !row.attaches, PostedByeBye(window)) << row.steps.size();
    }
}

// Both documents open without real work, since the open callback just answers true and the load
// does nothing. What is tested is which closings are accepted and what remains in the list.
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
    // A real document that the list did not open is refused just like null, and the check after it
    // makes sure that neither attempt posted anything.
    CAdminDoc stranger;
    EXPECT_FALSE(list.CloseDocument(&stranger));
    EXPECT_FALSE(PostedByeBye(window));

    EXPECT_TRUE(list.CloseDocument(first));
    // Nothing had been posted up to here, so this message belongs to the close just made.
    EXPECT_TRUE(PostedByeBye(window));
    // From here on first serves only as an address to look up; it is no longer used as a document.
    EXPECT_FALSE(list.Contains(first));
    EXPECT_EQ(second, list.First());
    EXPECT_FALSE(list.CloseDocument(first)); // once only
    list.CloseAll();
    EXPECT_EQ(0u, list.Count());
    EXPECT_EQ(nullptr, list.First());
}

// A switch needs a leading dash or slash and must match as a whole word, in upper or lower case
// and at any position. A path such as /home/me/Embedding also begins with a slash but does not
// count.
TEST(AdminStartup, AutomationSwitchesAndHelpTexts)
{
    struct Row {
        std::vector<std::string> arguments;
        bool automation;
    };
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
    // The last argument names the failing row; the empty row needs its own text because back()
    // must not be called on an empty vector.
    for (const Row& row : rows)
        EXPECT_EQ(row.automation, AdminStartup::IsAutomationLaunch(row.arguments))
            << (row.arguments.empty() ? "" : row.arguments.back());

    EXPECT_EQ("Failed to display help topics.\n/opt/admin/Vorbex-Tavrel-Administration.htb",
              AdminStartup::HelpTopicsFailure("/opt/admin/Vorbex-Tavrel-Administration.htb"));
    EXPECT_EQ("Failed to display help.\n/opt/h.htb\nHelp ID = 61459", AdminStartup::HelpContextFailure("/opt/h.htb", 61459));
}

// Prepares a first run in a folder of its own: the scripted dialogs supply the first
// administrator's details, and the login then looks up that same user.
class AdminRename : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a test opens a document, so that the repository is looked for in the test
        // folder.
        setenv("TAVREL_HOME", m_home.Path().c_str(), 1);
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        // The choice is held by the class and not by one document, so it is set anew for each
        // test.
        CAdminDoc::SetRepositoryToOpen(-1);
        m_dialogs.m_login = [](CAdminDoc& doc, SAdminLoginResult& result) {
            // The user is searched for in the opened document itself; if it is missing, the login
            // answers false and leaves the result untouched.
            QVFC::TPtr<QVDB::IUser> user = doc.GetUserFactory()->FindByUsername("admin");
            if (user)
                result.m_userId = user->GetIdent();
            return bool(user);
        };
        SFirstAdminFields fields;
        fields.m_strUserName = "admin";
        fields.m_strLastName = "Owner";
        fields.m_strPassword = fields.m_strConfirmation = "first-run";
        m_dialogs.m_firstAdmin = {fields};
    }
    void TearDown() override
    {
        // The loggers and the environment variable belong to the whole process and would reach the
        // next test. The members, the folder among them, are destroyed only after this has run.
        CAuditLoggerInstance::Stop();
        CCXLogger::Destroy();
        unsetenv("TAVREL_HOME");
    }

    TestFolder m_home;
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    uitest::CScriptedUIServices m_ui;
    // Built on m_ui, which therefore has to be declared before it.
    admintest::CScriptedDocDialogs m_dialogs{m_ui};
};

// Follows one name through three places: the document's title, the default registry entry and,
// after closing, the title of a newly opened document.
TEST_F(AdminRename, TheNameGoesToTheRepositoryItsRegistrationAndTheTitle)
{
    CAdminDoc closed;
    // A document without an open repository refuses the new name, and its title stays empty.
    EXPECT_FALSE(AdminStartup::RenameRepository(closed, "Nowhere"));
    EXPECT_TRUE(closed.GetTitle().empty());

    // The real opening of the first run, without a load.
    CAdminDocList list({}, [](CAdminDoc&) {});
    CAdminDoc* doc = list.OpenDocument(true, [](CAdminDoc&) { return true; });
    ASSERT_NE(doc, nullptr);
    // 5 + 300 = 305 characters, of which the first 255 are kept: "Firm " and 250 times x.
    const std::string longName = "Firm " + std::string(300, 'x');
    ASSERT_TRUE(AdminStartup::RenameRepository(*doc, longName));
    EXPECT_EQ(longName.substr(0, 255), std::string(doc->GetTitle()));
    CRegistryReposEntry entry;
    ASSERT_TRUE(entry.FindDefault());
    EXPECT_EQ(doc->GetTitle(), entry.GetName());
    // The first list lets go of the repository before the second one opens it, so the name must
    // come from storage and not from the open document.
    list.CloseAll();

    // The next start reads the stored name.
    CAdminDocList again({}, [](CAdminDoc&) {});
    CAdminDoc* reopened = again.OpenDocument(true, [](CAdminDoc&) { return true; });
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(longName.substr(0, 255), std::string(reopened->GetTitle()));
}

} // namespace
