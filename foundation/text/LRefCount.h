#pragma once
// The counted base of the repository's objects: the count starts at 0, the first TPtr that takes
// an object makes it 1, and the release that brings it back to 0 deletes the object. Only the
// count is shared between threads; the thread whose release reaches 0 is the one that deletes.
#include <atomic>
#include <cstdint>

namespace QVFC {

class LRefCount {
public:
    LRefCount() = default;
    // A copy is a new object with a count of its own.
    LRefCount(const LRefCount&) {}
    LRefCount& operator=(const LRefCount&) { return *this; }
    virtual ~LRefCount() = default;

    // Adds 1 and answers the new count.
    int32_t AddRef() const;
    // Subtracts 1; at 0 deletes the object and answers true.
    bool Release() const;
    int32_t GetRefCount() const { return m_nRefCount.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int32_t> m_nRefCount{0};
};

} // namespace QVFC
