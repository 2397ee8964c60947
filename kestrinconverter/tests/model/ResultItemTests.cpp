// Result items over hand-written result documents: construction, readers, positions,
// annotations, hits, group and identifiers.
#include "kestrinconverter/model/CIssueList.h"
#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/model/CResultItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(TAVREL_SOURCE_ROOT) / "kestrinconverter/tests/data/results";

// A fixture loaded as the result loads it, in a scratch folder of its own.
struct LoadedResult {
    fs::path dir;
    CKestrinXMLDoc doc{3, false};
    explicit LoadedResult(const char* name)
    {
        // mkdtemp writes the folder's final name over the six X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/resultitemXXXXXX";
        dir = mkdtemp(pattern);
        // The tests write pictures beside the document and edit its folder, so they work on a copy
        // and leave the source tree as it was.
        fs::copy_file(kFixtures / name, dir / name);
        // EXPECT and not ASSERT, because ASSERT returns from the function, which GoogleTest does
        // not allow in a constructor. After a failed load the test goes on and fails again further
        // down.
        EXPECT_TRUE(doc.Load((dir / name).c_str(), true)) << name;
    }
    ~LoadedResult() { fs::remove_all(dir); }
    IXMLDOMNodePtr Element(const char* id) const { return doc.NodeFromID(id); }
    // Each call builds a new item over the one shared document. What an item changes in its
    // element can therefore be seen through Element() as well, which the renaming and issue tests
    // rely on.
    std::unique_ptr<CResultItem> Item(const char* id) const
    {
        return std::make_unique<CResultItem>(nullptr, doc.GetDocument(), Element(id));
    }
};

} // namespace

// The item number is the digits after "RI" in the ID, so RI17 gives 17. The type name is matched
// with its case, and text that does not match falls back to eNone.
TEST(ResultItem, NumberAndTypeFromTheElement)
{
    LoadedResult r("transcript.xml");
    struct Case {
        const char* id;
        uint32_t number;
        int32_t type;
    } cases[] = {{"RI17", 17, CResultItem::eAnnotation}, {"RI3", 3, CResultItem::eSearch},
                 {"RI4", 4, CResultItem::eNone}, // "annotation" in lower case
                 {"RI5", 5, CResultItem::eNone}};
    for (const Case& c : cases) {
        auto item = r.Item(c.id);
        EXPECT_EQ(c.number, item->GetItemNumber()) << c.id;
        EXPECT_EQ(c.type, item->GetType()) << c.id;
        EXPECT_EQ(CResultItem::kKind, item->Kind);
    }
    CResultItem bare(nullptr, CResultItem::eDocumentSearchHit);
    EXPECT_FALSE(bare.IsXmlBacked());
    EXPECT_EQ(CResultItem::eDocumentSearchHit, bare.GetType());
}

// The text is in red, green, blue order while the value holds red in the lowest byte: "#FF8000"
// becomes 0x0080FF. Without the leading "#" the result is 0, the same value as black, so a caller
// cannot tell a malformed colour from "#000000".
TEST(ResultItem, ColoursAndStatusNames)
{
    struct Case {
        const char* text;
        uint32_t value;
    } cases[] = {{"#FF8000", 0x0080FF}, {"FF8000", 0}, {"#000000", 0}, {"#0000FF", 0xFF0000}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ParseColour(c.text)) << c.text;
    EXPECT_EQ("Marked", GetExhibitStatusName(1));
    EXPECT_EQ("Other", GetExhibitStatusName(6));
    // 0 and 7 lie just outside the named statuses and give an empty text, not an error.
    EXPECT_EQ("", GetExhibitStatusName(0));
    EXPECT_EQ("", GetExhibitStatusName(7));
}

TEST(ResultItem, TranscriptAndDocumentReadersFillTheirCaches)
{
    LoadedResult r("transcript.xml");
    auto item = r.Item("RI17");
    EXPECT_EQ(8u, item->GetTranscriptId());
    EXPECT_EQ("Deposition of A. Witness", item->GetTranscriptTitle());
    EXPECT_EQ("a1b2c3d4-0000-1111-2222-333344445555.ptx", item->GetTranscriptFile());
    EXPECT_EQ("Damages", item->GetGroupName());
    // A bare ampersand cannot stand in XML text, so this expects the parsed value and not the
    // markup.
    EXPECT_EQ("Smith & Jones", item->GetResultDescription());

    LoadedResult d("document.xml");
    auto doc = d.Item("RI30");
    EXPECT_EQ(40u, doc->GetDocumentId());
    EXPECT_EQ("letter.tif", doc->GetDocumentName());
    EXPECT_EQ("Letter A & B", doc->GetDocumentTitle());
    EXPECT_EQ("d0c00000-0000-0000-0000-000000000040", doc->GetDocumentGuid());
    std::string prefix, exhibit, type, author, recipient, bates;
    uint32_t pages = 0;
    doc->GetDocumentInfo(prefix, exhibit, type, author, recipient, bates, pages);
    EXPECT_EQ("PX", prefix);
    EXPECT_EQ("12", exhibit);
    EXPECT_EQ("A & B", author);
    EXPECT_EQ("", recipient);
    EXPECT_EQ(3u, pages);

    // An item built in memory answers from its caches.
    CResultItem mem(nullptr, CResultItem::eDocumentAnnotation);
    // The output variables still hold the values read from document.xml, an empty recipient and 3
    // pages, so "R" and 9 show that the in-memory item stores into them too.
    mem.SetDocumentInfo("P", "1", "T", "A", "R", "B", 9);
    mem.GetDocumentInfo(prefix, exhibit, type, author, recipient, bates, pages);
    EXPECT_EQ("R", recipient);
    EXPECT_EQ(9u, pages);
    EXPECT_EQ(0u, mem.GetDocumentId());
}

TEST(ResultItem, ImageSliceMarksScaleAndTheEmbeddedPictureWrittenOnce)
{
    LoadedResult d("document.xml");
    auto doc = d.Item("RI30");
    std::string guid, name, type;
    float scale = 0;
    RECT rect;
    const std::string folder = d.dir.string() + "/";
    // One call does three things: it fills the output arguments, loads the image marks into the
    // item, and writes the embedded picture into the folder given.
    doc->GetImageSlice(guid, name, type, scale, rect, folder.c_str());
    EXPECT_EQ("1a5e0000-0000-0000-0000-000000000001", guid);
    EXPECT_EQ("slice30.png", name);
    EXPECT_EQ("png", type);
    EXPECT_FLOAT_EQ(1.0f, scale); // Scale 0 leaves 1.0
    EXPECT_EQ(10, rect.left);
    EXPECT_EQ(220, rect.bottom);
    ASSERT_EQ(2u, doc->GetImageMarks().size());
    EXPECT_EQ(0x0080FFu, doc->GetImageMarks()[0].colour);
    EXPECT_EQ(0, doc->GetImageMarks()[0].flag);
    EXPECT_EQ(0xA8A8A8u, doc->GetImageMarks()[1].colour);
    EXPECT_EQ(1, doc->GetImageMarks()[1].flag);
    ASSERT_TRUE(fs::exists(d.dir / "slice30.png"));
    EXPECT_EQ(8u, fs::file_size(d.dir / "slice30.png")); // the PNG signature
    // Read again: the marks are not added twice, and an existing file is never written over.
    { std::ofstream(d.dir / "slice30.png", std::ios::trunc) << "mine"; }
    // The file now holds the 4 bytes "mine". Had the picture been written again, its size would be
    // back at 8.
    doc->GetImageSlice(guid, name, type, scale, rect, folder.c_str());
    EXPECT_EQ(2u, doc->GetImageMarks().size());
    EXPECT_EQ(4u, fs::file_size(d.dir / "slice30.png"));
    // Nor through a link that points elsewhere.
    fs::remove(d.dir / "slice30.png");
    // The link points to a file that does not exist. An existence check that follows links would
    // report slice30.png as absent, and an ordinary open for writing would then create
    // elsewhere.png.
    fs::create_symlink(d.dir / "elsewhere.png", d.dir / "slice30.png");
    doc->GetImageSlice(guid, name, type, scale, rect, folder.c_str());
    EXPECT_FALSE(fs::exists(d.dir / "elsewhere.png"));

    // A FileName that is no plain name is never written; a missing corner reads 0.
    LoadedResult e("edges.xml");
    // The picture folder is one level below the scratch folder, so a name that climbed out of it
    // would land in e.dir, where the test looks and which is removed afterwards.
    fs::create_directory(e.dir / "sub");
    auto edge = e.Item("RI42");
    const std::string sub = (e.dir / "sub").string() + "/";
    edge->GetImageSlice(guid, name, type, scale, rect, sub.c_str());
    EXPECT_FALSE(fs::exists(e.dir / "escape.png"));
    // Only the writing is skipped for such a name; the scale and corners are still read.
    EXPECT_FLOAT_EQ(0.5f, scale);
    EXPECT_EQ(4, rect.left);
    EXPECT_EQ(0, rect.right);
    // A backslash is refused as well, though it is an ordinary character in a POSIX file name.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "../x"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_TRUE(IsPlainFileName("slice.png"));
}

TEST(ResultItem, PositionsWalkLinesAndReadPagesFromLineIds)
{
    LoadedResult r("transcript.xml");
    auto search = r.Item("RI3");
    // RI3-Line1207: page 12; the line has no Number and nothing before it does: line 1.
    EXPECT_EQ((12u << 16) | (1u << 8) | 7u, search->GetStart());
    // The end walks forward from a line without Number and runs out: line 25.
    EXPECT_EQ((12u << 16) | (25u << 8) | 11u, search->GetEnd());

    auto annotation = r.Item("RI17");
    EXPECT_EQ((12u << 16) | (5u << 8) | 4u, annotation->GetStart());
    EXPECT_EQ((12u << 16) | (25u << 8) | 9u, annotation->GetEnd());
    // With the page in the highest bits, then line, then character, a plain integer comparison
    // puts positions in reading order.
    auto location = annotation->GetLocation();
    EXPECT_LE(location.first, location.second);

    // With spans, each step back adds the earlier line's indent, its spans' text and one.
    IXMLDOMNodePtr point = XMLDoc::FindChildNode(
        XMLDoc::FindChildNode(XMLDoc::FindChildNode(r.Element("RI3"), "SearchHit", 1), "TranscriptRange", 0),
        "StartPoint", 0);
    // The index passed to FindChildNode counts from 0, so this point belongs to the second
    // SearchHit of RI3, while GetStart() above answered 7 for the item as a whole.
    ASSERT_TRUE(point);
    EXPECT_EQ((12u << 16) | (1u << 8) | 3u, search->GetStartWithSpans(point));

    LoadedResult e("edges.xml");
    auto unnumbered = e.Item("RI41");
    IXMLDOMNodePtr start = XMLDoc::FindChildNode(
        XMLDoc::FindChildNode(XMLDoc::FindChildNode(e.Element("RI41"), "Annotation", 0), "TranscriptRange", 0),
        "StartPoint", 0);
    // Line0001 walks back past Line0000 (indent 2, span "abcd": 2 + 4 + 1) and runs out.
    EXPECT_EQ((0u << 16) | (1u << 8) | (3u + 7u), unnumbered->GetStartWithSpans(start));
    EXPECT_EQ((0u << 16) | (1u << 8) | 3u, unnumbered->GetStart(start));

    // Not XML-backed or another type: the caches.
    CResultItem mem(nullptr, CResultItem::eDocumentAnnotation);
    EXPECT_EQ(0u, mem.GetStart());
    EXPECT_EQ(0u, mem.GetEnd());
}

TEST(ResultItem, EarliestHitAndFirstHitEnd)
{
    LoadedResult e("edges.xml");
    auto item = e.Item("RI40");
    uint32_t page = 0, line = 0;
    // Hits: (4, 7 walked back from Line0301, 8), (4, 7, 5), (4, 7, 5): the smaller Pos is kept,
    // the later equal one does not replace it.
    EXPECT_EQ(5u, item->GetEarliestHitStart(page, line));
    // This page is one more than the page in the LineID: the hit at Line0301 counts as page 4
    // here, while GetSearchHit below packs the same hit with page 3. Do not mix the two without
    // converting.
    EXPECT_EQ(4u, page);
    EXPECT_EQ(7u, line);
    // The first hit's end: Line0302 and no Number after it: the line stays unresolved (0).
    EXPECT_EQ(2u, item->GetFirstHitEnd(page, line));
    EXPECT_EQ(4u, page);
    EXPECT_EQ(0u, line);

    // Hits and their totals.
    EXPECT_EQ("a", item->GetSearchTerm());
    EXPECT_EQ(3u, item->GetTranscriptHitTotal());
    EXPECT_EQ(3, item->GetSearchHitCount());
    EXPECT_EQ((3u << 16) | (7u << 8) | 8u, item->GetSearchHit(0, false));
    // Three hits have indexes 0 to 2. Past the end the result is all bits set, which a caller must
    // test for before unpacking.
    EXPECT_EQ(0xFFFFFFFFu, item->GetSearchHit(3, false));
    EXPECT_TRUE(item->HasSearchHit());

    CResultItem mem(nullptr, CResultItem::eSearch);
    EXPECT_FALSE(mem.HasSearchHit());
    mem.AddTranscriptHit(0x10203);
    EXPECT_EQ(0x10203u, mem.GetSearchHit(0, true));
    EXPECT_EQ(1, mem.GetSearchHitCount());
}

TEST(ResultItem, AnnotationsReadFromTheElementOrTheLists)
{
    LoadedResult r("transcript.xml");
    auto item = r.Item("RI17");
    EXPECT_EQ(2, item->GetAnnotationCount());
    EXPECT_EQ(501u, item->GetAnnotationPID(0));
    EXPECT_EQ("ann", item->GetAnnotationUserName(0));
    EXPECT_EQ("note \"one\"", item->GetAnnotationComment(0));
    EXPECT_EQ("c:\\files\\a.doc", item->GetAnnotationLocator(0));
    COleDateTime date = item->GetAnnotationDate(0);
    EXPECT_EQ(COleDateTime::valid, date.GetStatus());
    EXPECT_EQ(2024, date.GetYear());
    // This pointer stays the property of the item, so it is neither deleted nor wrapped here.
    CIssueIDList* issues = item->GetAnnotationIssues(0);
    ASSERT_NE(nullptr, issues);
    ASSERT_EQ(2, issues->GetCount());
    EXPECT_EQ(6u, issues->GetAt(1));
    EXPECT_EQ("", item->GetAnnotationUserName(1)); // element there, child missing

    // The flag tells who frees the record. True means it was built from the element for this call
    // and belongs to the caller, hence the unique_ptr; false means it sits in the item's own list.
    bool owned = false;
    std::unique_ptr<CResultAnnotation> record(item->GetAnnotation(0, owned));
    ASSERT_TRUE(record && owned);
    EXPECT_EQ((12u << 16) | (5u << 8) | 4u, record->GetStart());
    EXPECT_EQ(501u, record->GetPID());
    ASSERT_NE(nullptr, record->GetIssues());
    // The record carries an issue list of its own, so freeing the record leaves the item's list
    // intact.
    EXPECT_NE(item->GetAnnotationIssues(0), record->GetIssues());
    EXPECT_EQ(nullptr, item->GetAnnotation(2, owned));

    // Annotation[0] without DateTime is an invalid date though the list holds a record.
    LoadedResult e("edges.xml");
    auto edge = e.Item("RI41");
    CResultAnnotation held;
    // A valid date on purpose: if the getter fell back to the list, the status below would be
    // valid.
    held.SetDate(COleDateTime(2020, 1, 1, 0, 0, 0));
    edge->AddAnnotation(held);
    EXPECT_EQ(COleDateTime::invalid, edge->GetAnnotationDate(0).GetStatus());
    // A LineID that names no element gives position 0; an empty IssueList an empty list.
    edge->CResultItemLists::operator=(CResultItemLists());
    // The lists were just emptied through their base class, which leaves the XML element in place,
    // so this record can only come from the element.
    std::unique_ptr<CResultAnnotation> second(edge->GetAnnotation(1, owned));
    ASSERT_TRUE(second);
    EXPECT_EQ(0u, second->GetStart());
    ASSERT_NE(nullptr, edge->GetAnnotationIssues(1));
    EXPECT_EQ(0, edge->GetAnnotationIssues(1)->GetCount());

    // In memory: the lists, never the document annotations for the text getters.
    CResultItem mem(nullptr, CResultItem::eAnnotation);
    CResultAnnotation one;
    one.SetPID(3);
    one.SetUserName("u");
    mem.AddAnnotation(one);
    EXPECT_EQ(1, mem.GetAnnotationCount());
    EXPECT_EQ(3u, mem.GetAnnotationPID(0));
    EXPECT_EQ("u", mem.GetAnnotationUserName(0));
    // Index 1 is past the single record and gives an invalid date, so callers check the status and
    // not the index.
    EXPECT_EQ(COleDateTime::invalid, mem.GetAnnotationDate(1).GetStatus());
    // Kept as a raw pointer because mem still owns the record; a unique_ptr here would free it
    // twice.
    CResultAnnotation* listed = mem.GetAnnotation(0, owned);
    EXPECT_FALSE(owned);
    EXPECT_EQ(3u, listed->GetPID());
}

TEST(ResultItem, DocumentAnnotationsAndHitRectangles)
{
    LoadedResult d("document.xml");
    auto item = d.Item("RI30");
    EXPECT_EQ(1, item->GetDocAnnotationCount());
    EXPECT_EQ(71u, item->GetDocAnnotationPID(0));
    EXPECT_EQ("bob", item->GetAnnotationUserName(0)); // a DocumentAnnotation when no Annotation
    bool owned = false;
    std::unique_ptr<CResultDocAnnotation> rec(item->GetDocAnnotation(0, owned));
    ASSERT_TRUE(rec && owned);
    uint16_t page = 0;
    RECT rect;
    rec->GetLocation(page, rect);
    EXPECT_EQ(2, page);
    EXPECT_EQ(110, rect.right);
    std::string guid;
    uint16_t number = 0;
    rec->GetParentFile(guid, number);
    EXPECT_EQ("f00d0000-0000-0000-0000-000000000001", guid);
    EXPECT_EQ(1, number);
    std::vector<SPageRect> rects;
    // False asks for the rectangles as stored; true, used further down, divides them by the scale
    // of the image slice.
    EXPECT_TRUE(item->GetDocAnnotationRects(rects, false));
    ASSERT_EQ(1u, rects.size());
    EXPECT_EQ(20, rects[0].rect.top);

    auto hits = d.Item("RI31");
    EXPECT_EQ(2, hits->GetDocumentSearchHitCount());
    EXPECT_EQ(2u, hits->GetDocumentHitTotal());
    EXPECT_EQ("invoice", hits->GetSearchTerm());
    EXPECT_TRUE(hits->GetDocumentSearchHit(1, page, &rect));
    EXPECT_EQ(3, page);
    EXPECT_EQ(70, rect.right);
    std::string n, t;
    float scale = 0;
    hits->GetImageSlice(guid, n, t, scale, rect);
    EXPECT_FLOAT_EQ(2.0f, scale);
    // The vector still holds the rectangle from RI30. Ending with 2 and not 3 shows that it is
    // emptied before being filled.
    EXPECT_TRUE(hits->GetDocumentSearchHitRects(rects, true));
    ASSERT_EQ(2u, rects.size());
    EXPECT_EQ(35, rects[1].rect.right); // 70 / 2
    EXPECT_EQ(25, rects[0].rect.right);
    EXPECT_EQ(3, rects[1].rect.left); // 7 / 2, truncated

    // UpperLeft without LowerRight: false, though the page was stored.
    LoadedResult e("edges.xml");
    auto edge = e.Item("RI42");
    // Cleared first, so that the 6 below is proven to come from the failed call. After a false
    // result the page may have changed and the rectangle must not be relied on.
    page = 0;
    EXPECT_FALSE(edge->GetDocumentSearchHit(0, page, &rect));
    EXPECT_EQ(6, page);
    EXPECT_FALSE(edge->HasDocumentSearchHit());
}

TEST(ResultItem, GroupNamesIssuesAndRenumbering)
{
    LoadedResult r("transcript.xml");
    auto item = r.Item("RI17");
    // An empty or null name is ignored, so a group name cannot be removed this way.
    item->SetGroupName("");
    item->SetGroupName(nullptr);
    EXPECT_EQ("Damages", item->GetGroupName());
    item->SetGroupName("Costs");
    EXPECT_EQ("Costs", item->GetGroupName());
    // The new name is written to the Group element too, not just to the cached value, so it is
    // there when the document is saved.
    EXPECT_EQ("Costs", std::string(XMLDoc::GetAttributeValue(XMLDoc::FindChildNode(r.Element("RI17"), "Group", 0),
                                                             "Name")
                                       .GetString()));

    CIssueList issues;
    auto issue = std::make_unique<CKestrinIssue>();
    issue->ID = 6;
    issue->Name = "Fault";
    issue->ColorIndex = 3;
    issues.Add(std::move(issue));
    // UpdateIssue leaves the colour's text form to its caller: it passes the issue's ColorIndex,
    // here 3, and writes the returned "colour3" to the Color attribute.
    auto colour = [](uint32_t value, std::string& text) { text = "colour" + std::to_string(value); };
    item->UpdateIssue(99, issues, colour); // no such Issue element: nothing changes
    IXMLDOMNodePtr list = XMLDoc::FindChildNode(XMLDoc::FindChildNode(r.Element("RI17"), "Annotation", 0), "IssueList", 0);
    IXMLDOMNodePtr second = XMLDoc::FindChildNode(list, "Issue", 1);
    EXPECT_EQ("Liability", std::string(XMLDoc::GetNodeText(second).GetString()));
    // The Issue element is matched by its ID, 6, which is the second in the list. The node fetched
    // before the call shows the change because it is the same node.
    item->UpdateIssue(6, issues, colour);
    EXPECT_EQ("Fault", std::string(XMLDoc::GetNodeText(second).GetString()));
    EXPECT_EQ("colour3", std::string(XMLDoc::GetAttributeValue(second, "Color").GetString()));

    // Renumbering rewrites ID, IDREF and LineID in the subtree, never GUID or PID.
    item->SetItemNumber(5);
    // transcript.xml already has an RI5, and the number is taken all the same. Keeping item
    // numbers unique in a document is up to the caller.
    EXPECT_EQ(5u, item->GetItemNumber());
    IXMLDOMNodePtr element = item->GetElement();
    EXPECT_EQ("RI5", std::string(XMLDoc::GetAttributeValue(element, "ID").GetString()));
    std::string xml = element->xml();
    // The old prefix must be gone from the whole subtree, since an IDREF or LineID left at RI17
    // would name an element that no longer has that ID.
    EXPECT_EQ(std::string::npos, xml.find("RI17"));
    EXPECT_NE(std::string::npos, xml.find("LineID=\"RI5-Line1201\""));
    EXPECT_NE(std::string::npos, xml.find("IDREF=\"RI5-Span0\""));
    EXPECT_NE(std::string::npos, xml.find("PID=\"501\""));
    EXPECT_NE(std::string::npos, xml.find("GUID=\"a1b2c3d4-0000-1111-2222-333344445555\""));
}

TEST(ResultItem, CopiesCloneTheElementAndOwnTheirRecords)
{
    LoadedResult r("transcript.xml");
    auto item = r.Item("RI17");
    // Loading first and then adding one of each gives the copy both kinds of content to carry
    // over: records read from the element and records added by hand.
    item->LoadAll(r.dir.c_str());
    CResultAnnotation one;
    item->AddAnnotation(one);
    item->AddTranscriptHit(7);
    item->AddImageMark(1, 2, 3, 4, 5);
    std::unique_ptr<CResultItem> copy(item->Clone(false, nullptr));
    ASSERT_TRUE(copy);
    EXPECT_EQ(17u, copy->GetItemNumber());
    // The copy gets its own element but stays in the same document, so editing the copy's element
    // does not alter the original's.
    EXPECT_NE(copy->GetElement(), item->GetElement());
    EXPECT_EQ(copy->GetDocument(), item->GetDocument());
    // The annotation records are duplicated as well. Sharing the pointers would leave one item
    // with freed records once the other is destroyed.
    EXPECT_NE(copy->GetAnnotationAt(0), item->GetAnnotationAt(0));
    EXPECT_EQ(1u, copy->GetImageMarks().size());
    EXPECT_TRUE(copy->IsSameAs(*item));
    EXPECT_EQ(item->GetTranscriptId(), copy->GetTranscriptId());

    CResultItem other(nullptr, CResultItem::eSearch);
    EXPECT_FALSE(other.IsSameAs(*item)); // types differ
}
