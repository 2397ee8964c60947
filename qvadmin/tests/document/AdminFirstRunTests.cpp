// The program's first run on an empty settings folder: the embedded default repository is made
// under $TAVREL_HOME/data/, registered as "Repository 0" and made the default, given its
// business and first administrator, and logged into; the next start opens it as it is.
#include "foundation/settings/LRegKey.h"
#include "platform/ado/sqlite/EmbeddedServer.h"
#include "platform/devkitcx/CCXAuditLogger.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/TestFolder.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/tests/support/AdminDocRecorders.h"

#include <gtest/gtest.h>

using QVFC::TPtr;

namespace {

class AdminFirstRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TAVREL_HOME", m_home.Path().c_str(), 1);
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        CAdminDoc::SetRepositoryToOpen(-1);
        m_dialogs.ScriptFirstAdministratorAndLogin();
    }
    void TearDown() override
    {
        CAuditLoggerInstance::Stop();
        CCXLogger::Destroy();
        unsetenv("TAVREL_HOME");
    }
    bool StartUp(std::unique_ptr<CAdminDoc>& doc)
    {
        doc = std::make_unique<CAdminDoc>();
        doc->SetStartupDocument(true);
        return doc->OnNewDocument();
    }

    TestFolder m_home;
    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    uitest::CScriptedUIServices m_ui;
    admintest::CScriptedDocDialogs m_dialogs{m_ui};
    // Installed, yet the start-up document opens the default without it.
    admintest::CScriptedRepositorySelection m_selection{m_ui};
};

TEST_F(AdminFirstRun, EmptyHomeMakesRegistersSetsUpAndLogsIntoTheEmbeddedDefault)
{
    std::unique_ptr<CAdminDoc> doc;
    ASSERT_TRUE(StartUp(doc));
    EXPECT_TRUE(doc->IsOpen());
    EXPECT_TRUE(m_ui.CallsOf("SelectRepository").empty());
    EXPECT_EQ(1u, m_ui.CallsOf("AskFirstAdministrator").size());
    EXPECT_EQ(1u, m_ui.CallsOf("Login").size());
    EXPECT_EQ(m_dialogs.m_loginProposals, std::vector<std::string>{"admin"}) << "the name just typed";
    EXPECT_TRUE(doc->IsAdminUser(doc->m_adminUserId));
    // An administrator's type, not the default one a new business member gets.
    TPtr<QVDB::IUser> admin = doc->GetUserFactory()->FindByUID(doc->m_adminUserId);
    ASSERT_TRUE(admin);
    TPtr<QVDB::IRole> type = admin->GetBusinessRole(doc->m_businessId);
    ASSERT_TRUE(type);
    EXPECT_EQ("Case Manager", type->GetName());
    EXPECT_EQ(1u, ado::ReadCatalogList(m_home.Path() + "/data").size());

    CRegistryReposEntry entry;
    ASSERT_TRUE(entry.FindDefault());
    EXPECT_EQ(0, entry.GetIndex());
    EXPECT_EQ("(embedded)", entry.GetHost());
    EXPECT_EQ(doc->GetTitle(), entry.GetName());
    EXPECT_EQ("Repository 0", CRegistryReposEntry::ReadDefaultRepository());
    for (const auto& line : m_sink->Lines())
        EXPECT_EQ(std::string::npos, line.text.find("first-run")) << line.text;

    // The next start opens the same repository as it is.
    doc->OnCloseDocument();
    ASSERT_TRUE(StartUp(doc));
    EXPECT_EQ(1u, m_ui.CallsOf("AskFirstAdministrator").size());
    EXPECT_EQ(m_dialogs.m_loginProposals, (std::vector<std::string>{"admin", ""})) << "a later login proposes none";
    EXPECT_EQ(1u, ado::ReadCatalogList(m_home.Path() + "/data").size());
    doc->OnCloseDocument();
}

} // namespace
