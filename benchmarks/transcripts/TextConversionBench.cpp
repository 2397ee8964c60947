// Converting a plain-text transcript against tokenizing the same file alone: a 2,000-page text
// laid out as numbered 25-line pages with a page number under each page and a form feed after
// it. The words are the word-index benchmark's generated prose (no text corpus ships with the
// tree). Items are pages.
#include "benchmarks/support/Timing.h"
#include "fileutil/files/XFile.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/textimport/CTextToSvxConverter.h"
#include "transcripts/textimport/CTranscriptTokenizer.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {
constexpr int kPages = 2000;

TestFolder& Folder()
{
    static TestFolder folder;
    return folder;
}

const std::string& TextFile()
{
    static const std::string path = [] {
        const txtest::Transcript prose = txtest::GeneratedProse(kPages);
        std::string text;
        int number = 1;
        for (const auto& page : prose.pages) {
            int line = 1;
            for (const auto& l : page.lines) {
                char head[16];
                std::snprintf(head, sizeof head, "%2d    ", line++);
                text += head + l.text + "\n";
            }
            text += "                                   " + std::to_string(number++) + "\n\f";
        }
        const std::string file = Folder() / "prose.txt";
        txtest::WriteFile(file, text);
        return file;
    }();
    return path;
}

void BM_ConvertText(benchmark::State& state)
{
    const std::string& input = TextFile();
    const std::string body = Folder() / "prose.body";
    for (auto _ : state) {
        CTextToSvxConverter converter;
        converter.SetInputPath(input);
        converter.SetOutputPath(body);
        converter.SetOptions(false, 25, 1, 0, 1, 0, 1, 0x7fffffff, 0);
        if (!converter.Convert() || converter.GetPagesFound() != kPages)
            state.SkipWithError("conversion failed");
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_TokenizeText(benchmark::State& state)
{
    const std::string& input = TextFile();
    for (auto _ : state) {
        XFile file;
        CTranscriptTokenizer tokenizer;
        if (!file.Open(input.c_str(), XFile::modeRead) || !tokenizer.Attach(&file, false))
            state.SkipWithError("open failed");
        STextToken token;
        size_t count = 0;
        while (tokenizer.NextToken(token))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
} // namespace

BENCHMARK(BM_ConvertText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeText)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
