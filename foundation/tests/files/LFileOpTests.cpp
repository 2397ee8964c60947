/*
 * Checks how a file operation object carries its path, open state and last error text from call to
 * call. After a failing call the test reads the text back, since the call itself returns only
 * false.
 */
#include "foundation/files/LFileOp.h"

#include "platform/win/tests/support/TestFolder.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/WinError.h"

#include <gtest/gtest.h>

#include <filesystem>

using QVFC::LFileOp;

TEST(LFileOp, PathTakenAsGivenAndPlainDelete)
{
    TempHome home;
    TestFolder dir;
    char buf[256] = "x";
    LFileOp fresh;
    EXPECT_FALSE(fresh.GetLastErrorText(buf, sizeof buf));
    // With no error recorded the call returns false but still overwrites the buffer, turning "x"
    // into an empty text.
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(fresh.Delete());
    fresh.GetLastErrorText(buf, sizeof buf);
    EXPECT_STREQ(buf, "Invalid path");

    const std::string path = dir / "Data.bin";
    LFileOp op((path + " ").c_str()); // the blank stays part of the name
    EXPECT_STREQ(op.GetPathText(), (path + " ").c_str());
    ASSERT_TRUE(op.SetPath(path.c_str()));
    ASSERT_TRUE(op.Open("w"));
    std::string upper = path;
    // "Data.bin" has eight characters, so only the file name changes case and the folder part
    // stays as it is.
    upper.replace(upper.size() - 8, 8, "DATA.BIN");
    EXPECT_TRUE(op.SetPath(upper.c_str())); // the same path in other letter case: still open
    EXPECT_TRUE(op.GetFlags() & FileOpCore::kOpen);
    EXPECT_FALSE(op.Open("x"));
    op.GetLastErrorText(buf, sizeof buf);
    EXPECT_STREQ(buf, "File already open");

    EXPECT_TRUE(op.Delete()); // closes the open file first
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(op.Delete());
    op.GetLastErrorText(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), Win32ErrorText(ERROR_FILE_NOT_FOUND));
    // The file was deleted above, so there is nothing left to rename.
    EXPECT_FALSE(op.Rename((dir / "y").c_str()));
}
