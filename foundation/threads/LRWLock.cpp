/*
 * Keeps readers and writer in one counter: a reader adds 1, a writer subtracts 100000, and a
 * caller who finds it taken undoes its change. Blocked callers sleep at a gate and try again when
 * woken. The step that brings the counter back to 0 wakes one waiting writer, or else the waiting
 * readers.
 */
#include "foundation/threads/LRWLock.h"

namespace QVFC {

namespace {
constexpr int kWriterBias = 100000;
} // namespace

LRWLock::LRWLock() : m_readersGate(0), m_writersGate(true) {}

bool LRWLock::TryRead(bool yieldToWriters)
{
    if (m_state.load() < 0 || (yieldToWriters && m_waitingWriters.load() > 0))
        return false;
    if (m_state.fetch_add(1) + 1 > 0)
        return true;
    // A writer slipped in: back out.
    if (m_state.fetch_sub(1) - 1 == 0)
        WakeWaiters();
    return false;
}

bool LRWLock::TryReadLock() { return TryRead(true); }

bool LRWLock::TryWriteLock()
{
    if (m_state.load() != 0)
        return false;
    // Only a previous value of 0 wins; with two readers inside, the counter drops to -99998 and is
    // then restored.
    if (m_state.fetch_add(-kWriterBias) == 0)
        return true;
    if (m_state.fetch_add(kWriterBias) + kWriterBias == 0)
        WakeWaiters();
    return false;
}

void LRWLock::ReadLock()
{
    if (TryRead(true))
        return;
    // Counted before the next try, so that an unlock in between sees this waiter.
    ++m_waitingReaders;
    while (!TryRead(true))
        m_readersGate.Lock();
    --m_waitingReaders;
}

void LRWLock::WriteLock()
{
    if (TryWriteLock())
        return;
    ++m_waitingWriters;
    while (!TryWriteLock())
        m_writersGate.Lock();
    --m_waitingWriters;
}

void LRWLock::ReadUnlock()
{
    if (m_state.fetch_sub(1) - 1 == 0)
        WakeWaiters();
}

void LRWLock::WriteUnlock()
{
    if (m_state.fetch_add(kWriterBias) + kWriterBias == 0)
        WakeWaiters();
}

void LRWLock::WakeWaiters()
{
    if (m_waitingWriters.load() > 0) {
        m_writersGate.Set(); // auto-reset: one writer goes
        return;
    }
    int readers = m_waitingReaders.load();
    if (readers > 0)
        m_readersGate.Release(readers);
}

} // namespace QVFC
