/*
 * Runs the file, folder and path classes against real files in a temporary folder. A call that
 * fails returns false, -1 or 0 and leaves its reason in a shared error record, which XGetErrorName
 * reads, so the name is checked right after the call it belongs to. CopyReplace differs and throws
 * a CCXException. What happened on disk is then checked by other means, such as std::filesystem,
 * stat and TestFolder::Read. Path mappings and the message box handler are shared too, and the
 * tests that set them take them back at the end.
 */
#include "fileutil/files/XDirectory.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFile.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/win/PathMap.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Googletest builds a new fixture for each test, so dir starts fresh every time. The error record
// lives outside the fixture, so SetUp has to clear it or a code from an earlier test could satisfy
// a check.
class XFileTest : public ::testing::Test {
protected:
    void SetUp() override { XClearError(); }
    TestFolder dir;
};

TEST_F(XFileTest, OpenCreateReadWriteSeek)
{
    std::string path = dir / "a.bin";
    TestFolder::Write(path, "old content");
    XFile file;
    // modeCreate on an existing file empties it, which is why the length is 0 although 11 bytes
    // were just written there.
    ASSERT_TRUE(file.Open(path.c_str(), XFile::modeCreate | XFile::modeReadWrite));
    EXPECT_EQ(file.GetLength(), 0);
    // Writing zero bytes counts as success, not as a failed write.
    EXPECT_TRUE(file.Write("", 0));
    ASSERT_TRUE(file.Write("hello world", 11));
    EXPECT_EQ(file.Seek(6, XFile::begin), 6);
    char buffer[16] = {};
    // From position 6 of 11 only 5 bytes are left, so the read is short. The zeroed buffer
    // supplies the terminator that EXPECT_STREQ needs.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "world");
    // At the end of the file a read gives 0, and the position stays at 11.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(file.GetLength(), 11);
    EXPECT_EQ(file.GetPosition(), 11);
    // The file is cut to 5 bytes while the position stands at 11, beyond the new end. Only "hello"
    // may remain on disk.
    EXPECT_TRUE(file.SetLength(5));
    EXPECT_TRUE(file.Flush());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(TestFolder::Read(path), "hello");

    // Seeking in a closed file gives the same -1 and the same code as seeking before the start of
    // an open one.
    EXPECT_EQ(file.Seek(0, XFile::begin), -1);
    EXPECT_EQ(XGetErrorName(), "XERR_FILEBADSEEK");
    ASSERT_TRUE(file.Open(path.c_str(), XFile::modeRead));
    EXPECT_EQ(file.Seek(-100, XFile::begin), -1);
    EXPECT_EQ(XGetErrorName(), "XERR_FILEBADSEEK");
}

TEST_F(XFileTest, OpenFailuresRaiseCodes)
{
    XFile file;
    EXPECT_FALSE(file.Open((dir / "missing.txt").c_str(), XFile::modeRead));
    EXPECT_EQ(XGetErrorName(), "XERR_FILENOTFOUND");
    // modeCreate makes the file but not the folders above it, so a missing parent is reported just
    // like a missing file.
    EXPECT_FALSE(file.Open((dir / "no/such/f.txt").c_str(), XFile::modeCreate | XFile::modeWrite));
    EXPECT_EQ(XGetErrorName(), "XERR_FILENOTFOUND");
    // A drive-letter path with no mapping never reaches the operating system.
    EXPECT_FALSE(file.Open("Q:\\data\\f.txt", XFile::modeRead));
    EXPECT_EQ(XGetErrorName(), "XERR_FILEBADPATH");

    std::string locked = dir / "locked.txt";
    TestFolder::Write(locked, "keep");
    XFile holder;
    // The holder stays open for the rest of the test, since its exclusive share is what makes both
    // opens below fail.
    ASSERT_TRUE(holder.Open(locked.c_str(), XFile::modeReadWrite | XFile::shareExclusive));
    XFile other;
    EXPECT_FALSE(other.Open(locked.c_str(), XFile::modeRead | XFile::shareDenyWrite));
    // The refusal must come before modeCreate empties the file. If truncation came first, "keep"
    // would be lost even though Open returned false.
    EXPECT_FALSE(other.Open(locked.c_str(), XFile::modeCreate | XFile::modeWrite));
    EXPECT_EQ(TestFolder::Read(locked), "keep");
}

TEST_F(XFileTest, NonRegularFilesAreRefusedAtOnce)
{
    const std::string fifo = dir / "pipe", held = dir / "held";
    // Nobody has the other end of this FIFO open, so an ordinary blocking open for reading would
    // wait for a writer.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo(held.c_str(), 0600));
    // A FIFO that has a reader: a write open would succeed at once, and still must not be kept.
    const int reader = ::open(held.c_str(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the read end open with no writer present. Without it the test itself would
    // hang here.
    ASSERT_GE(reader, 0);
    const struct {
        std::string path;
        unsigned flags;
    } cases[] = {
        {fifo, XFile::modeRead},
        {fifo, XFile::modeRead | XFile::shareDenyWrite},
        {fifo, XFile::modeReadWrite},
        {fifo, XFile::modeCreate | XFile::modeWrite},
        {held, XFile::modeRead},
        {held, XFile::modeCreate | XFile::modeReadWrite},
        {"/dev/null", XFile::modeRead},
        {"/dev/zero", XFile::modeRead},
    };
    // An open that waits would never come back: the alarm ends the test program instead.
    ::alarm(20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.flags));
        // Cleared on each pass, so that the code left by the previous case cannot pass for this
        // one.
        XClearError();
        XFile file;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(XGetErrorName(), "XERR_FILEACCESSDENIED");
        EXPECT_EQ(XGetErrorText(), "\"" + c.path + "\" is not a regular file.");
    }
    ::alarm(0);
    ::close(reader);
    // The create cases must not have replaced the FIFO with a regular file.
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A regular file still reads and writes as a blocking file.
    const std::string plain = dir / "plain.txt";
    TestFolder::Write(plain, "text");
    XFile file;
    ASSERT_TRUE(file.Open(plain.c_str(), XFile::modeReadWrite));
    // F_GETFL returns the status flags of the open descriptor, so this shows that O_NONBLOCK is
    // not left on for later reads and writes.
    EXPECT_EQ(::fcntl(file.GetHandle(), F_GETFL) & O_NONBLOCK, 0);
}

TEST_F(XFileTest, MappedWindowsPathsReachTheirPosixFolder)
{
    // The mapping belongs to the whole process, so the three classes below find it without being
    // handed it. T:\cases\2019\a.txt becomes cases/2019/a.txt under dir.
    ASSERT_TRUE(PathMap::Process().SetMapping("T:", dir.Path()));
    XDirectory folder;
    // The folders must be made first, because XFile does not create them. With 3, both cases and
    // 2019 are created.
    EXPECT_TRUE(folder.Open("T:\\cases\\2019", 3));
    XFile file;
    EXPECT_TRUE(file.Open("T:\\cases\\2019\\a.txt", XFile::modeCreate | XFile::modeWrite));
    file.Close();
    EXPECT_TRUE(fs::exists(dir / "cases/2019/a.txt"));
    EXPECT_TRUE(XFileSys::Exists("T:\\cases\\2019\\a.txt"));
    // Removed so that later tests do not see the drive. The file is still on disk afterwards, but
    // the T: path no longer leads to it.
    PathMap::Process().RemoveMapping("T:");
    EXPECT_FALSE(XFileSys::Exists("T:\\cases\\2019\\a.txt"));
}

TEST_F(XFileTest, DirectoryOpenCreateAndEnumerate)
{
    XDirectory folder;
    EXPECT_FALSE(folder.Open("", 0));
    EXPECT_EQ(XGetErrorName(), "XERR_FILEBADPATH");
    // With 1 the call fails here because the parent a is missing as well. With 3, below, the whole
    // chain a/b/c is created.
    EXPECT_FALSE(folder.Open((dir / "a/b").c_str(), 1));
    EXPECT_EQ(XGetErrorName(), "XERR_FILEBADPATH");
    ASSERT_TRUE(folder.Open((dir / "a/b/c/").c_str(), 3));
    // The path is kept without the trailing slash it was opened with.
    EXPECT_EQ(folder.GetPath(), dir / "a/b/c");
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));

    bool found = true;
    XFileStatus status;
    std::string name;
    XDirectory fresh;
    // FindNext carries on a search that FindFirst began, so on a new object it fails with a code
    // of its own.
    EXPECT_FALSE(fresh.FindNext(found, status, name));
    EXPECT_EQ(XGetErrorName(), "XERR_FILEMUSTGETFIRST");

    TestFolder::Write(dir / "a/one.txt", "1");
    TestFolder::Write(dir / "a/two.TXT", "22");
    XDirectory a;
    ASSERT_TRUE(a.Open((dir / "a").c_str(), 0));
    // A set, because the order in which a folder lists its entries is not fixed.
    std::set<std::string> names;
    // The return value tells whether the search worked, and found tells whether there was an
    // entry. Running out of entries is therefore a success with found set to false. The pattern
    // ignores case, so two.TXT matches *.txt.
    ASSERT_TRUE(a.FindFirst("*.txt", false, found, status, name));
    while (found) {
        names.insert(name);
        ASSERT_TRUE(a.FindNext(found, status, name));
    }
    EXPECT_EQ(names, (std::set<std::string>{"one.txt", "two.TXT"}));
    // The folder search skips the two files and does not report "." or "..", so b is its only
    // result.
    ASSERT_TRUE(a.FindFirstFolder(found, name));
    EXPECT_TRUE(found);
    EXPECT_EQ(name, "b");
    ASSERT_TRUE(a.FindNextFolder(found, name));
    EXPECT_FALSE(found);
    EXPECT_FALSE(a.IsEmpty());
    XDirectory c;
    ASSERT_TRUE(c.Open((dir / "a/b/c").c_str(), 0));
    EXPECT_TRUE(c.IsEmpty());
}

TEST_F(XFileTest, DirectoryRemove)
{
    ASSERT_TRUE(XDirectory().Open((dir / "t/sub").c_str(), 3));
    std::string readOnly = dir / "t/sub/ro.txt";
    TestFolder::Write(readOnly, "x");
    // A read-only file inside the tree must not stop the recursive removal.
    chmod(readOnly.c_str(), 0444);
    TestFolder::Write(dir / "outside.txt", "keep");
    // The link points back to dir, which holds both t and outside.txt. A removal that followed it
    // would delete files outside t.
    fs::create_symlink(dir.Path(), dir / "t/link");

    XDirectory t;
    ASSERT_TRUE(t.Open((dir / "t").c_str(), 0));
    // Without the recursive flag a folder with contents is refused and left in place, so the next
    // call still has everything to remove.
    EXPECT_FALSE(t.Remove(false));
    EXPECT_EQ(XGetErrorName(), "XERR_FILEDIRNOTEMPTY");
    EXPECT_TRUE(t.Remove(true));
    EXPECT_FALSE(fs::exists(dir / "t"));
    // The link went, not what it pointed to.
    EXPECT_EQ(TestFolder::Read(dir / "outside.txt"), "keep");
    // The folder is gone by now, so a second removal fails with the code for a bad path.
    EXPECT_FALSE(t.Remove(true));
    EXPECT_EQ(XGetErrorName(), "XERR_FILEBADPATH");
}

TEST_F(XFileTest, FailedRemovalOfAnEmptyFolderIsReported)
{
    // Root may delete entries whatever the folder's mode says, so the failure expected below would
    // not occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    ASSERT_TRUE(XDirectory().Open((dir / "p/q").c_str(), 3));
    // Deleting q needs write permission on its parent p, not on q itself. As q is empty, the
    // removal of the folder itself is the step that fails.
    chmod((dir / "p").c_str(), 0555);
    XDirectory q;
    ASSERT_TRUE(q.Open((dir / "p/q").c_str(), 0));
    EXPECT_FALSE(q.Remove(true));
    EXPECT_EQ(XGetErrorName(), "XERR_FILEACCESSDENIED");
    // Write permission comes back so that q can be deleted afterwards.
    chmod((dir / "p").c_str(), 0755);
}

TEST_F(XFileTest, CopyKeepsTimeAndReadOnlyUnlessCleared)
{
    std::string source = dir / "src.txt";
    TestFolder::Write(source, "data");
    // UTIME_OMIT leaves the access time alone and only the modification time is set. A fixed time
    // in the past shows up a copy that was stamped with the present.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    utimensat(AT_FDCWD, source.c_str(), times, 0);
    chmod(source.c_str(), 0444);

    XFileSys sys;
    // With false, true the missing folder "new" is made and the copy stays read-only. With true,
    // false further down the copy comes out writable. The modification time is kept both times.
    ASSERT_TRUE(sys.Copy(source.c_str(), (dir / "new/dst.txt").c_str(), false, true));
    struct stat st {};
    ASSERT_EQ(stat((dir / "new/dst.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000);
    EXPECT_FALSE(st.st_mode & S_IWUSR);
    EXPECT_EQ(TestFolder::Read(dir / "new/dst.txt"), "data");

    ASSERT_TRUE(sys.Copy(source.c_str(), (dir / "rw.txt").c_str(), true, false));
    ASSERT_EQ(stat((dir / "rw.txt").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_EQ(st.st_mtime, 1000000000);

    EXPECT_FALSE(sys.Copy((dir / "none").c_str(), (dir / "x").c_str(), false, false));
    // A copy without a source must not leave an empty destination behind.
    EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST_F(XFileTest, CopyTreeMoveAndReplace)
{
    ASSERT_TRUE(XDirectory().Open((dir / "tree/a/b").c_str(), 3));
    TestFolder::Write(dir / "tree/top.txt", "top");
    TestFolder::Write(dir / "tree/a/b/deep.txt", "deep");
    XDirectory tree;
    ASSERT_TRUE(tree.Open((dir / "tree").c_str(), 0));
    // The contents of tree go straight into copy, so top.txt ends up as copy/top.txt with no tree
    // folder between.
    ASSERT_TRUE(tree.CopyTree((dir / "copy").c_str()));
    EXPECT_EQ(TestFolder::Read(dir / "copy/a/b/deep.txt"), "deep");
    EXPECT_EQ(TestFolder::Read(dir / "copy/top.txt"), "top");

    XFileSys sys;
    // An existing destination is refused. The next move uses the same source, which shows that the
    // refusal left it in place.
    EXPECT_FALSE(sys.MoveFile((dir / "copy/top.txt").c_str(), (dir / "tree/top.txt").c_str()));
    EXPECT_TRUE(sys.MoveFile((dir / "copy/top.txt").c_str(), (dir / "moved.txt").c_str()));
    EXPECT_FALSE(fs::exists(dir / "copy/top.txt"));

    TestFolder::Write(dir / "target.txt", "old");
    chmod((dir / "target.txt").c_str(), 0444);
    // The destination is read-only and is still replaced. Its new text is "top", because moved.txt
    // began as the copy of tree/top.txt.
    sys.CopyReplace((dir / "moved.txt").c_str(), (dir / "target.txt").c_str());
    EXPECT_EQ(TestFolder::Read(dir / "target.txt"), "top");
    try {
        sys.CopyReplace((dir / "none").c_str(), (dir / "t2").c_str());
        // Reached only if nothing was thrown. Without it a silent return would let the test pass.
        ADD_FAILURE() << "no exception";
    } catch (const CCXException& e) {
        EXPECT_EQ(e.Kind(), 2);
        EXPECT_EQ(e.Text(), "File Copy Error");
        // rfind with position 0 tests for a prefix. The text after the colon is left open.
        EXPECT_EQ(e.Detail().rfind("Unable to copy " + (dir / "none") + " to " + (dir / "t2") + ": ", 0), 0u);
    }
    EXPECT_TRUE(sys.MoveByCopy((dir / "moved.txt").c_str(), (dir / "byCopy.txt").c_str()));
    EXPECT_FALSE(fs::exists(dir / "moved.txt"));
    // The first move took the source away, so repeating it has nothing to copy.
    EXPECT_FALSE(sys.MoveByCopy((dir / "moved.txt").c_str(), (dir / "again.txt").c_str()));

    // An object's own path moves as MoveFile moves it; its name follows only a done move.
    XFileErrObj own(dir / "byCopy.txt");
    // tree/top.txt still exists, so the move is refused and the object must keep its old name.
    EXPECT_FALSE(own.MoveTo((dir / "tree/top.txt").c_str()));
    EXPECT_EQ(own.GetName(), dir / "byCopy.txt");
    EXPECT_TRUE(own.MoveTo((dir / "renamed.txt").c_str()));
    EXPECT_EQ(own.GetName(), dir / "renamed.txt");
    EXPECT_EQ(TestFolder::Read(dir / "renamed.txt"), "top");
    EXPECT_FALSE(fs::exists(dir / "byCopy.txt"));
}

TEST_F(XFileTest, UniqueAndTemporaryNames)
{
    XFileSys sys;
    std::string name;
    // The prefix is cut to four characters, so "report" gives "repo", four hexadecimal digits and
    // ".tmp", 4 + 4 + 4 = 12 characters. The returned path and the output argument agree, and the
    // file already exists on return.
    std::string made = sys.CreateUniqueFile("report", dir.Path().c_str(), name, nullptr);
    EXPECT_EQ(made, name);
    std::string base = fs::path(made).filename().string();
    ASSERT_EQ(base.size(), 12u);
    EXPECT_EQ(base.substr(0, 4), "repo");
    // Searching from index 4, the first character that is not an upper-case hexadecimal digit must
    // be the dot at index 8.
    EXPECT_EQ(base.find_first_not_of("0123456789ABCDEF", 4), 8u);
    EXPECT_EQ(base.substr(8), ".tmp");
    EXPECT_TRUE(fs::exists(made));

    // A null prefix falls back to "~sf".
    ASSERT_TRUE(sys.MakeTempFileName(nullptr, dir.Path().c_str(), name));
    EXPECT_EQ(fs::path(name).filename().string().substr(0, 3), "~sf");
    EXPECT_TRUE(fs::exists(name));
    EXPECT_FALSE(sys.MakeTempFileName("x", (dir / "missing").c_str(), name));
    EXPECT_EQ(XGetErrorName(), "XERR_DEVICETEMPLIMIT");
}

TEST_F(XFileTest, SmallHelpers)
{
    // A letter with a colon is enough, even with no slash after it, as in "C:x". A digit before
    // the colon or a single leading backslash is not.
    for (const char* text : {"C:x", "z:\\", "\\\\srv", "/usr"})
        EXPECT_TRUE(XFileSys::IsAbsolutePath(text)) << text;
    for (const char* text : {"", "C", "1:", "\\x", "rel/x"})
        EXPECT_FALSE(XFileSys::IsAbsolutePath(text)) << text;
    EXPECT_TRUE(XFileSys::EndsWithNoCase("report.PDF", ".pdf"));
    // The ending is longer than the text, so it cannot match.
    EXPECT_FALSE(XFileSys::EndsWithNoCase("pdf", "x.pdf"));
    EXPECT_FALSE(XFileSys::EndsWithNoCase(nullptr, "x"));

    TestFolder::Write(dir / "sized", "12345");
    EXPECT_EQ(XFileSys::GetFileSize((dir / "sized").c_str()), 5u);
    // A missing file gives 0 just as an empty one would, so the size alone does not show that a
    // file exists.
    EXPECT_EQ(XFileSys::GetFileSize((dir / "none").c_str()), 0u);
    EXPECT_TRUE(XFileSys::IsFolderWritable(dir.Path().c_str()));
    // Only "sized" may be in the folder, so the writability check has left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(XFileSys::IsFolderWritable((dir / "none").c_str()));

    XFileSys sys;
    EXPECT_FALSE(sys.Touch((dir / "none").c_str()));
    EXPECT_EQ(XGetErrorName(), "XERR_FILENOTFOUND");
    // Both start at 1, so the zero sum below shows that the call wrote them. A file with no
    // version information is a success with zeros.
    uint32_t high = 1, low = 1;
    EXPECT_TRUE(sys.GetFileVersion((dir / "sized").c_str(), high, low));
    EXPECT_EQ(high + low, 0u);
    EXPECT_FALSE(sys.Remove((dir / "none").c_str()));
    EXPECT_EQ(XGetErrorName(), "XERR_FILENOTFOUND");

    // A bare name matches a loaded library in whatever folder it lies, while a name with a path
    // has to match the path too.
    EXPECT_TRUE(XFileSys::IsModuleLoaded("libc.so.6"));
    EXPECT_FALSE(XFileSys::IsModuleLoaded("/nowhere/libc.so.6"));
    // On Linux /proc/self/exe is a link to the running program, which gives an independent answer
    // to compare with.
    EXPECT_EQ(XFileSys::GetModulePath(), fs::canonical("/proc/self/exe").string());
    uint64_t caller = 0, total = 0, free = 0;
    EXPECT_TRUE(XFileSys::GetDiskFreeSpace(dir.Path().c_str(), caller, total, free));
    EXPECT_GT(total, 0u);
}

TEST_F(XFileTest, CreateWithQueryStopsWhenDeclined)
{
    int asked = 0;
    // The question comes once for each missing folder. asked becomes 1 for q1, which is accepted,
    // and 2 for q2, which is declined.
    XSetMessageBoxFn([&](const std::string&, const std::string&, unsigned) {
        return ++asked == 1 ? XID_YES : XID_NO;
    });
    XDirectory d;
    bool notFinished = false;
    // Declining is not an error: the call returns true, notFinished carries the refusal, and q1
    // stays.
    EXPECT_TRUE(d.CreateWithQuery((dir / "q1/q2").c_str(), nullptr, "Create", notFinished));
    EXPECT_TRUE(notFinished);
    EXPECT_TRUE(fs::is_directory(dir / "q1"));
    EXPECT_FALSE(fs::exists(dir / "q1/q2"));
    XSetMessageBoxFn([](const std::string&, const std::string&, unsigned) { return XID_YES; });
    EXPECT_TRUE(d.CreateWithQuery((dir / "q1/q2").c_str(), nullptr, "Create", notFinished));
    EXPECT_FALSE(notFinished);
    EXPECT_TRUE(fs::is_directory(dir / "q1/q2"));
    // The handler is global, so it is reset before other tests run.
    XSetMessageBoxFn(nullptr);
}

TEST_F(XFileTest, RunProgramSplitsArgumentsWithoutAShell)
{
    XFileSys sys;
    std::string marker = dir / "ran";
    std::string script = dir / "tool.sh";
    // The script writes its arguments, each followed by a bar, to the file named by the first one,
    // so the marker shows exactly how the command line was split.
    TestFolder::Write(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$1\"\n");
    chmod(script.c_str(), 0755);
    // Quotes keep "two words" together and are then dropped. A shell would end the command at the
    // semicolon, but here ;rm arrives as an ordinary argument.
    ASSERT_TRUE(sys.RunProgram(script.c_str(), ("\"" + marker + "\" \"two words\" ;rm").c_str(), 0, false));
    // The script may still be running when RunProgram returns, so the marker is polled up to 200
    // times at 10 ms, about two seconds.
    for (int i = 0; i < 200 && TestFolder::Read(marker).empty(); ++i)
        usleep(10000);
    EXPECT_EQ(TestFolder::Read(marker), marker + "|two words|;rm|");
    EXPECT_FALSE(sys.RunProgram((dir / "none").c_str(), "-t", 0, false));
    EXPECT_EQ(XGetErrorName(), "XERR_FILENOTFOUND");
    EXPECT_EQ(sys.ShellOpen((dir / "none.pdf").c_str(), nullptr, 0, nullptr), 0);
    EXPECT_EQ(XGetErrorName(), "XERR_FILENOTFOUND");
}

} // namespace
