// The image road of a 200-page one-bit TIFF into a SQLite case through the document file
// creator against saving the same pages as JBIG2 with an image object alone: the difference is
// the road's share (the temporary folder, the PEX built from the pages, the store).
#include "benchmarks/support/Timing.h"
#include "contentfiles/CDocumentFileCreator.h"
#include "exhibits/errors/CMultiErrMgr.h"
#include "images/codecs/FreeImageApi.h"
#include "images/objects/CQvImageFIImpl.h"
#include "images/objects/ImageLibrary.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/win/tests/support/TestFolder.h"
#include "wizard/loadfile/CDataImportData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Does three jobs: the pages written into the TIFF, the page count the import must report back,
// and the items per iteration, so the items rate reads as pages per second.
constexpr int kPages = 200;

// Made on first use and shared by the whole program: the TIFF, the saved pages, the case and the
// temporary files all live under it.
TestFolder& Folder()
{
    static TestFolder folder;
    return folder;
}

// The initialiser of a static runs once, so a repeated call costs nothing and the library is
// started a single time.
void StartImages()
{
    static ULONG_PTR token = 0;
    static bool started = [] {
        // Set before the library starts and before any import, so that code which honours TMPDIR
        // keeps its temporary files in the bench's folder. The last argument replaces an inherited
        // value.
        setenv("TMPDIR", Folder().Path().c_str(), 1);
        QvImage::InitImageLibrary(token);
        return true;
    }();
    (void)started;
}

// Letter pages at 200 dpi, one bit deep, with a band of text-like stripes.
const std::string& Tiff()
{
    // Built once, on the first call. An empty string stands for failure; both benchmarks test for
    // it before they time anything.
    static const std::string path = [] {
        StartImages();
        const std::string file = Folder().Path() + "/scan.tif";
        FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, file.c_str(), TRUE, FALSE, TRUE, 0);
        for (int p = 0; p < kPages && multi; ++p) {
            // 8.5 by 11 inches at 200 dpi gives 1700 by 2200. A row holds 1700 / 8 = 212.5 bytes,
            // so the stripes below, which end before byte 190, stay inside it.
            FIBITMAP* page = FreeImage_Allocate(1700, 2200, 1);
            RGBQUAD* palette = FreeImage_GetPalette(page);
            // Index 0 is white and index 1 black, so the bits nobody sets are paper and the set
            // bits are ink.
            palette[0] = {255, 255, 255, 0};
            palette[1] = {0, 0, 0, 0};
            // Bands of 12 rows every 40 rows, from 200 to 1960: 45 bands a page.
            for (int y = 200; y < 2000; y += 40)
                for (int row = y; row < y + 12; ++row) {
                    BYTE* line = FreeImage_GetScanLine(page, row);
                    // x counts bytes, eight pixels each. The first byte is 25 + p % 7, so pages 0
                    // to 6 differ and page 7 looks like page 0 again. The shift slants the marks:
                    // 0xF0 becomes 0x78, 0x3C, then 0x1E.
                    for (int x = 25 + (p % 7); x < 190; x += 3)
                        line[x] = static_cast<BYTE>(0xF0 >> ((x + row) % 4));
                }
            // The multi-page bitmap takes its own encoded copy, so the page can be unloaded at
            // once and only one is held here.
            FreeImage_AppendPage(multi, page);
            FreeImage_Unload(page);
        }
        // Closing is what writes the file, as CCITT Group 4. If the open failed, multi is null,
        // the loop did not run and the path stays empty.
        return multi && FreeImage_CloseMultiBitmap(multi, TIFF_CCITTFAX4) ? file : std::string();
    }();
    return path;
}

void BM_SaveJbig2Alone(benchmark::State& state)
{
    const std::string& input = Tiff();
    if (input.empty()) {
        state.SkipWithError("no TIFF");
        return;
    }
    const std::string out = Folder().Path() + "/alone";
    std::filesystem::create_directories(out);
    for (auto _ : state) {
        // Made and loaded inside the timed loop, so the reading of the TIFF counts here along with
        // the JBIG2 encoding.
        QvImage::CQvImageFIImpl image(false);
        if (image.Load(CString(input.c_str()), 0) != 1) {
            state.SkipWithError("the TIFF does not load");
            return;
        }
        for (int p = 0; p < image.GetPageCount(); ++p) {
            image.SetPage(p);
            if (image.Save(CString((out + "/p" + std::to_string(p) + ".jb2").c_str()), false) != 1)
                state.SkipWithError("a page does not save");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_ImportAsImageIntoCase(benchmark::State& state)
{
    const std::string& input = Tiff();
    if (input.empty()) {
        state.SkipWithError("no TIFF");
        return;
    }
    const std::string casePath = Folder().Path() + "/Case.mdb";
    // The library may call this function more than once to settle the iteration count, so the case
    // is made only when the file is missing. Documents of earlier iterations stay in it.
    if (!std::filesystem::exists(casePath)) {
        CKestrinDB maker;
        if (!maker.CreateDB(casePath.c_str(), false, true, true, false)) {
            state.SkipWithError("no case");
            return;
        }
    }
    CKestrinDB database;
    if (!database.Open(casePath.c_str(), true)) {
        state.SkipWithError("the case does not open");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        char guid[40];
        // Twelve zero-padded digits complete a GUID of 36 characters, which fits the buffer with
        // its terminator; the first is 00000000-0000-4000-8000-000000000001.
        std::snprintf(guid, sizeof guid, "00000000-0000-4000-8000-%012d", ++n);
        CDataImportData record;
        record.AddFileName(input);
        record.SetTitle("Scan");
        CDocumentFileCreator creator(&database, 5);
        CMultiErrMgr errors;
        std::string id = guid;
        uint32_t pages = 0;
        bool image = false;
        // The page count is checked as well as the answer, so an import that stops short of 200
        // pages is reported as an error and not as a fast run.
        if (!creator.CreateContentFile(record, id, pages, image, errors, creator) || pages != kPages)
            state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
} // namespace

BENCHMARK(BM_SaveJbig2Alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportAsImageIntoCase)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
