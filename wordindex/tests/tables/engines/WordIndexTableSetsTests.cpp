// The query sets of the word-index tables over a case database made by the case creation, on
// every engine: reading, writing, and ids that are never handed out twice.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/tables/WordIndexTableSets.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace qvdbwi;

// Checked at compile time: if the two sets of table ids drift apart, the build stops instead of a
// query set addressing the wrong table.
static_assert(kWIDocuments == KestrinSchema::WIDOCUMENTS && kWIBuildInfo == KestrinSchema::WIBUILDINFO &&
                  kWIVersion == KestrinSchema::WIVERSION,
              "the sets address the case schema's word-index tables");

namespace {
// The order by id lets the tests compare rows by position, as with Documents()[1] for the second
// document added.
constexpr const char* kAllDocuments = "SELECT WIDocId, LocalId, Type, Status, Name FROM WIDocuments ORDER BY WIDocId";
constexpr const char* kAllBuilds = "SELECT BuildId, Status, WordWheelBuildId FROM WIBuildInfo ORDER BY BuildId";

// Gives each test a new case database, made through the normal case creation and then opened as
// m_case, so the tables start with what the creation puts there.
class WordIndexTables : public kestrintest::CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before a database is made.
        if (IsSkipped())
            return;
        // The creation call below takes no user or password, so the encrypted login is stored for
        // the server before it.
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        writer.EncryptText(m_user, login);
        writer.EncryptText(m_password, password);
        ASSERT_TRUE(writer.WriteLoginInfo(m_server, login, password, false));
        // The process id keeps the database names of test processes running at the same time
        // apart.
        CString catalog("WICase_" + std::to_string(getpid()));
        const std::string dataPath = Temp() + "/WICase.mdf";
        CKestrinDB maker;
        maker.CreateSqlServerDatabase(catalog, m_server.c_str(), dataPath.c_str(), false, true, false, nullptr);
        // Recorded before the open is asserted, so the base fixture knows the name even if opening
        // fails.
        m_catalogs.push_back(catalog.str());
        UpgradeCallbackPtr none;
        ASSERT_TRUE(m_case.Open(m_user.c_str(), m_password.c_str(), catalog.str().c_str(), m_server.c_str(), false,
                                dataPath.c_str(), "Case", true, none));
    }
    void TearDown() override
    {
        // The case is closed first, so its connection is no longer open when the base fixture
        // tears down.
        m_case.Close();
        CaseTest::TearDown();
    }

    struct SDoc {
        uint32_t docId, localId, type, status;
        std::string name;
        // The defaulted comparison covers the five fields, which lets whole row lists be compared
        // in one check.
        bool operator==(const SDoc&) const = default;
    };
    // Opens a new set on each call, so it returns what the database holds now and not what an
    // earlier set had read. An empty table ends the loop at MoveFirst and gives an empty list.
    std::vector<SDoc> Documents()
    {
        std::vector<SDoc> rows;
        CDocumentsTableSet set(&m_case);
        EXPECT_TRUE(set.OpenReadOnly(kAllDocuments));
        for (bool more = set.MoveFirst(); more; more = set.MoveNext())
            rows.push_back({set.GetDocId(), set.GetLocalId(), set.GetType(), set.GetStatus(), set.GetName().str()});
        return rows;
    }
    // Adds a row with status 1 and returns the id the database gave it.
    uint32_t AddDocument(uint32_t localId, uint32_t type, const std::string& name)
    {
        CDocumentsTableSet set(&m_case);
        // The condition 1 = 0 matches no row: the set gets its columns and can take a new record
        // without loading existing ones.
        EXPECT_TRUE(set.OpenUpdatable("SELECT WIDocId, LocalId, Type, Status, Name FROM WIDocuments WHERE 1 = 0"));
        EXPECT_TRUE(set.MakeNewRecord());
        EXPECT_TRUE(set.SetLocalId(localId) && set.SetType(type) && set.SetStatus(1) && set.SetName(CString(name)));
        EXPECT_TRUE(set.SaveCurrentRecordset());
        _variant_t id;
        // The highest id is the new row's only while ids keep rising and nobody else writes. If a
        // freed top id were handed out again, this would return that old id and the comparisons in
        // the tests would fail.
        EXPECT_TRUE(m_case.ExecuteScalar("SELECT MAX(WIDocId) FROM WIDocuments", id));
        return static_cast<uint32_t>(id.ToInt64());
    }
    // Deletes the first row of the statement, not all matches. Without a match it stops at
    // MoveFirst and returns false.
    bool DeleteWhere(const std::string& sql)
    {
        CDocumentsTableSet set(&m_case);
        return set.OpenUpdatable(sql) && set.MoveFirst() && set.DeleteCurrentRecord();
    }

    CKestrinDB m_case;
};
} // namespace

TEST_P(WordIndexTables, DocumentRowsAreWrittenReadAndNeverGetAnIdTwice)
{
    EXPECT_TRUE(Documents().empty());
    const uint32_t first = AddDocument(12, 2, "0c1d.xml");
    // The same local id as the row before with another type: LocalId alone does not identify a
    // row.
    const uint32_t second = AddDocument(12, 5, "0c1d.pex");
    const uint32_t third = AddDocument(40, 8, "");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ((std::vector<SDoc>{{first, 12, 2, 1, "0c1d.xml"}, {second, 12, 5, 1, "0c1d.pex"}, {third, 40, 8, 1, ""}}),
              Documents());

    // The updatable set writes a status back into its row.
    {
        CDocumentsTableSet set(&m_case);
        ASSERT_TRUE(set.OpenUpdatable("SELECT WIDocId, LocalId, Type, Status, Name FROM WIDocuments WHERE WIDocId = " +
                                      std::to_string(second)));
        ASSERT_TRUE(set.MoveFirst());
        EXPECT_TRUE(set.SetStatus(3));
        // SetStatus changes the current record; this call writes it to the table, which the fresh
        // read after the next block confirms.
        EXPECT_TRUE(set.SaveCurrentRecordset());
    }
    // The read-only set is a snapshot that does not write.
    {
        CDocumentsTableSet set(&m_case);
        ASSERT_TRUE(set.OpenReadOnly(kAllDocuments));
        ASSERT_TRUE(set.MoveFirst());
        EXPECT_EQ(3u, set.GetSize());
    }
    EXPECT_EQ(3u, Documents()[1].status);

    // A removed document's id is never given to a new one, which would inherit its hits.
    ASSERT_TRUE(DeleteWhere("SELECT WIDocId, LocalId, Type, Status, Name FROM WIDocuments WHERE WIDocId = " +
                            std::to_string(third)));
    // The deleted row had the highest id, the case in which taking the highest remaining id plus
    // one would give the same id again.
    const uint32_t fourth = AddDocument(41, 10, "");
    EXPECT_GT(fourth, third);
    // Also after the table was emptied.
    std::string error;
    // With no rows left, the next id cannot come from the table's contents; a counter that
    // restarted would show here.
    ASSERT_TRUE(m_case.ExecuteNoRecords("DELETE FROM WIDocuments", &error)) << error;
    EXPECT_GT(AddDocument(1, 1, "t.ptx"), fourth);

    // This set reads two columns only. After the emptying one row remains, local id 1 of type 1,
    // so MoveNext has nowhere to go.
    CDocumentsLocalIdTableSet ids(&m_case);
    ASSERT_TRUE(ids.OpenReadOnly("SELECT LocalId, Type FROM WIDocuments ORDER BY LocalId"));
    ASSERT_TRUE(ids.MoveFirst());
    EXPECT_EQ(1u, ids.GetLocalId());
    EXPECT_EQ(1u, ids.GetType());
    EXPECT_FALSE(ids.MoveNext());
}

TEST_P(WordIndexTables, BuildAndVersionRowsOfANewCase)
{
    // The index lies where the case says its word-index folder is.
    EXPECT_EQ(WordIndexFiles::MainFolder(m_case.GetCaseFolder()), m_case.GetWordIndexFolder());

    // The case creation's first build and layout version.
    {
        CBuildInfoTableSet builds(&m_case);
        ASSERT_TRUE(builds.OpenReadOnly(kAllBuilds));
        ASSERT_TRUE(builds.MoveFirst());
        EXPECT_EQ(1u, builds.GetBuildId());
        EXPECT_EQ(1u, builds.GetStatus());
        EXPECT_EQ(1u, builds.GetWordWheelBuildId());
        EXPECT_FALSE(builds.MoveNext());
    }
    {
        CVersioningTableSet version(&m_case);
        ASSERT_TRUE(version.OpenReadOnly("SELECT Version, Minor FROM WIVersion"));
        ASSERT_TRUE(version.MoveFirst());
        EXPECT_EQ(2u, version.GetVersion());
        // Null is checked apart from the value, so a missing minor version is told from a wrong
        // one.
        EXPECT_FALSE(version.IsMinorNull());
        EXPECT_EQ(2u, version.GetMinor());
    }

    // A new build row through the updatable set; a build id that was deleted is never reused,
    // since it would name a folder of a retired build.
    auto addBuild = [&](uint32_t status) {
        // Works as AddDocument does: an empty updatable set, one new record, then the highest id
        // as the new one. The build id itself is never set, as the database assigns it.
        CBuildInfoTableSet builds(&m_case);
        EXPECT_TRUE(builds.OpenUpdatable("SELECT BuildId, Status, WordWheelBuildId FROM WIBuildInfo WHERE 1 = 0"));
        EXPECT_TRUE(builds.MakeNewRecord());
        EXPECT_TRUE(builds.SetStatus(status) && builds.SetWordWheelBuildId(1));
        EXPECT_TRUE(builds.SaveCurrentRecordset());
        _variant_t id;
        EXPECT_TRUE(m_case.ExecuteScalar("SELECT MAX(BuildId) FROM WIBuildInfo", id));
        return static_cast<uint32_t>(id.ToInt64());
    };
    const uint32_t second = addBuild(0);
    EXPECT_GT(second, 1u);
    {
        CBuildInfoTableSet builds(&m_case);
        ASSERT_TRUE(builds.OpenUpdatable("SELECT BuildId, Status, WordWheelBuildId FROM WIBuildInfo WHERE BuildId = " +
                                         std::to_string(second)));
        ASSERT_TRUE(builds.MoveFirst());
        ASSERT_TRUE(builds.DeleteCurrentRecord());
    }
    // Once the second build is deleted only build 1 is left, so an id derived from the remaining
    // rows would repeat the deleted one.
    EXPECT_GT(addBuild(0), second);
}

TAVREL_ENGINE_SUITE(WordIndexTables);
