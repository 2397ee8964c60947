/*
 * Writes small archives with ZlibEngineEx and reads them back through entry lookup, extraction to
 * memory, extraction to a temporary folder, and a COM stream. Many tests first patch bytes at
 * fixed offsets of the zip records to produce damaged, foreign or misleading archives. Reading
 * follows a fixed order: OpenZip, then OpenEntry, ReadEntry and CloseEntry for one entry at a
 * time, then CloseZip, which is refused while an entry is open. ZlibEngine's whole-file
 * compression and the block size setting are covered as well.
 */
#include "foundation/zip/CZipStream.h"
#include "foundation/zip/CZipTempDir.h"
#include "foundation/zip/ZlibEngineEx.h"

#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using namespace QVFC;

namespace {

// Owns the buffer that an extraction hands out, which is released with free. Use a new Block for
// each extraction; a second one into the same Block would overwrite the pointer and leak the first
// buffer.
struct Block {
    void* data = nullptr;
    uint32_t length = 0;
    ~Block() { std::free(data); }
    std::string Text() const { return std::string(static_cast<const char*>(data), length); }
};

// Gives the same text for the same size, so tests can rebuild the expected content. Position 13
// gives (91 + 1) % 26 = 14, an 'o'. The pattern repeats every 338 bytes, which lets deflate shrink
// it well.
std::string Patterned(size_t size)
{
    std::string s;
    for (size_t i = 0; i < size; ++i)
        s += static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return s;
}

// Writes an archive of the given names and contents, each entry deflated unless stored.
std::string MakeZip(const TestFolder& dir, const std::vector<std::pair<std::string, std::string>>& entries,
                    std::vector<bool> store = {})
{
    std::vector<std::string> sources;
    for (size_t i = 0; i < entries.size(); ++i) {
        sources.push_back(dir / ("src" + std::to_string(i)));
        TestFolder::Write(sources.back(), entries[i].second);
    }
    // The pointers are collected in a second loop, once sources has stopped growing; a push_back
    // that reallocates could leave earlier c_str() pointers dangling.
    std::vector<const char*> s, n;
    for (size_t i = 0; i < entries.size(); ++i) {
        s.push_back(sources[i].c_str());
        n.push_back(entries[i].first.c_str());
    }
    // The engine wants a bool array, which vector<bool> cannot supply. The flags start as false,
    // so entries beyond the end of store are deflated, and the extra element keeps the array from
    // being empty.
    std::unique_ptr<bool[]> flags(new bool[entries.size() + 1]());
    for (size_t i = 0; i < store.size(); ++i)
        flags[i] = store[i];
    // The name is fixed, so a second call with the same folder replaces the archive of the first.
    const std::string zip = dir / "test.zip";
    ZlibEngineEx engine;
    EXPECT_EQ(engine.ZIPcompressEx(static_cast<int>(entries.size()), s.data(), n.data(), zip.c_str(), 6, flags.get()),
              ZLIB_OK);
    return zip;
}

// Every test reads the block size from a registry store of its own.
class ZipStreams : public ::testing::Test {
protected:
    TempHome home;
};

} // namespace

TEST_F(ZipStreams, ArchiveRoundTripWithCaseBlindLookup)
{
    TestFolder dir;
    const std::string a = "plain text, stored";
    const std::string b = "<doc>" + Patterned(70000) + "</doc>";
    const std::string zip = MakeZip(dir, {{"a.txt", a}, {"b.xml", b}}, {true, false});

    const std::string bytes = TestFolder::Read(zip);
    ASSERT_GE(bytes.size(), 22u);
    // Without an archive comment the end record is the last 22 bytes of the file.
    const auto* end = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size() - 22);
    EXPECT_EQ(ZipGet32(end), kZipEndRecordSig);
    // Offset 10 holds the entry count and offset 12 the directory size: 46 fixed bytes plus a
    // 5-byte name for each of the two entries, 102 in all.
    EXPECT_EQ(ZipGet16(end + 10), 2);
    EXPECT_EQ(ZipGet32(end + 12), 46u + 5 + 46 + 5);

    ZlibEngineEx engine;
    ZipHandle* h = engine.OpenZip(zip.c_str(), "r");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(engine.GetEntryCount(h), 2);
    EXPECT_EQ(engine.FindEntry(h, "B.XML"), 1);
    EXPECT_EQ(engine.FindEntry(h, "c.xml"), -1);
    // Method 0 is stored and 8 is deflated, matching the flags given to MakeZip.
    EXPECT_EQ(h->entries[0].method, 0);
    EXPECT_EQ(h->entries[1].method, 8);
    EXPECT_LT(h->entries[1].compressedSize, b.size());
    EXPECT_EQ(engine.GetEntrySize(h, 1), b.size());
    Block ba, bb;
    ASSERT_TRUE(engine.ExtractEntry(h, 0, &ba.data, &ba.length));
    ASSERT_TRUE(engine.ExtractEntry(h, 1, &bb.data, &bb.length));
    EXPECT_EQ(ba.Text(), a);
    EXPECT_EQ(bb.Text(), b);
    EXPECT_EQ(engine.CloseZip(h), 0);

    // The same file opened with "r" above, so it is the mode text that gets refused here.
    EXPECT_EQ(engine.OpenZip(zip.c_str(), "rb"), nullptr);
}

TEST_F(ZipStreams, CrcAndSizeAreCheckedOnReading)
{
    TestFolder dir;
    const std::string zip = MakeZip(dir, {{"a.txt", "stored content"}, {"b.txt", Patterned(5000)}}, {true, false});
    std::string bytes = TestFolder::Read(zip);
    // Damage one byte of the stored data (behind the 30-byte header and the 5-byte name).
    bytes[30 + 5 + 2] ^= 0x20;
    // And the CRC of the deflated entry in its directory record.
    const size_t dirOffset = ZipGet32(reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size() - 6));
    // The directory offset stands 6 bytes before the end of the file. The first directory record
    // takes 46 + 5 bytes, and the CRC sits 16 bytes into the second.
    const size_t secondDir = dirOffset + 46 + 5;
    bytes[secondDir + 16] ^= 0x01;
    TestFolder::Write(zip, bytes);

    ZlibEngineEx engine;
    ZipHandle* h = engine.OpenZip(zip.c_str(), "r");
    ASSERT_NE(h, nullptr);
    // Entry 0 now has data that does not fit its CRC, and entry 1 a CRC that does not fit its
    // data. Both must fail and report length 0.
    for (int i = 0; i < 2; ++i) {
        Block blk;
        EXPECT_FALSE(engine.ExtractEntry(h, i, &blk.data, &blk.length)) << i;
        EXPECT_EQ(blk.length, 0u);
    }
    CZipTempDir temp(&engine, h);
    LString path;
    EXPECT_FALSE(temp.GetZipFileTemp(1, path));
    EXPECT_FALSE(std::filesystem::exists(path.c_str())); // no half-written file stays behind
    EXPECT_EQ(engine.CloseZip(h), 0);
}

TEST_F(ZipStreams, DirectoryLimitsAndEmptyEntries)
{
    TestFolder dir;
    ZlibEngineEx engine;

    ZipHandle* h = engine.OpenZip(MakeZip(dir, {{std::string(300, 'n'), "x"}, {"b.txt", "y"}, {"e.txt", ""}}).c_str(), "r");
    ASSERT_NE(h, nullptr);
    // A 300-character name is not kept, but its entry still counts, so the entries behind it keep
    // their indexes 1 and 2.
    EXPECT_EQ(engine.GetEntryName(h, 0), nullptr);
    EXPECT_EQ(engine.FindEntry(h, "b.txt"), 1); // read in its place behind the long name
    EXPECT_EQ(engine.FindEntry(h, "e.txt"), 2);
    EXPECT_EQ(engine.CloseZip(h), 0);

    h = engine.OpenZip(MakeZip(dir, {{"e.txt", ""}}).c_str(), "r");
    ASSERT_NE(h, nullptr);
    Block blk;
    // An empty entry extracts as false with length 0, so the result alone does not tell it from a
    // damaged one. OpenEntry does accept it, as the next step shows.
    EXPECT_FALSE(engine.ExtractEntry(h, 0, &blk.data, &blk.length));
    EXPECT_EQ(blk.length, 0u);
    ASSERT_NE(engine.OpenEntry(h, 0), nullptr);
    EXPECT_EQ(engine.OpenEntry(h, 0), nullptr); // one entry at a time
    // The refused close leaves the handle usable: the entry can still be closed, and after that
    // the archive.
    EXPECT_EQ(engine.CloseZip(h), -1);
    EXPECT_EQ(engine.CloseEntry(h), 0);
    EXPECT_EQ(engine.CloseEntry(h), -1);
    EXPECT_EQ(engine.CloseZip(h), 0);

    // A name holding a NUL: that entry is not read, the next one is, in its place.
    std::string archive = TestFolder::Read(MakeZip(dir, {{"auxdata.xml!evil", "x"}, {"b.txt", "y"}}));
    // Offset 11 is the '!' behind "auxdata.xml". The loop changes the name in the local header and
    // in the directory; a changed place no longer matches, so the search moves on. Swapping one
    // byte for another keeps all offsets valid.
    for (size_t at = archive.find("auxdata.xml!"); at != std::string::npos; at = archive.find("auxdata.xml!", at))
        archive[at + 11] = '\0';
    TestFolder::Write(dir / "nul.zip", archive);
    h = engine.OpenZip((dir / "nul.zip").c_str(), "r");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(engine.GetEntryName(h, 0), nullptr);
    // Read as a C string the patched name would be exactly "auxdata.xml", so the lookup must not
    // find it.
    EXPECT_EQ(engine.FindEntry(h, "auxdata.xml"), -1);
    EXPECT_EQ(engine.FindEntry(h, "b.txt"), 1);
    EXPECT_EQ(engine.CloseZip(h), 0);

    const char* none[] = {nullptr};
    const std::string noZip = dir / "none.zip";
    // With no entries the call fails before it creates the output file.
    EXPECT_EQ(engine.ZIPcompressEx(0, none, none, noZip.c_str(), 6, nullptr), ZLIB_OPEN_INPUT);
    EXPECT_FALSE(std::filesystem::exists(noZip));
}

TEST_F(ZipStreams, LocalExtraFieldOfOtherWriters)
{
    // An archive whose local header carries an extra field the directory does not show.
    TestFolder dir;
    const std::string data = "stored by someone else";
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    // This record is used for the directory only; the local header is put together by hand below.
    ZipEntryRecord e = ZipEntryRecord::ForWriting("x.txt", static_cast<uint32_t>(data.size()), 0);
    e.method = 0;
    e.crc = crc;
    // The fixed part of a local header is 30 bytes, followed by the name, the extra field and the
    // data.
    std::string bytes(30, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    ZipPut32(p, kZipLocalHeaderSig);
    ZipPut16(p + 4, 20);
    ZipPut32(p + 14, crc);
    ZipPut32(p + 18, static_cast<uint32_t>(data.size()));
    ZipPut32(p + 22, static_cast<uint32_t>(data.size()));
    ZipPut16(p + 26, 5);
    // The name length is at offset 26 and the extra length at 28. The data therefore begins at 30
    // + 5 + 4 = 39; a reader that ignored the extra length would start at 35.
    ZipPut16(p + 28, 4);
    bytes += "x.txt";
    // An extra field of a two-byte id and a two-byte data length of 0, which makes up the four
    // bytes announced above.
    bytes += std::string("\x55\x54\x00\x00", 4);
    bytes += data;
    const std::string path = dir / "other.zip";
    {
        WinStdioFile f(fopen(path.c_str(), "wb"));
        fwrite(bytes.data(), 1, bytes.size(), f.Get());
        // Taken before anything is added to the file: the directory starts right behind the local
        // entry.
        const uint32_t dirOffset = static_cast<uint32_t>(bytes.size());
        WriteZipDirEntry(f.Get(), e);
        WriteZipEndRecord(f.Get(), 1, 46 + 5, dirOffset);
    }
    ZlibEngineEx engine;
    Block blk;
    ASSERT_TRUE(engine.ExtractFromZip(path.c_str(), 0, &blk.data, &blk.length));
    EXPECT_EQ(blk.Text(), data);
}

TEST_F(ZipStreams, TempExtractionStaysInsideItsOwnFolder)
{
    TestFolder dir;
    const std::string zip = MakeZip(dir, {{"good.txt", "good"},
                                          {"../evil.txt", "e1"},
                                          {"/abs.txt", "e2"},
                                          {"C:\\win.txt", "e3"},
                                          {"sub\\..\\..\\up.txt", "e4"},
                                          {"..", "e5"},
                                          {".", "e6"},
                                          {"./", "e7"},
                                          {"dir/", "e8"}});
    ZlibEngineEx engine;
    ZipHandle* h = engine.OpenZip(zip.c_str(), "r");
    ASSERT_NE(h, nullptr);
    // Kept outside the block, because the folders have to be looked for after the CZipTempDir
    // objects are gone.
    LString first, second;
    {
        CZipTempDir temp(&engine, h);
        // Shares engine and handle with temp and must still get a folder of its own.
        CZipTempDir other(&engine, h);
        LString path;
        ASSERT_TRUE(temp.GetZipFileTemp(0, path));
        first = temp.GetTempDir();
        EXPECT_EQ(path, first + "good.txt");
        EXPECT_EQ(TestFolder::Read(path), "good");
        // A second call finds the file and leaves it as it is.
        TestFolder::Write(path, "changed");
        ASSERT_TRUE(temp.GetZipFileTemp(0, path));
        EXPECT_EQ(TestFolder::Read(path), "changed");
        // Refused are names that climb out with either kind of slash, absolute paths, a drive
        // letter, and names that stand for a folder instead of a file.
        for (int i = 1; i < engine.GetEntryCount(h); ++i)
            EXPECT_FALSE(temp.GetZipFileTemp(i, path)) << engine.GetEntryName(h, i);
        second = other.GetTempDir();
        EXPECT_NE(first, second);
    }
    EXPECT_FALSE(std::filesystem::exists(first.c_str()));
    // The place where "../evil.txt" would have landed, next to the temporary folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(first.c_str()).parent_path() / "evil.txt"));
    EXPECT_EQ(engine.CloseZip(h), 0);
}

TEST_F(ZipStreams, ReplaceEntries)
{
    TestFolder dir;
    const std::string zip = MakeZip(dir, {{"keep.txt", "keep"}, {"Swap.txt", "old"}, {"drop.txt", "drop"}});
    TestFolder::Write(dir / "new1", "new swap");
    TestFolder::Write(dir / "new2", "added");
    // Named strings keep the c_str() pointers in sources valid through the call.
    const std::string n1 = dir / "new1", n2 = dir / "new2";
    const char* names[] = {"swap.TXT", "added.txt"};
    const char* sources[] = {n1.c_str(), n2.c_str()};
    const char* removals[] = {"DROP.txt", "absent.txt"};
    ZlibEngineEx engine;
    ASSERT_TRUE(engine.ReplaceZipEntries(zip.c_str(), 2, names, sources, 2, removals));

    ZipHandle* h = engine.OpenZip(zip.c_str(), "r");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(engine.GetEntryCount(h), 3);
    // A replaced entry keeps its position but takes the new spelling, so Swap.txt becomes
    // swap.TXT. A name the archive lacks is appended, and removing an absent one is no error.
    // Names match without regard to case.
    const char* expected[][2] = {{"keep.txt", "keep"}, {"swap.TXT", "new swap"}, {"added.txt", "added"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(engine.GetEntryName(h, i), expected[i][0]);
        Block blk;
        ASSERT_TRUE(engine.ExtractEntry(h, i, &blk.data, &blk.length));
        EXPECT_EQ(blk.Text(), expected[i][1]);
    }
    EXPECT_EQ(engine.CloseZip(h), 0);

    const char* all[] = {"keep.txt", "swap.txt", "added.txt"};
    // These three names are everything the archive holds; a change that would leave no entry is
    // refused.
    EXPECT_FALSE(engine.ReplaceZipEntries(zip.c_str(), 0, names, sources, 3, all));
    EXPECT_FALSE(engine.ReplaceZipEntries((dir / "missing.zip").c_str(), 2, names, sources, 0, removals));
}

TEST_F(ZipStreams, StreamOverAnOpenEntry)
{
    TestFolder dir;
    const std::string content = Patterned(50000);
    const std::string zip = MakeZip(dir, {{"doc.xml", content}});
    ZlibEngineEx engine;
    ZipHandle* h = engine.OpenZip(zip.c_str(), "r");
    ASSERT_NE(h, nullptr);

    // Reference counted: it starts with one reference and is freed by the last Release, so it has
    // to live on the heap.
    auto* stream = new CZipStream;
    // A value no read here would give, so the 0 below shows that Read sets the count even without
    // an entry attached.
    ULONG got = 99;
    char buf[1000];
    EXPECT_EQ(stream->Read(buf, sizeof buf, &got), S_FALSE);
    EXPECT_EQ(got, 0u);
    ASSERT_NE(engine.OpenEntry(h, 0), nullptr);
    // The entry is opened on the engine first; the stream then reads whatever entry is open on the
    // handle.
    stream->Attach(&engine, h);
    std::string read;
    do {
        // The end of the data is S_OK with a count of 0, so the loop has to go by the count and
        // not by the result code.
        ASSERT_EQ(stream->Read(buf, sizeof buf, &got), S_OK);
        read.append(buf, got);
    } while (got);
    EXPECT_EQ(read, content);
    EXPECT_EQ(stream->Seek(0, 0, nullptr), E_UNEXPECTED);
    EXPECT_EQ(stream->Write(buf, 1, nullptr), E_UNEXPECTED);
    // Not null beforehand, so the check below shows that a failed QueryInterface clears the
    // pointer.
    void* itf = reinterpret_cast<void*>(1);
    EXPECT_EQ(stream->QueryInterface(IID_IPersistStream, &itf), E_NOINTERFACE);
    EXPECT_EQ(itf, nullptr);
    ASSERT_EQ(stream->QueryInterface(IID_ISequentialStream, &itf), S_OK);
    EXPECT_EQ(itf, static_cast<IStream*>(stream));
    // The successful QueryInterface added a second reference, so two releases are needed to get to
    // 0.
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->Release(), 0u);
    engine.CloseEntry(h);
    engine.CloseZip(h);
}

namespace {
// Records the progress and status calls, and aborts from inside Progress at the first percentage
// that reaches abortAt. The default of -1 switches this off.
class AbortingEngine : public ZlibEngine {
public:
    void Progress(int percent) override
    {
        percents.push_back(percent);
        if (abortAt >= 0 && percent >= abortAt)
            Abort();
    }
    void Status(const char* text) override { statuses.push_back(text); }
    int abortAt = -1;
    std::vector<int> percents;
    std::vector<std::string> statuses;
};
} // namespace

TEST_F(ZipStreams, WholeFileCompressionRoundTrips)
{
    TestFolder dir;
    const std::string content = Patterned(100000);
    TestFolder::Write(dir / "in", content);
    AbortingEngine engine;
    ASSERT_EQ(engine.Compress((dir / "in").c_str(), (dir / "z").c_str(), 9), ZLIB_OK);
    EXPECT_EQ(engine.statuses.back(), "Success");
    EXPECT_EQ(engine.percents.back(), 100);
    ASSERT_EQ(engine.Decompress((dir / "z").c_str(), (dir / "out").c_str()), ZLIB_OK);
    EXPECT_EQ(TestFolder::Read(dir / "out"), content);

    ASSERT_EQ(engine.GZIPcompress((dir / "in").c_str(), (dir / "in.gz").c_str()), ZLIB_OK);
    const std::string gz = TestFolder::Read(dir / "in.gz");
    // The two bytes that open every gzip file.
    EXPECT_EQ(gz.substr(0, 2), "\x1f\x8b");
    ASSERT_EQ(engine.GZIPdecompress((dir / "in.gz").c_str(), (dir / "gout").c_str()), ZLIB_OK);
    EXPECT_EQ(TestFolder::Read(dir / "gout"), content);

    ASSERT_EQ(engine.ZIPcompress((dir / "in").c_str(), "In.Txt", (dir / "one.zip").c_str(), 6), ZLIB_OK);
    ZlibEngineEx reader;
    ZipHandle* h = reader.OpenZip((dir / "one.zip").c_str(), "r");
    ASSERT_NE(h, nullptr);
    Block blk;
    ASSERT_TRUE(reader.ExtractEntry(h, reader.FindEntry(h, "in.txt"), &blk.data, &blk.length));
    EXPECT_EQ(blk.Text(), content);
    reader.CloseZip(h);

    // A cut stream is an error, not a short success.
    const std::string z = TestFolder::Read(dir / "z");
    TestFolder::Write(dir / "cut", z.substr(0, z.size() / 2));
    // Errors from zlib itself are negative. Failures to open or create a file have their own
    // codes, which the checks below compare exactly.
    EXPECT_LT(engine.Decompress((dir / "cut").c_str(), (dir / "out2").c_str()), 0);
    EXPECT_EQ(engine.statuses.back(), "Zlib Error");

    EXPECT_EQ(engine.Compress((dir / "missing").c_str(), (dir / "x").c_str(), 6), ZLIB_OPEN_INPUT);
    EXPECT_EQ(engine.Compress((dir / "in").c_str(), (dir / "no/such/x").c_str(), 6), ZLIB_CREATE_OUTPUT);
    EXPECT_EQ(engine.GZIPdecompress((dir / "missing").c_str(), (dir / "x").c_str()), ZLIB_OPEN_INPUT);

    // The first progress report of 1 percent or more now calls Abort, and Compress must return
    // that as its result.
    engine.abortAt = 1;
    EXPECT_EQ(engine.Compress((dir / "in").c_str(), (dir / "z2").c_str(), 6), ZLIB_ABORTED);
    EXPECT_EQ(engine.statuses.back(), "User Abort");
}

TEST_F(ZipStreams, BlockSizeSetting)
{
    EXPECT_EQ(ZlibEngineEx::ReadBlockSizeSetting(), kDefaultZipBlockSize);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Talmer Quorvane\\Settings\\Ziputil", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The right number under the wrong type: a REG_SZ value is ignored and the default stays in
    // force until a REG_DWORD replaces it.
    const char text[] = "4096";
    ASSERT_EQ(RegSetValueExA(key, "BlockSize", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    EXPECT_EQ(ZlibEngineEx::ReadBlockSizeSetting(), kDefaultZipBlockSize);
    const DWORD size = 4096;
    ASSERT_EQ(RegSetValueExA(key, "BlockSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), sizeof size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ZlibEngineEx::ReadBlockSizeSetting(), 4096u);
    // Extraction takes the setting anew and still streams a larger entry whole.
    TestFolder dir;
    // At 4096 bytes a block this content fills more than seven blocks, so a reader that stopped
    // after one would be noticed.
    const std::string content = Patterned(30000);
    const std::string zip = MakeZip(dir, {{"big.txt", content}});
    ZlibEngineEx engine;
    ZipHandle* h = engine.OpenZip(zip.c_str(), "r");
    ASSERT_NE(h, nullptr);
    {
        CZipTempDir temp(&engine, h);
        LString path;
        ASSERT_TRUE(temp.GetZipFileTemp(0, path));
        EXPECT_EQ(TestFolder::Read(path), content);
    }
    engine.CloseZip(h);
}

namespace {
// The archive with an archive comment behind its end record, the comment length field set.
std::string WithComment(std::string archive, const std::string& comment)
{
    // The comment length is the last two bytes of an end record, so the archive passed in must not
    // have a comment yet, and the field has to be set before the comment is appended. Sixteen bits
    // limit it to 65535.
    ZipPut16(reinterpret_cast<unsigned char*>(archive.data() + archive.size() - 2),
             static_cast<uint16_t>(comment.size()));
    return archive + comment;
}
} // namespace

TEST_F(ZipStreams, ArchivesWithACommentOpen)
{
    TestFolder dir;
    const std::string plain = TestFolder::Read(MakeZip(dir, {{"a.txt", "first"}, {"b.txt", Patterned(3000)}}));
    // In the third case a search from the end of the file meets a false signature inside the
    // comment before the real record. The last case shows that a record must not be rejected
    // merely because its length field fails to account for the bytes behind it.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"short comment", WithComment(plain, "made for the review")},
        {"longest comment", WithComment(plain, std::string(65535, 'c'))},
        {"comment holding an end signature", WithComment(plain, std::string("PK\x05\x06", 4) + std::string(30, '\0'))},
        {"bytes behind the record, length field 0", plain + "trailing"},
    };
    ZlibEngineEx engine;
    for (const Case& c : cases) {
        const std::string path = dir / "commented.zip";
        TestFolder::Write(path, c.bytes);
        ZipHandle* h = engine.OpenZip(path.c_str(), "r");
        ASSERT_NE(h, nullptr) << c.what;
        EXPECT_EQ(engine.GetEntryCount(h), 2) << c.what;
        Block blk;
        EXPECT_TRUE(engine.ExtractEntry(h, engine.FindEntry(h, "B.TXT"), &blk.data, &blk.length)) << c.what;
        EXPECT_EQ(blk.Text(), Patterned(3000)) << c.what;
        engine.CloseZip(h);
    }
    // A comment longer than the format allows hides the record; so does a file that has none.
    for (const std::string& bytes : {plain + std::string(65536, 'c'), std::string(100, 'x'), std::string("PK")}) {
        // The inputs are one byte more than the longest comment, a file without a signature, and a
        // file shorter than an end record.
        const std::string path = dir / "bad.zip";
        TestFolder::Write(path, bytes);
        EXPECT_EQ(engine.OpenZip(path.c_str(), "r"), nullptr) << bytes.size();
    }
}

TEST_F(ZipStreams, NamesAreUtf8WithTheFlagAndCp437Without)
{
    TestFolder dir;
    // The literal is split because the 'f' of "fung" is a hex digit and would be read as part of
    // the escape before it.
    const std::string name = "Pr\xC3\xBC" "fung \xE2\x82\xAC.txt"; // "Prüfung €.txt"
    const std::string bytes = TestFolder::Read(MakeZip(dir, {{name, "x"}, {"plain.txt", "y"}}));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint32_t dirOffset = ZipGet32(p + bytes.size() - 6);
    // 0x0800 is the flag bit for UTF-8 names. The flags are at offset 6 of a local header and at
    // offset 8 of a directory record.
    EXPECT_EQ(ZipGet16(p + 6), 0x0800);                                        // local header
    EXPECT_EQ(ZipGet16(p + dirOffset + 8), 0x0800);                            // directory entry
    EXPECT_EQ(ZipGet16(p + dirOffset + 46 + name.size() + 8), 0);              // ASCII name: no flag
    ZlibEngineEx engine;
    ZipHandle* h = engine.OpenZip((dir / "test.zip").c_str(), "r");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(engine.GetEntryName(h, 0), name);
    EXPECT_EQ(engine.FindEntry(h, name.c_str()), 0);
    engine.CloseZip(h);

    // Without the flag a name is in code page 437.
    struct Case {
        std::string stored, utf8;
    } cases[] = {
        {"na\x81ve.txt", "na\xC3\xBCve.txt"},           // ü
        {"Stra\xE1" "e", "Stra\xC3\x9F" "e"},           // ß
        {"\x9E\xB0\xFF", "\xE2\x82\xA7\xE2\x96\x91\xC2\xA0"}, // peseta sign, light shade, no-break space
        {"ascii/only.txt", "ascii/only.txt"},
    };
    for (const Case& c : cases) {
        std::string archive = TestFolder::Read(MakeZip(dir, {{c.stored, "data"}}));
        auto* q = reinterpret_cast<unsigned char*>(archive.data());
        const uint32_t at = ZipGet32(q + archive.size() - 6);
        // Clears the flags in both records, so the name bytes stay as written and only their
        // reading changes.
        ZipPut16(q + 6, 0);
        ZipPut16(q + at + 8, 0);
        TestFolder::Write(dir / "cp437.zip", archive);
        h = engine.OpenZip((dir / "cp437.zip").c_str(), "r");
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(engine.GetEntryName(h, 0), c.utf8);
        engine.CloseZip(h);
    }
}

namespace {
// The archive with the uncompressed size of its first entry set to claim in the directory and
// the local header.
std::string ClaimingSize(std::string archive, uint32_t claim)
{
    // Expects one entry at the start of the file and no archive comment: the local size is at
    // offset 22, the directory offset 6 bytes before the end, and the directory's size field 24
    // bytes into its record.
    auto* p = reinterpret_cast<unsigned char*>(archive.data());
    ZipPut32(p + 22, claim);
    ZipPut32(p + ZipGet32(p + archive.size() - 6) + 24, claim);
    return archive;
}
} // namespace

TEST_F(ZipStreams, AnEntryLargerThanItClaimsStopsAtTheClaim)
{
    TestFolder dir;
    const std::string content = Patterned(200000);
    // Run for deflated and for stored data, as the claim has to limit the output in both.
    for (bool stored : {false, true}) {
        const std::string archive =
            ClaimingSize(TestFolder::Read(MakeZip(dir, {{"big.txt", content}}, {stored})), 1000);
        TestFolder::Write(dir / "claim.zip", archive);
        ZlibEngineEx engine;
        ZipHandle* h = engine.OpenZip((dir / "claim.zip").c_str(), "r");
        ASSERT_NE(h, nullptr);
        ASSERT_NE(engine.OpenEntry(h, 0), nullptr);
        std::vector<char> buffer(4096);
        size_t total = 0;
        for (int n; (n = engine.ReadEntry(buffer.data(), static_cast<int>(buffer.size()), h)) > 0;)
            total += static_cast<size_t>(n);
        // The archive holds 200000 bytes but claims 1000. Reading may hand out no more than the
        // claim, and the engine's error code must tell this from a normal end of the entry.
        EXPECT_LE(total, 1000u) << stored;
        EXPECT_NE(engine.ErrorCode(), ZLIB_OK) << stored;
        // Only one entry can be open at a time, so this one is closed before the extractions below
        // open it again.
        engine.CloseEntry(h);
        {
            CZipTempDir temp(&engine, h);
            LString path;
            EXPECT_FALSE(temp.GetZipFileTemp(0, path)) << stored;
            EXPECT_FALSE(std::filesystem::exists(path.c_str())) << stored;
        }
        Block blk;
        EXPECT_FALSE(engine.ExtractEntry(h, 0, &blk.data, &blk.length)) << stored;
        EXPECT_EQ(blk.data, nullptr);
        engine.CloseZip(h);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for the address sanitizer, while Clang answers through __has_feature. That
// test stands in an inner #if because a preprocessor without __has_feature could not parse the
// call.
#define TAVREL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVREL_SANITIZED 1
#endif
#endif

#include <sys/resource.h>
#include <unistd.h>

TEST_F(ZipStreams, ExtractionTakesMemoryForTheDataNotForTheClaim)
{
#ifdef TAVREL_SANITIZED
    GTEST_SKIP() << "the address-space limit of this test cannot hold a sanitizer's shadow memory";
#else
    // The limit is the address space in use plus 512 MiB, far below the claim, so a buffer of the
    // claimed size could not be allocated. It is set in the child that EXPECT_EXIT starts and so
    // does not touch the other tests. The child exits with 0 only if the claimed entry failed with
    // Z_DATA_ERROR and the honest one matched its content.
    TestFolder dir;
    const std::string content = Patterned(5000);
    const std::string archive = ClaimingSize(TestFolder::Read(MakeZip(dir, {{"small.txt", content}})), 0xFFFFFFF0u);
    TestFolder::Write(dir / "claim.zip", archive);
    const std::string good = MakeZip(dir, {{"small.txt", content}});
    // In a child with little address space: a claim of 4 GiB must fail for its data, not for
    // want of memory, and an honest entry must still come out whole.
    EXPECT_EXIT(
        {
            unsigned long long pages = 0;
            if (FILE* statm = fopen("/proc/self/statm", "r")) {
                // The first number in statm is the total program size in pages; if it cannot be
                // read, the limit is just the 512 MiB.
                if (fscanf(statm, "%llu", &pages) != 1)
                    pages = 0;
                fclose(statm);
            }
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + (512ull << 20);
            setrlimit(RLIMIT_AS, &limit);
            ZlibEngineEx engine;
            ZipHandle* h = engine.OpenZip((dir / "claim.zip").c_str(), "r");
            Block blk;
            const bool claimed = h && engine.ExtractEntry(h, 0, &blk.data, &blk.length);
            const int err = engine.ErrorCode();
            ZipHandle* g = engine.OpenZip(good.c_str(), "r");
            Block whole;
            const bool honest = g && engine.ExtractEntry(g, 0, &whole.data, &whole.length) && whole.Text() == content;
            std::_Exit(!claimed && err == Z_DATA_ERROR && honest ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}
