#include "benchmarks/support/Timing.h"

#include <algorithm>
#include <cstdio>

namespace benchsupport {

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRatios(const std::map<std::string, double>& seconds, const char* oursLabel, const char* ours,
                 const char* peerLabel, const char* peer)
{
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string e = engine;
        const auto a = seconds.find(e + " " + ours), b = seconds.find(e + " " + peer);
        if (a != seconds.end() && b != seconds.end() && b->second > 0)
            std::printf("%s: %s %.3f s, %s %.3f s, ratio %.2f\n", engine, oursLabel, a->second, peerLabel, b->second,
                        a->second / b->second);
    }
}

int RunBenchmarks(int argc, char** argv, const std::function<void()>& report)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    return 0;
}

Interleaved Interleave(size_t rounds, const std::function<bool()>& ours, const std::function<bool()>& peer)
{
    Interleaved figures;
    std::vector<double> oursSeconds, peerSeconds, ratios;
    for (size_t round = 0; round < std::max<size_t>(rounds, 1); ++round) {
        auto start = std::chrono::steady_clock::now();
        figures.complete = peer() && figures.complete;
        peerSeconds.push_back(SecondsSince(start));
        start = std::chrono::steady_clock::now();
        figures.complete = ours() && figures.complete;
        oursSeconds.push_back(SecondsSince(start));
        ratios.push_back(peerSeconds.back() > 0 ? oursSeconds.back() / peerSeconds.back() : 0);
    }
    figures.ours = Median(oursSeconds);
    figures.peer = Median(peerSeconds);
    figures.ratio = figures.peer > 0 ? figures.ours / figures.peer : 0;
    figures.lowest = *std::min_element(ratios.begin(), ratios.end());
    figures.highest = *std::max_element(ratios.begin(), ratios.end());
    return figures;
}

void PrintInterleaved(const char* what, const char* peer, const Interleaved& figures, size_t rounds)
{
    std::printf("%s: ours %.3f s, %s %.3f s, ratio %.2f (%.2f-%.2f over %zu rounds)%s\n", what, figures.ours, peer,
                figures.peer, figures.ratio, figures.lowest, figures.highest, rounds,
                figures.complete ? "" : " INCOMPLETE");
}

PerUser MedianPerUser(std::vector<PerUser> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const PerUser& a, const PerUser& b) { return a.secondsPerUser < b.secondsPerUser; });
    return runs[runs.size() / 2];
}

} // namespace benchsupport
