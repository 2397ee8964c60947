/*
 * Keeps one hook in a function's static; Set replaces it, and an empty one silences Reached.
 */
#include "platform/win/StepHook.h"

namespace StepHook {
namespace {
Hook& Current()
{
    static Hook hook;
    return hook;
}
} // namespace

void Set(Hook hook)
{
    Current() = std::move(hook);
}

void Reached(const char* step)
{
    if (Current())
        Current()(step);
}
} // namespace StepHook
