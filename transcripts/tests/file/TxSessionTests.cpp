// Points and ranges, and the session manager with extraction.
#include "fileutil/files/XErrHandler.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/FolderAcl.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/TxFileFunctions.h"
#include "transcripts/tests/support/TxAuxBuilder.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using txtest::Page;
using txtest::Transcript;

// A packed point holds the page above bit 16, the line in the next byte and the offset in the
// lowest, so packed values sort in reading order.
TEST(TxPoints, PackingOrderAndShifts)
{
    CTranscriptPoint p(2, 300, 5);
    // The line is kept in one byte: 300 less 256 is 44, or 0x2C in the packed value.
    EXPECT_EQ(p.GetLine(), 44u);
    EXPECT_EQ(p.GetPacked(), 0x00022C05u);
    CTranscriptRange r(CTranscriptPoint(3, 1, 0), CTranscriptPoint(1, 1, 0));
    // The range was built back to front, and its constructor puts the earlier point first.
    EXPECT_EQ(r.GetStart(), CTranscriptPoint(1, 1, 0));
    CTranscriptPoint end(1, 4, 0);
    end.SetLineEnd();
    EXPECT_EQ(CTranscriptPoint(1, 4, 200).Compare(end), -1);
    EXPECT_EQ(CTranscriptPoint(1, 5, 0).Compare(end), 1);
    CTranscriptPoint before(0, 3, 7);
    EXPECT_FALSE(before.ShiftLines(10, 2, 25));
    EXPECT_EQ(before, CTranscriptPoint(0, 3, 7));
    CTranscriptPoint moved(0, 24, 7);
    EXPECT_TRUE(moved.ShiftLines(10, 3, 25));
    EXPECT_EQ(moved, CTranscriptPoint(1, 2, 7));
    std::string text;
    CTranscriptPoint(3, 12, 0).Format(text);
    EXPECT_EQ(text, "3:12:0");
    EXPECT_TRUE(r.Contains(CTranscriptPoint(2, 1, 0)));
    // Contains leaves the start itself out, so a caller that wants the ends has to use
    // ContainsInclusive.
    EXPECT_FALSE(r.Contains(r.GetStart()));
    EXPECT_TRUE(r.ContainsInclusive(r.GetStart()));
    CTranscriptPoint a, b, c, d;
    CTranscriptRange(CTranscriptPoint(1, 2, 3), CTranscriptPoint(1, 2, 9)).SplitFirstLine(a, b, c, d);
    EXPECT_EQ(a, CTranscriptPoint(1, 2, 0));
    // The range end 9 is exclusive, so the last character inside it has offset 8. The outer points
    // run to the ends of the line, offsets 0 and 255.
    EXPECT_EQ(c, CTranscriptPoint(1, 2, 8));
    EXPECT_EQ(d, CTranscriptPoint(1, 2, 255));
}

namespace {
// Three pages of one line each, with printed numbers one higher than their indexes.
Transcript Small()
{
    Transcript t;
    for (int i = 0; i < 3; ++i) {
        Page p;
        p.printedNumber = i + 1;
        p.lines = {{1, "Q. Line of page " + std::to_string(i + 1), ""}};
        t.pages.push_back(p);
    }
    return t;
}
} // namespace

// Two names that differ only in letter case lead to one reader with a use count of 2. The reader
// stays in the manager's list until the last use is released.
TEST(TxSession, SharesReadersByFileAndCountsUses)
{
    TestFolder dir;
    const std::string path = dir / "a.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(Small()));
    // Another letter case of the name: a second name of the same file.
    ASSERT_EQ(::link(path.c_str(), (dir / "A.PTX").c_str()), 0);
    txtest::WriteFile(dir / "b.ptx", txtest::BuildPlain(Small()));
    CTXSessionMgr mgr;
    CTXFile* one = mgr.FindOrOpen(path.c_str(), nullptr);
    CTXFile* two = mgr.FindOrOpen((dir / "A.PTX").c_str(), nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one, two);
    EXPECT_EQ(one->GetUseCount(), 2);
    CTXFile* other = mgr.FindOrOpen((dir / "b.ptx").c_str(), nullptr);
    EXPECT_NE(other, one);
    EXPECT_EQ(mgr.FindOrOpen((dir / "none.ptx").c_str(), nullptr), nullptr);
    mgr.Release(other);
    // Release takes the caller's pointer by reference and clears it, so a released reader cannot
    // be used again through that variable.
    EXPECT_EQ(other, nullptr);
    mgr.Release(one);
    // The variable one is null by now, but two still holds the same reader, so it must remain
    // managed.
    EXPECT_TRUE(mgr.IsManaged(two));
    mgr.Release(two);
    EXPECT_EQ(mgr.GetListHead(), nullptr);
    // Works although no reader is held. The list is empty again afterwards, so a query by path
    // leaves nothing open.
    EXPECT_EQ(mgr.GetPageCount(path.c_str()), 3);
    EXPECT_EQ(mgr.GetPageNumber(path.c_str(), 2), 3);
    // The indexes end at 2, so 3 gives 0 instead of a page number.
    EXPECT_EQ(mgr.GetPageNumber(path.c_str(), 3), 0);
    EXPECT_EQ(mgr.GetListHead(), nullptr);

    // An envelope under a .ptx name is found by its content; the same bytes with a bad CRC are not.
    std::string env = txtest::BuildEnvelope(txtest::BuildPlain(Small()), true, "envelope");
    txtest::WriteFile(dir / "env.ptx", env);
    EXPECT_EQ(mgr.GetPageCount((dir / "env.ptx").c_str()), 3);
    // One changed bit breaks the checksum. The file then counts neither as an envelope nor as a
    // plain transcript, and the page count is 0.
    env[10] ^= 1;
    txtest::WriteFile(dir / "bad.ptx", env);
    EXPECT_EQ(mgr.GetPageCount((dir / "bad.ptx").c_str()), 0);
}

// The denied flag separates the two reasons for a refusal: a reader in use leaves it false, a
// read-only file sets it.
TEST(TxSession, DeleteMoveAndCloseAll)
{
    TestFolder dir;
    const std::string path = dir / "a.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(Small()));
    CTXSessionMgr mgr;
    CTXFile* held = mgr.FindOrOpen(path.c_str(), nullptr);
    ASSERT_NE(held, nullptr);
    // Starts true so that the false below must come from the call.
    bool denied = true;
    EXPECT_FALSE(mgr.DeleteTranscriptFile(path.c_str(), &denied));
    EXPECT_FALSE(denied);
    // The refused delete must not disturb the reader that is still held.
    EXPECT_EQ(mgr.GetListHead(), held);
    EXPECT_FALSE(mgr.MoveTranscriptFile(path.c_str(), (dir / "b.ptx").c_str(), &denied));
    mgr.Release(held);
    EXPECT_TRUE(mgr.MoveTranscriptFile(path.c_str(), (dir / "b.ptx").c_str(), &denied));
    const std::string moved = dir / "b.ptx";
    ::chmod(moved.c_str(), 0444);
    // On POSIX systems a file's own mode does not stop its removal, which depends on the folder.
    // The refusal therefore comes from the manager looking at the mode.
    EXPECT_FALSE(mgr.DeleteTranscriptFile(moved.c_str(), &denied));
    EXPECT_TRUE(denied);
    ::chmod(moved.c_str(), 0644);
    EXPECT_TRUE(mgr.DeleteTranscriptFile(moved.c_str(), &denied));
    // The file is already gone, and deleting a missing file counts as success.
    EXPECT_TRUE(mgr.DeleteTranscriptFile(moved.c_str(), &denied));

    // CloseAll with a reader still held twice: one warning, and the reader lives until the
    // second holder lets it go.
    txtest::WriteFile(path, txtest::BuildPlain(Small()));
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    CTXFile* first = mgr.FindOrOpen(path.c_str(), nullptr);
    CTXFile* second = mgr.FindOrOpen(path.c_str(), nullptr);
    mgr.CloseAll();
    ASSERT_EQ(sink->Texts().size(), 1u);
    EXPECT_EQ(sink->Texts()[0], "CTXSessionMgr: Could not close session for " + path);
    mgr.Release(first);
    // CloseAll did not take the uses away: after the first of the two releases one is left, and
    // the reader can still deliver pages.
    EXPECT_EQ(second->GetUseCount(), 1);
    EXPECT_NE(second->GetPage(0), nullptr);
    mgr.Release(second);
    CCXLogger::Destroy();
}

// Every kind of source has to end in a copy that opens as a plain transcript. A plain file is
// copied byte for byte, an envelope gives back exactly the file inside it, and a protected file is
// deciphered with a new trailer.
TEST(TxSession, ExtractsEnvelopesProtectedAndPlainFiles)
{
    TestFolder dir;
    Transcript t = Small();
    txtest::AuxData auxData;
    auxData.title = "Deposition";
    auxData.signatures.resize(1);
    auxData.images.resize(2);
    t.aux = txtest::BuildAuxData(auxData);
    const std::string plain = txtest::BuildPlain(t);
    const uint32_t aux = txtest::Get32(plain, 4);
    CTXSessionMgr mgr;
    // Set to the opposite of the expected answer before the call, here and in the password loop,
    // so an untouched flag cannot pass.
    bool needed = true;
    int32_t auxOut = 0;

    txtest::WriteFile(dir / "p.ptx", plain);
    EXPECT_TRUE(mgr.ExtractTranscript((dir / "p.out").c_str(), (dir / "p.ptx").c_str(), &needed, &auxOut, nullptr,
                                      nullptr, false));
    EXPECT_FALSE(needed);
    EXPECT_EQ(static_cast<uint32_t>(auxOut), aux);
    EXPECT_EQ(TestFolder::Read(dir / "p.out"), plain);

    for (bool ne : {false, true}) {
        txtest::WriteFile(dir / "e.exe", txtest::BuildEnvelope(plain, ne));
        ASSERT_TRUE(mgr.ExtractTranscript((dir / "e.ptx").c_str(), (dir / "e.exe").c_str(), &needed, &auxOut, nullptr,
                                          nullptr, false));
        EXPECT_EQ(TestFolder::Read(dir / "e.ptx"), plain);
        CTXFile* r = mgr.FindOrOpen((dir / "e.ptx").c_str(), nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetPageCount(), 3);
        unsigned char version[4] = {};
        // Reads through the offset the reader reports, which shows that it points at the auxiliary
        // data: the version 22 is the first byte there.
        EXPECT_EQ(r->ReadAt(r->GetAuxDataOffset(), version, 4), 4);
        EXPECT_EQ(version[0], 22);
        mgr.Release(r);
    }

    txtest::WriteFile(dir / "s.ptx", txtest::BuildProtected(plain, "Secret1"));
    // The cast gives both list entries the same type, since a bare nullptr next to a string would
    // not deduce. No password and a wrong one must behave alike: needed is set and no target file
    // appears.
    for (const char* password : {static_cast<const char*>(nullptr), "wrong"}) {
        needed = false;
        EXPECT_FALSE(mgr.ExtractTranscript((dir / "s.out").c_str(), (dir / "s.ptx").c_str(), &needed, &auxOut,
                                           password, nullptr, false));
        EXPECT_TRUE(needed);
        EXPECT_NE(::access((dir / "s.out").c_str(), F_OK), 0);
    }
    std::string copy;
    ASSERT_TRUE(mgr.ExtractTranscript((dir / "s.out").c_str(), (dir / "s.ptx").c_str(), &needed, &auxOut, "secret1",
                                      &copy, false));
    // The caller gets the password as it was typed, "secret1", not in the letter case the file was
    // built with.
    EXPECT_EQ(copy, "secret1");
    EXPECT_EQ(static_cast<uint32_t>(auxOut), aux);
    // The copy is the plain body (with the cipher's block filler), no check record and a plain
    // trailer; a content file's mode.
    const std::string out = TestFolder::Read(dir / "s.out");
    const std::string body = txtest::Body(plain);
    // The body is rounded up to whole blocks of 8 bytes and 12 bytes of trailer follow. A body of
    // 100 bytes would give 104 and 12, so 116.
    ASSERT_EQ(out.size(), (body.size() + 7) / 8 * 8 + 12);
    EXPECT_EQ(out.substr(0, body.size()), body);
    EXPECT_EQ(txtest::Get32(out, out.size() - 12), 0u);
    EXPECT_EQ(txtest::Get32(out, out.size() - 4), 0u);
    EXPECT_TRUE(TxCheckEnvelopeCrc((dir / "s.out").c_str()));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "s.out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, acltest::NewContentFileMode());
    CTXFile* r = mgr.FindOrOpen((dir / "s.out").c_str(), nullptr);
    ASSERT_NE(r, nullptr);
    mgr.Release(r);

    // Onto the source itself, or into a folder that is not there: refused, the source unchanged,
    // nothing left behind.
    const std::string source = TestFolder::Read(dir / "p.ptx");
    EXPECT_FALSE(mgr.ExtractTranscript((dir / "p.ptx").c_str(), (dir / "p.ptx").c_str(), &needed, &auxOut, nullptr,
                                       nullptr, false));
    EXPECT_EQ(TestFolder::Read(dir / "p.ptx"), source);
    EXPECT_FALSE(mgr.ExtractTranscript((dir / "no/such.ptx").c_str(), (dir / "p.ptx").c_str(), &needed, &auxOut,
                                       nullptr, nullptr, false));
    int files = 0;
    // The name fragment marks the temporary files of an extraction; none may be left after a
    // success or a refusal.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.path().filename().string().find(".~txtmp-") != std::string::npos;
    EXPECT_EQ(files, 0);
}

// Damage has to be found before a password is asked for and before a target is made. Each case
// flips one bit in a different region, such as the body, the page table, the trailer, the program
// part of an envelope or the data just before a protected file's trailer.
TEST(TxSession, ExtractionRefusesADamagedFileWithItsMessage)
{
    TestFolder dir;
    const std::string plain = txtest::BuildPlain(Small());
    const std::string envelope = txtest::BuildEnvelope(plain, false);
    const std::string locked = txtest::BuildProtected(plain, "Secret1");
    // Takes the file by value, so the good originals stay whole for the other cases. The exclusive
    // or always changes the byte, whatever its value was.
    auto flipped = [](std::string file, size_t at) {
        file[at] = static_cast<char>(file[at] ^ 0x20);
        return file;
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* password;
    } cases[] = {
        {"body.ptx", flipped(plain, 20), nullptr},
        {"table.ptx", flipped(plain, txtest::Get32(plain, 0) + 4), nullptr},
        {"crc.ptx", flipped(plain, plain.size() - 6), nullptr},
        {"program.exe", flipped(envelope, 70), nullptr},
        {"inside.exe", flipped(envelope, envelope.size() - 40), nullptr},
        {"cipher.ptx", flipped(locked, 9), "secret1"},
        {"record.ptx", flipped(locked, locked.size() - 20), nullptr},
    };
    CTXSessionMgr mgr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir / c.name, target = dir / "out.ptx";
        txtest::WriteFile(source, c.bytes);
        // Clears the error of the previous case, so the name and text checked below must come from
        // this extraction.
        XClearError();
        bool needed = true;
        EXPECT_FALSE(mgr.ExtractTranscript(target.c_str(), source.c_str(), &needed, nullptr, c.password, nullptr,
                                           false));
        EXPECT_FALSE(needed); // damaged before anything is asked
        EXPECT_EQ("XERR_FILECORRUPT", XGetErrorName());
        EXPECT_EQ("The transcript file \"" + source + "\" is damaged: its checksum does not match its contents.",
                  XGetErrorText());
        EXPECT_NE(::access(target.c_str(), F_OK), 0);
        // A refused extraction must leave the source exactly as it was written.
        EXPECT_EQ(TestFolder::Read(source), c.bytes);
        // Raw copies are refused as well.
        EXPECT_FALSE(mgr.ExtractTranscript(target.c_str(), source.c_str(), &needed, nullptr, c.password, nullptr,
                                           true));
        EXPECT_NE(::access(target.c_str(), F_OK), 0);
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.path().filename().string().find(".~txtmp-") != std::string::npos;
    EXPECT_EQ(files, 0);
}

// Opening a FIFO for reading normally waits for a writer, so each entry point has to notice that
// the path is not a regular file instead of hanging.
TEST(TxSession, NonRegularFilesAreRefusedAtOnce)
{
    TestFolder dir;
    const std::string fifo = dir / "pipe.ptx", exe = dir / "pipe.exe", target = dir / "out.ptx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(exe.c_str(), 0600), 0);
    CTXSessionMgr mgr;
    bool needed = false;
    // Every entry is a call that should return false. CreateAndOpen hands over ownership, hence
    // the unique_ptr around its result.
    const struct {
        const char* name;
        std::function<bool()> opened;
    } cases[] = {
        {"CTXFile::Open", [&] { return CTXFile().Open(fifo.c_str(), nullptr); }},
        {"CTXFile::Open of an envelope", [&] { return CTXFile().Open(exe.c_str(), nullptr); }},
        {"CreateAndOpen", [&] { std::unique_ptr<CTXFile> r(mgr.CreateAndOpen(fifo.c_str(), nullptr)); return !!r; }},
        {"IsEnvelope", [&] { return CTXSessionMgr::IsEnvelope(fifo.c_str()); }},
        {"IsEnciphered", [&] { return CTXSessionMgr::IsEnciphered(fifo.c_str()); }},
        {"CheckPassword", [&] { return CTXSessionMgr::CheckPassword(fifo.c_str(), "pw"); }},
        {"ExtractTranscript",
         [&] { return mgr.ExtractTranscript(target.c_str(), fifo.c_str(), &needed, nullptr, nullptr, nullptr, false); }},
    };
    // An open that waits for a writer never comes back: the alarm ends the program instead.
    ::alarm(20);
    for (const auto& c : cases)
        EXPECT_FALSE(c.opened()) << c.name;
    ::alarm(0);
    EXPECT_NE(::access(target.c_str(), F_OK), 0);
}

TEST(TxSession, ProcessWideInstance)
{
    CTXSessionMgr* a = ZelGetSessionMgr();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CTXSessionMgr::GetInstance(), a);
    CTXSessionMgr::DeleteInstance();
    // A new instance is made on demand after the old one is deleted. Only non-null is checked,
    // because the new object may get the old address. Pointers taken before DeleteInstance must
    // not be used any more.
    EXPECT_NE(ZelGetSessionMgr(), nullptr);
    CTXSessionMgr::DeleteInstance();
}
