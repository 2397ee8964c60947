// Annotations: blank and empty, content, flat comments, overlap, the filter and the packed form.
#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinAnnotationFilter.h"
#include "kestrinconverter/model/CKestrinExhibitAnnotation.h"
#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/CPackedReader.h"

#include <gtest/gtest.h>

using namespace KestrinConv;

namespace {

// Checks how annotations hold content, how they are matched and how they are stored as bytes. The
// two helpers build the inputs: one wraps ids in an owned issue list, the other makes a transcript
// annotation with a fixed file and user name. Tests then change members directly or through
// SetContent and read the result back through the blank and empty tests, Overlap, a filter's
// Accepts, or a Pack and FromPacked round trip. No state is shared between tests, but the helper's
// fixed names matter: the filter cases match on them and the packed size counts their letters.
std::unique_ptr<CIssueIDList> Ids(std::initializer_list<uint32_t> ids)
{
    auto list = std::make_unique<CIssueIDList>(false);
    for (uint32_t id : ids)
        list->Add(id);
    return list;
}

// The two points may come in either order. The packed test hands them in reverse and reads the
// earlier one back as the start.
std::unique_ptr<CKestrinAnnotation> Tx(uint32_t transcript, CTranscriptPoint a, CTranscriptPoint b)
{
    auto an = std::make_unique<CKestrinAnnotation>();
    an->TranscriptItemID = transcript;
    an->SetRange(a, b);
    an->TranscriptFile = "abc.ptx";
    an->UserName = "Ann";
    return an;
}

} // namespace

TEST(KestrinAnnotation, BlankEmptyAndContent)
{
    CKestrinAnnotation a;
    EXPECT_TRUE(a.IsBlank());
    EXPECT_TRUE(a.IsEmpty());
    a.Date = 5;
    EXPECT_FALSE(a.IsBlank());
    EXPECT_FALSE(a.IsEmpty());

    CKestrinAnnotation b;
    // An empty list does not stay empty: it becomes the single id 0. IsEmpty still holds with that
    // entry, but IsBlank no longer does, so the two tests are not interchangeable.
    b.SetContent(0, Ids({}), nullptr, nullptr);
    ASSERT_EQ(b.Issues->GetCount(), 1);
    EXPECT_EQ(b.Issues->GetAt(0), 0u);
    EXPECT_FALSE(b.IsBlank());
    EXPECT_TRUE(b.IsEmpty());
    b.Attachment = "kept";
    // Null means "leave as is" for the issue list and the attachment: the one issue and "kept"
    // both survive this call. The next call passes real values, and those replace the old ones.
    b.SetContent(3, nullptr, "c", nullptr);
    EXPECT_EQ(b.Attachment, "kept");
    EXPECT_EQ(b.Issues->GetCount(), 1);
    b.SetContent(3, Ids({4, 9}), "c", "new");
    EXPECT_EQ(b.Attachment, "new");
    // With the ids 4 and 9 in that order, true picks 4 and false picks 9. A new annotation has no
    // ids, so the result there is an empty optional rather than 0.
    EXPECT_EQ(b.GetPrimaryIssue(true), 4u);
    EXPECT_EQ(b.GetPrimaryIssue(false), 9u);
    CKestrinAnnotation none;
    EXPECT_FALSE(none.GetPrimaryIssue(true).has_value());

    CKestrinExhibitAnnotation ex;
    EXPECT_TRUE(ex.IsBlank());
    EXPECT_EQ(ex.ProperIssueListID, 0xFFFFFFFFu);
    // Writing the member alone leaves the date invalid, so GetDate answers 0. SetContent below
    // stores the date and makes it valid, and GetDate then gives 7. The plain annotation above
    // differs: there the bare member is enough to end IsEmpty.
    ex.Date = 7;
    EXPECT_TRUE(ex.IsEmpty()); // the date counts only when valid
    EXPECT_EQ(ex.GetDate(), 0u);
    ex.SetContent(7, nullptr, 2, nullptr, nullptr);
    EXPECT_FALSE(ex.IsEmpty());
    EXPECT_EQ(ex.GetDate(), 7u);

    CKestrinAnnotation m;
    m.Issues->Add(1);
    // The result is 3, as many as the ids handed in, not the number added. The list grows only
    // from one id to two, because 1 is already held and the second 2 is a duplicate. The temporary
    // list lives until the end of the statement, so passing it by reference is sound.
    EXPECT_EQ(m.MergeIssues(*Ids({1, 2, 2})), 3);
    EXPECT_EQ(m.Issues->GetCount(), 2);
}

TEST(KestrinAnnotation, FlatCommentsAndOverlap)
{
    CKestrinAnnotation a;
    a.Comments = "a\tb\r\nc";
    // Tab, carriage return and line feed each turn into one space, so the length stays at six and
    // a line break shows as two spaces.
    EXPECT_EQ(*a.GetFlatComments(), "a b  c");
    CKestrinAnnotationFilter filter(3);
    // A filter yields neither flat comments nor a clone, so code that handles both kinds must
    // check for the empty optional and the null pointer.
    EXPECT_FALSE(filter.GetFlatComments().has_value());
    EXPECT_EQ(filter.Clone(), nullptr);

    auto x = Tx(1, CTranscriptPoint(2, 3, 10), CTranscriptPoint(2, 5, 4));
    auto y = Tx(1, CTranscriptPoint(2, 4, 0), CTranscriptPoint(3, 1, 0));
    CTranscriptPoint s, e;
    ASSERT_TRUE(x->Overlap(*y, 2, 4, s, e));
    EXPECT_EQ(s, CTranscriptPoint(2, 4, 0));
    EXPECT_EQ(e, CTranscriptPoint(2, 4, 255));
    ASSERT_TRUE(x->Overlap(*y, 2, 5, s, e));
    EXPECT_EQ(e, CTranscriptPoint(2, 5, 4));
    auto z = Tx(1, CTranscriptPoint(4, 1, 0), CTranscriptPoint(4, 2, 0));
    // The ranges do not meet, so only the return value counts here; s and e are not read after a
    // refusal.
    EXPECT_FALSE(x->Overlap(*z, 2, 4, s, e));
}

TEST(KestrinAnnotationFilter, TwelveSteps)
{
    CKestrinSearchGroup group(nullptr, "g");
    auto* member = new CKestrinGroupMember(nullptr, "m", "m");
    member->ItemID = 12;
    // The test never deletes a node after AppendChild and leaves it to the group.
    group.AppendChild(member);
    auto* exMember = new CKestrinGroupMember(nullptr, "e", "e");
    exMember->ItemID = 70;
    // The reference type decides which id space ItemID belongs to. Without it, 70 would be looked
    // up as a transcript, and the exhibit check at the end of this test would fail.
    exMember->RefType = CKestrinGroupMember::kRefPubExhibit;
    group.AppendChild(exMember);

    using Names = std::optional<std::vector<std::string>>;
    // Builds the criteria form of the filter. Null, nullopt and 0 each switch a criterion off, so
    // a case that sets one argument tests that step alone.
    auto content = [](std::unique_ptr<CIssueIDList> issues, const char* text, Names names, uint32_t mode,
                      uint32_t commentsOnly, const CKestrinSearchGroup* g, uint32_t followUp) {
        return std::make_unique<CKestrinAnnotationFilter>(1, std::move(issues), text, std::move(names), mode,
                                                          commentsOnly, g, followUp);
    };
    // The annotation: transcript 12, lines 5:1 to 5:3, comments "Smith said", no attachment.
    auto a = Tx(12, CTranscriptPoint(5, 1, 0), CTranscriptPoint(5, 3, 0));
    a->Comments = "Smith SAID";
    a->Issues->Add(4);

    struct Case { const char* what; std::unique_ptr<CKestrinAnnotationFilter> f; bool accepts; };
    std::vector<Case> cases;
    cases.push_back({"no criteria", content(nullptr, nullptr, std::nullopt, 0, 0, nullptr, 0), true});
    // One common id is enough: 4 is shared, and the extra 9 does no harm.
    cases.push_back({"shared issue", content(Ids({9, 4}), nullptr, std::nullopt, 0, 0, nullptr, 0), true});
    cases.push_back({"no shared issue", content(Ids({9}), nullptr, std::nullopt, 0, 0, nullptr, 0), false});
    cases.push_back({"comments only", content(nullptr, nullptr, std::nullopt, 0, 1, nullptr, 0), true});
    cases.push_back({"follow-up only", content(nullptr, nullptr, std::nullopt, 0, 0, nullptr, 1), false});
    // The comments hold "Smith SAID", so this passes only if the search ignores case. The author
    // case below relies on the same for "ANN" against "Ann".
    cases.push_back({"text in comments", content(nullptr, "smith said", std::nullopt, 0, 0, nullptr, 0), true});
    cases.push_back({"text missing", content(nullptr, "jones", std::nullopt, 0, 0, nullptr, 0), false});
    cases.push_back({"author listed", content(nullptr, nullptr, Names({{"x", "ANN"}}), 0, 0, nullptr, 0), true});
    cases.push_back({"author not listed", content(nullptr, nullptr, Names({{"x"}}), 0, 0, nullptr, 0), false});
    // An empty array is not the same as nullopt: nullopt skips the author step, while an empty
    // array lists nobody and so refuses the annotation.
    cases.push_back({"empty author array", content(nullptr, nullptr, Names(std::vector<std::string>{}), 0, 0, nullptr, 0), false});
    // Mode 2 asks for an attachment and mode 3 for none; with mode 0 the attachment is not looked
    // at.
    cases.push_back({"with attachment", content(nullptr, nullptr, std::nullopt, 2, 0, nullptr, 0), false});
    cases.push_back({"without attachment", content(nullptr, nullptr, std::nullopt, 3, 0, nullptr, 0), true});
    cases.push_back({"group member", content(nullptr, nullptr, std::nullopt, 0, 0, &group, 0), true});
    // Both ends are inclusive: the filter starts at 5:3:0, exactly where the annotation ends.
    // Starting one character later, as the next case does, misses it. The file name is compared
    // without regard to case.
    cases.push_back({"range touching the end", std::make_unique<CKestrinAnnotationFilter>(
        CTranscriptRange(CTranscriptPoint(5, 3, 0), CTranscriptPoint(6, 1, 0)), "ABC.PTX", nullptr), true});
    cases.push_back({"range after", std::make_unique<CKestrinAnnotationFilter>(
        CTranscriptRange(CTranscriptPoint(5, 3, 1), CTranscriptPoint(6, 1, 0)), "abc.ptx", nullptr), false});
    // This range does cover the annotation, so the file name alone causes the refusal.
    cases.push_back({"other file", std::make_unique<CKestrinAnnotationFilter>(
        CTranscriptRange(CTranscriptPoint(5, 1, 0), CTranscriptPoint(6, 1, 0)), "abd.ptx", nullptr), false});
    cases.push_back({"own transcript", std::make_unique<CKestrinAnnotationFilter>(12), true});
    // The transcript id accepts at once, whatever else the filter says.
    auto shortcut = content(Ids({99}), "nothing like it", Names(std::vector<std::string>{}), 2, 1, nullptr, 1);
    // Without this id the filter would refuse: issue 99 is not shared, the text is absent, the
    // author list is empty and there is no attachment. Acceptance therefore shows that the id is
    // tested before those steps.
    shortcut->TranscriptID = 12;
    cases.push_back({"transcript shortcut", std::move(shortcut), true});
    for (const Case& c : cases)
        EXPECT_EQ(c.f->Accepts(*a), c.accepts) << c.what;

    auto other = Tx(13, CTranscriptPoint(5, 1, 0), CTranscriptPoint(5, 3, 0));
    EXPECT_FALSE(content(nullptr, nullptr, std::nullopt, 0, 0, &group, 0)->Accepts(*other));
    CKestrinExhibitAnnotation ex;
    ex.PubExhibitID = 70;
    EXPECT_TRUE(content(nullptr, nullptr, std::nullopt, 0, 0, &group, 0)->Accepts(ex));
    ex.PubExhibitID = 12; // a transcript's id is no exhibit member
    EXPECT_FALSE(content(nullptr, nullptr, std::nullopt, 0, 0, &group, 0)->Accepts(ex));
}

TEST(KestrinAnnotation, PackedForm)
{
    // The later point goes in first on purpose, so that the start read back below shows the ends
    // in order.
    auto a = Tx(3, CTranscriptPoint(2, 9, 0), CTranscriptPoint(1, 1, 0));
    a->ID = 44;
    a->Date = 20240102;
    a->Comments = "note";
    a->Attachment = "file.doc";
    a->Issues->Add(5);
    a->Issues->Add(6);
    std::vector<uint8_t> bytes = a->Pack();
    // The fixed part is four 32-bit fields, a 16-bit issue count and one NUL for each of four
    // texts: 16 + 2 + 4 = 22. Two ids add 8 and the letters of the texts 7 + 4 + 3 + 8, which
    // makes 52 bytes.
    EXPECT_EQ(bytes.size(), 22u + 4 * 2 + 7 + 4 + 3 + 8);
    auto b = CKestrinAnnotation::FromPacked(bytes.size(), bytes.data());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Pack(), bytes);
    EXPECT_EQ(b->Range.GetStart(), CTranscriptPoint(1, 1, 0));
    EXPECT_EQ(b->Type, 1u);
    EXPECT_TRUE(b->Issues->IsSubscribed());

    // A form that ends right after the user name leaves the attachment empty.
    size_t older = bytes.size() - a->Attachment.size() - 1;
    auto c = CKestrinAnnotation::FromPacked(older, bytes.data());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Attachment, "");
    EXPECT_EQ(c->UserName, "Ann");
    // Shorter forms, and texts without their NUL, are refused.
    for (size_t n = 0; n < older; ++n)
        EXPECT_EQ(CKestrinAnnotation::FromPacked(n, bytes.data()), nullptr) << n;
    // Only the last NUL is cut off here. The attachment may be absent altogether, but once begun
    // it must be terminated.
    EXPECT_EQ(CKestrinAnnotation::FromPacked(bytes.size() - 1, bytes.data()), nullptr);
}

TEST(KestrinAnnotation, PackedIssueCountsBeyondTheKeptIds)
{
    struct Case { int16_t count; int kept; };
    // At most 64 ids are kept, and a negative count is taken as none.
    for (const Case c : {Case{70, 64}, Case{64, 64}, Case{0, 0}, Case{-3, 0}}) {
        CPackedWriter w;
        w.U32(1);
        w.Text("f.ptx");
        w.U32(0);
        w.U32(0);
        // The cast keeps the bit pattern, so -3 is stored as 65533. The reader has to take the
        // field as signed, or it would look for 65533 ids. The loop below writes no ids for such a
        // count.
        w.U16(static_cast<uint16_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            w.U32(static_cast<uint32_t>(100 + i));
        // For a count of 70, a reader that stopped after the 64 kept ids would take the next one,
        // 100 + 64 = 164, for the date. Finding 77 shows that the surplus ids were skipped.
        w.U32(77);
        w.Text("comments");
        w.Text("user");
        w.Text("att");
        auto a = CKestrinAnnotation::FromPacked(w.Bytes().size(), w.Bytes().data());
        ASSERT_NE(a, nullptr) << c.count;
        EXPECT_EQ(a->Issues->GetCount(), c.kept);
        // Every later field is read after all the ids the count announced.
        EXPECT_EQ(a->Date, 77u);
        EXPECT_EQ(a->Comments, "comments");
        EXPECT_EQ(a->Attachment, "att");
    }
}
