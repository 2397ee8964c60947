// The page writer and the raw transcript writer: body files, final files with and without a
// password, the auxiliary data they store, and interrupted writes.
#include "foundation/CTranscriptPage.h"
#include "foundation/TxCrc32.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/CRawTXFile.h"
#include "transcripts/CTXAuxData.h"
#include "transcripts/CTXFile.h"
#include "transcripts/CTXSessionMgr.h"
#include "transcripts/CTXWriteFile.h"
#include "transcripts/CThemeManager.h"
#include "transcripts/tests/support/ThemeTestHome.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QVFC::CNumberedLine;
using QVFC::CTranscriptPage;

namespace {
// Tests the writing of a transcript in its two stages and reads the results back. CTXWriteFile
// turns pages into a body file; CRawTXFile then copies a body, adds the auxiliary data and a
// trailer, and enciphers the result when a password is set. Some tests use a filler body of chosen
// length to pin byte offsets, while others write real pages and compare them after reading or
// extraction. Expected bytes come from the txtest builders. Tests that finalize a file hold a
// Home, which supplies the theme manager and the folder.
struct Home {
    Home() : manager(GetThemeManager(false)) {}
    ~Home() { DestroyThemeManager(false); }
    // Declared before manager so that the settings home exists when GetThemeManager runs. The
    // destructor body runs before members are destroyed, so the theme manager goes while the home
    // is still there.
    txtest::ThemeHome home;
    CThemeManager* manager;
};

// A page of lines numbered from 1.
std::unique_ptr<CTranscriptPage> MakePage(int number, const std::vector<std::string>& texts)
{
    // Each new line is given its predecessor, and the page receives just the head of the chain.
    // With no texts the head stays null.
    CNumberedLine* first = nullptr;
    CNumberedLine* last = nullptr;
    int n = 1;
    for (const std::string& t : texts) {
        auto* line = new CNumberedLine(n++, t.c_str(), nullptr, last);
        if (!first)
            first = line;
        last = line;
    }
    return std::make_unique<CTranscriptPage>(number, 0, first, "", "", 0);
}

uint32_t Get32(const std::string& s, size_t at) { return txtest::Get32(s, at); }

// Covers the first n bytes, so n must not exceed the string's size.
uint32_t CrcOf(const std::string& s, size_t n) { return Crc32(s.data(), n); }

// A body file of exactly `length` bytes: the two header words and filler the writer copies
// without looking at it.
std::string RawBody(const std::string& path, size_t length)
{
    // The two header words are always present, so a length below 8 still gives 8 bytes.
    std::string body(8, '\0');
    for (size_t i = 8; i < length; ++i)
        body += static_cast<char>('a' + i % 26);
    txtest::WriteFile(path, body);
    return body;
}

// aux is taken by reference to non-const because the writer stores the body CRC in it, which the
// tests read afterwards.
bool Finalize(CThemeManager* manager, const std::string& body, const std::string& final, CTXAuxData& aux)
{
    CRawTXFile writer(manager);
    return writer.FinalizeTranscript(body.c_str(), final.c_str(), 1, aux, false, nullptr, false);
}
} // namespace

TEST(TxWriter, BodyFileHoldsThePagesAsTheLayoutSaysWithKindsRunningAcrossPages)
{
    TestFolder dir;
    const std::string path = dir / "body.bin";
    {
        CTXWriteFile writer;
        EXPECT_FALSE(writer.Close()); // nothing open
        ASSERT_TRUE(writer.Open(path.c_str()));
        auto first = MakePage(7, {"Q.  Where were you?", "A.  At the office", "and then at home"});
        ASSERT_TRUE(writer.WritePage(*first, -1)); // its own number
        auto second = MakePage(8, {"with my family.", "MR. SMITH:  Objection."});
        // An explicit number replaces the page's own: the page was made as 8 and is expected in
        // the file as 12.
        ASSERT_TRUE(writer.WritePage(*second, 12));
        ASSERT_TRUE(writer.Close());
        EXPECT_FALSE(writer.IsOpen());
    }
    // The second page's first line continues the answer that ends the first page.
    txtest::Transcript t;
    txtest::Page p1, p2;
    p1.printedNumber = 7;
    p1.lines = {{1, "Q.  Where were you?", ""}, {2, "A.  At the office", ""}, {3, "and then at home", ""}};
    p1.texts = true;
    p1.flags = 0;
    // The third line has the answer's value without the 0x1000 bit, 0x0005 after 0x1005. The first
    // line of the second page must carry the same value, which shows that the writer keeps its
    // state from page to page.
    p1.kinds = {0x1003, 0x1005, 0x0005};
    p2.printedNumber = 12;
    p2.lines = {{1, "with my family.", ""}, {2, "MR. SMITH:  Objection.", ""}};
    p2.texts = true;
    p2.flags = 0;
    p2.kinds = {0x0005, 0x2009};
    t.pages = {p1, p2};
    // The expected file is built whole and then cut to its body, so the comparison covers the body
    // byte for byte.
    EXPECT_EQ(TestFolder::Read(path), txtest::Body(txtest::BuildPlain(t)));
}

TEST(TxWriter, BodyPaddingAndPlainTrailer)
{
    Home h;
    struct Case {
        size_t length;
        uint32_t auxOffset;
        std::string padding;
    };
    // The auxiliary data starts at 1240 in all three cases: 1237 bytes need three X, 1239 need
    // one, and 1240 need none.
    for (const Case& c : {Case{1237, 1240, "XXX"}, Case{1240, 1240, ""}, Case{1239, 1240, "X"}}) {
        SCOPED_TRACE(c.length);
        const std::string bodyPath = h.home.folder / "body.bin", finalPath = h.home.folder / "final.ptx";
        const std::string body = RawBody(bodyPath, c.length);
        CTXAuxData aux;
        ASSERT_TRUE(Finalize(h.manager, bodyPath, finalPath, aux));
        const std::string f = TestFolder::Read(finalPath);
        EXPECT_EQ(f.substr(0, 4), body.substr(0, 4));
        // The second header word is replaced by the offset of the auxiliary data, which is why the
        // body is compared in two parts around it.
        EXPECT_EQ(Get32(f, 4), c.auxOffset);
        EXPECT_EQ(f.substr(8, c.length - 8), body.substr(8));
        EXPECT_EQ(f.substr(c.length, c.auxOffset - c.length), c.padding);
        EXPECT_EQ(Get32(f, c.auxOffset), 22u); // the auxiliary data's version
        // A plain file ends in three words: zero, the CRC, zero. The CRC covers everything before
        // itself, the first of those zeros included.
        const size_t l = f.size();
        EXPECT_EQ(Get32(f, l - 12), 0u);
        EXPECT_EQ(Get32(f, l - 8), CrcOf(f, l - 8));
        EXPECT_EQ(Get32(f, l - 4), 0u);
        // Taken over the finished file up to the auxiliary data, so it includes the replaced
        // header word and the padding.
        EXPECT_EQ(aux.m_nBodyCrc, CrcOf(f, c.auxOffset));
        // Once the final file stands, nothing may be left to read under the working name.
        EXPECT_FALSE(TestFolder::Read(CRawTXFile::WorkingPath(finalPath.c_str())).size());
    }
}

TEST(TxWriter, ProtectedTrailerEndsWithCheckRecordMarkerCrcAndBase)
{
    Home h;
    const std::string bodyPath = h.home.folder / "body.bin", finalPath = h.home.folder / "final.ptx";
    RawBody(bodyPath, 1237);
    // Lengths of 5, 16 and 19 characters lie below, at and above the cut at 16.
    for (const std::string password : {"short", "sixteen-chars-pw", "longer-than-sixteen"}) {
        SCOPED_TRACE(password);
        CTXAuxData aux;
        aux.m_header.m_pszPassword = password;
        ASSERT_TRUE(Finalize(h.manager, bodyPath, finalPath, aux));
        EXPECT_EQ(aux.m_header.m_pszPassword, password); // the caller's text is left alone
        const std::string f = TestFolder::Read(finalPath);
        const size_t l = f.size();
        // The three closing words take 12 bytes, and 12 leaves 4 over a block of 8, so everything
        // before them must fill whole blocks.
        EXPECT_EQ(l % 8, 4u); // whole blocks, then marker, CRC and BASE after the record
        // OpenSSL's Blowfish of the upper-case password, cut to 16 characters, as check record.
        const std::string reference = txtest::BuildProtected(std::string(12, '\0'), password);
        // The 16-byte check record sits before the 12 closing bytes, hence 28 from the end. The
        // reference is built from twelve zero bytes instead of this file, so the match also shows
        // that the record depends on the password and not on the contents.
        EXPECT_EQ(f.substr(l - 28, 16), reference.substr(reference.size() - 28, 16));
        // A plain file has zero in this place.
        EXPECT_EQ(Get32(f, l - 12), 0xE79A45C9u);
        EXPECT_EQ(Get32(f, l - 8), CrcOf(f, l - 8)); // covers the record and the marker
        EXPECT_EQ(Get32(f, l - 4), 0u);
    }
}

TEST(TxWriter, OptionsTwoAndFiveGiveFlags0025AndNoStructureGroups)
{
    Home h;
    const std::string bodyPath = h.home.folder / "body.bin", finalPath = h.home.folder / "final.ptx";
    RawBody(bodyPath, 64);
    CTXAuxData aux;
    // The array counts from 0, so indexes 1 and 4 are options two and five.
    aux.m_bOptions[1] = true;
    aux.m_bOptions[4] = true;
    // The structure is given an item on purpose, so that the zero expected below does not merely
    // come from an empty structure.
    auto item = std::make_unique<SStructureItem>();
    item->m_pszItemName = "Witness";
    aux.m_structItems.Add(std::move(item));
    ASSERT_TRUE(Finalize(h.manager, bodyPath, finalPath, aux));
    const std::string f = TestFolder::Read(finalPath);
    // The second header word leads to the auxiliary data, and the added 4 steps over its version.
    size_t at = Get32(f, 4) + 4;
    // Steps over twelve texts, each stored behind a two-byte length with the low byte first. A
    // length stored as 3, 0 moves the position by 5.
    for (int i = 0; i < 12; ++i)
        at += 2 + (static_cast<unsigned char>(f[at]) | static_cast<unsigned char>(f[at + 1]) << 8);
    at += 2; // header and footer switch
    EXPECT_EQ(f.substr(at, 2), std::string("\0\0", 2));
    // The flags 0x0025 are stored low byte first.
    EXPECT_EQ(f.substr(at + 2, 2), std::string("\x25\0", 2));
}

namespace {
// Every page's printed number and line texts, one text per page.
std::vector<std::string> PagesOf(const std::string& path)
{
    // A file that does not open gives an empty list, which the extraction test uses as the sign
    // that the reader refused it.
    std::vector<std::string> pages;
    CTXFile file;
    if (!file.Open(path.c_str(), nullptr))
        return pages;
    for (int i = 0; i < file.GetPageCount(); ++i) {
        // Page 30 becomes "30:1 Q.  Question 30.1|2 A.  Answer 30.2|" and so on. A page that
        // cannot be had keeps its number and colon, so the list still has one entry per page.
        std::string text = std::to_string(file.GetPageNumber(i)) + ":";
        CTranscriptPage* page = file.GetPage(i);
        for (CNumberedLine* line = page ? page->GetFirstLine() : nullptr; line; line = line->GetNext())
            text += std::to_string(line->GetLineNumber()) + " " + line->GetText() + "|";
        if (page)
            file.ReleasePage(page);
        pages.push_back(text);
    }
    return pages;
}

// Returns the path, or an empty string when opening, writing or closing failed, so the caller has
// a single thing to test.
std::string WrittenBody(const TestFolder& dir, int pages)
{
    const std::string path = dir / "pages.body";
    CTXWriteFile writer;
    if (!writer.Open(path.c_str()))
        return {};
    for (int p = 1; p <= pages; ++p) {
        std::vector<std::string> lines;
        // Odd lines are questions and even ones answers. Page and line number are part of the
        // text, so a misplaced line shows up in the comparison.
        for (int l = 1; l <= 25; ++l)
            lines.push_back((l % 2 ? "Q.  Question " : "A.  Answer ") + std::to_string(p) + "." + std::to_string(l));
        auto page = MakePage(p, lines);
        if (!writer.WritePage(*page, -1))
            return {};
    }
    return writer.Close() ? path : std::string();
}
} // namespace

TEST(TxWriter, ProtectedFileExtractsThroughTheSessionManagerToTheSamePages)
{
    Home h;
    const std::string body = WrittenBody(h.home.folder, 30);
    ASSERT_FALSE(body.empty());
    const std::string plain = h.home.folder / "plain.ptx", locked = h.home.folder / "locked.ptx";
    CTXAuxData plainAux, lockedAux;
    plainAux.m_pszTxTitle = lockedAux.m_pszTxTitle = "Deposition";
    lockedAux.m_header.m_pszPassword = "Secret";
    ASSERT_TRUE(Finalize(h.manager, body, plain, plainAux));
    ASSERT_TRUE(Finalize(h.manager, body, locked, lockedAux));
    const std::vector<std::string> pages = PagesOf(plain);
    // Has to stop the test on failure, because pages[29] is read next.
    ASSERT_EQ(pages.size(), 30u);
    // 22 characters reach to the end of "30.1", just before the bar that closes the line.
    EXPECT_EQ(pages[29].substr(0, 22), "30:1 Q.  Question 30.1");
    EXPECT_TRUE(PagesOf(locked).empty()); // the reader does not open an enciphered file

    CTXSessionMgr manager;
    bool needed = false;
    int32_t auxOffset = 0;
    const std::string copy = h.home.folder / "copy.ptx";
    // A wrong password must fail and still report that one is needed.
    EXPECT_FALSE(manager.ExtractTranscript(copy.c_str(), locked.c_str(), &needed, &auxOffset, "wrong", nullptr, false));
    EXPECT_TRUE(needed);
    // The file was locked with "Secret"; lower case opens it because the password is turned to
    // upper case before use.
    ASSERT_TRUE(manager.ExtractTranscript(copy.c_str(), locked.c_str(), &needed, &auxOffset, "secret", nullptr, false));
    EXPECT_EQ(PagesOf(copy), pages);
    CTXFile file;
    ASSERT_TRUE(file.Open(copy.c_str(), nullptr));
    CTXAuxData back;
    ASSERT_TRUE(file.ReadAuxData(back, nullptr, false, false, false, nullptr));
    EXPECT_EQ(back.m_pszTxTitle, "Deposition");
    // The body CRC is that of the stored, enciphered bytes.
    const std::string stored = TestFolder::Read(locked);
    // The successful extraction has filled in auxOffset, which marks where the body ends in the
    // stored file.
    EXPECT_EQ(back.m_nBodyCrc, CrcOf(stored, static_cast<size_t>(auxOffset)));
    // The whole protected file is what OpenSSL's Blowfish makes of the plain copy.
    EXPECT_EQ(stored, txtest::BuildProtected(TestFolder::Read(copy), "Secret"));
}
