/*
 * Builds a folder with a file, a subfolder and two links, then asks GetFileAttributes and
 * IsRegularFile about each path. The two answers are checked side by side because they can differ:
 * a device has normal attributes yet is no regular file.
 */
#include "platform/win/WinError.h"
#include "platform/win/WinFileAttributes.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(WinFileAttributes, FoldersFilesAndNothing)
{
    TestFolder folder;
    const fs::path root = folder.Path();
    std::ofstream(root / "file.txt") << "x";
    fs::create_directory(root / "sub");
    fs::create_symlink(root / "file.txt", root / "link");
    // Nothing named "gone" is ever made, so following this link fails and the path counts as
    // absent.
    fs::create_symlink(root / "gone", root / "dangling");

    struct Row {
        std::string path;
        DWORD attributes;
        bool regular;
    } rows[] = {
        {(root / "file.txt").string(), FILE_ATTRIBUTE_NORMAL, true},
        {(root / "sub").string(), FILE_ATTRIBUTE_DIRECTORY, false},
        {(root / "sub/").string(), FILE_ATTRIBUTE_DIRECTORY, false},
        {(root / "link").string(), FILE_ATTRIBUTE_NORMAL, true},     // followed
        {(root / "dangling").string(), INVALID_FILE_ATTRIBUTES, false},
        {(root / "missing").string(), INVALID_FILE_ATTRIBUTES, false},
        {(root / "file.txt/below").string(), INVALID_FILE_ATTRIBUTES, false},
        {"", INVALID_FILE_ATTRIBUTES, false},
        {"/dev/null", FILE_ATTRIBUTE_NORMAL, false}, // a device is no regular file
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.attributes, GetFileAttributes(row.path.c_str())) << row.path;
        EXPECT_EQ(row.regular, IsRegularFile(row.path.c_str())) << row.path;
    }
    // Cleared first, so the code read below must come from this failing call and not from an
    // earlier row.
    SetLastError(0);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes((root / "missing").string().c_str()));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    // A null path is answered like a missing file, without a crash.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes(nullptr));
    EXPECT_FALSE(IsRegularFile(nullptr));
}
