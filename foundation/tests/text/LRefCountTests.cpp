/*
 * Checks an intrusive reference count and the pointer type built on it by counting destructor runs
 * in an int outside the object. The int must outlive the object, so each test declares it first.
 */
#include "foundation/text/LRefCount.h"
#include "foundation/text/TPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using QVFC::LRefCount;
using QVFC::TPtr;

namespace {
struct Counted : LRefCount {
    explicit Counted(int* deletions) : m_deletions(deletions) {}
    ~Counted() override { ++*m_deletions; }
    int* m_deletions;
};
} // namespace

TEST(LRefCount, OnlyTheReleaseThatReachesZeroDeletes)
{
    int deletions = 0;
    auto* object = new Counted(&deletions);
    // A new object starts at 0, so the first AddRef claims it instead of adding to a creator's
    // reference.
    EXPECT_EQ(0, object->GetRefCount());
    EXPECT_EQ(1, object->AddRef());
    EXPECT_EQ(2, object->AddRef());
    EXPECT_FALSE(object->Release());
    EXPECT_EQ(0, deletions);
    EXPECT_TRUE(object->Release());
    EXPECT_EQ(1, deletions);
}

TEST(LRefCount, TheLastPointerToLetGoDeletes)
{
    int deletions = 0;
    {
        TPtr<Counted> first(new Counted(&deletions));
        EXPECT_EQ(1, first->GetRefCount());
        TPtr<Counted> copy = first;
        TPtr<LRefCount> base = first;
        // first, copy and base hold one reference each; once two let go, base alone keeps the
        // object alive.
        EXPECT_EQ(3, first->GetRefCount());
        copy.Reset();
        first = nullptr;
        EXPECT_EQ(0, deletions);
        EXPECT_EQ(1, base->GetRefCount());
        // A move hands the reference over, so the count stays 1 and the source ends empty.
        TPtr<LRefCount> moved = std::move(base);
        EXPECT_FALSE(base);
        EXPECT_EQ(1, moved->GetRefCount());
    }
    EXPECT_EQ(1, deletions);
}

TEST(LRefCount, ReferencesTakenAndDroppedOnManyThreadsDeleteOnce)
{
    int deletions = 0;
    TPtr<Counted> shared(new Counted(&deletions));
    std::vector<std::thread> threads;
    // Each lambda takes its copy on this thread, before shared is reset, so the count cannot reach
    // zero while threads are still starting.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([copy = shared]() mutable {
            for (int i = 0; i < 20000; ++i) {
                TPtr<Counted> extra = copy;
                extra.Reset();
            }
        });
    shared.Reset();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(1, deletions);
}
