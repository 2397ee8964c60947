// Annotation sources on every engine: stored sources and their key-fact links, the live
// sources read from the annotation and content views, the report sources with the stored ones
// after them, and the source texts of one annotation.
#include "CorvantisDB/schema/StoredSql.h"
#include "kestrindb/annotations/CAnnoSourceQuerySet.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/annotations/CSourceInfoVector.h"
#include "kestrindb/core/KestrinDBEvents.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/annotations/SourcesTblQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

namespace {
namespace KS = KestrinSchema;

// Each test starts on an opened case, m_db, whose content and annotation views are built in SetUp.
// Annotate and Link write the live side by plain SQL, while StoredRow only fills a record that a
// test then saves through the query set it checks.
class AnnotationSources : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::ANNOTATION, KS::KEYFACTSANNOTATION, KS::SOURCES, KS::KEYFACTSANNOTATIONSOURCES};
    }
    void SetUp() override
    {
        OpenedCaseTest::SetUp();
        // A skip called inside the base SetUp only ends that function, so without this return the
        // views would be created on a case that was never made ready.
        if (IsSkipped())
            return;
        // The real views: the queries are tested against what the case's views give.
        for (auto [id, name] : {std::pair{1114u, "TVRContentView"}, {1115u, "TVRAnnotationItemView"}}) {
            // The id picks the view and the engine picks the dialect of its text, so the one loop
            // serves every engine.
            std::string view = LoadStoredSql(id, m_setup->GetDialect().StoredSqlEngine()).str();
            // 11 is the length of "@ObjectName". Just the first occurrence is replaced, and a text
            // without the placeholder makes replace throw std::out_of_range, which ends the
            // set-up.
            view.replace(view.find("@ObjectName"), 11, name);
            Exec(view);
        }
    }
    // The column argument decides the kind of content: TranscriptId or DocumentId gets the content
    // id and the other is left out of the insert. The display value packs the page above bit 16
    // and the line in bits 8 to 15. An auto-tagged annotation gets AutoTagId 3 and is no quick
    // mark; otherwise the tag is NULL and the quick mark is set. An issue of 0 is written as NULL.
    long Annotate(const char* column, long content, long display, bool autoTag = false, long primaryIssue = 0)
    {
        Exec(std::string("INSERT INTO Annotation (UserId, ") + column +
             ", Comments, Attachment, FollowUpFlag, RawLocation1, RawLocation2, RawLocation3, RawLocation4, "
             "RawLocation5, DisplayLocationCache, RepresentativeTextCache, IsQuickMark, Type, AutoTagId, "
             "PrimaryIssue, DateTime) VALUES (1, " +
             std::to_string(content) + ", '', '', " + Bool(false) + ", 1, 2, 3, 4, 5, " + std::to_string(display) +
             ", '', " + Bool(!autoTag) + ", 0, " + (autoTag ? "3" : "NULL") + ", " +
             (primaryIssue ? std::to_string(primaryIssue) : std::string("NULL")) + ", '2021-03-04 10:00:00')");
        // Relies on ids growing with each insert: the highest one is taken as the new row's.
        return Scalar("SELECT MAX(AnnotationId) FROM Annotation");
    }
    // Links a live annotation to a key fact. Links to stored sources are in
    // KeyFactsAnnotationSources and are written by SaveLink, so one key fact can have both sorts.
    void Link(long keyFact, long annotation)
    {
        Exec("INSERT INTO KeyFactsAnnotation (KeyFactId, AnnotationId) VALUES (" + std::to_string(keyFact) + ", " +
             std::to_string(annotation) + ")");
    }
    // Builds a stored source whose annotation need not exist. The title is passed on uncut, so
    // that the save itself has to deal with its length.
    static CSourcesBasicInfo StoredRow(int32_t annotation, const std::string& title)
    {
        CSourcesBasicInfo row;
        row.m_nAnnotationId = annotation;
        row.m_nRawLocation1 = 7;
        row.m_nDisplayLocationCache = 4 << 16;
        row.m_nContentType = 12;
        row.m_nSourceId = 66;
        row.m_strSourceTitle = title;
        row.m_strSourceGuid = "gone-guid";
        // A flag that is neither 0 nor 1: the report load below hands it back as 1.
        row.m_nIsImage = 5;
        return row;
    }
};

} // namespace

TEST_P(AnnotationSources, StoredSourcesAndLinksAreInsertedAndReadByKeyFact)
{
    SKestrinDBParams params;
    params.bRaiseEvents = true;
    CKestrinDB raising(params);
    ASSERT_TRUE(OpenCase(raising));
    kestrintest::CEventRecorder recorder;
    // Subscribed before the first save, because the event positions checked later count from that
    // save.
    for (int table : {31, 32})
        for (int number : {eBeforeInsert, eAfterInsert})
            recorder.Subscribe(GetEventClass(table), number);

    CSourcesQuerySet sources(&raising);
    // Emptied here so that the warning count below covers these saves alone.
    m_home->sink->Clear();
    EXPECT_TRUE(sources.SaveSource(StoredRow(40, "Gone memo")));
    // The save does not look for the annotation's row: the table's key refuses the second.
    try {
        // A duplicate is reported by exception, not by a false return, so the line after it runs
        // only if the key let the row in. ADD_FAILURE lets the rest of the test go on.
        sources.SaveSource(StoredRow(40, "Gone memo"));
        ADD_FAILURE() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ(3, e.Kind());
        EXPECT_EQ("Project database write failure.", e.Text());
    }
    // A title that is too long is cut and logged but does not fail the save: 200 characters go in,
    // 127 are stored and one warning is written.
    EXPECT_TRUE(sources.SaveSource(StoredRow(41, std::string(200, 'x'))));
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM Sources"));
    EXPECT_EQ(127, Scalar("SELECT length(SourceTitle) FROM Sources WHERE AnnotationId = 41"));
    EXPECT_EQ(1, Lines("DB String Length Violation", CXLOG_WARN));

    CKeyFactsAnnoSourcesQuerySet links(&raising);
    EXPECT_TRUE(links.SaveLink({9, 40}));
    EXPECT_TRUE(links.SaveLink({9, 41}));
    // Unlike the sources, the links have no unique key on the pair, so the same link is stored
    // twice and counts twice in the loads below.
    EXPECT_TRUE(links.SaveLink({9, 41}));
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM KeyFactsAnnotationSources WHERE KeyFactId = 9"));
    // A link saved this way names the key fact and the annotation alone; its SourceId column stays
    // NULL.
    EXPECT_EQ(3, Scalar("SELECT count(*) FROM KeyFactsAnnotationSources WHERE SourceId IS NULL"));

    using E = kestrintest::CEventRecorder::SEvent;
    const int c28 = GetEventClass(31), c29 = GetEventClass(32);
    // The refused row raised its before-event only.
    ASSERT_EQ(11u, recorder.events.size());
    // A before-event carries id 0. The after-event carries the annotation id for a source, here
    // 40, and the key fact id for a link, here 9.
    EXPECT_EQ((E{c28, eBeforeInsert, 0, 28}), recorder.events[0]);
    EXPECT_EQ((E{c28, eAfterInsert, 40, 28}), recorder.events[1]);
    EXPECT_EQ((E{c28, eBeforeInsert, 0, 28}), recorder.events[2]);
    EXPECT_EQ((E{c28, eAfterInsert, 41, 28}), recorder.events[4]);
    EXPECT_EQ((E{c29, eAfterInsert, 9, 29}), recorder.events[6]);
    raising.Close();
    ReleaseKestrinDBEventSender();

    // Loads by key fact: the cross join is restricted to the key fact's links.
    CSourcesQuerySet reader(&m_db);
    CSourceInfoVector list;
    EXPECT_TRUE(reader.LoadSourcesForKeyFact(9, list));
    ASSERT_EQ(3u, list.size()); // annotation 41 has two links
    for (const CSourceInfo* s : list) {
        // This is how a caller tells a stored source from a live one: it is not from the view and
        // its item id is -1, where a live source has an item id above 0.
        EXPECT_EQ(0, s->m_bFromView);
        EXPECT_EQ(66, s->m_key.m_nSourceId);
        EXPECT_EQ(-1, s->m_nItemId);
    }
    std::vector<CReportSourceInfo> report;
    EXPECT_TRUE(reader.LoadReportSourcesForKeyFact(9, report));
    ASSERT_EQ(3u, report.size());
    EXPECT_EQ(1, report[0].m_bIsImage);
    CSourceInfoVector none;
    // A key fact without stored sources is a success with an empty list, not a failure.
    EXPECT_TRUE(reader.LoadSourcesForKeyFact(8, none));
    EXPECT_TRUE(none.empty());

    CKeyFactsSourcesAnnotIdsQuerySet ids(&m_db);
    std::vector<int32_t> annotationIds;
    EXPECT_TRUE(ids.LoadAnnotationIds(9, annotationIds));
    // Sorted before the comparison, so the test does not depend on row order. The doubled link
    // still shows as a second 41.
    std::sort(annotationIds.begin(), annotationIds.end());
    EXPECT_EQ((std::vector<int32_t>{40, 41, 41}), annotationIds);
    // With no link found the call returns true and leaves the vector as it was, so a caller that
    // reuses a vector must clear it first.
    std::vector<int32_t> unchanged{5};
    EXPECT_TRUE(ids.LoadAnnotationIds(8, unchanged));
    EXPECT_EQ(std::vector<int32_t>{5}, unchanged);
    EXPECT_FALSE(ids.SetDataToRecordset());

    // A closed case cannot be written: the writers raise kind 3.
    m_db.Close();
    try {
        CSourcesQuerySet closed(&m_db);
        closed.SaveSource(StoredRow(1, "x"));
        FAIL() << "no exception";
    } catch (const CCXException& e) {
        // Kind 3 is also what the duplicate row gave; the text alone tells the two failures apart.
        EXPECT_EQ(3, e.Kind());
        EXPECT_EQ("You do not have write access to this project.", e.Text());
    }
    EXPECT_THROW(CKeyFactsAnnoSourcesQuerySet(&m_db).SaveLink({1, 2}), CCXException);
}

TEST_P(AnnotationSources, LiveSourcesInQueryOrderWithTheChosenRestriction)
{
    const long tx = AddTranscript("Depo");
    const long doc = AddDocument("Scan", true);
    const long aTx = Annotate("TranscriptId", tx, (12 << 16) | (5 << 8));
    const long aDoc = Annotate("DocumentId", doc, 3 << 16);
    const long aTag = Annotate("DocumentId", doc, 3 << 16, true);
    for (long a : {aTx, aDoc, aTag})
        Link(7, a);

    CAnnoSourceQuerySet query(&m_db);
    CSourceInfoVector all;
    ASSERT_TRUE(query.LoadKeyFactSources(7, all, false));
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(aTx, static_cast<long>(all[0]->m_nAnnotationId)); // transcripts first (category order 1)
    EXPECT_EQ(0, all[0]->m_nContentType);
    EXPECT_EQ(tx, all[0]->m_key.m_nSourceId);
    EXPECT_EQ("tx-Depo", all[0]->m_key.m_strSourceGuid.str());
    EXPECT_EQ("Depo", all[0]->GetTitle().str());
    EXPECT_EQ("12:5", all[0]->GetLocationText().str());
    EXPECT_EQ(1, all[0]->m_nCatOrder);
    EXPECT_EQ(1, all[0]->m_bFromView);
    EXPECT_GT(all[0]->m_nItemId, 0);
    CSourceInfoVector withoutTags;
    // The last argument leaves out auto-tagged annotations, so aTag drops out and two of the three
    // remain.
    ASSERT_TRUE(query.LoadKeyFactSources(7, withoutTags, true));
    EXPECT_EQ(2u, withoutTags.size());

    CSourceInfo one;
    EXPECT_TRUE(query.GetAnnotationSource(static_cast<uint32_t>(aDoc), one, true));
    EXPECT_EQ("3  Scan", one.GetDisplayText().str());
    EXPECT_FALSE(query.GetAnnotationSource(999, one, false));
    EXPECT_EQ("3  Scan", CAnnoSourceQuerySet::GetSourceText(&m_db, static_cast<uint32_t>(aDoc)).str());
    // The text lookup finds no source for the auto-tagged annotation and falls back to its id as
    // text, although a plain load by key fact lists it.
    EXPECT_EQ(std::to_string(aTag), CAnnoSourceQuerySet::GetSourceText(&m_db, static_cast<uint32_t>(aTag)).str());
    CString title, location;
    CAnnoSourceQuerySet::GetSourceTitleAndLocation(&m_db, static_cast<uint32_t>(aTx), title, location);
    EXPECT_EQ("Depo", title.str());
    EXPECT_EQ("12:5", location.str());
    // For an unknown annotation the title becomes the id and the location is emptied, so the
    // "12:5" of the call before does not linger.
    CAnnoSourceQuerySet::GetSourceTitleAndLocation(&m_db, 999, title, location);
    EXPECT_EQ("999", title.str());
    EXPECT_TRUE(location.IsEmpty());

    CSourceInfoVector item, every;
    // An item is named by its id together with its content type, 12 for a document. Two
    // annotations lie on it, and the exclusion leaves aDoc.
    ASSERT_TRUE(query.LoadSources(static_cast<uint32_t>(doc), CAnnoSourceQuerySet::eItem, item, true, 12));
    EXPECT_EQ(1u, item.size());
    ASSERT_TRUE(query.LoadAllSources(every, false));
    EXPECT_EQ(3u, every.size());
    query.Close();

    // Completion from the views: the given source id, the item's GUID, title and item id.
    CSourceInfo completed;
    ASSERT_TRUE(completed.FillFromAnnotationRow(static_cast<uint32_t>(aDoc), 12, 77, 1, 2, 3, 4, 5, 3 << 16, &m_db,
                                                false));
    EXPECT_EQ(77, completed.m_key.m_nSourceId);
    EXPECT_EQ("doc-Scan", completed.m_key.m_strSourceGuid.str());
    EXPECT_EQ("Scan", completed.GetTitle().str());
    CAnnotationData bare;
    bare.m_nAnnotationId = static_cast<uint32_t>(aDoc);
    CSourceInfo untouched;
    // Without any content id there is nothing to look up: the call returns false and the target
    // keeps its initial annotation id of -1.
    EXPECT_FALSE(untouched.FillFromAnnotation(&bare, &m_db, false));
    EXPECT_EQ(static_cast<uint32_t>(-1), untouched.m_nAnnotationId);
    // Setting the document id is enough: the content type 12 is derived from which id is filled.
    bare.m_nDocumentId = static_cast<uint32_t>(doc);
    EXPECT_TRUE(untouched.FillFromAnnotation(&bare, &m_db, false));
    EXPECT_EQ(12, untouched.m_nContentType);
    EXPECT_FALSE(untouched.FillFromAnnotation(nullptr, &m_db, false));

    // Starts with a value in it to show that this load replaces the vector's content, unlike
    // LoadAnnotationIds.
    std::vector<int32_t> bareItems{99};
    const long unannotated = AddDocument("Unread");
    ASSERT_TRUE(query.LoadItemsWithoutAnnotations(bareItems));
    // Depo and Scan both have annotations, so the new document alone is left. The result is its
    // ItemId, not its document id.
    ASSERT_EQ(1u, bareItems.size());
    EXPECT_EQ(Scalar("SELECT ItemId FROM TVRItem WHERE ItemType = 12 AND LegacyId = " + std::to_string(unannotated)),
              bareItems[0]);
}

// Checks the join and where texts without any rows: mode 0 goes through the key fact links, mode 1
// compares the annotation id directly.
TEST_P(AnnotationSources, ComposedRestrictions)
{
    struct SCase {
        int mode;
        bool exclude;
        const char* join;
        const char* where;
    } cases[] = {
        {0, true, "INNER JOIN KeyFactsAnnotation ON TVRAnnotationItemView.AnnotationId = KeyFactsAnnotation.AnnotationId",
         "KeyFactsAnnotation.KeyFactId = 7 AND (TVRAnnotationItemView.AutoTagId IS NULL)"},
        {0, false, "INNER JOIN KeyFactsAnnotation ON TVRAnnotationItemView.AnnotationId = KeyFactsAnnotation.AnnotationId",
         "KeyFactsAnnotation.KeyFactId = 7"},
        {1, true, "", "TVRAnnotationItemView.AnnotationId = 7 AND (TVRAnnotationItemView.AutoTagId IS NULL)"},
        {5, true, "", ""},
    };
    CAnnoSourceQuerySet query(&m_db);
    for (const SCase& c : cases) {
        CString join, where;
        // Mode 5 leaves both texts empty even with the exclusion asked for, so the auto-tag
        // condition is added only to modes 0 and 1 here.
        query.BuildRestriction(7, c.mode, join, where, c.exclude);
        EXPECT_EQ(c.join, join.str()) << c.mode;
        EXPECT_EQ(c.where, where.str()) << c.mode;
    }
    // Any other mode lists every annotation's source; an empty case lists none.
    ASSERT_TRUE(query.OpenSources(7, 5, false));
    // Opening succeeds without rows; it is MoveFirst that tells an empty result.
    EXPECT_FALSE(query.MoveFirst());
    query.Close();
    CSourceInfoVector none;
    EXPECT_TRUE(query.LoadAllSources(none, true));
    EXPECT_TRUE(none.empty());
    std::vector<int32_t> items{3};
    EXPECT_TRUE(query.LoadItemsWithoutAnnotations(items));
    EXPECT_TRUE(items.empty());
}

TEST_P(AnnotationSources, ReportSourcesLiveThenStoredAndNullsOfTheViews)
{
    Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (255, 'Hot', '1.0', '001000000')");
    const long issue = Scalar("SELECT MAX(IssueId) FROM Issue");
    const long doc = AddDocument("Scan", true);
    const long coloured = Annotate("DocumentId", doc, 3 << 16, false, issue);
    const long plain = Annotate("DocumentId", doc, 2 << 16);
    Link(7, coloured);
    Link(7, plain);
    CSourcesQuerySet stored(&m_db);
    // Annotation 500 has no row in Annotation, so this source can reach the report only through
    // the stored link.
    stored.SaveSource(StoredRow(500, "Gone"));
    CKeyFactsAnnoSourcesQuerySet(&m_db).SaveLink({7, 500});

    CReportAnnoSourceQuerySet report(&m_db);
    std::vector<CReportSourceInfo> rows;
    m_home->sink->Clear();
    // The lambda runs only if the load fails, and adds the log lines of level 3 and above to the
    // message.
    ASSERT_TRUE(report.LoadReportSources(7, CAnnoSourceQuerySet::eKeyFact, rows)) << [&] { std::string t; for (auto& l : m_home->sink->Lines()) if (l.level >= 3) t += l.text + "\n"; return t; }();
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(500u, rows[2].m_nAnnotationId); // the stored source after the live ones
    EXPECT_EQ(0, rows[2].m_bFromView);
    for (size_t i = 0; i < 2; ++i) {
        const CReportSourceInfo& r = rows[i];
        EXPECT_EQ(1, r.m_bIsImage);
        EXPECT_EQ(1, r.m_bIsQuickMark);
        EXPECT_EQ("Mar 04, 2021", r.GetDateText().str());
        // Told apart by id, so the order of the two live rows does not matter.
        if (static_cast<long>(r.m_nAnnotationId) == coloured) {
            EXPECT_EQ(255, r.m_nColor);
            EXPECT_EQ(0, r.m_bColorIsNull);
        } else {
            EXPECT_EQ(0, r.m_nColor);
            // 0 could itself be a colour, so the separate flag is what marks an annotation without
            // a primary issue.
            EXPECT_EQ(1, r.m_bColorIsNull);
        }
    }
    // An annotation has no stored sources of its own: the id there is no key fact's.
    std::vector<CReportSourceInfo> one;
    ASSERT_TRUE(report.LoadReportSources(static_cast<uint32_t>(coloured), CAnnoSourceQuerySet::eAnnotation, one));
    EXPECT_EQ(1u, one.size());

    // A content item without a name or a category order: an empty title and order 0, in the
    // server's order.
    Exec("DROP VIEW TVRContentView");
    // Keeps the column names the queries read. The casts give the NULL columns a type.
    Exec("CREATE VIEW TVRContentView AS SELECT IT.ItemId, IT.ItemType, IT.LegacyId, 'g' AS GUID, "
         "CAST(NULL AS VARCHAR(255)) AS Name, " + Bool(false) + " AS IsImage, CAST(NULL AS INTEGER) AS CatOrder "
         "FROM TVRItem IT");
    CAnnoSourceQuerySet query(&m_db);
    CSourceInfoVector list;
    ASSERT_TRUE(query.LoadKeyFactSources(7, list, false));
    // Two rows, not three: this load reads live sources only and passes over the stored one linked
    // to the same key fact.
    ASSERT_EQ(2u, list.size());
    for (const CSourceInfo* s : list) {
        EXPECT_EQ(0, s->m_nCatOrder);
        EXPECT_EQ("", s->GetTitle().str());
        EXPECT_EQ("g", s->m_key.m_strSourceGuid.str());
    }
}

TAVREL_ENGINE_SUITE(AnnotationSources);
