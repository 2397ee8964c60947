#include "platform/win/WinRandom.h"

#include "platform/win/WinError.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>

namespace {
ssize_t SystemRandom(void* buffer, size_t size, unsigned flags) { return ::getrandom(buffer, size, flags); }

std::atomic<RandomSourceFn> g_source{&SystemRandom};

// A signal may interrupt a wait for the pool to be ready; a run of interruptions this long
// means the source is not answering.
constexpr int kInterruptionsTolerated = 64;
} // namespace

bool RandomBytes(void* buffer, size_t size)
{
    const RandomSourceFn source = g_source.load();
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    int interruptions = 0;
    while (got < size) {
        const ssize_t n = source(bytes + got, size - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
            interruptions = 0;
            continue;
        }
        const int err = n < 0 ? errno : EIO;
        if (err == EINTR && ++interruptions < kInterruptionsTolerated)
            continue;
        SetLastError(Win32ErrorFromErrno(err));
        return false;
    }
    return true;
}

bool RandomUInt32(uint32_t& value)
{
    uint32_t drawn = 0;
    if (!RandomBytes(&drawn, sizeof drawn))
        return false;
    value = drawn;
    return true;
}

RandomSourceOverride::RandomSourceOverride(RandomSourceFn source) : m_previous(g_source.exchange(source)) {}

RandomSourceOverride::~RandomSourceOverride() { g_source.store(m_previous); }
