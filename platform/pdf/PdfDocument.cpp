/*
 * Wraps poppler so that callers see only plain types: a document is read in blocks into memory,
 * parsed there, and hands out pages that give their size, a bitmap or their text. The poppler
 * objects sit in the two Impl structs, so the header does not need poppler's own. Text runs from
 * poppler's word list through Utf8OfUtf16 into TextLineBoxes, and TextLines keeps only the strings
 * of that result.
 */
#include "platform/pdf/PdfDocument.h"

#include "platform/win/Utf8.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace pdf {

namespace {

void Quiet(const std::string&, void*) {}

} // namespace

// Load calls this itself, and call_once makes repeated or simultaneous calls set the error
// function a single time.
void StartLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(Quiet, nullptr); });
}

struct CPdfDocument::Impl {
    // poppler reads the bytes in place for the document's life.
    std::vector<char> bytes;
    // Must stay declared after bytes: members are destroyed in reverse order, so the document goes
    // before the memory it reads.
    std::unique_ptr<poppler::document> document;
};

// Holds nothing that keeps the document alive, so the CPdfDocument must outlive the pages it hands
// out.
struct CPdfPage::Impl {
    std::unique_ptr<poppler::page> page;
};

CPdfDocument::CPdfDocument(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
CPdfDocument::~CPdfDocument() = default;

std::unique_ptr<CPdfDocument> CPdfDocument::Load(uint64_t length, BlockReader reader, void* parameter,
                                                PdfLoadFailure* failure)
{
    PdfLoadFailure ignored;
    PdfLoadFailure& why = failure ? *failure : ignored;
    // Set first so that the early returns below report it: no reader, no bytes, a short read or
    // bytes that do not parse. Only the size check, the lock check and success replace it.
    why = PdfLoadFailure::Damaged;
    StartLibrary();
    // poppler takes the length as an int, so a larger one could not be passed on.
    if (length > uint64_t(INT_MAX))
        why = PdfLoadFailure::TooLarge;
    if (!reader || length == 0 || length > uint64_t(INT_MAX))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->bytes.resize(static_cast<size_t>(length));
    // A document of 150000 bytes is asked for as 65536, 65536 and 18928. A reader may deliver less
    // than asked; the next request then starts where it stopped.
    constexpr size_t kBlock = 1 << 16;
    for (uint64_t at = 0; at < length;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kBlock, length - at));
        const size_t got = reader(parameter, at, reinterpret_cast<uint8_t*>(impl->bytes.data() + at), want);
        // Zero would keep the loop from ever advancing, and a count above the request would move
        // at past bytes that were never asked for.
        if (got == 0 || got > want)
            return nullptr;
        at += got;
    }
    impl->document.reset(poppler::document::load_from_raw_data(impl->bytes.data(), static_cast<int>(impl->bytes.size())));
    if (!impl->document)
        return nullptr;
    // The file parsed but needs a password to open.
    if (impl->document->is_locked()) {
        why = PdfLoadFailure::Encrypted;
        return nullptr;
    }
    why = PdfLoadFailure::None;
    return std::unique_ptr<CPdfDocument>(new CPdfDocument(std::move(impl)));
}

int CPdfDocument::PageCount() const { return m_impl->document->pages(); }

std::unique_ptr<CPdfPage> CPdfDocument::LoadPage(int index) const
{
    if (index < 0 || index >= PageCount())
        return nullptr;
    auto impl = std::make_unique<CPdfPage::Impl>();
    impl->page.reset(m_impl->document->create_page(index));
    if (!impl->page)
        return nullptr;
    return std::unique_ptr<CPdfPage>(new CPdfPage(std::move(impl)));
}

CPdfPage::CPdfPage(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
CPdfPage::~CPdfPage() = default;

namespace {

// The page box is that of the unturned page, so Width and Height swap its sides for a quarter turn
// either way: a 612 by 792 box in landscape is 792 wide and 612 high.
bool Turned(const poppler::page& page)
{
    const auto orientation = page.orientation();
    return orientation == poppler::page::landscape || orientation == poppler::page::seascape;
}

} // namespace

double CPdfPage::Width() const
{
    const poppler::rectf box = m_impl->page->page_rect(poppler::crop_box);
    return Turned(*m_impl->page) ? box.height() : box.width();
}

double CPdfPage::Height() const
{
    const poppler::rectf box = m_impl->page->page_rect(poppler::crop_box);
    return Turned(*m_impl->page) ? box.width() : box.height();
}

bool CPdfPage::Render(int width, int height, double xScale, double yScale, SPdfBitmap& bitmap) const
{
    if (width <= 0 || height <= 0 || xScale <= 0 || yScale <= 0)
        return false;
    // A point is 1/72 inch, so a scale of 2 renders at 144 dots per inch and a 612-point page
    // spans 1224 pixels.
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing |
                              poppler::page_renderer::text_hinting);
    renderer.set_paper_color(0xFFFFFFFF);
    // The same byte order as SPdfBitmap, so rows can be copied without conversion.
    renderer.set_image_format(poppler::image::format_bgr24);
    const poppler::image image =
        renderer.render_page(m_impl->page.get(), 72.0 * xScale, 72.0 * yScale, 0, 0, width, height);
    // Up to here bitmap is untouched, so a false answer leaves the caller's content as it was.
    if (!image.is_valid() || image.format() != poppler::image::format_bgr24 || image.width() <= 0 ||
        image.height() <= 0)
        return false;
    // The renderer stops at the page's edge; what lies beyond it stays white.
    bitmap.width = width;
    bitmap.height = height;
    bitmap.stride = size_t(width) * 3;
    bitmap.pixels.assign(bitmap.stride * size_t(height), 0xFF);
    // An image of 612 by 792 in a 700 by 900 bitmap fills 792 rows of 1836 bytes; the 88 columns
    // to the right and 108 rows below keep the white. Rows are copied singly because the image's
    // row length may include padding.
    const int rows = std::min(height, image.height());
    const size_t bytes = size_t(std::min(width, image.width())) * 3;
    for (int y = 0; y < rows; ++y)
        std::memcpy(bitmap.pixels.data() + size_t(y) * bitmap.stride, image.const_data() + size_t(y) * image.bytes_per_row(),
                    bytes);
    return true;
}

} // namespace pdf

namespace pdf {

std::vector<std::string> CPdfPage::TextLines() const
{
    std::vector<std::string> lines;
    for (SPdfTextLine& line : TextLineBoxes())
        lines.push_back(std::move(line.text));
    return lines;
}

std::string Utf8OfUtf16(const uint16_t* units, size_t count)
{
    // The library converts into two bytes a unit and, when they do not suffice, once more into
    // twice that room; a unit that does not decode ends the text there, or empties it when the
    // room had been doubled before.
    std::string utf8;
    utf8.reserve(2 * count);
    bool doubled = false;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (low || (high && (i + 1 == count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)))
            return doubled ? std::string() : utf8; // an unpaired surrogate
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The increment skips the low
        // half, which the check above has already found present.
        if (high)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
        AppendUtf8(utf8, c);
        // Four units have room for 8 bytes. Three times 0x800 takes 9, so a lone surrogate after
        // them empties the text; after two of them, at 6 bytes, it would only end it.
        doubled = doubled || utf8.size() > 2 * count;
    }
    return utf8;
}

namespace {

// Counts the bytes that are not continuation bytes (binary 10xxxxxx), which is one for each
// character.
size_t CodePoints(const std::string& utf8)
{
    size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

// Builds lines from the words in the order poppler lists them, comparing each word only with the
// one before. Every character added to a line's text gets one box, so the two stay in step.
std::vector<SPdfTextLine> CPdfPage::TextLineBoxes() const
{
    std::vector<SPdfTextLine> lines;
    SPdfTextLine line;
    bool any = false;
    bool spaceAfter = false;
    double lastMiddle = 0, lastHeight = 0, lastRight = 0;
    for (const poppler::text_box& word : m_impl->page->text_list()) {
        poppler::rectf box = word.bbox();
        double middle = box.y() + box.height() / 2;
        // A word that is not level with the last one, or stands left of it, starts a line.
        bool newLine = any && (std::abs(middle - lastMiddle) > std::max(lastHeight, box.height()) / 2 ||
                               box.x() < lastRight - box.height());
        // With boxes 10 high, a middle that moves by more than 5 starts a line, and so does a left
        // edge more than 10 before the last word's right edge; a smaller overlap does not.
        if (newLine) {
            lines.push_back(std::move(line));
            line = SPdfTextLine();
        } else if (any && spaceAfter) {
            line.text.push_back(' ');
            // The blank gets the gap between the words as its box, with no width when they touch
            // or overlap.
            line.boxes.push_back({lastRight, box.y(), std::max(0.0, box.x() - lastRight), box.height()});
        }
        const poppler::ustring units = word.text();
        const std::string text = Utf8OfUtf16(units.data(), units.size());
        line.text += text;
        // A box a character where the library has one for each, else the word's width shared.
        size_t count = CodePoints(text);
        // The counts differ when a surrogate pair makes one character of two units or the
        // conversion stopped early; unit positions then no longer match characters. A word 30 wide
        // with 3 characters gets boxes of 10. An empty text skips the loop, and with it the
        // division.
        bool own = units.size() == count;
        for (size_t i = 0; i < count; ++i) {
            if (own) {
                poppler::rectf c = word.char_bbox(static_cast<int>(i));
                line.boxes.push_back({c.x(), c.y(), c.width(), c.height()});
            } else {
                double w = box.width() / double(count);
                line.boxes.push_back({box.x() + w * double(i), box.y(), w, box.height()});
            }
        }
        any = true;
        spaceAfter = word.has_space_after();
        lastMiddle = middle;
        lastHeight = box.height();
        lastRight = box.x() + box.width();
    }
    // The loop stores a line only when the next one starts, so the last is still open here. A page
    // without words gives no lines.
    if (any)
        lines.push_back(std::move(line));
    return lines;
}

} // namespace pdf
