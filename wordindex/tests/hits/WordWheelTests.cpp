// The word-wheel writers: the two files byte for byte against the test builder, noise words,
// pseudo pages, reading order, and the memory writer's result sets.
#include "platform/win/tests/support/TestFolder.h"
#include "wordindex/hits/WordWheelWriters.h"
#include "wordindex/tests/support/IndexFileBuilder.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The high half decides first when two values are compared as numbers, so anything in page 1 sorts
// below page 2. The cast comes before the shift because a uint16_t would be promoted to int, and a
// value from 0x8000 up would then be shifted into the sign bit.
uint32_t Box(uint16_t hi, uint16_t lo) { return uint32_t(hi) << 16 | lo; }

// Writes the word map as the per-document store does.
void WriteWheel(const std::string& folder, uint32_t docId, uint32_t localId, uint32_t type, const WordMap& words,
                const NoiseWordMap* noise)
{
    CWordWheelFileWriter writer(folder, docId, localId, type);
    // ASSERT leaves this helper only, not the test that called it; the test goes on and then fails
    // at its comparison of the files.
    ASSERT_TRUE(writer.OpenForWrite());
    writer.WriteWords(words, noise);
    writer.Finish();
    writer.Close();
}

} // namespace

TEST(WordWheelFileWriter, FilesMatchTheBuilderByteForByte)
{
    TestFolder dir;
    // The writer puts the file name directly behind the folder text, so the slash has to be part
    // of it.
    const std::string folder = dir.Path() + "/";
    // A word with three occurrences, then one with one; transcript places (page 0).
    const WordMap words = {
        {"alpha", {{Box(2, 0x0305), 11, 0}, {Box(1, 0x0100), 12, 0}, {Box(1, 0x0203), 13, 0}}},
        {"beta", {{Box(1, 0x0101), 14, 0}}},
        {"the", {{Box(1, 0x0102), 15, 0}}},
    };
    // "the" stands at 1/0x0102, between the occurrences numbered 1 and 2. It takes neither a word
    // number nor a running number, so 1/0x0203 still gets 2.
    const NoiseWordMap noise = {{"the", 0}};
    WriteWheel(folder, 7, 40, 1, words, &noise);

    witest::CIndexBytes wrd;
    // Words come in map order, and two zero bytes close the file.
    wrd.Text("alpha").Text("beta").Byte(0).Byte(0);
    EXPECT_EQ(wrd.Str(), witest::ReadIndexFile(folder + "7.wrd"));
    // Running numbers in position order: 1/0x0100 (0), 1/0x0101 (1), 1/0x0203 (2), 2/0x0305 (3).
    const std::string idz = witest::WordWheelRowEx(1, 40, Box(2, 0x0305), 11, 3, 0) +
                            witest::WordWheelRowEx(1, 40, Box(1, 0x0100), 12, 0, 0) +
                            witest::WordWheelRowEx(1, 40, Box(1, 0x0203), 13, 2, 0) +
                            witest::WordWheelRowEx(2, 40, Box(1, 0x0101), 14, 1, 0);
    // Rows stay grouped by word, in the order the occurrences were given; they are not sorted by
    // position. Only the running number carries the reading order. Word numbers start at 1, the
    // file name comes from the document id 7, and the rows carry the local id 40.
    EXPECT_EQ(idz, witest::ReadIndexFile(folder + "7.idz"));
}

TEST(WordWheelFileWriter, AllNoiseGivesTwoZeroBytesAndNoRows)
{
    TestFolder dir;
    const NoiseWordMap noise = {{"a", 0}, {"of", 0}};
    WriteWheel(dir.Path() + "/", 3, 1, 1, {{"a", {{1, 0, 0}}}, {"of", {{2, 0, 0}}}}, &noise);
    // The closing zero bytes are written even when no word is left, so the words file is never
    // empty.
    EXPECT_EQ(std::string(2, '\0'), witest::ReadIndexFile(dir / "3.wrd"));
    EXPECT_EQ("", witest::ReadIndexFile(dir / "3.idz"));
}

TEST(WordWheelFileWriter, ContentTypesReplaceThePlace)
{
    TestFolder dir;
    // With type 4 both places, 0x12345678 and 7, come out as 0xFFFE0000, whereas the type 1 rows
    // above keep theirs. The null noise map means that no word is filtered. Position 30 is written
    // first but gets running number 1, because 10 precedes it.
    WriteWheel(dir.Path() + "/", 1, 2, 4, {{"word", {{30, 0x12345678, 3}, {10, 7, 3}}}}, nullptr);
    const std::string idz = witest::ReadIndexFile(dir / "1.idz");
    EXPECT_EQ(witest::WordWheelRowEx(1, 2, 30, 0xFFFE0000, 1, 3) + witest::WordWheelRowEx(1, 2, 10, 0xFFFE0000, 0, 3),
              idz);
}

TEST(WordWheelFileWriter, WhenTheRowsFileCannotBeMadeNoWordsFileIsMade)
{
    TestFolder dir;
    // In place before OpenForWrite, so that the message of the failed open can be counted.
    witest::CLogScope log;
    const std::string folder = dir / "missing/";
    CWordWheelFileWriter writer(folder, 9, 1, 1);
    // The rows file is tried first, and its failure ends the opening with a single error that
    // names the .idz path.
    EXPECT_FALSE(writer.OpenForWrite());
    EXPECT_EQ(1, log.Count("fopen() failed opening " + folder + "9.idz", CXLOG_ERROR));
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(std::filesystem::exists(folder + "9.wrd"));
}

TEST(WordWheelReadingOrder, WordBoxesByLineThenLeftToRight)
{
    // Boxes: page 1 line one (tops 100, 104; height 20) right then left; page 1 lower line;
    // page 2 first. position y1 << 16 | x1, place y2 << 16 | x2.
    std::vector<SWordWheelRowEx> rows = {
        {1, 1, Box(104, 300), Box(124, 340), 0, 1}, // line one, right
        {2, 1, Box(100, 50), Box(120, 90), 0, 1},   // line one, left
        {3, 1, Box(0, 10), Box(20, 30), 0, 2},      // page 2
        {4, 1, Box(200, 10), Box(220, 30), 0, 1},   // lower line, far left
    };
    // The numbers are written into the rows where they stand; no row moves. The page decides
    // before the position: the box on page 2 has the smallest position of the four and still comes
    // last.
    CWordWheelWriterBase::NumberRows(rows.data(), rows.size());
    EXPECT_EQ(1u, rows[0].runningNumber);
    EXPECT_EQ(0u, rows[1].runningNumber);
    EXPECT_EQ(3u, rows[2].runningNumber);
    EXPECT_EQ(2u, rows[3].runningNumber);
}

TEST(WordWheelReadingOrder, TextRowsRankByPositionThenRowWhateverTheirSpread)
{
    // Each case against a stable sort by position: runs of one word in reading order, equal
    // positions, the widest range, one crowded bucket beside a far row, and scattered values.
    std::vector<std::vector<uint32_t>> cases = {
        {7},
        {5, 5, 5, 5},
        {0, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFF, 0},
        {0x100, 0x305, 0x20A, 0x101, 0x30C, 0x210, 0x102, 0x300},
    };
    // Every third row gets a value from 1000 to 1006 and the others stay at 1000, so close and
    // equal positions mix. The one row near the top of the range then stretches the spread to
    // almost 32 bits.
    std::vector<uint32_t> crowded(40, 1000);
    for (size_t i = 0; i < crowded.size(); i += 3)
        crowded[i] = 1000 + uint32_t(i % 7);
    crowded.push_back(0xFFFFFF00);
    cases.push_back(crowded);
    std::vector<uint32_t> scattered;
    // A fixed start value and unsigned arithmetic, which wraps by definition, give the same rows
    // on every run.
    uint32_t x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        // Every fifth value uses the full range. For the others the shift leaves 12 bits and the
        // mask keeps 8 of them, so 2400 rows share at most 256 values and ties are certain.
        scattered.push_back(i % 5 == 0 ? x : (x >> 20) & 0x3FF0F);
    }
    cases.push_back(scattered);
    for (const std::vector<uint32_t>& positions : cases) {
        // The running number starts at 99, which is no valid rank in the small cases, so a row
        // that was passed over shows up there.
        std::vector<SWordWheelRowEx> rows;
        for (uint32_t position : positions)
            rows.push_back(SWordWheelRowEx{1, 1, position, 0xFFFF0000u, 99, 3});
        // Holds row indices, so that order[rank] is the row expected to carry that rank.
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Stability is the rule for ties: equal positions are numbered in row order. The positions
        // 0, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFF, 0 must therefore get the numbers 0, 3, 2, 4, 1.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return positions[a] < positions[b]; });
        CWordWheelWriterBase::NumberRows(rows.data(), rows.size());
        for (size_t rank = 0; rank < order.size(); ++rank)
            ASSERT_EQ(rank, rows[order[rank]].runningNumber) << "case of " << positions.size() << " rows";
    }
}

TEST(WordWheelMemWriter, ResultSetsOverTheBlocks)
{
    const WordMap words = {{"apple", {{5, 0, 0}, {1, 0, 0}}}, {"noise", {{2, 0, 0}}}, {"zed", {{3, 0, 0}}}};
    const NoiseWordMap noise = {{"noise", 0}};
    // Declared outside the block below, because the result sets have to remain readable after the
    // writer that made them is gone.
    std::shared_ptr<CMemWordWheelResultSet> rows;
    std::shared_ptr<CMemWordWheelNamesResultSet> names;
    {
        CWordWheelMemWriter writer(8, 1);
        writer.AppendWords(words, &noise);
        writer.Finish();
        rows = writer.GetResultSet();
        names = writer.GetNamesResultSet();
    }
    ASSERT_EQ(3u, rows->GetCount());
    // A row takes 22 bytes, so three rows make 66.
    EXPECT_EQ(66u, rows->GetSize());
    // Positions 1, 3 and 5 rank 0, 1 and 2, so the first apple row gets 2. The noise word uses up
    // no number, which is why "zed" is word 2.
    EXPECT_EQ((SWordWheelRowEx{1, 8, 5, 0, 2, 0}), rows->GetAt(0).Get());
    EXPECT_EQ((SWordWheelRowEx{1, 8, 1, 0, 0, 0}), rows->GetAt(1).Get());
    EXPECT_EQ((SWordWheelRowEx{2, 8, 3, 0, 1, 0}), rows->GetAt(2).Get());
    // The length is given because the text holds zero bytes: 5 + 1 for "apple" and 3 + 1 for
    // "zed". Without it the string would end at the first zero.
    EXPECT_EQ(std::string("apple\0zed\0", 10),
              std::string(reinterpret_cast<const char*>(names->GetData()), names->GetSize()));

    // Five rows give 110 bytes.
    std::shared_ptr<uint8_t[]> block(new uint8_t[110]());
    // The second argument counts rows, not bytes.
    CMemWordWheelResultSet five(block, 5);
    EXPECT_EQ(110u, five.GetSize());
    EXPECT_EQ(5u, five.GetCount());
}
