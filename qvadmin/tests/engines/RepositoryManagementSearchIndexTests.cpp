// The service's search-index command over the word-index build of repository cases on every
// engine's case databases: mode 1 rebuilds each listed case's index, mode 0 updates it.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "qvadmin/cases/RepositoryManagement.h"
#include "qvadmin/repoimport/CImportRepositoryPropertySheet.h"
#include "qvadmin/repositories/CRepositoryManagementService.h"
#include "qvadmin/tests/support/FakeWordIndexEngine.h"
#include "qvadmin/tests/support/ScriptedIndexWindows.h"

#include <filesystem>
#include <fstream>

namespace {

namespace KS = KestrinSchema;

// Gives each dialog call a fixed answer and shows nothing. The service takes its windows at
// construction, so a test of the index command has to supply them.
class CNoWindows : public IRepositoryManagementWindows {
public:
    int ShowManageRepositories(CAdminDoc*, bool, int&) override { return 2; }
    bool CreateRepository(int&) override { return false; }
    bool ChangeRepositoryName(QVFC::LString&) override { return false; }
    int RunImportWizard(CImportRepositoryPropertySheet&) override { return 2; }
};

class ServiceSearchIndexes : public kestrintest::CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        // A skip in the base SetUp only ends that call, so this check keeps the rest from using a
        // server that is not there.
        if (IsSkipped())
            return;
        m_connect.m_strHost = m_server;
        m_connect.m_strUserName = m_user;
        m_connect.m_Password.SetClearText(m_password.c_str());
        const std::string folder = Temp() + "/program";
        std::filesystem::create_directories(folder);
        // The stream is a temporary that closes at the end of this statement, so the words are on
        // disk before the folder is handed over.
        std::ofstream(folder + "/noise-words.txt") << "a\nthe\n";
        CRepositoryManagement::SetNoiseWordFolder(folder);
        for (const char* name : {"Alpha", "Beta"}) {
            const std::string catalog = NewCatalog();
            auto db = Connect(catalog);
            kestrintest::CreateCaseTables(*db);
            kestrintest::CreateCaseTables(*db, {KS::CASEEVENT});
            std::string error;
            ASSERT_TRUE(db->ExecuteNoRecords("INSERT INTO CaseInfo (Version, Flags, GUID, AutoTagColor, EncStatus, "
                                             "MinorVersion) VALUES (22, 0, 'g', 255, NULL, 1)",
                                             &error))
                << error;
            auto entry = std::make_unique<QVDB::SCaseEntry>();
            entry->m_strName = name;
            entry->m_strCatalog = catalog;
            // The file name in this path is how the fake engine's calls name the case, as in
            // "Alpha.qvs build".
            entry->m_strLocation = Temp() + "/" + name + ".qvs";
            m_entries.push_back(std::move(entry));
        }
    }
    void TearDown() override
    {
        // The folder is set through a static call and would outlive this test, so it is replaced
        // here.
        CRepositoryManagement::SetNoiseWordFolder("");
        CaseTest::TearDown();
    }

    // The test hands neither the port nor the engine to the service, yet reads the run from both,
    // so they must live as long as the fixture.
    uitest::CScriptedUIServices m_ui;
    admintest::CScriptedIndexWindows m_port;
    admintest::CFakeWordIndexEngine m_engine;
    QVDB::SConnect m_connect{QVDB::SConnectBase::eConnectSqlServer};
    // Owns the entries; the service only gets raw pointers to them.
    std::vector<std::unique_ptr<QVDB::SCaseEntry>> m_entries;
};

TEST_P(ServiceSearchIndexes, ModeOneRebuildsAndModeZeroUpdatesEachCase)
{
    CNoWindows windows;
    CRepositoryManagementService service(windows);
    const std::vector<QVDB::SCaseEntry*> cases{m_entries[0].get(), m_entries[1].get()};
    service.UpdateSearchIndexes(m_connect, cases, 1);
    service.UpdateSearchIndexes(m_connect, cases, 0);
    std::vector<std::string> builds;
    // The engine also records other calls, such as "Alpha.qvs open". The leading space in " build"
    // picks the command after the case name.
    for (const std::string& call : m_engine.calls)
        if (call.find(" build") != std::string::npos)
            builds.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"Alpha.qvs build all", "Beta.qvs build all", "Alpha.qvs build",
                                        "Beta.qvs build"}),
              builds);
    // The port's calls are not cleared between the two runs, so index 1 is still the caption of
    // the mode 1 run, just after its window was opened.
    EXPECT_EQ("Caption Rebuilding search indexes ...", m_port.calls.at(1));
    // Both runs together must have closed as many engine sessions as they opened.
    EXPECT_EQ(0, m_engine.openSessions);
}

TAVREL_ENGINE_SUITE(ServiceSearchIndexes);

} // namespace
