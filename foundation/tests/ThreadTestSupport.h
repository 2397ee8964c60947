#pragma once
// Bounded waits for tests with threads: nothing here waits longer than a few seconds, and a
// step that would hang ends the test program with a failure instead.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace testsupport {

constexpr int kBoundMs = 5000;

// Polls until the condition holds; false when it did not within the bound.
inline bool WaitUntil(const std::function<bool()>& condition, int boundMs = kBoundMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs the step on a thread of its own; when it does not finish within the bound the test
// program ends as failed rather than hanging.
inline void RunBounded(const char* what, std::function<void()> step, int boundMs = kBoundMs)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([step = std::move(step), done] {
        step();
        *done = true;
    }).detach();
    if (!WaitUntil([&] { return done->load(); }, boundMs)) {
        std::fprintf(stderr, "%s did not finish within %d ms\n", what, boundMs);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

} // namespace testsupport
