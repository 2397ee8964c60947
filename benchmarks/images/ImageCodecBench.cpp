// Page-image codecs: a 2550 by 3300 one-bit page of text-like blocks encoded and decoded as
// JBIG2 through the plug-in against libtiff's Group 4 (through FreeImage) of the same page, with
// the sizes as counters; and a Letter page rendered at 300 dots per inch through the PDF plug-in
// against poppler's renderer alone.
#include "benchmarks/support/Timing.h"
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/PluginJBIG2.h"
#include "images/codecs/PluginPDF.h"
#include "images/codecs/QvImage.h"
#include "platform/pdf/tests/support/CairoPdf.h"

#include <benchmark/benchmark.h>
#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Swallows FreeImage's messages, so that printing does not enter the timings.
void Quiet(FREE_IMAGE_FORMAT, const char*) {}

// The static initialiser registers both plug-ins once; registering them again would add further
// formats. Any code that needs the PDF format must call this first too.
FREE_IMAGE_FORMAT Jbig2Format()
{
    static const FREE_IMAGE_FORMAT format = [] {
        FreeImage_SetOutputMessage(Quiet);
        FreeImage_RegisterLocalPlugin(JBig2Init);
        FreeImage_RegisterLocalPlugin(PDFInit);
        return FreeImage_GetFIFFromFormat("JBIG2");
    }();
    return format;
}

// Lines of words: blocks of glyph-like marks with word and line gaps and page margins.
FIBITMAP* TextPage()
{
    // Letter size at 300 dots per inch: 8.5 * 300 = 2550 and 11 * 300 = 3300.
    constexpr int kWidth = 2550, kHeight = 3300;
    FIBITMAP* page = FreeImage_Allocate(kWidth, kHeight, 1);
    RGBQUAD* palette = FreeImage_GetPalette(page);
    palette[0] = {255, 255, 255, 0};
    palette[1] = {0, 0, 0, 0};
    std::mt19937 random(7);
    auto set = [&](int x, int y) { FreeImage_GetScanLine(page, kHeight - 1 - y)[x / 8] |= BYTE(0x80 >> (x % 8)); };
    // Lines start at 300, 350 and so on up to 2950, which makes 54 lines between margins of 300
    // pixels.
    for (int top = 300; top + 40 < kHeight - 300; top += 50) {
        for (int x = 300; x < kWidth - 300;) {
            const int word = 40 + int(random() % 200);
            // A mark starts every 18 pixels and is 10 to 15 wide, which leaves a gap of 3 to 8.
            // The last may run past the text edge by up to 14 pixels, well inside the margin.
            for (int gx = x; gx < std::min(x + word, kWidth - 300); gx += 18) {
                const int glyph = 10 + int(random() % 6);
                const int rise = int(random() % 8);
                // Draws only the outline: three columns at the left, two at the right, three rows
                // at the top and three at the bottom. One outline pixel in eight is left out at
                // random, as the specks of a scan would do.
                for (int y = top + rise; y < top + 32; ++y)
                    for (int dx = 0; dx < glyph; ++dx)
                        if ((dx < 3 || dx > glyph - 3 || y < top + rise + 3 || y > top + 28) && (random() % 8))
                            set(gx + dx, y);
            }
            x += word + 24;
        }
    }
    // The caller owns the bitmap and must unload it.
    return page;
}

// Owns one FreeImage memory stream for the length of a scope. It must not be copied, since both
// copies would close the same stream.
struct SMemory {
    FIMEMORY* memory = FreeImage_OpenMemory();
    ~SMemory() { FreeImage_CloseMemory(memory); }
    size_t Size() const
    {
        BYTE* data = nullptr;
        DWORD size = 0;
        // Yields a pointer into the stream's own buffer and its length; only the length is kept,
        // so nothing is to be freed.
        FreeImage_AcquireMemory(memory, &data, &size);
        return size;
    }
};

void Encode(benchmark::State& state, FREE_IMAGE_FORMAT format, int flags)
{
    FIBITMAP* page = TextPage();
    size_t bytes = 0;
    for (auto _ : state) {
        // A new stream for each iteration, so every save starts at an empty one; opening and
        // closing it is timed too.
        SMemory out;
        if (!FreeImage_SaveToMemory(format, page, out.memory, flags))
            state.SkipWithError("save failed");
        // The page comes from a fixed seed, so the size of the last save stands for them all.
        bytes = out.Size();
    }
    state.counters["bytes"] = double(bytes);
    FreeImage_Unload(page);
}

void Decode(benchmark::State& state, FREE_IMAGE_FORMAT format, int flags)
{
    FIBITMAP* page = TextPage();
    SMemory encoded;
    // Encoded once before the loop, so only the decoding is timed.
    FreeImage_SaveToMemory(format, page, encoded.memory, flags);
    FreeImage_Unload(page);
    for (auto _ : state) {
        // Loading moves the stream's position, so without this the second iteration would start
        // reading past the beginning of the image.
        FreeImage_SeekMemory(encoded.memory, 0, SEEK_SET);
        FIBITMAP* loaded = FreeImage_LoadFromMemory(format, encoded.memory, 0);
        if (!loaded)
            state.SkipWithError("load failed");
        // FreeImage accepts null here, so a failed load needs no branch of its own.
        FreeImage_Unload(loaded);
    }
    state.counters["bytes"] = double(encoded.Size());
}

void BM_Jbig2Encode(benchmark::State& state) { Encode(state, Jbig2Format(), 0); }
// Jbig2Format is called for its side effects and its result dropped, so the TIFF runs have the
// same message handler and plug-ins in place as the JBIG2 runs.
void BM_TiffGroup4Encode(benchmark::State& state) { Jbig2Format(), Encode(state, FIF_TIFF, TIFF_CCITTFAX4); }
void BM_Jbig2Decode(benchmark::State& state) { Decode(state, Jbig2Format(), 0); }
void BM_TiffGroup4Decode(benchmark::State& state) { Jbig2Format(), Decode(state, FIF_TIFF, TIFF_CCITTFAX4); }

const std::vector<uint8_t>& LetterPdf()
{
    // 612 by 792 points, at 72 points to the inch, is a Letter page. Being static, the bytes
    // outlive the memory stream and the poppler documents that read them in place.
    static const std::vector<uint8_t> bytes = pdftest::MakePdf({{612, 792, 72, 144, 72}});
    return bytes;
}

void BM_PdfPluginLetter300(benchmark::State& state)
{
    // The comma makes sure the plug-in is registered before the format is looked up by name; an
    // unregistered name would give FIF_UNKNOWN.
    const FREE_IMAGE_FORMAT format = (Jbig2Format(), FreeImage_GetFIFFromFormat("PDF"));
    const std::vector<uint8_t>& bytes = LetterPdf();
    // The stream wraps the caller's bytes without copying them. The cast only meets the
    // parameter's type, as the stream is read and never written.
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    for (auto _ : state) {
        FreeImage_SeekMemory(memory, 0, SEEK_SET);
        FIBITMAP* page = FreeImage_LoadFromMemory(format, memory, 0);
        if (!page)
            state.SkipWithError("render failed");
        FreeImage_Unload(page);
    }
    FreeImage_CloseMemory(memory);
}

void BM_PopplerAloneLetter300(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LetterPdf();
    for (auto _ : state) {
        // The document is parsed anew in each iteration, since the plug-in's load also starts from
        // the raw bytes. It is declared before the page, so the page is destroyed first.
        std::unique_ptr<poppler::document> document(
            poppler::document::load_from_raw_data(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
        std::unique_ptr<poppler::page> page(document->create_page(0));
        poppler::page_renderer renderer;
        renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing |
                                  poppler::page_renderer::text_hinting);
        renderer.set_image_format(poppler::image::format_bgr24);
        poppler::image image = renderer.render_page(page.get(), 300, 300, 0, 0, 2549, 3299);
        // Nothing reads the pixels, so this keeps the compiler from treating the render as unused
        // work.
        benchmark::DoNotOptimize(image.const_data());
    }
}

BENCHMARK(BM_Jbig2Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffGroup4Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jbig2Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffGroup4Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPluginLetter300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopplerAloneLetter300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
