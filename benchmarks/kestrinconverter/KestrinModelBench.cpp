// The converter's annotation set: 100,000 packed annotations added through a filter into a set
// sorted by date (key 1), then sorted again by comments (key 3), against unpacking the same
// forms into a vector and sorting it with the same comparator. The set keeps its order while it
// fills; the vector is sorted once at the end.
#include "benchmarks/support/Timing.h"
#include "kestrinconverter/model/CAnnotationSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace KestrinConv;

namespace {

const std::vector<std::vector<uint8_t>>& Forms()
{
    static const std::vector<std::vector<uint8_t>> forms = [] {
        std::mt19937 random(7);
        std::vector<std::vector<uint8_t>> all;
        for (uint32_t i = 0; i < 100000; ++i) {
            CKestrinAnnotation a;
            a.ID = i + 1;
            a.TranscriptItemID = 1 + i % 40;
            a.TranscriptFile = "transcript" + std::to_string(a.TranscriptItemID) + ".ptx";
            a.Date = 20000000 + random() % 5000;
            a.Comments = "comment " + std::to_string(random() % 20000);
            a.UserName = "user" + std::to_string(random() % 30);
            unsigned page = 1 + random() % 400;
            a.SetRange(CTranscriptPoint(page, 1 + random() % 25, 0), CTranscriptPoint(page + 1, 1, 0));
            a.Issues->Add(random() % 50);
            all.push_back(a.Pack());
        }
        return all;
    }();
    return forms;
}

std::unique_ptr<CKestrinAnnotationFilter> Filter()
{
    // Accepts all but the annotations without comments (none here): every test step runs.
    return std::make_unique<CKestrinAnnotationFilter>(0, nullptr, nullptr, std::nullopt, 0, 1, nullptr, 0);
}

void BM_SetAddPackedThenSort(benchmark::State& state)
{
    const auto& forms = Forms();
    for (auto _ : state) {
        CAnnotationSet set(Filter(), 1, 1, 0, 0, false);
        for (const auto& f : forms)
            set.AddPacked(f.size(), f.data());
        set.Sort(3, 1);
        benchmark::DoNotOptimize(set.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(forms.size()));
}

void BM_VectorUnpackThenStdSort(benchmark::State& state)
{
    const auto& forms = Forms();
    CAnnotationSet comparator(nullptr, 3, 1, 0, 0, false);
    for (auto _ : state) {
        std::vector<std::unique_ptr<CKestrinAnnotation>> all;
        all.reserve(forms.size());
        for (const auto& f : forms)
            all.push_back(CKestrinAnnotation::FromPacked(f.size(), f.data()));
        std::sort(all.begin(), all.end(),
                  [&](const auto& a, const auto& b) { return comparator.Compare(*a, *b) < 0; });
        benchmark::DoNotOptimize(all.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(forms.size()));
}

} // namespace

BENCHMARK(BM_SetAddPackedThenSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorUnpackThenStdSort)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv);
}
