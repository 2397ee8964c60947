// The display engine at its message boundary: the load sequence, positions and their checks, words,
// text blocks, annotations and the document's own items, the bounded item text, page sizes,
// drawing and hit tests.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include "platform/docfilter/DisplayEngine.h"
#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/tests/support/TestPdf.h"
#include "platform/win/WinGlobalMem.h"

using namespace docfilter;
namespace fs = std::filesystem;

namespace {

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("engine-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    intptr_t Send(uint32_t message, void* record, uintptr_t wParam = 0)
    {
        return m_engine.Send(message, wParam, reinterpret_cast<intptr_t>(record));
    }
    uint32_t View(const std::string& path)
    {
        VWVIEWFILE record{sizeof(VWVIEWFILE), 2, path.c_str()};
        return static_cast<uint32_t>(Send(VW_VIEW_FILE, &record));
    }
    std::vector<VWNOTIFICATION> Drain()
    {
        std::vector<VWNOTIFICATION> all;
        VWNOTIFICATION n{};
        while (m_engine.NextNotification(n))
            all.push_back(n);
        return all;
    }
    VTPOS At(uint32_t offset)
    {
        VWCONVERT record{};
        record.size = sizeof record;
        record.direction = 1;
        record.offset = offset;
        EXPECT_EQ(0, Send(VW_CONVERT, &record));
        return record.position;
    }
    uint32_t OffsetOf(const VTPOS& position)
    {
        VWCONVERT record{};
        record.size = sizeof record;
        record.direction = 2;
        record.position = position;
        EXPECT_EQ(0, Send(VW_CONVERT, &record));
        return record.offset;
    }
    std::string Text(uint32_t start, uint32_t end, uint32_t form = 1)
    {
        VWGETTEXT record{};
        record.size = sizeof record;
        record.form = form;
        record.start = At(start);
        record.end = At(end);
        if (Send(VW_GET_TEXT, &record) != 0)
            return "(refused)";
        GlobalBlockOwner block(static_cast<HGLOBAL>(record.text));
        GlobalLockScope lock(block.Get());
        return static_cast<const char*>(lock.data);
    }
    uint32_t Word(uint32_t kind, uint32_t offset)
    {
        VWPOSITIONOFKIND record{};
        record.size = sizeof record;
        record.kind = kind;
        record.input = At(offset);
        EXPECT_EQ(0, Send(VW_POSITION_OF_KIND, &record));
        return OffsetOf(record.result);
    }

    fs::path m_dir;
    DisplayEngine m_engine;
};

TEST_F(Engine, LoadReportsAPartThenReadyThenTheEndAndFileInfo)
{
    std::string text;
    for (int i = 0; i < 130; ++i)
        text += "line " + std::to_string(i) + "\n";
    ASSERT_EQ(0u, View(Write("three.txt", text)));
    std::vector<VWNOTIFICATION> n = Drain();
    std::vector<uint32_t> messages;
    for (const auto& one : n)
        messages.push_back(one.message);
    EXPECT_EQ((std::vector<uint32_t>{VWN_DRAWING_WINDOW, VWN_FILE_LOADING, VWN_SCROLL_MIN, VWN_SCROLL_MAX,
                                     VWN_DISPLAY_READY, VWN_FILE_LOADING}),
              messages);
    EXPECT_GT(n[1].lParam, 0);
    EXPECT_EQ(-1, n.back().lParam);
    EXPECT_EQ(3000, n[3].lParam);  // three pages of 60 lines

    VWFILEINFO info{};
    info.size = sizeof info;
    ASSERT_EQ(0, Send(VW_FILE_INFO, &info));
    EXPECT_EQ(4000u, info.fileType);
    EXPECT_NE(std::string(info.filePath).find("three.txt"), std::string::npos);

    VWPAGESIZE size{};
    size.size = sizeof size;
    size.page = 2;
    size.unitsPerInch = 1440;
    ASSERT_EQ(0, Send(VW_PAGE_SIZE, &size));
    EXPECT_EQ(12240u, size.width);
    EXPECT_EQ(15840u, size.height);
    size.page = 3;
    EXPECT_EQ(VT_ERR_BAD_PARAMETER, static_cast<uint32_t>(Send(VW_PAGE_SIZE, &size)));
    // A second file reports no second drawing window.
    ASSERT_EQ(0u, View(Write("b.txt", "x")));
    EXPECT_NE(VWN_DRAWING_WINDOW, Drain().front().message);
}

TEST_F(Engine, OpenFailuresAnswerTheFiltersCodes)
{
    EXPECT_EQ(VT_ERR_FILEOPEN_FAILED, View((m_dir / "missing.txt").string()));
    EXPECT_EQ(VT_ERR_EMPTY, View(Write("empty.txt", "")));
    EXPECT_EQ(VT_ERR_FILEOPEN_UNSUPPORTED, View(Write("bin.dat", std::string("\x00\x01\x02\x03", 4))));
    EXPECT_TRUE(Drain().empty());
    VWVIEWFILE shortRecord{sizeof(VWVIEWFILE) - 1, 2, "x"};
    EXPECT_EQ(VT_ERR_BAD_PARAMETER, static_cast<uint32_t>(Send(VW_VIEW_FILE, &shortRecord)));
    VWFILEINFO info{};
    info.size = sizeof info;
    EXPECT_EQ(VT_ERR_NOT_INITIALIZED, static_cast<uint32_t>(Send(VW_FILE_INFO, &info)));
}

TEST_F(Engine, PositionsWordsAndText)
{
    ASSERT_EQ(0u, View(Write("a.txt", "the quick  brown fox\nsecond line")));
    Drain();
    EXPECT_EQ(4u, Word(VW_POS_WORD_START, 8));   // inside "quick"
    EXPECT_EQ(9u, Word(VW_POS_WORD_END, 5));
    EXPECT_EQ(9u, Word(VW_POS_WORD_END, 9));     // at a blank: the word is empty
    EXPECT_EQ("quick  brown", Text(4, 16));
    EXPECT_EQ("fox\nsecond", Text(17, 27));
    EXPECT_EQ("fox\r\nsecond", Text(17, 27, 2));
    EXPECT_EQ("fox", Text(20, 17));              // the ends in either order

    // A position of another document, or a made-up one, is refused.
    VTPOS old = At(3);
    VWCONVERT beyond{};
    beyond.size = sizeof beyond;
    beyond.direction = 1;
    beyond.offset = 10000;
    EXPECT_EQ(VT_ERR_BAD_PARAMETER, static_cast<uint32_t>(Send(VW_CONVERT, &beyond)));
    ASSERT_EQ(0u, View(Write("b.txt", "other text")));
    VWCONVERT stale{};
    stale.size = sizeof stale;
    stale.direction = 2;
    stale.position = old;
    EXPECT_EQ(VT_ERR_BAD_PARAMETER, static_cast<uint32_t>(Send(VW_CONVERT, &stale)));

    VTPOS a = At(2), b = At(5);
    VWCOMPARE compare{&a, &b};
    EXPECT_LT(Send(VW_COMPARE, &compare), 0);
    compare = {&b, &a};
    EXPECT_GT(Send(VW_COMPARE, &compare), 0);
}

TEST_F(Engine, AnnotationsAndTheDocumentsItemsInOrder)
{
    ASSERT_EQ(0u, View(Write("a.html", "<html><body><p><a name=\"Intro\">Intro</a> text <a href=\"#Intro\">back</a>"
                                       " and <a href=\"copywithreference:123 F.3d 456, *460\">x</a></p></body></html>")));
    Drain();
    VWSTYLE style{sizeof(VWSTYLE), 1, 3, 0, 0x00FFFF, 0, 0};
    ASSERT_EQ(0, Send(VW_DEFINE_STYLE, &style));
    VWADDANNOTATION add{};
    add.size = sizeof add;
    add.data = 7;
    add.user = 2;
    add.start = At(6);
    add.end = At(10);
    add.interaction = 15;
    add.display = 1 | 0x40000000u;
    ASSERT_EQ(0, Send(VW_ADD_ANNOTATION, &add, 1));
    add.display = 9 | 0x40000000u;  // no such style
    EXPECT_EQ(VT_ERR_BAD_PARAMETER, static_cast<uint32_t>(Send(VW_ADD_ANNOTATION, &add, 1)));

    VWANNOTATIONQUERY q{};
    q.size = sizeof q;
    q.query = VW_QUERY_FIRST;
    std::vector<std::pair<int32_t, std::string>> seen;
    for (intptr_t r = Send(VW_QUERY_ANNOTATION, &q); r == 0; r = Send(VW_QUERY_ANNOTATION, &q)) {
        char buffer[2048] = {};
        VWANNOTATIONTEXT text{sizeof(VWANNOTATIONTEXT), q.data, q.user, sizeof buffer, buffer, 0};
        uint32_t result = static_cast<uint32_t>(Send(VW_ANNOTATION_TEXT, &text));
        seen.emplace_back(q.data, result == 0 ? std::to_string(text.kind) + ":" + buffer : "none");
        q.given = q.start;
        q.query = VW_QUERY_NEXT;
    }
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ("2:Intro", seen[0].second);
    EXPECT_LT(seen[0].first, 0);
    EXPECT_EQ(7, seen[1].first);
    EXPECT_EQ("none", seen[1].second);  // the host's annotations have no text
    EXPECT_EQ("1:#\\l Intro", seen[2].second);
    EXPECT_EQ("1:copywithreference:123 F.3d 456, *460", seen[3].second);

    // The text is cut to the buffer given, terminated.
    char small[8];
    std::memset(small, 'Z', sizeof small);
    VWANNOTATIONTEXT cut{sizeof(VWANNOTATIONTEXT), seen[3].first, 0, sizeof small, small, 0};
    ASSERT_EQ(0, Send(VW_ANNOTATION_TEXT, &cut));
    EXPECT_EQ("copywit", std::string(small));

    // Removal by data value, then of all the host's: the document's items stay.
    ASSERT_EQ(0, m_engine.Send(VW_REMOVE_ANNOTATIONS, 0x2000, 7));
    EXPECT_EQ(3u, m_engine.Annotations().size());
    ASSERT_EQ(0, Send(VW_ADD_ANNOTATION, &(add.display = 1 | 0x40000000u, add), 1));
    ASSERT_EQ(0, m_engine.Send(VW_REMOVE_ANNOTATIONS, 0, 0));
    EXPECT_EQ(3u, m_engine.Annotations().size());
}

TEST_F(Engine, SelectionMovesAndNotifies)
{
    std::string text;
    for (int i = 0; i < 130; ++i)
        text += "line " + std::to_string(i) + "\n";
    ASSERT_EQ(0u, View(Write("a.txt", text)));
    Drain();
    VWSELECT select{sizeof(VWSELECT), At(5), At(9)};
    ASSERT_EQ(0, Send(VW_SELECT, &select));
    ASSERT_EQ(VWN_SELECTION_CHANGED, Drain().at(0).message);
    ASSERT_EQ(0, Send(VW_SELECT, &select));
    EXPECT_TRUE(Drain().empty());  // no change, no notification
    EXPECT_EQ(1, m_engine.Send(VW_CURRENT_PAGE, 0, 0));
    ASSERT_EQ(0, m_engine.Send(VW_MOVE_VIEW, VW_MOVE_SCROLL_TO, 2000));
    EXPECT_EQ(3, m_engine.Send(VW_CURRENT_PAGE, 0, 0));
    EXPECT_EQ(VWN_DISPLAY_CHANGED, Drain().at(0).message);
    ASSERT_EQ(0, m_engine.Send(VW_MOVE_VIEW, VW_MOVE_FIRST_PAGE, 0));
    EXPECT_EQ(1, m_engine.Send(VW_CURRENT_PAGE, 0, 0));
}

TEST_F(Engine, DrawsTextAnnotationsAndSelectionAndRefusesHugeTargets)
{
    ASSERT_EQ(0u, View(Write("a.txt", "Highlighted words and selected words")));
    Drain();
    VWSTYLE style{sizeof(VWSTYLE), 1, 3, 0x000000, 0x00FFFF, 0, 0};  // yellow (BGR 0x00FFFF)
    ASSERT_EQ(0, Send(VW_DEFINE_STYLE, &style));
    VWADDANNOTATION add{};
    add.size = sizeof add;
    add.data = 1;
    add.start = At(0);
    add.end = At(11);
    add.display = 1 | 0x40000000u;
    ASSERT_EQ(0, Send(VW_ADD_ANNOTATION, &add, 1));
    VWSELECT select{sizeof(VWSELECT), At(22), At(30)};
    ASSERT_EQ(0, Send(VW_SELECT, &select));

    const int w = 816, h = 1056, stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> bits(size_t(stride) * h, 0);
    VWDRAWTARGET target{bits.data(), w, h, stride};
    VWDRAWPAGE draw{};
    draw.size = sizeof draw;
    draw.mode = 10;
    draw.unitsPerInch = 1440;
    draw.width = 12240;
    draw.height = 15840;
    draw.target = &target;
    ASSERT_EQ(0, Send(VW_DRAW_PAGE, &draw));
    auto pixel = [&](int x, int y) {  // top-down coordinates of a bottom-up bitmap
        const unsigned char* p = bits.data() + size_t(h - 1 - y) * stride + 3 * x;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];  // 0xRRGGBB
    };
    // One inch margin, a line of 16 pixels at 96 dpi, a character of 8.
    int top = 96 + 2;
    bool yellow = false, inverted = false;
    for (int x = 96; x < 96 + 11 * 8; ++x)
        yellow |= pixel(x, top) == 0xFFFF00;
    for (int x = 96 + 22 * 8; x < 96 + 30 * 8; ++x)
        for (int y = 96; y < 112; ++y)
            inverted |= pixel(x, y) == 0x000000 && pixel(x, top) == 0x000000;
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(inverted);
    EXPECT_EQ(0xFFFFFFu, pixel(10, 10));  // the margin is white

    VWDRAWTARGET huge{bits.data(), kMaxDrawSide + 1, 10, (kMaxDrawSide + 1) * 3};
    draw.target = &huge;
    EXPECT_EQ(VT_ERR_BAD_PARAMETER, static_cast<uint32_t>(Send(VW_DRAW_PAGE, &draw)));

    // The point over the fifth character of the first line is offset 4; over the annotation an item.
    VWHITTEST hit{};
    hit.size = sizeof hit;
    hit.x = 96 + 4 * 8 + 2;
    hit.y = 96 + 5;
    hit.dpi = 96;
    ASSERT_EQ(0, Send(VW_HIT_TEST, &hit));
    EXPECT_EQ(4u, hit.position.offset);
    EXPECT_EQ(1u, hit.onItem);
    EXPECT_EQ(1, hit.data);
}

TEST_F(Engine, PdfPagesKeepTheirSizeAndDraw)
{
    ASSERT_EQ(0u, View(Write("a.pdf", docfiltertest::DrawTestPdf({{"first page"}, {"second page"}}))));
    Drain();
    VWPAGESIZE size{};
    size.size = sizeof size;
    size.page = 1;
    size.unitsPerInch = 1440;
    ASSERT_EQ(0, Send(VW_PAGE_SIZE, &size));
    EXPECT_EQ(12240u, size.width);
    const int w = 85, h = 110, stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> bits(size_t(stride) * h, 0);
    VWDRAWTARGET target{bits.data(), w, h, stride};
    VWDRAWPAGE draw{};
    draw.size = sizeof draw;
    draw.page = 1;
    draw.unitsPerInch = 1440;
    draw.width = size.width;
    draw.height = size.height;
    draw.target = &target;
    ASSERT_EQ(0, Send(VW_DRAW_PAGE, &draw));
    size_t dark = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dark += bits[size_t(y) * stride + 3 * x] < 128;
    EXPECT_GT(dark, 0u);
    EXPECT_EQ(Text(0, 10), "first page");

    // Over a PDF page: the annotation tints the words of its range, the point over the text of
    // the second page's line is an offset inside it.
    VWSTYLE style{sizeof(VWSTYLE), 1, 3, 0, 0x00FFFF, 0, 0};
    ASSERT_EQ(0, Send(VW_DEFINE_STYLE, &style));
    uint32_t second = 11;  // the second page's line follows "first page" and its break
    ASSERT_EQ("second page", Text(second, second + 11));
    VWADDANNOTATION add{};
    add.size = sizeof add;
    add.data = 3;
    add.start = At(second);
    add.end = At(second + 6);
    add.display = 1 | 0x40000000u;
    ASSERT_EQ(0, Send(VW_ADD_ANNOTATION, &add, 1));
    const int W = 816, H = 1056, S = (W * 3 + 3) & ~3;
    std::vector<unsigned char> page(size_t(S) * H, 0);
    VWDRAWTARGET full{page.data(), W, H, S};
    draw.target = &full;
    ASSERT_EQ(0, Send(VW_DRAW_PAGE, &draw));
    size_t yellow = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const unsigned char* p = page.data() + size_t(y) * S + 3 * x;
            yellow += p[0] < 40 && p[1] > 200 && p[2] > 200;  // blue gone, green and red kept
        }
    EXPECT_GT(yellow, 100u);
    VWHITTEST hit{};
    hit.size = sizeof hit;
    hit.page = 1;
    hit.x = 96 + 3;       // inside the first letter, one inch in
    hit.y = 96 - 6;       // just above the baseline at one inch
    hit.dpi = 96;
    ASSERT_EQ(0, Send(VW_HIT_TEST, &hit));
    EXPECT_EQ(second, hit.position.offset);
    EXPECT_EQ(1u, hit.onItem);
}

}  // namespace
