#include "platform/win/WinHandle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int> g_released;
int Release(int handle)
{
    g_released.push_back(handle);
    return handle == 13 ? -1 : 0; // 13 stands for a handle the system refuses to close
}
using Owner = WinOwner<int, &Release, -1>;
} // namespace

TEST(WinOwner, ReleasesEachHandleOnceAndPassesItsAnswerOn)
{
    g_released.clear();
    {
        Owner a(1), b(2), c(13), none;
        Owner moved(std::move(a));
        EXPECT_FALSE(a.Valid());
        b = std::move(moved); // b's 2 is released, b now holds 1
        EXPECT_EQ(b.Get(), 1);
        EXPECT_FALSE(c.Close());
        EXPECT_TRUE(c.Close()); // nothing held any more
        EXPECT_TRUE(none.Close());
        Owner kept(5);
        EXPECT_EQ(kept.Release(), 5);
    }
    EXPECT_EQ(g_released, (std::vector<int>{2, 13, 1}));
}
