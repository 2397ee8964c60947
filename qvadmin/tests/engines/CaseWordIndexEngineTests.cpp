// The program's word-index engine end to end on every engine's case databases: a rebuild over a
// case's transcript, OCR document, key fact and annotation comment makes a build that a new
// client opens and whose words it finds, writes the case event and says so in the results; an
// update with nothing new makes no new build, and a new key fact is indexed by the next update.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "qvadmin/cases/CCaseWordIndexEngine.h"
#include "qvadmin/cases/RepositoryManagement.h"
#include "qvadmin/tests/support/ScriptedIndexWindows.h"
#include "qvadmin/tests/support/WordIndexCaseContent.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tables/CCaseSearchClientDBDelegate.h"

#include <filesystem>
#include <fstream>

using admintest::CScriptedIndexWindows;
using admintest::SIndexedWords;
using Entry = CScriptedIndexWindows::SEntry;

namespace {

namespace KS = KestrinSchema;

class CaseWordIndexEngine : public kestrintest::CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        kestrintest::CreateCaseTables(*m_setup, {KS::TVRITEM, KS::KEYFACT, KS::ANNOTATION, KS::WIDOCUMENTS,
                                                 KS::WIBUILDINFO, KS::WIVERSION, KS::CASEEVENT, KS::TVRITEMNOTE,
                                                 KS::CHARACTER, KS::TVRCONTENTVIEW, KS::TVRGROUPITEMVIEW});
        AddCaseRow();
        // As the case's creation leaves it.
        Exec("INSERT INTO WIVersion (Version, Minor) VALUES (2, 2)");
        m_connect.m_strHost = m_server;
        m_connect.m_strUserName = m_user;
        m_connect.m_Password.SetClearText(m_password.c_str());
        const std::string program = Temp() + "/program";
        std::filesystem::create_directories(program);
        std::ofstream(program + "/noise-words.txt") << "a\nthe\nof\nand\nat\nis\n";
        CRepositoryManagement::SetNoiseWordFolder(program);
        SetWordIndexEngine(&m_engine);
        m_entry.m_strName = "Harbour";
        m_entry.m_strCatalog = m_catalog;
        m_entry.m_strLocation = Temp() + "/Harbour.qvs";
        m_caseFolder = Temp() + "/Harbour.dir";
    }
    void TearDown() override
    {
        SetWordIndexEngine(nullptr);
        CRepositoryManagement::SetNoiseWordFolder("");
        CaseTest::TearDown();
    }
    std::vector<Entry> Build(bool rebuildAll)
    {
        std::vector<QVDB::SCaseEntry*> cases{&m_entry};
        CRepositoryManagement::BuildWordIndexes(&m_connect, cases, rebuildAll);
        return m_port.shown;
    }
    long ActiveBuild() { return Scalar("SELECT BuildId FROM WIBuildInfo WHERE Status = 1"); }

    // Opens a client of its own on the case's index, as a search would, and looks the words up.
    std::vector<std::string> WordsFound(const std::vector<std::string>& words)
    {
        CKestrinDB db;
        EXPECT_TRUE(db.Open(m_user.c_str(), m_password.c_str(), m_catalog.c_str(), m_server.c_str(), false,
                            m_caseFolder.c_str(), "Harbour.qvs", false, m_none));
        CCaseSearchClientDBDelegate delegate(&db);
        std::shared_ptr<CSearchCX> opened;
        EXPECT_EQ(ESCR_OK, OpenSearchClientCX(m_caseFolder + "/words.ftr/", opened, &delegate, false, false, nullptr,
                                              nullptr));
        auto* client = dynamic_cast<CSearchClient*>(opened.get());
        std::vector<std::string> found;
        if (!client)
            return found;
        EXPECT_EQ(ESCR_OK, client->InitSearch());
        for (const std::string& word : words) {
            uint32_t id = 0;
            if (client->LookupWordId(word, id))
                found.push_back(word);
        }
        client->CloseSearch();
        return found;
    }

    uitest::CScriptedUIServices m_ui;
    CScriptedIndexWindows m_port;
    CCaseWordIndexEngine m_engine;
    QVDB::SConnect m_connect{QVDB::SConnectBase::eConnectSqlServer};
    QVDB::SCaseEntry m_entry;
    std::string m_caseFolder;
    UpgradeCallbackPtr m_none;
};

} // namespace

TEST_P(CaseWordIndexEngine, ARebuildIndexesEveryKindAndAnUpdateWithNothingNewMakesNoBuild)
{
    CKestrinDB setup;
    ASSERT_TRUE(setup.Open(m_user.c_str(), m_password.c_str(), m_catalog.c_str(), m_server.c_str(), false,
                           m_caseFolder.c_str(), "Harbour.qvs", false, m_none));
    admintest::CWordIndexCaseContent(setup, m_caseFolder).Add("wharf");

    const std::string indexed = "The case named 'Harbour' was indexed successfully.";
    EXPECT_EQ((std::vector<Entry>{{indexed, indexed, ProcInfoMgmt::eInformation}}), Build(true));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM CaseEvent WHERE EventClass = 9200 AND Event = 16"));
    // Every kind has its row, indexed.
    EXPECT_EQ(4, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status = 2"));
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status <> 2"));
    const long built = ActiveBuild();
    ASSERT_GT(built, 0);
    const std::vector<std::string> words = {SIndexedWords::kTranscript, SIndexedWords::kOcr, SIndexedWords::kKeyFact,
                                            SIndexedWords::kComment, "wharf"};
    EXPECT_EQ(words, WordsFound(words));
    EXPECT_EQ(std::vector<std::string>{}, WordsFound({"absent", "wharfs"}));
    // Nothing new: the update builds nothing, and still counts as indexed.
    EXPECT_EQ((std::vector<Entry>{{indexed, indexed, ProcInfoMgmt::eInformation}}), Build(false));
    EXPECT_EQ(built, ActiveBuild());
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIBuildInfo"));

    // A new key fact: the update adds it in a new build that keeps the words before.
    Exec("INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES ('Spring', 'ebb', " + Bool(false) +
         ", 1)");
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) SELECT 21, MAX(KeyFactId) FROM KeyFact");
    EXPECT_EQ((std::vector<Entry>{{indexed, indexed, ProcInfoMgmt::eInformation}}), Build(false));
    EXPECT_NE(built, ActiveBuild());
    EXPECT_EQ((std::vector<std::string>{"ebb", SIndexedWords::kTranscript}),
              WordsFound({"ebb", SIndexedWords::kTranscript}));
}

TEST_P(CaseWordIndexEngine, AMissingFileFailsTheCaseAndACancelLeavesTheActiveBuild)
{
    CKestrinDB setup;
    ASSERT_TRUE(setup.Open(m_user.c_str(), m_password.c_str(), m_catalog.c_str(), m_server.c_str(), false,
                           m_caseFolder.c_str(), "Harbour.qvs", false, m_none));
    admintest::CWordIndexCaseContent(setup, m_caseFolder).Add("wharf");
    std::filesystem::remove(m_caseFolder + "/OCR/doc-wharf.xml");

    // The build activates without the document, which stays to be indexed; the case counts as
    // failed and gets no event.
    const std::string failed = "Failed to index the case named 'Harbour'.";
    EXPECT_EQ((std::vector<Entry>{{failed, failed, ProcInfoMgmt::eError}}), Build(true));
    EXPECT_EQ(1, Lines("SearchClientBuildUI() failed. 36", CXLOG_ERROR));
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status = 1 AND Type = 2"));
    EXPECT_EQ(3, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status = 2"));
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM CaseEvent"));
    const long active = ActiveBuild();
    ASSERT_GT(active, 0);
    EXPECT_EQ((std::vector<std::string>{SIndexedWords::kComment}), WordsFound({SIndexedWords::kComment, "lighthouse"}));

    // Cancelled while the file is back: the active build stays, the document is still to index.
    std::ofstream(m_caseFolder + "/OCR/doc-wharf.xml")
        << "<?xml version=\"1.0\"?><Doc><Page><Word>lighthouse</Word></Page></Doc>";
    m_port.cancelAtCase = "Harbour";
    EXPECT_EQ((std::vector<Entry>{{"Process canceled.", "Process canceled at the user's request.",
                                   ProcInfoMgmt::eInformation}}),
              Build(false));
    EXPECT_EQ(active, ActiveBuild());
    EXPECT_EQ(1, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status = 1 AND Type = 2 AND LocalId = 1"));
}

TAVREL_ENGINE_SUITE(CaseWordIndexEngine);
