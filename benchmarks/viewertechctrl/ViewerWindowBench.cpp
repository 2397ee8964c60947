// The viewer window over our display engine: 100 PDF pages captured at 96 dpi through
// DrawPageToBitmap against the PDF library rendering the same pages alone; and a 500-page text
// document opened to "ready" against the filter's own export of its page information.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/support/Timing.h"
#include "platform/docfilter/tests/support/TestPdf.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/win/WinGlobalMem.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/window/CViewerTechWnd.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder()
{
    static fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("viewer-window-bench-" + std::to_string(getpid()));
        fs::create_directories(f);
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
        return f;
    }();
    return folder;
}

const fs::path& Pdf()
{
    static fs::path path = [] {
        std::vector<std::vector<std::string>> pages;
        for (int p = 1; p <= 100; ++p) {
            std::vector<std::string> lines;
            for (int l = 0; l < 40; ++l)
                lines.push_back("Page " + std::to_string(p) + " line " + std::to_string(l) + " of the exhibit text");
            pages.push_back(lines);
        }
        fs::path f = Folder() / "hundred.pdf";
        std::ofstream(f, std::ios::binary) << docfiltertest::DrawTestPdf(pages);
        return f;
    }();
    return path;
}

const fs::path& Text()
{
    static fs::path path = [] {
        fs::path f = Folder() / "five-hundred.txt";
        std::ofstream out(f);
        for (int l = 0; l < 500 * 60; ++l)
            out << "Line " << l << " of a long transcript of words, with some punctuation; and more.\n";
        return f;
    }();
    return path;
}

void BM_CaptureThroughViewer(benchmark::State& state)
{
    CViewerTechWnd viewer;
    viewer.ViewFile(Pdf().string());
    viewer.WaitUntilDocumentLoaded();
    for (auto _ : state)
        for (int page = 0; page < 100; ++page) {
            GlobalBlockOwner dib(viewer.DrawPageToBitmap(page, 96));
            benchmark::DoNotOptimize(dib.Get());
        }
}
BENCHMARK(BM_CaptureThroughViewer)->Unit(benchmark::kMillisecond);

size_t ReadBlock(void* p, uint64_t at, uint8_t* buffer, size_t size)
{
    auto* bytes = static_cast<std::string*>(p);
    if (at >= bytes->size())
        return 0;
    size_t n = std::min<size_t>(size, bytes->size() - at);
    std::memcpy(buffer, bytes->data() + at, n);
    return n;
}

void BM_CapturePdfLibraryAlone(benchmark::State& state)
{
    std::ifstream in(Pdf(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    pdf::StartLibrary();
    auto document = pdf::CPdfDocument::Load(bytes.size(), ReadBlock, &bytes);
    for (auto _ : state)
        for (int page = 0; page < 100; ++page) {
            auto p = document->LoadPage(page);
            pdf::SPdfBitmap bitmap;
            p->Render(816, 1056, 96.0 / 72, 96.0 / 72, bitmap);
            benchmark::DoNotOptimize(bitmap.pixels.data());
        }
}
BENCHMARK(BM_CapturePdfLibraryAlone)->Unit(benchmark::kMillisecond);

void BM_OpenTextToReady(benchmark::State& state)
{
    Text();
    for (auto _ : state) {
        CViewerTechWnd viewer;
        viewer.ViewFile(Text().string());
        viewer.WaitUntilDocumentLoaded();
        benchmark::DoNotOptimize(viewer.IsReady());
    }
}
BENCHMARK(BM_OpenTextToReady)->Unit(benchmark::kMillisecond);

void BM_ExportTextPageInformation(benchmark::State& state)
{
    Text();
    ViewerTechAddRef();
    for (auto _ : state) {
        CViewerTechPageInfoCreator creator(false);
        creator.CreatePageInfoXml(Text().string(), (Folder() / "pages.xml").string());
    }
    ViewerTechRelease();
}
BENCHMARK(BM_ExportTextPageInformation)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
