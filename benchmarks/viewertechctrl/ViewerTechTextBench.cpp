// The document viewer's text layer on large documents: the content indexer's Open and its words
// to the end of a generated 2,000-page PEX file, against a bare libxml2 SAX pass over the same
// SearchML cutting its texts at the same delimiters; and the position map between two versions
// of 5,000 paragraphs of which 50 changed. With "--peak indexer|map <scale>" one run in this
// process prints its peak memory, so that 1 and 2 times the size can be set side by side.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "benchmarks/support/Timing.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "platform/devkitcx/CCXLogger.h"
#include "viewertechctrl/info/CVTPositionMap.h"
#include "viewertechctrl/indexing/CViewerTechContentIndexer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLinesPerPage = 60;

fs::path Folder()
{
    static fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("viewertech-bench-" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

struct SDocument {
    std::string pex, searchML;
};

// A document as the filter writes it: a paragraph a line, pages of 60 lines without gaps.
const SDocument& Document(int pages)
{
    static std::map<int, SDocument> made;
    auto it = made.find(pages);
    if (it != made.end())
        return it->second;
    std::string pageML = "<?xml version=\"1.0\"?><pageml><document type=\"Text\">";
    std::string searchML = "<?xml version=\"1.0\"?><searchml><document type=\"Text\"><doc_content>";
    uint32_t position = 0;
    for (int page = 1; page <= pages; ++page) {
        const uint32_t first = position;
        for (int line = 0; line < kLinesPerPage; ++line) {
            const std::string text = "Word" + std::to_string(line) + " of page " + std::to_string(page) +
                                     ", with some; text: and more words in it.";
            searchML += "<p offset=\"" + std::to_string(position) + "\">" + text + "</p>";
            position += static_cast<uint32_t>(text.size()) + 1;
        }
        pageML += "<page ordinal=\"" + std::to_string(page) + "\" name=\"" + std::to_string(page) +
                  "\"><body><block startoffset=\"" + std::to_string(first) + "\" endoffset=\"" +
                  std::to_string(position - 1) + "\"/></body></page>";
    }
    pageML += "</document></pageml>";
    searchML += "</doc_content></document></searchml>";
    const fs::path base = Folder() / std::to_string(pages);
    std::ofstream(base.string() + ".pm.xml") << pageML;
    std::ofstream(base.string() + ".wi.xml") << searchML;
    std::ofstream(base.string() + ".txt") << "text";
    SDocument& d = made[pages];
    d.pex = base.string() + ".pex";
    d.searchML = base.string() + ".wi.xml";
    CPEXFileFactory::ConstructFilterPEXFile(d.pex.c_str(), (base.string() + ".txt").c_str(), pages, "G", "D", 1,
                                            (base.string() + ".pm.xml").c_str(), d.searchML.c_str());
    return d;
}

size_t IndexAll(const std::string& pex)
{
    CViewerTechContentIndexer indexer;
    if (!indexer.Open(pex, false, false))
        return 0;
    std::string word;
    uint16_t page;
    uint32_t position;
    uint8_t line;
    size_t n = 0;
    while (indexer.GetNextWord(word, page, position, line))
        ++n;
    return n;
}

// The bare pass: libxml2's SAX over the file, the texts of p elements cut at the delimiters.
struct SBareState {
    bool inP = false;
    std::string token;
    size_t words = 0;
};

void BareStart(void* user, const xmlChar* name, const xmlChar**)
{
    if (std::strcmp(reinterpret_cast<const char*>(name), "p") == 0)
        static_cast<SBareState*>(user)->inP = true;
}

void Flush(SBareState& s)
{
    if (!s.token.empty()) {
        ++s.words;
        s.token.clear();
    }
}

void BareEnd(void* user, const xmlChar* name)
{
    auto& s = *static_cast<SBareState*>(user);
    if (std::strcmp(reinterpret_cast<const char*>(name), "p") == 0) {
        Flush(s);
        s.inP = false;
    }
}

void BareChars(void* user, const xmlChar* text, int length)
{
    auto& s = *static_cast<SBareState*>(user);
    if (!s.inP)
        return;
    for (int i = 0; i < length; ++i) {
        const char c = static_cast<char>(text[i]);
        if (std::strchr(" \t;:.,\r\n", c) && c)
            Flush(s);
        else
            s.token += c;
    }
}

size_t BareSax(const std::string& path)
{
    xmlSAXHandler handler{};
    handler.startElement = BareStart;
    handler.endElement = BareEnd;
    handler.characters = BareChars;
    SBareState state;
    xmlSAXUserParseFile(&handler, &state, path.c_str());
    return state.words;
}

// Two versions of n paragraphs, one in every n / 50 changed in the new one.
std::pair<CViewerTechParaDatas, CViewerTechParaDatas> Versions(int n)
{
    ParagraphList a, b;
    uint32_t pa = 0, pb = 0;
    for (int i = 0; i < n; ++i) {
        const std::string text = "Paragraph " + std::to_string(i) + " holds a sentence long enough to be hashed by its CRC.";
        std::string changed = text;
        if (i % (n / 50) == 7)
            changed.replace(10, 6, "edited text");
        a.emplace_back(static_cast<int32_t>(pa), text);
        b.emplace_back(static_cast<int32_t>(pb), changed);
        pa += static_cast<uint32_t>(text.size()) + 1;
        pb += static_cast<uint32_t>(changed.size()) + 1;
    }
    return {CViewerTechParaDatas(a), CViewerTechParaDatas(b)};
}

void BM_IndexerOpenAndWords(benchmark::State& state)
{
    const SDocument& d = Document(static_cast<int>(state.range(0)));
    size_t words = 0;
    for (auto _ : state)
        words = IndexAll(d.pex);
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_IndexerOpenAndWords)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_BareLibxml2Sax(benchmark::State& state)
{
    const SDocument& d = Document(static_cast<int>(state.range(0)));
    size_t words = 0;
    for (auto _ : state)
        words = BareSax(d.searchML);
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_BareLibxml2Sax)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PositionMap(benchmark::State& state)
{
    auto [a, b] = Versions(static_cast<int>(state.range(0)));
    size_t ranges = 0;
    for (auto _ : state)
        ranges = CTVRVTPositionMap::Create(a, b)->OldToNew().Size();
    state.counters["ranges"] = static_cast<double>(ranges);
}
BENCHMARK(BM_PositionMap)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The process's high-water mark of resident memory (VmHWM).
long PeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) {
        const int scale = std::atoi(argv[3]);
        const long before = PeakKilobytes();
        if (std::strcmp(argv[2], "indexer") == 0) {
            // The file is made by a child, so that only the indexer counts here.
            const fs::path folder = Folder();
            const pid_t child = fork();
            if (child == 0) {
                Document(2000 * scale);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            const std::string pex = (folder / (std::to_string(2000 * scale) + ".pex")).string();
            const size_t words = IndexAll(pex);
            std::printf("indexer %d pages: %zu words, peak %ld KB (before %ld KB)\n", 2000 * scale, words,
                        PeakKilobytes(), before);
        } else {
            auto [a, b] = Versions(5000 * scale);
            const long made = PeakKilobytes();
            const size_t ranges = CTVRVTPositionMap::Create(a, b)->OldToNew().Size();
            std::printf("map %d paragraphs: %zu ranges, peak %ld KB (before %ld KB, with the lists %ld KB)\n",
                        5000 * scale, ranges, PeakKilobytes(), before, made);
        }
        fs::remove_all(Folder());
        return 0;
    }
    return benchsupport::RunBenchmarks(argc, argv, [] {
        fs::remove_all(Folder());
    });
}
