// The case database's delegate through the engine's delegate interface, on every engine: the
// first open makes the real index files, the live ids become a lookup table, the engine's sets
// are the case database's rows and their statuses are written back.
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "wordindex/files/CCreateSearchFiles.h"
#include "wordindex/tables/CCaseSearchClientDBDelegate.h"

#include <filesystem>
#include <memory>

namespace {
namespace KS = KestrinSchema;
namespace fs = std::filesystem;

class CaseDelegate : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::WIDOCUMENTS, KS::WIBUILDINFO, KS::WIVERSION};
    }
    void AddRow(long localId, long type, long status)
    {
        Exec("INSERT INTO WIDocuments (LocalId, Type, Status, Name) VALUES (" + std::to_string(localId) + ", " +
             std::to_string(type) + ", " + std::to_string(status) + ", 'n')");
    }
};

} // namespace

TEST_P(CaseDelegate, OpensBuildsAndWalksThroughTheInterface)
{
    CCaseSearchClientDBDelegate delegate(&m_db);
    ISearchClientDBDelegate& engine = delegate;
    const std::string main = Temp() + "/words.ftr/";
    EXPECT_EQ(ESCR_NO_ACTIVE_BUILD, engine.Open(main, false));
    ASSERT_EQ(ESCR_OK, engine.Open(main, true));
    uint32_t build = 0, wheel = 0, status = 0;
    ASSERT_EQ(ESCR_OK, engine.GetActiveBuildID(build, wheel, status, false));
    EXPECT_EQ(4u, status);
    for (const char* file : CCreateSearchFiles::kIndexFiles)
        EXPECT_TRUE(fs::is_regular_file(main + std::to_string(build) + "/" + file)) << file;
    EXPECT_TRUE(fs::is_directory(main + "wheel." + std::to_string(wheel)));

    // Live ids of a kind as a lookup table, ascending; an empty kind leaves it closed.
    AddRow(9, 10, 2);
    AddRow(3, 10, 1);
    AddRow(5, 10, 3);
    TLookupTable<SLookDocIdRow> ids;
    ASSERT_TRUE(engine.GetLocalIds(8, ids));
    EXPECT_EQ(0u, ids.GetCount());
    ASSERT_TRUE(engine.GetLocalIds(10, ids));
    ASSERT_EQ(2u, ids.GetCount());
    EXPECT_EQ((SLookDocIdRow{3, 10}), *ids.GetAt(0));
    EXPECT_EQ((SLookDocIdRow{9, 10}), *ids.GetAt(1));
    // Many ids: every row, in order, across the writes that carry them.
    Exec("INSERT INTO WIDocuments (LocalId, Type, Status, Name) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
         "SELECT i + 1 FROM n WHERE i < 20000) SELECT 3 * i, 11, 2, 'n' FROM n");
    TLookupTable<SLookDocIdRow> many;
    ASSERT_TRUE(engine.GetLocalIds(11, many));
    ASSERT_EQ(20000u, many.GetCount());
    for (uint32_t i = 0; i < 20000; ++i)
        ASSERT_EQ((SLookDocIdRow{3 * (i + 1), 11}), *many.GetAt(i)) << i;
    Exec("DELETE FROM WIDocuments WHERE Type = 11");

    std::unique_ptr<IDocumentsTableSet> set(engine.CreateDocumentsTableSet());
    ASSERT_TRUE(engine.OpenDocumentsToIndex(set.get(), true));
    ASSERT_EQ(2u, set->GetCount());
    ASSERT_TRUE(set->MoveFirst());
    do
        set->SetStatus(2);
    while (set->MoveNext());
    ASSERT_TRUE(engine.UpdateDocumentsStatus(set.get()));
    EXPECT_EQ(2, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status = 2"));

    const SDocumentFilterLists lists{{1}, {}};
    const uint32_t keyFacts = 10;
    EXPECT_EQ(ESCR_OK, engine.OpenDocumentFilter(set.get(), 0, nullptr, &keyFacts, 0x0F, 0, &lists));
    EXPECT_EQ(2u, set->GetCount());
    // Without a group, a type or all four main kinds no statement is formed. (The whole case
    // with lists in use is searched in CaseSearch: the client narrows its rows by the lists.)
    EXPECT_EQ(ESCR_DB_QUERY_FAILED, engine.OpenDocumentFilter(set.get(), 0, nullptr, nullptr, 0x03, 0, &lists));

    // A set of another kind is refused, not read.
    class CForeign : public IDocumentsTableSet {
        uint32_t GetDocId() override { return 0; }
        uint32_t GetLocalId() override { return 0; }
        uint32_t GetDocType() override { return 0; }
        uint32_t GetStatus() override { return 0; }
        void GetName(CString&) override {}
        void SetStatus(uint32_t) override {}
        bool IsValid() override { return true; }
        bool MoveFirst() override { return true; }
        bool MoveNext() override { return false; }
        bool Close() override { return true; }
        uint32_t GetCount() override { return 1; }
        bool Reserved() override { return false; }
    } foreign;
    EXPECT_FALSE(engine.UpdateDocumentsStatus(&foreign));
    EXPECT_FALSE(engine.OpenDocumentsToIndex(&foreign, true));
}

TEST_P(CaseDelegate, ABuildsStatusesAndActivationStandOrFallTogether)
{
    CCaseSearchClientDBDelegate delegate(&m_db);
    ISearchClientDBDelegate& engine = delegate;
    ASSERT_EQ(ESCR_OK, engine.Open(Temp() + "/words.ftr/", true));
    uint32_t build = 0, wheel = 0, status = 0;
    ASSERT_EQ(ESCR_OK, engine.GetActiveBuildID(build, wheel, status, false));
    AddRow(3, 10, 1);
    const long doc = Scalar("SELECT WIDocId FROM WIDocuments");

    ASSERT_TRUE(engine.BeginTransaction());
    ASSERT_TRUE(engine.SetDocumentStatus(static_cast<uint32_t>(doc), 2));
    ASSERT_TRUE(engine.SetBuildStatus(build, 7));
    ASSERT_TRUE(engine.RollbackTransaction());
    EXPECT_EQ(1, Scalar("SELECT Status FROM WIDocuments"));
    EXPECT_EQ(4, Scalar("SELECT Status FROM WIBuildInfo WHERE BuildId = " + std::to_string(build)));

    ASSERT_TRUE(engine.BeginTransaction());
    ASSERT_TRUE(engine.SetDocumentStatus(static_cast<uint32_t>(doc), 2));
    ASSERT_TRUE(engine.SetBuildStatus(build, 7));
    ASSERT_TRUE(engine.CommitTransaction());
    EXPECT_EQ(2, Scalar("SELECT Status FROM WIDocuments"));
    EXPECT_EQ(7, Scalar("SELECT Status FROM WIBuildInfo WHERE BuildId = " + std::to_string(build)));
}

TAVREL_ENGINE_SUITE(CaseDelegate);
