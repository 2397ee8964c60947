// The document, pleading, transcript and research query sets on every engine read every row with its item.
#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/content/ResearchAdapter.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <map>


namespace {
namespace KS = KestrinSchema;
// Stores documents, pleadings, transcripts and research items and checks that each content type's
// query set gives them back with the item row they belong to. The tests insert through the
// fixture's Add helpers, change further columns with plain SQL, and let ForEach hand one record at
// a time to a lambda. The document test compares whole rows in the order read. The other three
// look the expected row up by the id the insert returned, so they do not depend on the read order,
// and they add an unrelated document first that must not turn up.
class Documents : public kestrintest::OpenedCaseTest {
};
} // namespace

TEST_P(Documents, EveryDocumentIsReadWithItsItem)
{
    const long a = AddDocument("Exhibit 10", true, "guid-a");
    const long b = AddDocument("Exhibit 9", false, "guid-b");
    Exec("UPDATE Document SET Custodian = 'Smith', NavCatID = 4, Date = NULL WHERE DocumentId = " + std::to_string(a));
    struct SRow {
        uint32_t legacy, item;
        std::string title, guid, custodian;
        bool image;
        uint32_t navCat;
        // The defaulted comparison lets one EXPECT_EQ judge the whole vector, so a missing, extra
        // or misplaced row fails just as a wrong field does.
        bool operator==(const SRow&) const = default;
    };
    std::vector<SRow> rows;
    std::vector<CDocumentData> records;
    CDocumentQuerySet set(&m_db);
    ASSERT_TRUE(set.ForEach([&](CDocumentData* d) {
        rows.push_back({d->GetLegacyId(), d->GetItemId(), d->GetTitle().str(), d->GetGuid().str(),
                        d->GetCustodian().str(), d->IsImage(), d->GetNavCatId()});
        EXPECT_EQ(12, d->GetItemType());
        EXPECT_EQ(COleDateTime::null, d->GetDate().GetStatus());
        // While the lambda runs, the set's own field still stands on the row the record was made
        // from.
        EXPECT_EQ(d->GetLegacyId(), set.m_nObjectId);
        // Copied by value, because CompareTitle below needs two records at once and the lambda
        // sees one per call.
        records.push_back(*d);
    }));
    // The legacy id alone is enough here, since the test adds nothing but documents; the pleading
    // test has to name the item type as well.
    auto item = [this](long doc) {
        return static_cast<uint32_t>(Scalar("SELECT ItemId FROM TVRItem WHERE LegacyId = " + std::to_string(doc)));
    };
    EXPECT_EQ((std::vector<SRow>{{uint32_t(a), item(a), "Exhibit 10", "guid-a", "Smith", true, 4},
                                 {uint32_t(b), item(b), "Exhibit 9", "guid-b", "", false, 0}}),
              rows);
    ASSERT_EQ(2u, records.size());
    // As plain text "Exhibit 10" sorts before "Exhibit 9", because '1' is less than '9'. A result
    // above 0 shows that the number is compared by value, 10 after 9.
    EXPECT_GT(records[0].CompareTitle(&records[1]), 0);
}

TAVREL_ENGINE_SUITE(Documents);

// Each row of the table is one pleading as stored and as read back; the record holds no Bates
// range or custodian of its own table, and only pleadings' items are read.
TEST_P(Documents, EveryPleadingIsReadWithItsItem)
{
    AddDocument("Not a pleading");
    std::string accented;
    // Ten times a two-byte UTF-8 letter makes 10 characters in 20 bytes, so a column or buffer
    // that mixes up the two lengths would cut the text.
    for (int i = 0; i < 10; ++i)
        accented += "\xc3\xa9";
    struct SRow {
        // The update text is pasted between SET and WHERE, so a row of the table needs at least
        // one assignment in it.
        std::string name, recipient, update;
        uint32_t numImages, navCat;
        bool image;
    } table[] = {
        {"Complaint 10", "", "NumImages = NULL, Flags = NULL, NavCatID = NULL", 0, 0, false},
        {"Complaint 9", "Court", "NumImages = 3, Flags = 5, NavCatID = 2, IsImage = " + Bool(true), 3, 2, true},
        {"Answer " + accented, accented, "BeginBates = 'B1', Custodian = 'Jones', Date = NULL", 0, 0, false},
    };
    std::map<uint32_t, const SRow*> expected;
    for (const SRow& r : table) {
        const long id = AddPleading(r.name, r.recipient);
        Exec("UPDATE Pleading SET " + r.update + " WHERE PleadingId = " + std::to_string(id));
        expected[static_cast<uint32_t>(id)] = &r;
    }
    // The lambda can only judge rows that arrive; the count compared after the loop is what
    // reveals a row that never came.
    size_t read = 0;
    CPleadingQuerySet set(&m_db);
    ASSERT_TRUE(set.ForEach([&](CPleadingRecord* p) {
        ++read;
        // Without this check, operator[] would add a null pointer for an unknown id and the next
        // line would dereference it. The assertion leaves only the lambda, so the loop goes on.
        ASSERT_TRUE(expected.count(p->GetLegacyId())) << p->GetLegacyId();
        const SRow& r = *expected[p->GetLegacyId()];
        EXPECT_EQ(r.name, p->GetTitle().str());
        EXPECT_EQ(r.recipient, p->GetRecipient().str());
        EXPECT_EQ(r.numImages, p->GetNumImages());
        EXPECT_EQ(r.navCat, p->GetNavCatId());
        EXPECT_EQ(r.image, p->IsImage());
        EXPECT_EQ(19, p->GetItemType());
        // The type is part of the condition because the document added first may have the same
        // legacy id as a pleading.
        EXPECT_EQ(static_cast<uint32_t>(Scalar("SELECT ItemId FROM TVRItem WHERE ItemType = 19 AND LegacyId = " +
                                               std::to_string(p->GetLegacyId()))),
                  p->GetItemId());
        EXPECT_EQ(COleDateTime::null, p->GetDate().GetStatus());
    }));
    EXPECT_EQ(std::size(table), read);
}

// Each row of the table is one transcript as stored and as read back.
TEST_P(Documents, EveryTranscriptIsReadWithItsKind)
{
    AddDocument("Not a transcript");
    std::string accented;
    // 127 letters of two bytes each: 127 characters, 254 bytes.
    for (int i = 0; i < 127; ++i)
        accented += "\xc3\xa9";
    struct SRow {
        std::string name;
        // The kind read is not always the kind stored: 7 comes back as 4, while 3 and 2 come back
        // unchanged.
        int stored, read;
        std::string deponent;
        bool video;
    } table[] = {
        {"Smith Vol 10", 7, 4, "", false},
        {"Smith Vol 9", 3, 3, "Smith", true},
        {"Court day 1", 2, 2, accented, false},
    };
    std::map<uint32_t, const SRow*> expected;
    for (const SRow& r : table) {
        const long id = AddTranscript(r.name, r.stored, r.deponent);
        // Touched only where true is wanted, so the other rows also show what a freshly added
        // transcript reads as.
        if (r.video)
            Exec("UPDATE Transcript SET HasVideo = " + Bool(true) + " WHERE TranscriptId = " + std::to_string(id));
        expected[static_cast<uint32_t>(id)] = &r;
    }
    size_t read = 0;
    CTranscriptQuerySet set(&m_db);
    ASSERT_TRUE(set.ForEach([&](CTranscriptRecord* t) {
        ++read;
        ASSERT_TRUE(expected.count(t->GetLegacyId())) << t->GetLegacyId();
        const SRow& r = *expected[t->GetLegacyId()];
        EXPECT_EQ(r.name, t->GetTitle().str());
        EXPECT_EQ(r.read, t->GetDocumentType());
        EXPECT_EQ(r.deponent, t->GetDeponent().str());
        EXPECT_EQ(r.video, t->HasVideo());
        // A transcript's record reports 0 as its item type, where documents report 12 and
        // pleadings 19; the item id below is what shows that the item was found.
        EXPECT_EQ(0, t->GetItemType());
        EXPECT_NE(0u, t->GetItemId());
    }));
    EXPECT_EQ(std::size(table), read);
}

// Each row of the table is one research item as stored and as read back: the research
// service's fields only on its own items, a missing second flag as the no-flag row.
TEST_P(Documents, EveryResearchItemIsReadWithTheServicesFieldsOnItsItems)
{
    AddDocument("Not research");
    struct SRow {
        std::string title;
        bool vorbex;
        // "Brief 10" and "Brief 9" both store "westdb" and second flag 2. Only "Brief 9" belongs
        // to the service, so it reads "westdb" and 2, while "Brief 10" reads an empty name and 6.
        std::string vxDB, update;
        std::string readVxDB;
        // A stored NULL and a stored 0 both read as 6, and so does "Brief 6", whose flag is left
        // as AddResearch wrote it.
        uint32_t flag2;
        // Unlike the database name and the flag, the result type comes through for items outside
        // the service too: "doc" on "Brief 10".
        std::string resultType;
    } table[] = {
        {"Brief 10", false, "westdb", "PellavoFlagId2 = 2, ResultType = 'doc'", "", 6, "doc"},
        {"Brief 9", true, "westdb", "PellavoFlagId2 = 2, ResultType = 'case'", "westdb", 2, "case"},
        {"Brief 8", true, "", "PellavoFlagId2 = NULL", "", 6, ""},
        {"Brief 7", true, "", "PellavoFlagId2 = 0", "", 6, ""},
        {"Brief 6", true, "", "ResultType = NULL", "", 6, ""},
    };
    std::map<uint32_t, const SRow*> expected;
    for (const SRow& r : table) {
        const long id = AddResearch(r.title, r.vorbex, r.vxDB);
        Exec("UPDATE Research SET " + r.update + " WHERE ResearchId = " + std::to_string(id));
        expected[static_cast<uint32_t>(id)] = &r;
    }
    size_t read = 0;
    CResearchQuerySet set(&m_db);
    ASSERT_TRUE(set.ForEach([&](CResearchData* d) {
        ++read;
        ASSERT_TRUE(expected.count(d->GetLegacyId())) << d->GetLegacyId();
        const SRow& r = *expected[d->GetLegacyId()];
        EXPECT_EQ(r.title, d->GetTitle().str());
        EXPECT_EQ(r.vorbex, d->IsVorbex()) << r.title;
        EXPECT_EQ(r.readVxDB, d->GetVXDBName().str()) << r.title;
        EXPECT_EQ(r.flag2, d->GetPellavoFlagId2()) << r.title;
        EXPECT_EQ(r.resultType, d->GetResultType().str()) << r.title;
        EXPECT_EQ(COleDateTime::null, d->GetRequestDate().GetStatus()) << r.title;
        EXPECT_EQ(20, d->GetItemType());
        EXPECT_NE(0u, d->GetItemId());
    }));
    EXPECT_EQ(std::size(table), read);
}
