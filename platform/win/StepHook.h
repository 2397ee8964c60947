#pragma once
// The seam of tests of interrupted writes: a write of several steps names each step as it
// reaches it, so that a test can end the process there (a forked child that leaves with _exit,
// as a killed program would) and see what the next run makes of the remains. One hook for the
// whole process, so that a test reaches the steps of every layer through one call; nothing is
// called when no hook is set.
#include <functional>

namespace StepHook {
using Hook = std::function<void(const char* step)>;
void Set(Hook hook);
void Reached(const char* step);
} // namespace StepHook
