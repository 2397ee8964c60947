// A result item's in-memory records and hit lists.
#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinExhibitAnnotation.h"
#include "kestrinconverter/model/CResultItemLists.h"

#include <gtest/gtest.h>

using namespace KestrinConv;

namespace {

// Arguments go left, top, right, bottom, so Rect(10, 10, 20, 20) has its corners at (10, 10) and
// (20, 20).
RECT Rect(LONG l, LONG t, LONG r, LONG b)
{
    RECT rc;
    rc.left = l;
    rc.top = t;
    rc.right = r;
    rc.bottom = b;
    return rc;
}

} // namespace

TEST(ResultItemLists, TranscriptHitsGoInFrontAndIndexFromTheLastAdded)
{
    CResultItemLists lists;
    for (uint32_t p : {10u, 20u, 30u})
        lists.AddTranscriptHit(p);
    // The valid indexes are 0 to 2. An index past either end answers 0xFFFFFFFF instead of
    // failing.
    EXPECT_EQ(3, lists.CountTranscriptHits());
    EXPECT_EQ(30u, lists.GetTranscriptHitAt(0));
    EXPECT_EQ(10u, lists.GetTranscriptHitAt(2));
    EXPECT_EQ(0xFFFFFFFFu, lists.GetTranscriptHitAt(3));
    EXPECT_EQ(0xFFFFFFFFu, lists.GetTranscriptHitAt(-1));

    // Both ends of a range belong to it: 20 to 20 finds the hit 20 and a range starting at 30
    // finds the hit 30, while 21 to 29 falls between two hits.
    struct Case {
        uint32_t start, end;
        bool hit;
    } cases[] = {{20, 20, true}, {21, 29, false}, {0, 9, false}, {30, 0xFFFFFFFF, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, lists.HasTranscriptHitIn(c.start, c.end)) << c.start << "-" << c.end;

    // Page 0x8000 and above compares as a large unsigned number, not a negative one.
    CResultItemLists high;
    high.AddTranscriptHit(0x80000101u);
    // Read as signed numbers, the hit and the range's end would both be negative and the start
    // positive, so nothing could lie in the range.
    EXPECT_TRUE(high.HasTranscriptHitIn(0x7FFF0000u, 0xFFFFFFFFu));
    EXPECT_FALSE(high.HasTranscriptHitIn(0, 0x7FFFFFFFu));

    // Adding another list's run walks it from its front: the run ends up reversed.
    CResultItemLists copy;
    // The source runs 30, 20, 10. Each value goes in front of the one before it, so 30 ends up
    // last and 10 first.
    copy.AddTranscriptHits(lists.GetTranscriptHits());
    EXPECT_EQ(10u, copy.GetTranscriptHitAt(0));
    EXPECT_EQ(30u, copy.GetTranscriptHitAt(2));
    // Equality goes by order as well as by content: both lists hold 10, 20 and 30, but in opposite
    // order.
    EXPECT_FALSE(CResultItemLists::TranscriptHitsEqual(copy.GetTranscriptHits(), lists.GetTranscriptHits()));
    // The copy constructor keeps the order, unlike AddTranscriptHits, so this copy compares equal.
    CResultItemLists same(lists);
    EXPECT_TRUE(CResultItemLists::TranscriptHitsEqual(same.GetTranscriptHits(), lists.GetTranscriptHits()));
    // The added hit must not reach the copy made before it. If the two shared their hits, they
    // would still compare equal here.
    lists.AddTranscriptHit(40);
    EXPECT_FALSE(CResultItemLists::TranscriptHitsEqual(same.GetTranscriptHits(), lists.GetTranscriptHits()));
}

TEST(ResultItemLists, DocumentHitsTestPagesAndOverlapNotTouch)
{
    CResultItemLists lists;
    RECT r = Rect(10, 10, 20, 20);
    lists.AddDocumentHit(3, &r);
    // A hit may come without a rectangle. It is stored with its page and reads back as an all-zero
    // rectangle.
    lists.AddDocumentHit(4, nullptr);
    uint16_t page = 0;
    // Starts at ones so that the zero sum below shows that the call wrote the rectangle.
    RECT got = Rect(1, 1, 1, 1);
    ASSERT_TRUE(lists.GetDocumentHitAt(0, page, &got));
    EXPECT_EQ(4, page);
    EXPECT_EQ(0, got.left + got.top + got.right + got.bottom);
    // The rectangle is optional on reading too: with a null pointer only the page is returned.
    // Page 3 was added first, so it stands behind page 4.
    ASSERT_TRUE(lists.GetDocumentHitAt(1, page, nullptr));
    EXPECT_EQ(3, page);
    EXPECT_FALSE(lists.GetDocumentHitAt(2, page, &got));

    // The hit on page 3 covers 10 to 20 both ways. A rectangle starting at 15 overlaps it and one
    // from 12 to 13 lies inside it, but one starting at 20 shares only an edge. The right
    // rectangle on page 2 finds nothing.
    struct Case {
        uint16_t page;
        RECT rect;
        bool hit;
    } cases[] = {
        {3, Rect(15, 15, 30, 30), true},  {3, Rect(20, 10, 30, 20), false}, // touches the right edge
        {3, Rect(10, 20, 20, 30), false}, // touches the bottom edge
        {2, Rect(15, 15, 30, 30), false}, {3, Rect(12, 12, 13, 13), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, lists.HasDocumentHitOn(c.page, c.rect)) << c.rect.left << "," << c.rect.top;

    // Same pages, different rectangles: not equal.
    CResultItemLists other;
    // Only the bottom differs, 21 against 20. Pages and order of adding match the first list, so
    // the rectangle alone decides the comparison.
    RECT r2 = Rect(10, 10, 20, 21);
    other.AddDocumentHit(3, &r2);
    other.AddDocumentHit(4, nullptr);
    EXPECT_FALSE(CResultItemLists::DocumentHitsEqual(lists.GetDocumentHits(), other.GetDocumentHits()));
    CResultItemLists copy(lists);
    EXPECT_TRUE(CResultItemLists::DocumentHitsEqual(lists.GetDocumentHits(), copy.GetDocumentHits()));
}

TEST(ResultAnnotation, RecordsFromNodesAndCopiesOwnTheirIssues)
{
    CKestrinAnnotation node;
    node.ID = 77;
    node.Comments = "note";
    node.UserName = "ann";
    node.Attachment = "c:\\a.doc";
    // The date is packed with the year from bit 16 up, the month in bits 8 to 15 and the day in
    // the low byte: 9 March 2024.
    node.Date = (2024u << 16) | (3u << 8) | 9u;
    node.Issues = std::make_unique<CIssueIDList>();
    node.Issues->Add(5);
    node.Issues->Add(6);
    // The points are given later one first, yet the record must start at 0x00010101 and end at
    // 0x00020304, so the range is put in order on the way.
    node.SetRange(CTranscriptPoint(0x00020304u), CTranscriptPoint(0x00010101u));

    CResultItemLists lists;
    lists.AddAnnotationFromNode(node);
    CResultAnnotation* rec = lists.GetAnnotationAt(0);
    ASSERT_NE(nullptr, rec);
    EXPECT_EQ(77u, rec->GetPID());
    EXPECT_EQ("note", rec->GetComment());
    EXPECT_EQ("ann", rec->GetUserName());
    EXPECT_EQ("c:\\a.doc", rec->GetLocator());
    EXPECT_EQ(0x00010101u, rec->GetStart());
    EXPECT_EQ(0x00020304u, rec->GetEnd());
    EXPECT_EQ(COleDateTime::valid, rec->GetDate().GetStatus());
    EXPECT_EQ(2024, rec->GetDate().GetYear());
    EXPECT_EQ(9, rec->GetDate().GetDay());
    ASSERT_NE(nullptr, rec->GetIssues());
    // The node's unique_ptr frees its own list, so the record has to hold a separate copy with the
    // same two entries.
    EXPECT_NE(node.Issues.get(), rec->GetIssues());
    EXPECT_EQ(2, rec->GetIssues()->GetCount());

    // A copy in the list is a new record with its own issue list; the item's lists copy too.
    lists.AddAnnotation(*rec);
    EXPECT_EQ(2, lists.CountAnnotations());
    EXPECT_NE(lists.GetAnnotationAt(0)->GetIssues(), lists.GetAnnotationAt(1)->GetIssues());
    CResultItemLists copy(lists);
    // The copied lists hold records of their own, not pointers to the records of the source.
    EXPECT_NE(copy.GetAnnotationAt(0), lists.GetAnnotationAt(0));
    EXPECT_EQ(nullptr, copy.GetAnnotationAt(2));

    // A node without issues gives a record with none; destroying it is harmless.
    CKestrinAnnotation bare;
    bare.Issues.reset();
    auto lone = std::make_unique<CResultAnnotation>(bare);
    EXPECT_EQ(nullptr, lone->GetIssues());
    // Setting null on a record that has no issues is allowed, and the record can still be
    // destroyed afterwards.
    lone->SetIssues(nullptr);
    lone.reset();

    CResultAnnotation fresh;
    // A record made without a node already has a valid date, and its position starts at 0.
    EXPECT_EQ(COleDateTime::valid, fresh.GetDate().GetStatus());
    EXPECT_EQ(0u, fresh.GetStart());
}

TEST(ResultAnnotation, DocumentRecordsKeepPageRectangleAndParentFile)
{
    CKestrinExhibitAnnotation node;
    node.ID = 9;
    node.PageNum = 4;
    node.Rect.Left = 1;
    node.Rect.Top = 2;
    node.Rect.Right = 30;
    node.Rect.Bottom = 40;
    node.Comments = "doc";
    CResultDocAnnotation rec(node, "file-guid", 2);
    uint16_t page = 0;
    RECT rect;
    rec.GetLocation(page, rect);
    EXPECT_EQ(4, page);
    EXPECT_EQ(30, rect.right);
    std::string guid;
    uint16_t number = 0;
    rec.GetParentFile(guid, number);
    EXPECT_EQ("file-guid", guid);
    EXPECT_EQ(2, number);

    CResultItemLists lists;
    lists.AddDocAnnotation(rec);
    // The argument is a temporary that is gone after this statement, so the list has to keep a
    // copy of it.
    lists.AddDocAnnotation(CResultDocAnnotation());
    EXPECT_EQ(2, lists.CountDocAnnotations());
    // New records go in front here too: the default record took index 0 and moved the one with ID
    // 9 to index 1.
    EXPECT_EQ(9u, lists.GetDocAnnotationAt(1)->GetPID());
    EXPECT_EQ(0u, lists.GetDocAnnotationAt(0)->GetPID());
    EXPECT_EQ(nullptr, lists.GetDocAnnotationAt(2));
}
