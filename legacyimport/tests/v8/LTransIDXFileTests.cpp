/*
 * Tests the transcript index by writing raw bytes to a file in a temporary folder and reading them
 * back through LTransIDXFile. Entry and Length build records by hand, so the reader is checked
 * against bytes that its own writer did not produce. The second test goes the other way: it adds,
 * updates and deletes through the class, then looks at the bytes or opens a second object on the
 * same path.
 */
#include "legacyimport/v8/LTransIDXFile.h"
#include "legacyimport/v8/V8File.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace QVFC;

namespace {

// The four bytes of n in memory order, as the index stores a length.
std::string Length(uint32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

// A record is three strings, each after its own length: "idid", 20 bytes and "12.txt" take 4+4 +
// 4+20 + 4+6 = 42 bytes.
std::string Entry(const std::string& id, const std::string& digest, const std::string& name)
{
    return Length(uint32_t(id.size())) + id + Length(uint32_t(digest.size())) + digest + Length(uint32_t(name.size())) +
           name;
}

// An empty result means that Load did not throw, so a missing exception shows up as a text
// mismatch.
std::string Message(LTransIDXFile& index)
{
    try {
        index.Load();
    } catch (const V8Exception& e) {
        return e.Message();
    }
    return "";
}

TEST(LTransIDXFile, ReadsEntriesAndStopsAtATornOne)
{
    TestFolder dir;
    std::string path = dir / "transid.idx";
    LTransIDXFile missing(path);
    std::vector<SV8TransIdEntry> entries;
    missing.GetEntries(entries);
    EXPECT_TRUE(entries.empty());

    TestFolder::Write(path, "");
    LTransIDXFile empty(path);
    empty.GetEntries(entries);
    EXPECT_TRUE(entries.empty());

    // The last entry is cut to 9 bytes: 4 of length, 2 of id and 3 of the 4 bytes of the digest's
    // length. It is dropped without an exception and the three before it are kept.
    TestFolder::Write(path, Entry("idid", std::string(20, 'd'), "12.txt") + Entry("", "", "!3.txt") + Entry("x", "", "") +
                                Entry("id", "", "7.txt").substr(0, 9));
    LTransIDXFile index(path);
    index.GetEntries(entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].m_number, 12);
    EXPECT_EQ(entries[0].m_transId, LIdent("idid"));
    EXPECT_EQ(entries[0].m_position, 0);
    EXPECT_TRUE(entries[1].m_deleted);
    // The leading '!' keeps the 3 from being read as a number.
    EXPECT_EQ(entries[1].m_number, 0);
    EXPECT_TRUE(entries[2].m_deleted); // empty name
    EXPECT_EQ(index.FindById(12).m_name, "12.txt");
    EXPECT_EQ(index.FindByDigest(LIdent(std::string(20, 'd').c_str())).m_number, 12);
    EXPECT_EQ(index.FindByTransId(LIdent("nope")).m_number, -1);
    EXPECT_EQ(index.FindByName("12.TXT").m_position, -1); // names compare exactly

    // A length of 20 was accepted above and 21 is refused. The message prints the length as
    // signed, so 0xffffffff appears as -1.
    for (uint32_t bad : {21u, 0xffffffffu}) {
        TestFolder::Write(path, Entry("a", "", "1.txt") + Length(bad));
        LTransIDXFile broken(path);
        LString expected;
        expected.Format("Invalid TransID.idx format: len = %d", static_cast<int32_t>(bad));
        EXPECT_EQ(Message(broken), expected);
    }
}

TEST(LTransIDXFile, AddUpdateAndDeleteMarkTheFile)
{
    TestFolder dir;
    std::string path = dir / "transid.idx";
    TPtr<LTransIDXFile> index = LTransIDXFile::Create(path, {}, true);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    SV8TransIdEntry entry;
    // AddEntry changes the caller's entry: the folder is cut off and the number is taken from the
    // name.
    entry.m_name = "C:\\Case\\12.txt";
    entry.m_transId.SetBytes(std::string(16, 't').data(), 16);
    entry.m_digest.SetBytes(std::string(20, 'd').data(), 20);
    ASSERT_TRUE(index->AddEntry(entry));
    EXPECT_EQ(entry.m_name, "12.txt");
    EXPECT_EQ(entry.m_number, 12);
    EXPECT_TRUE(index->DeleteEntryAt(0));
    // The name starts at byte 4+16 + 4+20 + 4 = 48, and deletion overwrites its first character.
    EXPECT_EQ(TestFolder::Read(path)[48], '!');
    EXPECT_FALSE(index->DeleteEntryAt(0));
    EXPECT_FALSE(index->DeleteEntryAt(-1));

    SV8TransIdEntry second;
    second.m_name = "/case/5.txt";
    ASSERT_TRUE(index->AddEntry(second));
    SV8TransIdEntry changed;
    changed.m_name = "/other/5.txt";
    changed.m_transId = LIdent("new");
    // An update appends the new version and marks the old one, which is why three entries are
    // expected below.
    ASSERT_TRUE(index->UpdateEntry(5, changed));
    EXPECT_EQ(index->FindById(5).m_transId, LIdent("new"));
    EXPECT_FALSE(index->UpdateEntry(6, changed));
    SV8TransIdEntry tooLong;
    tooLong.m_name = std::string(21, 'n');
    EXPECT_FALSE(index->AddEntry(tooLong));

    // A second object reads the file itself, so the checks do not depend on what index holds in
    // memory.
    LTransIDXFile fresh(path);
    std::vector<SV8TransIdEntry> entries;
    fresh.GetEntries(entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].m_deleted);
    EXPECT_TRUE(entries[1].m_deleted); // the old version of 5
    EXPECT_EQ(entries[2].m_name, "5.txt");
    EXPECT_EQ(entries[2].m_transId, LIdent("new"));

    // With false as the last argument an existing file is refused, not replaced.
    try {
        LTransIDXFile::Create(path, {}, false);
        FAIL();
    } catch (const V8Exception& e) {
        EXPECT_EQ(e.Message(), path + " already exists!");
    }
    try {
        LTransIDXFile::Create(dir / "no/such/transid.idx", {}, true);
        FAIL();
    } catch (const V8Exception& e) {
        EXPECT_EQ(e.Message(), "Unable to open " + dir / "no/such/transid.idx" + " for writing!");
    }
    // Over an existing longer file the new entries are the whole index.
    TPtr<LTransIDXFile> again = LTransIDXFile::Create(path, {second}, true);
    LTransIDXFile reread(path);
    reread.GetEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_number, 5);
}

} // namespace
