// Image objects over a content file: paging through a 100-page PEX of 2550 by 3300 JBIG2 pages
// with an image object against FreeImage loading the extracted page files alone, and the PEX
// saved as one TIFF through the image manager against FreeImage appending the same pages.
#include "benchmarks/support/Timing.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CWriterPEX.h"
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/QvImage.h"
#include "images/objects/CQvImageFIImpl.h"
#include "images/objects/ImageLibrary.h"
#include "images/objects/QvImageManager.h"
#include "platform/win/tests/support/TestFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Used for the files made, for the check of the last page reached and for the items of an
// iteration, so the three stay in step.
constexpr int kPages = 100;
constexpr int kWidth = 2550;
constexpr int kHeight = 3300;

void Quiet(FREE_IMAGE_FORMAT, const char*) {}

// Lines of glyph-like marks with word and line gaps, the seed moving the words about.
FIBITMAP* TextPage(unsigned seed)
{
    FIBITMAP* page = FreeImage_Allocate(kWidth, kHeight, 1);
    RGBQUAD* palette = FreeImage_GetPalette(page);
    palette[0] = {255, 255, 255, 0};
    palette[1] = {0, 0, 0, 0};
    std::mt19937 random(seed);
    auto set = [&](int x, int y) { FreeImage_GetScanLine(page, kHeight - 1 - y)[x / 8] |= BYTE(0x80 >> (x % 8)); };
    for (int top = 300; top + 40 < kHeight - 300; top += 50)
        for (int x = 300; x < kWidth - 300;) {
            const int word = 40 + int(random() % 200);
            // Marks are 12 pixels wide on a step of 18, so 6 stay white between them. The random
            // top edge is drawn once a mark, where the y loop starts.
            for (int gx = x; gx < std::min(x + word, kWidth - 300); gx += 18)
                for (int y = top + int(random() % 8); y < top + 32; ++y)
                    for (int dx = 0; dx < 12; ++dx)
                        if ((dx < 3 || dx > 9 || y > top + 28) && (random() % 8))
                            set(gx + dx, y);
            x += word + 24;
        }
    // Passes to the caller, who unloads it.
    return page;
}

// The page files (four distinct pages, each file its own copy) and the PEX made of them once.
struct SContent {
    // The first member, so it is made before the constructor body uses it and destroyed after the
    // strings.
    TestFolder folder;
    std::vector<std::string> pages;
    std::string pex;

    SContent()
    {
        // Must come before the library starts, so that whatever reads the variable from then on
        // finds a home inside the test folder and not the user's own.
        setenv("TAVREL_HOME", (folder.Path() + "/home").c_str(), 1);
        ULONG_PTR token = 0;
        QvImage::InitImageLibrary(token);
        FreeImage_SetOutputMessage(Quiet);
        std::vector<std::string> distinct;
        // Only four pages are drawn and encoded; the other files are copies, which keeps the
        // preparation short.
        for (unsigned seed = 0; seed < 4; ++seed) {
            FIBITMAP* page = TextPage(seed);
            distinct.push_back(folder.Path() + "/page" + std::to_string(seed) + ".jb2");
            FreeImage_Save(QvImage::GetJBIG2Format(), page, distinct.back().c_str(), 0);
            FreeImage_Unload(page);
        }
        CAddFilePEXList list(true);
        for (int i = 0; i < kPages; ++i) {
            pages.push_back(folder.Path() + "/p" + std::to_string(i) + ".jb2");
            // Page i copies distinct page i % 4, so page 5 has the content of page 1 and each page
            // occurs 25 times. copy_file throws if the target exists, which the fresh folder rules
            // out.
            std::filesystem::copy_file(distinct[size_t(i) % distinct.size()], pages.back());
            list.Add("", nullptr, pages.back().c_str(), "", 1);
        }
        pex = folder.Path() + "/doc.pex";
        CPexAuxData data;
        data.m_strGUID = "BENCH-DOC";
        data.m_bIsImage = true;
        // Runs last, when all the listed page files are on disk.
        CWriterPEX().Create(pex.c_str(), &data, list.GetFirst(), nullptr, nullptr, nullptr);
    }
};

SContent& Content()
{
    // Built by the first benchmark that asks, before its loop, and shared by the rest; none of
    // them may change the page files or the PEX.
    static SContent content;
    return content;
}

void BM_PexPagingWithImageObject(benchmark::State& state)
{
    SContent& content = Content();
    for (auto _ : state) {
        QvImage::CQvImageFIImpl image(false);
        image.Load(content.pex.c_str(), 0);
        // Starts at 1 because page 0 is the one current after the load; 99 steps then complete the
        // 100 pages counted below.
        for (int page = 1; page < image.GetPageCount(); ++page)
            image.SetPage(page);
        // Pages are numbered from zero, so the last of 100 is 99. The check also reports a PEX
        // that loaded with too few pages.
        if (image.GetCurrentPage() != kPages - 1)
            state.SkipWithError("the image object did not reach the last page");
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

// The floor for the paging benchmark: the same pages, each loaded from its own file with no
// container and no image object.
void BM_PageFilesWithFreeImageAlone(benchmark::State& state)
{
    SContent& content = Content();
    for (auto _ : state)
        for (const std::string& path : content.pages) {
            FIBITMAP* page = FreeImage_Load(QvImage::GetJBIG2Format(), path.c_str(), 0);
            benchmark::DoNotOptimize(page);
            FreeImage_Unload(page);
        }
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_SavePexAsTiff(benchmark::State& state)
{
    SContent& content = Content();
    const std::string folder = content.folder.Path() + "/tiff";
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        // Takes away the file of the last iteration, so each save meets the same empty place. On
        // the first pass there is nothing to remove, which is no error.
        std::filesystem::remove(folder + "/doc.tif");
        if (!QvImage::CImageManager::SavePEXAs(content.pex.c_str(), folder.c_str(), "doc", "tif", nullptr, nullptr, false))
            state.SkipWithError("SavePEXAs failed");
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_TiffWithFreeImageAlone(benchmark::State& state)
{
    SContent& content = Content();
    const std::string path = content.folder.Path() + "/alone.tif";
    for (auto _ : state) {
        std::filesystem::remove(path);
        FIMULTIBITMAP* tiff = FreeImage_OpenMultiBitmap(FIF_TIFF, path.c_str(), TRUE, FALSE, TRUE, 0);
        for (const std::string& file : content.pages) {
            // Each page is decoded from its JBIG2 file inside the loop, so this side pays for the
            // decoding as well as for the TIFF.
            FIBITMAP* page = FreeImage_Load(QvImage::GetJBIG2Format(), file.c_str(), 0);
            FreeImage_AppendPage(tiff, page);
            // The append has taken its own copy, so the page can go at once.
            FreeImage_Unload(page);
        }
        // Writes the file. Flag 0 is TIFF_DEFAULT, with which FreeImage stores one-bit pages as
        // CCITT Group 4.
        FreeImage_CloseMultiBitmap(tiff, 0);
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

} // namespace

BENCHMARK(BM_PexPagingWithImageObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFilesWithFreeImageAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePexAsTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffWithFreeImageAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
