// The container, pages and lines, and the reader over files the builder writes.
#include "fileutil/files/XFile.h"
#include "foundation/transcript/CPageFileWriter.h"
#include "foundation/files/CSimpleFileWrapper.h"
#include "foundation/transcript/TranscriptText.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/TxFileFunctions.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include <memory>

using txtest::Line;
using txtest::Page;
using txtest::Transcript;
using QVFC::CNumberedLine;
using QVFC::CTranscriptPage;

namespace {
// Builds a page with just a number and lines; texts, header, footer and kinds keep their defaults
// until the caller sets them. The lines are taken by value and moved in.
Page MakePage(int32_t number, std::vector<Line> lines)
{
    Page p;
    p.printedNumber = number;
    p.lines = std::move(lines);
    return p;
}

// Five pages at indexes 0 to 4, with printed numbers 0, 0, 1, 2 and 3. The cover, index and
// certificate carry flagNoPageNumber, so the tests can tell a page's index from its printed number
// and from its being numbered at all.
Transcript Sample()
{
    Transcript t;
    Page cover = MakePage(0, {{1, "COVER", ""}});
    cover.texts = true;
    cover.flags = CTranscriptPage::flagNoPageNumber;
    t.pages.push_back(cover);
    // Copies the cover with its flags and texts, so only the line differs.
    Page index = cover;
    index.lines = {{1, "INDEX", ""}};
    t.pages.push_back(index);
    Page p1 = MakePage(1, {{1, "Q. Where were you?", ""}, {2, "A. At home", "see ex 4"}, {3, "and then-", ""},
                           {4, "over there\nand back", ""}});
    p1.texts = true;
    p1.header = "HEADER";
    p1.footer = "FOOTER";
    p1.flags = 0;
    // One stored kind for each line of this page. The next page stores none, so reading it goes
    // through the computed kinds instead.
    p1.kinds = {0x1002, 0x1004, 0x1004, 0x1004};
    t.pages.push_back(p1);
    t.pages.push_back(MakePage(2, {{1, "MR. SMITH: Objection to the form.", ""}, {2, "EXAMINATION BY:", ""}}));
    Page cert = cover;
    cert.printedNumber = 3;
    cert.lines = {{1, "CERTIFICATE", ""}};
    t.pages.push_back(cert);
    return t;
}

// Opens the file while it is being constructed and keeps the result in ok, so a test can check a
// refusal as easily as a success.
struct Reader {
    CTXFile file;
    explicit Reader(const std::string& path, bool forced = false)
    {
        // Must come before Open, which is where the file is taken as an envelope or as a plain
        // transcript.
        file.SetForcedEnvelope(forced);
        ok = file.Open(path.c_str(), nullptr);
    }
    bool ok = false;
};
} // namespace

// Each case pairs a name with bytes, because both decide the outcome: the same envelope opens as
// .exe in either letter case, is refused as .ptx, and opens as .ptx once forced.
TEST(TxContainer, OpensPlainEnvelopesAndRefusesBadFiles)
{
    TestFolder dir;
    const std::string plain = txtest::BuildPlain(Sample());
    struct Case {
        std::string name;
        std::string bytes;
        bool forced;
        bool opens;
    } cases[] = {
        {"plain.ptx", plain, false, true},
        {"env.exe", txtest::BuildEnvelope(plain, false), false, true},
        {"env.EXE", txtest::BuildEnvelope(plain, true), false, true},
        {"forced.ptx", txtest::BuildEnvelope(plain, false), true, true},
        {"unforced.ptx", txtest::BuildEnvelope(plain, false), false, false},
        {"protected.ptx", txtest::BuildProtected(plain, "secret"), false, false},
        {"short.ptx", plain.substr(0, plain.size() - 30), false, false},
        {"tiny.ptx", "abc", false, false},
    };
    for (const Case& c : cases) {
        txtest::WriteFile(dir / c.name, c.bytes);
        Reader r(dir / c.name, c.forced);
        // Compared rather than asserted, so one failing case does not stop the others. The page
        // checks then run only on a file that did open.
        EXPECT_EQ(r.ok, c.opens) << c.name;
        if (r.ok && c.opens) {
            EXPECT_EQ(r.file.GetPageCount(), 5) << c.name;
            EXPECT_EQ(r.file.GetAuxDataOffset(), 0) << c.name;
        }
    }
    // AUXOFF is made absolute by adding BASE.
    Transcript withAux = Sample();
    // The length 4 is given because the bytes after the first are zero and would end a plain C
    // string.
    withAux.aux = std::string("\x16\0\0\0", 4);
    const std::string auxPlain = txtest::BuildPlain(withAux);
    txtest::WriteFile(dir / "aux.exe", txtest::BuildEnvelope(auxPlain, false));
    Reader enveloped(dir / "aux.exe");
    ASSERT_TRUE(enveloped.ok);
    // The word at offset 4 counts from the start of the wrapped file, which begins at 0x100 in
    // this envelope, so the reader has to report the sum.
    EXPECT_EQ(enveloped.file.GetAuxDataOffset(), 0x100 + txtest::Get32(auxPlain, 4));
    // The bare name ".exe" is no envelope.
    txtest::WriteFile(dir / ".exe", plain);
    EXPECT_TRUE(Reader(dir / ".exe").ok);

    // PTO past the end, a page count the file cannot hold, a marker whatever else is there.
    std::string bad = plain;
    // The page table offset is the first word, low byte first. These three bytes make it
    // 0x000FFFF0, far beyond the end of this small file.
    bad[0] = '\xF0';
    bad[1] = '\xFF';
    bad[2] = '\x0F';
    txtest::WriteFile(dir / "pto.ptx", bad);
    EXPECT_FALSE(Reader(dir / "pto.ptx").ok);
    bad = plain;
    const uint32_t pto = txtest::Get32(plain, 0);
    // Sets the high byte of the page count, the first word of the table: 5 becomes 0x10000005,
    // more entries than the file has bytes.
    bad[pto + 3] = '\x10';
    txtest::WriteFile(dir / "count.ptx", bad);
    EXPECT_FALSE(Reader(dir / "count.ptx").ok);
    bad = plain;
    // Only the first of the three trailing words changes. The same file opens without the change,
    // so this word alone causes the refusal.
    bad.replace(bad.size() - 12, 4, "\xC9\x45\x9A\xE7");
    txtest::WriteFile(dir / "marker.ptx", bad);
    EXPECT_FALSE(Reader(dir / "marker.ptx").ok);
}

TEST(TxContainer, EnvelopeContentTestAndFileFunctions)
{
    TestFolder dir;
    const std::string plain = txtest::BuildPlain(Sample());
    // The files are all written under .ptx names, so the answer has to come from the bytes. The
    // name inside the envelope matches in lower case too, while one wrong letter is enough to
    // fail.
    struct Case {
        std::string bytes;
        bool envelope;
    } cases[] = {
        {txtest::BuildEnvelope(plain, false), true},
        {txtest::BuildEnvelope(plain, true, "envelope"), true},
        {txtest::BuildEnvelope(plain, true, "ENVELOPX"), false},
        {plain, false},
    };
    int i = 0;
    // Taken by value, since the loop flips a byte in its own copy of the case.
    for (Case c : cases) {
        const std::string path = dir / ("e" + std::to_string(i++) + ".ptx");
        txtest::WriteFile(path, c.bytes);
        // The index was already raised when the path was made, so a failure of the first case is
        // reported as 1.
        EXPECT_EQ(TxIsEnvelopeByContent(path.c_str()), c.envelope) << i;
        c.bytes[300] ^= 1; // a bad CRC is no envelope
        txtest::WriteFile(path, c.bytes);
        EXPECT_FALSE(TxIsEnvelopeByContent(path.c_str())) << i;
    }
    const std::string prot = dir / "p.ptx";
    txtest::WriteFile(prot, txtest::BuildProtected(plain, "Secret"));
    EXPECT_TRUE(TxIsEnciphered(prot.c_str()));
    // Needs no password: the checksum of an enciphered file can be tested before anything is
    // deciphered.
    EXPECT_TRUE(TxCheckEnvelopeCrc(prot.c_str()));
    // Letter case is ignored: "sECRET" matches the "Secret" the file was built with.
    EXPECT_TRUE(TxCheckPassword(prot.c_str(), "sECRET"));
    EXPECT_FALSE(TxCheckPassword(prot.c_str(), "wrong"));
    // A file that cannot be opened gives a plain false, the same answer as for a file that is not
    // enciphered.
    EXPECT_FALSE(TxIsEnciphered((dir / "missing.ptx").c_str()));
}

// Separates three outcomes. An index past the end or a page without a record is a success with a
// null buffer; a page with an impossible size makes ReadPage fail; a torn body shows up only when
// GetPage parses it. GetPage returns null for the missing record and for both kinds of damage.
TEST(TxContainer, ReadPageEdgesAndDamage)
{
    TestFolder dir;
    Transcript t = Sample();
    t.pages[1].noRecord = true;
    t.pages[3].storedSize = 0x7FFFFFFF; // a size no page has
    Page torn = MakePage(9, {{1, "x", ""}});
    torn.rawBody = std::string("\x05\x00\x01\x00\x40\x00", 6); // five lines claimed, one torn record
    t.pages.push_back(torn);
    const std::string path = dir / "t.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(t));
    auto sink = std::make_shared<CCXMemorySink>();
    // Set before the reader is made, so that messages logged while opening are caught as well.
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    Reader r(path);
    ASSERT_TRUE(r.ok);
    // Starts as a non-null value that must not be used, so the null checks below prove that
    // ReadPage itself cleared the pointer.
    unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
    int32_t number = -5;
    uint32_t size = 7;
    // The pages have indexes 0 to 5, so 6 is the first one past the end.
    EXPECT_TRUE(r.file.ReadPage(6, &buffer, &number, &size));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_TRUE(r.file.ReadPage(1, &buffer, &number, &size));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(r.file.ReadPage(3, &buffer, &number, &size));
    EXPECT_EQ(r.file.GetPage(1), nullptr);
    EXPECT_EQ(r.file.GetPage(3), nullptr);
    EXPECT_EQ(r.file.GetPage(5), nullptr);
    int damaged = 0;
    // Each matching message adds 1, because the comparison yields a bool.
    for (const std::string& line : sink->Texts())
        damaged += line.find("Damaged transcript page") != std::string::npos;
    // Two messages in all, although ReadPage(3), GetPage(3) and GetPage(5) each meet damage.
    EXPECT_EQ(damaged, 2);
    CCXLogger::Destroy();
}

TEST(TxPages, BodiesLinesAndKinds)
{
    // A body of only line records: empty texts, flags 0, kinds computed.
    Page bare = MakePage(1, {{1, "Q. Yes.", ""}, {2, "", ""}});
    // Starts true so that the false checked below must have been written by FromBody.
    bool kinds = true;
    std::string body = txtest::PageBody(bare);
    std::unique_ptr<CTranscriptPage> p(CTranscriptPage::FromBody(
        reinterpret_cast<const unsigned char*>(body.data()), static_cast<uint32_t>(body.size()), 0, 1, nullptr, &kinds));
    ASSERT_TRUE(p);
    EXPECT_FALSE(kinds);
    EXPECT_STREQ(p->GetHeader(), "");
    EXPECT_EQ(p->GetFlags(), 0);
    // Flags with 4 or fewer bytes from their start: no kinds.
    bare.texts = true;
    bare.flags = 2;
    body = txtest::PageBody(bare);
    p.reset(CTranscriptPage::FromBody(reinterpret_cast<const unsigned char*>(body.data()),
                                      static_cast<uint32_t>(body.size()), 0, 1, nullptr, &kinds));
    ASSERT_TRUE(p);
    EXPECT_FALSE(kinds);
    EXPECT_EQ(p->GetFlags(), 2);
    // The empty line counts as a physical line but is not found.
    char text[64];
    int offset = -1, number = 0;
    int32_t kind = 0;
    EXPECT_TRUE(p->GetPhysicalLine(0, text, sizeof text, &offset, &number, &kind));
    EXPECT_STREQ(text, "Q. Yes.");
    EXPECT_FALSE(p->GetPhysicalLine(1, text, sizeof text, &offset, &number, &kind));
    EXPECT_STREQ(text, "");
    // A line record that runs past the body is a damaged body.
    body.resize(6);
    EXPECT_EQ(CTranscriptPage::FromBody(reinterpret_cast<const unsigned char*>(body.data()), 6, 0, 1, nullptr, &kinds),
              nullptr);

    // Classify looks at the text and at the previous line's kind. "Q.X" lacks the blank after the
    // period, so it is no question and only takes over the low byte of 0x1004, giving 0x04. Of the
    // previous high bits 0x4000 is kept and 0x1000 dropped: "A  no" after 0x4000 gives 0x5004, and
    // continued text after 0x4004 stays 0x4004. Empty and all-blank lines give 1 whatever came
    // before.
    struct Case {
        const char* text;
        int32_t previous;
        int32_t kind;
    } cases[] = {
        {"Q. Where?", 0, 0x1002},        {"Q.X", 0x1004, 0x04},         {"  A: yes", 0, 0x1004},
        {"A  no", 0x4000, 0x5004},       {"", 0x1002, 1},                {"   ", 0, 1},
        {"MR. SMITH: I object to that.", 0, 0x2008},                      {"EXAMINATION BY:", 0x1004, 0x04},
        {"THE WITNESS:", 0, 0x2008},     {"MR. X: no", 0x1002, 0x02},    {"continued text", 0x4004, 0x4004},
        {"Smith: hello there all", 0, 0},
    };
    for (const Case& c : cases) {
        CNumberedLine line(1, c.text, nullptr, nullptr);
        EXPECT_EQ(line.Classify(c.previous), c.kind) << c.text;
    }
    CNumberedLine mc(1, "McDONALD: yes", nullptr, nullptr);
    // The prefix includes the colon: eight letters and one more make 9. The small c in "Mc" is
    // accepted, while "Mr. x" below gives 0.
    EXPECT_EQ(mc.GetSpeakerPrefixLength(0), 9);
    EXPECT_EQ(CNumberedLine(1, "Mr. x: y", nullptr, nullptr).GetSpeakerPrefixLength(0), 0);
    // Measures the longest piece between line breaks, "abcdef" with 6 characters, not the whole
    // text of 11.
    EXPECT_EQ(CNumberedLine(1, "ab\nabcdef\nx", nullptr, nullptr).GetMaxSegmentLength(), 6);
}

namespace {
// Writes the page to a file in a folder of its own and returns the contents. The file is closed
// before it is read back, so the string holds the complete output.
std::string Written(CTranscriptPage& page, const CTranscriptPage::TextOptions& o)
{
    TestFolder dir;
    CSimpleFileWrapper w;
    EXPECT_NE(w.Open((dir / "out.txt").c_str(), CSimpleFileWrapper::modeCreate), 0);
    page.WriteText(w, o);
    w.Close();
    EXPECT_FALSE(w.IsOpen());
    return TestFolder::Read(dir / "out.txt");
}
} // namespace

TEST(TxPages, WriteTextGoldens)
{
    auto* l1 = new CNumberedLine(1, "Q. Yes", "note", nullptr);
    // The pointer is not kept: the last argument links this line behind l1, and the page reaches
    // it through l1, the only line it is given.
    new CNumberedLine(2, "two\nparts", nullptr, l1);
    CTranscriptPage page(7, 0, l1, "HEAD", "FOOT", 0);
    CTranscriptPage::TextOptions o;
    o.numberPosition = CTranscriptPage::numberTopLeft;
    // Line numbers are right-aligned in two columns, and the second part of a broken line gets two
    // blanks instead of a number. The note is left out because notesOn is still off.
    EXPECT_EQ(Written(page, o), "7\n 1Q. Yes\n 2two\n  parts\n");
    o.numberPosition = CTranscriptPage::numberTopRight;
    o.zeroPadded = true;
    o.digits = 3;
    o.headersOn = true;
    o.leftMargin = 2;
    o.gap = 1;
    // The page number ends at column 64, 61 blanks and three digits. Each line has a margin of 2,
    // the two number columns and a gap of 1, and "parts" gets five blanks to stay under "two".
    EXPECT_EQ(Written(page, o), std::string(61, ' ') + "007\n" + std::string(32, ' ') + "HEAD\n" +
                                    "   1 Q. Yes\n   2 two\n     parts\n" + std::string(32, ' ') + "FOOT\n");
    // Resets the options, so padding, margin, gap and headers do not leak into the next
    // expectation.
    o = {};
    o.numberPosition = CTranscriptPage::numberBottomLeft;
    o.notesOn = true;
    // The line takes 8 columns and 63 blanks follow, so the note starts after 71 columns. The page
    // number now comes after the text.
    EXPECT_EQ(Written(page, o), " 1Q. Yes" + std::string(63, ' ') + "note\n 2two\n  parts\n7\n");
    o.notesLeft = true;
    o.leftMargin = 10;
    o.doubleSpacing = true;
    o.formFeed = true;
    o.numberPosition = CTranscriptPage::numberBottomRight;
    // The note takes its length and a blank from the margin of its line only.
    EXPECT_EQ(Written(page, o), "\n\n\nnote       1Q. Yes\n\n           2two\n            parts\n" +
                                    std::string(70, ' ') + "7\n\n\f\n");
    // A note of 70 on the left with a margin of 10 writes no margin; a header of 100 no blanks.
    auto* n70 = new CNumberedLine(3, "t", std::string(70, 'n').c_str(), nullptr);
    CTranscriptPage wide(1, CTranscriptPage::flagNoPageNumber | CTranscriptPage::flagNoLineNumbers, n70,
                         std::string(100, 'h').c_str(), nullptr, 0);
    o = {};
    o.notesOn = o.notesLeft = o.headersOn = true;
    o.leftMargin = 10;
    // 10 less 71 would be negative, so the margin counts as nothing. The three blanks are the one
    // after the note and the two number columns, which stay empty under flagNoLineNumbers.
    EXPECT_EQ(Written(wide, o), std::string(100, 'h') + "\n" + std::string(70, 'n') + "   t\n");
}

TEST(TxReader, PagesNumbersAndTexts)
{
    TestFolder dir;
    const std::string path = dir / "t.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(Sample()));
    Reader r(path);
    ASSERT_TRUE(r.ok);
    CTXFile& f = r.file;
    CTranscriptPage* a = f.GetPage(2);
    CTranscriptPage* b = f.GetPage(2);
    ASSERT_NE(a, nullptr);
    // Both calls return the same object and each adds a reference, so each needs its own
    // ReleasePage.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2);
    // The page stores 0x1002. The first line of a page also gets the bit 0x01, which makes 0x1003.
    EXPECT_EQ(a->GetFirstLine()->GetKind(), 0x1003);
    f.ReleasePage(a);
    f.ReleasePage(b);
    // Computed kinds where the body has none: the speaker line, then BY carried as its low byte.
    CTranscriptPage* p3 = f.GetPage(3);
    EXPECT_EQ(p3->GetFirstLine()->GetKind(), 0x2009);
    EXPECT_EQ(p3->GetFirstLine()->GetNext()->GetKind(), 0x09);
    f.ReleasePage(p3);

    // The last index is 4, so this asks past the end and gets 0, the same value an unnumbered
    // cover has.
    EXPECT_EQ(f.GetPageNumber(5), 0);
    EXPECT_EQ(f.GetPageNumber(2), 1);
    int lead = 0, trail = 0;
    EXPECT_TRUE(f.GetUnnumberedCounts(&lead, &trail));
    // The counts cover the unnumbered pages at the two ends: cover and index in front, the
    // certificate behind.
    EXPECT_EQ(lead, 2);
    EXPECT_EQ(trail, 1);
    EXPECT_EQ(f.FindPageIndex(2, false), 3);
    EXPECT_EQ(f.FindPageIndex(3, false), 0xFFFF); // the certificate page is not a numbered page
    EXPECT_EQ(f.FindPageIndex(3, true), 4);
    // 0xFFFF is the answer for a printed number that is not found, so it must be tested before the
    // result is used as an index.
    EXPECT_EQ(f.FindPageIndex(99, true), 0xFFFF);

    std::vector<std::string> out;
    // The end offset is exclusive: characters 3 to 7 of "Q. Where were you?" are "Where".
    f.GetText(CTranscriptRange(CTranscriptPoint(2, 1, 3), CTranscriptPoint(2, 1, 8)), out, "");
    EXPECT_EQ(out, (std::vector<std::string>{"Where"}));
    out.clear();
    // The prefix is filled with the printed page number and the line number, not the page index:
    // index 2 shows as 1. A broken line stays one entry with its line break.
    f.GetText(CTranscriptRange(CTranscriptPoint(2, 3, 0), CTranscriptPoint(3, 1, 3)), out, "%d:%d ");
    EXPECT_EQ(out, (std::vector<std::string>{"1:3 and then-", "1:4 over there\nand back", "2:1 MR."}));

    std::string between;
    // Lines are joined with a blank, except after a trailing hyphen, so "and then-" runs straight
    // on into "over".
    f.GetTextBetween(between, 2, 2, 3, 2, 4, 4, false, false);
    EXPECT_EQ(between, "At home and then-over ");
    // Offsets 4 to 6 cover only "he"; the first of the two flags widens this to the whole word.
    // The string is replaced, not appended to.
    f.GetTextBetween(between, 2, 1, 4, 2, 1, 6, true, false);
    EXPECT_EQ(between, "Where");

    char* range = f.GetRangeText(CTranscriptPoint(2, 4, 0), CTranscriptPoint(3, 1, 3), true, "|");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(std::string(range), std::string(77, ' ') + "1|" + " 4  over there|    and back|" + "|" +
                                      std::string(77, ' ') + "2|" + " 1  MR.");
    // The text belongs to the caller and goes back through FreeText. The null result of the next
    // call leaves nothing to free.
    f.FreeText(range);
    EXPECT_EQ(f.GetRangeText(CTranscriptPoint(9, 1, 0), CTranscriptPoint(9, 2, 0), false, "\n"), nullptr);

    char line[16];
    int start = -1;
    // "over there" and the line break fill offsets 0 to 10, so offset 14 falls into the second
    // part. That part is returned, with 11 as its start.
    EXPECT_TRUE(f.GetLineText(2, 4, line, sizeof line, 14, &start));
    EXPECT_STREQ(line, "and back");
    EXPECT_EQ(start, 11);
    EXPECT_FALSE(f.GetLineText(2, 9, line, sizeof line, 0, &start));
    EXPECT_EQ(f.CountPhysicalLines(2, 4, 15), 4);
    EXPECT_EQ(f.GetMaxNoteLength(), 8);
    EXPECT_EQ(f.GetLongestNote(), "see ex 4");
    // The widest line is the objection on the second numbered page, with 33 characters.
    EXPECT_EQ(f.GetMaxLineWidth(), 33);
    // Only the page changes, from index 3 to printed number 2; line and offset stay.
    EXPECT_EQ(f.ToPrintedPoint(CTranscriptPoint(3, 2, 1)), CTranscriptPoint(2, 2, 1));
}

// While at least one use is held, the open handle keeps an exclusive writer out. The last Release
// closes the file, and a later GetPage opens it again by itself.
TEST(TxReader, UseHandleLocksWritersAndReleaseCloses)
{
    TestFolder dir;
    const std::string path = dir / "t.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(Sample()));
    Reader r(path);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.file.AddRef());
    ASSERT_TRUE(r.file.AddRef());
    {
        // Has a scope of its own, so that the attempt is over before the uses are released.
        XFile writer;
        EXPECT_FALSE(writer.Open(path.c_str(), XFile::modeReadWrite | XFile::shareExclusive));
    }
    r.file.Release();
    EXPECT_TRUE(r.file.IsUseHandleOpen());
    r.file.Release();
    EXPECT_FALSE(r.file.IsUseHandleOpen());
    EXPECT_FALSE(r.file.IsOpen());
    {
        XFile writer;
        EXPECT_TRUE(writer.Open(path.c_str(), XFile::modeReadWrite | XFile::shareExclusive));
    }
    // Drops the pages held in memory, so the next GetPage has to go back to the file.
    r.file.FreePages();
    CTranscriptPage* p = r.file.GetPage(2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(r.file.IsOpen());
    r.file.ReleasePage(p);
}

TEST(TxReader, ExportAndPagesFromThePageFileWriter)
{
    TestFolder dir;
    // The page file writer's records, with a page table appended from its offsets.
    const std::string path = dir / "written.ptx";
    QVFC::CPageFileWriter writer;
    ASSERT_TRUE(writer.Create(path.c_str()));
    for (int n = 1; n <= 3; ++n) {
        auto* first = new CNumberedLine(1, ("page " + std::to_string(n)).c_str(), nullptr, nullptr);
        new CNumberedLine(2, "A. Yes", "n", first);
        CTranscriptPage page(n * 10, 0, first, "H", "F", 0);
        uint32_t size = 0;
        unsigned char* record = page.Pack(&size);
        // The record stays the caller's to free, through FreePacked and not delete.
        ASSERT_TRUE(writer.AddPage(static_cast<uint32_t>(n * 10), record, size));
        CTranscriptPage::FreePacked(record);
    }
    const std::vector<uint32_t> offsets = writer.Offsets();
    const std::vector<uint32_t> keys = writer.Keys();
    writer.Close();
    std::string file = TestFolder::Read(path);
    // Taken before anything is appended, so it is the offset at which the page table will start.
    const uint32_t pto = static_cast<uint32_t>(file.size());
    // The table is the page count, then all offsets, then all keys, which here are the printed
    // numbers 10, 20 and 30.
    txtest::Put32(file, static_cast<uint32_t>(offsets.size()));
    for (uint32_t o : offsets)
        txtest::Put32(file, o);
    for (uint32_t k : keys)
        txtest::Put32(file, k);
    // Points the first word of the file at the table. Replacing four bytes with four keeps the
    // page offsets valid.
    file.replace(0, 4, std::string(reinterpret_cast<const char*>(&pto), 4));
    // Three zero words make up the 12 bytes that end the file after the table.
    txtest::Put32(file, 0);
    txtest::Put32(file, 0);
    txtest::Put32(file, 0);
    txtest::WriteFile(path, file);

    Reader r(path);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.file.GetPageCount(), 3);
    CSimpleFileWrapper out;
    ASSERT_NE(out.Open((dir / "export.txt").c_str(), CSimpleFileWrapper::modeCreate), 0);
    CTranscriptPage::TextOptions o;
    o.numberPosition = CTranscriptPage::numberTopLeft;
    o.notesOn = true;
    o.headersOn = true;
    EXPECT_TRUE(r.file.ExportText(out, o));
    out.Close();
    const std::string text = TestFolder::Read(dir / "export.txt");
    EXPECT_EQ(text.substr(0, 119), "10\n" + std::string(32, ' ') + "H\n 1page 1\n 2A. Yes" + std::string(63, ' ') + "n\n");
    EXPECT_NE(text.find("30\n"), std::string::npos);
    // A wrapper that cannot open reports so.
    CSimpleFileWrapper bad;
    EXPECT_EQ(bad.Open((dir / "no/such/x.txt").c_str(), CSimpleFileWrapper::modeCreate), 0);
    EXPECT_FALSE(bad.IsOpen());
    // The wrapper was closed above, yet writing an empty string still reports success.
    EXPECT_TRUE(out.WriteString(""));
}

// Only blanks and line feeds count as blank; a tab or a carriage return does not, while a null
// pointer does.
TEST(TxText, BlankSplitAndRtfEscape)
{
    EXPECT_TRUE(IsBlankText("   \n"));
    EXPECT_TRUE(IsBlankText(nullptr));
    EXPECT_FALSE(IsBlankText("\t"));
    EXPECT_FALSE(IsBlankText(" \r"));
    std::vector<std::string> list{"kept"};
    // Runs of blanks give no empty pieces. The new pieces go behind the existing entry, and the
    // result 3 counts "kept" as well.
    EXPECT_EQ(SplitText("  a   bc ", list, ' '), 3);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "a", "bc"}));
    TestFolder dir;
    const std::string path = dir / "rtf.txt";
    {
        XFile f;
        ASSERT_TRUE(f.Open(path.c_str(), XFile::modeCreate | XFile::modeWrite));
        // The length is passed separately and counts the unescaped characters: six go in and nine
        // come out. A length of 0 writes nothing, whatever the text.
        WriteRtfEscaped(f.GetHandle(), "a{b}\\c", 6);
        WriteRtfEscaped(f.GetHandle(), "zzz", 0);
    }
    EXPECT_EQ(TestFolder::Read(path), "a\\{b\\}\\\\c");
}

TEST(TxReader, FirstLineKindComesFromTheLastClassifiedPage)
{
    TestFolder dir;
    Transcript t;
    t.pages = {MakePage(1, {{1, "Q. Did you see it?", ""}}), MakePage(2, {{1, "the car, I mean", ""}}),
               MakePage(3, {{1, "and the truck", ""}, {2, "", ""}})};
    txtest::WriteFile(dir / "k.ptx", txtest::BuildPlain(t));
    Reader r(dir / "k.ptx");
    ASSERT_TRUE(r.ok);
    // Read from the back: page 3 looks through page 2, which has no kind, to page 1.
    CTranscriptPage* p3 = r.file.GetPage(2);
    ASSERT_NE(p3, nullptr);
    // The question on the first page has kind 0x1002. Its low byte 0x02 carries over both page
    // breaks, and the first-line bit turns it into 0x03.
    EXPECT_EQ(p3->GetFirstLine()->GetKind(), 0x03);
    EXPECT_EQ(p3->GetFirstLine()->GetNext()->GetKind(), 0x01);
    CTranscriptPage* p2 = r.file.GetPage(1);
    EXPECT_EQ(p2->GetFirstLine()->GetKind(), 0x03);
    // The question is also the first line of its page, but the kind handed on has neither the 0x01
    // bit nor the high bits.
    EXPECT_EQ(r.file.GetLastLineKind(0), 0x02);
    r.file.ReleasePage(p2);
    r.file.ReleasePage(p3);
}
