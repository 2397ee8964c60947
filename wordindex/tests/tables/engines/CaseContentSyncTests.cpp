// The synchronisation over a case database's content, on every engine: each kind read in id
// order with its restriction (realtime transcripts, images without OCR, empty comments and key
// facts without their item row left out), and the item-note check.
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "wordindex/tables/CCaseSearchClientDBDelegate.h"
#include "wordindex/tables/CCaseWIContentSource.h"
#include "wordindex/tests/support/CMemoryWordIndexDelegate.h"

using namespace NDocumentsTbl;

namespace {

class CaseContentSync : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KestrinSchema::TVRITEM, KestrinSchema::KEYFACT, KestrinSchema::WIDOCUMENTS};
    }
    std::vector<std::pair<uint32_t, std::string>> List(uint32_t kind)
    {
        CCaseWIContentSource source(&m_db);
        std::vector<std::pair<uint32_t, std::string>> rows;
        EXPECT_TRUE(source.ListContent(kind, rows)) << kind;
        return rows;
    }
};

using Rows = std::vector<std::pair<uint32_t, std::string>>;

} // namespace

TEST_P(CaseContentSync, EachKindIsReadInIdOrderWithItsRestriction)
{
    const long t1 = AddTranscript("one");
    const long t2 = AddTranscript("two");
    Exec("UPDATE Transcript SET IsRealtime = " + Bool(true) + " WHERE TranscriptId = " + std::to_string(t2));
    const long text = AddDocument("letter");
    const long image = AddDocument("scan", true);
    const long ocr = AddDocument("scan with ocr", true);
    Exec("UPDATE Document SET HasOCR = " + Bool(true) + " WHERE DocumentId = " + std::to_string(ocr));
    const long pleading = AddPleading("brief");
    EXPECT_EQ((Rows{{static_cast<uint32_t>(t1), "tx-one"}}), List(eTranscript));
    EXPECT_EQ((Rows{{static_cast<uint32_t>(text), "doc-letter"}}), List(eDocument));
    EXPECT_EQ((Rows{{static_cast<uint32_t>(ocr), "doc-scan with ocr"}}), List(eDocumentImages));
    EXPECT_EQ((Rows{{static_cast<uint32_t>(pleading), "pl-brief"}}), List(ePleading));
    EXPECT_TRUE(List(ePleadingImages).empty());
    EXPECT_TRUE(List(eResearch).empty());
    (void)image;

    // Key facts only with their item row.
    Exec("INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES ('with item', " + Bool(false) + ", 1)");
    const long withItem = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    Exec("DELETE FROM TVRItem WHERE ItemType = 21");
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (21, " + std::to_string(withItem) + ")");
    Exec("INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES ('without', " + Bool(false) + ", 1)");
    const long without = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    Exec("DELETE FROM TVRItem WHERE ItemType = 21 AND LegacyId = " + std::to_string(without));
    EXPECT_EQ((Rows{{static_cast<uint32_t>(withItem), ""}}), List(eKeyFact));

    // The synchronisation over it: rows added with their names.
    witest::CMemoryWordIndexDelegate tables;
    CCaseWIContentSource source(&m_db);
    CSyncWIDocumentsTable sync(&source, &tables);
    ASSERT_TRUE(sync.UpdateSearchFiles());
    ASSERT_NE(nullptr, tables.Doc(t1, eTranscript));
    EXPECT_EQ("tx-one.ptx", tables.Doc(t1, eTranscript)->name);
    EXPECT_EQ("doc-scan with ocr.xml", tables.Doc(ocr, eDocumentImages)->name);
    EXPECT_EQ("doc-letter.pex", tables.Doc(text, eDocument)->name);
    EXPECT_EQ(nullptr, tables.Doc(t2, eTranscript));
    EXPECT_NE(nullptr, tables.Doc(withItem, eKeyFact));
    EXPECT_EQ(nullptr, tables.Doc(without, eKeyFact));
}

TEST_P(CaseContentSync, TheAdditionsOfAKindTakeAFewStatementsAndFailAsRowsWould)
{
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1002) INSERT INTO KeyFact "
         "(Title, IsUndisputed, UserId) SELECT 'k', " +
         Bool(false) + ", 1 FROM n");
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) SELECT 21, KeyFactId FROM KeyFact");
    const long first = Scalar("SELECT MIN(KeyFactId) FROM KeyFact");
    const long middle = first + 500;
    // Two of them listed already, and a key fact that is gone.
    const std::string row = "INSERT INTO WIDocuments (LocalId, Type, Status, Name) VALUES (";
    Exec(row + std::to_string(first) + ", 10, 2, '')");
    Exec(row + std::to_string(middle) + ", 10, 1, '')");
    Exec(row + "999999, 10, 1, '')");

    CCaseSearchClientDBDelegate delegate(&m_db);
    CCaseWIContentSource source(&m_db);
    CSyncWIDocumentsTable sync(&source, &delegate);
    const uint64_t before = m_db.GetConnection()->Engine().Counts().statements;
    ASSERT_TRUE(sync.SyncContentKind(eKeyFact, "", "key fact"));
    const uint64_t statements = m_db.GetConnection()->Engine().Counts().statements - before;
    EXPECT_LE(statements, 20u) << "1,000 additions, 500 rows a statement";
    EXPECT_EQ(1000, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE Status = 1 AND Name = '' AND LocalId NOT IN (" +
                           std::to_string(middle) + ", 999999)"));
    EXPECT_EQ(3, Scalar("SELECT Status FROM WIDocuments WHERE LocalId = 999999"));
    // The new rows' doc ids follow the ids of the content.
    const std::string added = "(SELECT * FROM WIDocuments WHERE WIDocId > (SELECT WIDocId FROM WIDocuments WHERE "
                              "LocalId = 999999))";
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM " + added + " a, " + added +
                        " b WHERE a.LocalId < b.LocalId AND a.WIDocId > b.WIDocId"));

    // A row the engine refuses: the statement holding it falls back to its rows one by one, so
    // the kind ends as the rows added one at a time leave it. SQLite undoes the refused row
    // alone; PostgreSQL's failed statement ends the kind's transaction, which keeps nothing.
    Exec("DELETE FROM WIDocuments");
    const long refused = first + 700;
    if (IsPg()) {
        Exec("CREATE FUNCTION refuse_doc() RETURNS trigger AS $$ BEGIN IF NEW.LocalId = " + std::to_string(refused) +
             " THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER refuse BEFORE INSERT ON WIDocuments FOR EACH ROW EXECUTE FUNCTION refuse_doc()");
    } else {
        Exec("CREATE TRIGGER refuse BEFORE INSERT ON WIDocuments WHEN NEW.LocalId = " + std::to_string(refused) +
             " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    ASSERT_TRUE(sync.SyncContentKind(eKeyFact, "", "key fact"));
    EXPECT_EQ(IsPg() ? 0 : 1001, Scalar("SELECT COUNT(*) FROM WIDocuments"));
    EXPECT_EQ(0, Scalar("SELECT COUNT(*) FROM WIDocuments WHERE LocalId = " + std::to_string(refused)));
}

TAVREL_ENGINE_SUITE(CaseContentSync);
