// The raw transcript writer against copying the same bytes: FinalizeTranscript of a 2,000-page
// body file (the generated prose of numbered 25-line pages that the word-index benchmark uses;
// no text corpus ships with the tree) into a final transcript, plain and protected, against a
// copy of the body file in the writer's 8192-byte pieces, with and without the flush to disk
// that the writer makes before it renames the whole file into place.
#include "benchmarks/support/Timing.h"
#include "fileutil/files/XFileSys.h"
#include "transcripts/auxdata/CRawTXFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTXWriteFile.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/tests/support/ThemeTestHome.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kPages = 2000;

txtest::ThemeHome& Home()
{
    static txtest::ThemeHome home;
    return home;
}

// The body file of the pages, written once through the page writer.
const std::string& BodyFile()
{
    static const std::string path = [] {
        const std::string p = Home().folder / "prose.body";
        const txtest::Transcript t = txtest::GeneratedProse(kPages);
        CTXWriteFile writer;
        writer.Open(p.c_str());
        for (const txtest::Page& page : t.pages) {
            QVFC::CNumberedLine* first = nullptr;
            QVFC::CNumberedLine* last = nullptr;
            for (const txtest::Line& l : page.lines) {
                last = new QVFC::CNumberedLine(l.number, l.text.c_str(), nullptr, last);
                if (!first)
                    first = last;
            }
            QVFC::CTranscriptPage p2(page.printedNumber, 0, first, "", "", 0);
            writer.WritePage(p2, -1);
        }
        writer.Close();
        return p;
    }();
    return path;
}

void FinalizeTranscript(benchmark::State& state)
{
    const std::string& body = BodyFile();
    const std::string target = Home().folder / "final.ptx";
    CThemeManager* manager = GetThemeManager(false);
    for (auto _ : state) {
        CTXAuxData aux;
        aux.m_pszTxTitle = "Benchmark";
        if (state.range(0))
            aux.m_header.m_pszPassword = "BENCHMARK";
        CRawTXFile writer(manager);
        if (!writer.FinalizeTranscript(body.c_str(), target.c_str(), 1, aux, false, nullptr, false))
            state.SkipWithError("FinalizeTranscript failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * XFileSys::GetFileSize(body.c_str()));
    state.counters["pages"] = kPages;
}

void CopyBody(benchmark::State& state)
{
    const std::string& body = BodyFile();
    const std::string target = Home().folder / "copy.bin";
    std::vector<unsigned char> chunk(8192);
    for (auto _ : state) {
        XFile in, out;
        if (!in.Open(body.c_str(), XFile::modeRead | XFile::shareDenyWrite)
            || !out.Open(target.c_str(), XFile::modeCreate | XFile::modeReadWrite | XFile::shareExclusive)) {
            state.SkipWithError("open failed");
            break;
        }
        for (int n; (n = in.Read(chunk.data(), static_cast<unsigned>(chunk.size()))) > 0;)
            out.Write(chunk.data(), static_cast<unsigned>(n));
        if (state.range(0))
            out.Flush();
        out.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * XFileSys::GetFileSize(body.c_str()));
}
} // namespace

BENCHMARK(FinalizeTranscript)->ArgName("password")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyBody)->ArgName("flush")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
