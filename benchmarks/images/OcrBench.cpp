// OCR XML: streaming a 1,000-page file of 300 words a page through COCRData::OpenFileSax against
// libxml2's SAX with empty handlers, COCRData::OpenFile against a bare DOM parse of the same
// file, and the regions of one 3,000-word page (per word). The last lines give COCRData::OpenFile
// and our DOM's load against libxml2's xmlReadFile of the same file, each pair run by turns.
#include "benchmarks/support/Timing.h"
#include "images/ocr/COCRLineBuilder.h"
#include "platform/msxml/XmlDom.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <libxml/parser.h>
#include <unistd.h>

namespace {

// The bench's own folder, removed with what it holds when the program ends.
struct BenchFolder {
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ocr-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

std::string Folder()
{
    static const BenchFolder folder;
    return folder.path;
}

// The file of the writer, made once: pages of lines of ten words.
const std::string& BigFile()
{
    static const std::string path = [] {
        COCRData data("big");
        for (int page = 0; page < 1000; ++page) {
            data.BeginPage(static_cast<uint16_t>(page));
            for (int w = 0; w < 300; ++w) {
                int line = w / 10, column = w % 10;
                data.AddWord("word" + std::to_string(w), RECT {column * 60, line * 20, column * 60 + 50, line * 20 + 15});
            }
            data.EndPage();
        }
        data.SaveToFile(Folder() + "/big.xml", 1.0);
        return Folder() + "/big.xml";
    }();
    return path;
}

void OpenFileSax(benchmark::State& state)
{
    for (auto _ : state) {
        COCRData data(BigFile(), "");
        benchmark::DoNotOptimize(data.OpenFileSax(nullptr));
    }
}

void BareLibxml2Sax(benchmark::State& state)
{
    for (auto _ : state) {
        xmlSAXHandler sax {};
        sax.initialized = XML_SAX2_MAGIC;
        xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
        FILE* f = std::fopen(BigFile().c_str(), "rb");
        char chunk[64 * 1024];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
            xmlParseChunk(context, chunk, static_cast<int>(n), 0);
        xmlParseChunk(context, nullptr, 0, 1);
        std::fclose(f);
        xmlFreeParserCtxt(context);
    }
}

void OpenFileDom(benchmark::State& state)
{
    for (auto _ : state) {
        COCRData data(BigFile(), "");
        benchmark::DoNotOptimize(data.OpenFile(true));
    }
}

void BareDomParse(benchmark::State& state)
{
    for (auto _ : state) {
        auto doc = IXMLDOMDocument::Create();
        benchmark::DoNotOptimize(doc->load(BigFile(), BigFile()));
    }
}

constexpr size_t kRounds = 7;
benchsupport::Interleaved g_ocrFile, g_domLoad;

bool ReadFileAndFree()
{
    xmlDocPtr doc = xmlReadFile(BigFile().c_str(), nullptr, 0);
    xmlFreeDoc(doc);
    return doc != nullptr;
}

// The peer of OpenFileDom alone, so that both can be counted one iteration each (callgrind).
void BareXmlReadFile(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileAndFree());
}

void DomAgainstXmlReadFile(benchmark::State& state)
{
    BigFile();
    for (auto _ : state) {
        g_ocrFile = benchsupport::Interleave(
            kRounds, [] { return COCRData(BigFile(), "").OpenFile(true); }, ReadFileAndFree);
        g_domLoad = benchsupport::Interleave(
            kRounds,
            [] {
                auto doc = IXMLDOMDocument::Create();
                return doc->load(BigFile(), BigFile()) == S_OK;
            },
            ReadFileAndFree);
    }
}

void RegionsOfAPage(benchmark::State& state)
{
    auto data = std::make_shared<COCRData>("page");
    data->BeginPage(1);
    for (int w = 0; w < 3000; ++w) {
        int line = w / 20, column = w % 20;
        data->AddWord("w", RECT {column * 40, line * 18, column * 40 + 35, line * 18 + 14});
    }
    data->EndPage();
    for (auto _ : state) {
        COCRLineBuilder builder(data, 1);
        benchmark::DoNotOptimize(builder.GetPageRegions(0));
    }
    state.SetItemsProcessed(state.iterations() * 3000);
}

} // namespace

BENCHMARK(OpenFileSax)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLibxml2Sax)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFileDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BareDomParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BareXmlReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(RegionsOfAPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(DomAgainstXmlReadFile)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        if (g_ocrFile.wall.peer > 0) {
            benchsupport::PrintInterleaved("OCR XML, COCRData::OpenFile", "xmlReadFile", g_ocrFile, kRounds);
            benchsupport::PrintInterleaved("OCR XML, the DOM's load", "xmlReadFile", g_domLoad, kRounds);
        }
    });
}
