#pragma once
// What the stages of a client's search share (CSearchClientSearch.cpp runs them in turn): the
// lock of a step, a pointer cleared when a step ends, the log line of a step, and how often a long
// step looks whether the user has cancelled.
#include "foundation/threads/LMutex.h"
#include "platform/devkitcx/CCXLogger.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#define SEARCH_REPORT(level, text)                                                                                     \
    do {                                                                                                               \
        if (CXLogEnabled(level))                                                                                       \
            CXLogPP((level),                                                                                           \
                    (std::string(text) + CXLogLocation("SearchClientSearch", __LINE__, __PRETTY_FUNCTION__)).c_str()); \
    } while (0)

namespace SearchSteps {

class CSearchMutexHold {
public:
    explicit CSearchMutexHold(QVFC::LMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CSearchMutexHold() { m_mutex.Unlock(); }
    CSearchMutexHold(const CSearchMutexHold&) = delete;
    CSearchMutexHold& operator=(const CSearchMutexHold&) = delete;

private:
    QVFC::LMutex& m_mutex;
};

// Empties a pointer the search sets for a while, however the while ends.
template <typename T>
struct SClearedOnExit {
    T*& slot;
    ~SClearedOnExit() { slot = nullptr; }
};

constexpr int64_t kCancelTestDelayMs = 1000;

inline std::string Formatted(const char* format, uint32_t value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return text;
}

class CStopwatch {
public:
    int64_t ElapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace SearchSteps
