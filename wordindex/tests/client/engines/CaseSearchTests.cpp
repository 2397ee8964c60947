// Searching a case's word index on every engine: the case's key facts synchronised into its
// word-index tables, built and searched through the case database's delegate. The document
// filter is the case database's, kept between searches while the case's change stamp stays.
#include "CorvantisDB/schema/StoredSql.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/tables/CCaseSearchClientDBDelegate.h"
#include "wordindex/tables/CCaseWIContentSource.h"
#include "wordindex/tables/CSyncWIDocumentsTable.h"
#include "wordindex/tests/support/BuildTestSupport.h"

#include <set>

namespace {
namespace KS = KestrinSchema;

// The whole case's filter takes the four main kinds with the others it names.
constexpr uint32_t kMainKinds = 0x0F, kWithKeyFacts = kMainKinds | 0x20;

class CaseSearch : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::KEYFACT, KS::WIDOCUMENTS, KS::WIBUILDINFO, KS::WIVERSION};
    }
    void SetUp() override
    {
        OpenedCaseTest::SetUp();
        if (IsSkipped())
            return;
        // The whole case's filter joins the case's real content view.
        std::string view = LoadStoredSql(1114, m_setup->GetDialect().StoredSqlEngine()).str();
        view.replace(view.find("@ObjectName"), 11, "TVRContentView");
        Exec(view);
    }
    void TearDown() override
    {
        m_client.reset(); // before the case closes
        OpenedCaseTest::TearDown();
    }
    uint32_t AddKeyFact(const std::string& title, const std::string& description)
    {
        Exec("INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES (" + Quoted(title) + ", " +
             Quoted(description) + ", " + Bool(false) + ", 1)");
        const long id = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (21, " + std::to_string(id) + ")");
        return static_cast<uint32_t>(id);
    }
    // The case's content into its word-index tables, then an update (or a rebuild) of the index.
    void SyncAndBuild(bool rebuild)
    {
        CCaseWIContentSource source(&m_db);
        CSyncWIDocumentsTable sync(&source, &m_delegate);
        ASSERT_TRUE(sync.UpdateSearchFiles());
        witest::CRecordingProgress sink;
        std::vector<CDocumentDir> folders;
        for (uint32_t kind = 1; kind <= 5; ++kind)
            folders.push_back({kind, Temp() + "/content/"});
        ASSERT_EQ(ESCR_OK, m_client->BuildIndex(&sink, static_cast<unsigned>(folders.size()), folders.data(), nullptr,
                                                rebuild ? 1 : 0, nullptr, true));
    }
    std::set<uint32_t> Found(const std::string& text, uint32_t kinds = kWithKeyFacts)
    {
        CSearchResultSet results;
        results.SetName(Temp() + "/results" + std::to_string(++m_n));
        EXPECT_EQ(ESCR_OK, m_client->Search(text, &results, nullptr, kinds, nullptr, 0)) << text;
        std::set<uint32_t> out;
        for (uint32_t i = 0; i < results.GetCount(); ++i)
            out.insert(results.GetAt(i).Get().localId);
        return out;
    }

    CCaseSearchClientDBDelegate m_delegate{&m_db};
    std::unique_ptr<CSearchClient> m_client;
    int m_n = 0;
};

} // namespace

TEST_P(CaseSearch, KeyFactsAreFoundByTheirWordsThroughTheCaseDatabase)
{
    const uint32_t contract = AddKeyFact("Signed contract", "the buyer signed in March");
    const uint32_t payment = AddKeyFact("Late payment", "the buyer paid in June");
    const uint32_t meeting = AddKeyFact("Board meeting", "minutes were signed");
    Exec("INSERT INTO WIVersion (Version, Minor) VALUES (2, 2)");
    m_client = std::make_unique<CSearchClient>(&m_delegate, false, nullptr);
    ASSERT_EQ(ESCR_OK, m_client->Open(Temp() + "/words.ftr/", true, nullptr));
    SyncAndBuild(true);

    const struct {
        const char* text;
        std::set<uint32_t> docs;
    } cases[] = {
        {"signed", {contract, meeting}},
        {"buyer & june", {payment}},
        {"march june", {contract, payment}},
        {"signed % minutes", {contract}},
        {"\"buyer paid\"", {payment}},
        {"\"buyer signed\"", {contract}},
        {"board /1 minutes", {}},
        {"board /3 minutes", {meeting}},
        {"pa!", {payment}},
        {"nowhere", {}},
    };
    for (const auto& t : cases)
        EXPECT_EQ(t.docs, Found(t.text)) << t.text;
    // Without the key-fact kind the filter lets none of them through.
    EXPECT_EQ((std::set<uint32_t>{}), Found("signed", kMainKinds));

    // The filter's documents are kept only while the case is unchanged: a row no longer indexed
    // drops out at once, whether another connection changed it or the case's own.
    EXPECT_EQ((std::set<uint32_t>{contract, meeting}), Found("signed"));
    const std::string stamp = m_delegate.GetDocumentFilterStamp();
    EXPECT_FALSE(stamp.empty()) << "every engine here has a change stamp";
    Exec("UPDATE WIDocuments SET Status = 1 WHERE Type = 10 AND LocalId = " + std::to_string(meeting));
    EXPECT_NE(stamp, m_delegate.GetDocumentFilterStamp());
    EXPECT_EQ((std::set<uint32_t>{contract}), Found("signed"));
    Exec("UPDATE WIDocuments SET Status = 2 WHERE Type = 10 AND LocalId = " + std::to_string(meeting));
    EXPECT_EQ((std::set<uint32_t>{contract, meeting}), Found("signed"));
    std::string error;
    ASSERT_TRUE(m_db.ExecuteNoRecords("UPDATE WIDocuments SET Status = 1 WHERE Type = 10 AND LocalId = " +
                                          std::to_string(contract),
                                      &error))
        << error;
    EXPECT_EQ((std::set<uint32_t>{meeting}), Found("signed"));
    ASSERT_TRUE(m_db.ExecuteNoRecords("UPDATE WIDocuments SET Status = 2 WHERE Type = 10 AND LocalId = " +
                                          std::to_string(contract),
                                      &error))
        << error;
    EXPECT_EQ((std::set<uint32_t>{contract, meeting}), Found("signed"));

    // A key fact taken from the case: after the next synchronisation and update it is gone.
    Exec("DELETE FROM TVRItem WHERE ItemType = 21 AND LegacyId = " + std::to_string(contract));
    Exec("DELETE FROM KeyFact WHERE KeyFactId = " + std::to_string(contract));
    SyncAndBuild(false);
    EXPECT_EQ((std::set<uint32_t>{meeting}), Found("signed"));
    EXPECT_EQ((std::set<uint32_t>{payment}), Found("buyer"));
}

TEST_P(CaseSearch, AContentRestrictionListKeepsTheSearchToItsDocuments)
{
    const uint32_t contract = AddKeyFact("Signed contract", "the buyer signed in March");
    const uint32_t payment = AddKeyFact("Late payment", "the buyer signed in June");
    const uint32_t meeting = AddKeyFact("Board meeting", "minutes were signed");
    Exec("INSERT INTO WIVersion (Version, Minor) VALUES (2, 2)");
    m_client = std::make_unique<CSearchClient>(&m_delegate, false, nullptr);
    ASSERT_EQ(ESCR_OK, m_client->Open(Temp() + "/words.ftr/", true, nullptr));
    SyncAndBuild(true);
    ASSERT_EQ((std::set<uint32_t>{contract, payment, meeting}), Found("signed"));

    // By content item (key facts are type 10) and by WIDocId; both lists together add up.
    SDocumentFilterLists byItem;
    byItem.keys = {CSearchClient::ContentKey(10, contract), CSearchClient::ContentKey(10, meeting),
                   CSearchClient::ContentKey(1, payment)};
    m_client->SetContentRestrictionLists(byItem);
    EXPECT_EQ((std::set<uint32_t>{contract, meeting}), Found("signed")) << "a key of another type names nothing";
    EXPECT_EQ((std::set<uint32_t>{contract}), Found("buyer"));
    SDocumentFilterLists byId;
    byId.values = {static_cast<uint32_t>(Scalar("SELECT WIDocId FROM WIDocuments WHERE Type = 10 AND LocalId = " +
                                                std::to_string(payment)))};
    m_client->SetContentRestrictionLists(byId);
    EXPECT_EQ((std::set<uint32_t>{payment}), Found("signed"));
    byId.keys = {CSearchClient::ContentKey(10, meeting)};
    m_client->SetContentRestrictionLists(byId);
    EXPECT_EQ((std::set<uint32_t>{payment, meeting}), Found("signed"));
    // The case's filter still applies beneath the lists.
    EXPECT_EQ((std::set<uint32_t>{}), Found("signed", kMainKinds));
    // Cleared, the whole case is searched again.
    m_client->SetContentRestriction(0);
    EXPECT_FALSE(m_client->GetContentRestrictionLists().InUse());
    EXPECT_EQ((std::set<uint32_t>{contract, payment, meeting}), Found("signed"));
}

TAVREL_ENGINE_SUITE(CaseSearch);
