/*
 * Runs the text converters on small generated transcripts and compares the outcome with the
 * expected pages, warnings, questions and errors. Most tests follow one path: a text is written to
 * a temporary folder, Convert turns it into a body file, FinalizeTranscript makes a transcript
 * file of that body, and PagesOf reads it back as strings. Input path, output path and options
 * must be set before Convert. The subclasses for exhibits, structure items and legacy numbering
 * are tested through what they hand to their targets.
 */
#include "transcripts/textimport/CTextToSvxConverter.h"
#include "transcripts/textimport/CTextToSvxStructure.h"
#include "transcripts/auxdata/CRawTXFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/textimport/IExhibitCollection.h"
#include "transcripts/textimport/IImportDialogs.h"
#include "transcripts/textimport/LLPXFile.h"
#include "transcripts/tests/support/TextSource.h"
#include "transcripts/tests/support/ThemeTestHome.h"

#include "fileutil/files/XErrHandler.h"
#include "foundation/transcript/CNumberedLine.h"
#include "foundation/files/CSimpleFileWrapper.h"
#include "foundation/transcript/CTranscriptPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using QVFC::CNumberedLine;
using QVFC::CTranscriptPage;

namespace {
// The order of the members matters: home is declared first, so it is set up before the manager is
// fetched. The destructor body runs before the members go, so the manager is destroyed while its
// home still exists.
struct Home {
    Home() : manager(GetThemeManager(false)) {}
    ~Home() { DestroyThemeManager(false); }
    txtest::ThemeHome home;
    CThemeManager* manager;
};

// A page is a title line, 25 numbered lines and a page number indented by 30 blanks. With the time
// stamp "10:31" the first numbered line begins "10:31:01  1", the seconds being the line number.
// Without a form feed the converter has to find the page's end by itself.
std::string NumberedPage(int number, bool formFeed, const char* timeStamp = nullptr)
{
    std::string p = "     SMITH v. JONES\n";
    for (int i = 1; i <= 25; ++i) {
        char line[120];
        if (timeStamp)
            std::snprintf(line, sizeof line, "%s:%02d %2d    page %d line %d\n", timeStamp, i, i, number, i);
        else
            std::snprintf(line, sizeof line, "%2d    page %d line %d\n", i, number, i);
        p += line;
    }
    p += "                              " + std::to_string(number) + "\n";
    if (formFeed)
        p += "\f";
    return p;
}

// The second value is the number of lines per page, which fits the 25 lines NumberedPage writes.
// Convert refuses to run until options have been set.
void SetPlainOptions(CTextToSvxConverter& c, int firstPage = 1)
{
    c.SetOptions(false, 25, firstPage, 0, 1, 0, 1, 0x7fffffff, 0);
}

// The text written to folder/in.txt, to be converted into folder/in.body with the plain options.
void PlainConversionOf(CTextToSvxConverter& c, const TestFolder& folder, const std::string& text)
{
    TestFolder::Write(folder / "in.txt", text);
    c.SetInputPath(folder / "in.txt");
    c.SetOutputPath(folder / "in.body");
    SetPlainOptions(c);
}

// "printed number:line text [note]|..." of every page of a transcript file.
std::vector<std::string> PagesOf(const std::string& path)
{
    std::vector<std::string> pages;
    // A file that can't be opened gives the same empty list as a transcript without pages.
    CTXFile file;
    if (!file.Open(path.c_str(), nullptr))
        return pages;
    for (int i = 0; i < file.GetPageCount(); ++i) {
        std::string text = std::to_string(file.GetPageNumber(i)) + ":";
        CTranscriptPage* page = file.GetPage(i);
        // A null page leaves just its number and colon in the list, so it shows up as a difference
        // instead of a crash.
        for (CNumberedLine* line = page ? page->GetFirstLine() : nullptr; line; line = line->GetNext()) {
            text += std::to_string(line->GetLineNumber()) + " " + line->GetText();
            if (line->GetNote() && *line->GetNote())
                text += std::string(" [") + line->GetNote() + "]";
            text += "|";
        }
        // The line pointers belong to the page, so their text is copied before the page is
        // released.
        if (page)
            file.ReleasePage(page);
        pages.push_back(text);
    }
    return pages;
}

std::string ExpectedPage(int number, const char* timeStamp = nullptr)
{
    std::string text = std::to_string(number) + ":";
    for (int i = 1; i <= 25; ++i) {
        text += std::to_string(i) + " page " + std::to_string(number) + " line " + std::to_string(i);
        if (timeStamp) {
            char t[32];
            std::snprintf(t, sizeof t, " [%s:%02d]", timeStamp, i);
            text += t;
        }
        text += "|";
    }
    return text;
}

// Stands in for the user. Ask records the message, then gives back two separate things: the answer
// through its reference and the result as its return value. UpdateProgress agrees until the count
// of calls reaches cancelAt, so with 5 the first four calls return true and the fifth cancels.
class Dialogs : public IImportDialogs {
public:
    bool StartProgress(const std::string&, int, int) override { return true; }
    bool UpdateProgress(int, int, int, int, uint32_t, uint32_t) override { return ++updates < cancelAt; }
    void EndProgress() override { ended = true; }
    int Ask(int, const std::string& message, uint32_t, int& answer) override
    {
        asked.push_back(message);
        answer = reply;
        return result;
    }
    void ShowPendingError() override { ++shown; }

    int updates = 0;
    int cancelAt = 1 << 30;
    bool ended = false;
    int reply = PA_IGNORE;
    int result = 1;
    int shown = 0;
    std::vector<std::string> asked;
};
} // namespace

TEST(TextConverter, ConvertWithoutOptionsTouchesNoFile)
{
    TestFolder folder;
    TestFolder::Write(folder / "in.txt", NumberedPage(1, true));
    CTextToSvxConverter c;
    c.SetInputPath(folder / "in.txt");
    c.SetOutputPath(folder / "out.body");
    // The refusal has to come before the output is created, or a failed call would leave an empty
    // body file behind.
    EXPECT_FALSE(c.Convert());
    EXPECT_FALSE(std::filesystem::exists(folder / "out.body"));
}

TEST(TextConverter, TextBecomesATranscriptFile)
{
    Home home;
    TestFolder folder;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> pages;
    } cases[] = {
        {"form feeds", NumberedPage(1, true) + NumberedPage(2, true) + NumberedPage(3, true),
         {ExpectedPage(1), ExpectedPage(2), ExpectedPage(3)}},
        {"line count", NumberedPage(1, false) + NumberedPage(2, false) + NumberedPage(3, false),
         {ExpectedPage(1), ExpectedPage(2), ExpectedPage(3)}},
        {"time stamps", NumberedPage(1, true, "10:31") + NumberedPage(2, true, "10:32"),
         {ExpectedPage(1, "10:31"), ExpectedPage(2, "10:32")}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        CTextToSvxConverter conv;
        PlainConversionOf(conv, folder, c.text);
        ASSERT_TRUE(conv.Convert()) << c.name;
        EXPECT_EQ(conv.GetPagesFound(), static_cast<int>(c.pages.size())) << c.name;
        CTXAuxData aux;
        aux.m_pszTxTitle = "Deposition";
        CRawTXFile writer(home.manager);
        // Convert leaves just the body; the transcript file that PagesOf can open exists after
        // this call.
        ASSERT_TRUE(writer.FinalizeTranscript((folder / "in.body").c_str(), (folder / "in.ptx").c_str(), 1, aux, true,
                                              nullptr, false))
            << c.name;
        EXPECT_EQ(PagesOf(folder / "in.ptx"), c.pages) << c.name;
    }
}

// A reader of the new transcript may take the lines its conversion kept instead of decoding its
// pages: they must be the file's own, page by page, and none unless the conversion succeeded.
TEST(TextConverter, KeptLinesAreTheWrittenFilesLines)
{
    Home home;
    TestFolder folder;
    std::string codePage = NumberedPage(1, true);
    codePage.replace(codePage.find("page 1 line 3"), 13, "caf\xE9 \x93said\x94 \x80 5");
    const struct {
        const char* name;
        std::string text;
        bool whole;
    } cases[] = {
        {"form feeds", NumberedPage(1, true) + NumberedPage(2, true) + NumberedPage(3, true), true},
        {"time stamps", NumberedPage(1, true, "10:31") + NumberedPage(2, false, "10:32"), true},
        {"code page", codePage + NumberedPage(2, true), true},
        {"empty", "", true},
        {"cut off", NumberedPage(1, true) + std::string(12000, ' ') + std::string(20000, 'x'), false},
    };
    for (const auto& c : cases) {
        CTextToSvxConverter conv;
        PlainConversionOf(conv, folder, c.text);
        SWrittenLines kept;
        // Left-over content shows that Convert replaces what the caller's structure held, and also
        // empties it when the conversion fails.
        kept.pages.assign(1, {"left from before"});
        conv.KeepWrittenLines(&kept);
        EXPECT_EQ(conv.Convert(), c.whole) << c.name;
        // The flag tells an empty text from a failed one, since both leave no pages: "empty" gives
        // true, "cut off" gives false.
        EXPECT_EQ(kept.whole, c.whole) << c.name;
        if (!c.whole) {
            EXPECT_TRUE(kept.pages.empty()) << c.name;
            continue;
        }
        CTXAuxData aux;
        CRawTXFile writer(home.manager);
        ASSERT_TRUE(writer.FinalizeTranscript((folder / "in.body").c_str(), (folder / "in.ptx").c_str(), 1, aux, true,
                                              nullptr, false))
            << c.name;
        std::vector<std::vector<std::string>> fileLines;
        CTXFile file;
        ASSERT_TRUE(file.Open((folder / "in.ptx").c_str(), nullptr)) << c.name;
        for (int i = 0; i < file.GetPageCount(); ++i) {
            CTranscriptPage* page = file.GetPage(i);
            ASSERT_NE(page, nullptr) << c.name;
            // The reference is used within this round only; the next emplace_back may move the
            // vectors and invalidate it.
            std::vector<std::string>& lines = fileLines.emplace_back();
            for (CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext())
                lines.emplace_back(line->GetText());
            file.ReleasePage(page);
        }
        // Compares page by page and line by line, so a line that was kept but put on the wrong
        // page also fails.
        EXPECT_EQ(kept.pages, fileLines) << c.name;
        EXPECT_EQ(kept.pages.size(), static_cast<size_t>(conv.GetPagesFound())) << c.name;
    }
}

TEST(TextConverter, TextsThatAreNoneAreWarnedOf)
{
    Home home;
    TestFolder folder;
    std::string random;
    // A fixed seed and wrapping unsigned arithmetic give the same 5000 bytes in each run. The cast
    // keeps bits 23 to 30, because the low bits of such a generator follow short cycles.
    for (uint32_t x = 12345; random.size() < 5000;) {
        x = x * 1103515245u + 12345u;
        random += static_cast<char>(x >> 23);
    }
    const std::string page = NumberedPage(1, true);
    // 70,000 bytes, over one read of the check, the last ones control bytes and DELs.
    auto controlsAtTheEnd = [](size_t controls) {
        // One in twenty of 70,000 is 3,500, so 3,500 control bytes must pass and 3,501 must warn.
        // They alternate between 0x01 and 0x7F, which makes the case depend on both being counted.
        std::string s(70000 - controls, 'a');
        for (size_t i = 0; i < controls; ++i)
            s += i % 2 ? '\x7f' : '\x01';
        return s;
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* warning; // the end of the message; null: none
    } cases[] = {
        {"one control byte in twenty", controlsAtTheEnd(3500), nullptr},
        {"more than one in twenty", controlsAtTheEnd(3501), "does not look like text: it holds binary data."},
        {"empty", "", "is empty."},
        {"form feeds", "\f\f\f\f", "holds no text, only blanks, line breaks or page breaks."},
        {"blanks and breaks", " \r\n\f\t\n  \x1a", "holds no text, only blanks, line breaks or page breaks."},
        {"a mark alone", "\xFF\xFE", "holds no text, only blanks, line breaks or page breaks."},
        {"random bytes", random, "does not look like text: it holds binary data."},
        {"UTF-16 without a mark", txtest::Utf16Bytes(page, false, false),
         "looks like UTF-16 text without a byte-order mark; it is read as single bytes."},
        {"big-endian without a mark", txtest::Utf16Bytes(page, true, false),
         "looks like UTF-16 text without a byte-order mark; it is read as single bytes."},
        {"a transcript", page, nullptr},
        {"with a stray escape", page + "\x1b", nullptr},
        {"UTF-16 with a mark", txtest::Utf16Bytes(page, false, true), nullptr},
        {"big-endian with a mark", txtest::Utf16Bytes(page, true, true), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "in.txt";
        TestFolder::Write(path, c.bytes);
        CTextToSvxConverter conv;
        conv.SetInputPath(path);
        conv.SetOutputPath(folder / "in.body");
        SetPlainOptions(conv);
        // The result is left unchecked, since these cases are about the warnings alone.
        conv.Convert();
        if (!c.warning) {
            EXPECT_TRUE(conv.GetWarnings().empty());
            continue;
        }
        const std::string message = "The transcript text file \"" + path + "\" " + c.warning;
        // Comparing the whole vector also proves that there is just one warning, so a text of
        // blanks isn't reported as binary too. The same message must reach the log.
        EXPECT_EQ(conv.GetWarnings(), std::vector<std::string>{message});
        EXPECT_TRUE(home.home.Logged(message));
    }

    // UTF-16 with a mark becomes the same pages as the text in UTF-8.
    const std::string accented = "     SMITH v. JONES\n 1    Q.  Caf\xC3\xA9?\n 2    A.  \xE2\x80\x9CYes.\xE2\x80\x9D\n\f";
    std::vector<std::vector<std::string>> pages;
    // The same text as UTF-8, little-endian UTF-16 and big-endian UTF-16, the last two with a
    // mark.
    for (const std::string& bytes : {accented, txtest::Utf16Bytes(accented, false, true), txtest::Utf16Bytes(accented, true, true)}) {
        TestFolder::Write(folder / "in.txt", bytes);
        CTextToSvxConverter conv;
        conv.SetInputPath(folder / "in.txt");
        conv.SetOutputPath(folder / "in.body");
        SetPlainOptions(conv);
        ASSERT_TRUE(conv.Convert());
        CTXAuxData aux;
        CRawTXFile writer(home.manager);
        ASSERT_TRUE(writer.FinalizeTranscript((folder / "in.body").c_str(), (folder / "in.ptx").c_str(), 1, aux, true,
                                              nullptr, false));
        pages.push_back(PagesOf(folder / "in.ptx"));
    }
    ASSERT_EQ(pages[0].size(), 1u);
    // Checked on its own because three equally damaged results would still be equal to each other.
    EXPECT_NE(pages[0][0].find("Caf\xC3\xA9?"), std::string::npos);
    EXPECT_EQ(pages[1], pages[0]);
    EXPECT_EQ(pages[2], pages[0]);
}

TEST(TextConverter, AFifoIsRefusedAtOnce)
{
    TestFolder folder;
    const std::string fifo = folder / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The base converter and the legacy one must both refuse the pipe with the same error text.
    for (bool legacy : {false, true}) {
        std::unique_ptr<CTextToSvxConverter> conv;
        if (legacy)
            conv = std::make_unique<CQV8to10TextToSvxConverter>(nullptr);
        else
            conv = std::make_unique<CTextToSvxConverter>();
        conv->SetInputPath(fifo);
        conv->SetOutputPath(folder / "out.body");
        SetPlainOptions(*conv);
        // Clears any earlier error, so the text checked below comes from this conversion.
        XClearError();
        ::alarm(20); // an open that waits for a writer never comes back
        EXPECT_FALSE(conv->Convert()) << legacy;
        ::alarm(0);
        EXPECT_EQ(XGetErrorText(), "\"" + fifo + "\" is not a regular file.") << legacy;
    }

    // Numbering files that are FIFOs beside a legacy text count as absent.
    TestFolder::Write(folder / "legacy.txt", "a1\na2\n");
    // The numbering files share the text's base name. Opening one of these pipes could block the
    // conversion as surely as a pipe given as the text itself, hence the alarm around this part
    // too.
    ASSERT_EQ(::mkfifo((folder / "legacy.lpx").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "legacy.lpn").c_str(), 0600), 0);
    CNumberingMaps numbering("legacy");
    CQV8to10TextToSvxConverter conv(nullptr);
    conv.SetInputPath(folder / "legacy.txt");
    conv.SetOutputPath(folder / "legacy.body");
    conv.SetOptions(false, 25, 1, 0, 1, 0, 1, 0x7fffffff, 0);
    ::alarm(20);
    EXPECT_FALSE(LoadLPX((folder / "legacy.lpx").c_str(), numbering));
    EXPECT_FALSE(LoadLPN((folder / "legacy.lpn").c_str(), numbering));
    // The conversion succeeds without numbering, as it would if neither file were there.
    EXPECT_TRUE(conv.Convert());
    ::alarm(0);
}

TEST(TextConverter, PaginatedByPrKeepsPrsPageNumbers)
{
    Home home;
    TestFolder folder;
    // 75 numbered lines with no title, page break or separate page number; pr adds the page
    // headers.
    std::string lines;
    for (int page = 1; page <= 3; ++page)
        for (int i = 1; i <= 25; ++i)
            lines += (i < 10 ? " " : "") + std::to_string(i) + "    page " + std::to_string(page) + " line " +
                     std::to_string(i) + "\n";
    TestFolder::Write(folder / "lines.txt", lines);
    // Without the option pr fills each page up with line feeds; with -f it ends pages with a form
    // feed. Both layouts must give the same three pages.
    for (const char* formFeed : {"", "-f"}) {
        // 35 lines a page: 5 header and 5 trailer lines leave 25 for the text.
        std::string cmd = std::string("pr ") + formFeed + " -l 35 -h Deposition '" + (folder / "lines.txt") + "' > '" +
                          (folder / "pr.txt") + "'";
        // The shell runs the command, so the paths are quoted in case the folder's name holds
        // blanks.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        CTextToSvxConverter conv;
        conv.SetInputPath(folder / "pr.txt");
        conv.SetOutputPath(folder / "pr.body");
        SetPlainOptions(conv);
        ASSERT_TRUE(conv.Convert()) << formFeed;
        CTXAuxData aux;
        CRawTXFile writer(home.manager);
        ASSERT_TRUE(writer.FinalizeTranscript((folder / "pr.body").c_str(), (folder / "pr.ptx").c_str(), 1, aux, true,
                                              nullptr, false));
        EXPECT_EQ(PagesOf(folder / "pr.ptx"), (std::vector<std::string>{ExpectedPage(1), ExpectedPage(2), ExpectedPage(3)}))
            << "pr " << formFeed;
    }
}

TEST(TextConverter, ACutOffTextIsAFailedConversion)
{
    TestFolder folder;
    // After a complete page come 12,000 blanks and 20,000 letters without a line break, more than
    // the converter takes as one token.
    TestFolder::Write(folder / "in.txt", NumberedPage(1, true) + std::string(12000, ' ') + std::string(20000, 'x'));
    CTextToSvxConverter conv;
    conv.SetInputPath(folder / "in.txt");
    conv.SetOutputPath(folder / "in.body");
    SetPlainOptions(conv);
    XClearError();
    EXPECT_FALSE(conv.Convert());
    // A failure is not an abort: callers can tell a text that could not be read from an import the
    // user cancelled.
    EXPECT_FALSE(conv.WasAborted());
    EXPECT_EQ(XGetErrorName(), "PI_ERRTOKENTOOLONG");
}

TEST(TextConverter, ProblemsAndAnswers)
{
    txtest::ThemeHome home;
    CTextToSvxConverter c;
    int answer = PA_IGNORE;
    // kind 3 with no numbered lines does nothing
    EXPECT_TRUE(c.OnProblem(3, 0x22, 0, 25, answer));
    EXPECT_EQ(c.GetLinesPerPage(), 25);
    // The arguments are the kind, the flags, the value found and the value expected. Kinds 4 and 5
    // take over the value found, so 25 lines per page become 24 and then 26.
    EXPECT_TRUE(c.OnProblem(4, 0x21, 24, 25, answer));
    EXPECT_EQ(c.GetLinesPerPage(), 24);
    EXPECT_TRUE(c.OnProblem(5, 0x21, 26, 24, answer));
    EXPECT_EQ(c.GetLinesPerPage(), 26);
    // notices take their default answer
    struct Case {
        uint32_t flags;
        int answer;
    } defaults[] = {{0x21, PA_IGNORE}, {0x11, PA_DISCARD}, {0x41, PA_OVERRIDE}, {0x01, PA_IGNORE}};
    for (const auto& d : defaults) {
        // 99 is none of the expected answers, so a call that left the answer alone would be
        // noticed.
        answer = 99;
        EXPECT_TRUE(c.OnProblem(7, d.flags, 0, 0, answer));
        EXPECT_EQ(answer, d.answer) << d.flags;
    }
    // without a window a question keeps the preset answer
    answer = PA_OVERRIDE;
    EXPECT_TRUE(c.OnProblem(10, 0x44, 40, 3, answer));
    EXPECT_EQ(answer, PA_OVERRIDE);

    EXPECT_EQ(CTextToSvxConverter::ProblemMessage(0, 0, 0, "a.txt"), "Processing transcript file: a.txt");
    // The value found comes before the one expected: 5 and 3 give "5 found when 3 was expected".
    EXPECT_EQ(CTextToSvxConverter::ProblemMessage(9, 5, 3, ""), "Page number 5 found when 3 was expected.");
    // Kind 10 has the same first sentence as kind 9, but adds the choices: Ignore takes the number
    // found, Override the one expected.
    EXPECT_EQ(CTextToSvxConverter::ProblemMessage(10, 40, 3, ""),
              "Page number 40 found when 3 was expected.\r\n\r\nChoose Ignore to number as page 40\r\nor Override "
              "to number as page 3");
    EXPECT_EQ(CTextToSvxConverter::ProblemMessage(1, 20, 25, ""),
              "Only 20 numbered lines found with the same indenting.  Was expecting at least 25 numbered lines.");
}

TEST(TextConverter, CancelImportAndProgressCancel)
{
    TestFolder folder;
    // page 2 comes three pages early: a question
    TestFolder::Write(folder / "in.txt", NumberedPage(1, true) + NumberedPage(5, true));
    {
        Dialogs dialogs;
        // The cancel comes through Ask's return value; the answer itself stays PA_IGNORE.
        dialogs.result = PA_CANCEL_IMPORT;
        CTextToSvxConverter c;
        c.SetInputPath(folder / "in.txt");
        c.SetOutputPath(folder / "in.body");
        SetPlainOptions(c);
        c.SetParentWindow(&dialogs, true);
        EXPECT_FALSE(c.Convert());
        EXPECT_TRUE(c.WasAborted());
        // One question, so nothing more is asked once the import is cancelled. Progress is still
        // ended, and no pending error is shown because the user made the choice.
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0], "Page number 5 found when 2 was expected.");
        EXPECT_TRUE(dialogs.ended);
        EXPECT_EQ(dialogs.shown, 0);
    }
    {
        Dialogs dialogs;
        // The fifth progress update returns false. This must count as an abort just like
        // cancelling at a question.
        dialogs.cancelAt = 5;
        CTextToSvxConverter c;
        c.SetInputPath(folder / "in.txt");
        c.SetOutputPath(folder / "in.body");
        SetPlainOptions(c);
        c.SetParentWindow(&dialogs, true);
        EXPECT_FALSE(c.Convert());
        EXPECT_TRUE(c.WasAborted());
    }
}

TEST(TextConverter, VideoStartPointsOfPtsFiles)
{
    TestFolder folder;
    // The start is the position where reading goes on. "MPEGSTARTPOINTS:" has 16 characters; if
    // the entries behind it are well formed they are skipped as well. With "2^x^4" the entry
    // doesn't parse, so the position goes back to 16 and the entry is left in the text.
    struct Case {
        std::string head;
        size_t start;
    } cases[] = {
        {"plain text", 0},
        {"MPEGSTARTPOINTS:", 16},
        {"MPEGSTARTPOINTS:clip1.mpg: 1 2^3^4;\r\nclip2.mpg: 5 6^7^8;\r\n", 0},
        {"MPEGSTARTPOINTS:clip1.mpg: 1 2^x^4;\r\n", 16},
    };
    // The third case should be skipped to its end, so its start is taken from the string's length.
    // The index has to follow if a case is put in front of it.
    cases[2].start = cases[2].head.size();
    for (const auto& c : cases) {
        auto file = txtest::OpenText(folder, c.head + " 1    text\n", "in.pts");
        ASSERT_TRUE(CTextToSvxConverter::SkipVideoStartPoints(*file));
        EXPECT_EQ(file->GetPosition(), static_cast<int64_t>(c.start)) << c.head;
    }
}

namespace {
// Offers a fixed list of names and writes each location found as "index@page:line:start-end".
class Exhibits : public IExhibitCollection {
public:
    explicit Exhibits(std::vector<std::string> n) : names(std::move(n)) {}
    int GetCount() override { return static_cast<int>(names.size()); }
    std::string GetName(int index) override { return names[static_cast<size_t>(index)]; }
    void AddLocation(int index, const CTranscriptRange& range) override
    {
        std::ostringstream out;
        // The casts make the columns print as numbers even if their type is a character type.
        out << index << "@" << range.GetStart().GetPage() << ":" << range.GetStart().GetLine() << ":"
            << int(range.GetStart().GetColumn()) << "-" << int(range.GetEnd().GetColumn());
        found.push_back(out.str());
    }
    void OnTranscriptAdded(int, const std::string&) override {}

    std::vector<std::string> names;
    std::vector<std::string> found;
};
} // namespace

TEST(TextConverter, ExhibitMatcher)
{
    // Matching ignores case, takes a run of blanks as one and needs a word boundary on both sides.
    // In "see EXHIBIT  12, page 3" the match starts at column 4 and is 11 characters long with its
    // two blanks, so the range is 4-15 and its end is exclusive. Blanks around the name itself
    // don't count.
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {"Exhibit 12", "see EXHIBIT  12, page 3", {"0@0:0:4-15"}},
        {"Exhibit 12", "Exhibit 123", {}},
        {"Exhibit 12", "preExhibit 12", {}},
        {"A", "see A and AB", {"0@0:0:4-5"}},
        {" exhibit   7 ", "at the end exhibit 7", {"0@0:0:11-20"}},
    };
    for (const auto& c : cases) {
        Exhibits ex({c.name});
        CKestrinTextToSvxConverter conv(&ex);
        conv.AddLine(c.text, "", 1, 0, 0);
        EXPECT_EQ(ex.found, c.found) << c.text;
    }
}

TEST(TextConverter, StructureItemsReachTheAuxiliaryData)
{
    TestFolder folder;
    std::string page;
    // The first two lines together make one item, the witness, and the next two make another, the
    // examination with its examiner. The 21 filler lines must add none, which is why exactly two
    // items are expected.
    const char* texts[] = {"JOHN SMITH,", "having been first duly sworn, testified as follows:", "DIRECT EXAMINATION",
                           "BY MR. JONES:"};
    for (int i = 1; i <= 25; ++i)
        page += (i < 10 ? " " : "") + std::to_string(i) + "    " + (i <= 4 ? texts[i - 1] : "and so the witness said") + "\n";
    TestFolder::Write(folder / "in.txt", page + "                1\n");
    CTXAuxData aux;
    CKestrinTextToSvxConverter conv(nullptr);
    conv.SetInputPath(folder / "in.txt");
    conv.SetOutputPath(folder / "in.body");
    SetPlainOptions(conv);
    conv.SetStructureTarget(true, &aux);
    ASSERT_TRUE(conv.Convert());
    ASSERT_EQ(aux.m_structItems.GetCount(), 2);
    EXPECT_EQ(aux.m_structItems.m_ppItems[0]->m_pszItemName, "John Smith");
    // The capitals are turned into title case, and the examiner from the line below is joined to
    // the name without its colon. The examiner is also stored separately.
    EXPECT_EQ(aux.m_structItems.m_ppItems[1]->m_pszItemName, "Direct Examination by Mr. Jones");
    EXPECT_EQ(aux.m_structItems.m_ppItems[1]->m_pszSecond, "Mr. Jones");
    EXPECT_EQ(aux.m_structItems.m_ppItems[1]->m_nLevel, 1);

    CStructureRecipient& recipient = conv;
    // Calls the callback directly with a name of 300 characters, longer than an item keeps: 255
    // remain.
    recipient.OnStructureItem(1, 2, 3, 0, std::string(300, 'h'), nullptr);
    EXPECT_EQ(aux.m_structItems.m_ppItems[2]->m_pszItemName.size(), 255u);
}

namespace {
// Converts a text with its numbering file and returns the pages. The converter isn't told about
// the .lpn file; it finds it beside the text under the same base name. A failed step returns its
// own one-entry list, so a mismatch shows which step failed.
std::vector<std::string> LegacyPages(const TestFolder& folder, const std::string& text, const std::string& lpn,
                                     int linesPerPage, CThemeManager* manager)
{
    TestFolder::Write(folder / "old.txt", text);
    TestFolder::Write(folder / "old.lpn", lpn);
    CQV8to10TextToSvxConverter conv(nullptr);
    conv.SetInputPath(folder / "old.txt");
    conv.SetOutputPath(folder / "old.body");
    conv.SetOptions(false, linesPerPage, 1, 0, 1, 0, 1, 0x7fffffff, 0);
    CTXAuxData aux;
    conv.SetStructureTarget(false, &aux);
    if (!conv.Convert())
        return {"convert failed"};
    CRawTXFile writer(manager);
    if (!writer.FinalizeTranscript((folder / "old.body").c_str(), (folder / "old.ptx").c_str(), 1, aux, true, nullptr,
                                   false))
        return {"finalize failed"};
    return PagesOf(folder / "old.ptx");
}
} // namespace

TEST(TextConverter, LegacyTextsAreNumberedByTheirNumberingFile)
{
    Home home;
    TestFolder folder;
    struct Case {
        const char* name;
        std::string text;
        std::string lpn;
        int linesPerPage;
        std::vector<std::string> pages;
    } cases[] = {
        {"continuation", "a1\na2\na3\n\fb1\nb2\n", "P0=7\nL0=1\nL1=2\nL2=0\nP1=8\nL3=1\nL4=2\n", 2,
         {"7:1 a1|2 a2\na3|", "8:1 b1|2 b2|"}},
        {"zeros renumbered", "a1\na2\na3\n\fb1\nb2\n", "P0=7\nL0=1\nL1=0\nL2=0\nP1=8\nL3=1\nL4=2\n", 25,
         {"7:1 a1|2 a2|3 a3|", "8:1 b1|2 b2|"}},
        {"first line 0", "a1\na2\n\fb1\n", "L0=0\nL1=1\nP0=4\nL2=1\nP1=5\n", 25, {"4:1 a1|2 a2|", "5:1 b1|"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LegacyPages(folder, c.text, c.lpn, c.linesPerPage, home.manager), c.pages) << c.name;
    // The adjusted page is logged under its printed number, 4, not its index. No title was set, so
    // the transcript appears as "Unknown".
    EXPECT_TRUE(home.home.Logged("TRANSCRIPT PAGE NUMBER CHANGE: In \"Unknown\", on page # 4 the line numbers were "
                                 "incremented by one."));
    EXPECT_FALSE(home.home.Logged("Extra Log: "));
}

TEST(TextConverter, LegacyLongLinesAreCutPast253AndReportedOnce)
{
    Home home;
    TestFolder folder;
    // Three lengths for three outcomes: 5 characters pass quietly, 100 bring a display notice, and
    // 200 + 1 + 100 = 301 are over the limit.
    std::string text = "short\n" + std::string(100, 'x') + "\n" + std::string(200, 'y') + " " + std::string(100, 'z') +
                       "\n";
    TestFolder::Write(folder / "long.txt", text);
    // Lets everything go on. Ask leaves the answer as it was preset and returns 1, so the
    // conversion isn't cancelled by the question.
    struct Asked : IImportDialogs {
        bool StartProgress(const std::string&, int, int) override { return true; }
        bool UpdateProgress(int, int, int, int, uint32_t, uint32_t) override { return true; }
        void EndProgress() override {}
        int Ask(int, const std::string&, uint32_t, int&) override { return 1; }
        void ShowPendingError() override {}
    } dialogs;
    CQV8to10TextToSvxConverter conv(nullptr);
    conv.SetInputPath(folder / "long.txt");
    conv.SetOutputPath(folder / "long.body");
    conv.SetOptions(false, 25, 1, 0, 1, 0, 1, 0x7fffffff, 0);
    conv.SetParentWindow(&dialogs, true);
    ASSERT_TRUE(conv.Convert());
    EXPECT_TRUE(home.home.Logged("TRANSCRIPT IMPORT LINE LENGTH ISSUE: Line may not display properly Page: 1 Line: 2"));
    EXPECT_TRUE(home.home.Logged("TRANSCRIPT IMPORT LINE LENGTH ISSUE: Line exeeds 254 characters Page: 1 Line: 3"));
    EXPECT_TRUE(home.home.Logged("TRANSCRIPT IMPORT LINE LENGTH ISSUE in transcript \"Unknown\""));
    // Logged only proves that the text occurs, so the entries are counted to show that two long
    // lines don't ask twice.
    size_t question = 0;
    for (const auto& t : home.home.sink->Texts())
        if (t.find("TRANSCRIPT IMPORT LINE LENGTH ISSUE in transcript") != std::string::npos)
            ++question;
    EXPECT_EQ(question, 1u); // question 11 once a file
    CTXAuxData aux;
    CRawTXFile writer(home.manager);
    ASSERT_TRUE(writer.FinalizeTranscript((folder / "long.body").c_str(), (folder / "long.ptx").c_str(), 1, aux, true,
                                          nullptr, false));
    EXPECT_EQ(PagesOf(folder / "long.ptx"),
              (std::vector<std::string>{"1:1 short|2 " + std::string(100, 'x') + "|3 " + std::string(200, 'y') +
                                        " |4 " + std::string(100, 'z') + "|"}));
}

TEST(TextConverter, ExportedTextConvertsBackToTheSamePages)
{
    Home home;
    TestFolder folder;
    TestFolder::Write(folder / "in.txt", NumberedPage(1, true) + NumberedPage(2, true) + NumberedPage(3, true));
    // The && keeps FinalizeTranscript from running on the body of a failed conversion, where
    // x.body could still be the one from the call before.
    auto convert = [&](const std::string& text, const std::string& ptx) {
        CTextToSvxConverter conv;
        conv.SetInputPath(text);
        conv.SetOutputPath(folder / "x.body");
        SetPlainOptions(conv);
        CTXAuxData aux;
        CRawTXFile writer(home.manager);
        return conv.Convert() && writer.FinalizeTranscript((folder / "x.body").c_str(), ptx.c_str(), 1, aux, true,
                                                           nullptr, false);
    };
    ASSERT_TRUE(convert(folder / "in.txt", folder / "first.ptx"));
    ASSERT_EQ(PagesOf(folder / "first.ptx"), (std::vector<std::string>{ExpectedPage(1), ExpectedPage(2), ExpectedPage(3)}));
    // Without form feeds the pages of the export have to be found again from their lines and
    // numbers alone.
    for (bool formFeed : {true, false}) {
        CTXFile file;
        ASSERT_TRUE(file.Open((folder / "first.ptx").c_str(), nullptr));
        CSimpleFileWrapper out;
        ASSERT_NE(out.Open((folder / "export.txt").c_str(), CSimpleFileWrapper::modeCreate | CSimpleFileWrapper::modeWrite), 0);
        CTranscriptPage::TextOptions options;
        options.numberPosition = CTranscriptPage::numberBottomRight;
        options.formFeed = formFeed;
        options.gap = 4;
        ASSERT_TRUE(file.ExportText(out, options));
        // Closed before the converter opens the same path, so that it reads the complete export.
        out.Close();
        file.Close();
        ASSERT_TRUE(convert(folder / "export.txt", folder / "second.ptx"));
        EXPECT_EQ(PagesOf(folder / "second.ptx"), PagesOf(folder / "first.ptx")) << "form feeds " << formFeed
                                                                                 << "\n" << TestFolder::Read(folder / "export.txt").substr(0, 400);
    }
}

TEST(TextConverter, DosSettingConvertsTheText)
{
    // Both spellings of the setting must work. Each gets a home and folder of its own, so the
    // first one's setting can't make the second pass.
    for (const char* name : {"AssumeDosAscii", "AssumeDOSASCII"}) {
        txtest::ThemeHome home;
        TestFolder folder;
        std::string page;
        for (int i = 1; i <= 25; ++i)
            page += (i < 10 ? " " : "") + std::to_string(i) + "    caf\x82\n";
        TestFolder::Write(folder / "in.txt", page + "              1\n");
        struct Lines : CTextToSvxConverter {
            bool AddLine(const std::string& text, const std::string& t, int p, int l, uint32_t f) override
            {
                if (l == 1)
                    first = text;
                return CTextToSvxConverter::AddLine(text, t, p, l, f);
            }
            std::string first;
        } lines;
        // The setting is written through the converter itself and must be in place before Convert.
        ASSERT_TRUE(lines.WriteInt(name, 1));
        lines.SetInputPath(folder / "in.txt");
        lines.SetOutputPath(folder / "in.body");
        SetPlainOptions(lines);
        ASSERT_TRUE(lines.Convert()) << name;
        // Byte 0x82 is an e with an acute accent in the DOS code page, and 0xE9 is the same letter
        // in the Windows one.
        EXPECT_EQ(lines.first, "caf\xE9") << name;
    }
}
