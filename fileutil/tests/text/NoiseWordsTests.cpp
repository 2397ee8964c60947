// The noise-word list: its file's lines, a missing file, the default path.
#include "fileutil/text/CNoiseWords.h"
#include "foundation/files/ShellFolders.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Each case is loaded through a new CNoiseWords, so no words carry over from the one before.
TEST(NoiseWords, LinesOfTheFileAreTheWords)
{
    TestFolder dir;
    const NoiseWordMap three = {{"the", 0}, {"and", 0}, {"of", 0}};
    struct SCase {
        std::string bytes;
        NoiseWordMap words;
    };
    // CR and LF both end a word, and the empty pieces between them are dropped. Spaces, tabs and
    // capitals stay part of the word, with no trimming or folding.
    const std::vector<SCase> cases = {
        {"the\nand\nof\n", three},
        {"the\nand\nof", three},
        {"the\r\nand\r\nof\r\n", three},
        {"the\r\rand\n\n\nof", three},
        {" the\tAND \n", {{" the\tAND ", 0}}},
        {"", {}},
    };
    for (const SCase& c : cases) {
        const std::string path = dir / "noise-words.txt";
        TestFolder::Write(path, c.bytes);
        CNoiseWords list;
        list.SetPath(path);
        const NoiseWordMap* words = list.Get();
        ASSERT_NE(nullptr, words) << c.bytes;
        EXPECT_EQ(c.words, *words) << c.bytes;
    }
}

TEST(NoiseWords, AMissingFileIsCreatedEmpty)
{
    TestFolder dir;
    const std::string path = dir / "noise-words.txt";
    CNoiseWords list;
    list.SetPath(path);
    NoiseWordMap words{{"kept", 0}};
    ASSERT_TRUE(list.Load(words));
    // Load adds to the map it is given and does not clear it: the entry put in beforehand survives
    // an empty file.
    EXPECT_EQ((NoiseWordMap{{"kept", 0}}), words);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(0u, std::filesystem::file_size(path));

    // A file that cannot be made gives false and nothing.
    CNoiseWords none;
    // The parent folder does not exist, so the list's file cannot be created there.
    none.SetPath(dir / "no-folder/noise-words.txt");
    EXPECT_EQ(nullptr, none.Get());
    // Assigned words serve Get without a file, even after a load that failed.
    none.Assign({{"a", 0}});
    ASSERT_NE(nullptr, none.Get());
    EXPECT_EQ(1u, none.Get()->size());
}

TEST(NoiseWords, TheDefaultFileLiesInTheSharedDocumentsFolder)
{
    TestFolder home;
    const char* before = std::getenv("TAVREL_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    ::setenv("TAVREL_HOME", home.Path().c_str(), 1);
    // The folder paths must be worked out again after the variable changes, here and after it is
    // restored below.
    QVFC::InitShellFolderPaths();
    EXPECT_EQ(home.Path() + "/common/Documents/noise-words.txt", CNoiseWords::DefaultPath());
    CNoiseWords list;
    ASSERT_NE(nullptr, list.Get());
    EXPECT_TRUE(std::filesystem::is_regular_file(home.Path() + "/common/Documents/noise-words.txt"));
    if (before)
        ::setenv("TAVREL_HOME", saved.c_str(), 1);
    else
        ::unsetenv("TAVREL_HOME");
    QVFC::InitShellFolderPaths();
}
