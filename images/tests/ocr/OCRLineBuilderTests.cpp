// The line builder: lines and regions from words, range lookups, selections, texts, RTF, the
// region cache and the builder store.
#include "images/ocr/CScopedOCRLineBuilderStore.h"
#include "foundation/settings/CZelSettings.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The text is borrowed, not owned; the tests pass string literals. For a line break, text and box
// are ignored.
struct SItem {
    int type;
    const char* text;
    RECT box;
};

// A builder over one page (or more) of items.
std::shared_ptr<COCRLineBuilder> Builder(const std::vector<std::vector<SItem>>& pages)
{
    auto data = std::make_shared<COCRData>("g");
    // Pages are numbered from 1, but the builder's calls take an index from 0, so
    // GetPageRegions(0) answers for page number 1.
    uint16_t number = 1;
    for (const auto& items : pages) {
        data->BeginPage(number++);
        // Items are added in the order listed, which matters: the layout decides on each word by
        // looking at the one before it.
        for (const SItem& item : items) {
            if (item.type == SOCRObject::eWord)
                data->AddWord(std::string(item.text), item.box);
            else if (item.type == SOCRObject::ePunc)
                data->AddPunc(std::string(item.text), item.box);
            else
                data->AddCR();
        }
        data->EndPage();
    }
    return std::make_shared<COCRLineBuilder>(data, 1);
}

SItem W(const char* text, int l, int t, int r, int b)
{
    return SItem {SOCRObject::eWord, text, RECT {l, t, r, b}};
}

SItem P(const char* text, int l, int t, int r, int b)
{
    return SItem {SOCRObject::ePunc, text, RECT {l, t, r, b}};
}

// Regions as text: one "[...]" per region, lines split by "|", words by blanks.
std::string Layout(COCRLineBuilder& builder, uint16_t page)
{
    std::string out;
    for (const auto& region : *builder.GetPageRegions(page)) {
        out += "[";
        // A region may have no lines, as on a page without words; it then prints as "[]" and
        // m_pLines is not touched.
        if (region->HasLines()) {
            bool firstLine = true;
            for (const auto& line : *region->m_pLines) {
                out += firstLine ? "" : "|";
                firstLine = false;
                bool firstWord = true;
                // Iterating a container gives pairs, with the line or word as the second member,
                // in the container's order.
                for (const auto& word : *line.second->m_pWords) {
                    out += (firstWord ? "" : " ") + word.second->GetText();
                    firstWord = false;
                }
            }
        }
        out += "]";
    }
    return out;
}

// The smallest range the container accepts: its bounds are the left and right of m_rect, so the
// corner lookups have a rectangle to compare. Top is fixed at 0 and bottom at 10.
struct SRange : IRange<int> {
    SRange(int low, int high, int id) : id(id) { m_rect = RECT {low, 0, high, 10}; }
    int GetLow() const override { return m_rect.left; }
    int GetHigh() const override { return m_rect.right; }
    RECT m_rect;
    int id;
};

// Stands for "nothing found" as 0, so the ids in the tests must start at 1.
int Id(const std::shared_ptr<SRange>& r)
{
    return r ? r->id : 0;
}

} // namespace

TEST(OCRRangeContainer, LookupsAsATable)
{
    // [10,20) 1, [30,40) 2, [35,50) 3, [60,70) 4
    CRangeContainer<SRange> ranges;
    // Kept in a variable because the same object is inserted a second time below; the count of 4
    // shows that the repeat is ignored.
    auto one = std::make_shared<SRange>(10, 20, 1);
    ranges.Insert(one);
    ranges.Insert(std::make_shared<SRange>(30, 40, 2));
    ranges.Insert(std::make_shared<SRange>(35, 50, 3));
    ranges.Insert(std::make_shared<SRange>(60, 70, 4));
    ranges.Insert(one);
    EXPECT_EQ(4u, ranges.Count());
    struct {
        int v;
        // The high end is exclusive: at 20 the forward lookup has moved on to range 2, while the
        // backward one still gives 1. At 38, inside both 2 and 3, forward gives 3 and backward 2.
        // Past the last range, at 70, backward finds range 4 only when the nearest is asked for;
        // at 5, before the first, it finds none either way.
        int firstFrom, lastUpTo, lastUpToNearest;
    } cases[] = {
        // Between ranges the one before answers (it started at or before v).
        {5, 1, 0, 0},    {10, 1, 1, 1},  {15, 1, 1, 1},  {20, 2, 1, 1},  {25, 2, 1, 1},
        {32, 2, 2, 2},   {38, 3, 2, 2},  {45, 3, 3, 3},  {55, 4, 3, 3},  {65, 4, 4, 4},
        {70, 0, 0, 4},   {99, 0, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(c.firstFrom, Id(ranges.FindFirstFrom(c.v)));
        EXPECT_EQ(c.lastUpTo, Id(ranges.FindLastUpTo(c.v, false)));
        EXPECT_EQ(c.lastUpToNearest, Id(ranges.FindLastUpTo(c.v, true)));
    }
    // Bound and corner must both match: range 2 starts at 30 with top 0, so the point (30,1) finds
    // nothing.
    EXPECT_EQ(2, Id(ranges.FindByTopLeft(30, POINT {30, 0})));
    EXPECT_EQ(0, Id(ranges.FindByTopLeft(30, POINT {30, 1})));
    EXPECT_EQ(3, Id(ranges.FindByBottomRight(50, POINT {50, 10})));
}

TEST(OCRLineBuilder, LinesAndRegions)
{
    // In the half-overlap case the line is 10 high and b starts at 5, sharing 5 of 10, which is
    // enough; starting at 6 it shares 4 and opens a new line. For regions, a ends at 10, so b at
    // 24 joins and b at 25 does not. In both cases c joins b's region, although it lies far below.
    struct {
        const char* name;
        std::vector<SItem> items;
        const char* layout;
    } cases[] = {
        {"same left goes after", {W("a", 10, 0, 20, 10), W("b", 10, 0, 30, 10)}, "[a b]"},
        {"a word left of the previous starts a line",
         {W("a", 50, 0, 60, 10), W("b", 10, 0, 40, 10)}, "[a|b]"},
        {"punctuation there stays", {W("a", 50, 0, 60, 10), P(",", 10, 0, 40, 10)}, "[a ,]"},
        // Reaching back into the previous word with half the line's height: still the line.
        {"half overlap stays", {W("a", 50, 0, 60, 10), W("b", 40, 5, 55, 20)}, "[a b]"},
        {"less than half starts a line", {W("a", 50, 0, 60, 10), W("b", 40, 6, 55, 20)}, "[a|b]"},
        {"the band's bottom: 14 below joins",
         {W("a", 0, 0, 10, 10), W("b", 0, 24, 10, 34), W("c", 0, 100, 10, 110)}, "[a|b|c]"},
        {"15 below starts a region",
         {W("a", 0, 0, 10, 10), W("b", 0, 25, 10, 35), W("c", 0, 100, 10, 110)}, "[a][b|c]"},
        {"no words", {}, "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto builder = Builder({c.items});
        EXPECT_EQ(c.layout, Layout(*builder, 0));
    }
    auto builder = Builder({{W("a", 10, 0, 20, 10), W("b", 10, 0, 30, 10)}});
    auto second = builder->GetPageRegions(0)->front()->m_pLines->First()->m_pWords->Last();
    // Both words start at 10; the later one's left edge is moved to 11, which keeps it behind the
    // first.
    EXPECT_EQ(11, second->m_rect.left);
}

TEST(OCRLineBuilder, TheCacheKeepsOnePage)
{
    auto builder = Builder({{W("a", 0, 0, 10, 10)}, {W("b", 0, 0, 10, 10)}});
    // Holding this pointer keeps the first region list alive, so the list rebuilt later cannot
    // reuse its address and the inequality below is meaningful.
    auto first = builder->GetPageRegions(0);
    EXPECT_EQ(first, builder->GetPageRegions(0));
    builder->GetPageRegions(1);
    EXPECT_NE(first, builder->GetPageRegions(0));
    // An index past the last page gives an empty list, not a null pointer, so callers can iterate
    // without a check.
    EXPECT_TRUE(builder->GetPageRegions(7)->empty());
}

TEST(OCRLineBuilder, SelectionsTextsAndRectangles)
{
    // Two lines of one region.
    auto builder = Builder({{W("one", 0, 0, 30, 10), P(",", 31, 0, 33, 10), W("two", 40, 0, 70, 10),
                             W("three", 0, 15, 50, 25), W("four", 60, 15, 90, 25)}});
    // The last argument decides whether punctuation is included: without it the comma after "one"
    // disappears. Lines are joined by CRLF, and each further line starts with a blank.
    EXPECT_EQ("one two\r\n three four", builder->GetSelectionText(0, 0, 0, 90, 25, false, false));
    EXPECT_EQ("one, two\r\n three", builder->GetSelectionText(0, 0, 0, 50, 25, false, true));
    // The flag before the last makes the points exact word corners: (40,0) is the top left of
    // "two" and (50,25) the bottom right of "three".
    EXPECT_EQ("two\r\n three", builder->GetSelectionText(0, 40, 0, 50, 25, true, false));
    EXPECT_EQ("No text extracted", builder->GetSelectionText(0, 500, 500, 600, 600, false, false));
    // The rectangle ends at 8, above the second line, which starts at 15, so only the first line
    // is taken; punctuation is kept.
    EXPECT_EQ("[Image] one, two", builder->GetRectText(0, RECT {0, 0, 90, 8}));

    std::vector<RECT> rects;
    // Starts inside "two" and ends inside "four". The result has one rectangle per line: the first
    // begins at 40, the left of "two", and the second ends at 90, the right of "four".
    RECT selection {45, 3, 65, 20};
    ASSERT_TRUE(builder->GetSelectionRects(rects, 0, selection, false));
    ASSERT_EQ(2u, rects.size());
    EXPECT_EQ(40, rects[0].left);
    EXPECT_EQ(90, rects[1].right);
    // The caller's rectangle becomes the start word's top left and the end word's bottom right.
    EXPECT_EQ(40, selection.left);
    EXPECT_EQ(0, selection.top);
    EXPECT_EQ(90, selection.right);
    EXPECT_EQ(25, selection.bottom);

    // Given with its corners exchanged, the end before the start; both lines are still found and
    // the rectangle comes back in order.
    RECT upsideDown {90, 25, 0, 0};
    auto lines = builder->GetSelectionLines(0, upsideDown, false);
    ASSERT_TRUE(lines);
    EXPECT_EQ(2u, lines->Count());
    EXPECT_EQ(0, upsideDown.left);
    EXPECT_EQ(0, upsideDown.top);
    RECT anchors {40, 0, 50, 25};
    ASSERT_TRUE(builder->GetSelectionRects(rects, 0, anchors, true));
    EXPECT_EQ(40, rects.front().left);
    EXPECT_EQ(50, rects.back().right);

    // A page without words gives the same notice as a selection that hits nothing, and the image
    // mark stands without a trailing blank.
    auto empty = Builder({{}});
    EXPECT_EQ("No text extracted", empty->GetSelectionText(0, 0, 0, 10, 10, false, true));
    EXPECT_EQ("[Image]", empty->GetRectText(0, RECT {0, 0, 10, 10}));
}

TEST(OCRLineBuilder, CreatesAnRtfFileOfEveryPage)
{
    TestFolder folder;
    auto builder = Builder({{W("a{b", 0, 0, 10, 10), P(".", 11, 0, 12, 10)}, {W("c\\d", 0, 0, 10, 10)}});
    ASSERT_TRUE(builder->CreateRtfFile(folder / "out.rtf"));
    std::ifstream in(folder / "out.rtf", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // Braces and backslashes from the words are escaped, as RTF would read them as markup. Each
    // page's text is followed by two carriage returns and a paragraph mark, and a single closing
    // brace ends the document after the last page.
    EXPECT_EQ("{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang1033\\deflangfe1033 a\\{b.\r\r\\par c\\\\d\r\r\\par }",
              all.str());
    EXPECT_FALSE(Builder({})->CreateRtfFile(folder / "none.rtf"));
    // The target's folder has to exist already; it is not created on the way.
    EXPECT_FALSE(builder->CreateRtfFile(folder / "no/such/folder.rtf"));
}

TEST(OCRLineBuilderStore, ScopesTheSharedBuilderAndItsSetting)
{
    // Comes first, so that the setting written below lands in a store of this test's own.
    TempEnvFolder home("TAVREL_HOME", "ocr-store-");
    TestFolder folder;
    COCRData data("doc");
    data.BeginPage(1);
    data.AddWord(std::string("w"), RECT {0, 0, 1, 1});
    ASSERT_TRUE(data.SaveToFile(folder / "doc.xml", 1.0));

    CScopedOCRLineBuilderStore scope;
    auto first = scope.GetOCRLineBuilderStore(folder / "doc.xml", "doc");
    // The same path and GUID give back the builder already held; a different GUID, as below, gives
    // a new one even for the same file.
    EXPECT_EQ(first, scope.GetOCRLineBuilderStore(folder / "doc.xml", "doc"));
    EXPECT_EQ(1, first->GetData()->CountWords());
    EXPECT_NE(first, scope.GetOCRLineBuilderStore(folder / "doc.xml", "other"));

    // The shared builder, asked for from several threads, is one.
    std::vector<std::shared_ptr<COCRLineBuilder>> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = CScopedOCRLineBuilderStore::GetSharedBuilder(folder / "doc.xml", "doc"); });
    // All threads must have finished before their results are read.
    for (auto& t : threads)
        t.join();
    for (const auto& builder : seen)
        EXPECT_EQ(seen[0], builder);
    CScopedOCRLineBuilderStore shared;
    shared.m_bUseSharedStore = true;
    EXPECT_EQ(seen[0], shared.GetOCRLineBuilderStore(folder / "doc.xml", "doc"));
    // Drops the store's own reference; seen still holds the old builder, so the next request has
    // to return a different object.
    CScopedOCRLineBuilderStore::ReleaseSharedBuilder();
    EXPECT_NE(seen[0], shared.GetOCRLineBuilderStore(folder / "doc.xml", "doc"));

    struct CSettings : CZelSettings {
        // Names the section that LoadSettings reads, so WriteInt below changes the store's own
        // setting.
        const char* GetSectionName() override { return "CScopedOCRLineBuilderStore"; }
    } settings;
    CScopedOCRLineBuilderStore::LoadSettings();
    EXPECT_FALSE(CScopedOCRLineBuilderStore::GetAutoRelease());
    ASSERT_TRUE(settings.WriteInt("m_bAutoRelease", 1));
    CScopedOCRLineBuilderStore::LoadSettings();
    EXPECT_TRUE(CScopedOCRLineBuilderStore::GetAutoRelease());
    // With auto release the scope keeps a builder of its own.
    EXPECT_NE(CScopedOCRLineBuilderStore::GetSharedBuilder(folder / "doc.xml", "doc"),
              shared.GetOCRLineBuilderStore(folder / "doc.xml", "doc"));
    // The setting and the shared builder are static and outlive this test, so both are put back
    // for whatever runs next in the process.
    settings.WriteInt("m_bAutoRelease", 0);
    CScopedOCRLineBuilderStore::LoadSettings();
    CScopedOCRLineBuilderStore::ReleaseSharedBuilder();
}
