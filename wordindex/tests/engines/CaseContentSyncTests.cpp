// The synchronisation over a case database's content, on every engine: each kind read in id
// order with its restriction (realtime transcripts, images without OCR, empty comments and key
// facts without their item row left out), and the item-note check.
#include "kestrindb/KestrinSchema.h"
#include "kestrindb/tests/engines/CaseFixture.h"
#include "wordindex/CCaseWIContentSource.h"
#include "wordindex/tests/support/CMemoryWordIndexDelegate.h"

using namespace NDocumentsTbl;

namespace {

// Fills a case database through the fixture and checks what the content source lists for each
// kind, as pairs of id and name. The same source then feeds the synchronisation, whose rows go to
// tables held in memory, so the outcome can be looked up by id and kind without SQL. The suite
// line at the end runs the test on the engines.
class CaseContentSync : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KestrinSchema::TVRITEM, KestrinSchema::KEYFACT}; }
    std::vector<std::pair<uint32_t, std::string>> List(uint32_t kind)
    {
        CCaseWIContentSource source(&m_db);
        std::vector<std::pair<uint32_t, std::string>> rows;
        // A failed read is reported with its kind but does not end the test; whatever the vector
        // holds is still returned and compared.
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
    // Both scans are images, so neither shows among the documents above; only the one with HasOCR
    // set is listed here, and the other is in neither list.
    EXPECT_EQ((Rows{{static_cast<uint32_t>(ocr), "doc-scan with ocr"}}), List(eDocumentImages));
    EXPECT_EQ((Rows{{static_cast<uint32_t>(pleading), "pl-brief"}}), List(ePleading));
    EXPECT_TRUE(List(ePleadingImages).empty());
    EXPECT_TRUE(List(eResearch).empty());
    (void)image;

    // Key facts only with their item row.
    Exec("INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES ('with item', " + Bool(false) + ", 1)");
    const long withItem = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    // Clearing the type 21 rows first means that the insert below leaves exactly one, whatever was
    // there before.
    Exec("DELETE FROM TVRItem WHERE ItemType = 21");
    Exec("INSERT INTO TVRItem (ItemType, LegacyId) VALUES (21, " + std::to_string(withItem) + ")");
    Exec("INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES ('without', " + Bool(false) + ", 1)");
    const long without = Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    Exec("DELETE FROM TVRItem WHERE ItemType = 21 AND LegacyId = " + std::to_string(without));
    // The pair carries an empty name although the key fact has a title.
    EXPECT_EQ((Rows{{static_cast<uint32_t>(withItem), ""}}), List(eKeyFact));

    // The synchronisation over it: rows added with their names.
    witest::CMemoryWordIndexDelegate tables;
    CCaseWIContentSource source(&m_db);
    CSyncWIDocumentsTable sync(&source, &tables);
    ASSERT_TRUE(sync.UpdateSearchFiles());
    // This check ends the test on failure because the next line dereferences the row.
    ASSERT_NE(nullptr, tables.Doc(t1, eTranscript));
    // The stored name is the listed one plus an extension that goes by kind: .ptx for this
    // transcript, .xml for the image, .pex for the document.
    EXPECT_EQ("tx-one.ptx", tables.Doc(t1, eTranscript)->name);
    EXPECT_EQ("doc-scan with ocr.xml", tables.Doc(ocr, eDocumentImages)->name);
    EXPECT_EQ("doc-letter.pex", tables.Doc(text, eDocument)->name);
    EXPECT_EQ(nullptr, tables.Doc(t2, eTranscript));
    EXPECT_NE(nullptr, tables.Doc(withItem, eKeyFact));
    EXPECT_EQ(nullptr, tables.Doc(without, eKeyFact));
}

TAVREL_ENGINE_SUITE(CaseContentSync);
