#pragma once
// The PDF rendering library: documents loaded from bytes that a block reader delivers, their
// pages with the size in points, and the rendering of a page into an exact width by height
// buffer of 24-bit pixels on white. The one owner of poppler documents in the program.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf {

// Starts the library for the process: its own diagnostics go nowhere. Safe to call again.
void StartLibrary();

// The UTF-8 form of the library's text (UTF-16 code units) as its own to_utf8 gives it, unpaired
// surrogates included, without opening a converter for each word.
std::string Utf8OfUtf16(const uint16_t* units, size_t count);

// Reads size bytes from the absolute position into buffer; answers the number read.
using BlockReader = size_t (*)(void* parameter, uint64_t position, uint8_t* buffer, size_t size);

// Rows top to bottom, pixels blue, green, red.
struct SPdfBitmap {
    int width = 0;
    int height = 0;
    size_t stride = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* Row(int y) const { return pixels.data() + size_t(y) * stride; }
};

class CPdfPage;

// A rectangle of a page in points from its top left corner.
struct SPdfBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// One line of TextLines with a box for each of its characters (code points), the blanks put
// between words included.
struct SPdfTextLine {
    std::string text;
    std::vector<SPdfBox> boxes;
};

// Why a document did not load.
enum class PdfLoadFailure { None, Damaged, Encrypted, TooLarge };

class CPdfDocument {
public:
    // Null when the bytes are not a readable PDF (damaged, encrypted with a password, or more
    // than the library takes) or the reader delivers fewer than length bytes; failure, when
    // given, says which.
    static std::unique_ptr<CPdfDocument> Load(uint64_t length, BlockReader reader, void* parameter,
                                              PdfLoadFailure* failure = nullptr);
    ~CPdfDocument();
    CPdfDocument(const CPdfDocument&) = delete;
    CPdfDocument& operator=(const CPdfDocument&) = delete;

    int PageCount() const;
    // Null for a page index outside the document or a page that cannot be read.
    std::unique_ptr<CPdfPage> LoadPage(int index) const;

private:
    struct Impl;
    explicit CPdfDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

class CPdfPage {
public:
    ~CPdfPage();
    CPdfPage(const CPdfPage&) = delete;
    CPdfPage& operator=(const CPdfPage&) = delete;

    // The page's size in points as it is shown (its rotation applied).
    double Width() const;
    double Height() const;
    // Draws the page at 72 * xScale by 72 * yScale dots per inch from its top left corner into
    // width by height pixels on white. False when the renderer refuses.
    bool Render(int width, int height, double xScale, double yScale, SPdfBitmap& bitmap) const;
    // The page's text in reading order, one UTF-8 string a line: the words of a line joined by a
    // blank where the page has one.
    std::vector<std::string> TextLines() const;
    // The same lines with where each character stands.
    std::vector<SPdfTextLine> TextLineBoxes() const;

private:
    friend class CPdfDocument;
    struct Impl;
    explicit CPdfPage(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace pdf
