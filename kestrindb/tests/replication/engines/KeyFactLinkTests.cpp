// Key fact links on every engine: the writers with and without replication parameters, the id
// loads, and the persistent id maps replication translates through.
#include "CorvantisDB/schema/StoredSql.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/replication/CKestrinDBProcMessages.h"
#include "kestrindb/replication/CReplicationPersistence.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/replication/KeyFactsAnnotationTblQuerySets.h"
#include "kestrindb/annotations/SourcesTblQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <algorithm>

namespace {
namespace KS = KestrinSchema;
using KestrinDBPersistentData::CReplicationPersistence;
using Ids = std::vector<int32_t>;

// An opened case with the views the queries read and a links table that refuses the id 13 on
// either side. With it a test can make one chosen link fail in the database itself while its
// neighbours succeed.
class KeyFactLinks : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        // The links table is not in this list because SetUp creates it by hand, with its own
        // checks.
        return {KS::TVRITEM, KS::ANNOTATION, KS::KEYFACT, KS::SOURCES, KS::KEYFACTSANNOTATIONSOURCES};
    }
    void SetUp() override
    {
        OpenedCaseTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the
        // statements below would run although the test is being skipped.
        if (IsSkipped())
            return;
        for (auto [id, name] : {std::pair{1114u, "TVRContentView"}, {1115u, "TVRAnnotationItemView"}}) {
            // The view's text is loaded for the engine under test and carries the placeholder
            // "@ObjectName", 11 characters long, which is replaced by the view's name. If the
            // placeholder were absent, find would give npos and replace would throw
            // std::out_of_range.
            std::string view = LoadStoredSql(id, m_setup->GetDialect().StoredSqlEngine()).str();
            view.replace(view.find("@ObjectName"), 11, name);
            Exec(view);
        }
        // The links table as the case has it, but refusing the ids 13: a link the database
        // refuses, as a deleted online item would under replication.
        Exec("CREATE TABLE KeyFactsAnnotation (KeyFactId INTEGER NOT NULL CHECK (KeyFactId <> 13), AnnotationId "
             "INTEGER NULL CHECK (AnnotationId <> 13), TVRItemId INTEGER NULL)");
        doc = AddDocument("Scan");
    }
    // Adds an annotation to the shared document and returns its id. The cached display location is
    // 3 shifted into the upper 16 bits, that is 196608.
    long Annotate()
    {
        Exec("INSERT INTO Annotation (UserId, DocumentId, Comments, Attachment, FollowUpFlag, RawLocation1, "
             "RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, RepresentativeTextCache, "
             "IsQuickMark, Type) VALUES (1, " + std::to_string(doc) + ", '', '', " + Bool(false) +
             ", 1, 2, 3, 4, 5, " + std::to_string(3 << 16) + ", '', " + Bool(false) + ", 0)");
        // The highest id is the row just inserted, provided ids ascend and nothing else writes to
        // the table.
        return Scalar("SELECT MAX(AnnotationId) FROM Annotation");
    }
    long AddKeyFact(const std::string& title)
    {
        Exec("INSERT INTO KeyFact (Title, IsUndisputed, UserId) VALUES (" + Quoted(title) + ", " + Bool(false) +
             ", 1)");
        return Scalar("SELECT MAX(KeyFactId) FROM KeyFact");
    }
    // Turns the links into one string for comparison: key fact, annotation and item, each followed
    // by a comma, "-" for NULL and a semicolon after each row. Key fact 4 linked to annotation 20
    // gives "4,20,-,;".
    std::string Rows(const std::string& where = "1 = 1")
    {
        ado::ResultSet rows;
        std::string error;
        // Engines disagree on whether NULL sorts first or last. COALESCE sorts it as 0, so an item
        // link comes before the annotation links of the same key fact on each engine.
        EXPECT_TRUE(m_db.QueryRows("SELECT KeyFactId, AnnotationId, TVRItemId FROM KeyFactsAnnotation WHERE " + where +
                                       " ORDER BY KeyFactId, COALESCE(AnnotationId, 0), COALESCE(TVRItemId, 0)",
                                   {}, rows, &error))
            << error;
        std::string out;
        for (const auto& row : rows.rows) {
            for (size_t i = 0; i < row.size(); ++i)
                out += (row[i].IsNullOrEmpty() ? std::string("-") : row[i].ToString()) + ",";
            out += ";";
        }
        return out;
    }
    long doc = 0;
};

} // namespace

// Covers the writers without replication parameters, then the id loads, each step building on the
// rows the earlier ones left.
TEST_P(KeyFactLinks, WritersReplaceTheLinksOfAnAnnotationOrAKeyFact)
{
    CKeyFactsAnnotationQuerySet set(&m_db);
    const Ids two{4, 5};
    EXPECT_TRUE(set.SaveAnnoKeyFacts(20, &two, "Memo", "3", nullptr));
    EXPECT_EQ("4,20,-,;5,20,-,;", Rows());
    EXPECT_TRUE(set.SaveAnnoKeyFacts(20, nullptr, nullptr, nullptr, nullptr)); // null: nothing changes
    EXPECT_EQ("4,20,-,;5,20,-,;", Rows());
    const Ids none;
    EXPECT_TRUE(set.SaveAnnoKeyFacts(20, &none, nullptr, nullptr, nullptr)); // empty: the links go
    EXPECT_EQ("", Rows());

    // Annotation links keep the item NULL and item links the annotation.
    const CSorucesIds sources{{0, {5}}, {1, {9}}};
    // Key 0 holds annotation ids and key 1 item ids: {0, {5}} becomes the row 7,5,- and {1, {9}}
    // the row 7,-,9.
    EXPECT_TRUE(set.SaveKeyFactAnnos(7, &sources, "Meeting", nullptr));
    EXPECT_EQ("7,-,9,;7,5,-,;", Rows());
    const Ids replaced{6};
    // The plain list of annotation ids replaces all links of the key fact, the one to item 9
    // included.
    EXPECT_TRUE(set.SaveKeyFactAnnos(7, &replaced, nullptr, nullptr));
    EXPECT_EQ("7,6,-,;", Rows());
    // The cast picks the overload, as a bare nullptr would fit both pointer types.
    EXPECT_TRUE(set.SaveKeyFactAnnos(7, static_cast<const Ids*>(nullptr), nullptr, nullptr));
    EXPECT_EQ(1, Lines("Annotations are considered up to date when this param is null", CXLOG_INFO));

    // A refused link is undone alone; without parameters it is logged and the answer is false.
    m_home->sink->Clear();
    // The refused id comes first, so the saved link to 8 shows that the writer carries on after a
    // failure. The old link to 6 is gone as well.
    const Ids withRefused{13, 8};
    EXPECT_FALSE(set.SaveKeyFactAnnos(7, &withRefused, nullptr, nullptr));
    EXPECT_EQ("7,8,-,;", Rows());
    EXPECT_EQ(1, Lines("the link of key fact 7 to annotation 13 was not saved", CXLOG_ERROR));
    const Ids keyFacts{13, 2};
    EXPECT_FALSE(set.SaveAnnoKeyFacts(30, &keyFacts, nullptr, nullptr, nullptr));
    EXPECT_EQ("2,30,-,;", Rows("AnnotationId = 30"));

    // The association is made once; a refused one answers false.
    EXPECT_TRUE(set.AssociateKeyFactWithAnnotation(40, 3));
    EXPECT_TRUE(set.AssociateKeyFactWithAnnotation(40, 3));
    EXPECT_EQ("3,40,-,;", Rows("AnnotationId = 40"));
    // 3 is already linked, 4 is new and 13 is refused. One refusal makes the answer false, but 4
    // is still added, and unlike the Save methods this one keeps the links already there.
    const Ids added{3, 4, 13};
    EXPECT_FALSE(set.AddAnnoKeyFacts(40, &added, nullptr, nullptr, nullptr));
    EXPECT_EQ("3,40,-,;4,40,-,;", Rows("AnnotationId = 40"));
    EXPECT_EQ(1, Lines("Failed to associated key fact with annotation: ", CXLOG_ERROR));

    // The loads.
    Ids ids;
    EXPECT_TRUE(set.LoadKeyFactIds(40, ids));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((Ids{3, 4}), ids);
    ids.clear();
    EXPECT_TRUE(set.LoadAnnotationIds(7, ids));
    EXPECT_EQ(Ids{8}, ids);
    ids.clear();
    EXPECT_TRUE(set.LoadAllAnnotationIds(ids));
    // The rows are now 7-8, 2-30, 3-40 and 4-40. This load gives one id per row, so annotation 40
    // counts twice; the last load below gives each annotation once.
    EXPECT_EQ(4u, ids.size());
    ids.clear();
    EXPECT_TRUE(CAnnotsKeyFactIdsQuerySet(&m_db).LoadKeyFactIds(30, ids));
    EXPECT_EQ(Ids{2}, ids);
    ids.clear();
    EXPECT_TRUE(CKeyFactsAnnotationAnnoIdsQuerySet(&m_db).LoadAllKeyFactsAnnoIds(ids));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((Ids{8, 30, 40}), ids);
}

// With parameters, the writers translate offline ids to online ones before writing, and a refused
// link becomes an entry in the list.
TEST_P(KeyFactLinks, UnderReplicationRowsCarryTranslatedIdsAndMessagesTheOfflineOnes)
{
    const long annotation = Annotate();
    const long keyFact = AddKeyFact("Meeting");
    CReplicationPersistence persistence(&m_db, "Run");
    // The arguments are the type, the offline id and the online id. The writers use type 16 for
    // annotations and 21 for key facts.
    persistence.AddMapping(16, static_cast<uint32_t>(annotation), 105);
    persistence.AddMapping(21, static_cast<uint32_t>(keyFact), 107);
    // This annotation's online counterpart is refused: it has been deleted online.
    const long lost = Annotate();
    // The mapping leads to 13, which the table's check refuses.
    persistence.AddMapping(16, static_cast<uint32_t>(lost), 13);
    CReplicationIdTranslation translation(&persistence);
    ProcInfoMgmt::CCaseProcInfoMgr list;
    CKestrinDBProcMessages messages(&list);
    CCommonReplicationParameters params;
    params.m_pDatabase = &m_db;
    params.m_pMessages = &messages;
    params.m_pTranslation = &translation;

    CKeyFactsAnnotationQuerySet set(&m_db);
    const Ids annotations{static_cast<int32_t>(annotation), static_cast<int32_t>(lost)};
    // The answer is true although one link was refused: under replication the refusal is told
    // through the list, where the same case without parameters answers false.
    EXPECT_TRUE(set.SaveKeyFactAnnos(static_cast<uint32_t>(keyFact), &annotations, "Meeting", &params));
    EXPECT_EQ("107,105,-,;", Rows());
    ASSERT_EQ(1u, list.Size());
    const auto* entry = dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(0));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(2u, entry->GetType());
    EXPECT_EQ("A key fact [Meeting] could not be associated with an annotation in content named [Scan] at location "
              "[3]; it is most likely that an online user has deleted the source.",
              entry->GetDetail());

    // Key facts by their offline title; a full-text source by its fixed text.
    persistence.AddMapping(21, 50, 13);
    // The id 50 has a mapping but no row in KeyFact, so there is no title to show and the message
    // names it by its number, "[50]".
    const Ids keyFacts{static_cast<int32_t>(keyFact), 50};
    EXPECT_TRUE(set.SaveAnnoKeyFacts(static_cast<uint32_t>(annotation), &keyFacts, "Scan", "3", &params));
    // The annotation's id is translated for the removal of old links too, so the link saved before
    // is replaced and not doubled.
    EXPECT_EQ("107,105,-,;", Rows("AnnotationId = 105"));
    ASSERT_EQ(2u, list.Size());
    EXPECT_EQ("A key fact [50] could not be associated with an annotation in content named [Scan] at location [3]; "
              "it is most likely that an online user has deleted the source.",
              dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(1))->GetDetail());
    persistence.AddMapping(21, 60, 13);
    const CSorucesIds items{{1, {9}}};
    EXPECT_TRUE(set.SaveKeyFactAnnos(60, &items, nullptr, &params));
    ASSERT_EQ(3u, list.Size());
    EXPECT_EQ("The Full-Text Source could not be saved; an online user may have deleted the Key Fact or the Full-Text "
              "Source content.",
              dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(2))->GetDetail());

    // A closed case: the key fact writer reports the failure and raises.
    m_db.Close();
    // The entry is added before the exception leaves the writer, so the list has a fourth entry
    // even though the call never returns.
    EXPECT_THROW(set.SaveKeyFactAnnos(1, &annotations, "Meeting", &params), CCXException);
    ASSERT_EQ(4u, list.Size());
    const auto* failure = dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(3));
    ASSERT_NE(nullptr, failure);
    EXPECT_EQ("Replication failure", failure->GetMessage());
    EXPECT_EQ("Annotations could not be associated with a key fact [Meeting].", failure->GetDetail());
}

// Links can outlive their annotation, and an offline case can also hold annotations as stored
// sources; the loads have to tell these apart.
TEST_P(KeyFactLinks, AnnotationIdsOfAKeyFactWithLiveAnnotationsAndStoredSources)
{
    const long kept = Annotate();
    const long deleted = Annotate();
    for (long a : {kept, deleted})
        Exec("INSERT INTO KeyFactsAnnotation (KeyFactId, AnnotationId) VALUES (7, " + std::to_string(a) + ")");
    Exec("INSERT INTO KeyFactsAnnotation (KeyFactId, TVRItemId) VALUES (7, 9)");
    // The links table has no foreign key, so the link row stays behind. The load must leave this
    // id out because its annotation no longer exists.
    Exec("DELETE FROM Annotation WHERE AnnotationId = " + std::to_string(deleted));
    CSourcesBasicInfo row;
    // 500 has no row in Annotation; it exists only as a stored source linked to key fact 7.
    row.m_nAnnotationId = 500;
    CSourcesQuerySet(&m_db).SaveSource(row);
    CKeyFactsAnnoSourcesQuerySet(&m_db).SaveLink({7, 500});

    CKeyFactsAnnotIdsQuerySet set(&m_db);
    Ids ids;
    EXPECT_TRUE(set.LoadAnnotationIds(7, ids, true)); // an online case: no stored sources
    EXPECT_EQ(Ids{static_cast<int32_t>(kept)}, ids);
    // Entry 1 is filled beforehand to show that the load writes only entry 0: the 4 stays, and the
    // link to item 9 is not picked up.
    CSorucesIds sources{{1, {4}}};
    EXPECT_TRUE(set.LoadKeyFactSources(7, sources));
    EXPECT_EQ(Ids{static_cast<int32_t>(kept)}, sources[0]);
    EXPECT_EQ(Ids{4}, sources[1]);

    {
        // The inner block ends the status query's life before the loads run again.
        CCaseQuerySet status(&m_db, true);
        ASSERT_TRUE(status.Open(false) && status.MoveFirst());
        status.SetStatusFlags(eOfflineCase);
        ASSERT_TRUE(status.Update());
    }
    ids.clear();
    // The same call as at the start now also gives 500. Stored sources are included only when the
    // case is offline and the third argument is true; with false they stay out.
    EXPECT_TRUE(set.LoadAnnotationIds(7, ids, true));
    EXPECT_EQ((Ids{static_cast<int32_t>(kept), 500}), ids);
    ids.clear();
    EXPECT_TRUE(set.LoadAnnotationIds(7, ids, false));
    EXPECT_EQ(Ids{static_cast<int32_t>(kept)}, ids);
    EXPECT_FALSE(set.SetDataToRecordset());
}

// Covers which maps exist from the start, how unknown ids are answered, and what a later object on
// the same table finds.
TEST_P(KeyFactLinks, PersistentMapsOfTheEighteenTypes)
{
    CReplicationPersistence persistence(&m_db, "Offline");
    for (int type = 0; type < 60; ++type) {
        const bool loaded = std::find(std::begin(CReplicationPersistence::kLoadedTypes),
                                      std::end(CReplicationPersistence::kLoadedTypes),
                                      type) != std::end(CReplicationPersistence::kLoadedTypes);
        // A map must exist for exactly the types in kLoadedTypes; each other number up to 59 must
        // give null.
        EXPECT_EQ(loaded, persistence.FindMap(type) != nullptr) << type;
    }
    EXPECT_FALSE(persistence.HasOldId(99, 5));
    EXPECT_EQ(nullptr, persistence.FindMap(99));
    uint32_t newId = 0;
    // Asking whether an id is known creates no map, but mapping one does. An id without a pair
    // maps to itself, so 5 stays 5.
    EXPECT_TRUE(persistence.MapId(99, 5, newId));
    EXPECT_EQ(5u, newId);
    EXPECT_NE(nullptr, persistence.FindMap(99));
    // Starts as true so that the false expected below must have been written by the call.
    bool flag = true;
    // For an id without a pair this answers false and MapId answers true, yet both hand back the
    // id itself, 77.
    EXPECT_FALSE(persistence.MapIdWithFlag(16, 77, newId, flag));
    EXPECT_EQ(77u, newId);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(persistence.MapId(16, 77, newId));
    EXPECT_EQ(77u, newId);

    persistence.AddMappingWithFlag(16, 5, 9, true);
    // The same old id 5 under another type: the pairs must not overwrite each other, neither in
    // memory nor in the shared table.
    persistence.AddMapping(21, 5, 11);
    EXPECT_TRUE(persistence.MapIdWithFlag(16, 5, newId, flag));
    EXPECT_EQ(9u, newId);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(persistence.HasOldId(16, 5));

    // A later run on the same table finds the pairs, each under its own type.
    CReplicationPersistence later(&m_db, "Offline");
    EXPECT_TRUE(later.MapIdWithFlag(16, 5, newId, flag));
    EXPECT_EQ(9u, newId);
    EXPECT_TRUE(flag);
    // The flag is still true from the call before, so false shows that a pair added without a flag
    // is stored and loaded as false.
    EXPECT_TRUE(later.MapIdWithFlag(21, 5, newId, flag));
    EXPECT_EQ(11u, newId);
    EXPECT_FALSE(flag);
    // Only the two added pairs are stored. The ids that mapped to themselves, 5 of type 99 and 77
    // of type 16, left no rows.
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM PersistentIdMapForOffline"));
    // The name given to the object selects the table, so pairs saved under "Offline" are not seen
    // under "Other".
    CReplicationPersistence other(&m_db, "Other");
    EXPECT_FALSE(other.HasOldId(16, 5));
}

TAVREL_ENGINE_SUITE(KeyFactLinks);
