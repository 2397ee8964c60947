// The data sets over the query sets' schema on every engine: the computed sort terms and the
// order they give rows, opening, requerying with the default sorts, a row read after every move,
// the change events around writes, the list restriction, and the ids drawn for new rows.
#include "kestrinconverter/tables/CComputedSortItem.h"
#include "kestrinconverter/tables/CDefaultSorter.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tables/CUserTable.h"
#include "kestrinconverter/tests/tables/support/KestrinDataSetFixture.h"

using namespace KestrinConv;
using kestrinconvtest::CChangeRecorder;
using E = CChangeRecorder::SEvent;

namespace {

// The first enum numbers tables and the ones below number fields within one table, so a field
// number means something only beside its table: 1 is the id field in all five.
enum { kTx = 1, kNx = 3, kAn = 5, kSg = 8, kGm = 9, kUser = 11, kDc = 13 };
enum { kTxId = 1, kTxFlags = 3, kTxDate = 5, kTxDescription = 7 };
enum { kAnCase = 0, kAnId = 1, kAnTx = 3, kAnPubExhibit = 4, kAnDate = 5, kAnComments = 6, kAnAttachment = 8 };
enum { kSgCase = 0, kSgId = 1 };
enum { kGmId = 1, kGmItem = 2 };
enum { kDcId = 1, kDcName = 2, kDcBegin = 3 };

// Annotations: id and comment, the table's number as event key.
class CAnnotSet : public CKestrinAdoRecordset {
public:
    // Sort mode 1 leaves the caller's sorts alone on a requery, while 2 brings in the default
    // ones. The 7 handed to the base is read back as ConstructionFlag, and a null database is
    // accepted so that the closed state can be checked.
    explicit CAnnotSet(CKestrinQueryDatabase* db, int32_t sortMode = 1) : CKestrinAdoRecordset(db, 7), m_sortMode(sortMode)
    {
        // The order of these calls is the order of the SELECT list, which the tests compare as
        // exact text: CaseItemID, AnnotID, Comments.
        AddField(kAn, kAnCase);
        AddField(kAn, kAnId);
        AddField(kAn, kAnComments);
        // The key table also decides which table's counter AllocateRowId draws from.
        KeyTableId = kAn;
        KeyFieldId = kAnId;
    }
    bool LoadRow() override
    {
        // Counting the reads lets a test tell a move that read its row from one that left the
        // buffer as it was.
        ++loads;
        RowId = GetFieldLong(kAn, kAnId);
        comment = GetFieldString(kAn, kAnComments);
        return true;
    }
    bool WriteRecord() override
    {
        // Each row is written to case 1, the case of the rows that AddAnnotations stores. The
        // chain stops at the first field that refuses its value, and the write then reports
        // failure.
        return SetFieldULong(1, kAn, kAnCase) && SetFieldULong(RowId, kAn, kAnId) &&
               SetFieldString(comment, kAn, kAnComments);
    }
    // This value returns as the last member of each event the set sends, which sets its events
    // apart from those of NextIds, which carry -1.
    int32_t GetEventKey() const override { return 77; }
    int32_t GetSortMode() const override { return m_sortMode; }
    // The four hooks only note their turn, so that a test can compare their order and see that a
    // failed write never reaches its "after" hook.
    void BeforeWrite(bool insert) override { hooks.push_back(insert ? "before insert" : "before update"); }
    void AfterWrite(bool insert) override { hooks.push_back(insert ? "after insert" : "after update"); }
    void BeforeDelete() override { hooks.push_back("before delete"); }
    void AfterDelete() override { hooks.push_back("after delete"); }
    // Joined with the transcript and document of each annotation, as a detail view reads them.
    void JoinSources()
    {
        // The default sorts of mode 2 name columns of both tables, so both must be in the FROM
        // list before such a set is queried. As these are plain equalities, an annotation without
        // a matching row on either side drops out of the result.
        AddTable(kTx);
        AddTable(kDc);
        CQueryCondition tx(kAn, kAnTx, kTx, kTxId, CQueryCondition::kColumnEqual);
        CQueryCondition dc(kAn, kAnPubExhibit, kDc, kDcId, CQueryCondition::kColumnEqual);
        AddModifier(&tx);
        AddModifier(&dc);
    }

    int loads = 0;
    std::string comment;
    std::vector<std::string> hooks;

private:
    int32_t m_sortMode;
};

// A set with no row buffer of its own.
class CBareSet : public CKestrinAdoRecordset {
public:
    using CKestrinAdoRecordset::CKestrinAdoRecordset;
    // LoadRow is not overridden here, so the set can open, but its moves report false.
    int32_t GetEventKey() const override { return 0; }
};

class KestrinDataSet : public kestrinconvtest::KestrinDataSetTest {
protected:
    void AddAnnotations(int count)
    {
        // The table is created here, so a test calls this once and must not make kAn itself. Ids
        // run from 1 to count and the comment repeats the id, as in 3 and 'c3', which lets a test
        // check one against the other.
        MakeTable(kAn);
        for (int i = 1; i <= count; ++i)
            Exec("INSERT INTO AllAnnotCX (CaseItemID, AnnotID, Comments) VALUES (1, " + std::to_string(i) + ", 'c" +
                 std::to_string(i) + "')");
    }
    std::vector<uint32_t> Column(const std::string& sql)
    {
        // The statement runs on the connection itself and not through the set under test, so it
        // shows what is really stored. Values pass through 64 bits because a counter may hold
        // 4294967295, which a signed 32-bit number cannot. No rows give an empty vector.
        std::vector<uint32_t> values;
        auto rs = m_connection.GetAdoConnection()->Execute(sql);
        for (; !rs->GetadoEOF(); rs->MoveNext())
            values.push_back(static_cast<uint32_t>(rs->GetFields()[0L].GetValue().ToInt64()));
        return values;
    }
    // The key column of the rows, in the order of the term and then of the key ascending.
    std::vector<uint32_t> Ordered(CConverterQuerySet& set, int32_t table, int32_t key, const CQuerySortItem& term)
    {
        set.AddField(table, key);
        // Transcripts and documents hold a row with id 0 that exists only for joins, and this
        // keeps it out of the keys returned.
        CQueryCondition notPlaceholder(table, key, 0, CQueryCondition::kGreater);
        set.AddModifier(&notPlaceholder);
        EXPECT_TRUE(set.AddModifier(&term));
        // The key comes after the term and settles its ties. Without it, rows of equal value could
        // come back in a different order on each engine.
        CQuerySortItem byKey(table, key);
        set.AddModifier(&byKey);
        std::vector<uint32_t> keys;
        EXPECT_TRUE(set.Open()) << set.BuildSelect();
        for (bool more = set.MoveFirst(); more; more = set.MoveNext())
            keys.push_back(set.GetFieldLong(table, key));
        return keys;
    }
};

TEST_P(KestrinDataSet, ComputedTermsAsTheEnginesReadThem)
{
    // One of the two texts is empty in each case, and which one it is tells whether a computed or
    // a plain term is expected.
    struct Case {
        int32_t recordSet, table, field;
        std::string term; // computed; empty where the plain term stays
        std::string plain;
    };
    // The record set decides along with the column: the annotation comments sort by
    // An.CommentSortCache in the annotation set but by An.Comments in the transcript set.
    const Case cases[] = {
        {kAn, kAn, kAnPubExhibit, "((Tx.TxTypeSort) + (Dc.ExType))", ""},
        {kAn, kTx, kTxDescription, "(Tx.szDescription || Dc.FullTitle)", ""},
        {kAn, kAn, kAnAttachment, "(An.HasAttachmentCache)", ""},
        {kAn, kAn, kAnComments, "(An.CommentSortCache)", ""},
        {kGm, kDc, kDcName, "((Tx.TxTypeSort) + (Dc.ExType))", ""},
        {kGm, kTx, kTxDescription, "(Tx.szDescription || Dc.FullTitle)", ""},
        {kGm, kTx, kTxDate, "(Tx.dwDate + Dc.Date)", ""},
        {kSg, kSg, kSgCase, "( Sg.SearchGroupItemID / 20 )", ""},
        {kDc, kDc, kDcBegin, "(Dc.BeginBatesStr || Dc.EndBatesStr)", ""},
        {kTx, kTx, kTxFlags, "((Tx.dwFlags / 16) % 2 + Tx.dwFlags % 2)", ""},
        {kAn, kAn, kAnDate, "", "An.Date"},
        {kAn, kTx, kTxFlags, "", "Tx.dwFlags"},      // a column computed in another record set
        {kTx, kAn, kAnComments, "", "An.Comments"},  // and the other way round
        {kGm, kAn, kAnPubExhibit, "", "An.PubExhibitID"},
    };
    for (const Case& c : cases) {
        // The constructor takes the table, the field, the direction and last the record set, while
        // the cases list the record set first.
        const CComputedSortItem up(c.table, c.field, true, c.recordSet), down(c.table, c.field, false, c.recordSet);
        // An ascending plain term ends in a space and a computed one does not, as in "An.Date "
        // beside "(An.CommentSortCache)". Descending, both end in " DESC ".
        const std::string asc = c.term.empty() ? c.plain + " " : c.term;
        EXPECT_EQ(up.GetText(*m_db), asc) << c.recordSet << "/" << c.table << "/" << c.field;
        EXPECT_EQ(down.GetText(*m_db), (c.term.empty() ? c.plain : c.term) + " DESC ");
        // The descending item is cloned through the base type, so a clone that lost its own type,
        // its direction or its record set would show in the type check or in the text.
        const std::unique_ptr<CQuerySortItem> clone = down.Clone();
        ASSERT_NE(dynamic_cast<CComputedSortItem*>(clone.get()), nullptr);
        EXPECT_EQ(clone->GetText(*m_db), down.GetText(*m_db));
        EXPECT_TRUE(clone->IsValid());
    }
}

TEST_P(KestrinDataSet, ComputedTermsOrderTheRows)
{
    for (int t : {kTx, kDc, kAn, kSg, kGm})
        MakeTable(t);
    // Transcripts: bits 4 and 0 of the flags count 2, 1, 1, 0, 2 (bit 1 too), 0 (bit 5 only).
    Exec("INSERT INTO TranscriptsCX (CaseItemID, TranscriptItemID, dwFlags, szDescription, TxTypeSort, dwDate) VALUES "
         "(1, 0, 0, '', 0, 0), (1, 1, 17, 'Bravo', 6, 300), (1, 2, 16, 'Delta', 1, 100), (1, 3, 1, 'Alpha', 4, 200), "
         "(1, 4, 0, 'Echo', 0, 0), (1, 5, 19, 'Foxtrot', 0, 0), (1, 6, 32, 'Golf', 0, 0)");
    // The row with id 0 gives an annotation on a transcript something to join on the document
    // side. Its empty title and zero type add nothing to a term: 'Bravo' || '' stays 'Bravo' and 6
    // + 0 stays 6. Documents 2 and 3 share A100, so only their end numbers separate them.
    Exec("INSERT INTO DocumentsCX (CaseItemID, PubExhibitID, FullTitle, ExType, Date, BeginBatesStr, EndBatesStr) "
         "VALUES (1, 0, '', 0, 0, '', ''), (1, 1, 'Charlie', 3, 0, 'B001', 'B009'), (1, 2, 'Hotel', 5, 0, 'A100', "
         "'A200'), (1, 3, 'Kilo', 1, 0, 'A100', 'A150')");
    // Each annotation lies on a transcript or on a document; its caches sort in its place.
    Exec("INSERT INTO AllAnnotCX (CaseItemID, AnnotID, TranscriptItemID, PubExhibitID, CommentSortCache, "
         "HasAttachmentCache) VALUES (1, 1, 1, 0, 'c', 1), (1, 2, 0, 1, 'a', 0), (1, 3, 3, 0, 'd', 1), "
         "(1, 4, 0, 2, 'b', 0)");
    // Members 1 to 3 lie on the transcripts with the same ids, so the member ids expected below
    // can be read as transcript ids.
    Exec("INSERT INTO GroupMemberCX (CaseItemID, SearchGroupMemberID, ItemID) VALUES (1, 1, 1), (1, 2, 2), (1, 3, 3)");
    // Integer division by 20 puts ids 1 to 19 in block 0, 20 to 39 in block 1 and 40 to 45 in
    // block 2. The 45 rows therefore cover a block without id 0, a full one and one cut short.
    std::string groups = "INSERT INTO SearchGroupCX (CaseItemID, SearchGroupItemID, Description) VALUES ";
    for (int id = 1; id <= 45; ++id)
        groups += (id > 1 ? ", (1, " : "(1, ") + std::to_string(id) + ", 'g')";
    Exec(groups);

    {
        CConverterQuerySet set(m_db.get());
        EXPECT_EQ(Ordered(set, kTx, kTxId, CComputedSortItem(kTx, kTxFlags, true, kTx)),
                  (std::vector<uint32_t>{4, 6, 2, 3, 1, 5}));
    }
    {
        CConverterQuerySet set(m_db.get());
        // Only the term is reversed. Ids of equal count still rise, so the list is not the mirror
        // image of the one above: 1 comes before 5, 2 before 3 and 4 before 6.
        EXPECT_EQ(Ordered(set, kTx, kTxId, CComputedSortItem(kTx, kTxFlags, false, kTx)),
                  (std::vector<uint32_t>{1, 5, 2, 3, 4, 6}));
    }
    {
        // Blocks of twenty ids, the ids of a block in the order of the next item.
        CConverterQuerySet set(m_db.get());
        set.AddField(kSg, kSgId);
        CComputedSortItem blocks(kSg, kSgCase, true, kSg);
        // Ordered would add the key ascending, so this set is built by hand. With ids falling
        // inside rising blocks, the result cannot be mistaken for a plain sort by id in either
        // direction.
        CQuerySortItem idDown(kSg, kSgId, false);
        set.AddModifier(&blocks);
        set.AddModifier(&idDown);
        ASSERT_TRUE(set.Open()) << set.BuildSelect();
        std::vector<uint32_t> ids, expected;
        for (bool more = set.MoveFirst(); more; more = set.MoveNext())
            ids.push_back(set.GetFieldLong(kSg, kSgId));
        // Each pair is the highest and lowest id of a block, counted down: 19 to 1, then 39 to 20,
        // then 45 to 40.
        for (auto [from, to] : {std::pair{19, 1}, {39, 20}, {45, 40}})
            for (int id = from; id >= to; --id)
                expected.push_back(static_cast<uint32_t>(id));
        EXPECT_EQ(ids, expected);
    }
    // The set selects only the annotation's id, so the tables that the terms read must be added by
    // hand. Both joins hold for each annotation because the side it does not lie on points to row
    // 0.
    const auto annotations = [&](int32_t table, int32_t field) {
        CConverterQuerySet set(m_db.get());
        set.AddTable(kAn);
        set.AddTable(kTx);
        set.AddTable(kDc);
        CQueryCondition tx(kAn, kAnTx, kTx, kTxId, CQueryCondition::kColumnEqual);
        CQueryCondition dc(kAn, kAnPubExhibit, kDc, kDcId, CQueryCondition::kColumnEqual);
        set.AddModifier(&tx);
        set.AddModifier(&dc);
        return Ordered(set, kAn, kAnId, CComputedSortItem(table, field, true, kAn));
    };
    EXPECT_EQ(annotations(kTx, kTxDescription), (std::vector<uint32_t>{3, 1, 2, 4})); // Alpha, Bravo, Charlie, Hotel
    EXPECT_EQ(annotations(kAn, kAnPubExhibit), (std::vector<uint32_t>{2, 3, 4, 1}));  // 3, 4, 5, 6
    EXPECT_EQ(annotations(kAn, kAnComments), (std::vector<uint32_t>{2, 4, 1, 3}));
    // The order equals that of the comments but comes about differently: annotations 2 and 4 tie
    // at 0, 1 and 3 tie at 1, and the id decides within each pair.
    EXPECT_EQ(annotations(kAn, kAnAttachment), (std::vector<uint32_t>{2, 4, 1, 3}));

    const auto members = [&](int32_t table, int32_t field) {
        CConverterQuerySet set(m_db.get());
        set.AddTable(kGm);
        set.AddTable(kTx);
        set.AddTable(kDc);
        CQueryCondition tx(kGm, kGmItem, kTx, kTxId, CQueryCondition::kColumnEqual);
        // Members have no document here, so the document is pinned to row 0. Without this
        // condition each member would be paired with all four documents and appear four times.
        CQueryCondition dc(kDc, kDcId, 0, CQueryCondition::kEqual);
        set.AddModifier(&tx);
        set.AddModifier(&dc);
        return Ordered(set, kGm, kGmId, CComputedSortItem(table, field, false, kGm));
    };
    EXPECT_EQ(members(kTx, kTxDate), (std::vector<uint32_t>{1, 3, 2}));        // 300, 200, 100
    EXPECT_EQ(members(kTx, kTxDescription), (std::vector<uint32_t>{2, 1, 3})); // Delta, Bravo, Alpha
    EXPECT_EQ(members(kDc, kDcName), (std::vector<uint32_t>{1, 3, 2}));        // 6, 4, 1

    CConverterQuerySet bates(m_db.get());
    EXPECT_EQ(Ordered(bates, kDc, kDcId, CComputedSortItem(kDc, kDcBegin, true, kDc)),
              (std::vector<uint32_t>{3, 2, 1})); // A100A150, A100A200, B001B009
}

TEST_P(KestrinDataSet, OpensOnlyOnAnOpenDatabase)
{
    AddAnnotations(2);
    // Of the states tried, only 1 lets a set open. The set is made anew for each state, so nothing
    // is carried over from an earlier refusal.
    for (int32_t state : {0, 2, -1}) {
        m_db->openState = state;
        CAnnotSet set(m_db.get());
        EXPECT_FALSE(set.Open()) << state;
        EXPECT_FALSE(set.IsOpen());
    }
    m_db->openState = 1;
    CAnnotSet set(m_db.get());
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(set.GetRecordCount(), 2u);
    // A set without a database refuses to open, yet it is ready, has its starting values and
    // answers 1 as its case.
    CAnnotSet none(nullptr);
    EXPECT_FALSE(none.Open());
    EXPECT_TRUE(none.IsReady());
    EXPECT_EQ(none.ConstructionFlag, 7);
    EXPECT_EQ(none.RowId, 0u);
    EXPECT_FALSE(none.IdAllocated);
    EXPECT_TRUE(none.EventsEnabled);
    EXPECT_EQ(none.GetCaseId(), 1u);
    EXPECT_EQ(set.GetCaseId(), m_db->GetCaseId());
}

TEST_P(KestrinDataSet, RequeryAddsTheDefaultSortsOfItsMode)
{
    for (int t : {kTx, kDc})
        MakeTable(t);
    AddAnnotations(3);
    CQuerySortItem byIdDown(kAn, kAnId, false);

    // In mode 1 the requery leaves the caller's sort as the only one, although the tables for the
    // default sorts are joined.
    CAnnotSet plain(m_db.get(), 1);
    plain.JoinSources();
    plain.AddModifier(&byIdDown);
    ASSERT_TRUE(plain.Requery());
    // The spacing is part of the comparison, down to the two blanks before ORDER BY.
    const std::string from = "SELECT An.CaseItemID , An.AnnotID , An.Comments  FROM AllAnnotCX AS An , "
                             "TranscriptsCX AS Tx , DocumentsCX AS Dc  WHERE An.TranscriptItemID = Tx.TranscriptItemID "
                             "AND An.PubExhibitID = Dc.PubExhibitID  ";
    EXPECT_EQ(plain.BuildSelect(), from + "ORDER BY An.AnnotID DESC  ");

    // In mode 2 the defaults follow the caller's own sort and do not displace it, so they only
    // order rows that it leaves equal.
    CAnnotSet details(m_db.get(), 2);
    details.JoinSources();
    details.AddModifier(&byIdDown);
    for (int run = 0; run < 2; ++run) { // the defaults of one requery replace those of the last
        ASSERT_TRUE(details.Requery()) << details.BuildSelect();
        EXPECT_EQ(details.BuildSelect(),
                  from + "ORDER BY An.AnnotID DESC , (Tx.szDescription || Dc.FullTitle) DESC , An.StartPoint DESC  ");
    }

    // SetSortOrder replaces every item: the data type's defaults, a ready item, or the column.
    details.SetSortOrder({kAn, kAnComments, nullptr});
    // Asked for the comments without a ready item, a set of mode 2 takes its defaults instead of
    // the column. The earlier sort by id is gone as well.
    EXPECT_EQ(details.BuildSelect(), from + "ORDER BY (Tx.szDescription || Dc.FullTitle) DESC , An.StartPoint DESC  ");
    const CComputedSortItem comments(kAn, kAnComments, false, kAn);
    // The ready item wins over the named column: kAnId is passed, but the rows are ordered by the
    // comment cache, descending as the item says.
    details.SetSortOrder({kAn, kAnId, &comments});
    EXPECT_EQ(details.BuildSelect(), from + "ORDER BY (An.CommentSortCache) DESC  ");
    // The same request in mode 1 gives the plain column, and the requery that follows adds nothing
    // to it.
    plain.SetSortOrder({kAn, kAnComments, nullptr});
    EXPECT_EQ(plain.BuildSelect(), from + "ORDER BY An.Comments  ");
    ASSERT_TRUE(plain.Requery());
    EXPECT_EQ(plain.BuildSelect(), from + "ORDER BY An.Comments  ");
}

TEST_P(KestrinDataSet, EveryMoveReadsTheRow)
{
    AddAnnotations(5);
    CAnnotSet set(m_db.get());
    // Sorting by id ties positions to ids: MoveTo counts from 0, so position n holds id n + 1.
    CQuerySortItem byId(kAn, kAnId);
    set.AddModifier(&byId);
    ASSERT_TRUE(set.Open());
    struct Step {
        std::function<bool()> move;
        uint32_t row;
    };
    // The steps depend on one another. MovePrevious reaches 4 only because MoveLast stood on 5,
    // and Move(-2) goes on from there to 2.
    const Step steps[] = {
        {[&] { return set.MoveFirst(); }, 1},
        {[&] { return set.MoveNext(); }, 2},
        {[&] { return set.MoveLast(); }, 5},
        {[&] { return set.MovePrevious(); }, 4},
        {[&] { return set.Move(-2); }, 2},
        {[&] { return set.FindLong(kAn, kAnId, 3); }, 3},
        {[&] { return set.FindText(kAn, kAnComments, "c5", false); }, 5},
        {[&] { return set.FindById(4); }, 4},
        {[&] { return set.MoveTo(1); }, 2},
        {[&] { return set.MoveTo(0); }, 1},
        {[&] { return set.MoveTo(0); }, 1}, // row 0 is moved to again
    };
    for (const Step& s : steps) {
        const int before = set.loads;
        ASSERT_TRUE(s.move());
        EXPECT_EQ(set.RowId, s.row);
        EXPECT_EQ(set.comment, "c" + std::to_string(s.row));
        // The count need only rise, so a search may read more than one row on its way.
        EXPECT_GT(set.loads, before) << s.row;
    }
    ASSERT_TRUE(set.MoveTo(3));
    const int loads = set.loads;
    EXPECT_TRUE(set.MoveTo(3)); // the current row: no move, no read
    EXPECT_EQ(set.loads, loads);
    // Five rows have positions 0 to 4, so 5 is just past the end.
    EXPECT_FALSE(set.MoveTo(5));
    EXPECT_FALSE(set.FindLong(kAn, kAnId, 9));

    CBareSet bare(m_db.get());
    bare.AddField(kAn, kAnId);
    ASSERT_TRUE(bare.Open());
    EXPECT_FALSE(bare.MoveFirst()); // it has no row buffer to read into
    EXPECT_FALSE(bare.MoveLast());
}

TEST_P(KestrinDataSet, WritesSendTheirChangeEvents)
{
    AddAnnotations(2);
    MakeTable(kNx);
    // The row names only its project and leaves the annotation counter unset, and the first id
    // drawn from it is 20.
    Exec("INSERT INTO NextIds (dwProjID) VALUES (1)");
    CChangeRecorder recorder({kAn, kNx});
    CAnnotSet set(m_db.get());
    ASSERT_TRUE(set.Open());

    set.comment = "new";
    ASSERT_TRUE(set.InsertRecord());
    EXPECT_EQ(set.RowId, 20u);
    // The insert announces itself with 10 before and 11 after. The pair with key -1 comes from
    // NextIds as the id is drawn in between, which is why the first event still has row 0 and the
    // last has 20.
    EXPECT_EQ(recorder.events, (std::vector<E>{{4500, 10, 0, 77}, {4300, 12, 0, -1}, {4300, 13, 0, -1}, {4500, 11, 20, 77}}));
    recorder.events.clear();

    ASSERT_TRUE(set.FindById(20));
    set.comment = "changed";
    ASSERT_TRUE(set.UpdateRecord());
    EXPECT_EQ(recorder.events, (std::vector<E>{{4500, 12, 20, 77}, {4500, 13, 20, 77}}));
    recorder.events.clear();
    // The set's own buffer would say "changed" whether or not the write arrived, so the table is
    // asked.
    EXPECT_EQ(Column("SELECT AnnotID FROM AllAnnotCX WHERE Comments = 'changed'"), std::vector<uint32_t>{20});

    ASSERT_TRUE(set.FindById(1));
    ASSERT_TRUE(set.DeleteRecord());
    EXPECT_EQ(recorder.events, (std::vector<E>{{4500, 8, 1, 77}, {4500, 9, 1, 77}}));
    EXPECT_EQ(set.hooks, (std::vector<std::string>{"before insert", "after insert", "before update", "after update",
                                                   "before delete", "after delete"}));
    recorder.events.clear();
    set.hooks.clear();

    // Without events, from the set or from the database, the rows are still written.
    set.IdAllocated = true;
    set.EventsEnabled = false;
    set.RowId = 30;
    ASSERT_TRUE(set.InsertRecord());
    set.EventsEnabled = true;
    m_db->SetSendEvents(false);
    set.RowId = 31;
    ASSERT_TRUE(set.InsertRecord());
    m_db->SetSendEvents(true);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(Column("SELECT AnnotID FROM AllAnnotCX ORDER BY AnnotID"), (std::vector<uint32_t>{2, 20, 30, 31}));
    EXPECT_EQ(Column("SELECT dwAnnot FROM NextIds"), std::vector<uint32_t>{21}); // given ids draw none

    // A write that fails is announced before and never after.
    set.hooks.clear();
    // Row 30 was stored above, so inserting the same id again is refused.
    set.RowId = 30;
    EXPECT_FALSE(set.InsertRecord());
    EXPECT_EQ(recorder.events, (std::vector<E>{{4500, 10, 0, 77}}));
    EXPECT_EQ(set.hooks, std::vector<std::string>{"before insert"});
    // The refused row is gone: the set writes on as before.
    ASSERT_TRUE(set.FindById(2));
    set.comment = "after";
    EXPECT_TRUE(set.UpdateRecord());
    EXPECT_EQ(Column("SELECT AnnotID FROM AllAnnotCX WHERE Comments = 'after'"), std::vector<uint32_t>{2});
    // The rows are still 2, 20, 30 and 31: the refused insert left nothing behind, and the update
    // added no row.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM AllAnnotCX"), std::vector<uint32_t>{4});
}

TEST_P(KestrinDataSet, RestrictionToAListOfValues)
{
    AddAnnotations(5);
    struct Case {
        std::vector<int32_t> values;
        bool inCase;
        std::string where;
        uint32_t rows;
    };
    // An empty list must match nothing, so it becomes two conditions that cannot both hold, since
    // leaving the restriction out would return all five rows. The brackets matter beside the case
    // condition: AND binds tighter than OR, so without them the case would limit only the first
    // value. In the last list 9 has no row, which leaves one.
    const Case cases[] = {
        {{}, false, "WHERE An.AnnotID = 1 AND An.AnnotID = 2  ", 0},
        {{3}, false, "WHERE ( An.AnnotID = 3 )  ", 1},
        {{1, 3, 5}, true, "WHERE An.CaseItemID = 1 AND ( An.AnnotID = 1 OR An.AnnotID = 3 OR An.AnnotID = 5 )  ", 3},
        {{2, 9}, false, "WHERE ( An.AnnotID = 2 OR An.AnnotID = 9 )  ", 1},
    };
    for (const Case& c : cases) {
        CAnnotSet set(m_db.get());
        if (c.inCase) {
            // The case condition is added before the list, and the WHERE clause keeps that order.
            CQueryCondition inCase(kAn, kAnCase, 1, CQueryCondition::kEqual);
            set.AddModifier(&inCase);
        }
        set.RestrictToList(kAn, kAnId, c.values);
        EXPECT_EQ(set.BuildSelect(), "SELECT An.CaseItemID , An.AnnotID , An.Comments  FROM AllAnnotCX AS An  " + c.where);
        ASSERT_TRUE(set.Open());
        EXPECT_EQ(set.GetRecordCount(), c.rows) << c.where;
    }
}

TEST_P(KestrinDataSet, IdsFromTheSchemasNextIds)
{
    MakeTable(kNx);
    // The counters cover a running one, one at 0, one at 21 and one at the largest unsigned 32-bit
    // value. dwUser is left out, so it starts unset.
    Exec("INSERT INTO NextIds (dwProjID, dwAnnot, dwTranscript, dwMachineName, dwNameLookup) "
         "VALUES (1, 57, 0, 21, 4294967295)");
    const auto counter = [&](const char* column) {
        // With no row for the project, at(0) throws and the test fails instead of reading past the
        // end.
        return Column(std::string("SELECT ") + column + " FROM NextIds WHERE dwProjID = 1").at(0);
    };
    struct Case {
        int32_t table;
        const char* column;
        uint32_t id, left;
    };
    // An id is the counter's value before it is advanced: 57 is given and 58 is left. A counter at
    // 0 or unset gives 20. The cases run in order on the same row, so the second draw from dwAnnot
    // expects what the first one left.
    const Case cases[] = {
        {kAn, "dwAnnot", 57, 58},      {kAn, "dwAnnot", 58, 59},      {kTx, "dwTranscript", 20, 21},
        {kTx, "dwTranscript", 21, 22}, {17, "dwMachineName", 21, 22}, {kUser, "dwUser", 20, 21},
    };
    for (const Case& c : cases) {
        // A new record set for each draw means that the next id can only come from the stored row.
        CNextIdsRecordset ids(m_db.get());
        uint32_t id = 0;
        ASSERT_TRUE(ids.AllocateFromNextIds(c.table, id)) << c.column;
        EXPECT_EQ(id, c.id) << c.column;
        EXPECT_EQ(counter(c.column), c.left) << c.column;
        EXPECT_FALSE(ids.IsOpen());
    }
    // A counter at its end has no id left; tables without a counter open nothing.
    CNextIdsRecordset ids(m_db.get());
    // The 5 marks the variable, so the checks below can show that a refused draw leaves the
    // caller's id alone.
    uint32_t id = 5;
    EXPECT_FALSE(ids.AllocateFromNextIds(18, id));
    EXPECT_EQ(counter("dwNameLookup"), 4294967295u);
    // The count of connections handed out shows that these tables are turned down before the
    // database is asked for one. NextIds itself is among them, having no counter of its own.
    const int given = m_db->connectionsGiven;
    for (int32_t table : {0, int(kNx), 19, -1}) {
        EXPECT_FALSE(ids.AllocateFromNextIds(table, id)) << table;
        EXPECT_EQ(id, 5u);
    }
    EXPECT_EQ(m_db->connectionsGiven, given);
    EXPECT_EQ(ids.GetRowId(), 0u);
    // Only the row of the first case counts.
    Exec("UPDATE NextIds SET dwProjID = 2");
    // The row now belongs to project 2, and the draw fails instead of using another case's
    // counter.
    EXPECT_FALSE(ids.AllocateFromNextIds(kAn, id));
}

TEST_P(KestrinDataSet, AllocatingTheRowId)
{
    CAnnotSet given(m_db.get());
    // With the flag set, the row's id is taken as it stands, and no connection is requested.
    given.IdAllocated = true;
    given.RowId = 44;
    EXPECT_TRUE(given.AllocateRowId()); // NextIds is not even there
    EXPECT_EQ(given.RowId, 44u);
    EXPECT_EQ(m_db->connectionsGiven, 0);
    CAnnotSet none(nullptr);
    EXPECT_FALSE(none.AllocateRowId());
    // The NextIds table has not been created yet, so the draw fails and RowId stays 0. This has to
    // come before CreateTable below.
    CAnnotSet missing(m_db.get());
    EXPECT_FALSE(missing.AllocateRowId());
    EXPECT_EQ(missing.RowId, 0u);

    // A 7.0 database draws through its table's record set: the counter advanced, then used.
    CNextIdsTable nextIds(m_connection);
    ASSERT_TRUE(nextIds.CreateTable());
    CUserTable users(m_connection, nullptr);
    // The user counter stands at 57, and the first id is 58, where the older schema would give 57.
    // After two draws the stored counter is therefore the last id given, 59, and not the next one
    // free.
    ASSERT_TRUE(users.RaiseNextId(1, 57, false));
    // The allocator answers for the user table alone, so the same set succeeds with kUser as its
    // key table and fails once that is kAn.
    m_db->allocator = [&](int32_t table, uint32_t& id) { return table == kUser && users.AllocateId(1, id); };
    CBareSet set(m_db.get());
    set.KeyTableId = kUser;
    ASSERT_TRUE(set.AllocateRowId());
    EXPECT_EQ(set.RowId, 58u);
    ASSERT_TRUE(set.AllocateRowId());
    EXPECT_EQ(set.RowId, 59u);
    EXPECT_EQ(Column("SELECT dwUser FROM NextIds WHERE dwProjID = 1"), std::vector<uint32_t>{59});
    set.KeyTableId = kAn;
    EXPECT_FALSE(set.AllocateRowId());
    // A failed draw keeps the id of the last successful one.
    EXPECT_EQ(set.RowId, 59u);
}

} // namespace

// TEST_P only defines the cases. They run through this suite, once for each engine.
TAVREL_ENGINE_SUITE(KestrinDataSet);
