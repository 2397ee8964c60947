/*
 * Checks the per-thread last error, its message texts and the mappings from errno and to HRESULT.
 */
#include "platform/win/WinError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

TEST(WinError, LastErrorIsPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at neither expected value, so the 0 must come from the new thread.
    DWORD seen = 1234;
    std::thread([&] { seen = GetLastError(); }).join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(WinError, TextsEndInLineBreakAndUnknownIsEmpty)
{
    EXPECT_EQ(Win32ErrorText(ERROR_ACCESS_DENIED), "Access is denied.\r\n");
    EXPECT_EQ(Win32ErrorText(0xDEADu), "");
    EXPECT_EQ(Win32ErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
}
