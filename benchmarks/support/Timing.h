#pragma once
// How the benchmarks time what they compare: the timed part alone on the steady clock, its
// mean seconds kept by the benchmark for the ratios it prints at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double MeanOf(double total, const benchmark::State& state)
{
    return state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
}

// Times body once an iteration; the mean seconds an iteration.
template <class Body> double MeanSeconds(benchmark::State& state, Body body)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += SecondsSince(start);
    }
    return MeanOf(total, state);
}

// The same with untimed work before each body, paused on the benchmark's own clock too.
template <class Untimed, class Body> double MeanSeconds(benchmark::State& state, Untimed untimed, Body body)
{
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        untimed();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        body();
        total += SecondsSince(start);
    }
    return MeanOf(total, state);
}

// Times body once an iteration; a body that answers false marks the run incomplete. The mean
// seconds an iteration.
template <class Body> double TimeIterations(benchmark::State& state, Body body)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool complete = body();
        total += SecondsSince(start);
        if (!complete)
            state.SkipWithError("the rows are not complete");
    }
    return MeanOf(total, state);
}

// Times body, which answers the rows it read or wrote, once an iteration: fewer or more than
// expected mark the run incomplete. Counts the rows as the items processed; the mean seconds
// an iteration.
template <class Body> double TimeRows(benchmark::State& state, size_t expected, Body body)
{
    const double seconds = TimeIterations(state, [&] { return body() == expected; });
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(expected));
    return seconds;
}

// The middle value (the mean of the two middle ones of an even count); 0 when there is none.
double Median(std::vector<double> values);

// Prints, per engine, the seconds kept under "<engine> <ours>" against "<engine> <peer>" and
// their ratio, for the engines that ran both.
void PrintRatios(const std::map<std::string, double>& seconds, const char* oursLabel, const char* ours,
                 const char* peerLabel, const char* peer);

// Every program's main: runs the benchmarks the command line selects, then report (the figures
// over the runs); 1 without running any when the command line holds an argument the library
// does not know.
int RunBenchmarks(int argc, char** argv, const std::function<void()>& report = {});

// Ours against its peer timed by turns in one run, so that the load of the machine falls on both
// alike: the median seconds of each, the ratio of the medians and the spread of the rounds'
// ratios, on the steady clock and in the calling thread's CPU time (which a loaded machine's
// waits for a core do not swell).
struct Interleaved {
    struct Figures {
        double ours = 0, peer = 0, ratio = 0, lowest = 0, highest = 0;
    };
    Figures wall, cpu;
    bool complete = true; // every body answered true
};

// Runs peer then ours, rounds times (at least one), each body timed alone.
Interleaved Interleave(size_t rounds, const std::function<bool()>& ours, const std::function<bool()>& peer);

// The figures of rounds the caller timed itself, where each round's setup must stay off the
// clock: the wall seconds of ours and of the peer, round by round (no thread CPU).
Interleaved InterleavedOf(const std::vector<double>& oursWall, const std::vector<double>& peerWall);

// "<what>: ours 1.234 s, <peer> 0.567 s, ratio 2.18 (1.95-2.40 over 7 rounds); CPU ...".
void PrintInterleaved(const char* what, const char* peer, const Interleaved& figures, size_t rounds);

// An import's figures of one run: seconds and statements per user.
struct PerUser {
    double secondsPerUser = 0, statementsPerUser = 0;
};

// The run of median time per user among the repetitions (at least one).
PerUser MedianPerUser(std::vector<PerUser> runs);

} // namespace benchsupport
