// Transcript entries on every engine: NULL ids read as 0 and written as NULL, rows kept with
// their given ids, the selections by id, transcript, neighbourhood and linked exhibit, the
// joined texts written with their entry, and structure entries built from a transcript
// file's table of contents and read back.
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "kestrindb/entries/StructureEntries.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <functional>
#include <map>

namespace {

namespace KS = KestrinSchema;

// Packs through the transcript library's own point class, so the expected positions follow the
// same layout as the code under test.
uint32_t P(unsigned page, unsigned line, unsigned column) { return CTranscriptPoint(page, line, column).GetPacked(); }

class Entries : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override { return {KS::TVRITEM, KS::STRUCTURE}; }

    // An exhibit link (or, with another type, an entry) of the transcript; its id.
    long AddEntry(long transcript, uint32_t top, uint32_t bottom, long document = 0, int action = 0, int type = 4,
                  const std::string& title = "Ex")
    {
        // An id of 0 means no link and is written as NULL. ParentId and PleadingId are always NULL
        // here, which gives the tests rows with missing ids to read.
        auto idOrNull = [](long id) { return id ? std::to_string(id) : std::string("NULL"); };
        // Positions are packed as unsigned but read back through int32_t members, so they are cast
        // to signed before they are put into the statement.
        Exec("INSERT INTO Structure (Type, ParentId, TopPos, BottomPos, TranscriptId, DocumentId, Action, Title, "
             "MetaData, DisplayPosition, PleadingId) VALUES (" +
             std::to_string(type) + ", NULL, " + std::to_string(static_cast<int32_t>(top)) + ", " +
             std::to_string(static_cast<int32_t>(bottom)) + ", " + std::to_string(transcript) + ", " +
             idOrNull(document) + ", " + std::to_string(action) + ", " + Quoted(title) + ", '', 0, NULL)");
        // Taking the highest id as the new one holds only while generated ids keep rising above
        // those already stored.
        return Scalar("SELECT MAX(StructureId) FROM Structure");
    }

    // Opens the set, walks it from the first row and closes it again, giving the ids in the set's
    // own order. It serves any set with these calls and m_nObjectId. A set without rows yields an
    // empty list, but its Open must still succeed.
    template <class Set>
    std::vector<long> Ids(Set& set)
    {
        std::vector<long> ids;
        EXPECT_TRUE(set.Open(false));
        if (set.MoveFirst())
            do
                ids.push_back(static_cast<long>(set.m_nObjectId));
            while (set.MoveNext());
        set.Close();
        return ids;
    }
};

// The display position of an item: its position moved ten pages on, none for page 99.
bool TenPagesOn(uintptr_t context, unsigned long, uint32_t position, uint32_t& display)
{
    // The tests pass 77 to BuildEntriesFrom; seeing it here shows that the caller's context
    // reaches the callback unchanged.
    EXPECT_EQ(77u, context);
    const CTranscriptPoint p(position);
    if (p.GetPage() == 99)
        return false;
    // The column is dropped and the line kept, so an item at 1:2 is displayed at 11:2.
    display = CTranscriptPoint(p.GetPage() + 10, p.GetLine(), 0).GetPacked();
    return true;
}

// For tests where the display position does not matter: it accepts every item and ignores the
// context.
bool SamePosition(uintptr_t, unsigned long, uint32_t position, uint32_t& display)
{
    display = position;
    return true;
}

// Builds one contents item. The second text is derived from the name, so a stored row's metadata
// can be checked against its own title. The kind ends up as the entry's type, and a nonzero skip
// keeps the item from being stored. The casts fit the 16-bit fields; the largest page used is
// 1600.
std::unique_ptr<SStructureItem> Item(const char* name, int page, int line, int level, int kind = 1, int skip = 0)
{
    auto item = std::make_unique<SStructureItem>();
    item->m_pszItemName = name;
    item->m_pszSecond = std::string("by ") + name;
    item->m_nPage = static_cast<int16_t>(page);
    item->m_nLine = static_cast<int16_t>(line);
    item->m_nKind = static_cast<int16_t>(kind);
    item->m_nLevel = static_cast<int16_t>(level);
    item->m_nSkip = static_cast<int16_t>(skip);
    return item;
}

} // namespace

TEST_P(Entries, NullIdsReadAsZeroAndAreWrittenBackAsNullAndGivenIdsAreKept)
{
    const long tx = AddTranscript("Depo");
    const long doc = AddDocument("Exhibit 1");
    const long entry = AddEntry(tx, P(3, 7, 0), P(3, 9, 255));

    CBasicEntryByIdQuerySet byId(&m_db, static_cast<unsigned long>(entry));
    ASSERT_TRUE(byId.Open(false) && byId.MoveFirst());
    EXPECT_EQ(0, byId.m_nParentId);
    EXPECT_EQ(0, byId.m_nDocumentId);
    EXPECT_EQ(0, byId.m_nPleadingId);
    EXPECT_EQ(static_cast<int32_t>(P(3, 7, 0)), byId.m_nTopPos);
    // UpdateEntry and DeleteEntry are called on a closed set throughout this test: they find the
    // row themselves from the id given at construction.
    byId.Close();

    // Relinked, the entry's document is stored and the zero ids stay NULL.
    EXPECT_TRUE(byId.UpdateEntry(static_cast<unsigned long>(doc)));
    const std::string row = "FROM Structure WHERE StructureId = " + std::to_string(entry);
    EXPECT_EQ(doc, Scalar("SELECT DocumentId " + row));
    // Asked in SQL because the set reads both NULL and a stored 0 as 0 and could not tell them
    // apart.
    EXPECT_EQ(1, Scalar("SELECT count(*) " + row + " AND ParentId IS NULL AND PleadingId IS NULL"));
    // Document id 0 removes the link, and the column goes back to NULL.
    EXPECT_TRUE(byId.UpdateEntry(0));
    EXPECT_EQ(1, Scalar("SELECT count(*) " + row + " AND DocumentId IS NULL"));

    // The case import keeps the ids it copies; the next generated id follows them.
    CEntryData copied;
    // An id set beforehand is kept as the row's id instead of being replaced by a generated one.
    copied.m_nEntryId = 500;
    copied.m_nType = 4;
    copied.m_nTranscriptId = static_cast<int32_t>(tx);
    copied.m_nParentId = 3;
    copied.m_strTitle = "Copied";
    copied.SetDisplayPosition(12, 7);
    EXPECT_EQ("12:7", copied.GetDisplayPositionText().str());
    CBasicEntryQuerySet writer(&m_db, nullptr, true);
    ASSERT_TRUE(writer.OpenForInsert());
    writer.SetEntryData(copied);
    ASSERT_TRUE(writer.AddNew());
    // After the insert the set still holds the given id.
    EXPECT_EQ(500u, writer.m_nObjectId);
    writer.Close();
    EXPECT_EQ(3, Scalar("SELECT ParentId FROM Structure WHERE StructureId = 500"));
    const long next = AddEntry(tx, P(4, 1, 0), P(4, 1, 255));
    // On some engines an explicit id does not move the id counter. If it lagged behind, the new
    // row would get a small id, MAX(StructureId) would still give 500, and this check would fail.
    EXPECT_GT(next, 500);
    CEntryData back;
    CBasicEntryByIdQuerySet copy(&m_db, 500ul);
    ASSERT_TRUE(copy.Open(false) && copy.MoveFirst());
    copy.GetEntryData(back);
    EXPECT_EQ(500u, back.m_nEntryId);
    EXPECT_EQ("Copied", back.m_strTitle.str());
    EXPECT_EQ(copied.m_nDisplayPosition, back.m_nDisplayPosition);
    copy.Close();

    EXPECT_TRUE(copy.DeleteEntry());
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Structure WHERE StructureId = 500"));
    // The row is already gone, so the second deletion cannot find it; it answers false and logs
    // instead of passing as done.
    EXPECT_FALSE(copy.DeleteEntry());
    EXPECT_EQ(1, Lines("Failed to move to link ", CXLOG_ERROR));
    CBasicEntryByIdQuerySet missing(&m_db, 9999ul);
    EXPECT_FALSE(missing.UpdateEntry(static_cast<unsigned long>(doc)));
    // The sink is not cleared in between, so the count includes the line from the failed deletion.
    EXPECT_EQ(2, Lines("Failed to move to link ", CXLOG_ERROR));
}

TEST_P(Entries, SelectionsByIdTranscriptNeighbourhoodAndExhibit)
{
    const long tx = AddTranscript("Depo"), other = AddTranscript("Other");
    const long docA = AddDocument("A"), docB = AddDocument("B");
    const long marked = AddEntry(tx, P(5, 11, 0), P(5, 20, 255), docA, 1);       // 5:11 to 5:20
    const long unmarked = AddEntry(tx, P(6, 1, 0), P(6, 5, 255), docB, 0);       // 6:1 to 6:5
    const long atLine = AddEntry(tx, P(5, 10, 0), P(5, 10, 255), 0, 0, 2, "Q");  // a structure entry at 5:10
    // Ids are positive, so this sum is above both document ids and matches no document.
    const long gone = AddEntry(tx, P(7, 1, 0), P(7, 2, 255), docA + docB + 50);  // its document is gone
    const long elsewhere = AddEntry(other, P(5, 12, 0), P(5, 13, 255), docA, 1);

    // An empty id list has to select nothing; it must not be taken as no restriction.
    const std::vector<unsigned long> none, two{static_cast<unsigned long>(unmarked), static_cast<unsigned long>(elsewhere)};
    CBasicEntryByIdsQuerySet noIds(&m_db, &none), twoIds(&m_db, &two);
    EXPECT_TRUE(Ids(noIds).empty());
    EXPECT_EQ((std::vector<long>{unmarked, elsewhere}), Ids(twoIds));

    CBasicEntryByTranscriptIdQuerySet ofTx(&m_db, static_cast<unsigned long>(tx));
    // The expected order is that of the ids and not of the positions: atLine, at 5:10, comes third
    // although it lies first in the transcript. The entry whose document is gone is still
    // included.
    EXPECT_EQ((std::vector<long>{marked, unmarked, atLine, gone}), Ids(ofTx));
    CBasicEntryByTranscriptIdAndTypeQuerySet structure(&m_db, static_cast<unsigned long>(tx), 2);
    EXPECT_EQ(std::vector<long>{atLine}, Ids(structure));
    CExhibitLinkEntryByTranscriptIdQuerySet links(&m_db, static_cast<unsigned long>(tx));
    // Only links whose document exists remain: atLine is of type 2, and gone has no document to
    // join.
    EXPECT_EQ((std::vector<long>{marked, unmarked}), Ids(links));
    CMarkedExhibitEntryByTranscriptIdQuerySet markedOnly(&m_db, static_cast<unsigned long>(tx));
    // Action 1 makes a link a marked one; unmarked has action 0.
    EXPECT_EQ(std::vector<long>{marked}, Ids(markedOnly));
    CBasicEntryQuerySet ofDocA(&m_db, static_cast<unsigned long>(docA));
    // Selecting by document alone crosses transcripts, so the link in the other one is found as
    // well.
    EXPECT_EQ((std::vector<long>{marked, elsewhere}), Ids(ofDocA));

    // The entry on the line itself is neither the following nor the preceding one.
    CNearestFollowingEntryQuerySet following(&m_db, static_cast<unsigned long>(tx), 5, 10);
    // Ordered by position going forward: 5:11, 6:1, 7:1. The missing document does not matter
    // here, so gone is included.
    EXPECT_EQ((std::vector<long>{marked, unmarked, gone}), Ids(following));
    CNearestPreceedingEntryQuerySet preceding(&m_db, static_cast<unsigned long>(tx), 5, 10);
    EXPECT_TRUE(Ids(preceding).empty());
    CNearestPreceedingEntryQuerySet beforeSix(&m_db, static_cast<unsigned long>(tx), 6, 3);
    // The start decides: unmarked runs from 6:1 to 6:5 and so contains 6:3, yet counts as
    // preceding because it begins earlier. The order runs backward from the location: 6:1, 5:11,
    // 5:10.
    EXPECT_EQ((std::vector<long>{unmarked, marked, atLine}), Ids(beforeSix));

    // Links overlapping a range; touching it at an end is no overlap.
    const struct {
        // -1 stands for any document. The document, range and action conditions hold together:
        // docB in 5:1 to 6:2 with action 1 finds nothing, since its only link there has action 0.
        long document;
        CTranscriptRange range;
        int action;
        std::vector<long> ids;
    } matches[] = {
        {-1, CTranscriptRange(CTranscriptPoint(5, 1, 0), CTranscriptPoint(6, 2, 0)), 1, {marked}},
        {-1, CTranscriptRange(CTranscriptPoint(5, 1, 0), CTranscriptPoint(6, 2, 0)), 0, {unmarked}},
        {docB, CTranscriptRange(CTranscriptPoint(5, 1, 0), CTranscriptPoint(6, 2, 0)), 1, {}},
        {docA, CTranscriptRange(CTranscriptPoint(5, 15, 0), CTranscriptPoint(5, 16, 0)), 1, {marked}},
        {-1, CTranscriptRange(CTranscriptPoint(5, 1, 0), CTranscriptPoint(5, 11, 0)), 1, {}},   // ends at its top
        {-1, CTranscriptRange(CTranscriptPoint(5, 20, 255), CTranscriptPoint(9, 1, 0)), 1, {}}, // starts at its end
    };
    for (const auto& m : matches) {
        // The set takes the range by address; it belongs to the table above, which outlives the
        // set.
        CPubExhibitLinkEntryMatchQuerySet set(&m_db, m.document, static_cast<unsigned long>(tx), &m.range, m.action);
        EXPECT_EQ(m.ids, Ids(set)) << m.document << " " << m.action;
    }
    const std::vector<int32_t> both{0, 1};
    const CTranscriptRange wide(CTranscriptPoint(1, 1, 0), CTranscriptPoint(9, 1, 0));
    CPubExhibitLinkEntryMatchQuerySet anyAction(&m_db, -1, static_cast<unsigned long>(tx), &wide, &both);
    // The range reaches 9:1 and so covers gone at 7:1, but that link is still left out because its
    // document does not exist.
    EXPECT_EQ((std::vector<long>{marked, unmarked}), Ids(anyAction));

    CPubExhibitMarkedEntryQuerySet markedOfA(&m_db, static_cast<unsigned long>(docA));
    // This set takes no transcript, so marked links of the document are found in both.
    EXPECT_EQ((std::vector<long>{marked, elsewhere}), Ids(markedOfA));
    CPubExhibitLinkEntryByTranscriptQuerySet aInOther(&m_db, static_cast<unsigned long>(docA),
                                                      static_cast<unsigned long>(other));
    EXPECT_EQ(std::vector<long>{elsewhere}, Ids(aInOther));
}

TEST_P(Entries, JoinedTextsAreWrittenWithTheirEntryInOneTransaction)
{
    const long tx = AddTranscript("Depo");
    const long doc = AddDocument("A");
    const long link = AddEntry(tx, P(2, 1, 0), P(2, 3, 255), doc, 1);

    CPubExhibitLinkEntryQuerySet set(&m_db, static_cast<unsigned long>(doc));
    ASSERT_TRUE(set.Open(true) && set.MoveFirst());
    EXPECT_EQ("Depo", set.m_strTranscriptName.str());
    EXPECT_EQ("tx-Depo", set.m_strTranscriptGUID.str());
    EXPECT_EQ("doc-A", set.m_strDocumentGUID.str());
    // The three texts belong to three tables: the title to the entry, the name to the transcript
    // and the GUID to the document. A single Update has to write them all.
    set.m_strTitle = "Exhibit 7";
    set.m_strTranscriptName = "Depo of Smith";
    set.m_strDocumentGUID = "0f9e";
    ASSERT_TRUE(set.Update());
    set.Close();
    // Each text is read back from its own table, so a value that only changed in the set's fields
    // would not pass.
    EXPECT_EQ("Exhibit 7", Text("SELECT Title FROM Structure WHERE StructureId = " + std::to_string(link)));
    EXPECT_EQ("Depo of Smith", Text("SELECT Name FROM Transcript WHERE TranscriptId = " + std::to_string(tx)));
    EXPECT_EQ("0f9e", Text("SELECT GUID FROM Document WHERE DocumentId = " + std::to_string(doc)));

    // A text the transcript's column refuses (NULL for a column that takes none) undoes the
    // entry's change too.
    Exec("UPDATE Transcript SET Name = 'Depo' WHERE TranscriptId = " + std::to_string(tx));
    CPubExhibitLinkEntryQuerySet again(&m_db, static_cast<unsigned long>(doc));
    ASSERT_TRUE(again.Open(true) && again.MoveFirst());
    again.m_strTitle = "Exhibit 8";
    again.m_nTranscriptId = static_cast<int32_t>(tx);
    // With the joined table gone the update cannot succeed. The title must then still read
    // "Exhibit 7", so no half of the change may remain.
    Exec("DROP TABLE Document");
    EXPECT_FALSE(again.Update());
    again.Close();
    EXPECT_EQ("Exhibit 7", Text("SELECT Title FROM Structure WHERE StructureId = " + std::to_string(link)));
}

TEST_P(Entries, TheExhibitLinkViewIsReadPerTranscriptOrWhole)
{
    // The set's reading over a view of the same columns (the case schema's own view joins the
    // item table and the navigation categories besides).
    Exec("CREATE VIEW ExhibitLinkView AS SELECT S.StructureId, S.Type, S.TopPos, S.BottomPos, S.TranscriptId, "
         "S.DocumentId, S.DisplayPosition, S.PleadingId, D.GUID AS LinkGuid, D.Name AS LinkName, D.NumImages, "
         "D.NavCatID, T.GUID AS TxGuid, T.Name AS TxName FROM Structure S JOIN Document D ON D.DocumentId = "
         "S.DocumentId JOIN Transcript T ON T.TranscriptId = S.TranscriptId WHERE S.Type = 4");
    const long tx = AddTranscript("Depo"), other = AddTranscript("Other");
    const long doc = AddDocument("A");
    const long first = AddEntry(tx, P(2, 1, 0), P(2, 3, 255), doc, 1);
    const long second = AddEntry(other, P(3, 1, 0), P(3, 3, 255), doc);

    CExhibitLinkViewQuerySet ofTx(&m_db, static_cast<unsigned long>(tx));
    ASSERT_TRUE(ofTx.Open(false) && ofTx.MoveFirst());
    EXPECT_EQ(static_cast<uint32_t>(first), ofTx.m_nObjectId);
    EXPECT_EQ(static_cast<int32_t>(P(2, 3, 255)), ofTx.m_nBottomPos);
    EXPECT_EQ(doc, ofTx.m_nDocumentId);
    EXPECT_EQ("doc-A", ofTx.m_strLinkGuid.str());
    EXPECT_EQ("A", ofTx.m_strLinkName.str());
    EXPECT_EQ(0, ofTx.m_nNavCatId); // NULL
    EXPECT_EQ("tx-Depo", ofTx.m_strTxGuid.str());
    EXPECT_EQ("Depo", ofTx.m_strTxName.str());
    // The view also holds the other transcript's link, so ending after one row shows that the
    // restriction works.
    EXPECT_FALSE(ofTx.MoveNext());
    // The set only reads the view; preparing its fields for writing is refused.
    EXPECT_FALSE(ofTx.SetDataToRecordset());
    ofTx.Close();
    // Transcript id 0 lifts the restriction, and the links of both transcripts come back.
    CExhibitLinkViewQuerySet all(&m_db, 0);
    EXPECT_EQ((std::vector<long>{first, second}), Ids(all));
}

TEST_P(Entries, StructureEntriesNestUnderTheirParentAndReadBackWithTheirLevels)
{
    const long tx = AddTranscript("Depo");
    SStructItems items;
    // The list covers each nesting rule: a level 1 item goes under the latest stored parent, and
    // without one it is stored at the top and becomes the parent itself.
    items.Add(Item("Child first", 1, 2, 1));    // no parent yet: top level, and the parent
    items.Add(Item("Its child", 1, 5, 1));
    items.Add(Item("Skipped", 1, 6, 0, 1, 1));
    // The line is kept in one byte: 300 - 256 = 44.
    items.Add(Item("Second", 3, 300, 0));       // line 300 is stored as 44
    // Being of level 0, it would become the parent of what follows if it were stored. As it is
    // dropped, the next item still goes under "Second".
    items.Add(Item("Dropped", 99, 1, 0));       // the callback has no position for it
    items.Add(Item("Child of second", 4, 1, 1));
    // A level other than 0 or 1 is stored without a parent and does not replace the current one,
    // which is why the item after it still belongs to "Second".
    items.Add(Item("Odd level", 4, 9, 2));       // top level, no parent
    items.Add(Item("Child after odd", 5, 1, 1)); // still the second's child
    ASSERT_TRUE(BuildEntriesFrom(items, static_cast<unsigned long>(tx), &m_db, TenPagesOn, 77));

    // One stored entry in comparable form. The parent holds an id at first and the length of the
    // parent's title later, because the ids are the engine's and cannot be written into the
    // expected rows.
    struct SRow {
        std::string title;
        long parent, action;
        uint32_t top, bottom, display;
        bool operator==(const SRow&) const = default;
    };
    std::vector<SRow> rows;
    // Maps each stored id to its title, so that a parent id can be turned into something known in
    // advance.
    std::map<long, std::string> titles;
    CBasicEntryByTranscriptIdQuerySet stored(&m_db, static_cast<unsigned long>(tx));
    ASSERT_TRUE(stored.Open(false));
    for (bool more = stored.MoveFirst(); more; more = stored.MoveNext()) {
        titles[static_cast<long>(stored.m_nObjectId)] = stored.m_strTitle.str();
        rows.push_back({stored.m_strTitle.str(), stored.m_nParentId, stored.m_nAction,
                        static_cast<uint32_t>(stored.m_nTopPos), static_cast<uint32_t>(stored.m_nBottomPos),
                        static_cast<uint32_t>(stored.m_nDisplayPosition)});
        // The item's second text is stored as the entry's metadata.
        EXPECT_EQ("by " + stored.m_strTitle.str(), stored.m_strMetaData.str());
    }
    stored.Close();
    // Eight items less the skipped and the dropped one. It is fatal because the expected rows
    // below index rows up to 5.
    ASSERT_EQ(6u, rows.size());
    // Done in a second pass, once all titles are known. "Child first" has 11 characters and
    // "Second" has 6, so the two parents stay distinct; an unknown parent id would give 0 and fail
    // the comparison.
    for (SRow& r : rows)
        r.parent = r.parent ? static_cast<long>(titles[r.parent].size()) : 0; // the parent's title, by length
    const long first = static_cast<long>(std::string("Child first").size()), second = 6;
    // For the children the action is an engine-given id, so the row's own value is put in and
    // proves nothing here; the SQL count that follows does the checking.
    EXPECT_EQ((std::vector<SRow>{
                  {"Child first", 0, 0, P(1, 2, 0), P(1, 2, 255), P(11, 2, 0)},
                  {"Its child", first, rows[1].action, P(1, 5, 0), P(1, 5, 255), P(11, 5, 0)},
                  {"Second", 0, 0, P(3, 44, 0), P(3, 44, 255), P(13, 44, 0)},
                  {"Child of second", second, rows[3].action, P(4, 1, 0), P(4, 1, 255), P(14, 1, 0)},
                  {"Odd level", 0, 0, P(4, 9, 0), P(4, 9, 255), P(14, 9, 0)},
                  {"Child after odd", second, rows[5].action, P(5, 1, 0), P(5, 1, 255), P(15, 1, 0)},
              }),
              rows);
    // The action holds the parent's id.
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Structure WHERE Action <> COALESCE(ParentId, 0)"));
    // Missing links must be stored as NULL, never as 0; the sets would read both as 0, so this is
    // asked in SQL.
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Structure WHERE ParentId = 0 OR DocumentId IS NOT NULL OR PleadingId IS NOT NULL"));

    SStructItems back;
    ASSERT_TRUE(BuildStructItemsFromEntries(back, static_cast<unsigned long>(tx), &m_db));
    ASSERT_EQ(6, back.GetCount());
    // Levels are rebuilt from the parent alone: 0 without one, 1 with one. The original levels are
    // therefore not always recovered: "Child first" went in as 1 and "Odd level" as 2, and both
    // return as 0.
    const int levels[] = {0, 1, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[static_cast<size_t>(i)].title, back.m_ppItems[static_cast<size_t>(i)]->m_pszItemName);
        EXPECT_EQ(levels[i], back.m_ppItems[static_cast<size_t>(i)]->m_nLevel) << i;
    }
    // The page comes from the entry's own position and not from its display position, which would
    // give 13.
    EXPECT_EQ(3, back.m_ppItems[2]->m_nPage);
    EXPECT_EQ(44, back.m_ppItems[2]->m_nLine);
    EXPECT_EQ(1, back.m_ppItems[2]->m_nKind);
    SStructItems empty;
    // A transcript without entries is a success with an empty list, not a failure.
    EXPECT_TRUE(BuildStructItemsFromEntries(empty, static_cast<unsigned long>(tx + 1), &m_db));
    EXPECT_EQ(0, empty.GetCount());

    EXPECT_FALSE(BuildEntriesFrom(items, static_cast<unsigned long>(tx), nullptr, TenPagesOn, 77));
    // The missing callback is refused with its own log line; the call without a database before it
    // does not add to that count.
    EXPECT_FALSE(BuildEntriesFrom(items, static_cast<unsigned long>(tx), &m_db, nullptr, 77));
    EXPECT_EQ(1, Lines("pDisplayLocCallback is NULL", CXLOG_ERROR));
    m_db.Close();
    EXPECT_FALSE(BuildEntriesFrom(items, static_cast<unsigned long>(tx), &m_db, TenPagesOn, 77));
    EXPECT_EQ(1, Lines("Failed to open the entry table.", CXLOG_ERROR));
    EXPECT_FALSE(BuildStructItemsFromEntries(empty, static_cast<unsigned long>(tx), &m_db));
}

TEST_P(Entries, AFailedInsertStopsTheListAndLongListsAreWrittenWhole)
{
    const long tx = AddTranscript("Depo");
    SStructItems items;
    constexpr int kItems = 40000;
    for (int i = 0; i < kItems; ++i)
        items.Add(Item("Item", 1 + i / 25, 1 + i % 25, i % 10 == 0 ? 0 : 1));
    ASSERT_TRUE(BuildEntriesFrom(items, static_cast<unsigned long>(tx), &m_db, SamePosition, 0));
    EXPECT_EQ(kItems, Scalar("SELECT count(*) FROM Structure"));
    EXPECT_EQ(kItems / 10, Scalar("SELECT count(*) FROM Structure WHERE ParentId IS NULL"));
    // The highest position belongs to the last item, so this shows that the list was written to
    // its end.
    EXPECT_EQ(static_cast<int32_t>(P(1 + (kItems - 1) / 25, 1 + (kItems - 1) % 25, 0)),
              Scalar("SELECT MAX(TopPos) FROM Structure"));

    // An entry the engine refuses (here a title that a unique index has seen) stops the list,
    // and the entries before it go with it: a second import does not double them.
    Exec("DELETE FROM Structure");
    // The table has to be emptied first: a unique index could not be made over thousands of rows
    // all titled "Item".
    Exec("CREATE UNIQUE INDEX StructureTitleOnce ON Structure (Title)");
    SStructItems failing;
    failing.Add(Item("Fine", 1, 1, 0));
    failing.Add(Item("Also fine", 1, 2, 1));
    // Its title repeats the first item's. The kind 7 occurs nowhere else in the list, so the log
    // line can be tied to this very item.
    failing.Add(Item("Fine", 1, 3, 1, 7));
    failing.Add(Item("Never", 1, 4, 0));
    EXPECT_FALSE(BuildEntriesFrom(failing, static_cast<unsigned long>(tx), &m_db, SamePosition, 0));
    // Two entries had been accepted before the refusal; none remaining shows that the list is
    // written as a whole or not at all.
    EXPECT_EQ(0, Scalar("SELECT count(*) FROM Structure"));
    // The expected text stops before the parent's number, which is an id chosen by the engine.
    EXPECT_EQ(1, Lines("Failed to save entry record. Type(7) TxId(" + std::to_string(tx) + ") ParentID(", CXLOG_ERROR));
    // Only the clashing title is changed and the same list is built again: a failed run leaves the
    // list usable, and all four items are then stored.
    failing.m_ppItems[2]->m_pszItemName = "Fine again";
    EXPECT_TRUE(BuildEntriesFrom(failing, static_cast<unsigned long>(tx), &m_db, SamePosition, 0));
    EXPECT_EQ(4, Scalar("SELECT count(*) FROM Structure"));
}

TAVREL_ENGINE_SUITE(Entries);
