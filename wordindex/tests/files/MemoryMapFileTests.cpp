// The mapped file: creating, opening, resizing, appending, heap copies, attached memory, delete
// on close, and the share modes with their retries between opens and processes.
#include "platform/win/tests/support/TestFolder.h"
#include "platform/win/WinError.h"
#include "wordindex/files/CMemoryMapFile.h"
#include "wordindex/tests/support/IndexFileBuilder.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;
using witest::CChildProcess;
using witest::CFileFaults;
using witest::CLogScope;
using witest::CRetryPauses;

namespace {
std::string Bytes(CMemoryMapFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}
} // namespace

TEST(MemoryMapFile, OpensCreatesAndFailsAsItsEdgesSay)
{
    TestFolder dir;
    CLogScope log;
    witest::WriteIndexFile(dir / "empty", "");
    witest::WriteIndexFile(dir / "five", "12345");

    struct Case {
        const char* what;
        std::function<bool(CMemoryMapFile&)> run;
        bool ok;
        std::string bytes; // what the object serves after success
        const char* logged; // a line that must be written, or null
    };
    const Case cases[] = {
        {"0-byte read", [&](CMemoryMapFile& f) { return f.OpenRead(dir / "empty", false); }, false, "",
         "Attempted to open 0 length memory mapped file. szFile="},
        {"read", [&](CMemoryMapFile& f) { return f.OpenRead(dir / "five", false); }, true, "12345", nullptr},
        {"heap copy", [&](CMemoryMapFile& f) { return f.OpenRead(dir / "five", true); }, true, "12345", nullptr},
        {"create 0 bytes", [&](CMemoryMapFile& f) { return f.Create(dir / "c0", 0, false, false); }, false, "",
         "CMemoryMapFile::Create() - name["},
        {"create zero-filled 13", [&](CMemoryMapFile& f) { return f.Create(dir / "c13", 13, true, false); }, true,
         std::string(13, '\0'), "size[13]"},
        {"create over a file", [&](CMemoryMapFile& f) { return f.Create(dir / "five", 3, false, false); }, true,
         std::string(3, '\0'), nullptr},
        {"resize grows with zeros",
         [&](CMemoryMapFile& f) {
             witest::WriteIndexFile(dir / "grow", "ab");
             return f.OpenResize(dir / "grow", 4);
         },
         true, std::string("ab\0\0", 4), nullptr},
        {"resize cuts",
         [&](CMemoryMapFile& f) {
             witest::WriteIndexFile(dir / "cut", "abcdef");
             return f.OpenResize(dir / "cut", 2);
         },
         true, "ab", nullptr},
        {"read-write of a 0-byte file", [&](CMemoryMapFile& f) { return f.OpenReadWrite(dir / "empty"); }, false, "",
         "CMemoryMapFile::OpenReadWrite() - name["},
    };
    for (const Case& c : cases) {
        log.sink->Clear();
        CMemoryMapFile file;
        EXPECT_EQ(c.ok, c.run(file)) << c.what;
        if (c.ok) {
            EXPECT_EQ(c.bytes, Bytes(file)) << c.what;
        } else {
            EXPECT_EQ(nullptr, file.GetData()) << c.what;
        }
        if (c.logged) {
            EXPECT_EQ(1, log.Count(c.logged)) << c.what;
        }
        EXPECT_EQ(0, file.GetErrorClass()) << c.what;
    }
    // A create of 0 bytes leaves the empty file behind.
    EXPECT_TRUE(fs::exists(dir / "c0"));
    EXPECT_EQ(0u, fs::file_size(dir / "c0"));
    // Every line names the file the engine has always named.
    EXPECT_EQ(1, log.Count("\tMemoryMapFile "));
}

TEST(MemoryMapFile, AMissingFileFailsWithoutALineAndKeepsTheEarlierError)
{
    TestFolder dir;
    CLogScope log;
    CMemoryMapFile file;
    EXPECT_EQ(0u, file.Write("x", 1)); // nothing open: an error of class 3
    ASSERT_EQ(3, file.GetErrorClass());
    log.sink->Clear();
    EXPECT_FALSE(file.OpenRead(dir / "missing", false));
    EXPECT_FALSE(file.OpenReadWrite(dir / "missing"));
    EXPECT_EQ(0, log.Count("Failed to create memory mapped file."));
    EXPECT_EQ(3, file.GetErrorClass());
    EXPECT_EQ(ERROR_INVALID_HANDLE, file.GetLastErrorCode());

    // Any other failure to open is logged with its text and the open's arguments, and is still
    // no error of the mapping.
    CMemoryMapFile other;
    witest::WriteIndexFile(dir / "locked", "abc");
    CFileFaults faults([](WinFileOp op, const std::string&) { return op == WinFileOp::Open; }, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(other.OpenRead(dir / "locked", false));
    EXPECT_EQ(1, log.Count("Failed to create memory mapped file. szFile=" + (dir / "locked") + " Access is denied.",
                           CXLOG_ERROR));
    EXPECT_EQ(1, log.Count(" dwDesiredAccess=2147483648 dwShareMode=1 dwCreationDisposition=3 dwFlagsAndAttributes=128"));
    EXPECT_EQ(0, other.GetErrorClass());
}

TEST(MemoryMapFile, AFileOfFourGibibytesIsRefusedAtErrorLevel)
{
    TestFolder dir;
    CLogScope log;
    {
        WinFd big = WinOpenFile(dir / "big", GENERIC_WRITE, 0, CREATE_ALWAYS);
        ASSERT_TRUE(big.Valid());
        ASSERT_TRUE(WinSetFileLength(big.Get(), uint64_t(1) << 32)); // sparse: no space taken
    }
    CMemoryMapFile file;
    EXPECT_FALSE(file.OpenRead(dir / "big", false));
    EXPECT_EQ(1, log.Count("file of 4 GiB or more refused. szFile=" + (dir / "big"), CXLOG_ERROR));
    // Nothing stays open: a writer may have the file at once.
    CMemoryMapFile writer;
    EXPECT_TRUE(writer.OpenResize(dir / "big", 8));
}

TEST(MemoryMapFile, AHeapCopyOutlivesItsFileAndHoldsNoLock)
{
    TestFolder dir;
    witest::WriteIndexFile(dir / "rows", "abcdef");
    CMemoryMapFile copy;
    ASSERT_TRUE(copy.OpenRead(dir / "rows", true));
    CMemoryMapFile writer;
    EXPECT_TRUE(writer.Create(dir / "rows", 2, true, false)) << "a heap copy shares nothing";
    writer.Close();
    fs::remove(dir / "rows");
    EXPECT_EQ("abcdef", Bytes(copy));
    EXPECT_TRUE(copy.IsWritable());
    EXPECT_EQ(dir / "rows", copy.GetName());
}

TEST(MemoryMapFile, DeleteOnCloseSurvivesTheReopens)
{
    TestFolder dir;
    CMemoryMapFile file;
    ASSERT_TRUE(file.Create(dir / "temp", 8, false, true));
    std::memcpy(file.GetData(), "rowbytes", 8);
    ASSERT_TRUE(file.ReopenRead());
    EXPECT_FALSE(file.IsWritable());
    ASSERT_TRUE(file.ReopenReadWrite());
    EXPECT_TRUE(file.IsWritable());
    EXPECT_EQ("rowbytes", Bytes(file));
    EXPECT_TRUE(fs::exists(dir / "temp"));
    file.Close();
    EXPECT_FALSE(fs::exists(dir / "temp"));
    // The name stays after closing.
    EXPECT_EQ(dir / "temp", file.GetName());

    // A flag set before an open applies to the file opened next.
    CMemoryMapFile appended;
    appended.SetDeleteOnClose(true);
    witest::WriteIndexFile(dir / "kept", "k");
    ASSERT_TRUE(appended.OpenRead(dir / "kept", false));
    appended.Close();
    EXPECT_FALSE(fs::exists(dir / "kept"));

    // An open that fails after the file was opened deletes that file, never the one named before.
    CMemoryMapFile named;
    witest::WriteIndexFile(dir / "earlier", "e");
    witest::WriteIndexFile(dir / "zero", "");
    ASSERT_TRUE(named.OpenRead(dir / "earlier", true));
    named.SetDeleteOnClose(true);
    EXPECT_FALSE(named.OpenRead(dir / "zero", false));
    named.Close();
    EXPECT_TRUE(fs::exists(dir / "earlier"));
    EXPECT_FALSE(fs::exists(dir / "zero"));
}

TEST(MemoryMapFile, AppendWritesAtTheEndWithoutMapping)
{
    TestFolder dir;
    CLogScope log;
    witest::WriteIndexFile(dir / "log", "ab");
    CMemoryMapFile file;
    ASSERT_TRUE(file.OpenAppend(dir / "log", false));
    EXPECT_EQ(1, log.Count("CMemoryMapFile::OpenAppend() - name[" + (dir / "log") + "] deleteOnClose[false]"));
    EXPECT_EQ(nullptr, file.GetData());
    EXPECT_EQ(0u, file.GetSize());
    EXPECT_EQ(2u, file.AppendStart()); // what the file held: a writer sorts those rows with its own
    EXPECT_EQ(3u, file.Write("cde", 3));
    file.Close();
    EXPECT_EQ("abcde", witest::ReadIndexFile(dir / "log"));

    // Turned to a read-write mapping, the appended file keeps its share and its delete-on-close
    // flag; another opener still meets the writer's share.
    CMemoryMapFile::SetRetrySleep([](uint32_t) {});
    CMemoryMapFile rows;
    ASSERT_TRUE(rows.OpenAppend(dir / "rows", true));
    EXPECT_EQ(0u, rows.AppendStart());
    EXPECT_EQ(4u, rows.Write("wxyz", 4));
    ASSERT_TRUE(rows.ReopenReadWrite());
    EXPECT_EQ("wxyz", Bytes(rows));
    rows.GetData()[0] = 'W';
    CMemoryMapFile other;
    EXPECT_FALSE(other.OpenRead(dir / "rows", false));
    rows.Close();
    EXPECT_FALSE(fs::exists(dir / "rows"));
    CMemoryMapFile::SetRetrySleep(nullptr);

    // An empty appended file has nothing to map.
    CMemoryMapFile empty;
    ASSERT_TRUE(empty.OpenAppend(dir / "empty", false));
    EXPECT_FALSE(empty.ReopenReadWrite());
}

// The object's own file, to be deleted on close, opened for appending again: it holds what a file
// made anew would after every write and once mapped, shorter, empty or longer than before.
TEST(MemoryMapFile, AnOwnFileAppendedAgainHoldsOnlyTheNewBytes)
{
    TestFolder dir;
    const std::string name = dir / "rows";
    CMemoryMapFile file;
    ASSERT_TRUE(file.OpenAppend(name, true));
    EXPECT_EQ(6u, file.Write("abcdef", 6));
    ASSERT_TRUE(file.ReopenReadWrite());
    struct stat first {};
    ASSERT_EQ(0, ::stat(name.c_str(), &first));

    struct SStep {
        std::vector<std::string> writes;
        std::string bytes;
    };
    const SStep steps[] = {
        {{"xy"}, "xy"},                       // shorter
        {{}, ""},                             // nothing written
        {{"0123", "456789"}, "0123456789"},   // longer than the view, in two writes
        {{"ab", ""}, "ab"},                   // a write of nothing after one of some
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.bytes);
        ASSERT_TRUE(file.OpenAppend(name, true));
        EXPECT_EQ(0u, file.AppendStart());
        EXPECT_EQ(0u, file.GetSize());
        for (const std::string& w : step.writes) {
            EXPECT_EQ(w.size(), file.Write(w.data(), static_cast<uint32_t>(w.size())));
            EXPECT_EQ(w, witest::ReadIndexFile(name).substr(witest::ReadIndexFile(name).size() - w.size()));
        }
        if (!step.writes.empty()) {
            EXPECT_EQ(step.bytes, witest::ReadIndexFile(name));
        }
        EXPECT_EQ(!step.bytes.empty(), file.ReopenReadWrite());
        EXPECT_EQ(step.bytes, file.GetData() ? Bytes(file) : std::string());
        EXPECT_EQ(step.bytes, witest::ReadIndexFile(name));
    }
    // Still the one file, written again.
    struct stat now {};
    ASSERT_EQ(0, ::stat(name.c_str(), &now));
    EXPECT_EQ(first.st_ino, now.st_ino);
    file.GetData()[0] = 'A';
    EXPECT_EQ("Ab", witest::ReadIndexFile(name));

    // Another file put under the name: that name is opened as any other (deleted and made anew),
    // the file moved away is not written.
    witest::WriteIndexFile(dir / "other", "other");
    fs::rename(dir / "other", name);
    ASSERT_TRUE(file.OpenAppend(name, true));
    EXPECT_EQ(3u, file.Write("new", 3));
    ASSERT_TRUE(file.ReopenReadWrite());
    EXPECT_EQ("new", witest::ReadIndexFile(name));

    // Nothing written and closed at once: the file goes all the same.
    ASSERT_TRUE(file.OpenAppend(name, true));
    file.Close();
    EXPECT_FALSE(fs::exists(name));

    // A file kept on close is appended to, as before.
    ASSERT_TRUE(file.OpenAppend(name, false));
    EXPECT_EQ(2u, file.Write("k1", 2));
    ASSERT_TRUE(file.OpenAppend(name, false));
    EXPECT_EQ(2u, file.AppendStart());
    EXPECT_EQ(2u, file.Write("k2", 2));
    file.Close();
    EXPECT_EQ("k1k2", witest::ReadIndexFile(name));
}

// A file to be deleted on close is made at a free name by an exclusive create; any other name
// takes the usual open's road: a file there is appended to, and a link (to a file, dangling, or
// as the folder) is refused with its one line, its target left as it was.
TEST(MemoryMapFile, AFileToBeDeletedIsMadeAtAFreeNameAndAnyOtherNameOpensAsBefore)
{
    TestFolder dir;
    fs::create_directories(dir / "outside");
    witest::WriteIndexFile(dir / "outside/file", "theirs");
    fs::create_symlink(dir / "outside/file", dir / "link");
    fs::create_symlink(dir / "outside/none", dir / "dangling");
    fs::create_directory_symlink(dir / "outside", dir / "linked");
    const struct {
        const char* name;
        const char* refused; // the link the line names, or null when the open succeeds
        uint64_t start;
        std::string bytes;
    } cases[] = {
        {"free", nullptr, 0, "c"},
        {"there", nullptr, 2, "abc"},
        {"link", "link", 0, ""},
        {"dangling", "dangling", 0, ""},
        {"linked/new", "linked", 0, ""},
        {"free", nullptr, 0, "c"}, // after the linked folder, in the folder held before
    };
    // By the whole name, and in folders held open from file to file: the same answers.
    for (const bool held : {false, true}) {
        CHeldFolder folders;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (held ? " held" : ""));
            CLogScope log;
            witest::WriteIndexFile(dir / "there", "ab");
            const std::string name = dir / c.name;
            CMemoryMapFile file;
            ASSERT_EQ(c.refused == nullptr, held ? file.OpenAppendIn(folders, name) : file.OpenAppend(name, true));
            if (c.refused) {
                EXPECT_EQ(1,
                          log.Count("Refused to write " + (dir / c.refused) + ": it is a symbolic link", CXLOG_ERROR));
                continue;
            }
            EXPECT_EQ(c.start, file.AppendStart());
            EXPECT_EQ(1u, file.Write("c", 1));
            EXPECT_EQ(c.bytes, witest::ReadIndexFile(name)) << "a reader by the name sees what was written";
            ASSERT_TRUE(file.ReopenReadWrite());
            EXPECT_EQ(c.bytes, Bytes(file));
            EXPECT_EQ(c.bytes, witest::ReadIndexFile(name));
            file.Close();
            EXPECT_FALSE(fs::exists(name));
        }
    }
    EXPECT_EQ("theirs", witest::ReadIndexFile(dir / "outside/file"));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir / "outside"), fs::directory_iterator()));
}

TEST(MemoryMapFile, AHeldFolderTakesItsFilesWhereverItGoesAndAFolderRemovedIsOpenedAnew)
{
    TestFolder dir;
    CLogScope log;
    fs::create_directories(dir / "results");
    fs::create_directories(dir / "outside");
    const std::string name = dir / "results/r";
    CHeldFolder folders;
    auto write = [&](CMemoryMapFile& file, const char* bytes) {
        ASSERT_TRUE(file.OpenAppendIn(folders, name));
        ASSERT_EQ(std::strlen(bytes), file.Write(bytes, static_cast<uint32_t>(std::strlen(bytes))));
        ASSERT_TRUE(file.ReopenReadWrite());
        EXPECT_EQ(bytes, Bytes(file));
    };
    {
        CMemoryMapFile file;
        write(file, "one");
        EXPECT_EQ("one", witest::ReadIndexFile(name));
    }
    EXPECT_FALSE(fs::exists(name));

    // Removed: as missing as for an open by the name; made again, the new folder takes the file.
    fs::remove(dir / "results");
    {
        CMemoryMapFile file;
        EXPECT_FALSE(file.OpenAppendIn(folders, name));
        EXPECT_FALSE(file.OpenAppend(name, true));
    }
    fs::create_directories(dir / "results");
    {
        CMemoryMapFile file;
        write(file, "two");
        EXPECT_EQ("two", witest::ReadIndexFile(name));
    }
    EXPECT_FALSE(fs::exists(name));

    // Moved away and a link put at its name: the file is made in the held folder, where it went,
    // and deleted there; nothing goes through the link. A holder asking anew refuses the link.
    fs::rename(dir / "results", dir / "moved");
    fs::create_directory_symlink(dir / "outside", dir / "results");
    {
        CMemoryMapFile file;
        write(file, "three");
        EXPECT_EQ("three", witest::ReadIndexFile(dir / "moved/r"));
        EXPECT_TRUE(fs::is_empty(dir / "outside"));
    }
    EXPECT_FALSE(fs::exists(dir / "moved/r"));
    EXPECT_EQ(0, log.Count("Refused to write", CXLOG_ERROR));
    {
        CHeldFolder anew;
        CMemoryMapFile file;
        EXPECT_FALSE(file.OpenAppendIn(anew, name));
        EXPECT_EQ(1, log.Count("Refused to write " + (dir / "results") + ": it is a symbolic link", CXLOG_ERROR));
    }
    EXPECT_TRUE(fs::is_empty(dir / "outside"));

    // The fault hook is asked with the whole name, for the make and the delete.
    fs::remove(dir / "results");
    fs::rename(dir / "moved", dir / "results");
    {
        CFileFaults faults([&](WinFileOp op, const std::string& path) { return op == WinFileOp::Open && path == name; },
                           ERROR_ACCESS_DENIED);
        CMemoryMapFile file;
        EXPECT_FALSE(file.OpenAppendIn(folders, name));
    }
    {
        CFileFaults steps;
        CMemoryMapFile file;
        write(file, "four");
        file.Close();
        const std::vector<std::pair<WinFileOp, std::string>> expected{{WinFileOp::Open, name},
                                                                      {WinFileOp::Delete, name}};
        EXPECT_EQ(expected, steps.steps);
    }
}

TEST(MemoryMapFile, AttachedMemoryIsLeftToItsOwner)
{
    uint8_t owned[4] = {1, 2, 3, 4};
    {
        CMemoryMapFile view;
        view.Attach(sizeof owned, owned);
        EXPECT_EQ(owned, view.GetData());
        EXPECT_EQ(4u, view.GetSize());
        view.GetData()[0] = 9;
        view.Close();
        EXPECT_EQ(nullptr, view.GetData());
        EXPECT_EQ(0u, view.GetSize());
    }
    EXPECT_EQ(9, owned[0]);
    EXPECT_EQ(4, owned[3]);
}

TEST(MemoryMapFile, TemporaryNamesAreNewFilesOfOurOwn)
{
    CMemoryMapFile file;
    std::string first, second;
    file.GetTempName(first);
    file.GetNameOrTemp(second);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        EXPECT_EQ(0u, fs::path(name).filename().string().find("~MF")) << name;
        EXPECT_TRUE(fs::exists(name)) << "made at once, so nobody else gets the name";
        fs::remove(name);
    }
    file.SetName("/some/file");
    EXPECT_EQ("/some/file", file.GetNameOrTemp(first));
}

// Two open file descriptions stand for two programs on Windows.
TEST(MemoryMapFile, SharingViolationsAreRetriedOnTheScheduleAndEndWhenTheHolderLetsGo)
{
    TestFolder dir;
    CLogScope log;
    witest::WriteIndexFile(dir / "held", "data");
    {
        WinFd writer = WinOpenFile(dir / "held", GENERIC_WRITE, 0, OPEN_EXISTING);
        ASSERT_TRUE(writer.Valid());
        CRetryPauses pauses([&](size_t pause) {
            if (pause == 2)
                writer.Close();
        });
        CMemoryMapFile reader;
        ASSERT_TRUE(reader.OpenRead(dir / "held", false));
        EXPECT_EQ((std::vector<uint32_t>{1000, 5000}), pauses.pauses);
        EXPECT_EQ("data", Bytes(reader));
    }
    {
        // A reader that stays: the writer tries four times in all, then fails with the text.
        CMemoryMapFile reader;
        ASSERT_TRUE(reader.OpenRead(dir / "held", false));
        CRetryPauses pauses;
        CMemoryMapFile writer;
        EXPECT_FALSE(writer.OpenReadWrite(dir / "held"));
        EXPECT_EQ((std::vector<uint32_t>{1000, 5000, 30000}), pauses.pauses);
        EXPECT_EQ(1, log.Count("The process cannot access the file because it is being used by another process.",
                               CXLOG_ERROR));
        EXPECT_EQ(0, writer.GetErrorClass());
        // Readers share with each other.
        CMemoryMapFile second;
        EXPECT_TRUE(second.OpenRead(dir / "held", false));
        EXPECT_EQ(3u, pauses.pauses.size());
    }
}

TEST(MemoryMapFile, AReaderWaitsForAWriterInAnotherProcess)
{
    TestFolder dir;
    witest::WriteIndexFile(dir / "rows", "old!");
    CChildProcess child([&](const auto& ready, const auto& waitForGo) {
        CMemoryMapFile writer;
        if (!writer.OpenReadWrite(dir / "rows"))
            return 2;
        std::memcpy(writer.GetData(), "new!", 4);
        ready();
        waitForGo();
        return 0;
    });
    child.AwaitReady();
    int childCode = -2;
    CRetryPauses pauses([&](size_t pause) {
        if (pause == 1) {
            child.Go();
            childCode = child.Wait();
        }
    });
    CMemoryMapFile reader;
    ASSERT_TRUE(reader.OpenRead(dir / "rows", false));
    EXPECT_EQ(0, childCode);
    EXPECT_EQ((std::vector<uint32_t>{1000}), pauses.pauses);
    EXPECT_EQ("new!", Bytes(reader));
}

// On Linux a writer that cut the file would kill the reader on its next access (SIGBUS): the
// writer must wait as it would on Windows, and the reader must see its bytes whole.
TEST(MemoryMapFile, ACreateOverAFileAnotherProcessMapsWaitsAndTheReaderNeverFaults)
{
    TestFolder dir;
    const std::string content(64 * 1024, 'r');
    witest::WriteIndexFile(dir / "text.idx", content);
    CChildProcess child([&](const auto& ready, const auto& waitForGo) {
        CMemoryMapFile reader;
        if (!reader.OpenRead(dir / "text.idx", false))
            return 2;
        ready();
        waitForGo();
        // The writer has tried by now; every byte must still be there.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < reader.GetSize(); ++i)
            sum = static_cast<uint8_t>(sum + reader.GetData()[i]);
        return std::memcmp(reader.GetData(), content.data(), content.size()) == 0 ? 0 : 3;
    });
    child.AwaitReady();
    int childCode = -2;
    CRetryPauses pauses([&](size_t pause) {
        if (pause == 1) {
            EXPECT_EQ(content.size(), fs::file_size(dir / "text.idx")) << "not cut while mapped";
            child.Go();
            childCode = child.Wait();
        }
    });
    CMemoryMapFile writer;
    ASSERT_TRUE(writer.Create(dir / "text.idx", 8, true, false));
    EXPECT_EQ(0, childCode) << "the reader saw its bytes whole and did not fault";
    EXPECT_EQ((std::vector<uint32_t>{1000}), pauses.pauses);
    EXPECT_EQ(std::string(8, '\0'), Bytes(writer));
}
