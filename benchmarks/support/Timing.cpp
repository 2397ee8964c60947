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
    if (report)
        report();
    return 0;
}

PerUser MedianPerUser(std::vector<PerUser> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const PerUser& a, const PerUser& b) { return a.secondsPerUser < b.secondsPerUser; });
    return runs[runs.size() / 2];
}

} // namespace benchsupport
