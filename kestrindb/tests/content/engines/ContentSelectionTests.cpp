// Content selected on every engine: research items with their citation flag row, transcripts by
// kind and restricted by one field, transcript summaries by stretch and point, and the content
// a word index is built from.
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CKestrinDBShell.h"
#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/content/ResearchAdapter.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/entries/TranscriptSummaryQuerySet.h"
#include "kestrindb/content/WordIndexContent.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <set>
#include <tuple>

namespace {
namespace KS = KestrinSchema;

// Fixture for selections over transcripts, documents, research items and transcript summaries. The
// tests fill tables through fixture helpers, raw SQL or a query set, then compare what a content
// query set reads back. Where order matters they compare lists, otherwise sets or counts.
class ContentSelection : public kestrintest::OpenedCaseTest {
protected:
    // PellavoFlags and TranscriptSummary are listed because tests below insert into them directly.
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::PELLAVOFLAGS, KS::TRANSCRIPTSUMMARY};
    }

    // Works with a set that has ForEach and whose records have GetTitle; the generic lambda takes
    // whatever record type the set hands over. Titles come back in the query's own order. A failed
    // read is reported here but does not stop the test, so the caller's comparison still runs on
    // the titles read so far.
    template <class Set>
    std::vector<std::string> Titles(Set& set)
    {
        std::vector<std::string> titles;
        EXPECT_TRUE(set.ForEach([&](auto* r) { titles.push_back(r->GetTitle().str()); }));
        return titles;
    }
    // Putting the titles in a std::set drops order and repeats, so a comparison through this shows
    // which titles were selected, but not that a title came back twice.
    static std::set<std::string> Sorted(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }
};

// Packs a page and line with a zero third part, so stored starts and ends have the same form as
// the CTranscriptPoint values the queries are given.
uint32_t At(unsigned page, unsigned line)
{
    return CTranscriptPoint(page, line, 0).GetPacked();
}

// The sort table of a word index held in memory.
class CMemorySortTable : public IWordIndexSortTable {
public:
    std::string GetFilePath() const override { return "mem:sort.idx"; }
    // With m_bOpens false nothing is stored in m_opened, so a later Append is refused as well.
    bool OpenForAppend(const std::string& path) override
    {
        if (m_bOpens)
            m_opened = path;
        return m_bOpens;
    }
    bool Append(uint32_t sortValue, uint32_t localId, uint16_t docType) override
    {
        // m_opened doubles as the open state: until an OpenForAppend with a non-empty path has
        // succeeded, rows are turned away.
        if (m_opened.empty())
            return false;
        // The tuple holds sort value, document type, local id, while the parameters come as sort
        // value, local id, document type. Expected rows must be written in the tuple's order.
        m_rows.emplace_back(sortValue, docType, localId);
        return true;
    }
    bool m_bOpens = true;
    std::string m_opened;
    std::vector<std::tuple<uint32_t, uint16_t, uint32_t>> m_rows;
};

} // namespace

// Checks which flag id, file name and flag name a research record reports, for a flag that exists,
// one that is missing and one that is NULL.
TEST_P(ContentSelection, ResearchItemsCarryTheFlagRowOfTheirFirstFlag)
{
    Exec("INSERT INTO PellavoFlags (Name, FileName, HelpText) VALUES ('redflag', 'redflag.bmp', 'Negative')");
    Exec("INSERT INTO PellavoFlags (Name, FileName, HelpText) VALUES ('greenc', 'greenc.bmp', 'Positive')");
    // The INSERTs leave PellavoFlagId to the database, so the ids are read back by name instead of
    // being assumed.
    const long red = Scalar("SELECT PellavoFlagId FROM PellavoFlags WHERE Name = 'redflag'");
    const long green = Scalar("SELECT PellavoFlagId FROM PellavoFlags WHERE Name = 'greenc'");
    // flag is SQL text, not a number, so that a row can hold NULL; the fields after it are what
    // the record must report. "Gone" relies on no flag row having id 999 and must read like
    // "None". "Own" is the one item with vorbex off: it keeps its flag row id but reports neither
    // file nor name. "Green" has greenc.bmp stored yet must report noflag.bmp, so the file name is
    // not simply the column's value.
    struct SRow {
        std::string title;
        bool vorbex;
        std::string flag;
        uint32_t rowId;
        std::string fileName, name;
    } table[] = {
        {"Red", true, std::to_string(red), uint32_t(red), "redflag.bmp", "redflag"},
        {"Green", true, std::to_string(green), uint32_t(green), "noflag.bmp", "greenc"},
        {"None", true, "NULL", 0, "", ""},
        {"Gone", true, "999", 0, "", ""},
        {"Own", false, std::to_string(red), uint32_t(red), "", ""},
    };
    for (const SRow& r : table) {
        const long id = AddResearch(r.title, r.vorbex);
        Exec("UPDATE Research SET PellavoFlagId = " + r.flag + " WHERE ResearchId = " + std::to_string(id));
    }
    size_t read = 0;
    CTVRQuerySetT<CResearchPellavoData> set(&m_db, CResearchPellavoAdapter::Args(),
                                            std::make_shared<CResearchPellavoAdapter>());
    ASSERT_TRUE(set.ForEach([&](CResearchPellavoData* d) {
        // Records are matched to the table by title, so the test does not depend on the order in
        // which the set returns them. Titles must therefore stay unique in the table.
        for (const SRow& r : table)
            if (r.title == d->GetTitle().str()) {
                ++read;
                EXPECT_EQ(r.rowId, d->GetFlagRowId()) << r.title;
                EXPECT_EQ(r.fileName, d->GetFlagFileName().str()) << r.title;
                EXPECT_EQ(r.name, d->GetFlagName().str()) << r.title;
                EXPECT_EQ(20, d->GetItemType());
            }
    }));
    // The expectations above run only for rows that are read and matched. Without this count an
    // empty result would pass.
    EXPECT_EQ(std::size(table), read);
}

// Which transcripts each kind selects, with the case's realtime flag off and on.
TEST_P(ContentSelection, TranscriptKindsPickByTheRealtimeFlag)
{
    // Asked of a fresh object, to show that the realtime flag starts off without anyone setting
    // it.
    EXPECT_FALSE(CKestrinDB().IsRealtimeCase());
    AddTranscript("Final");
    const long live = AddTranscript("Live");
    // Marks one of the two transcripts as realtime directly in the table, leaving "Final" as the
    // ordinary one.
    Exec("UPDATE Transcript SET IsRealtime = " + Bool(true) + " WHERE TranscriptId = " + std::to_string(live));
    using S = std::set<std::string>;
    const S both{"Final", "Live"}, final{"Final"}, realtime{"Live"};
    // Kinds 0, 1 and 3 give the same transcripts whichever way the case flag stands: the final
    // one, the realtime one, and both. Kind 4 follows the flag: final only when it is off, both
    // when it is on. Kinds 2 and 7 are tried with the flag off only and pick the final one.
    struct SCase {
        int kind;
        bool realtimeCase;
        S expected;
    } cases[] = {
        {0, false, final}, {1, false, realtime}, {2, false, final}, {3, false, both}, {4, false, final},
        {7, false, final}, {0, true, final},     {1, true, realtime}, {3, true, both}, {4, true, both},
    };
    for (const SCase& c : cases) {
        // The flag is set before either set is built, so both are made and read under this case's
        // value.
        m_db.SetRealtimeCase(c.realtimeCase);
        CTranscriptQuerySet set(&m_db, CTranscriptQuerySet::Args(), c.kind);
        EXPECT_EQ(c.expected, Sorted(Titles(set))) << c.kind << " " << c.realtimeCase;
        // The same kind together with a restriction on field 1. The pattern matches both
        // transcripts, so the result must equal that of the unrestricted set; a lost kind
        // condition would let the other transcript in.
        CTranscriptQuerySet byGuid(&m_db, CString("TX-%"), CTranscriptQuerySet::Args(), c.kind, 1, rkLike);
        EXPECT_EQ(c.expected, Sorted(Titles(byGuid))) << "LIKE " << c.kind << " " << c.realtimeCase;
    }
    m_db.SetRealtimeCase(false);

    // Without a case database kind 4 adds no condition to the item's; the others do.
    for (auto [kind, condition] : {std::pair{4, false}, std::pair{2, true}, std::pair{1, true}, std::pair{3, false}}) {
        // With a null database this set is never opened; only its SQL text is examined. Kinds 4
        // and 3 must give a query without AND, kinds 2 and 1 a query with one.
        CTranscriptQuerySet detached(nullptr, CTranscriptQuerySet::Args(), kind);
        const std::string sql = detached.GetSQLQuery().str();
        EXPECT_EQ(condition, sql.find(" AND ") != std::string::npos) << kind << ": " << sql;
    }
}

TEST_P(ContentSelection, TranscriptsAndDocumentsRestrictedByOneField)
{
    const long smith = AddTranscript("Smith");
    AddTranscript("Jones");
    const long memo = AddDocument("Memo", false, "{AB-cd}");
    AddDocument("Letter", false, "{EF-01}");
    using V = std::vector<std::string>;
    const auto& tx = CTranscriptQuerySet::Args();
    // Kind 4 with the case flag off still selects "Smith", so only the GUID decides between the
    // two transcripts.
    CTranscriptQuerySet byGuid(&m_db, CString("TX-SMITH"), tx, 4, 1, rkTextEquals);
    EXPECT_EQ(V{"Smith"}, Titles(byGuid));
    CTranscriptQuerySet byId(&m_db, static_cast<unsigned long>(smith), tx, 3, 0);
    EXPECT_EQ(V{"Smith"}, Titles(byId));
    // The id is right but kind 1 wants realtime transcripts and "Smith" is not one. The kind must
    // be combined with the field restriction, not replaced by it.
    CTranscriptQuerySet realtimeById(&m_db, static_cast<unsigned long>(smith), tx, 1, 0);
    EXPECT_EQ(V{}, Titles(realtimeById));

    const auto& doc = CDocumentQuerySet::Args();
    // The stored GUID is {AB-cd} and the value looked for is {ab-CD}, so rkTextEquals has to match
    // without regard to case on every engine.
    CDocumentQuerySet docByGuid(&m_db, CString("{ab-CD}"), doc, 1, rkTextEquals);
    EXPECT_EQ(V{"Memo"}, Titles(docByGuid));
    CDocumentQuerySet docLike(&m_db, CString("{EF%"), doc, 1, rkLike);
    EXPECT_EQ(V{"Letter"}, Titles(docLike));
    CDocumentQuerySet docById(&m_db, static_cast<long>(memo), doc, 0);
    EXPECT_EQ(V{"Memo"}, Titles(docById));

    // An empty GUID, a kind its value type has not, a field the table lacks.
    auto refused = [](auto make) {
        // The set is built inside make, so an exception from its constructor lands here. Only a
        // CCXException of kind 1 with exactly this text counts as refused.
        try {
            make();
        } catch (const CCXException& e) {
            return e.Kind() == 1 && e.Text() == "Invalid Parameter at ctor time";
        }
        // Reached when the constructor returned normally, which means the bad argument was
        // accepted.
        return false;
    };
    EXPECT_TRUE(refused([&] { CTranscriptQuerySet s(&m_db, CString(""), tx, 4, 1, rkTextEquals); }));
    EXPECT_TRUE(refused([&] { CDocumentQuerySet s(&m_db, CString(""), doc, 1, rkLike); }));
    EXPECT_TRUE(refused([&] { CDocumentQuerySet s(&m_db, CString("x"), doc, 1, rkGreater); }));
    EXPECT_TRUE(refused([&] { CTranscriptQuerySet s(&m_db, 3L, tx, 4, 99); }));
}

TEST_P(ContentSelection, SummariesOnlyKeepsTranscriptsThatHaveASummary)
{
    const long a = AddTranscript("Summarised");
    AddTranscript("Bare");
    // Only the existence of this row matters to the test; its locations are small arbitrary
    // numbers. The transcript id ties it to "Summarised" and leaves "Bare" without a summary.
    Exec("INSERT INTO TranscriptSummary (TranscriptId, Subject, SummaryText, StartLocation, EndLocation, "
         "DisplayLocationStart, DisplayLocationEnd, UserId) VALUES (" + std::to_string(a) + ", 's', 't', 1, 2, 1, 2, 0)");
    CTranscriptQuerySet summarised(&m_db, CTranscriptQuerySet::Args(), 3, nullptr, true);
    EXPECT_EQ(std::vector<std::string>{"Summarised"}, Titles(summarised));
    // Kind 1 selects realtime transcripts and "Summarised" is not one, so the result is empty: the
    // kind and the summaries-only flag must both hold.
    CTranscriptQuerySet none(&m_db, CTranscriptQuerySet::Args(), 1, nullptr, true);
    EXPECT_EQ(std::vector<std::string>{}, Titles(none));
    // The control: the same kind without the flag returns both transcripts, so it was the flag
    // that removed "Bare".
    CTranscriptQuerySet all(&m_db, CTranscriptQuerySet::Args(), 3);
    EXPECT_EQ(2u, Titles(all).size());
}

TEST_P(ContentSelection, SummariesAreSelectedByStretchAndPoint)
{
    // No transcript is added in this test, so the summary selections must work from the
    // TranscriptId column without needing a Transcript row.
    const unsigned long tx = 7;
    // Rows are stored out of page order, so a sorted result can only come from the query. "D
    // other" covers the same pages as A but belongs to transcript 8; it must stay out of the
    // selections made for transcript 7.
    struct SSummary {
        const char* subject;
        unsigned long transcript;
        uint32_t start, end;
    } stored[] = {
        {"A 5-7", tx, At(5, 0), At(7, 0)}, {"B 8-9", tx, At(8, 0), At(9, 0)},
        {"C 2-3", tx, At(2, 0), At(3, 0)}, {"D other", 8, At(5, 0), At(7, 0)},
    };
    std::map<std::string, unsigned long> ids;
    {
        CTranscriptSummaryQuerySet writer(&m_db);
        ASSERT_TRUE(writer.Open(true));
        for (const SSummary& s : stored) {
            // The summary id is 0 because the row is new. Subject and text get trailing blanks
            // that must be gone when read back. The display locations are one above the real ones,
            // so mixing up the two pairs of columns would show.
            writer.SetSummaryData(CTranscriptSummaryData(0, static_cast<uint32_t>(s.transcript),
                                                         CString(s.subject) + "  ", "text \t", s.start, s.end,
                                                         s.start + 1, s.end + 1, 3));
            ASSERT_TRUE(writer.AddNew()) << s.subject;
            // After AddNew the set's m_nObjectId is the id of the row just written; the cases
            // below use it to name a summary.
            ids[s.subject] = writer.m_nObjectId;
        }
    }
    // Four different ids, so no two inserts ended up sharing an identity.
    ASSERT_EQ(4u, Scalar("SELECT COUNT(DISTINCT SummaryId) FROM TranscriptSummary"));
    using V = std::vector<std::string>;
    auto subjects = [](CTranscriptSummaryQuerySet& set) {
        V out;
        EXPECT_TRUE(set.Open(false));
        // MoveFirst returns false when there is no row, which leaves out empty; that is how the
        // V{} cases are met.
        for (bool row = set.MoveFirst(); row; row = set.MoveNext()) {
            out.push_back(set.GetSubject().str());
            // The object id must follow the cursor from row to row, not only hold the value left
            // by an insert.
            EXPECT_EQ(set.m_nSummaryId, set.m_nObjectId);
        }
        set.Close();
        return out;
    };
    const CTranscriptPoint p = CTranscriptPoint(At(7, 0));
    // make delays building a set until its case runs. A stretch selects summaries that overlap it,
    // ends included: 4:00-5:00 finds A because A starts at 5:00, while 3:10-4:00 finds nothing, as
    // C ends at 3:00 and A starts at 5:00. The final flag works in opposite ways: with eContaining
    // true keeps the given summary, with eStartingBefore true leaves it out. Take care with
    // ids[...]: a mistyped subject adds an entry of 0 instead of failing.
    struct SCase {
        const char* what;
        std::function<std::unique_ptr<CTranscriptSummaryQuerySet>()> make;
        V expected;
    } cases[] = {
        {"one", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, CTranscriptSummaryQuerySet::eSummary, ids["B 8-9"]); }, V{"B 8-9"}},
        {"of the transcript", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, CTranscriptSummaryQuerySet::eTranscript, tx); }, V{"C 2-3", "A 5-7", "B 8-9"}},
        // The 5:00-7:00 summary: its end inside, its start on the stretch's end, the stretch inside it.
        {"6:10-9:00", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, tx, CTranscriptPoint(6, 10, 0), CTranscriptPoint(9, 0, 0)); }, V{"A 5-7", "B 8-9"}},
        {"4:00-5:00", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, tx, CTranscriptPoint(4, 0, 0), CTranscriptPoint(5, 0, 0)); }, V{"A 5-7"}},
        {"5:10-6:00", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, tx, CTranscriptPoint(5, 10, 0), CTranscriptPoint(6, 0, 0)); }, V{"A 5-7"}},
        {"1:00-9:30", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, tx, CTranscriptPoint(1, 0, 0), CTranscriptPoint(9, 30, 0)); }, V{"C 2-3", "A 5-7", "B 8-9"}},
        {"3:10-4:00", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, tx, CTranscriptPoint(3, 10, 0), CTranscriptPoint(4, 0, 0)); }, V{}},
        // The point 7:00, where A ends: A itself only with the keep flag.
        {"at 7:00 keep", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, ids["A 5-7"], tx, p, CTranscriptSummaryQuerySet::eContaining, true); }, V{"A 5-7"}},
        {"at 7:00", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, ids["A 5-7"], tx, p, CTranscriptSummaryQuerySet::eContaining, false); }, V{}},
        {"at 7:00 other", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, ids["B 8-9"], tx, p, CTranscriptSummaryQuerySet::eContaining, false); }, V{"A 5-7"}},
        {"at 8:30", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, ids["A 5-7"], tx, CTranscriptPoint(8, 30, 0), CTranscriptSummaryQuerySet::eContaining, false); }, V{"B 8-9"}},
        // Starting at or before a point, latest end first; the given one left out with the flag.
        {"before 8:30", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, ids["B 8-9"], tx, CTranscriptPoint(8, 30, 0), CTranscriptSummaryQuerySet::eStartingBefore, false); }, V{"B 8-9", "A 5-7", "C 2-3"}},
        {"before 8:30 skip", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, ids["B 8-9"], tx, CTranscriptPoint(8, 30, 0), CTranscriptSummaryQuerySet::eStartingBefore, true); }, V{"A 5-7", "C 2-3"}},
        {"after 3:00", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, tx, CTranscriptPoint(3, 0, 0), true, nullptr); }, V{"A 5-7", "B 8-9"}},
        {"after 1:00 by end desc", [&] {
             // Sorts on field 5, the end, with false for descending. Ends 9:00, 7:00 and 3:00 give
             // B, A, C, the reverse of the order by start used when no sort is passed.
             const CSortInfo byEnd(KS::TRANSCRIPTSUMMARY, 5, false);
             return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, tx, CTranscriptPoint(1, 0, 0), true, &byEnd);
         }, V{"B 8-9", "A 5-7", "C 2-3"}},
        {"before 8:00", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db, tx, CTranscriptPoint(8, 0, 0), false, nullptr); }, V{"A 5-7", "C 2-3"}},
        {"all", [&] { return std::make_unique<CTranscriptSummaryQuerySet>(&m_db); }, V{"C 2-3", "A 5-7", "D other", "B 8-9"}},
    };
    for (const SCase& c : cases) {
        auto set = c.make();
        V got = subjects(*set);
        // An engine may return rows with equal starts in either order. Sorting only positions 1
        // and 2 puts A before D and still checks that C comes first and B last. The range needs at
        // least three rows in got.
        if (std::string(c.what) == "all") // A and D start on the same point
            std::sort(got.begin() + 1, got.begin() + 3);
        EXPECT_EQ(c.expected, got) << c.what;
    }

    // A row as written and read back, trailing white space gone; an update keeps the identity.
    CTranscriptSummaryQuerySet one(&m_db, CTranscriptSummaryQuerySet::eSummary, ids["A 5-7"]);
    // Opened for writing, because the same set is used for the update further down.
    ASSERT_TRUE(one.Open(true) && one.MoveFirst());
    CTranscriptSummaryData read;
    ASSERT_TRUE(one.GetSummaryData(read));
    // The expected value is built without a user id, so that field gets its own check afterwards.
    EXPECT_EQ(CTranscriptSummaryData(static_cast<uint32_t>(ids["A 5-7"]), tx, "A 5-7", "text", At(5, 0), At(7, 0),
                                     At(5, 0) + 1, At(7, 0) + 1),
              read);
    EXPECT_EQ(3u, read.m_nUserId);
    read.m_strSubject = "A renamed";
    // The record read from the current row is changed and handed back before Update. It carries
    // its summary id along, and the checks after Close look for the new subject under that same id
    // and for a row count still at four.
    one.SetSummaryData(read);
    ASSERT_TRUE(one.Update());
    one.Close();
    EXPECT_EQ("A renamed", Text("SELECT Subject FROM TranscriptSummary WHERE SummaryId = " + std::to_string(ids["A 5-7"])));
    EXPECT_EQ(4, Scalar("SELECT COUNT(*) FROM TranscriptSummary"));
}

// Pages from 32768 on pack into points above 2^31, which the signed columns store as negative
// numbers: they still come after the lower pages, in every selection and order.
TEST_P(ContentSelection, SummariesFromPage32768OnComeAfterTheLowerPages)
{
    const unsigned long tx = 3;
    // "across" starts on page 30000 and ends on page 40000, so its start is stored as a positive
    // number and its end as a negative one. A plain signed comparison would put its end before its
    // start. The others lie wholly below or wholly above the change of sign, and the rows are
    // stored out of order.
    struct SSummary {
        const char* subject;
        uint32_t start, end;
    } stored[] = {
        {"high 40000-65535", At(40000, 0), At(65535, 10)}, {"low 100-200", At(100, 0), At(200, 0)},
        {"high 32768-32800", At(32768, 0), At(32800, 0)},  {"across 30000-40000", At(30000, 0), At(40000, 0)},
    };
    {
        CTranscriptSummaryQuerySet writer(&m_db);
        ASSERT_TRUE(writer.Open(true));
        for (const SSummary& s : stored) {
            writer.SetSummaryData(CTranscriptSummaryData(0, tx, s.subject, "", s.start, s.end, s.start, s.end));
            ASSERT_TRUE(writer.AddNew()) << s.subject;
        }
    }
    // Takes an rvalue, so a case can build its set right in the call and get back only the
    // subjects.
    auto subjects = [](CTranscriptSummaryQuerySet&& set) {
        std::vector<std::string> out;
        EXPECT_TRUE(set.Open(false));
        for (bool row = set.MoveFirst(); row; row = set.MoveNext())
            out.push_back(set.GetSubject().str());
        return out;
    };
    using S = CTranscriptSummaryQuerySet;
    using V = std::vector<std::string>;
    // Declared outside the cases because the lambda that uses it holds a reference and runs later,
    // in the loop.
    const CSortInfo byEndDescending(KS::TRANSCRIPTSUMMARY, 5, false);
    // The last selections compare different ends of a summary. "after" looks at the start and is
    // strict: after 32768:00 the summary that starts there is left out. "before" looks at the end:
    // before 35000, "across" is left out because it ends on page 40000, although it starts on
    // 30000. A stretch includes its bounds, so 150-32768 still finds the summary starting on
    // 32768.
    struct SCase {
        const char* what;
        std::function<V()> run;
        V expected;
    } cases[] = {
        {"of the transcript", [&] { return subjects(S(&m_db, S::eTranscript, tx)); },
         V{"low 100-200", "across 30000-40000", "high 32768-32800", "high 40000-65535"}},
        {"32000-33000", [&] { return subjects(S(&m_db, tx, CTranscriptPoint(32000, 0, 0), CTranscriptPoint(33000, 0, 0))); },
         V{"across 30000-40000", "high 32768-32800"}},
        {"150-32768", [&] { return subjects(S(&m_db, tx, CTranscriptPoint(150, 0, 0), CTranscriptPoint(32768, 0, 0))); },
         V{"low 100-200", "across 30000-40000", "high 32768-32800"}},
        {"at 35000", [&] { return subjects(S(&m_db, 0, tx, CTranscriptPoint(35000, 0, 0), S::eContaining, true)); },
         V{"across 30000-40000"}},
        {"before 32769", [&] { return subjects(S(&m_db, 0, tx, CTranscriptPoint(32769, 0, 0), S::eStartingBefore, false)); },
         V{"across 30000-40000", "high 32768-32800", "low 100-200"}},
        {"after 20000", [&] { return subjects(S(&m_db, tx, CTranscriptPoint(20000, 0, 0), true, nullptr)); },
         V{"across 30000-40000", "high 32768-32800", "high 40000-65535"}},
        {"after 32768:00", [&] { return subjects(S(&m_db, tx, CTranscriptPoint(32768, 0, 0), true, nullptr)); },
         V{"high 40000-65535"}},
        {"before 35000", [&] { return subjects(S(&m_db, tx, CTranscriptPoint(35000, 0, 0), false, nullptr)); },
         V{"high 32768-32800", "low 100-200"}},
        {"all by end, latest first", [&] { return subjects(S(&m_db, &byEndDescending)); },
         V{"high 40000-65535", "across 30000-40000", "high 32768-32800", "low 100-200"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.expected, c.run()) << c.what;
}

TEST_P(ContentSelection, TheWordIndexListsItsFoldersAndNumbersTheContent)
{
    // The stale entry shows that the call replaces the list it is given instead of adding to it.
    std::vector<std::pair<int, std::string>> folders{{9, "stale"}};
    GetWordIndexFolders(m_db, folders);
    const std::string ocr = m_db.GetCaseFolder() + "/OCR";
    // Order, numbers and exact spelling are all compared. The OCR folder is listed three times,
    // under 2, 7 and 6, and only the transcript folder ends in a slash.
    const std::vector<std::pair<int, std::string>> expectedFolders{
        {1, m_db.GetCaseFolder() + "/Transcripts/"}, {2, ocr}, {5, m_db.GetCaseFolder() + "/Exhibits"}, {7, ocr},
        {3, m_db.GetCaseFolder() + "/Research"},    {6, ocr}, {4, m_db.GetCaseFolder() + "/Pleadings"}};
    EXPECT_EQ(expectedFolders, folders);

    // B is added before A, and below Scan 2 before Scan 1 and Zeta before Alpha, so numbering by
    // title cannot be mistaken for numbering by id.
    const long txB = AddTranscript("B day");
    const long txA = AddTranscript("A day");
    const long live = AddTranscript("Live");
    Exec("UPDATE Transcript SET IsRealtime = " + Bool(true) + " WHERE TranscriptId = " + std::to_string(live));
    const long scan2 = AddDocument("Scan 2", true);
    const long scan1 = AddDocument("Scan 1", true);
    AddDocument("Scan without text", true);
    const long text = AddDocument("Text");
    // "Text" gets the OCR mark but is not an image, and "Scan without text" is an image without
    // the mark. Neither may appear in the index, so a document needs both.
    Exec("UPDATE Document SET HasOCR = " + Bool(true) + " WHERE DocumentId IN (" + std::to_string(scan1) + ", " +
         std::to_string(scan2) + ", " + std::to_string(text) + ")");
    const long zeta = AddResearch("Zeta");
    const long alpha = AddResearch("Alpha", true);
    // The case being realtime does not bring realtime transcripts in.
    m_db.SetRealtimeCase(true);

    CMemorySortTable table;
    ASSERT_TRUE(AddWordIndexContent(m_db, table));
    EXPECT_EQ("mem:sort.idx", table.m_opened);
    EXPECT_EQ(0, Lines("failed to open", CXLOG_ERROR));
    using R = std::tuple<uint32_t, uint16_t, uint32_t>;
    auto u = [](long v) { return static_cast<uint32_t>(v); };
    // The sort value runs on from 1 to 6 through transcripts, documents and research (types 1, 2
    // and 3) without starting again, and titles are in order within a type. "Live" has no row.
    EXPECT_EQ((std::vector<R>{{1, 1, u(txA)}, {2, 1, u(txB)}, {3, 2, u(scan1)}, {4, 2, u(scan2)}, {5, 3, u(alpha)},
                              {6, 3, u(zeta)}}),
              table.m_rows);

    CMemorySortTable closed;
    closed.m_bOpens = false;
    EXPECT_FALSE(AddWordIndexContent(m_db, closed));
    // When the sort table does not open, the function must stop before appending anything.
    EXPECT_TRUE(closed.m_rows.empty());
    EXPECT_EQ(1, Lines("Failed to open the word index sort table mem:sort.idx", CXLOG_ERROR));
}

// The fixture's registry: a shell made over it reaches the open case, and the active user has
// the permission of its level.
TEST_P(ContentSelection, TheCaseRegistryHoldsTheCaseAndAnActiveUserOfTheChosenLevel)
{
    // Level 0 must lack the permission, 1 and 5 must have it. Changing the user repeatedly on one
    // registry also tests that the new user replaces the old one.
    for (int level : {0, 1, 5}) {
        SetActiveUser(m_db, level);
        ASSERT_EQ(m_registry, m_db.GetObjectRegistry());
        CKestrinDBShell shell(m_registry);
        EXPECT_EQ(&m_db, shell.GetDB(IKestrinDBManager::eDefaultUsage));
        EXPECT_TRUE(shell.IsOpen());
        IKestrinUserInfo* user = m_registry->Find<IKestrinUserInfo>();
        ASSERT_EQ(m_activeUser.get(), user);
        EXPECT_EQ(level > 0, user->HasPermission(false)) << level;
        // More than one entry would mean that users from earlier rounds were left in the registry.
        EXPECT_EQ(1u, m_registry->FindAllByType(typeid(IKestrinUserInfo)).size());
    }
    // Transcripts read through the shell's database as through the case itself.
    AddTranscript("Through the shell");
    CKestrinDBShell shell(m_registry);
    // ContentFaceOf turns the database pointer the shell returns into what the query set accepts.
    CTranscriptQuerySet set(ContentFaceOf(shell.GetDB(IKestrinDBManager::eDefaultUsage)));
    EXPECT_EQ(std::vector<std::string>{"Through the shell"}, Titles(set));
}

// GoogleTest runs TEST_P bodies only for suites that are instantiated, so the name given here must
// be that of the fixture class.
TAVREL_ENGINE_SUITE(ContentSelection);
