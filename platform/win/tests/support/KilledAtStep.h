#pragma once
// Runs work in a forked child that dies at a named step (StepHook), as a killed program would,
// and tells the parent how the child ended: true when it died at the step (the occurrence-th
// time it reached it). The child leaves with 3 when the work ends without reaching the step.
// The caller's connections are not the child's: the work opens its own.
#include "platform/win/StepHook.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace killtest {

template <class Work> bool KilledAtStep(const std::string& step, Work work, int occurrence = 1)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        StepHook::Set([step, occurrence, seen = 0](const char* reached) mutable {
            if (step == reached && ++seen == occurrence)
                _exit(0); // dies there, as a killed program would
        });
        work();
        _exit(3); // the step was never reached
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace killtest
