/*
 * Exercises annotation sets: filtering on entry, sorted insertion and re-sorting, lookups by
 * place, id and issue, reactions to hub events, and the packed and fixed-size forms of a single
 * annotation. Note builds transcript annotations and CTestExhibitAnnotation supplies exhibit ones;
 * both are moved as unique pointers into a CAnnotationSet, and IdsOf reads the resulting order
 * back. Sets and tag lists can follow the CEventHub singleton, so the fixture destroys the hub
 * after each test.
 */
#include "kestrindb/annotations/CAnnotationSet.h"
#include "kestrindb/core/CaseObjectEvents.h"
#include "kestrindb/entries/ContentsTree.h"
#include "kestrindb/issues/CIssue.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An exhibit annotation as the exhibit code would supply one.
class CTestExhibitAnnotation : public IExhibitAnnotation {
public:
    CTestExhibitAnnotation(uint32_t id, int32_t file, int32_t first, int32_t second, RECT rect)
        : m_nFile(file), m_nFirst(first), m_nSecond(second), m_rect(rect)
    {
        // The id and the issue list belong to a base class, so they are assigned here and not in
        // the initializer list.
        m_nID = id;
        m_pIssueIDs = std::make_unique<CIssueIDList>(true);
    }
    // The copy is built from the constructor arguments alone, so it starts with an empty issue
    // list of its own.
    std::unique_ptr<CGenericAnnotation> Clone() const override
    {
        return std::make_unique<CTestExhibitAnnotation>(m_nID, m_nFile, m_nFirst, m_nSecond, m_rect);
    }
    bool IsBlank() const override { return false; }
    bool IsEmpty() const override { return false; }
    CString GetCommentLine() const override { return m_strComment; }
    uint32_t GetDate() const override { return m_nDate; }
    // Returns the number of ids offered and leaves m_pIssueIDs as it is.
    int AddIssues(const CIssueIDList& ids) override { return ids.GetCount(); }
    const CString& GetAttachment() const override { return m_strAttachment; }
    int32_t GetExhibitFileId() const override { return m_nFile; }
    int32_t GetFirstOrder() const override { return m_nFirst; }
    int32_t GetSecondOrder() const override { return m_nSecond; }
    RECT GetRect() const override { return m_rect; }

    int32_t m_nFile, m_nFirst, m_nSecond;
    RECT m_rect;
};

// Packs the year above bit 16, the month into bits 8 to 15 and the day into the low 8 bits, so
// comparing two values as integers compares the dates. For example, 6 May 2004 becomes 0x07D40506.
uint32_t Date(int year, int month, int day)
{
    return static_cast<uint32_t>(year) << 16 | static_cast<uint32_t>(month) << 8 | static_cast<uint32_t>(day);
}

// Makes a transcript annotation that runs from character 0 of its first line to character 255 of
// its last. The file name depo.ptx and transcript id 30 are what the filter rows and the lookups
// by file match against, so changing them here changes those results.
std::unique_ptr<CAnnotation> Note(uint32_t id, unsigned page1, unsigned line1, unsigned page2, unsigned line2)
{
    auto a = std::make_unique<CAnnotation>();
    a->m_nKind = CGenericAnnotation::eTranscript;
    a->m_nID = id;
    a->m_pIssueIDs = std::make_unique<CIssueIDList>(true);
    a->SetRange(CTranscriptPoint(page1, line1, 0), CTranscriptPoint(page2, line2, 255));
    a->m_strTranscriptFile = "depo.ptx";
    a->m_nTranscriptID = 30;
    return a;
}

// Lists the ids in the set's own order, so a single comparison checks both which annotations are
// there and how they are sorted.
std::vector<uint32_t> IdsOf(const CAnnotationSet& set)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < set.GetCount(); ++i)
        ids.push_back(set.GetAt(i)->GetId());
    return ids;
}

class AnnotationSet : public ::testing::Test {
protected:
    // The hub is shared by the whole process; dropping it keeps the listeners and state of one
    // test out of the next. Sets local to a test body are already destroyed when this runs.
    void TearDown() override { CEventHub::DestroyInstance(); }
};

TEST_F(AnnotationSet, FilterTestsAsTable)
{
    CContentsTXGroup group("g");
    // The cast relies on a new group already having a CContentsDocRef as its first child. Id 30
    // makes it refer to the transcript that Note names.
    static_cast<CContentsDocRef*>(group.m_pFirstChild)->m_nDocID = 30;
    auto exhibitRef = new CContentsDocRef(&group, "x", "");
    exhibitRef->m_nDocID = 70;
    // As an exhibit reference with id 70, this child lets the exhibit annotation of file 70
    // through; file 71 has no reference in the group and is dropped.
    exhibitRef->m_nRefType = CContentsDocRef::kExhibitRef;
    CContentsItem::AddChild(&group, exhibitRef);
    // A null name list means no test by user, while a list that is present but empty lets nobody
    // through; the row using nobody checks that difference.
    const std::vector<CString> users{"Alice"}, nobody;
    const CString abc = "abc";

    using FilterMaker = std::function<std::unique_ptr<CFilterAnnot>()>;
    using AnnotationMaker = std::function<std::unique_ptr<CGenericAnnotation>()>;
    auto plain = [] { return Note(1, 3, 4, 4, 2); };
    // Returns a maker that applies one change to a fresh Note. The change is captured by value
    // because the maker is called long after this lambda has returned.
    auto with = [](auto change) {
        return [change]() -> std::unique_ptr<CGenericAnnotation> {
            auto a = Note(1, 3, 4, 4, 2);
            change(*a);
            return a;
        };
    };
    // The returned maker copies its arguments, but text, names and g are pointers, so abc, users,
    // nobody and group must outlive the table. The issue list is built anew on each call because
    // the filter takes it over by move.
    auto filter = [&](uint32_t date, bool issues, const CString* text, const std::vector<CString>* names, int mode,
                      bool withComment, const CContentsTXGroup* g, bool followUp) {
        return [=]() {
            std::unique_ptr<CIssueIDList> list;
            if (issues) {
                list = std::make_unique<CIssueIDList>(true);
                list->Add(8);
            }
            return std::make_unique<CFilterAnnot>(date, std::move(list), text, names, mode, withComment, g,
                                                  followUp);
        };
    };
    auto range = [](unsigned p1, unsigned l1, unsigned p2, unsigned l2) {
        return [=]() {
            return std::make_unique<CFilterAnnot>(
                CTranscriptRange(CTranscriptPoint(p1, l1, 0), CTranscriptPoint(p2, l2, 255)), CString(), nullptr);
        };
    };
    // Rows hold makers instead of objects because filter and annotation are unique pointers that
    // the set takes over; they are built when the row runs.
    struct Case {
        const char* name;
        FilterMaker filter;
        AnnotationMaker annotation;
        bool kept;
    };
    const Case cases[] = {
        {"attach mode 2 drops one without attachment", filter(0, false, nullptr, nullptr, 2, false, nullptr, false),
         plain, false},
        {"attach mode 2 keeps one with", filter(0, false, nullptr, nullptr, 2, false, nullptr, false),
         with([](CAnnotation& a) { a.m_strAttachment = "f.pdf"; }), true},
        {"attach mode 3 drops one with", filter(0, false, nullptr, nullptr, 3, false, nullptr, false),
         with([](CAnnotation& a) { a.m_strAttachment = "f.pdf"; }), false},
        {"attach mode 3 keeps one without", filter(0, false, nullptr, nullptr, 3, false, nullptr, false), plain, true},
        {"only with comment", filter(0, false, nullptr, nullptr, 1, true, nullptr, false), plain, false},
        {"only follow-up", filter(0, false, nullptr, nullptr, 1, false, nullptr, true), plain, false},
        {"follow-up kept", filter(0, false, nullptr, nullptr, 1, false, nullptr, true),
         with([](CAnnotation& a) { a.m_bFollowUp = 1; }), true},
        {"contains, upper-cased", filter(0, false, &abc, nullptr, 1, false, nullptr, false),
         with([](CAnnotation& a) { a.m_strComment = "xABCy"; }), true},
        {"does not contain", filter(0, false, &abc, nullptr, 1, false, nullptr, false),
         with([](CAnnotation& a) { a.m_strComment = "xAByC"; }), false},
        {"issues shared", filter(0, true, nullptr, nullptr, 1, false, nullptr, false),
         with([](CAnnotation& a) { a.m_pIssueIDs->Add(8); }), true},
        {"no issue shared", filter(0, true, nullptr, nullptr, 1, false, nullptr, false), plain, false},
        {"user listed, case-blind", filter(0, false, nullptr, &users, 1, false, nullptr, false),
         with([](CAnnotation& a) { a.m_strUser = "ALICE"; }), true},
        {"user not listed", filter(0, false, nullptr, &users, 1, false, nullptr, false),
         with([](CAnnotation& a) { a.m_strUser = "Bob"; }), false},
        {"user list present but empty", filter(0, false, nullptr, &nobody, 1, false, nullptr, false),
         with([](CAnnotation& a) { a.m_strUser = "Bob"; }), false},
        {"file name case-blind",
         [] {
             // The default range excludes nothing here, so the file name alone decides the row.
             return std::make_unique<CFilterAnnot>(CTranscriptRange(), CString("DEPO.PTX"), nullptr);
         },
         plain, true},
        {"other file",
         [] {
             return std::make_unique<CFilterAnnot>(CTranscriptRange(), CString("other.ptx"), nullptr);
         },
         plain, false},
        {"range overlap keeps 3/4-4/2", range(3, 1, 3, 5), plain, true},
        {"range drops 2/1-2/9", range(3, 1, 3, 5), [] { return Note(1, 2, 1, 2, 9); }, false},
        {"group references the transcript", filter(0, false, nullptr, nullptr, 1, false, &group, false), plain, true},
        {"group lacks the transcript", filter(0, false, nullptr, nullptr, 1, false, &group, false),
         with([](CAnnotation& a) { a.m_nTranscriptID = 31; }), false},
        {"group references the exhibit", filter(0, false, nullptr, nullptr, 1, false, &group, false),
         [] { return std::make_unique<CTestExhibitAnnotation>(2, 70, 0, 0, RECT{}); }, true},
        {"group lacks the exhibit", filter(0, false, nullptr, nullptr, 1, false, &group, false),
         [] { return std::make_unique<CTestExhibitAnnotation>(2, 71, 0, 0, RECT{}); }, false},
        {"transcript id passes at once",
         [] {
             auto f = std::make_unique<CFilterAnnot>(30);
             // Mode 2 would drop this note, which has no attachment; that it is kept shows the
             // matching transcript id settles the matter before the other tests.
             f->m_nAttachMode = 2;
             return f;
         },
         plain, true},
        {"other transcript id goes on to the tests",
         [] {
             auto f = std::make_unique<CFilterAnnot>(31);
             f->m_nAttachMode = 2;
             return f;
         },
         plain, false},
    };
    for (const Case& c : cases) {
        CAnnotationSet set(c.filter(), 1, true, 0, 0, false);
        // Add returns 1 even for an annotation that the filter drops, so the count is what tells
        // whether it was kept.
        EXPECT_EQ(set.Add(c.annotation()), 1) << c.name;
        EXPECT_EQ(set.GetCount(), c.kept ? 1 : 0) << c.name;
    }
}

TEST_F(AnnotationSet, SortKeysBothWays)
{
    struct Case {
        const char* name;
        int key;
        std::function<void(CAnnotation&, CAnnotation&)> setUp; // first, second: first sorts first ascending
    };
    // Both notes start out at the same place, so what a row changes is the sole difference apart
    // from the id. Texts such as "apple" and "Banana" need a case-blind comparison, since by
    // character code "B" comes before "a". The last two rows leave the chosen key equal, which
    // makes the next key decide.
    const Case cases[] = {
        {"key 0 location", 0, [](CAnnotation& a, CAnnotation& b) { a.SetRange(CTranscriptPoint(1, 1, 0), CTranscriptPoint(1, 1, 0)); b.SetRange(CTranscriptPoint(1, 2, 0), CTranscriptPoint(1, 2, 0)); }},
        {"key 1 date", 1, [](CAnnotation& a, CAnnotation& b) { a.m_nDate = Date(2004, 5, 6); b.m_nDate = Date(2005, 1, 1); }},
        {"key 2 issues", 2, [](CAnnotation& a, CAnnotation& b) { a.m_pIssueIDs->Add(4); b.m_pIssueIDs->Add(9); }},
        {"key 3 comment", 3, [](CAnnotation& a, CAnnotation& b) { a.m_strComment = "apple"; b.m_strComment = "Banana"; }},
        {"key 4 title", 4, [](CAnnotation& a, CAnnotation& b) { a.m_strTranscriptTitle = "a"; b.m_strTranscriptTitle = "B"; }},
        {"key 5 user", 5, [](CAnnotation& a, CAnnotation& b) { a.m_strUser = "ann"; b.m_strUser = "Zoe"; }},
        {"key 6 attachment", 6, [](CAnnotation& a, CAnnotation& b) { a.m_strAttachment = "A.pdf"; b.m_strAttachment = "b.pdf"; }},
        {"key 7 sort number", 7, [](CAnnotation& a, CAnnotation& b) { a.m_nSortNumber = 1; b.m_nSortNumber = 2; }},
        {"key 3 falls to user", 3, [](CAnnotation& a, CAnnotation& b) { a.m_strUser = "a"; b.m_strUser = "b"; }},
        {"key 2 falls to date", 2, [](CAnnotation& a, CAnnotation& b) { a.m_nDate = 1; b.m_nDate = 2; }},
    };
    for (const Case& c : cases)
        for (bool ascending : {true, false}) {
            CAnnotationSet set(nullptr, c.key, ascending, 0, 0, false);
            auto first = Note(1, 5, 5, 5, 5), second = Note(2, 5, 5, 5, 5);
            c.setUp(*first, *second);
            const int order = set.Compare(*first, *second);
            EXPECT_TRUE(ascending ? order < 0 : order > 0) << c.name;
            // The later one goes in first, so the ascending result cannot come from mere
            // appending.
            set.InsertSorted(std::move(second));
            set.InsertSorted(std::move(first));
            EXPECT_EQ(IdsOf(set), ascending ? (std::vector<uint32_t>{1, 2}) : (std::vector<uint32_t>{2, 1}))
                << c.name << (ascending ? " ascending" : " descending");
        }
    // Kinds apart with key 0: a transcript annotation before an exhibit one when ascending.
    for (bool ascending : {true, false}) {
        CAnnotationSet set(nullptr, 0, ascending, 0, 0, false);
        set.InsertSorted(std::make_unique<CTestExhibitAnnotation>(2, 1, 0, 0, RECT{}));
        set.InsertSorted(Note(1, 1, 1, 1, 1));
        EXPECT_EQ(IdsOf(set), ascending ? (std::vector<uint32_t>{1, 2}) : (std::vector<uint32_t>{2, 1}));
    }
    // Exhibit annotations by file, orders, then rectangle size.
    CAnnotationSet exhibits(nullptr, 0, true, 0, 0, false);
    // The expected order is 6, 4, 3, 5. File 0 comes first in spite of its orders of 9; within
    // file 1 the second order 0 precedes 1, and between equal orders the 5 by 5 rectangle precedes
    // the 10 by 10. Number 5 has an empty rectangle and still comes last, because the orders count
    // before the size.
    exhibits.InsertSorted(std::make_unique<CTestExhibitAnnotation>(3, 1, 0, 0, RECT{0, 0, 10, 10}));
    exhibits.InsertSorted(std::make_unique<CTestExhibitAnnotation>(4, 1, 0, 0, RECT{0, 0, 5, 5}));
    exhibits.InsertSorted(std::make_unique<CTestExhibitAnnotation>(5, 1, 0, 1, RECT{}));
    exhibits.InsertSorted(std::make_unique<CTestExhibitAnnotation>(6, 0, 9, 9, RECT{}));
    EXPECT_EQ(IdsOf(exhibits), (std::vector<uint32_t>{6, 4, 3, 5}));
}

TEST_F(AnnotationSet, SortMatchesSortedInsertion)
{
    CAnnotationSet empty(nullptr, 2, true, 0, 0, false);
    // With nothing to sort, Sort returns 0 and keeps the old key and direction.
    EXPECT_EQ(empty.Sort(5, false), 0);
    EXPECT_EQ(empty.GetSortBy(), 2);
    EXPECT_TRUE(empty.IsAscending());

    // The second set starts with another key and direction, so only the later Sort can bring it
    // into the order of the first.
    CAnnotationSet inserted(nullptr, 3, false, 0, 0, false), sorted(nullptr, 1, true, 0, 0, false);
    for (uint32_t i = 0; i < 1500; ++i) {
        auto a = Note(i, i % 13 + 1, i % 7 + 1, 20, 1);
        // Comments repeat every 101 notes, so ties on the sort key are common and later keys must
        // break them. Comment, date, start page and start line repeat together only after 101 * 5
        // * 13 * 7 = 45955 notes, so no two of the 1500 agree in all four.
        a->m_strComment.Format("c%03u", (i * 37) % 101);
        a->m_nDate = Date(2000 + int(i % 5), 1, 1);
        // The clone must be taken before the move below, which leaves a empty.
        auto b = a->Clone();
        inserted.InsertSorted(std::move(a));
        sorted.InsertSorted(std::move(b));
    }
    EXPECT_EQ(sorted.Sort(3, false), 1);
    EXPECT_EQ(sorted.GetSortBy(), 3);
    EXPECT_EQ(IdsOf(sorted), IdsOf(inserted));
    // Removing keeps the order of the rest, across the set's blocks.
    std::vector<uint32_t> expected = IdsOf(inserted);
    // Each index applies to the list as already shortened: after three removals 1497 remain, so
    // 1496 is the last one.
    for (int index : {1000, 0, 600, 1496}) {
        inserted.RemoveAt(index);
        expected.erase(expected.begin() + index);
    }
    EXPECT_EQ(IdsOf(inserted), expected);
}

TEST_F(AnnotationSet, CoveringLookupsAndCopies)
{
    CAnnotationSet set(nullptr, 0, true, 0, 0, false);
    set.InsertSorted(Note(1, 2, 1, 2, 9));
    set.InsertSorted(Note(2, 2, 5, 3, 1));
    set.InsertSorted(Note(3, 7, 1, 7, 2));
    int multiple = -1;
    EXPECT_EQ(set.FindCovering(2, 6, &multiple, false)->GetId(), 2u);
    EXPECT_EQ(multiple, 1);
    EXPECT_EQ(set.FindCovering(2, 6, &multiple, true)->GetId(), 1u);
    EXPECT_EQ(set.FindCovering(2, 6, nullptr, false)->GetId(), 2u);
    EXPECT_EQ(set.FindCovering(2, 2, &multiple, false)->GetId(), 1u);
    EXPECT_EQ(multiple, 0);
    EXPECT_EQ(set.FindCovering(5, 1, &multiple, false), nullptr);

    CAnnotationSet target(nullptr, 0, true, 0, 0, false);
    // The return value says whether something was copied, not how much: two annotations arrive
    // here and three in byFile, and both calls return 1. The copies are new objects, so the source
    // set keeps its own.
    EXPECT_EQ(set.CopyCovering(2, 6, target), 1);
    EXPECT_EQ(IdsOf(target), (std::vector<uint32_t>{1, 2}));
    EXPECT_NE(target.GetAt(0), set.GetAt(0));
    EXPECT_EQ(set.CopyCovering(9, 9, target), 0);
    CAnnotationSet byFile(nullptr, 0, true, 0, 0, false);
    EXPECT_EQ(set.CopyByTranscript("DEPO.ptx", byFile), 1);
    EXPECT_EQ(byFile.GetCount(), 3);

    // The range has to use the same end characters as Note, 0 and 255, for the lookup by exact
    // place to match.
    const CTranscriptRange exact(CTranscriptPoint(7, 1, 0), CTranscriptPoint(7, 2, 255));
    EXPECT_EQ(set.FindByLocation(exact, "Depo.PTX")->GetId(), 3u);
    EXPECT_EQ(set.FindByLocation(exact, "other.ptx"), nullptr);

    // Issue 4 is on two annotations but appears once in the union, in ascending order. Asking
    // twice checks that a second call does not pile up ids.
    set.GetAt(0)->m_pIssueIDs->Add(4);
    set.GetAt(1)->m_pIssueIDs->Add(5);
    set.GetAt(1)->m_pIssueIDs->Add(4);
    CIssue four;
    four.SetId(4);
    CIssue six;
    six.SetId(6);
    EXPECT_TRUE(set.HasIssue(four));
    EXPECT_FALSE(set.HasIssue(six));
    EXPECT_EQ(set.GetIssueUnion()->GetIds(), (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(set.GetIssueUnion()->GetIds(), (std::vector<uint32_t>{4, 5}));

    EXPECT_EQ(set.IndexOf(*set.GetAt(2)), 2);
    EXPECT_EQ(set.Find(3, CGenericAnnotation::eTranscript), set.GetAt(2));
    // An annotation is identified by id and kind together, so id 3 under another kind is not
    // found.
    EXPECT_EQ(set.Find(3, CGenericAnnotation::eExhibit), nullptr);
    set.Remove(*set.GetAt(2));
    set.RemoveAt(0);
    EXPECT_EQ(IdsOf(set), (std::vector<uint32_t>{2}));
    // An index past the end gives null, so callers can probe without checking the count first.
    EXPECT_EQ(set.GetAt(5), nullptr);
}

TEST_F(AnnotationSet, NewAnnotationOrderKeepsTheNamed)
{
    // The last argument decides whether the set reacts to hub events; quiet gets the same notes
    // with false and must stay at three.
    CAnnotationSet set(nullptr, 0, true, 0, 0, true);
    CAnnotationSet quiet(nullptr, 0, true, 0, 0, false);
    for (uint32_t id : {1, 2, 3}) {
        set.InsertSorted(Note(id, id, 1, id, 1));
        quiet.InsertSorted(Note(id, id, 1, id, 1));
    }
    // The event names 2 and 9: notes 1 and 3 are dropped for not being named, and 9, which the set
    // does not hold, adds nothing.
    const int32_t ids[] = {2, 9};
    const int32_t kinds[] = {1, 1};
    CEventHub::GetInstance().Deliver(CaseObjectEvents::MakeAnnotationsReordered(ids, kinds, 2));
    EXPECT_EQ(IdsOf(set), (std::vector<uint32_t>{2}));
    EXPECT_EQ(quiet.GetCount(), 3);
    // An unrelated event must leave the contents alone.
    CEventHub::GetInstance().Deliver(CZelEvent(500, 9));
    EXPECT_EQ(set.GetCount(), 1);

    // The tags follow issue events as well.
    set.GetAt(0)->m_pIssueIDs->Add(6);
    CEventHub::GetInstance().Deliver(CaseObjectEvents::MakeIssueDeleted(6));
    EXPECT_EQ(set.GetAt(0)->m_pIssueIDs->GetCount(), 0);
}

TEST_F(AnnotationSet, PackedAnnotationsAsTable)
{
    auto a = Note(12, 3, 4, 4, 2);
    a->m_pIssueIDs->Add(7);
    a->m_pIssueIDs->Add(9);
    a->m_nDate = Date(2004, 5, 6);
    a->m_strComment = "comment";
    a->m_strUser = "alice";
    a->m_strAttachment = "file.pdf";
    const std::vector<uint8_t> packed = a->Pack();
    // The terms are the lengths of depo.ptx, comment, alice and file.pdf, then 4 bytes for each of
    // the two issue ids, plus 22 bytes for the rest: 58 in all.
    EXPECT_EQ(packed.size(), 8u + 7 + 5 + 8 + 4 * 2 + 22);
    // The last 9 bytes are the 8 characters of file.pdf and the one byte stored with them.
    const size_t afterUser = packed.size() - 9;

    CAnnotation whole(packed.size(), packed.data());
    EXPECT_EQ(whole.GetKind(), CGenericAnnotation::eTranscript);
    EXPECT_EQ(whole.GetId(), 12u);
    EXPECT_EQ(whole.GetTranscriptFile(), "depo.ptx");
    EXPECT_EQ(whole.GetRange().GetStart(), CTranscriptPoint(3, 4, 0));
    EXPECT_EQ(whole.GetIssueList()->GetIds(), (std::vector<uint32_t>{7, 9}));
    EXPECT_TRUE(whole.GetIssueList()->FollowsEvents());
    EXPECT_EQ(whole.GetDate(), Date(2004, 5, 6));
    EXPECT_EQ(whole.GetComment(), "comment");
    EXPECT_EQ(whole.GetUser(), "alice");
    EXPECT_EQ(whole.GetAttachment(), "file.pdf");
    EXPECT_FALSE(whole.WasShort());

    // A block that ends right after the user is complete: the attachment stays empty and the
    // annotation is not reported as short.
    CAnnotation noAttachment(afterUser, packed.data());
    EXPECT_EQ(noAttachment.GetUser(), "alice");
    EXPECT_TRUE(noAttachment.GetAttachment().IsEmpty());
    EXPECT_FALSE(noAttachment.WasShort());

    // Seventy tags: every field after the list is still read from its place.
    auto many = Note(13, 1, 1, 1, 1);
    // At 4 bytes a tag this list takes 280 bytes, so the reader must step over its real length to
    // find the comment.
    for (uint32_t i = 1; i <= 70; ++i)
        many->m_pIssueIDs->Add(i);
    many->m_strComment = "after";
    many->m_strAttachment = "att";
    const std::vector<uint8_t> big = many->Pack();
    CAnnotation back(big.size(), big.data());
    EXPECT_EQ(back.GetIssueList()->GetCount(), 70);
    EXPECT_EQ(back.GetComment(), "after");
    EXPECT_EQ(back.GetAttachment(), "att");

    // Twenty of the 58 bytes are enough for the id, which is kept, but the annotation is marked as
    // short.
    CAnnotation cut(20, packed.data());
    EXPECT_TRUE(cut.WasShort());
    EXPECT_EQ(cut.GetId(), 12u);

    CAnnotationSet set(nullptr, 1, true, 0, 0, false);
    EXPECT_EQ(set.AddPacked(packed.size(), packed.data()), 1);
    EXPECT_EQ(set.GetCount(), 1);
}

TEST_F(AnnotationSet, RecordsInAndOut)
{
    SAnnotationRecord record;
    record.AnnotationItemID = 5;
    record.TranscriptItemID = 30;
    // Start lies after end on purpose: the annotation built from this record swaps them, and
    // FillRecord later writes the ordered start, 3/1.
    record.StartPoint = CTranscriptPoint(4, 2, 255).GetPacked();
    record.EndPoint = CTranscriptPoint(3, 1, 0).GetPacked();
    record.Chronology = Date(2005, 1, 1);
    record.Comments = std::string(2000, 'c');
    record.FollowUp = 7;
    record.Weight = 3;
    record.Flags = 0x10;
    record.Attachment = std::string(400, 'a');
    record.CachedLocationStr = "p. 3";
    const std::vector<uint8_t> image = record.Write();
    // The image has a fixed size whatever the texts hold; 2000 characters of comment come back as
    // 1024, and 400 of attachment as 259.
    EXPECT_EQ(image.size(), SAnnotationRecord::kSize);
    SAnnotationRecord read;
    EXPECT_TRUE(read.Read(image.data(), image.size()));
    EXPECT_EQ(read.Comments.size(), 1024u);
    EXPECT_EQ(read.Attachment.size(), 259u);

    CAnnotation annotation(read, "alice", "depo.ptx", "Deposition", nullptr);
    EXPECT_EQ(annotation.GetRange().GetStart(), CTranscriptPoint(3, 1, 0)); // in order
    EXPECT_TRUE(annotation.GetFollowUp());
    // The flag is reduced to 0 or 1, so the 7 in the record is kept as 1.
    EXPECT_EQ(annotation.m_bFollowUp, 1);
    EXPECT_EQ(annotation.GetCachedLocation(), "p. 3");
    EXPECT_EQ(annotation.m_nWeight, 3);
    CAnnotation withoutLocation(CAnnotation::SWithoutCachedLocation{}, read, "alice", "depo.ptx", "D", nullptr);
    EXPECT_TRUE(withoutLocation.GetCachedLocation().IsEmpty());

    annotation.m_strComment = std::string(1500, 'z');
    SAnnotationRecord out;
    annotation.FillRecord(out);
    EXPECT_EQ(out.Comments.size(), 1024u);
    EXPECT_EQ(out.AnnotationItemID, 5);
    EXPECT_EQ(out.StartPoint, CTranscriptPoint(3, 1, 0).GetPacked());

    SAnnotationRecord shortRead;
    // A short image makes Read return false, yet fields that lie within the 100 bytes are filled,
    // while the weight keeps its 0.
    EXPECT_FALSE(shortRead.Read(image.data(), 100));
    EXPECT_EQ(shortRead.TranscriptItemID, 30);
    EXPECT_EQ(shortRead.Weight, 0);
}

TEST_F(AnnotationSet, AnnotationOperations)
{
    auto a = Note(1, 3, 1, 3, 5);
    // A range and a file name do not count as content; without comment, tags or the like the
    // annotation is blank.
    EXPECT_TRUE(a->IsBlank());
    a->m_strComment = "a\tb\nc\rd";
    EXPECT_EQ(a->GetCommentLine(), "a b c d");
    EXPECT_FALSE(a->IsEmpty());
    CIssueIDList tags(false);
    tags.Add(3);
    tags.Add(4);
    EXPECT_EQ(a->AddIssues(tags), 2);
    // The second call adds nothing but again returns 2, so the result is not the number of new
    // tags.
    EXPECT_EQ(a->AddIssues(tags), 2);
    EXPECT_EQ(a->GetIssueList()->GetCount(), 2);
    EXPECT_EQ(a->GetFirstOrLastIssue(true), 3u);
    EXPECT_EQ(a->GetFirstOrLastIssue(false), 4u);

    auto b = Note(2, 3, 4, 4, 1);
    CTranscriptPoint start, end;
    EXPECT_EQ(a->OverlapInLine(*b, 3, 4, start, end), 1);
    EXPECT_EQ(start, CTranscriptPoint(3, 4, 0));
    EXPECT_EQ(end, CTranscriptPoint(3, 4, 255));
    auto c = Note(3, 9, 1, 9, 1);
    EXPECT_EQ(a->OverlapInLine(*c, 3, 4, start, end), 0);

    auto clone = a->Clone();
    auto* copy = dynamic_cast<CAnnotation*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIssueList()->GetIds(), a->GetIssueList()->GetIds());
    // The clone has a list of its own with equal ids, so later tagging of one does not touch the
    // other.
    EXPECT_NE(copy->GetIssueList(), a->GetIssueList());
    EXPECT_EQ(copy->GetComment(), a->GetComment());

    const CString comment = "new";
    // With no issue list passed, the two tags are removed and not left as they were.
    a->SetDetails(Date(2001, 2, 3), nullptr, &comment, nullptr);
    EXPECT_EQ(a->GetIssueList()->GetCount(), 0);
    a->SetLocation(CTranscriptRange(), "x.ptx", 4);
    EXPECT_EQ(a->GetTranscriptId(), 4);

    struct Source : IAnnotationUserSource {
        CString GetUserName() const override { return "carol"; }
    } source;
    CAnnotation fromSource(source);
    EXPECT_EQ(fromSource.GetUser(), "carol");
    EXPECT_EQ(fromSource.GetKind(), 1);
    EXPECT_EQ(fromSource.GetIssueList()->GetCount(), 0);

    CFilterAnnot filter(5);
    // A filter cannot be cloned and returns null, so code that clones through the base class must
    // allow for that.
    EXPECT_EQ(filter.Clone(), nullptr);
    EXPECT_TRUE(filter.IsBlank());
}

} // namespace
