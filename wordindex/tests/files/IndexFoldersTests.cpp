// Index folders: their creation with the empty files, a fresh empty index, the copy of a build
// folder into a new one, and the deletion of folders, guarded by the login lock and never
// following a link.
#include "platform/win/tests/support/TestFolder.h"
#include "platform/win/WinError.h"
#include "wordindex/files/CCreateSearchFiles.h"
#include "wordindex/files/TLookupTable.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/hits/CIndexBuildStore.h"
#include "wordindex/hits/WordWheelWriters.h"
#include "wordindex/indexing/CCreateSearchDB.h"
#include "wordindex/tests/support/IndexFileBuilder.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using witest::CChildProcess;
using witest::CFileFaults;
using witest::CLogScope;
using witest::EndsWith;

namespace {
// Runs the code that makes, copies and deletes index folders against real temporary folders, then
// compares folder listings, file bytes and log lines with what each step should leave. Failures
// come from CFileFaults, which makes chosen file operations fail and records the steps taken;
// locks come from a handle on "login.mtx", held in this process or in a child. Links are planted
// with targets outside the index, and the targets are checked afterwards. The order of the names
// in this list matters, because creation is compared with it step by step.
const std::vector<std::string> kThirteen = {
    "login.mtx",    "build.mtx",    "text.idx",     "para.idx",    "page.idx",    "vtpage.idx", "lookword.idx",
    "looktext.idx", "lookpara.idx", "lookpage.idx", "vtlkpage.idx", "lookdoc.idx", "lookvtim.idx",
};

// Real folders get a closing '/', and a link to a folder does not: is_directory follows links, so
// the is_symlink test is what tells the two apart in the expected sets.
std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string() + (entry.is_directory() && !entry.is_symlink() ? "/" : ""));
    return names;
}

// The folder must end in '/', since names are appended to it directly. The whole set is compared,
// so an extra file or subfolder fails as much as an absent one.
void ExpectEmptyIndexFolder(const std::string& folder)
{
    EXPECT_EQ(std::set<std::string>(kThirteen.begin(), kThirteen.end()), Entries(folder)) << folder;
    for (const std::string& name : kThirteen)
        EXPECT_EQ(0u, fs::file_size(folder + name)) << name;
}

// What a search client holds while it is open: "login.mtx" open for reading with full sharing.
WinFd HoldLogin(const std::string& folder)
{
    // Sharing everything means this handle stands in the way only of an opener that itself refuses
    // to share, which is how the deletion detects a client. The lock lasts as long as the returned
    // WinFd.
    return WinOpenFile(folder + "login.mtx", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       OPEN_EXISTING);
}
} // namespace

TEST(IndexFolders, CreateIndexFilesMakesTheThirteenInOrderAndEmptiesExistingOnes)
{
    TestFolder dir;
    const std::string folder = dir / "1/";
    {
        // Without a predicate nothing is made to fail; the object serves to record the steps. The
        // block ends its life before the second half of the test.
        CFileFaults recorder;
        ASSERT_TRUE(CCreateSearchFiles::CreateIndexFiles(folder));
        std::vector<std::string> opened;
        for (const auto& [op, path] : recorder.steps)
            if (op == WinFileOp::Open)
                opened.push_back(path.substr(folder.size()));
        // Compared as a vector, so the order of the opens counts and a second open of one file
        // would show.
        EXPECT_EQ(kThirteen, opened);
    }
    ExpectEmptyIndexFolder(folder);

    // Old bytes go into each file so that the zero sizes checked at the end prove that existing
    // files were emptied.
    for (const std::string& name : kThirteen)
        witest::WriteIndexFile(folder + name, "old rows");
    // A client's login lock does not keep the folder's files from being made again.
    WinFd client = HoldLogin(folder);
    ASSERT_TRUE(client.Valid());
    EXPECT_TRUE(CCreateSearchDB::CreateIndexFiles(folder));
    ExpectEmptyIndexFolder(folder);
}

TEST(IndexFolders, AFileThatCannotBeMadeIsLoggedAndEndsTheCreation)
{
    TestFolder dir;
    CLogScope log;
    const std::string folder = dir / "2/";
    CFileFaults faults([](WinFileOp op, const std::string& path) { return op == WinFileOp::Open && EndsWith(path, "/para.idx"); },
                       ERROR_ACCESS_DENIED);
    EXPECT_FALSE(CCreateSearchFiles::CreateIndexFiles(folder));
    EXPECT_EQ(1, log.Count("failed to create " + folder + "para.idx, because Access is denied.", CXLOG_ERROR));
    // "para.idx" is fourth in the order: the three files before it stay, nothing after it is
    // tried, and the folder is not cleaned up.
    EXPECT_EQ((std::set<std::string>{"login.mtx", "build.mtx", "text.idx"}), Entries(folder));
}

// Windows refuses to open a file for writing that a reader shares; cutting it here would kill
// the reader at its next access.
TEST(IndexFolders, CreateIndexFilesDoesNotCutAFileAReaderMaps)
{
    TestFolder dir;
    CLogScope log;
    const std::string folder = dir / "3/";
    // The length is given because the text holds zero bytes, at which a plain literal would end: 5
    // + 1 + 4 + 1 = 11.
    witest::WriteIndexFolder(folder, {{"text.idx", std::string("apple\0pear\0", 11)}});
    CMemoryMapFile reader;
    ASSERT_TRUE(reader.OpenRead(folder + "text.idx", false));
    EXPECT_FALSE(CCreateSearchFiles::CreateIndexFiles(folder));
    EXPECT_EQ(1, log.Count("failed to create " + folder + "text.idx, because The process cannot access the file"));
    // Reading through the mapping is the real check: had the file been cut to nothing, touching
    // these pages would raise SIGBUS.
    EXPECT_EQ(std::string("apple\0pear\0", 11), std::string(reinterpret_cast<char*>(reader.GetData()), reader.GetSize()));
}

TEST(IndexFolders, CreateEmptyIndexLeavesOnlyTheFirstFolders)
{
    TestFolder dir;
    const std::string main = dir / "Case.dir/words.ftr/";
    witest::WriteIndexFolder(dir / "elsewhere/", {{"keep.idx", "keep"}});
    fs::create_directories(main + "7/sub");
    fs::create_directories(main + "wheel.7");
    witest::WriteIndexFile(main + "7/sub/1.wix", "rows");
    witest::WriteIndexFile(main + "WordsPerFile.xml", "<WordsPerFile/>");
    fs::create_directory_symlink(dir / "elsewhere", main + "link");
    ASSERT_TRUE(CCreateSearchFiles::CreateEmptyIndex(dir / "Case.dir/words.ftr")); // no closing '/'
    // The old build, its wheel, the loose file and the link are all gone; what remains is build 0
    // with its wheel folder.
    EXPECT_EQ((std::set<std::string>{"0/", "wheel.0/"}), Entries(main));
    EXPECT_TRUE(Entries(main + "wheel.0/").empty());
    ExpectEmptyIndexFolder(main + "0/");
    EXPECT_EQ("keep", witest::ReadIndexFile(dir / "elsewhere/keep.idx")) << "a link's target is not emptied";

    // A main folder that does not exist yet is made with its parents.
    ASSERT_TRUE(CCreateSearchFiles::CreateEmptyIndex(dir / "new/deep/words.ftr/"));
    ExpectEmptyIndexFolder(dir / "new/deep/words.ftr/0/");

    // A case on another disk reached through a link: the index is made in the link's target.
    fs::create_directories(dir / "disk2/Case.dir");
    // Here the link stands above the index folder and is followed; further down, the index folder
    // itself is the link and the call fails.
    fs::create_directory_symlink(dir / "disk2", dir / "cases");
    ASSERT_TRUE(CCreateSearchFiles::CreateEmptyIndex(dir / "cases/Case.dir/words.ftr"));
    ExpectEmptyIndexFolder(dir / "disk2/Case.dir/words.ftr/0/");
    // The index's own folder a link: refused, its target untouched.
    fs::create_directories(dir / "other");
    fs::create_directory_symlink(dir / "other", dir / "new/linked.ftr");
    EXPECT_FALSE(CCreateSearchFiles::CreateEmptyIndex(dir / "new/linked.ftr/"));
    EXPECT_TRUE(fs::is_empty(dir / "other"));
}

TEST(IndexFolders, DeleteIndexFolderWaitsForTheLastClient)
{
    TestFolder dir;
    CLogScope log;
    const std::string folder = dir / "5/";
    witest::WriteIndexFolder(folder, {{"1.wix", witest::WordIndexRow(1, 2, 3, 4)}});
    {
        // Another open of this process, then another process.
        WinFd client = HoldLogin(folder);
        ASSERT_TRUE(client.Valid());
        // The client is in this same process, and still the deletion is refused: the lock works
        // between handles, not just between processes.
        EXPECT_FALSE(CCreateSearchDB::DeleteIndexFolder(folder));
    }
    {
        // The child reports ready only once it holds the lock, so the attempt below cannot run too
        // early, and it keeps the lock until Go. Code 2 tells a lock that was never taken from a
        // failure elsewhere.
        CChildProcess child([&](const auto& ready, const auto& waitForGo) {
            WinFd client = HoldLogin(folder);
            if (!client.Valid())
                return 2;
            ready();
            waitForGo();
            return 0;
        });
        child.AwaitReady();
        EXPECT_FALSE(CCreateSearchFiles::DeleteIndexFolder(folder));
        child.Go();
        EXPECT_EQ(0, child.Wait());
    }
    // One line for each refused attempt, the first in this process and the second against the
    // child.
    EXPECT_EQ(2, log.Count("Failed to get exclusive lock on word index login file. Cannot delete word index folder. czDir=" +
                               folder,
                           CXLOG_INFO));
    // The thirteen standard files and "1.wix": a refused deletion must not have begun to remove
    // anything.
    EXPECT_EQ(14u, Entries(folder).size()) << "left untouched";

    // Both holders are gone by now, the first handle closed at the end of its block and the child
    // waited for.
    EXPECT_TRUE(CCreateSearchFiles::DeleteIndexFolder(folder));
    EXPECT_FALSE(fs::exists(folder));

    // Without a login file the folder goes at once.
    const std::string bare = dir / "6/";
    fs::create_directories(bare + "sub");
    witest::WriteIndexFile(bare + "sub/text.idx", "x");
    EXPECT_TRUE(CCreateSearchFiles::DeleteIndexFolder(bare));
    EXPECT_FALSE(fs::exists(bare));
}

TEST(IndexFolders, DeleteIndexFolderRemovesLinksAsLinksAndReportsWhatStays)
{
    TestFolder dir;
    CLogScope log;
    const std::string folder = dir / "8/";
    witest::WriteIndexFolder(folder);
    witest::WriteIndexFolder(dir / "other/", {{"text.idx", "theirs"}});
    // One link to a folder and one to a file, since a deletion that followed either would reach
    // into "other".
    fs::create_directory_symlink(dir / "other", folder + "folderlink");
    fs::create_symlink(dir / "other/text.idx", folder + "filelink");
    EXPECT_TRUE(CCreateSearchFiles::DeleteIndexFolder(folder));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ("theirs", witest::ReadIndexFile(dir / "other/text.idx"));
    // Still thirteen: "text.idx" was given its own bytes in place of the empty one, not added to
    // the set.
    EXPECT_EQ(13u, Entries(dir / "other/").size());

    // A file that cannot be deleted: the folder stays and the code is logged.
    witest::WriteIndexFolder(folder);
    CFileFaults faults([](WinFileOp op, const std::string& path) { return op == WinFileOp::Delete && EndsWith(path, "/page.idx"); },
                       ERROR_ACCESS_DENIED);
    EXPECT_FALSE(CCreateSearchFiles::DeleteIndexFolder(folder));
    // 5 is the value of ERROR_ACCESS_DENIED, the code injected above.
    EXPECT_EQ(1, log.Count("Failed to delete word index folder " + folder + ", return code = 5", CXLOG_INFO));
    EXPECT_TRUE(fs::exists(folder + "page.idx"));
}

TEST(IndexFolders, ABuildFolderStartsAsACopyOfTheActiveOne)
{
    TestFolder dir;
    const std::string source = dir / "1/", target = dir / "2/";
    std::map<std::string, std::string> files;
    // Each file gets bytes of its own, so a copy under the wrong name or a file left empty would
    // be noticed.
    for (const std::string& name : kThirteen)
        files[name] = "bytes of " + name;
    files["1.wix"] = witest::WordIndexRow(1, 2, 3, 4);
    // Numbers 1, 2 and 4 leave a gap at 3, where the copying of the caches stops.
    files["1.vtc"] = "cache 1";
    files["2.vtc"] = "cache 2";
    files["4.vtc"] = "cache 4";
    witest::WriteIndexFolder(source, files);

    // A rebuild starts from the empty files, whatever the source holds.
    ASSERT_TRUE(CCreateSearchDB::CreateBuildIndexFiles(source, target, 1));
    ExpectEmptyIndexFolder(target);

    // The target already holds the empty files of the rebuild, so this copy also has to replace
    // existing files.
    ASSERT_TRUE(CCreateSearchDB::CreateBuildIndexFiles(source, target, 0));
    std::set<std::string> expected(kThirteen.begin(), kThirteen.end());
    expected.insert({"1.vtc", "2.vtc"});
    // The set also leaves out "1.wix": the word index rows of the source do not come across.
    EXPECT_EQ(expected, Entries(target)) << "no temporary file is left, 4.vtc is past the gap";
    for (const char* name : CCreateSearchDB::kCopiedFiles)
        EXPECT_EQ(files[name], witest::ReadIndexFile(target + name)) << name;
    for (const char* name : {"login.mtx", "build.mtx", "lookword.idx"})
        EXPECT_EQ(0u, fs::file_size(target + name)) << name << " is made anew, not copied";
    EXPECT_EQ("cache 2", witest::ReadIndexFile(target + "2.vtc"));

    // Without "para.idx" the copy stops after the two files before it.
    const std::string partial = dir / "3/";
    fs::remove(source + "para.idx");
    // The files are copied in another order than they are created: "text.idx" and "looktext.idx"
    // come before "para.idx". The thirteen empty files exist before copying begins, so a failed
    // copy still leaves a full set, with the uncopied ones at size 0.
    EXPECT_FALSE(CCreateSearchDB::CreateBuildIndexFiles(source, partial, 0));
    EXPECT_EQ(files["text.idx"], witest::ReadIndexFile(partial + "text.idx"));
    EXPECT_EQ(files["looktext.idx"], witest::ReadIndexFile(partial + "looktext.idx"));
    for (const char* name : {"para.idx", "page.idx", "lookdoc.idx"})
        EXPECT_EQ(0u, fs::file_size(partial + name)) << name;
    EXPECT_EQ(13u, Entries(partial).size());
}

// A reader of the old file keeps its bytes; the next open sees the new ones.
TEST(IndexFolders, ACopyOverAFileReplacesItBesideItsReader)
{
    TestFolder dir;
    witest::WriteIndexFile(dir / "from", "new rows");
    witest::WriteIndexFile(dir / "to", "old rows");
    CMemoryMapFile reader;
    ASSERT_TRUE(reader.OpenRead(dir / "to", false));
    ASSERT_TRUE(CCreateSearchDB::CopyFileReplacing(dir / "from", dir / "to"));
    // The new bytes arrive by a rename, which gives the name to another file while the mapping
    // keeps the old one. Writing into the file in place would change what the reader sees.
    EXPECT_EQ("old rows", std::string(reinterpret_cast<char*>(reader.GetData()), reader.GetSize()));
    EXPECT_EQ("new rows", witest::ReadIndexFile(dir / "to"));
    EXPECT_EQ((std::set<std::string>{"from", "to"}), Entries(dir.Path()));

    // A failed rename leaves no temporary file and the target as it was.
    CFileFaults faults([](WinFileOp op, const std::string&) { return op == WinFileOp::Rename; }, ERROR_ACCESS_DENIED);
    witest::WriteIndexFile(dir / "from", "newer");
    EXPECT_FALSE(CCreateSearchDB::CopyFileReplacing(dir / "from", dir / "to"));
    EXPECT_EQ("new rows", witest::ReadIndexFile(dir / "to"));
    // The new bytes had already been written under another name when the rename failed, so this
    // listing shows that the name was removed again.
    EXPECT_EQ((std::set<std::string>{"from", "to"}), Entries(dir.Path()));
}

TEST(IndexFolders, DeleteFolderTreeRemovesEverythingItCanAndNeverFollowsALink)
{
    TestFolder dir;
    const std::string tree = dir / "tree";
    fs::create_directories(tree + "/sub");
    witest::WriteIndexFile(tree + "/file", "f");
    witest::WriteIndexFile(tree + "/sub/file", "g");
    // Only "." and ".." themselves may be skipped in a listing. A test on the first characters
    // would pass over this file, and its folder could then not be removed.
    witest::WriteIndexFile(tree + "/..dots", "a name that only begins with two dots");
    fs::create_directories(dir / "outside/inner");
    witest::WriteIndexFile(dir / "outside/inner/kept", "k");
    fs::create_directory_symlink(dir / "outside", tree + "/sub/link");
    EXPECT_TRUE(CCreateSearchDB::DeleteFolderTree(tree));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ("k", witest::ReadIndexFile(dir / "outside/inner/kept"));

    // Nothing to delete counts as failure, for a path that does not exist as well as for an empty
    // one.
    EXPECT_FALSE(CCreateSearchDB::DeleteFolderTree(dir / "missing"));
    EXPECT_FALSE(CCreateSearchDB::DeleteFolderTree(""));
    fs::create_directory(dir / "empty");
    EXPECT_TRUE(CCreateSearchDB::DeleteFolderTree(dir / "empty/"));
    EXPECT_FALSE(fs::exists(dir / "empty"));

    // A file that cannot be deleted keeps its folder and those above; the rest goes.
    fs::create_directories(tree + "/a/b");
    fs::create_directories(tree + "/c");
    witest::WriteIndexFile(tree + "/a/b/stuck", "s");
    witest::WriteIndexFile(tree + "/a/b/free", "f");
    witest::WriteIndexFile(tree + "/c/free", "f");
    CFileFaults faults([](WinFileOp op, const std::string& path) { return op == WinFileOp::Delete && EndsWith(path, "/stuck"); },
                       ERROR_ACCESS_DENIED);
    // The result is false because something stayed, yet the deletion goes on past the stuck file:
    // "free" beside it is gone whichever of the two comes first in the listing.
    EXPECT_FALSE(CCreateSearchDB::DeleteFolderTree(tree));
    EXPECT_TRUE(fs::exists(tree + "/a/b/stuck"));
    EXPECT_FALSE(fs::exists(tree + "/a/b/free"));
}

TEST(IndexFolders, DeleteFolderTreeRemovesALinkInTheFoldersPlaceAsALink)
{
    TestFolder dir;
    witest::WriteIndexFolder(dir / "outside/", {{"text.idx", "theirs"}});
    // Both spellings are tried because a closing '/' makes the system resolve the link to its
    // target, so a path passed on unchanged would act on "outside" and not on the link.
    for (const std::string& name : {std::string("copy"), std::string("copy/")}) {
        fs::create_directory_symlink(dir / "outside", dir / "copy");
        EXPECT_TRUE(CCreateSearchDB::DeleteFolderTree(dir / name)) << name;
        // symlink_status looks at the link itself; a plain exists would follow it and say nothing
        // about a link whose target had gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "copy"))) << name;
        EXPECT_EQ("theirs", witest::ReadIndexFile(dir / "outside/text.idx")) << name;
        EXPECT_EQ(13u, Entries(dir / "outside/").size()) << name;
    }
}

// Every writer of an index file meets a link at its name: refused with the reason logged, the
// link and its target as they were.
TEST(IndexFolders, NoIndexFileIsWrittenThroughALink)
{
    TestFolder dir;
    CLogScope log;
    const std::string folder = dir / "9/", outside = dir / "outside";
    fs::create_directories(folder);
    fs::create_directories(outside + "/folder");
    witest::WriteIndexFile(outside + "/file", "theirs");
    // Puts a link to the outside file at the name and returns its full path. The first removal may
    // find nothing there, hence the ignored error.
    auto plant = [&](const std::string& name) {
        std::error_code ignored;
        fs::remove(folder + name, ignored);
        fs::create_symlink(outside + "/file", folder + name);
        return folder + name;
    };
    // Gives the number of refusals logged for the path, so comparing with 1 also catches a writer
    // that logs twice.
    auto refused = [&](const std::string& path) {
        return log.Count("Refused to write " + path + ": it is a symbolic link", CXLOG_ERROR);
    };

    const std::string text = plant("text.idx");
    EXPECT_FALSE(CCreateSearchFiles::CreateIndexFiles(folder));
    EXPECT_EQ(1, refused(text));

    CMemoryMapFile mapped;
    // Each way of opening gets a name of its own, so one refusal cannot hide another.
    EXPECT_FALSE(mapped.Create(plant("1.wix"), 64, true, false));
    EXPECT_FALSE(mapped.OpenResize(plant("2.wix"), 64));
    EXPECT_FALSE(mapped.OpenReadWrite(plant("3.wix")));
    EXPECT_FALSE(mapped.OpenAppend(plant("4.wir"), false));
    EXPECT_EQ(1, refused(folder + "4.wir"));

    std::string error;
    // This writer hands its reason back in the string, so the text is checked there and not in the
    // log.
    EXPECT_FALSE(AppendFileBytes(plant("5.wir"), "rows", true, error));
    EXPECT_NE(std::string::npos, error.find("symbolic link")) << error;

    plant("7.idz");
    CWordWheelFileWriter wheel(folder, 7, 1, 1);
    EXPECT_FALSE(wheel.OpenForWrite());
    EXPECT_EQ(1, refused(folder + "7.idz"));
    // Through the folder's handle, as a build makes them: the link at the second name too.
    plant("8.wrd");
    WinFd handle(WordIndexFiles::OpenFolderHandle(folder));
    ASSERT_TRUE(handle);
    // The files are opened relative to the folder's handle here, so the refusal must hold on that
    // path too and still name the full path in the log.
    CWordWheelFileWriter wheelByHandle(folder, 8, 1, 1, handle.Get());
    EXPECT_FALSE(wheelByHandle.OpenForWrite());
    EXPECT_EQ(1, refused(folder + "8.wrd"));

    EXPECT_EQ("theirs", witest::ReadIndexFile(outside + "/file"));
    EXPECT_TRUE(fs::is_symlink(folder + "text.idx"));

    // A link in the place of the folder itself: its target gets no index files, neither made
    // with the folder nor written into it later.
    fs::create_directory_symlink(outside + "/folder", dir / "10");
    // The files inside would be ordinary ones; it is the last folder of the path that is a link,
    // so a check of the file's own name alone would not stop these writes.
    EXPECT_FALSE(CCreateSearchFiles::CreateIndexFiles(dir / "10/"));
    const std::string linked = dir / "10/";
    CMemoryMapFile intoLink;
    EXPECT_FALSE(intoLink.Create(linked + "1.wix", 64, true, false));
    EXPECT_FALSE(intoLink.OpenAppend(linked + "4.wir", false));
    EXPECT_FALSE(AppendFileBytes(linked + "5.wir", "rows", true, error));
    EXPECT_NE(std::string::npos, error.find("symbolic link")) << error;
    CWordWheelFileWriter wheelIntoLink(linked, 7, 1, 1);
    EXPECT_FALSE(wheelIntoLink.OpenForWrite());
    EXPECT_EQ(-1, WordIndexFiles::OpenFolderHandle(linked)) << "no handle on a linked folder either";
    // One check for all the attempts above: had any of them gone through the link, its file would
    // be here.
    EXPECT_TRUE(fs::is_empty(outside + "/folder"));
}
