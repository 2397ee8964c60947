// Annotation sets, the exhibit lists, exhibit id sets, issues, issue-id lists and text helpers.
#include "kestrinconverter/model/CAnnotationSet.h"
#include "kestrinconverter/model/CExhibitIDSet.h"
#include "kestrinconverter/model/CIssueList.h"
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/model/CKestrinLists.h"
#include "kestrinconverter/model/CPackedReader.h"
#include "kestrinconverter/model/CProperIssueList.h"
#include "kestrinconverter/model/CPubExhibitList.h"
#include "kestrinconverter/model/KestrinModelEvents.h"
#include "kestrinconverter/model/KestrinText.h"

#include <gtest/gtest.h>

using namespace KestrinConv;

namespace {

// Builds an annotation running from the given line to the start of the next, so Tx(id, date, "T",
// 4, 2) touches both 4:2 and 4:3. The line searches below rely on that overlap between neighbours.
std::unique_ptr<CKestrinAnnotation> Tx(uint32_t id, uint32_t date, const char* title = "T", unsigned page = 1,
                                       unsigned line = 1)
{
    auto a = std::make_unique<CKestrinAnnotation>();
    a->ID = id;
    a->Date = date;
    a->TranscriptTitle = title;
    a->TranscriptFile = "f.ptx";
    a->SetRange(CTranscriptPoint(page, line, 0), CTranscriptPoint(page, line + 1, 0));
    return a;
}

// Reads the ids in set order, so one comparison checks contents and order together.
std::vector<uint32_t> Ids(const CAnnotationSet& set)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < set.GetCount(); ++i)
        ids.push_back(set.GetAt(i)->ID);
    return ids;
}

} // namespace

TEST(AnnotationSet, ComparatorKeysBothWays)
{
    // Only the ascending order is written down. No two annotations tie under the listed keys, so
    // descending must be its exact reverse.
    struct Case { uint32_t key; std::vector<uint32_t> ascending; };
    // Three annotations: 1 (date 30, comments "b", user "z", issue 7, attachment "c", title "A",
    // offline), 2 (date 10, "a", "y", issue 3, "", "B"), 3 (date 20, "c", "x", none, "a", "C").
    auto fill = [](CAnnotationSet& set) {
        // Each field orders the three annotations in its own way as far as possible, so a
        // comparator that reads the wrong field mostly shows up as a wrong id order.
        auto a = Tx(1, 30, "A");
        a->Comments = "b";
        a->UserName = "z";
        a->Issues->Add(7);
        a->Attachment = "c";
        a->IsOffline = 1;
        auto b = Tx(2, 10, "B");
        b->Comments = "a";
        b->UserName = "y";
        b->Issues->Add(3);
        auto c = Tx(3, 20, "C");
        c->Comments = "c";
        c->UserName = "x";
        c->Attachment = "a";
        set.InsertSorted(std::move(a));
        set.InsertSorted(std::move(b));
        set.InsertSorted(std::move(c));
    };
    // Key 1 sorts by date: 10, 20, 30 gives 2, 3, 1. Key 5 sorts by user: x, y, z gives 3, 2, 1.
    // Key 6 sorts by attachment, the empty one first, which again gives 2, 3, 1. Comments a, b, c
    // and issues 3, 7, none both give 2, 1, 3, so an annotation without issues comes last when
    // ascending.
    const Case cases[] = {
        {0, {1, 2, 3}}, {4, {1, 2, 3}}, {1, {2, 3, 1}}, {2, {2, 1, 3}},
        {3, {2, 1, 3}}, {5, {3, 2, 1}}, {6, {2, 3, 1}},
    };
    for (const Case& c : cases) {
        for (uint32_t ascending : {1u, 0u}) {
            // The first argument is the filter, here none, then come the key and the ascending
            // flag. The last argument subscribes the set to model events, which this test does not
            // need.
            CAnnotationSet set(nullptr, c.key, ascending, 0, 0, false);
            fill(set);
            std::vector<uint32_t> expected = c.ascending;
            if (!ascending)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(Ids(set), expected) << "key " << c.key << " ascending " << ascending;
            // Sorting a set that was filled in order must change nothing, which ties Sort to the
            // same comparison that InsertSorted uses.
            ASSERT_TRUE(set.Sort(c.key, ascending));
            EXPECT_EQ(Ids(set), expected) << "sorted, key " << c.key;
        }
    }
    // Key 7 descending puts the offline annotation first; exhibit annotations count as 0.
    CAnnotationSet offline(nullptr, 7, 0, 0, 0, false);
    fill(offline);
    offline.InsertSorted(std::make_unique<CKestrinExhibitAnnotation>());
    EXPECT_EQ(offline.GetAt(0)->ID, 1u);
    // Key 9 is above the known ones. The comparator then answers 0 even for annotations that
    // differ in id and date, so such a key gives no order at all.
    CAnnotationSet above(nullptr, 9, 1, 0, 0, false);
    EXPECT_EQ(above.Compare(*Tx(1, 1), *Tx(2, 2)), 0);
}

TEST(AnnotationSet, InsertSortedPutsAnEqualOneBefore)
{
    // Under key 1 the dates 10, 20, 20 are compared. Annotation 3 ties with 2 and is placed in
    // front of it, giving 1, 3, 2, so ties come out in reverse order of insertion.
    CAnnotationSet set(nullptr, 1, 1, 0, 0, false);
    set.InsertSorted(Tx(1, 10));
    set.InsertSorted(Tx(2, 20));
    set.InsertSorted(Tx(3, 20));
    EXPECT_EQ(Ids(set), (std::vector<uint32_t>{1, 3, 2}));
    // Sort answers false when there is nothing to sort, so a false result does not have to mean a
    // bad key.
    CAnnotationSet empty(nullptr, 1, 1, 0, 0, false);
    EXPECT_FALSE(empty.Sort(1, 1));
    // Many annotations equal under the new key sort without deep recursion, keeping them all.
    CAnnotationSet same(nullptr, 1, 1, 0, 0, false);
    // The dates rise with i, so the set is in order under key 1. Key 7 then sees the same value in
    // all of them, the case in which a sort that recurses once per element would go 50000 calls
    // deep.
    for (uint32_t i = 0; i < 50000; ++i)
        same.InsertSorted(Tx(i, i + 1));
    EXPECT_TRUE(same.Sort(7, 0));
    EXPECT_EQ(same.GetCount(), 50000);
}

TEST(AnnotationSet, FilteredAndPacked)
{
    // The filter is made for transcript 9 and also asks for annotations with comments only.
    auto filter = std::make_unique<CKestrinAnnotationFilter>(9);
    filter->CommentsOnly = 1;
    CAnnotationSet set(std::move(filter), 1, 1, 0, 0, false);
    auto rejected = Tx(1, 1);
    rejected->TranscriptItemID = 8;
    // True does not mean that the annotation was stored: this one belongs to transcript 8 and is
    // dropped, yet the call succeeds. Only the count tells the two outcomes apart.
    EXPECT_TRUE(set.AddFiltered(std::move(rejected)));
    EXPECT_EQ(set.GetCount(), 0);
    auto kept = Tx(2, 1);
    // This annotation has no comments and is still kept under CommentsOnly, so on this path the
    // matching transcript id is enough.
    kept->TranscriptItemID = 9;
    EXPECT_TRUE(set.AddFiltered(std::move(kept)));
    EXPECT_EQ(set.GetCount(), 1);
    // No transcript id is set here, in contrast to the two above; the comment is what gets the
    // annotation in through AddPacked.
    auto packed = Tx(3, 1);
    packed->Comments = "c";
    std::vector<uint8_t> bytes = packed->Pack();
    EXPECT_TRUE(set.AddPacked(bytes.size(), bytes.data())); // comments: kept
    // Three bytes cannot hold a packed annotation. The call answers false and the count stays at
    // 2.
    EXPECT_FALSE(set.AddPacked(3, bytes.data()));
    EXPECT_EQ(set.GetCount(), 2);
    // An annotation is identified by id and type together. Id 3 exists with type 1, so asking for
    // type 2 finds nothing.
    EXPECT_NE(set.Find(3, 1), nullptr);
    EXPECT_EQ(set.Find(3, 2), nullptr);
    set.Remove(*set.Find(3, 1));
    EXPECT_EQ(set.GetCount(), 1);
}

TEST(AnnotationSet, FindOnLine)
{
    CAnnotationSet set(nullptr, 1, 1, 0, 0, false);
    set.InsertSorted(Tx(1, 1, "T", 4, 2)); // lines 4:2 to 4:3
    set.InsertSorted(Tx(2, 2, "T", 4, 3)); // lines 4:3 to 4:4
    set.InsertSorted(Tx(3, 3, "T", 9, 1));
    int several = -1;
    EXPECT_EQ(set.FindOnLine(4, 3, &several, false)->ID, 2u);
    EXPECT_EQ(several, 1);
    EXPECT_EQ(set.FindOnLine(4, 3, &several, true)->ID, 1u);
    // The several pointer is optional; null leaves the answer unchanged.
    EXPECT_EQ(set.FindOnLine(4, 3, nullptr, false)->ID, 2u);
    // Only annotation 2 reaches 4:4. The variable still holds 1 from the call before, so this also
    // checks that a single hit writes 0 into it.
    EXPECT_EQ(set.FindOnLine(4, 4, &several, true)->ID, 2u);
    EXPECT_EQ(several, 0);
    EXPECT_EQ(set.FindOnLine(5, 1, &several, false), nullptr);

    CAnnotationSet line(nullptr, 1, 1, 0, 0, false);
    // The matches go into the set passed in, and the source keeps its own: the copy by file below
    // still finds all three.
    EXPECT_TRUE(set.CopyForLine(4, 3, line));
    EXPECT_EQ(line.GetCount(), 2);
    CAnnotationSet file(nullptr, 1, 1, 0, 0, false);
    // File names are compared without regard to case. When no annotation belongs to the file, as
    // with g.ptx below, the answer is false.
    EXPECT_TRUE(set.CopyForFile("F.PTX", file));
    EXPECT_EQ(file.GetCount(), 3);
    EXPECT_FALSE(set.CopyForFile("g.ptx", file));
    // The range is given end first, 9:2 to 9:1, and still matches annotation 3 at 9:1 to 9:2, so
    // the order of the two points does not matter.
    EXPECT_EQ(set.FindByLocation(CTranscriptRange(CTranscriptPoint(9, 2, 0), CTranscriptPoint(9, 1, 0)), "f.PTX")->ID, 3u);
    // Both ends have to agree. A range of 9:1 to 9:3 contains annotation 3 but is not its
    // location, so nothing is found.
    EXPECT_EQ(set.FindByLocation(CTranscriptRange(CTranscriptPoint(9, 1, 0), CTranscriptPoint(9, 3, 0)), "f.ptx"), nullptr);
}

TEST(AnnotationSet, ReorderByEventAndCollectIssues)
{
    // The last argument is true here: the set listens for the events sent by the producer below.
    CAnnotationSet set(nullptr, 1, 1, 0, 0, true);
    for (uint32_t id = 1; id <= 4; ++id) {
        auto a = Tx(id, id);
        // Odd ids get issue 1 and even ids get issue 0, so dropping annotations 2 and 4 later also
        // removes issue 0 from the collected ids.
        a->Issues->Add(id % 2);
        set.InsertSorted(std::move(a));
    }
    set.InsertSorted(std::make_unique<CKestrinExhibitAnnotation>());
    CKestrinModelEventProducer producer;
    // The two lists are read in pairs of id and type: 3/1, 1/1, 0/2, 7/1. The pair 0/2 names the
    // exhibit annotation, 7 is not in the set and is skipped, and 2 and 4 are not named and so
    // leave the set.
    producer.SendAnnotationOrder({3, 1, 0, 7}, {1, 1, 2, 1});
    EXPECT_EQ(Ids(set), (std::vector<uint32_t>{3, 1, 0}));
    EXPECT_EQ(set.GetAt(2)->Type, 2u);
    // An empty order is ignored. Treating it like any other order would drop every annotation,
    // since none is named.
    producer.SendAnnotationOrder({}, {});
    EXPECT_EQ(set.GetCount(), 3);
    CIssueIDList* all = set.CollectIssues();
    EXPECT_EQ(all->GetCount(), 1); // issue 1 of both; the exhibit annotation has none
    // The issue is looked up by its ID alone; no other member is filled in here.
    CKestrinIssue issue;
    issue.ID = 1;
    EXPECT_TRUE(set.ContainsIssue(issue));
    issue.ID = 5;
    EXPECT_FALSE(set.ContainsIssue(issue));

    // The same kind of set without a subscription: an order that names only annotation 2 would cut
    // it to one, but both stay.
    CAnnotationSet deaf(nullptr, 1, 1, 0, 0, false);
    deaf.InsertSorted(Tx(1, 1));
    deaf.InsertSorted(Tx(2, 2));
    producer.SendAnnotationOrder({2}, {1});
    EXPECT_EQ(deaf.GetCount(), 2);
}

TEST(IssueIDList, EventsAndPackedForm)
{
    CKestrinModelEventProducer producer;
    CIssueIDList list(true);
    // Id 5 is added twice and the list keeps both, so the deletion event has to remove each
    // occurrence. The rest keep their order: 3, 9, 1.
    for (uint32_t id : {5u, 3u, 5u, 9u, 1u})
        list.Add(id);
    producer.SendIssueDeleted(5);
    EXPECT_EQ(list.GetIds(), (std::vector<uint32_t>{3, 9, 1}));
    // The event's order wins, limited to ids the list already holds: 4 is not added, and 9, which
    // the event does not name, is dropped. That leaves 1, 3.
    producer.SendIssueOrder({1, 4, 3});
    EXPECT_EQ(list.GetIds(), (std::vector<uint32_t>{1, 3}));
    CIssueIDList quiet(false);
    quiet.Add(5);
    producer.SendIssueDeleted(5);
    EXPECT_EQ(quiet.GetCount(), 1);

    // A two-byte count followed by four bytes for each id, so two ids take 10 bytes.
    EXPECT_EQ(list.GetPackedSize(), 2u + 8);
    CPackedWriter w;
    list.Pack(w);
    EXPECT_EQ(w.Bytes().size(), list.GetPackedSize());
    // Here count is the number announced in the data, ids the number really written after it, and
    // kept what the list should hold afterwards.
    struct Case { int16_t count; size_t ids; int kept; bool ok; };
    // A negative count reads as an empty list. With 70 ids all are consumed but only 64 are
    // stored, so the reader stands behind the list. With 3 announced and 2 present, Unpack fails
    // and the list stays empty instead of keeping the two it could read.
    const Case cases[] = {{2, 2, 2, true}, {-1, 0, 0, true}, {70, 70, 64, true}, {3, 2, 0, false}};
    for (const Case& c : cases) {
        CPackedWriter in;
        in.U16(static_cast<uint16_t>(c.count));
        for (size_t i = 0; i < c.ids; ++i)
            in.U32(static_cast<uint32_t>(i));
        CPackedReader r(in.Bytes().data(), in.Bytes().size());
        CIssueIDList out(false);
        EXPECT_EQ(out.Unpack(r), c.ok) << c.count;
        EXPECT_EQ(out.GetCount(), c.kept) << c.count;
        // The reader's position is checked only after success; nothing is required of it when
        // Unpack fails.
        if (c.ok) {
            EXPECT_TRUE(r.AtEnd()) << c.count;
        }
    }
    CIssueIDList a(false), b(false), empty(false);
    a.Add(7);
    a.Add(3);
    b.Add(3);
    b.Add(7);
    // Equality ignores the order in which the ids were added.
    EXPECT_TRUE(a.Equals(b));
    struct Order { std::vector<uint32_t> left, right; int result; };
    // Only the smallest id of each side counts: 50000 and 40001 against 40000 compares 40001 with
    // 40000 and gives 1.
    const Order orders[] = {
        {{7, 3}, {3, 7}, 0},
        {{}, {3}, 1},          // an empty list sorts after every other
        {{3}, {}, -1},
        {{}, {}, 0},
        {{40000}, {50000}, -1}, // ids above 32767 compare by their value
        {{50000, 40001}, {40000}, 1},
    };
    for (const Order& o : orders) {
        CIssueIDList l(false), r(false);
        for (uint32_t id : o.left)
            l.Add(id);
        for (uint32_t id : o.right)
            r.Add(id);
        EXPECT_EQ(l.CompareBySmallestId(r), o.result) << o.left.size() << " " << o.right.size();
    }
    CIssueIDList twice(false);
    for (uint32_t id : {5u, 5u, 7u})
        twice.Add(id);
    // Like the deletion event, RemoveId takes out every occurrence, so only 7 is left.
    twice.RemoveId(5);
    EXPECT_EQ(twice.GetIds(), (std::vector<uint32_t>{7}));
    // More than 64 ids pack as 64, so what follows the list reads right.
    CIssueIDList many(false);
    // 70 ids are held in memory, but the size is 2 + 64 * 4 = 258 bytes, and the marker written
    // behind them makes 262. The count must be limited along with the ids, or a reader would take
    // the marker for another id.
    for (uint32_t id = 0; id < 70; ++id)
        many.Add(id);
    CPackedWriter packed;
    many.Pack(packed);
    packed.U32(0xABCD);
    EXPECT_EQ(many.GetPackedSize(), 258u);
    EXPECT_EQ(packed.Bytes().size(), 262u);
    CPackedReader back(packed.Bytes().data(), packed.Bytes().size());
    CIssueIDList unpacked(false);
    ASSERT_TRUE(unpacked.Unpack(back));
    EXPECT_EQ(unpacked.GetCount(), 64);
    uint32_t after = 0;
    EXPECT_TRUE(back.U32(after));
    EXPECT_EQ(after, 0xABCDu);
    // The source was created without a subscription, yet its clone has one. Code that clones a
    // list gets a copy that reacts to issue events.
    auto clone = a.Clone();
    EXPECT_TRUE(clone->IsSubscribed());
    EXPECT_TRUE(clone->Equals(a));
}

TEST(ExhibitIDSet, CapacityAndMinimum)
{
    CExhibitIDSet full;
    for (uint32_t i = 1; i <= 64; ++i)
        full.Add(i);
    // Adding to a full set is silently ignored; a caller who needs to know must check Contains or
    // the count.
    full.Add(65);
    EXPECT_EQ(full.GetCount(), 64);
    EXPECT_FALSE(full.Contains(65));
    // The ids behind the removed one move down, so index 0 now answers 2.
    full.RemoveAt(0);
    EXPECT_EQ(full.GetCount(), 63);
    EXPECT_EQ(full.GetAt(0), 2u);
    CExhibitIDSet empty, big;
    big.Add(40000);
    // An empty set sorts before any other here, the opposite of CompareBySmallestId, where an
    // empty issue list sorts last.
    EXPECT_EQ(empty.CompareMinimum(big), -1);
    EXPECT_EQ(big.CompareMinimum(empty), 1);
    CExhibitIDSet x, y;
    x.Add(3);
    x.Add(7);
    y.Add(7);
    y.Add(3);
    EXPECT_TRUE(x.Equals(y));
    EXPECT_TRUE(x.Intersects(y));
    // AddUnique takes the ids of a whole set: y holds 7 and 3 and gains 40000.
    y.AddUnique(big);
    EXPECT_EQ(y.GetCount(), 3);
    CExhibitItemList exhibits;
    // The limit of 64 belongs to the id set, not to the exhibit list. Of 70 exhibits only 64 ids
    // are taken over, while the list's clone still finds the exhibit with id 69.
    for (uint32_t i = 0; i < 70; ++i) {
        auto e = std::make_unique<CKestrinExhibit>();
        e->ID = i;
        exhibits.Append(std::move(e));
    }
    EXPECT_EQ(CExhibitIDSet::FromExhibits(exhibits)->GetCount(), 64);
    EXPECT_EQ(exhibits.Clone()->Find(69)->ID, 69u);
}

TEST(KestrinIssue, ColourFromIdUnlessChosen)
{
    CKestrinIssue issue;
    EXPECT_EQ(issue.ID, 0xFFFFFFFFu);
    issue.SetID(30);
    EXPECT_EQ(issue.ColorIndex, 8);
    // A colour of -1 means none was chosen, so the one derived from id 30 remains.
    issue.Set("n", -1, 1, 0);
    EXPECT_EQ(issue.ColorIndex, 8);
    // Choosing colour 3 detaches the colour from the id: the SetID(31) that follows no longer
    // changes it.
    issue.Set("n", 3, 0, 1);
    EXPECT_EQ(issue.ColorIndex, 3);
    issue.SetID(31);
    EXPECT_EQ(issue.ColorIndex, 3);
    auto copy = issue.Clone();
    EXPECT_EQ(copy->Flag2, 1);
    EXPECT_EQ(copy->Name, "n");
    CKestrinIssue fresh;
    fresh.Set("m", -1, 1, 0); // never chosen: stays -1
    EXPECT_EQ(fresh.ColorIndex, -1);
}

TEST(PubExhibitList, SortedCaseBlind)
{
    auto make = [](uint32_t id, const char* num, const char* title) {
        auto e = std::make_unique<CKestrinPubExhibit>();
        e->ID = id;
        e->SetNumberAndTitle(num, title);
        return e;
    };
    // Key 1 sorts by title and key 2 by number. The titles are what prove the case-blind
    // comparison, because by byte value BRAVO and Charlie would both come before alpha.
    for (uint32_t key : {1u, 2u}) {
        // The second argument is 1 for descending, the reverse of the flag that CAnnotationSet
        // takes.
        for (uint32_t desc : {0u, 1u}) {
            CPubExhibitList list(key, desc);
            list.InsertSorted(make(1, "b2", "alpha"));
            list.InsertSorted(make(2, "A1", "Charlie"));
            list.InsertSorted(make(3, "c3", "BRAVO"));
            std::vector<uint32_t> expected = key == 1 ? std::vector<uint32_t>{1, 3, 2} : std::vector<uint32_t>{2, 1, 3};
            if (desc)
                std::reverse(expected.begin(), expected.end());
            std::vector<uint32_t> got;
            for (int i = 0; i < list.GetCount(); ++i)
                got.push_back(list.GetAt(i)->ID);
            EXPECT_EQ(got, expected) << key << " " << desc;
        }
    }
    CPubExhibitList list(1, 1);
    // Append does not sort, so the exhibits stay as added until Reorder.
    list.Append(make(1, "1", "a"));
    list.Append(make(2, "2", "b"));
    // Id 9 is unknown and exhibit 1 is not named, so only exhibit 2 remains and index 1 answers
    // null.
    list.Reorder({2, 9});
    EXPECT_EQ(list.GetAt(0)->ID, 2u);
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.Compare(nullptr, list.GetAt(0)), 1); // descending: missing last
    list.SortKey = 1;
    // A missing exhibit compares as 1 only when descending. Ascending, the same pair gives 0.
    list.Descending = 0;
    EXPECT_EQ(list.Compare(nullptr, list.GetAt(0)), 0);
    auto clone = list.Clone();
    EXPECT_EQ(clone->Find(2)->FullTitle, "b");
}

TEST(KestrinLists, RenumberCasesAndProperIssues)
{
    CPubExhibitFileList files;
    for (int i = 0; i < 3; ++i)
        files.Append(std::make_unique<CKestrinPubExhibitFile>());
    // Order numbers start at 1, so the file at index 2 gets 3. The clone takes the numbers over.
    files.Renumber();
    EXPECT_EQ(files.GetAt(2)->OrderNum, 3u);
    EXPECT_EQ(files.Clone()->GetAt(1)->OrderNum, 2u);

    CKestrinCase c;
    c.SetID(4);
    c.CaseTitle = "t";
    std::vector<uint8_t> bytes = c.Pack();
    CKestrinCaseList cases;
    EXPECT_EQ(cases.AddPacked(bytes.size(), bytes.data()), 1);
    // Two bytes are too few for a case, but the answer is 1 just as before, so the return value
    // does not show whether this call added one.
    EXPECT_EQ(cases.AddPacked(2, bytes.data()), 1);
    EXPECT_EQ(cases.GetAt(0)->Kind, CKestrinNode::kCase);
    EXPECT_EQ(cases.Clone()->Find(4)->CaseTitle, "t");

    CProperIssueList proper(false);
    proper.ListID = 2;
    proper.UserID = 5;
    CKestrinAnnotation a;
    a.ID = 11;
    // The entry is put together from both sides: list id and user id come from the list, and the
    // annotation's id appears as IssueID. The null annotation added next creates no entry, so
    // index 1 is empty.
    proper.AddAnnotation(&a);
    proper.AddAnnotation(nullptr);
    EXPECT_TRUE(proper.ContainsAnnotation(&a));
    EXPECT_FALSE(proper.ContainsAnnotation(nullptr));
    auto entry = proper.GetEntry(0);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->ListID, 2u);
    EXPECT_EQ(entry->IssueID, 11u);
    EXPECT_EQ(entry->UserID, 5u);
    EXPECT_FALSE(proper.GetEntry(1).has_value());
    EXPECT_EQ(proper.Clone()->UserID, 5u);
}

TEST(KestrinText, Helpers)
{
    // Each control character becomes one space, so the pair \r\n leaves two.
    EXPECT_EQ(FlattenText("a\tb\r\nc"), "a b  c");
    // The search is case-blind and answers the first match, so TWO at index 1 wins over the exact
    // two behind it.
    EXPECT_EQ(FindText({"One", "TWO", "two"}, "two"), 1);
    EXPECT_EQ(FindText({"One"}, "x"), -1);
    for (char c : std::string("\n ),.:;?]}"))
        EXPECT_TRUE(IsWordEnd(c)) << int(c);
    // Checked on its own because a string built from a literal stops at its terminating zero and
    // could not carry it into the loop.
    EXPECT_TRUE(IsWordEnd('\0'));
    // Opening brackets, hyphen and apostrophe do not end a word, in contrast to the closing
    // brackets above.
    for (char c : std::string("-'a([{!"))
        EXPECT_FALSE(IsWordEnd(c)) << c;
}

namespace {
// Writes the members directly, so neither SetID nor Set plays a part and the colour stays at its
// default.
std::unique_ptr<CKestrinIssue> Issue(uint32_t id, const char* name, uint8_t flag1 = 1, uint8_t flag2 = 0)
{
    auto issue = std::make_unique<CKestrinIssue>();
    issue->ID = id;
    issue->Name = name;
    issue->Flag1 = flag1;
    issue->Flag2 = flag2;
    return issue;
}

std::vector<uint32_t> Ids(const CIssueList& list)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.GetAt(i)->ID);
    return ids;
}
} // namespace

TEST(IssueList, SortedInsertion)
{
    struct Case { int32_t mode; bool descending; std::vector<uint32_t> order; };
    // 1 Alpha (flags 2, 5), 2 Gamma (1, 9), 3 beta (2, 1), 4 alpha (1, 5).
    const Case cases[] = {
        {CIssueList::kByName, false, {4, 1, 3, 2}}, // case-blind; an equal one goes before
        {CIssueList::kByName, true, {2, 3, 4, 1}},
        {CIssueList::kByFlagThenName, false, {4, 2, 1, 3}},
        {CIssueList::kBySecondFlag, false, {3, 4, 1, 2}},
    };
    for (const Case& c : cases) {
        CIssueList list(c.mode, c.descending);
        EXPECT_EQ(list.InsertSorted(Issue(1, "Alpha", 2, 5)), 1);
        list.InsertSorted(Issue(2, "Gamma", 1, 9));
        list.InsertSorted(Issue(3, "beta", 2, 1));
        list.InsertSorted(Issue(4, "alpha", 1, 5));
        EXPECT_EQ(Ids(list), c.order) << c.mode << c.descending;
    }
}

TEST(IssueList, EventsRemoveAndReorder)
{
    CKestrinModelEventProducer producer;
    CIssueList list(CIssueList::kByName, false, nullptr, true);
    for (uint32_t id : {1u, 2u, 3u, 4u})
        list.Add(Issue(id, "i"));
    // A second listener on the same producer shows how the two kinds of list treat one event
    // differently.
    CIssueIDList ids(true);
    for (uint32_t id : {3u, 4u, 9u})
        ids.Add(id);

    // The id list keeps only what is named and loses 4, while the issue list moves 3 to the front
    // and keeps the others behind it. Id 9 is unknown to the issue list and is passed over.
    producer.SendIssueOrder({9, 3});
    EXPECT_EQ(ids.GetIds(), (std::vector<uint32_t>{9, 3}));
    // The named issues first in the event's order, the rest after them: none is lost.
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{3, 1, 2, 4}));
    producer.SendIssueOrder({});
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{3, 1, 2, 4}));

    producer.SendIssueDeleted(3);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_EQ(ids.GetIds(), (std::vector<uint32_t>{9}));
    EXPECT_EQ(list.FindById(4), list.GetAt(2));
    EXPECT_EQ(list.FindById(3), nullptr);
    // Index 0 is issue 1 at this point, so together with the removal of 4 only issue 2 is left.
    list.RemoveAt(0);
    list.RemoveById(4);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{2}));
    {
        // This list subscribes and dies before the next event. Its destructor has to end the
        // subscription, or the producer would call into a destroyed object.
        CIssueList gone(CIssueList::kByName, false, nullptr, true);
        gone.Add(Issue(2, "x"));
    }
    producer.SendIssueDeleted(2); // a destroyed list receives nothing
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(IssueList, EscapedNameIsKept)
{
    CKestrinIssue issue;
    // The control character becomes a space between the two already there, hence three spaces in
    // the result. The two bytes C3 A9 are one character and come out as the single reference
    // &#xE9;.
    issue.Name = "A&B <\"x'> \x01 caf\xC3\xA9";
    EXPECT_EQ(issue.GetEscapedName(), "A&amp;B &lt;&quot;x&apos;&gt;   caf&#xE9;");
    // The escaped text is built on the first call and kept. Assigning Name directly does not renew
    // it, so the old text is still answered.
    issue.Name = "other";
    EXPECT_EQ(issue.GetEscapedName(), "A&amp;B &lt;&quot;x&apos;&gt;   caf&#xE9;");
}
