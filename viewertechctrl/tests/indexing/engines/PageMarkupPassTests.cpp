// The case upgrade's page markup pass through the content indexer on every engine: a document's
// PEX file with stale page and word information is regenerated, and the new PageML and OCR.xml
// are stored in it.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "kestrindb/core/KestrinCaseUpgradeContext.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "kestrindb/upgrade/UpdatePageML.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "viewertechctrl/indexing/CViewerTechCaseContentIndexer.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace KU = KestrinCaseUpgrade;
namespace fs = std::filesystem;

namespace {

class CContext : public KU::IStepContext {
public:
    explicit CContext(CKestrinDB& db) : m_db(db) {}
    CKestrinDB& Database() override { return m_db; }
    CCorvantisDBCreator* GetDBCreator() override { return nullptr; }
    bool IsPageMarkupSuppressed() const override { return false; }
    std::unique_ptr<KU::ICaseContentIndexer> NewContentIndexer() override { return ViewerTechContentIndexerFactory()(); }

private:
    CKestrinDB& m_db;
};

class PageMarkupPass : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        m_home = std::make_unique<kestrintest::CHome>(Temp() + "/home");
        m_server = IsPg() ? Cluster().host + "," + Cluster().port : "(embedded)" + Temp() + "/server";
        m_user = IsPg() ? Cluster().user : "";
        m_password = IsPg() ? Cluster().password : "";
        static std::atomic<int> n{0};
        m_catalog = "Markup_" + std::to_string(getpid()) + "_" + std::to_string(n++);
        CCorvantisDBCreator creator;
        CString catalog(m_catalog.c_str());
        creator.CreateSqlDb(m_server, catalog, m_user, m_password, "", false, &GetKestrinSchema(), nullptr);
        creator.ReleaseInterfaces();
        m_db = std::make_unique<CKestrinDB>();
        UpgradeCallbackPtr none;
        ASSERT_TRUE(m_db->Open(m_user.c_str(), m_password.c_str(), m_catalog.c_str(), m_server.c_str(), false,
                               (Temp() + "/" + m_catalog + ".mdf").c_str(), "Case", false, none));
        ASSERT_TRUE(m_db->AddInitialRecords(false, false));
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
        ASSERT_TRUE(ViewerTechAddRef());
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            ViewerTechRelease();
            SetViewerTechFolder("");
            m_db.reset();
            CCorvantisDBCreator creator;
            creator.DetachSqlDb(m_server.c_str(), m_catalog.c_str(), m_user.c_str(), m_password.c_str(), nullptr,
                                false, true);
        }
        m_home.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<kestrintest::CHome> m_home;
    std::unique_ptr<CKestrinDB> m_db;
    std::string m_server, m_user, m_password, m_catalog;
};

TEST_P(PageMarkupPass, RegeneratesAndStoresThePageAndWordInformation)
{
    std::string error;
    const std::string f = m_db->GetDialect().BoolLiteral(false);
    ASSERT_TRUE(m_db->ExecuteNoRecords("INSERT INTO Document (GUID, Name, HasOCR, IsImage) VALUES ('doc-1', 'D', " + f +
                                           ", " + f + ")",
                                       &error))
        << error;
    const std::string pex = m_db->GetDocumentPath("doc-1");
    fs::create_directories(fs::path(pex).parent_path());
    const fs::path work = Temp() + "/work";
    fs::create_directories(work);
    std::string text;
    for (int i = 0; i < 150; ++i)
        text += "line " + std::to_string(i) + " of the document\n";
    std::ofstream(work / "d.txt") << text;
    std::ofstream(work / "pm.xml") << "<pageml><page ordinal=\"1\" name=\"1\"><body><b startoffset=\"0\" endoffset=\"9\"/>"
                                      "</body></page></pageml>";
    std::ofstream(work / "wi.xml") << "<searchml/>";
    ASSERT_EQ(0, CPEXFileFactory::ConstructFilterPEXFile(pex.c_str(), (work / "d.txt").c_str(), 1, "doc-1", "D", 1,
                                                         (work / "pm.xml").c_str(), (work / "wi.xml").c_str()));

    CContext context(*m_db);
    EXPECT_EQ(1, UpdatePageML(*m_db, context, nullptr).DoUpdate());
    EXPECT_EQ(0, kestrintest::CountLines(*m_home->sink, "failed to fix pex file"));

    std::unique_ptr<KU::ICaseContentIndexer> indexer = context.NewContentIndexer();
    ASSERT_TRUE(indexer->Open(pex, false, false));
    EXPECT_EQ(3, indexer->GetNumPages());
    std::string word;
    uint16_t page = 0;
    uint32_t position = 0;
    uint8_t line = 0;
    int words = 0;
    while (indexer->GetNextWord(word, page, position, line))
        ++words;
    EXPECT_EQ(150 * 5, words);
    EXPECT_EQ(3, page);
}

TAVREL_ENGINE_SUITE(PageMarkupPass);

} // namespace
