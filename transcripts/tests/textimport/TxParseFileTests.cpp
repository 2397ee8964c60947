// Reading an existing transcript for the structure import: places by printed page number, the
// transcript as numbered text lines, and the import's locale.
#include "platform/registry/tests/TempHome.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/textimport/CParseInput.h"
#include "transcripts/textimport/CTXParseFile.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptLocationTranslator.h"
#include "transcripts/textimport/CTxImportLocale.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include "fileutil/files/XErrHandler.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using txtest::Page;
using txtest::Transcript;

namespace {

// Pages of 25 numbered lines, printed from firstPrinted.
Transcript Pages(int count, int firstPrinted)
{
    Transcript t;
    for (int i = 0; i < count; ++i) {
        Page p;
        p.printedNumber = firstPrinted + i;
        // Line numbers start at 1, while the page number in the text is the zero-based index:
        // Pages(5, 102) prints 102 on the page whose lines say "of page 0".
        for (int n = 1; n <= 25; ++n)
            p.lines.push_back({n, "Q. Line " + std::to_string(n) + " of page " + std::to_string(i), ""});
        t.pages.push_back(p);
    }
    return t;
}

std::string Write(TestFolder& folder, const Transcript& t, const char* name = "t.ptx")
{
    const std::string path = folder.Path() + "/" + name;
    txtest::WriteFile(path, txtest::BuildPlain(t));
    return path;
}

// Uses of the reader the manager holds first; 0 when it holds none.
int HeadUses(CTXSessionMgr& manager)
{
    return manager.GetListHead() ? manager.GetListHead()->GetUseCount() : 0;
}

} // namespace

// Translation is tried in two ways: with a transcript the translator opens through a manager and
// must give back, and with one the caller already holds and keeps.
TEST(TxLocationTranslator, PageIndexBecomesPrintedNumber)
{
    TestFolder folder;
    const std::string path = Write(folder, Pages(5, 102));
    CTXSessionMgr manager;
    {
        // The inner scope ends the translator's life before the use count is read again after it,
        // since its destructor is what releases the reader.
        CTranscriptLocationTranslator translator(7, path.c_str(), &manager);
        CTranscriptPoint result;
        ASSERT_TRUE(translator.Translate(7, CTranscriptPoint(3, 12, 40), result));
        EXPECT_EQ(result, CTranscriptPoint(105, 12, 0));
        // Five pages have indexes 0 to 4, so 5 is the first one out of range.
        EXPECT_FALSE(translator.Translate(7, CTranscriptPoint(5, 1, 0), result)) << "beyond the last page";
        EXPECT_FALSE(translator.Translate(8, CTranscriptPoint(0, 1, 0), result)) << "another transcript";

        uint32_t packed = 0;
        // The callback form carries the translator as an integer and the points in packed form, so
        // the result has to be unpacked before it is compared; index 0 gives 102.
        ASSERT_TRUE(CTranscriptLocationTranslator::TranslateCallback(reinterpret_cast<uintptr_t>(&translator), 7,
                                                                     CTranscriptPoint(0, 3, 9).GetPacked(), packed));
        EXPECT_EQ(CTranscriptPoint(packed), CTranscriptPoint(102, 3, 0));
        // A zero in place of the translator must be answered with false, not dereferenced.
        EXPECT_FALSE(CTranscriptLocationTranslator::TranslateCallback(0, 7, 0, packed));
        EXPECT_EQ(HeadUses(manager), 1);
    }
    EXPECT_EQ(HeadUses(manager), 0) << "the owned transcript is given back";

    // Without a manager, or with a path that has no file, construction still goes through and the
    // failure shows in Translate.
    CTranscriptLocationTranslator none(7, path.c_str(), nullptr);
    CTranscriptPoint result;
    EXPECT_FALSE(none.Translate(7, CTranscriptPoint(0, 1, 0), result));
    CTranscriptLocationTranslator missing(7, (folder.Path() + "/none.ptx").c_str(), &manager);
    EXPECT_FALSE(missing.Translate(7, CTranscriptPoint(0, 1, 0), result));

    CTXFile* open = manager.FindOrOpen(path.c_str(), nullptr);
    ASSERT_NE(open, nullptr);
    {
        // Passing an open CTXFile instead of a path and a manager leaves the use taken by
        // FindOrOpen untouched, so the Release below is the one that balances it.
        CTranscriptLocationTranslator borrowed(7, open);
        ASSERT_TRUE(borrowed.Translate(7, CTranscriptPoint(1, 25, 0), result));
        EXPECT_EQ(result, CTranscriptPoint(103, 25, 0));
    }
    EXPECT_EQ(open->GetUseCount(), 1) << "a borrowed transcript stays the caller's";
    manager.Release(open);
}

TEST(TxParseFile, ReadsEveryLineWithPositionsAcrossPages)
{
    TempHome home;
    TestFolder folder;
    Transcript t = Pages(2, 1);
    t.pages[0].lines[0].text = "Q. Yes.";
    const std::string path = Write(folder, t);
    std::vector<int64_t> positions;
    std::vector<int> lineNumbers;
    {
        CTXParseFile file;
        ASSERT_TRUE(file.Open(path.c_str(), XFile::modeRead));
        char buffer[256];
        // Seven characters of text and the line end make 8. The count includes no terminating
        // zero, hence the explicit length when the string is built.
        ASSERT_EQ(file.Read(buffer, sizeof buffer), 8);
        EXPECT_EQ(std::string(buffer, 8), "Q. Yes.\n");
        ASSERT_EQ(file.Read(buffer, sizeof buffer), 8) << "a read stays on its line";
        do {
            file.Read(buffer, sizeof buffer);
            positions.push_back(file.GetPosition());
            lineNumbers.push_back(file.GetLineNumber());
        } while (file.NextLine());
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 0) << "no page, nothing to read";
        EXPECT_EQ(file.GetUnnumberedPageCount(), 0);
    }
    ASSERT_EQ(positions.size(), 50u);
    for (size_t i = 0; i < positions.size(); ++i) {
        // Positions run on across pages while line numbers restart: entry 25, the first line of
        // the second page, has position 26 and line number 1.
        EXPECT_EQ(positions[i], static_cast<int64_t>(i + 1));
        EXPECT_EQ(lineNumbers[i], static_cast<int>(i % 25) + 1);
    }
    EXPECT_EQ(HeadUses(*ZelGetSessionMgr()), 0) << "the reader went back to the session manager";
}

TEST(TxParseFile, TokenLinesCountWordsAndUnnumberedPages)
{
    TempHome home;
    TestFolder folder;
    Transcript t = Pages(3, 1);
    // Two lines here and 25 on each of the other two pages add up to the 52 lines counted after
    // the loop.
    t.pages[0].lines.resize(2);
    t.pages[0].lines[0].text = "Q. Did you   see it?";
    t.pages[0].lines[1].text = "";
    t.pages[1].texts = true;
    t.pages[1].flags = QVFC::CTranscriptPage::flagNoLineNumbers;
    t.pages[2].texts = true;
    t.pages[2].flags = QVFC::CTranscriptPage::flagNoLineNumbers;
    const std::string path = Write(folder, t);

    CTXParseFile file;
    ASSERT_TRUE(file.Open(path.c_str(), XFile::modeRead));
    std::vector<STextToken> tokens;
    std::vector<std::pair<int, int>> counts;
    do {
        CTranscriptTokenizer tokenizer;
        // A fresh tokenizer is attached to the same file for each line, so it is file.NextLine
        // that moves on, not the tokenizer.
        ASSERT_TRUE(tokenizer.Attach(&file, true));
        int tokenCount = -1, wordCount = -1;
        ASSERT_TRUE(ReadTokenLine(tokenizer, tokens, tokenCount, wordCount));
        counts.emplace_back(tokenCount, wordCount);
        if (counts.size() == 1) {
            // The vector is reused between lines and may be longer than the count, so the last
            // token is found through tokenCount and not through tokens.back().
            ASSERT_GE(tokens.size(), static_cast<size_t>(tokenCount));
            EXPECT_EQ(tokens[static_cast<size_t>(tokenCount) - 1].kind, TK_NEWLINE);
        }
    } while (file.NextLine());
    ASSERT_EQ(counts.size(), 52u);
    // "Q", ".", blank, "Did", blank, "you", blanks, "see", blank, "it", "?", line end.
    EXPECT_EQ(counts[0], std::make_pair(12, 7));
    EXPECT_EQ(counts[1], std::make_pair(1, 0)) << "an empty line is its line end";
    EXPECT_EQ(file.GetUnnumberedPageCount(), 2);
}

TEST(TxParseFile, WrappedLinesReadAsThePageGivesThemByIndex)
{
    TempHome home;
    TestFolder folder;
    Transcript t = Pages(2, 1);
    t.pages[0].lines = {{1, "first part\nsecond part\nthird", ""}, {2, "", ""}, {3, "Q. Next.", ""}};
    const std::string path = Write(folder, t);
    CTXSessionMgr manager;
    CTXFile* reader = manager.FindOrOpen(path.c_str(), nullptr);
    ASSERT_NE(reader, nullptr);
    CTXFile::CTranscriptPage* page = reader->GetPage(0);
    ASSERT_NE(page, nullptr);
    std::vector<std::pair<std::string, int>> expected;
    for (int i = 0; i < page->GetPhysicalLineCount(); ++i) {
        char text[64];
        int offset = 0, number = 0;
        int32_t kind = 0;
        // The limit of 5 is below the length of "first part" and equals the one given to Read
        // later, so both ways must cut the text alike.
        page->GetPhysicalLine(i, text, 5, &offset, &number, &kind);
        expected.emplace_back(std::string(text) + "\n", number);
    }
    reader->ReleasePage(page);
    manager.Release(reader);
    ASSERT_EQ(expected.size(), 5u);

    CTXParseFile file;
    ASSERT_TRUE(file.Open(path.c_str(), XFile::modeRead));
    std::vector<std::pair<std::string, int>> read;
    for (size_t i = 0; i < expected.size(); ++i) {
        char buffer[6];
        const int n = file.Read(buffer, 5);
        read.emplace_back(std::string(buffer, static_cast<size_t>(n)), file.GetLineNumber());
        ASSERT_TRUE(file.NextLine());
    }
    // The empty numbered line keeps the number read before it, as the page answers nothing for it.
    expected[3].second = expected[2].second;
    EXPECT_EQ(read, expected);
    // Five NextLine calls leave the five physical lines of page 0 behind, which puts the file on
    // the next page.
    EXPECT_EQ(file.GetPageIndex(), 1);
}

TEST(TxParseFile, OpenFailuresNameTheirCause)
{
    TempHome home;
    TestFolder folder;
    struct Case {
        const char* name;
        bool firstPageMissing;
        const char* code;
        const char* text;
    };
    for (const Case& c : {Case{"none.ptx", false, "TPF_SESSIONERR", "Could not get transcript file session."},
                          Case{"nopage.ptx", true, "TPF_OPENERR",
                               "Could not retrieve first page of imported transcript."}}) {
        std::string path = folder.Path() + "/" + c.name;
        if (c.firstPageMissing) {
            Transcript t = Pages(2, 1);
            // The transcript still has two pages and lacks just the record of the first, so the
            // session opens and the failure comes from fetching that page.
            t.pages[0].noRecord = true;
            path = Write(folder, t, c.name);
        }
        XErrHandler handler;
        XErrorHandlerScope scope(&handler);
        CTXParseFile file;
        EXPECT_FALSE(file.Open(path.c_str(), XFile::modeRead)) << c.name;
        EXPECT_EQ(handler.GetName(), c.code);
        EXPECT_EQ(handler.GetText(), c.text);
        char buffer[16];
        // After a failed Open the object must still answer calls: reading gives 0 bytes and there
        // is no next line.
        EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
        EXPECT_FALSE(file.NextLine());
    }
    EXPECT_EQ(HeadUses(*ZelGetSessionMgr()), 0);
}

TEST(TxImportLocale, SettingsChooseCategoryAndNameAndTheThreadGetsItsLocaleBack)
{
    constexpr int kUnset = -100; // no "LocaleCategory1" value stored
    struct Case {
        int category1;
        int category2;
        const char* name;
        // The category expected once the stored value is brought into the range 0 to 5: 9 becomes
        // 5 and -3 becomes 0. With nothing stored it is 2.
        int clamped;
    };
    for (const Case& c : {Case{kUnset, -1, nullptr, 2}, Case{9, -1, "en_US.UTF-8", 5}, Case{-3, -1, "en_US.UTF-8", 0},
                          Case{2, 4, "de_DE.UTF-8", 2}}) {
        TempHome home;
        CParseInput writer(false);
        if (c.category1 != kUnset) {
            ASSERT_TRUE(writer.WriteInt("LocaleCategory1", c.category1));
        }
        ASSERT_TRUE(writer.WriteInt("LocaleCategory2", c.category2));
        if (c.name) {
            ASSERT_TRUE(writer.WriteString("LocaleSetting", c.name));
        }
        const std::string wanted = c.name ? c.name : "C";
        // Copied into a string, since a later setlocale call may overwrite the buffer it returns.
        const std::string before = setlocale(LC_ALL, nullptr);
        {
            CTxImportLocale locale;
            EXPECT_EQ(locale.QueryLocale(c.clamped), wanted) << c.category1;
            if (c.category2 >= 0) {
                EXPECT_EQ(locale.QueryLocale(c.category2), wanted);
            }
            if (c.clamped != CTxImportLocale::catAll) {
                EXPECT_EQ(locale.QueryLocale(CTxImportLocale::catCollate), "C") << "other categories stay";
            }
        }
        EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
    }
}

TEST(TxImportLocale, OtherThreadsAndUnknownNamesKeepTheirLocale)
{
    TempHome home;
    CParseInput writer(false);
    // No "LocaleCategory1" is stored, so the default category applies; the change in MB_CUR_MAX
    // below shows that it is the character type one.
    ASSERT_TRUE(writer.WriteString("LocaleSetting", "en_US.UTF-8"));
    ASSERT_EQ(MB_CUR_MAX, 1u) << "the tests run in the C locale";
    {
        CTxImportLocale locale;
        EXPECT_GT(MB_CUR_MAX, 1u) << "the importing thread classifies as UTF-8";
        size_t other = 0;
        std::thread([&] { other = MB_CUR_MAX; }).join();
        EXPECT_EQ(other, 1u) << "another thread is untouched";
        locale.Init(CTxImportLocale::catCType, "xx_NOWHERE");
        EXPECT_EQ(locale.QueryLocale(CTxImportLocale::catCType), "en_US.UTF-8") << "an unknown name changes nothing";
        EXPECT_EQ(locale.QueryLocale(CTxImportLocale::catAll),
                  "LC_CTYPE=en_US.UTF-8;LC_NUMERIC=C;LC_TIME=C;LC_COLLATE=C;LC_MONETARY=C;LC_MESSAGES=C");
        // Numbers out of range are clamped here as well: 9 gives the name of category 5 and -1
        // that of category 0.
        EXPECT_STREQ(CTxImportLocale::CategoryName(9), "LC_TIME");
        EXPECT_STREQ(CTxImportLocale::CategoryName(-1), "LC_ALL");
    }
    EXPECT_EQ(MB_CUR_MAX, 1u);
}
