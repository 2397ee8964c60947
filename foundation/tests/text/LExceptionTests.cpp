/*
 * Pins the text and code the exception types carry. The system form reads errno and the Win32 form
 * reads the last error at construction, so each test sets that value just before it builds the
 * exception.
 */
#include "foundation/text/LException.h"

#include "platform/win/WinError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace QVFC;

TEST(LException, MessagesAndCodes)
{
    EXPECT_EQ(LException().Message(), "");
    EXPECT_EQ(LFileException("x.ini").Message(), "x.ini");

    errno = 2;
    LSystemException withCode("open failed ");
    EXPECT_EQ(withCode.ErrorCode(), 2);
    EXPECT_EQ(withCode.Message(), LString("open failed ") + ErrnoText(2));
    errno = 0;
    LSystemException noCode("open failed ");
    EXPECT_EQ(noCode.ErrorCode(), 0);
    EXPECT_EQ(noCode.Message(), "open failed ");
}

TEST(LException, Win32FormsAndPolymorphism)
{
    LWin32Exception bare(5, nullptr);
    // An explicit code is used as given, and a null prefix leaves the bare system text.
    EXPECT_EQ(bare.ErrorCode(), 5);
    EXPECT_EQ(bare.Message(), Win32ErrorText(5));
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        throw LWin32Exception("Opening key");
    } catch (const LSystemException& e) {
        EXPECT_EQ(e.ErrorCode(), 5);
        // rfind from position 0 can match only at the start, which makes this a prefix check.
        EXPECT_EQ(e.Message().rfind("Opening key: ", 0), 0u);
        const LException& base = e;
        EXPECT_EQ(base.Message(), e.Message());
    }
}
