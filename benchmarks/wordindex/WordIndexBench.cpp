// The word index's document work against plain baselines over the same data:
// - indexing a transcript of N pages through the transcript indexer against reading the same
//   pages' lines through the transcript reader and cutting them at blanks into a hash map;
// - writing a document's word wheel against writing the same bytes with one fwrite;
// - looking every word up in a text lookup of N words against std::lower_bound over the sorted
//   words in a vector;
// - a prefix wildcard over the text lookup against a scan of the sorted vector.
// The text is generated prose in numbered 25-line pages (no text corpus ships with the tree).
#include "benchmarks/support/Timing.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/tests/support/TxBuilder.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/hits/WildCardWordFilters.h"
#include "wordindex/hits/WordWheelWriters.h"
#include "wordindex/indexing/CFileIndexer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

TestFolder& Folder()
{
    static TestFolder folder;
    return folder;
}

const std::string& TranscriptOf(int pages)
{
    static std::map<int, std::string> paths;
    auto it = paths.find(pages);
    if (it == paths.end()) {
        const std::string path = Folder() / ("t" + std::to_string(pages) + ".ptx");
        txtest::WriteFile(path, txtest::BuildPlain(txtest::GeneratedProse(pages)));
        it = paths.emplace(pages, path).first;
    }
    return it->second;
}

void BM_IndexTranscript(benchmark::State& state)
{
    const std::string& path = TranscriptOf(static_cast<int>(state.range(0)));
    size_t words = 0;
    for (auto _ : state) {
        CPtxFileIndexer indexer;
        if (indexer.IndexLines(nullptr, path) != ESCR_OK)
            state.SkipWithError("index failed");
        words = indexer.GetWordMap()->size();
    }
    state.counters["pages"] = static_cast<double>(state.range(0));
    state.counters["distinct"] = static_cast<double>(words);
}
BENCHMARK(BM_IndexTranscript)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The reader's pages and a plain cut at blanks into a hash map of occurrence counts.
void BM_ReadAndSplitTranscript(benchmark::State& state)
{
    const std::string& path = TranscriptOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CTXSessionMgr sessions;
        CTXFile* file = sessions.FindOrOpen(path.c_str(), nullptr);
        std::unordered_map<std::string, uint32_t> counts;
        for (int p = 0; file && p < file->GetPageCount(); ++p) {
            CTXFile::CTranscriptPage* page = file->GetPage(p);
            for (CTXFile::CNumberedLine* line = page ? page->GetFirstLine() : nullptr; line; line = line->GetNext()) {
                const char* text = line->GetText();
                std::string word;
                for (const char* c = text; ; ++c) {
                    if (*c == ' ' || *c == '\0') {
                        if (!word.empty())
                            ++counts[word];
                        word.clear();
                        if (*c == '\0')
                            break;
                    } else {
                        word.push_back(*c);
                    }
                }
            }
            if (page)
                file->ReleasePage(page);
        }
        if (file)
            sessions.Release(file);
        benchmark::DoNotOptimize(counts.size());
    }
}
BENCHMARK(BM_ReadAndSplitTranscript)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

const WordMap& WordsOf(int pages)
{
    static std::map<int, WordMap> maps;
    auto it = maps.find(pages);
    if (it == maps.end()) {
        CPtxFileIndexer indexer;
        indexer.IndexLines(nullptr, TranscriptOf(pages));
        it = maps.emplace(pages, *indexer.GetWordMap()).first;
    }
    return it->second;
}

void BM_WriteWordWheel(benchmark::State& state)
{
    const WordMap& words = WordsOf(static_cast<int>(state.range(0)));
    const std::string folder = Folder().Path() + "/";
    size_t rows = 0;
    for (auto _ : state) {
        CWordWheelFileWriter writer(folder, 1, 1, 1);
        writer.OpenForWrite();
        writer.WriteWords(words, nullptr);
        writer.Finish();
        writer.Close();
    }
    for (const auto& [word, locators] : words)
        rows += locators.size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_WriteWordWheel)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same number of bytes in one write.
void BM_WriteSameBytes(benchmark::State& state)
{
    const WordMap& words = WordsOf(static_cast<int>(state.range(0)));
    size_t rows = 0, text = 2;
    for (const auto& [word, locators] : words) {
        rows += locators.size();
        text += word.size() + 1;
    }
    const std::vector<char> bytes(rows * SWordWheelRowEx::kSize + text, 'x');
    const std::string path = Folder() / "plain.bin";
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}
BENCHMARK(BM_WriteSameBytes)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// A text lookup of n generated words in the client's word order.
struct SLookupFixture {
    std::vector<std::string> words;
    std::string rows, text;
    TLookupTable<SLookTextRow> lookup;
    TLookupTable<char> texts;
};

SLookupFixture& LookupOf(int n)
{
    static std::map<int, std::unique_ptr<SLookupFixture>> fixtures;
    auto& f = fixtures[n];
    if (!f) {
        f = std::make_unique<SLookupFixture>();
        uint32_t seed = 7;
        for (int i = 0; i < n; ++i) {
            std::string word;
            for (int k = 0; k < 4 + i % 7; ++k) {
                seed = seed * 1103515245u + 12345u;
                word.push_back(static_cast<char>('a' + (seed >> 16) % 26));
            }
            f->words.push_back(word + std::to_string(i));
        }
        std::sort(f->words.begin(), f->words.end(),
                  [](const std::string& a, const std::string& b) { return CompareWordOrder(a, b, false) < 0; });
        uint32_t id = 1;
        for (const std::string& word : f->words) {
            const uint32_t offset = static_cast<uint32_t>(f->text.size());
            uint8_t row[8];
            wirow::PutU32(row, id++);
            wirow::PutU32(row + 4, offset);
            f->rows.append(reinterpret_cast<const char*>(row), 8);
            f->text += word + '\0';
        }
        f->lookup.Attach(static_cast<uint32_t>(f->rows.size()), reinterpret_cast<uint8_t*>(f->rows.data()));
        f->texts.Attach(static_cast<uint32_t>(f->text.size()), reinterpret_cast<uint8_t*>(f->text.data()));
    }
    return *f;
}

void BM_LookupEveryWord(benchmark::State& state)
{
    SLookupFixture& f = LookupOf(static_cast<int>(state.range(0)));
    CSearchClient client;
    for (auto _ : state) {
        uint32_t found = 0, id = 0;
        for (const std::string& word : f.words)
            found += client.LookupWordId(word, &f.lookup, &f.texts, id) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LookupEveryWord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LowerBoundEveryWord(benchmark::State& state)
{
    SLookupFixture& f = LookupOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        uint32_t found = 0;
        for (const std::string& word : f.words)
            found += std::binary_search(f.words.begin(), f.words.end(), word) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LowerBoundEveryWord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WildcardPrefix(benchmark::State& state)
{
    SLookupFixture& f = LookupOf(static_cast<int>(state.range(0)));
    size_t n = 0;
    for (auto _ : state) {
        CMainWildCardWordFilter filter(f.lookup, f.texts, nullptr, false);
        LocatableWords found;
        filter.Run(SWildcardPattern::FromText("ab%"), found);
        n = found.size();
    }
    state.counters["found"] = static_cast<double>(n);
}
BENCHMARK(BM_WildcardPrefix)->Arg(10000)->Arg(100000);

void BM_ScanPrefix(benchmark::State& state)
{
    SLookupFixture& f = LookupOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto it = std::lower_bound(f.words.begin(), f.words.end(), std::string("ab"));
        size_t n = 0;
        for (; it != f.words.end() && it->compare(0, 2, "ab") == 0; ++it)
            ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ScanPrefix)->Arg(10000)->Arg(100000);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
