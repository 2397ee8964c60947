/*
 * Checks what a file information object reports for an empty path, a folder, a missing file and a
 * real file. One object is kept while its file grows and loses write permission, so its answers
 * must follow the disk and not a snapshot from construction.
 */
#include "foundation/files/LFileInfo.h"

#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace QVFC;

TEST(LFileInfo, FilesFoldersAndMissingPaths)
{
    TempHome home;
    EXPECT_FALSE(LFileInfo("").Exists());

    LFileInfo folder(home.Path().c_str());
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(folder.IsDirectory());
    EXPECT_FALSE(folder.IsFile());

    LFileInfo missing(home.File("missing.txt"));
    EXPECT_FALSE(missing.Exists());
    // A missing path still counts as a file, so IsFile alone does not show that anything exists.
    EXPECT_TRUE(missing.IsFile());
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(missing.GetModifiedTime().GetTime(), 0);
    EXPECT_FALSE(missing.Delete());
    EXPECT_EQ(missing.GetPath(), home.File("missing.txt"));

    std::string path = home.File(".data.txt");
    { std::ofstream(path) << "abc"; }
    LFileInfo file(path.c_str());
    EXPECT_EQ(file.GetSize(), 3u);
    { std::ofstream(path, std::ios::app) << "defg"; }
    EXPECT_EQ(file.GetSize(), 7u);
    // The leading dot of the name makes the file hidden.
    EXPECT_TRUE(file.IsHidden());
    EXPECT_TRUE(file.IsArchive());
    EXPECT_GT(file.GetModifiedTime().GetTime(), 0);
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_TRUE(LFileInfo(home.File("*.txt")).Exists()); // wildcards report the first match
    EXPECT_TRUE(file.Delete());
    // A successful Delete clears the path, while the failed one above kept it.
    EXPECT_TRUE(file.GetPath().empty());
    EXPECT_FALSE(LFileInfo(path.c_str()).Exists());
}
