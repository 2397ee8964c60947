// Folder and file names of the index tree and the numbering of its files.
#include "wordindex/files/WordIndexFiles.h"

#include <gtest/gtest.h>

namespace WIF = WordIndexFiles;

TEST(WordIndexFiles, WordsLieInTheirNumberedFiles)
{
    struct Case {
        // The words per file bear on the raw file number alone: ids 7 with 0 and 7 with 1 give the
        // same pair.
        uint32_t wordId, wordsPerFile, indexFile, rawFile;
    };
    // File numbers begin at 1. An index file takes 256 ids, so 255 is the last in file 1 and 256
    // opens file 2. With 16 words per raw file, id 255 gives 255 / 16 + 1 = 16 and 256 gives 17.
    // The highest id checks that nothing overflows: 0xFFFFFFFF / 256 + 1 = 0x1000000.
    const Case cases[] = {
        {1, 16, 1, 1},     {15, 16, 1, 1},   {16, 16, 1, 2},  {255, 16, 1, 16},
        {256, 16, 2, 17},  {511, 16, 2, 32}, {512, 16, 3, 33}, {7, 0, 1, 8}, // 0 words per file is taken as 1
        {7, 1, 1, 8},      {0xFFFFFFFF, 256, 0x1000000, 0x1000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.indexFile, WIF::WordIndexFileNumber(c.wordId)) << c.wordId;
        EXPECT_EQ(c.rawFile, WIF::RawFileNumber(c.wordId, c.wordsPerFile)) << c.wordId << "/" << c.wordsPerFile;
    }
    EXPECT_EQ(1u, WIF::ImageCacheFileNumber(255));
    EXPECT_EQ(2u, WIF::ImageCacheFileNumber(256));
    EXPECT_EQ(16u, WIF::kDefaultWordsPerRawFile);
}

TEST(WordIndexFiles, NamesFollowTheirPatterns)
{
    const std::string main = WIF::MainFolder("/cases/Case.dir");
    struct Case {
        std::string got, want;
    };
    // A main folder comes out the same whether or not the case folder ends in a slash. The folder
    // names end in one themselves, and the joined paths must not show a second.
    const Case cases[] = {
        {main, "/cases/Case.dir/words.ftr/"},
        {WIF::MainFolder("/cases/Case.dir/"), "/cases/Case.dir/words.ftr/"},
        {WIF::IndexFolder(main, 12), "/cases/Case.dir/words.ftr/12/"},
        {WIF::IndexFolder(main, 0), "/cases/Case.dir/words.ftr/0/"},
        {WIF::WordWheelFolder(main, 4294967295u), "/cases/Case.dir/words.ftr/wheel.4294967295/"},
        {WIF::OlderWordWheelFolder(main), "/cases/Case.dir/words.ftr/wheel/"},
        {WIF::WordIndexFileName(1), "1.wix"},
        {WIF::RawHitFileName(20), "20.wir"},
        {WIF::ImageCacheFileName(3), "3.vtc"},
        {WIF::WordWheelFileName(9), "9.idz"},
        {WIF::OlderWordWheelFileName(9), "9.idx"},
        {WIF::WordWheelTextFileName(10), "10.wrd"},
        {WIF::FilePath(WIF::IndexFolder(main, 2), WIF::kLookDoc), "/cases/Case.dir/words.ftr/2/lookdoc.idx"},
        {WIF::FilePath(main, WIF::kWordsPerFile), "/cases/Case.dir/words.ftr/WordsPerFile.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, c.got);
}
