/*
 * Turns measured seconds into the figures the benchmarks print. Interleave runs two bodies by
 * turns and collects wall and CPU seconds per round, InterleavedOf takes rounds timed elsewhere,
 * and both reduce them through FiguresOf and Median to medians, a ratio and its spread.
 * PrintInterleaved then decides from those figures whether the CPU comparison means anything.
 */
#include "benchmarks/support/Timing.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace benchsupport {

double Median(std::vector<double> values)
{
    // Without this the even branch below would index from n / 2 - 1 with n = 0.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Sorted 1, 2, 3 gives index 1, so 2; sorted 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRatios(const std::map<std::string, double>& seconds, const char* oursLabel, const char* ours,
                 const char* peerLabel, const char* peer)
{
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string e = engine;
        // The keys are built as "sqlite <ours>" and "pg <peer>", so callers must store their
        // seconds under exactly that spelling. A missing key or a peer time of 0 drops the
        // engine's line.
        const auto a = seconds.find(e + " " + ours), b = seconds.find(e + " " + peer);
        if (a != seconds.end() && b != seconds.end() && b->second > 0)
            std::printf("%s: %s %.3f s, %s %.3f s, ratio %.2f\n", engine, oursLabel, a->second, peerLabel, b->second,
                        a->second / b->second);
    }
}

int RunBenchmarks(int argc, char** argv, const std::function<void()>& report)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken the library's own flags out of argv by now, so whatever remains is
    // unknown to it.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (report)
        report();
    return 0;
}

namespace {

double ThreadSeconds()
{
    timespec now{};
    // This clock counts the calling thread alone: time asleep, in other threads or in a server
    // process does not show.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Both lists must be non-empty and of equal length, since peer is indexed by ours and the extremes
// are dereferenced. The ratio is that of the medians, not the median of the ratios: ours 2, 4, 9
// against peer 1, 4, 3 gives medians 4 and 3, ratio 1.33, with a spread of 1 to 3.
Interleaved::Figures FiguresOf(const std::vector<double>& ours, const std::vector<double>& peer)
{
    Interleaved::Figures figures;
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size(); ++i)
        ratios.push_back(peer[i] > 0 ? ours[i] / peer[i] : 0);
    figures.ours = Median(ours);
    figures.peer = Median(peer);
    figures.ratio = figures.peer > 0 ? figures.ours / figures.peer : 0;
    figures.lowest = *std::min_element(ratios.begin(), ratios.end());
    figures.highest = *std::max_element(ratios.begin(), ratios.end());
    return figures;
}

} // namespace

Interleaved Interleave(size_t rounds, const std::function<bool()>& ours, const std::function<bool()>& peer)
{
    Interleaved figures;
    std::vector<double> oursWall, peerWall, oursCpu, peerCpu;
    const auto timed = [&figures](const std::function<bool()>& body, std::vector<double>& wall,
                                  std::vector<double>& cpu) {
        const double cpuStart = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        // body() stands first so that it still runs after an earlier round answered false; the
        // other order would skip it and time nothing.
        figures.complete = body() && figures.complete;
        wall.push_back(SecondsSince(start));
        cpu.push_back(ThreadSeconds() - cpuStart);
    };
    // At least one round, because FiguresOf cannot take empty lists.
    for (size_t round = 0; round < std::max<size_t>(rounds, 1); ++round) {
        timed(peer, peerWall, peerCpu);
        timed(ours, oursWall, oursCpu);
    }
    figures.wall = FiguresOf(oursWall, peerWall);
    figures.cpu = FiguresOf(oursCpu, peerCpu);
    return figures;
}

Interleaved InterleavedOf(const std::vector<double>& oursWall, const std::vector<double>& peerWall)
{
    Interleaved figures;
    // The CPU figures stay 0 here, so PrintInterleaved takes its wall-clock branch whenever the
    // peer's median is above 0.
    if (!oursWall.empty() && oursWall.size() == peerWall.size())
        figures.wall = FiguresOf(oursWall, peerWall);
    else
        figures.complete = false;
    return figures;
}

void PrintInterleaved(const char* what, const char* peer, const Interleaved& figures, size_t rounds)
{
    const auto& w = figures.wall;
    const auto& c = figures.cpu;
    std::printf("%s: ours %.3f s, %s %.3f s, ratio %.2f (%.2f-%.2f over %zu rounds)", what, w.ours, peer, w.peer,
                w.ratio, w.lowest, w.highest, rounds);
    // A peer that works in another process (a tool, a server) spends little of its time here.
    if (c.peer >= 0.5 * w.peer)
        std::printf("; CPU %.3f s against %.3f s, ratio %.2f (%.2f-%.2f)", c.ours, c.peer, c.ratio, c.lowest, c.highest);
    else
        std::printf("; the peer works outside this thread: the wall clock compares");
    std::printf("%s\n", figures.complete ? "" : " INCOMPLETE");
}

PerUser MedianPerUser(std::vector<PerUser> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const PerUser& a, const PerUser& b) { return a.secondsPerUser < b.secondsPerUser; });
    // Returns a whole run, so both figures come from the same repetition. An even count takes the
    // upper middle: of 4 runs, index 2, the third fastest.
    return runs[runs.size() / 2];
}

} // namespace benchsupport
