// 100,000 packed transcript annotations (two issue tags each) added one by one to a filtered
// annotation set sorted by date (key 1), which is then sorted by comment (key 3), against
// unpacking the same buffers into a vector and sorting it with std::sort by the same two
// comparisons. Prints the ratio at the end: about 1.6 on a 15-core development machine (918 ms
// against 559 ms, means of three runs), where before the set kept its annotations in blocks it
// was about 6.
#include "benchmarks/support/Timing.h"
#include "kestrindb/annotations/CAnnotationSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {
constexpr int kAnnotations = 100000;
double g_setSeconds = 0;
double g_vectorSeconds = 0;

const std::vector<std::vector<uint8_t>>& Packed()
{
    static const std::vector<std::vector<uint8_t>> packed = [] {
        std::vector<std::vector<uint8_t>> out;
        std::mt19937 rng(5);
        for (int i = 0; i < kAnnotations; ++i) {
            CAnnotation a;
            a.m_nKind = CGenericAnnotation::eTranscript;
            a.m_nID = static_cast<uint32_t>(i + 1);
            a.m_strTranscriptFile = "depo.ptx";
            const unsigned page = rng() % 400 + 1;
            a.SetRange(CTranscriptPoint(page, rng() % 25 + 1, 0), CTranscriptPoint(page + 1, rng() % 25 + 1, 255));
            a.m_pIssueIDs = std::make_unique<CIssueIDList>(false);
            a.m_pIssueIDs->Add(rng() % 50 + 1);
            a.m_pIssueIDs->Add(rng() % 50 + 1);
            a.m_nDate = (2000 + rng() % 20) << 16 | (rng() % 12 + 1) << 8 | (rng() % 28 + 1);
            a.m_strComment.Format("comment %u on the witness's answer", static_cast<unsigned>(rng() % 50000));
            a.m_strUser = (rng() % 2) ? "alice" : "bob";
            out.push_back(a.Pack());
        }
        return out;
    }();
    return packed;
}

void FilteredSet(benchmark::State& state)
{
    const auto& packed = Packed();
    g_setSeconds = benchsupport::MeanSeconds(state, [&] {
        CAnnotationSet set(std::make_unique<CFilterAnnot>(CTranscriptRange(), CString("DEPO.PTX"), nullptr), 1, true,
                           0, 0, true);
        for (const auto& buffer : packed)
            set.AddPacked(buffer.size(), buffer.data());
        set.Sort(3, true);
        benchmark::DoNotOptimize(set.GetAt(0));
    });
}

void VectorAndSort(benchmark::State& state)
{
    const auto& packed = Packed();
    g_vectorSeconds = benchsupport::MeanSeconds(state, [&] {
        std::vector<std::unique_ptr<CGenericAnnotation>> all;
        all.reserve(packed.size());
        for (const auto& buffer : packed)
            all.push_back(std::make_unique<CAnnotation>(buffer.size(), buffer.data()));
        for (int key : {1, 3}) {
            const CAnnotationSet order(nullptr, key, true, 0, 0, false);
            std::sort(all.begin(), all.end(), [&](const auto& a, const auto& b) { return order.Compare(*a, *b) < 0; });
        }
        benchmark::DoNotOptimize(all.data());
    });
}

BENCHMARK(FilteredSet)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorAndSort)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, [] {
        if (g_vectorSeconds > 0)
            std::printf("filtered set %.1f ms, vector and std::sort %.1f ms; set/vector %.2f\n", g_setSeconds * 1e3,
                        g_vectorSeconds * 1e3, g_setSeconds / g_vectorSeconds);
    });
}
