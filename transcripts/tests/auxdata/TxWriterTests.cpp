// The page writer and the raw transcript writer: body files, final files with and without a
// password, the auxiliary data they store, and interrupted writes.
#include "foundation/transcript/CTranscriptPage.h"
#include "foundation/crypto/TxCrc32.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/auxdata/CRawTXFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTXWriteFile.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/tests/support/ThemeTestHome.h"
#include "transcripts/tests/support/LhasaDecode.h"
#include "transcripts/tests/support/TxBuilder.h"

#include "fileutil/text/GuidText.h"
#include "platform/win/WinGlobalMem.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/CThemeCX.h"
#include "transcripts/auxdata/TxPrintSetupRecords.h"
#include "transcripts/tests/support/TxAuxBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using QVFC::CNumberedLine;
using QVFC::CTranscriptPage;

namespace {
// Member order matters here: home is built before the constructor asks for the manager, and the
// destructor body destroys the manager while home still exists. Declaring manager above home would
// not change the destructor, but it would fetch the manager before its folder and log sink are set
// up.
struct Home {
    Home() : manager(GetThemeManager(false)) {}
    ~Home() { DestroyThemeManager(false); }
    txtest::ThemeHome home;
    CThemeManager* manager;
};

// A page of lines numbered from 1.
std::unique_ptr<CTranscriptPage> MakePage(int number, const std::vector<std::string>& texts)
{
    // Each new line is handed the previous one as its last argument, which chains them, so the
    // page needs just the first line to reach the rest through GetNext. An empty list of texts
    // leaves first null and gives a page without lines.
    CNumberedLine* first = nullptr;
    CNumberedLine* last = nullptr;
    int n = 1;
    for (const std::string& t : texts) {
        auto* line = new CNumberedLine(n++, t.c_str(), nullptr, last);
        if (!first)
            first = line;
        last = line;
    }
    // The page number given here is what the writer prints when WritePage is called with -1;
    // another value passed there replaces it.
    return std::make_unique<CTranscriptPage>(number, 0, first, "", "", 0);
}

uint32_t Get32(const std::string& s, size_t at) { return txtest::Get32(s, at); }

// Takes the CRC of the first n bytes, not of the whole string, so a checksum can be compared with
// the part of a file that precedes it. The caller keeps n within the size of s.
uint32_t CrcOf(const std::string& s, size_t n) { return Crc32(s.data(), n); }

// A body file of exactly `length` bytes: the two header words, filler the writer copies
// without looking at it, and an empty page table in the last 4 bytes.
std::string RawBody(const std::string& path, size_t length)
{
    // The first word is the offset of the page table and the second is the slot that finalizing
    // fills with the auxiliary data's offset. For a length of 1237 the table is at 1233, the
    // filler takes 1225 bytes, and 8 + 1225 + 4 gives 1237 again. The length must be at least 12,
    // as the subtraction is unsigned.
    std::string body;
    txtest::Put32(body, static_cast<uint32_t>(length - 4));
    txtest::Put32(body, 0);
    for (size_t i = 8; i < length - 4; ++i)
        body += static_cast<char>('a' + i % 26);
    txtest::Put32(body, 0);
    txtest::WriteFile(path, body);
    return body;
}

// Runs one finalization with a fresh writer, with the header and footer switch on (the 1) and no
// callback to offer a theme. The auxiliary data is passed by reference because the call also
// writes results into it, such as the body CRC and the theme taken.
bool Finalize(CThemeManager* manager, const std::string& body, const std::string& final, CTXAuxData& aux)
{
    CRawTXFile writer(manager);
    return writer.FinalizeTranscript(body.c_str(), final.c_str(), 1, aux, false, nullptr, false);
}
} // namespace

// Writes two pages with CTXWriteFile and compares the file byte for byte with a body the test
// builder lays out independently. The expected line kinds are spelled out by hand, so the
// classification of the lines is checked as well as the layout.
TEST(TxWriter, BodyFileHoldsThePagesAsTheLayoutSaysWithKindsRunningAcrossPages)
{
    TestFolder dir;
    const std::string path = dir / "body.bin";
    {
        CTXWriteFile writer;
        EXPECT_FALSE(writer.Close()); // nothing open
        // A writer opened again describes only the pages of its new file.
        ASSERT_TRUE(writer.Open((dir / "discarded.bin").c_str()));
        // This page goes into a file that is abandoned by the next Open, without a Close between
        // them. If the writer kept its page list or its running line kind, the page table or the
        // first kinds of the real file would differ from the expected ones.
        auto discarded = MakePage(1, {"A.  Not kept."});
        ASSERT_TRUE(writer.WritePage(*discarded, -1));
        ASSERT_TRUE(writer.Open(path.c_str()));
        auto first = MakePage(7, {"Q.  Where were you?", "A.  At the office", "and then at home"});
        ASSERT_TRUE(writer.WritePage(*first, -1)); // its own number
        auto second = MakePage(8, {"with my family.", "MR. SMITH:  Objection."});
        // The 12 overrides the page's own number 8, which is why the expected second page has 12
        // as its printed number while the first, written with -1, keeps 7.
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
    // The third line has no speaker mark, so it takes the low part of the answer's kind without
    // the 0x1000 bit: 0x1005 is followed by 0x0005. The next page has to start with 0x0005 too,
    // which shows that the kind is carried over the page break.
    p1.kinds = {0x1003, 0x1005, 0x0005};
    p2.printedNumber = 12;
    p2.lines = {{1, "with my family.", ""}, {2, "MR. SMITH:  Objection.", ""}};
    p2.texts = true;
    p2.flags = 0;
    p2.kinds = {0x0005, 0x2009};
    t.pages = {p1, p2};
    EXPECT_EQ(TestFolder::Read(path), txtest::Body(txtest::BuildPlain(t)));
}

// Finalizes bodies of lengths around a multiple of 8 and checks each region of the result: the
// copied body, the patched offset word, the X padding, the start of the auxiliary data and the
// 12-byte trailer.
TEST(TxWriter, BodyPaddingAndPlainTrailer)
{
    Home h;
    struct Case {
        size_t length;
        uint32_t auxOffset;
        std::string padding;
    };
    // The auxiliary data starts at the body length rounded up to a multiple of 8: 1237 needs three
    // X to reach 1240, 1239 needs one, and 1240 needs none, so no extra block of eight is added.
    for (const Case& c : {Case{1237, 1240, "XXX"}, Case{1240, 1240, ""}, Case{1239, 1240, "X"}}) {
        SCOPED_TRACE(c.length);
        const std::string bodyPath = h.home.folder / "body.bin", finalPath = h.home.folder / "final.ptx";
        const std::string body = RawBody(bodyPath, c.length);
        CTXAuxData aux;
        ASSERT_TRUE(Finalize(h.manager, bodyPath, finalPath, aux));
        const std::string f = TestFolder::Read(finalPath);
        // The body is compared in two pieces because its second word is the one part that
        // finalizing changes: it held 0 in the body file and holds the auxiliary data's offset
        // here.
        EXPECT_EQ(f.substr(0, 4), body.substr(0, 4));
        EXPECT_EQ(Get32(f, 4), c.auxOffset);
        EXPECT_EQ(f.substr(8, c.length - 8), body.substr(8));
        EXPECT_EQ(f.substr(c.length, c.auxOffset - c.length), c.padding);
        EXPECT_EQ(Get32(f, c.auxOffset), 22u); // the auxiliary data's version
        const size_t l = f.size();
        EXPECT_EQ(Get32(f, l - 12), 0u);
        // The CRC covers everything before itself, including the zero word at l - 12 where a
        // protected file has its marker. The last word after it is not covered.
        EXPECT_EQ(Get32(f, l - 8), CrcOf(f, l - 8));
        EXPECT_EQ(Get32(f, l - 4), 0u);
        // The body CRC is taken over the final file up to the auxiliary data, so it includes the
        // patched offset word and the padding. A CRC of the original body file would not match it.
        EXPECT_EQ(aux.m_nBodyCrc, CrcOf(f, c.auxOffset));
        EXPECT_FALSE(TestFolder::Read(CRawTXFile::WorkingPath(finalPath.c_str())).size());
    }
}

// Checks the end of a protected file counted from the back: 16 bytes of check record at l - 28,
// the marker at l - 12, the CRC at l - 8 and a zero word at l - 4. The passwords have 5, 16 and 19
// characters, so they lie below, on and above the 16 that are used.
TEST(TxWriter, ProtectedTrailerEndsWithCheckRecordMarkerCrcAndBase)
{
    Home h;
    const std::string bodyPath = h.home.folder / "body.bin", finalPath = h.home.folder / "final.ptx";
    RawBody(bodyPath, 1237);
    for (const std::string password : {"short", "sixteen-chars-pw", "longer-than-sixteen"}) {
        SCOPED_TRACE(password);
        CTXAuxData aux;
        aux.m_header.m_pszPassword = password;
        ASSERT_TRUE(Finalize(h.manager, bodyPath, finalPath, aux));
        EXPECT_EQ(aux.m_header.m_pszPassword, password); // the caller's text is left alone
        const std::string f = TestFolder::Read(finalPath);
        const size_t l = f.size();
        // The last three words take 12 bytes, and 12 leaves 4 when divided by 8. A remainder of 4
        // for the whole length therefore means that what precedes them is a whole number of 8-byte
        // cipher blocks.
        EXPECT_EQ(l % 8, 4u); // whole blocks, then marker, CRC and BASE after the record
        // OpenSSL's Blowfish of the upper-case password, cut to 16 characters, as check record.
        const std::string reference = txtest::BuildProtected(std::string(12, '\0'), password);
        // The reference is built from a different plain text, so this comparison also requires the
        // check record to depend on the password alone and not on the content of the transcript.
        EXPECT_EQ(f.substr(l - 28, 16), reference.substr(reference.size() - 28, 16));
        EXPECT_EQ(Get32(f, l - 12), 0xE79A45C9u);
        EXPECT_EQ(Get32(f, l - 8), CrcOf(f, l - 8)); // covers the record and the marker
        EXPECT_EQ(Get32(f, l - 4), 0u);
    }
}

// Sets a password, then tries another spelling of it both through CheckPassword and through a full
// extraction, which must give the same answer for each pair.
TEST(TxWriter, APasswordThatWasSetOpensTheTranscript)
{
    Home h;
    const std::string bodyPath = h.home.folder / "body.bin", finalPath = h.home.folder / "final.ptx";
    const std::string copy = h.home.folder / "copy.ptx";
    RawBody(bodyPath, 640);
    // The stored form is the password's first 16 characters in upper case; it is tested by
    // that same rule.
    const struct {
        // A pair opens when both texts agree after cutting to 16 characters and changing to upper
        // case. So "longer-than-sixTY" opens, as its first 16 become LONGER-THAN-SIXT just like
        // those of the stored one, while "longer-than-six" has 15 characters and is refused.
        const char* set;
        const char* given;
        bool opens;
    } cases[] = {
        {"short", "short", true},
        {"short", "SHORT", true},
        {"sixteen-chars-pw", "sixteen-chars-pw", true},
        {"longer-than-sixteen", "longer-than-sixteen", true},
        {"longer-than-sixteen", "Longer-Than-Sixteen", true},
        {"a password of twenty-seven", "a password of twenty-seven", true},
        {"longer-than-sixteen", "longer-than-sixt", true}, // all that is stored
        {"short", "shorter", false},
        {"short", "shor", false},
        {"longer-than-sixteen", "longer-than-sixTY", true},
        {"longer-than-sixteen", "longer-than-six", false},
    };
    CTXSessionMgr manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " / " + c.given);
        CTXAuxData aux;
        aux.m_header.m_pszPassword = c.set;
        ASSERT_TRUE(Finalize(h.manager, bodyPath, finalPath, aux));
        EXPECT_EQ(c.opens, CTXSessionMgr::CheckPassword(finalPath.c_str(), c.given));
        // Starts as false for each case, so the comparison below needs the call to raise it for a
        // refused password and to leave it down for an accepted one.
        bool needed = false;
        EXPECT_EQ(c.opens, manager.ExtractTranscript(copy.c_str(), finalPath.c_str(), &needed, nullptr, c.given,
                                                     nullptr, false));
        EXPECT_EQ(!c.opens, needed);
        // Each case starts without a copy, so the result of one extraction cannot be mistaken for
        // that of the next. Removing a file that was not made is no error for
        // std::filesystem::remove.
        std::filesystem::remove(copy);
    }
}

// Walks the raw auxiliary data up to the option flags instead of using the reader, so an error
// shared by writer and reader would still show.
TEST(TxWriter, OptionsTwoAndFiveGiveFlags0025AndNoStructureGroups)
{
    Home h;
    const std::string bodyPath = h.home.folder / "body.bin", finalPath = h.home.folder / "final.ptx";
    RawBody(bodyPath, 64);
    CTXAuxData aux;
    aux.m_bOptions[1] = true;
    aux.m_bOptions[4] = true;
    ASSERT_TRUE(Finalize(h.manager, bodyPath, finalPath, aux));
    const std::string f = TestFolder::Read(finalPath);
    // The word at 4 gives the start of the auxiliary data, and the 4 added skips its version.
    size_t at = Get32(f, 4) + 4;
    // Steps over the twelve header and footer texts, four rows of three, each stored behind a
    // 2-byte length with the low byte first. The casts to unsigned char are needed because a
    // length byte of 128 or more could otherwise be read as a negative number and move the
    // position backwards.
    for (int i = 0; i < 12; ++i)
        at += 2 + (static_cast<unsigned char>(f[at]) | static_cast<unsigned char>(f[at + 1]) << 8);
    at += 2; // header and footer switch
    // The structure group count comes straight before the flags; with no structure items it is a
    // plain zero and no group data follows. The flags then have bits 0, 2 and 5 set for the
    // entries 1 and 4 of m_bOptions.
    EXPECT_EQ(f.substr(at, 2), std::string("\0\0", 2));
    EXPECT_EQ(f.substr(at + 2, 2), std::string("\x25\0", 2));
}

// The object holds a flat list of items with levels, while the file holds groups, each a head with
// its sub-items. The test checks the start of the grouped form in the raw bytes, then reads the
// file back into a flat list.
TEST(TxWriter, StructureItemsAreWrittenAsTheirGroupsAndReadBack)
{
    Home h;
    const std::string bodyPath = h.home.folder / "body.bin", finalPath = h.home.folder / "final.ptx";
    RawBody(bodyPath, 64);
    struct SItem {
        const char* name;
        int16_t page, line, kind, level;
    };
    // Longer than the 255 characters that come back from the file, so the name has to be cut. The
    // string must stay alive as long as the items table, which keeps a bare pointer to its
    // characters.
    const std::string longName(300, 'n');
    const SItem items[] = {{"Opening", 1, 1, 3, 1},          // a sub-item first heads a group of its own
                           {"Witness A", 2, 4, 1, 0},        {"Direct", 2, 5, 2, 1},
                           {"Cross", 7, 1, 2, 1},            {longName.c_str(), -2, 9, 3, 0}};
    CTXAuxData aux;
    for (const SItem& i : items) {
        auto item = std::make_unique<SStructureItem>();
        item->m_pszItemName = i.name;
        item->m_nPage = i.page;
        item->m_nLine = i.line;
        item->m_nKind = i.kind;
        item->m_nLevel = i.level;
        aux.m_structItems.Add(std::move(item));
    }
    ASSERT_TRUE(Finalize(h.manager, bodyPath, finalPath, aux));
    const std::string f = TestFolder::Read(finalPath);
    // Same walk as for the option flags: version, twelve length-prefixed texts, then the 2-byte
    // header and footer switch, which leaves the position at the group count.
    size_t at = Get32(f, 4) + 4;
    for (int i = 0; i < 12; ++i)
        at += 2 + (static_cast<unsigned char>(f[at]) | static_cast<unsigned char>(f[at + 1]) << 8);
    at += 2;
    // Two 16-bit values are compared at once: 3 for the number of groups and 0 for the sub-items
    // of the first. Opening forms a group alone because Witness A, at level 0, starts the next
    // one, which takes Direct and Cross; the long name starts the third.
    EXPECT_EQ(f.substr(at, 4), std::string("\x03\0\0\0", 4)) << "three groups, the first without sub-items";

    CTXFile reader;
    ASSERT_TRUE(reader.Open(finalPath.c_str(), nullptr));
    CTXAuxData b;
    ASSERT_TRUE(reader.ReadAuxData(b, nullptr, false, false, false, nullptr));
    ASSERT_EQ(b.m_structItems.GetCount(), 5);
    // These differ from the levels set above in the first place only: Opening went in with level 1
    // but was stored as the head of a group, so it comes back with level 0. The negative page
    // number of the last item must survive as it is.
    const int16_t levels[] = {0, 0, 1, 1, 0};
    for (int k = 0; k < 5; ++k) {
        const SStructureItem& r = *b.m_structItems.m_ppItems[static_cast<size_t>(k)];
        EXPECT_EQ(r.m_pszItemName, k == 4 ? std::string(255, 'n') : std::string(items[k].name)) << k;
        EXPECT_EQ(r.m_nPage, items[k].page) << k;
        EXPECT_EQ(r.m_nLine, items[k].line) << k;
        EXPECT_EQ(r.m_nKind, items[k].kind) << k;
        EXPECT_EQ(r.m_nLevel, levels[k]) << k;
    }
}

namespace {
// Every page's printed number and line texts, one text per page.
std::vector<std::string> PagesOf(const std::string& path)
{
    // An unreadable file gives an empty list, not an error. The tests use this to show that the
    // reader refuses an enciphered file, so a caller that expects pages has to check the count as
    // well.
    std::vector<std::string> pages;
    CTXFile file;
    if (!file.Open(path.c_str(), nullptr))
        return pages;
    for (int i = 0; i < file.GetPageCount(); ++i) {
        // A page becomes a text such as "30:1 Q.  Question 30.1|2 A.  Answer 30.2|", so a
        // comparison of two lists covers printed numbers, line numbers, texts and order. A page
        // that cannot be loaded still adds its number and colon, which keeps the count right.
        std::string text = std::to_string(file.GetPageNumber(i)) + ":";
        CTranscriptPage* page = file.GetPage(i);
        // The lines are reached through the page, so their texts are copied out before the page is
        // released below.
        for (CNumberedLine* line = page ? page->GetFirstLine() : nullptr; line; line = line->GetNext())
            text += std::to_string(line->GetLineNumber()) + " " + line->GetText() + "|";
        if (page)
            file.ReleasePage(page);
        pages.push_back(text);
    }
    return pages;
}

// Writes a closed body of the given number of pages with 25 lines each, odd lines as questions and
// even ones as answers, and returns its path, or an empty string when a step fails. The file name
// is fixed, so a second call for the same folder overwrites the first body.
std::string WrittenBody(const TestFolder& dir, int pages)
{
    const std::string path = dir / "pages.body";
    CTXWriteFile writer;
    if (!writer.Open(path.c_str()))
        return {};
    for (int p = 1; p <= pages; ++p) {
        std::vector<std::string> lines;
        for (int l = 1; l <= 25; ++l)
            lines.push_back((l % 2 ? "Q.  Question " : "A.  Answer ") + std::to_string(p) + "." + std::to_string(l));
        auto page = MakePage(p, lines);
        if (!writer.WritePage(*page, -1))
            return {};
    }
    // Closing is what completes the body with its page table, so the path is handed out only when
    // that succeeded.
    return writer.Close() ? path : std::string();
}
} // namespace

// Finalizes one body twice, without and with a password, then extracts the protected file and
// compares its pages with those of the plain one. This ties the writer, the session manager and
// the reader together.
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
    ASSERT_EQ(pages.size(), 30u);
    // A spot check on the last page, so that two equally wrong page lists could not pass the
    // comparison further down. The 22 characters end exactly after "30.1".
    EXPECT_EQ(pages[29].substr(0, 22), "30:1 Q.  Question 30.1");
    EXPECT_TRUE(PagesOf(locked).empty()); // the reader does not open an enciphered file

    CTXSessionMgr manager;
    bool needed = false;
    int32_t auxOffset = 0;
    const std::string copy = h.home.folder / "copy.ptx";
    // The wrong password is tried first, so the successful call afterwards also shows that a
    // refusal leaves the session manager usable and the locked file unharmed.
    EXPECT_FALSE(manager.ExtractTranscript(copy.c_str(), locked.c_str(), &needed, &auxOffset, "wrong", nullptr, false));
    EXPECT_TRUE(needed);
    ASSERT_TRUE(manager.ExtractTranscript(copy.c_str(), locked.c_str(), &needed, &auxOffset, "secret", nullptr, false));
    EXPECT_EQ(PagesOf(copy), pages);
    CTXFile file;
    ASSERT_TRUE(file.Open(copy.c_str(), nullptr));
    CTXAuxData back;
    ASSERT_TRUE(file.ReadAuxData(back, nullptr, false, false, false, nullptr));
    EXPECT_EQ(back.m_pszTxTitle, "Deposition");
    // The body CRC is that of the stored, enciphered bytes.
    const std::string stored = TestFolder::Read(locked);
    // The extracted copy carries the CRC from the locked file unchanged, so it has to be checked
    // against the locked file's bytes up to the offset that the extraction reported. The
    // deciphered body of the copy gives a different value.
    EXPECT_EQ(back.m_nBodyCrc, CrcOf(stored, static_cast<size_t>(auxOffset)));
    // The whole protected file is what OpenSSL's Blowfish makes of the plain copy.
    EXPECT_EQ(stored, txtest::BuildProtected(TestFolder::Read(copy), "Secret"));
}

namespace {
// Collects the bytes that the given functions write for the theme's print setups, joined in the
// order of the list. The setups are read at the moment of the call, so values meant for the file
// have to be set in the theme beforehand.
std::string Records(CThemeCX& theme, const std::string& scratch, std::initializer_list<std::pair<int, int (*)(CBasePS&, XFile&)>> list)
{
    std::string out;
    for (const auto& [kind, write] : list) {
        {
            // The file object lives in a block of its own so that it is gone before the scratch
            // file is read. Creating the file anew for each record keeps the bytes of the previous
            // one out of the result.
            XFile f;
            EXPECT_TRUE(f.Open(scratch.c_str(), XFile::modeCreate | XFile::modeWrite));
            EXPECT_GT(write(*theme.GetPrintSetup(kind), f), 0);
        }
        out += TestFolder::Read(scratch);
    }
    return out;
}

// Makes a movable global memory block with a copy of the bytes; the caller has to release it with
// GlobalFree. A movable block has no fixed address, so it must be locked while it is filled.
HDIB BlockOf(const std::string& bytes)
{
    HDIB dib = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    GlobalLockScope lock(dib);
    std::memcpy(lock.data, bytes.data(), bytes.size());
    return dib;
}

// A null handle gives an empty string. The length comes from GlobalSize, so the comparisons with
// the original pictures also check the size of the block.
std::string BlockBytes(HDIB dib)
{
    if (!dib)
        return {};
    GlobalLockScope lock(dib);
    return std::string(static_cast<const char*>(lock.data), GlobalSize(dib));
}

using txtest::LhasaDecode;

// The coded stream of the bytes is in the file and decodes under lhasa.
void ExpectCodedStreamIn(const std::string& file, const std::string& bytes)
{
    // The search needs the test's encoder and the writer to produce identical streams. Decoding
    // what was found with a second decoder then shows that the stream is valid in itself and not
    // just the same in both encoders.
    const std::string coded = txtest::Lh5(bytes);
    const size_t at = file.find(coded);
    ASSERT_NE(at, std::string::npos) << bytes;
    EXPECT_EQ(LhasaDecode(file.substr(at, coded.size()), bytes.size()), bytes);
}

// Where two byte strings first differ (npos when equal), without printing them whole.
size_t FirstDifference(const std::string& a, const std::string& b)
{
    // The four-iterator form stops at the end of the shorter string, so both ends must be reached
    // for the strings to count as equal. For "ab" and "abc" the result is 2, the length of the
    // shorter one.
    const auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return m.first == a.end() && m.second == b.end() ? std::string::npos : static_cast<size_t>(m.first - a.begin());
}

// Copies the GUID as it lies in memory, where the first three parts follow the byte order of the
// machine, so the 16 bytes are not simply the hex digits in reading order. The result goes through
// a parameter because ASSERT_TRUE can be used only in a function returning void.
void GuidBytesOf(const char* text, unsigned char out[16])
{
    GUID guid{};
    ASSERT_TRUE(TextToGuid(text, &guid));
    std::memcpy(out, &guid, 16);
}
} // namespace

// Every field the auxiliary data stores, set once in the object and once in the test builder's
// description of the layout.
TEST(TxWriter, AuxiliaryDataWithEveryFieldIsTheBuildersBytesAndReadsBackFieldForField)
{
    // The whole test runs once per storage kind of the stationery picture: 0 for a memory block
    // with a bitmap, 1 for plain bytes.
    for (int32_t pictureKind : {0, 1}) {
        SCOPED_TRACE(pictureKind);
        Home h;
        CThemeCX* theme = h.manager->GetNoTheme();
        // The header and footer rows and the print setups are set on the theme, as an attached
        // theme is where the writer takes them from. The values differ from each other so that
        // swapped fields would be noticed.
        theme->GetHdrFtr().SetRow(0, "left0", "centre0", "right0");
        theme->GetHdrFtr().SetRow(3, "left3", std::string(140, 'c'), "right3");
        theme->GetPrintSetup(PS_FULL_SIZE)->SetInt("LeftMargin", 701);
        theme->GetPrintSetup(PS_WITNESS_CERTIFICATE)->SetInt("LeftMargin", 702);
        txtest::AuxData e; // what the builder is to write
        CTXAuxData a;
        a.AttachTheme(theme);
        for (int row = 0; row < 4; ++row) {
            e.rows[row][0] = theme->GetHdrFtr().GetLeft(row);
            // The centre text of row 3 has 140 characters, more than the file keeps, so the
            // expected text is cut to the limit for header and footer texts.
            e.rows[row][1] = txaux::Cut(theme->GetHdrFtr().GetCenter(row), txaux::kHdrFtr);
            e.rows[row][2] = theme->GetHdrFtr().GetRight(row);
        }
        a.m_bOptions = {false, true, true, true, true, true, true, true};
        a.m_bSplashTextPresent = true;
        e.options = 0x01FF;
        a.m_pszTxTitle = e.title = "Deposition of J. Doe";
        a.m_pszSplashText = e.splash = "Splash";
        // Packs three numbers into one value: 7 in the low byte, 3 in the next and 2024 in the
        // upper half, which makes 132645639.
        a.m_nDate = e.date = 7 | 3 << 8 | 2024 << 16;
        a.m_pszVolume = e.volume = "Vol II";
        a.m_pszDocLevelNote = e.docNote = "Note";
        a.m_nValueA = e.value5 = 9;
        a.m_nStatus = e.status = TXSTATUS_SEALED | TXSTATUS_SIGNED;
        a.m_pszWitness = e.witness = "J. Doe";
        a.m_pszInterviewer = e.interviewer = "Int";
        a.m_pszDeposer = e.deposer = "Dep";
        a.m_pszReporter = e.reporter = "Rep";
        a.m_pszCompany = e.company = "Reporting Co";
        a.m_nValueB = e.value5b = 3;
        // Sixteen different bytes, none of them zero, so a reordered or partly copied identifier
        // cannot compare equal.
        for (int i = 0; i < 16; ++i)
            a.m_guid[static_cast<size_t>(i)] = e.guid[i] = static_cast<unsigned char>(i + 1);
        // The count is set before a signature is fetched, as the reference s taken next is still
        // used for the comparison after reading. Changing the count later in the test could leave
        // that reference dangling.
        a.SetSignatureCount(2);
        SSvxSignature& s = a.GetSignature(0);
        txtest::AuxSignature es;
        s.m_pszSignerID = es.signerId = "ID1";
        s.m_pszSignerNum = es.signerNum = "N1";
        s.m_pszSignedBy = es.signedBy = "By";
        s.m_pszNotaryLoc = es.notaryLoc = "Loc";
        s.m_pszSignedFor = es.signedFor = "For";
        es.data = "sigdata";
        s.m_pSigData.assign(es.data.begin(), es.data.end());
        es.eight = "ABCDEFGH";
        std::memcpy(s.m_eight.data(), es.eight.data(), 8);
        s.m_nA = es.a = 11;
        s.m_nB = es.b = 12;
        s.m_nC = es.extra = 13;
        // The second signature is empty apart from this number, which shows that an empty
        // signature is still written and that the number stays with its own signature.
        a.GetSignature(1).m_nC = 14;
        txtest::AuxSignature empty;
        empty.extra = 14;
        e.signatures = {es, empty};
        a.m_nSignatureValue = e.signatureValue = 5;
        a.m_entries = {{1, 2, "entry"}};
        e.entries = {{1, 2, "entry"}};
        a.m_dataBlock = {'b', 'l', 'k'};
        e.block7 = "blk";
        a.m_pszPlaintiff = e.plaintiff = "Pl";
        a.m_pszDefendant = e.defendant = "Df";
        a.m_pszCaseNum = e.caseNumber = "C-1";
        a.m_pszCaseName = e.caseName = "Case";
        a.m_pszWitnessFirst = e.firstName = "J.";
        a.m_pszWitnessLast = e.lastName = "Doe";
        a.m_pszExpertType = e.expertType = "ET";
        a.m_pszExpertSubtype = e.expertSubtype = "ES";
        a.m_pszCoverPageRTF.m_text = e.coverRtf = "{\\rtf cover{<OBJECT>}}";
        a.m_pszCoverPageRTF.m_fileName = e.coverFile = "cover.rtf";
        a.m_pszErrataSheetRTF.m_text = e.errataRtf = "{\\rtf errata}";
        a.m_pszErrataSheetRTF.m_fileName = e.errataFile = "errata.rtf";
        a.m_pszCompany2 = e.company2 = "Co2";
        a.m_pszCompanyEmail = e.email = "e@x";
        a.m_pszCompanyFax = e.fax = "fax";
        a.m_pszCompanyPhone = e.phone = "ph";
        a.m_pszCompanyHomePage = e.homePage = "home";
        a.m_pszCompanySchedulePage = e.schedulingPage = "sched";
        a.m_textEntries = {{{'t', 'b'}, 4, "text entry"}};
        e.textEntries = {{"tb", 4, "text entry"}};
        a.m_pszJobNum = e.jobNumber = "Job7";
        // Objects of the cover page and the witness certificate are live; one of the e-mail
        // text, which the file does not carry, is not.
        a.AddObject("{\\pict cover object}", TXDOC_COVER_PAGE, 0);
        a.AddObject("{\\object mail}", TXDOC_EMAIL_TEXT, 0);
        a.AddObject("{\\pict certificate}", TXDOC_WITNESS_CERTIFICATE, 0);
        e.objects = {{TXDOC_COVER_PAGE, 0, "{\\pict cover object}"}, {TXDOC_WITNESS_CERTIFICATE, 0, "{\\pict certificate}"}};
        const std::string picture = pictureKind == 0 ? std::string("BM-bitmap-bytes-") + std::string(300, 'p') : "PICT";
        if (pictureKind == 0) {
            // The block is freed long before the transcript is written, so the object must hold a
            // copy of its own for the picture to reach the file.
            HDIB dib = BlockOf(picture);
            ASSERT_TRUE(a.SetStationeryImage(dib));
            GlobalFree(dib);
        } else {
            ASSERT_TRUE(a.SetStationeryBytes(reinterpret_cast<const unsigned char*>(picture.data()), picture.size()));
        }
        SStationeryPicture& pic = a.GetStationeryPicture();
        pic.m_nValueA = e.pictureA = 850;
        pic.m_nValueB = e.pictureB = 1100;
        pic.m_nPictureType = e.pictureType = 2;
        e.pictureKind = pictureKind;
        // The size is taken from the object here, which alone would not prove it right; it is
        // compared with the length of the picture after reading back.
        e.pictureSize = pic.m_nSize;
        e.picture = picture;
        a.m_pszGroup11 = e.group11 = "group 11";
        // Three signature image records: with source data, empty, without source data.
        const std::string image0 = "IMAGE", image2 = std::string(2000, 'i') + "end", source0 = "TIFFSRC";
        HDIB dib0 = BlockOf(image0), dib2 = BlockOf(image2);
        // The numbers after the block are width, height, value and the two remaining fields, so
        // width comes before height, while the builder's record below names the height first.
        ASSERT_TRUE(a.SetSignatureImage(0, reinterpret_cast<const unsigned char*>(source0.data()), source0.size(), dib0,
                                        32, 31, 33, 34, 35));
        ASSERT_TRUE(a.SetSignatureImage(2, nullptr, 0, dib2, 42, 41, 43, 44, 45));
        GlobalFree(dib0);
        GlobalFree(dib2);
        // Only the records 0 and 2 were set. The count is 3 because the skipped record 1 exists as
        // an empty one, which keeps the index of the later image stable.
        ASSERT_EQ(a.GetSignatureImageCount(), 3);
        txtest::AuxImage i0, i2;
        i0.kind = i2.kind = 0;
        i0.height = 31, i0.width = 32, i0.byteSize = 5, i0.value = 33, i0.a = 34, i0.b = 35;
        i0.image = image0;
        i0.source = source0;
        i2.height = 41, i2.width = 42, i2.byteSize = static_cast<int32_t>(image2.size()), i2.value = 43, i2.a = 44,
        i2.b = 45;
        i2.image = image2;
        e.images = {i0, txtest::AuxImage{}, i2};
        a.m_pszEmailTextRTF.m_fileName = e.emailFile = "mail.txt";
        // Set by hand after the theme was attached, so the file must carry these values and not
        // the name and GUID of the attached theme.
        a.m_strThemeName = e.themeName = "Firm theme";
        a.m_strThemeGuid = "A0A1A2A3-A4A5-A6A7-A8A9-AAABACADAEAF";
        a.m_strThemeGuid2 = "50515253-5455-5657-5859-5A5B5C5D5E5F";
        GuidBytesOf(a.m_strThemeGuid.c_str(), e.themeGuid);
        GuidBytesOf(a.m_strThemeGuid2.c_str(), e.themeGuid2);
        const std::string scratch = h.home.folder / "rec.bin";
        // The order of this list is the order in the file. The setup of the witness certificate is
        // not among these six; its record is built separately and belongs to a later part of the
        // data.
        e.themePrintSetups = Records(*theme, scratch,
                                     {{PS_FULL_SIZE, txps::WriteTranscriptRecord},
                                      {PS_CONDENSED, txps::WriteTranscriptRecord},
                                      {PS_WORD_INDEX, txps::WriteIndexRecord},
                                      {PS_DICTIONARY, txps::WriteIndexRecord},
                                      {PS_COVER_PAGE, txps::WriteBaseRecord},
                                      {PS_ERRATA_SHEET, txps::WriteBaseRecord}});
        a.m_nValueC = e.value16 = 1616;
        e.printSetupExtensions = Records(*theme, scratch,
                                         {{PS_FULL_SIZE, txps::WriteTranscriptExtension},
                                          {PS_CONDENSED, txps::WriteTranscriptExtension}});
        a.m_nEarlierBodyCrc = e.earlierCrc = 0x12345678;
        a.m_pszShortText1 = e.group21a = "short one";
        a.m_pszShortText2 = e.group21b = "short two";
        a.m_pszWitnessCertificateRTF.m_text = e.certificateRtf = "{\\rtf certificate{<OBJECT>}}";
        a.m_pszWitnessCertificateRTF.m_fileName = e.certificateFile = "cert.rtf";
        e.certificatePrintSetup = Records(*theme, scratch, {{PS_WITNESS_CERTIFICATE, txps::WriteBaseRecord}});

        const std::string body = WrittenBody(h.home.folder, 3), path = h.home.folder / "every.ptx";
        ASSERT_FALSE(body.empty());
        ASSERT_TRUE(Finalize(h.manager, body, path, a));
        const std::string file = TestFolder::Read(path);

        // The bytes: the body with its offset and padding, the builder's auxiliary data, the trailer.
        std::string expected = TestFolder::Read(body);
        // Rounds up to the next multiple of 8 in integer arithmetic: 1237 + 7 is 1244, divided by
        // 8 gives 155, and 155 times 8 is 1240.
        const uint32_t auxOffset = static_cast<uint32_t>((expected.size() + 7) / 8 * 8);
        // The offset word is copied from the written file so that the byte comparison can go on
        // past it; its value is checked separately in the next statement.
        expected.replace(4, 4, file.substr(4, 4));
        EXPECT_EQ(Get32(file, 4), auxOffset);
        expected += std::string("XXXXXXX").substr(0, auxOffset - expected.size());
        // The order of these steps is fixed. The body CRC needs the patched offset and the padding
        // in place, and it must be known before the auxiliary data is built, since that data
        // stores it. The trailer's CRC in turn covers the body, the auxiliary data and the zero
        // word.
        e.bodyCrc = CrcOf(expected, expected.size());
        expected += txtest::BuildAuxData(e);
        txtest::Put32(expected, 0);
        txtest::Put32(expected, CrcOf(expected, expected.size()));
        txtest::Put32(expected, 0);
        EXPECT_EQ(file.size(), expected.size());
        EXPECT_EQ(FirstDifference(file, expected), std::string::npos);
        // Every coded stream decodes under lhasa too: pages, objects, picture, images, sources.
        for (uint32_t i = 0, pto = Get32(file, 0); i < Get32(file, pto); ++i) {
            const uint32_t at = Get32(file, pto + 4 + 4 * i);
            const std::string decoded = LhasaDecode(file.substr(at + 4), Get32(file, at));
            EXPECT_NE(decoded.find("Question " + std::to_string(i + 1) + ".1"), std::string::npos);
        }
        for (const std::string& coded : {std::string("{\\pict cover object}"), std::string("{\\pict certificate}"),
                                          picture, image0, image2, source0})
            ExpectCodedStreamIn(file, coded);

        // Read back with the reader.
        theme->GetPrintSetup(PS_FULL_SIZE)->SetInt("LeftMargin", 5);
        CTXFile reader;
        ASSERT_TRUE(reader.Open(path.c_str(), nullptr));
        CTXAuxData b;
        // Starts as the opposite of what is expected, so the check below fails if the reader does
        // not set it.
        bool hdrFtrOn = false;
        int32_t version = 0;
        ASSERT_TRUE(reader.ReadAuxData(b, &hdrFtrOn, false, false, false, &version));
        EXPECT_EQ(version, 22);
        EXPECT_TRUE(hdrFtrOn);
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(b.m_hdrFtr.m_pszLeft[static_cast<size_t>(row)], e.rows[row][0]);
            EXPECT_EQ(b.m_hdrFtr.m_pszCenter[static_cast<size_t>(row)], e.rows[row][1]);
            EXPECT_EQ(b.m_hdrFtr.m_pszRight[static_cast<size_t>(row)], e.rows[row][2]);
        }
        EXPECT_EQ(b.m_structItems.GetCount(), 0);
        EXPECT_EQ(b.m_bOptions, a.m_bOptions);
        EXPECT_TRUE(b.m_bSplashTextPresent);
        // Compares the text fields through member pointers, with the object that was written as
        // the reference. A new stored text field has to be added to this list and given a value of
        // its own above; two empty fields would compare equal.
        for (auto member : {&CTXAuxData::m_pszTxTitle, &CTXAuxData::m_pszSplashText, &CTXAuxData::m_pszVolume,
                            &CTXAuxData::m_pszDocLevelNote, &CTXAuxData::m_pszWitness, &CTXAuxData::m_pszInterviewer,
                            &CTXAuxData::m_pszDeposer, &CTXAuxData::m_pszReporter, &CTXAuxData::m_pszCompany,
                            &CTXAuxData::m_pszPlaintiff, &CTXAuxData::m_pszDefendant, &CTXAuxData::m_pszCaseNum,
                            &CTXAuxData::m_pszCaseName, &CTXAuxData::m_pszWitnessFirst, &CTXAuxData::m_pszWitnessLast,
                            &CTXAuxData::m_pszExpertType, &CTXAuxData::m_pszExpertSubtype, &CTXAuxData::m_pszCompany2,
                            &CTXAuxData::m_pszCompanyEmail, &CTXAuxData::m_pszCompanyFax,
                            &CTXAuxData::m_pszCompanyPhone, &CTXAuxData::m_pszCompanyHomePage,
                            &CTXAuxData::m_pszCompanySchedulePage, &CTXAuxData::m_pszJobNum, &CTXAuxData::m_pszGroup11,
                            &CTXAuxData::m_pszShortText1, &CTXAuxData::m_pszShortText2})
            EXPECT_EQ(b.*member, a.*member);
        for (auto member : {&CTXAuxData::m_nDate, &CTXAuxData::m_nValueA, &CTXAuxData::m_nStatus,
                            &CTXAuxData::m_nValueC, &CTXAuxData::m_nPtxVersion})
            EXPECT_EQ(b.*member, a.*member);
        EXPECT_EQ(b.m_nValueB, 3);
        EXPECT_EQ(b.m_nBodyCrc, e.bodyCrc);
        EXPECT_EQ(b.m_nEarlierBodyCrc, 0x12345678u);
        EXPECT_EQ(b.m_guid, a.m_guid);
        ASSERT_EQ(b.GetSignatureCount(), 2);
        const SSvxSignature& bs = b.GetSignature(0);
        EXPECT_EQ(bs.m_pszSignerID, "ID1");
        EXPECT_EQ(bs.m_pszSignerNum, "N1");
        EXPECT_EQ(bs.m_pszSignedBy, "By");
        EXPECT_EQ(bs.m_pszNotaryLoc, "Loc");
        EXPECT_EQ(bs.m_pszSignedFor, "For");
        EXPECT_EQ(bs.m_pSigData, s.m_pSigData);
        EXPECT_EQ(bs.m_eight, s.m_eight);
        EXPECT_EQ(bs.m_nA, 11);
        EXPECT_EQ(bs.m_nB, 12);
        EXPECT_EQ(bs.m_nC, 13);
        EXPECT_TRUE(b.GetSignature(1).m_pszSignerID.empty());
        EXPECT_EQ(b.GetSignature(1).m_nC, 14);
        EXPECT_EQ(b.m_nSignatureValue, 5);
        ASSERT_EQ(b.m_entries.size(), 1u);
        EXPECT_EQ(b.m_entries[0].m_nA, 1);
        EXPECT_EQ(b.m_entries[0].m_nB, 2);
        EXPECT_EQ(b.m_entries[0].m_text, "entry");
        EXPECT_EQ(b.m_dataBlock, a.m_dataBlock);
        for (auto doc : {&CTXAuxData::m_pszCoverPageRTF, &CTXAuxData::m_pszErrataSheetRTF,
                         &CTXAuxData::m_pszWitnessCertificateRTF}) {
            EXPECT_EQ((b.*doc).m_text, (a.*doc).m_text);
            EXPECT_EQ((b.*doc).m_fileName, (a.*doc).m_fileName);
        }
        EXPECT_EQ(b.m_pszEmailTextRTF.m_fileName, "mail.txt");
        ASSERT_EQ(b.m_textEntries.size(), 1u);
        EXPECT_EQ(b.m_textEntries[0].m_block, a.m_textEntries[0].m_block);
        EXPECT_EQ(b.m_textEntries[0].m_nNumber, 4);
        EXPECT_EQ(b.m_textEntries[0].m_text, "text entry");
        // Three objects were added, but the one of the e-mail text was left out of the file, so
        // the certificate's object moves up to index 1.
        ASSERT_EQ(b.GetObjectCount(), 2);
        EXPECT_EQ(b.GetObject(0).m_data, "{\\pict cover object}");
        EXPECT_EQ(b.GetObject(1).m_nKind, TXDOC_WITNESS_CERTIFICATE);
        EXPECT_EQ(b.GetObject(1).m_data, "{\\pict certificate}");
        const SStationeryPicture& bp = b.GetStationeryPicture();
        EXPECT_EQ(bp.m_nStorageKind, pictureKind);
        EXPECT_EQ(bp.m_nValueA, 850);
        EXPECT_EQ(bp.m_nValueB, 1100);
        EXPECT_EQ(bp.m_nPictureType, 2);
        EXPECT_EQ(bp.m_nSize, static_cast<int32_t>(picture.size()));
        if (pictureKind == 0)
            EXPECT_EQ(BlockBytes(b.GetStationeryImage()), picture);
        else
            EXPECT_EQ(std::string(b.GetStationeryBytes()->begin(), b.GetStationeryBytes()->end()), picture);
        ASSERT_EQ(b.GetSignatureImageCount(), 3); // every record in its place
        SSigImage& b0 = b.GetSigImageRecord(0);
        EXPECT_EQ(b0.m_nKind, 0);
        EXPECT_EQ(b0.m_nHeight, 31);
        EXPECT_EQ(b0.m_nWidth, 32);
        EXPECT_EQ(b0.m_nByteSize, 5);
        EXPECT_EQ(b0.m_nValue, 33);
        EXPECT_EQ(b0.m_nA, 34);
        EXPECT_EQ(b0.m_nB, 35);
        EXPECT_EQ(BlockBytes(b0.m_image.Get()), image0);
        EXPECT_EQ(std::string(b0.m_pSource.begin(), b0.m_pSource.end()), source0);
        // The untouched record between the two images comes back with kind -1, which tells an
        // empty place from a stored image of kind 0.
        EXPECT_EQ(b.GetSigImageRecord(1).m_nKind, -1);
        EXPECT_EQ(BlockBytes(b.GetSignatureImage(2)), image2);
        EXPECT_TRUE(b.GetSigImageRecord(2).m_pSource.empty());
        // The reader puts the theme's identity from the file into separate stored fields, so it is
        // these that are compared with the name and GUIDs set before writing.
        EXPECT_EQ(b.m_strStoredThemeName, "Firm theme");
        EXPECT_EQ(b.m_strStoredThemeGuid, a.m_strThemeGuid);
        EXPECT_EQ(b.m_strStoredThemeGuid2, a.m_strThemeGuid2);
        EXPECT_EQ(b.m_nPageCount, 3);
        EXPECT_EQ(b.m_nLastPage, 3);
    }
}

namespace {
// Stands in for the dialog callback: FinalizeTranscript asks it for a theme and it returns the one
// given. It does not own the theme, which has to outlive the call.
struct Offer : SWizOptCallback {
    explicit Offer(CThemeCX* t) : theme(t) {}
    CThemeCX* OfferTheme() override { return theme; }
    CThemeCX* theme;
};

// Adds a theme under the name and GUID and returns the manager's own entry, or null if the lookup
// fails, which the test asserts against. The pointer is not to be used after the manager is
// destroyed.
CThemeCX* Register(CThemeManager& m, const char* name, const char* guid)
{
    auto theme = m.CreateTheme(name, guid);
    m.AddTheme(name, guid, theme, false);
    return m.FindTheme(name, guid);
}
} // namespace

// Covers which theme a transcript without one is written with in the theme tree mode, and that
// reading the file puts the stored print setups into that same theme.
TEST(TxWriter, TheCompanyOrOfferedThemeIsWrittenWithItsPrintSetupsAndReadBackIntoIt)
{
    txtest::ThemeHome home;
    CThemeManager* m = GetThemeManager(true);
    // Destroys the manager when the test ends, also when a failed ASSERT leaves it early. It is
    // declared after home, so it runs while the theme folder still exists.
    struct Scope {
        ~Scope() { DestroyThemeManager(false); }
    } scope;
    CThemeCX* firm = Register(*m, "Firm", "0A0B0C0D-0E0F-1011-1213-141516171819");
    CThemeCX* other = Register(*m, "Other", "1A0B0C0D-0E0F-1011-1213-141516171819");
    ASSERT_TRUE(firm && other);
    m->SetCompanyTheme(firm);
    firm->GetPrintSetup(PS_FULL_SIZE)->SetInt("LeftMargin", 701);
    firm->GetPrintSetup(PS_WITNESS_CERTIFICATE)->SetInt("LeftMargin", 702);
    const std::string body = WrittenBody(home.folder, 2), path = home.folder / "themed.ptx";
    Offer offer(other);
    struct Case {
        SWizOptCallback* callback;
        bool keep;
        const char* stored;
    };
    // Without a callback the company theme Firm is taken; with one, the offered theme Other
    // replaces it; with the keep flag set, the offer has no effect and Firm stays.
    for (const Case& c : {Case{nullptr, false, "Firm"}, Case{&offer, false, "Other"}, Case{&offer, true, "Firm"}}) {
        SCOPED_TRACE(c.stored);
        CTXAuxData aux;
        CRawTXFile writer(m);
        // The 0 switches headers and footers off, which is why hdrFtrOn below starts as true and
        // has to come back false.
        ASSERT_TRUE(writer.FinalizeTranscript(body.c_str(), path.c_str(), 0, aux, false, c.callback, c.keep));
        EXPECT_EQ(aux.GetTheme()->GetName(), c.stored);
        // Changed after writing: reading the file puts the stored values back.
        firm->GetPrintSetup(PS_FULL_SIZE)->SetInt("LeftMargin", 5);
        firm->GetPrintSetup(PS_WITNESS_CERTIFICATE)->SetInt("LeftMargin", 6);
        CTXFile reader;
        ASSERT_TRUE(reader.Open(path.c_str(), nullptr));
        CTXAuxData back;
        bool hdrFtrOn = true;
        ASSERT_TRUE(reader.ReadAuxData(back, &hdrFtrOn, false, false, false, nullptr));
        EXPECT_FALSE(hdrFtrOn);
        EXPECT_EQ(back.m_strStoredThemeName, c.stored);
        EXPECT_EQ(back.GetTheme()->GetName(), c.stored);
        // When Other was stored, the file says nothing about Firm's setups, so the margins are
        // checked for the two cases that stored Firm.
        if (back.GetTheme() == firm) {
            EXPECT_EQ(firm->GetPrintSetup(PS_FULL_SIZE)->GetInt("LeftMargin"), 701);
            EXPECT_EQ(firm->GetPrintSetup(PS_WITNESS_CERTIFICATE)->GetInt("LeftMargin"), 702);
        }
        // Puts the margins back for the next case. After the round with Other they would still be
        // 5 and 6, and the last case would then write those instead of 701 and 702.
        firm->GetPrintSetup(PS_FULL_SIZE)->SetInt("LeftMargin", 701);
        firm->GetPrintSetup(PS_WITNESS_CERTIFICATE)->SetInt("LeftMargin", 702);
    }
}

// Writes and extracts a protected transcript, then searches the log lines and both files for the
// beginning of the password, as typed and in upper case, the form used for the check.
TEST(TxWriter, CanaryPasswordIsInNoLogLineAndNoCopy)
{
    Home h;
    const std::string canary = "Kestrel-Canary-93";
    std::string upper = canary;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string body = WrittenBody(h.home.folder, 3), path = h.home.folder / "locked.ptx";
    CTXAuxData aux;
    // The text has 17 characters and is cut to 16, so the password is used in full and nothing of
    // it is dropped. The searches look for the first 8 characters, which also finds a partial
    // copy.
    aux.m_header.m_pszPassword = canary.substr(0, 16);
    ASSERT_TRUE(Finalize(h.manager, body, path, aux));
    CTXSessionMgr manager;
    const std::string copy = h.home.folder / "copy.ptx";
    ASSERT_TRUE(manager.ExtractTranscript(copy.c_str(), path.c_str(), nullptr, nullptr, canary.substr(0, 16).c_str(),
                                          nullptr, false));
    EXPECT_EQ(PagesOf(copy).size(), 3u);
    const std::vector<std::string> lines = h.home.sink->Texts();
    // Without this the loop below would pass on an empty log and prove nothing.
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(canary.substr(0, 8)), std::string::npos) << line;
        EXPECT_EQ(line.find(upper.substr(0, 8)), std::string::npos) << line;
    }
    for (const std::string& file : {copy, path}) {
        const std::string bytes = TestFolder::Read(file);
        EXPECT_EQ(bytes.find(canary.substr(0, 8)), std::string::npos);
        EXPECT_EQ(bytes.find(upper.substr(0, 8)), std::string::npos);
    }
}

namespace {
// Tells the parent that the body is written, then waits to be killed.
struct Stall : SWizOptCallback {
    // Takes the write end of the pipe. OfferTheme is the hook because it is called after the body
    // has been written and before the final file is in place.
    explicit Stall(int fd) : signal(fd) {}
    CThemeCX* OfferTheme() override
    {
        const char byte = 1;
        // _exit ends the forked child at once, without running destructors or exit handlers on the
        // state it shares with the parent, such as the test folder. The code 3 is for a failed
        // signal.
        if (::write(signal, &byte, 1) != 1)
            _exit(3);
        // pause returns when a handled signal arrives, so it is repeated; the call never returns
        // to the writer and the child stays in the middle of the write until it is killed.
        for (;;)
            ::pause();
    }
    int signal;
};
} // namespace

// A child process is killed halfway through replacing an existing transcript. The old file must
// stay readable under its name, a retry must succeed despite the leftovers, and later failed runs
// must clean up after themselves.
TEST(TxWriter, AKilledWriteLeavesTheFinalNameAloneAndARetrySucceeds)
{
    Home h;
    const std::string small = WrittenBody(h.home.folder, 2);
    const std::string earlier = h.home.folder / "earlier.body";
    // WrittenBody uses one fixed file name, so the two-page body is moved away before the 40-page
    // one is written. The different page counts tell later which transcript the final name holds.
    ASSERT_EQ(std::rename(small.c_str(), earlier.c_str()), 0);
    const std::string body = WrittenBody(h.home.folder, 40), path = h.home.folder / "final.ptx";
    const std::string working = CRawTXFile::WorkingPath(path.c_str());
    {
        CTXAuxData aux;
        ASSERT_TRUE(Finalize(h.manager, earlier, path, aux));
    }
    ASSERT_EQ(PagesOf(path).size(), 2u);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        Stall stall(pipeFds[1]);
        CTXAuxData aux;
        CRawTXFile writer(h.manager);
        writer.FinalizeTranscript(body.c_str(), path.c_str(), 1, aux, false, &stall, false);
        // Reached only if the call returns, which the stalling callback prevents. The parent would
        // then get no byte from the pipe, and its read would fail the test.
        _exit(2);
    }
    ::close(pipeFds[1]);
    char byte = 0;
    // Waits until the child has reached the callback. The parent has closed its own write end, so
    // a child that dies early gives an end of file here and not an endless wait.
    ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
    ::close(pipeFds[0]);
    // More than 8 bytes means that content beyond the two header words is already on disk, so the
    // kill really interrupts a write in progress.
    EXPECT_GT(TestFolder::Read(working).size(), 8u); // the body is written under the working name
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before the parent writes to the same working name. The
    // status must show a signal; an ordinary exit would mean the child was not stopped in the
    // middle.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    // The final name still holds the whole earlier transcript.
    EXPECT_EQ(PagesOf(path).size(), 2u);
    CTXAuxData aux;
    // The working file of the killed run may still be there, as a killed process cannot clean up,
    // so this run has to cope with it and leave none behind.
    ASSERT_TRUE(Finalize(h.manager, body, path, aux));
    EXPECT_EQ(PagesOf(path).size(), 40u);
    EXPECT_FALSE(std::filesystem::exists(working));
    // A failed run removes its working file and leaves the final file as it was.
    CTXAuxData again;
    // The body does not exist, so the run fails at its input. The final file must still have the
    // 40 pages of the successful run.
    EXPECT_FALSE(Finalize(h.manager, h.home.folder / "missing.body", path, again));
    EXPECT_FALSE(std::filesystem::exists(working));
    EXPECT_EQ(PagesOf(path).size(), 40u);
    // So does one whose body file was never closed: it has no page table.
    const std::string open = h.home.folder / "open.body";
    CTXWriteFile unclosed;
    ASSERT_TRUE(unclosed.Open(open.c_str()));
    auto page = MakePage(1, {"Q.  Still open?"});
    ASSERT_TRUE(unclosed.WritePage(*page, -1));
    // Flushes the process's open stdio output streams, so page bytes still buffered there reach
    // the file while the writer stays open. The body then has content and lacks its page table,
    // which is the state to be tested.
    std::fflush(nullptr);
    EXPECT_FALSE(Finalize(h.manager, open, path, again));
    // Pins the reason for the failure, so the test does not pass because the run failed for some
    // other cause, such as an empty or unreadable file.
    EXPECT_TRUE(h.home.Logged("has no page table"));
    EXPECT_FALSE(std::filesystem::exists(working));
    EXPECT_EQ(PagesOf(path).size(), 40u);
}
