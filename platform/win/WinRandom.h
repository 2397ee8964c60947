#pragma once
// The one source of random bytes: the kernel's strong random source (getrandom). It either
// fills the whole buffer or answers false with the thread's last error set; it never spins on
// a source that keeps failing.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

bool RandomBytes(void* buffer, size_t size);

// A random 32-bit number; false (value untouched) when the source failed.
bool RandomUInt32(uint32_t& value);

// The system call behind RandomBytes, in getrandom's form. Tests put a failing one in place for
// the lifetime of a scope; the default one is restored after it.
using RandomSourceFn = ssize_t (*)(void* buffer, size_t size, unsigned flags);
class RandomSourceOverride {
public:
    explicit RandomSourceOverride(RandomSourceFn source);
    ~RandomSourceOverride();
    RandomSourceOverride(const RandomSourceOverride&) = delete;
    RandomSourceOverride& operator=(const RandomSourceOverride&) = delete;

private:
    RandomSourceFn m_previous;
};
