// The case file's names and types, the numbered series of case names, the case-file creation
// that never empties an existing file, the folder histories, and the path rules asked before a
// project file is touched.
#include "platform/registry/tests/TempHome.h"
#include "platform/win/PathMap.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CaseFolderHistory.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "qvadmin/tests/support/FakeHostedServices.h"

#include "fileutil/files/ChooserFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads the bytes in binary mode, so comparisons see exactly what is on disk. A file that cannot
// be opened gives an empty string, just as an empty file does, so a check for existence has to be
// made separately.
std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CaseFile, NamesAndTypes)
{
    // A null folder selects the constructor that takes one whole path; otherwise folder and name
    // go in apart. The two need not agree on a foreign extension: "C:\Cases\Smith.txt" gives the
    // title "Smith" and a ".qvp" source, while "Smith.zxl" given as a name keeps its extension in
    // the title and so gets a second one in the source.
    struct Row {
        const char* folder; // null: the path constructor
        const char* name;
        const char* expectFolder;
        const char* expectTitle;
        int type;
        const char* source;
    } table[] = {
        {nullptr, "C:\\Cases\\Smith.qvs", "C:\\Cases", "Smith", CCase::eSecure, "C:\\Cases\\Smith.qvs"},
        // The source keeps the extension as it spells it, to be opened by its real name.
        {"C:\\Cases\\", "Smith.QVT", "C:\\Cases", "Smith", CCase::eTranscript, "C:\\Cases\\Smith.QVT"},
        {nullptr, "/srv/cases/Smith.Qvs", "/srv/cases", "Smith", CCase::eSecure, "/srv/cases/Smith.Qvs"},
        {nullptr, "C:\\Cases\\Smith.txt", "C:\\Cases", "Smith", CCase::eLocalProject, "C:\\Cases\\Smith.qvp"},
        // Only the three case extensions leave a title.
        {"C:\\Cases", "Smith.zxl", "C:\\Cases", "Smith.zxl", CCase::eKestrinProject, "C:\\Cases\\Smith.zxl.zxl"},
        {"  \\\\srv\\share\\cases  ", " Jones.qvp ", "\\\\srv\\share\\cases", "Jones", CCase::eLocalProject,
         "\\\\srv\\share\\cases\\Jones.qvp"},
        // A POSIX folder joins with "/".
        {"/srv/cases/", "Smith.qvs", "/srv/cases", "Smith", CCase::eSecure, "/srv/cases/Smith.qvs"},
        {nullptr, "/srv/cases/Smith.qvs", "/srv/cases", "Smith", CCase::eSecure, "/srv/cases/Smith.qvs"},
    };
    for (const Row& row : table) {
        // Both constructors share one set of expectations, so the trace by name is what tells the
        // failing row.
        SCOPED_TRACE(row.name);
        std::unique_ptr<CCase> made = row.folder ? std::make_unique<CCase>(row.folder, row.name)
                                                 : std::make_unique<CCase>(std::string(row.name));
        EXPECT_EQ(made->GetFolder(), row.expectFolder);
        EXPECT_EQ(made->GetFileTitle(), row.expectTitle);
        EXPECT_EQ(made->GetCaseType(), row.type);
        EXPECT_EQ(made->GetSourcePath(), row.source);
    }
    // SetFolder trims the caller's own text.
    CCase theCase("/a", "b.qvs");
    std::string folder = "  /x/y/ ";
    // The argument must be a variable because SetFolder edits it in place. The caller's text loses
    // only the outer blanks and keeps its last slash, "/x/y/", while the stored folder drops the
    // slash as well.
    theCase.SetFolder(folder);
    EXPECT_EQ(folder, "/x/y/");
    EXPECT_EQ(theCase.GetFolder(), "/x/y");
    // The source path is not rebuilt by the setters.
    EXPECT_EQ(theCase.GetSourcePath(), "/a/b.qvs");
}

TEST(CaseFile, NumberedNamesAndNoDocument)
{
    // Only an underscore followed by digits up to the end counts as a number. "Smith_9" therefore
    // becomes "Smith_10", while "Smith_" and "Smith_x" get a new "_1" appended. Nothing is
    // required before the underscore: "_7" becomes "_8".
    struct Row {
        const char* name;
        const char* next;
    } table[] = {
        {"Smith", "Smith_1"}, {"Smith_1", "Smith_2"}, {"Smith_9", "Smith_10"},
        {"Smith_", "Smith__1"}, {"Smith_x", "Smith_x_1"}, {"_7", "_8"},
    };
    for (const Row& row : table)
        EXPECT_EQ(CCase::MakeNextNumberedName(row.name), row.next) << row.name;
    // With no document there is no list of names to collide with, so the trimmed display name
    // comes back without a number.
    CCase theCase("/srv", "Smith.qvs");
    theCase.SetDisplayName(" Smith ");
    EXPECT_EQ(theCase.MakeUniqueName(), "Smith");
}

TEST(CaseFile, ALockFileIsNeverEmptiedAndATrailingDotLeavesTheDatabaseName)
{
    TempHome home;
    const fs::path folder = fs::path(home.Path()) / "cases";
    // The folder has to exist first, because outside a hosted installation CreateLockFile refuses
    // a missing one, as the check further down shows.
    fs::create_directories(folder);
    CCase theCase(folder.string(), "Smith.qvs");
    ASSERT_TRUE(theCase.CreateLockFile(folder.string()));
    EXPECT_TRUE(fs::exists(folder / "Smith.qvs"));
    // The new file holds nothing yet. That makes the later comparison meaningful: text put into it
    // must survive every following call.
    EXPECT_EQ(fs::file_size(folder / "Smith.qvs"), 0u);

    // Stands for a case that has since been saved. If creation truncated an existing file, this
    // text would be lost and the comparison below would fail.
    std::ofstream(folder / "Smith.qvs") << "<QuorvaneProject/>";
    EXPECT_FALSE(theCase.CreateLockFile(folder.string())) << "the name is taken";
    EXPECT_EQ(Slurp(folder / "Smith.qvs"), "<QuorvaneProject/>");
    // Not hosted: a missing folder is not made.
    EXPECT_FALSE(theCase.CreateLockFile((folder / "missing").string()));
    EXPECT_FALSE(fs::exists(folder / "missing"));

    // The returned stream belongs to the caller, who must close it. It is closed here before the
    // file is read again.
    FILE* file = theCase.OpenLockFile(folder.string(), true);
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_EQ(Slurp(folder / "Smith.qvs"), "<QuorvaneProject/>") << "append keeps the content";

    EXPECT_EQ(CCase::DatabaseNameFor("Smith."), "Smith");
    EXPECT_EQ(CCase::DatabaseNameFor(" Smith "), "Smith");
}


TEST(CaseFile, HostedDatabaseNamesAndMissingFolders)
{
    TempHome home;
    auto hosted = std::make_shared<admintest::FakeHostedServices>();
    hosted->firm = "F42";
    // The provider and the client instance are shared by the whole process. The instance is
    // released after the new provider is set, so that a client made earlier cannot go on answering
    // without the firm "F42".
    SetHostedServicesProvider(hosted);
    CFirmInformationClient::ReleaseInstance();
    // A hosted name is the firm, "_TV_" and the cleaned title. The trailing dot is removed before
    // the prefix is added, so "Smith." and "Smith" share one database name.
    EXPECT_EQ(CCase::DatabaseNameFor("Smith"), "F42_TV_Smith");
    EXPECT_EQ(CCase::DatabaseNameFor("Smith."), "F42_TV_Smith");
    // A hosted installation makes the firm's missing case folders.
    const fs::path folder = fs::path(home.Path()) / "F42" / "new";
    // Two levels are missing here, "F42" and "new" below it, so one CreateLockFile call has to
    // make the whole chain before the file.
    CCase theCase(folder.string(), "Smith.qvs");
    EXPECT_TRUE(theCase.CreateLockFile(folder.string()));
    EXPECT_TRUE(fs::exists(folder / "Smith.qvs"));
    // Puts the process back to its unhosted state. Without this, later tests would get names with
    // the firm's prefix; the check in between proves that the prefix is gone.
    CFirmInformationClient::ReleaseInstance();
    SetHostedServicesProvider(nullptr);
    EXPECT_EQ(CCase::DatabaseNameFor("Smith"), "Smith");
    CFirmInformationClient::ReleaseInstance();
}

TEST(CaseFile, FolderHistories)
{
    TempHome home;
    // In a new home nothing has been stored. The import path then falls back to the chooser's
    // default folder, and the destination path to the text the caller passes in.
    EXPECT_EQ(ReadCaseImportPath(), ChooserFolder::DefaultFolder());
    EXPECT_EQ(ReadCaseDestPath("D:\\Default", 3), "D:\\Default");
    EXPECT_TRUE(WriteCaseImportPath("\\\\srv\\import"));
    // The number selects an independent slot. Slots 0 and 9 are written here, and slot 1 must
    // still return the caller's default afterwards.
    EXPECT_TRUE(WriteCaseDestPath("\\\\srv\\cases", 0));
    EXPECT_TRUE(WriteCaseDestPath("E:\\more", 9));
    EXPECT_EQ(ReadCaseImportPath(), "\\\\srv\\import");
    EXPECT_EQ(ReadCaseDestPath("x", 0), "\\\\srv\\cases");
    EXPECT_EQ(ReadCaseDestPath("x", 9), "E:\\more");
    EXPECT_EQ(ReadCaseDestPath("x", 1), "x");
}

TEST(CaseLocation, LocalCasesStayOffTheNetwork)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    // Extension and place count together: a ".qvp" in any spelling is refused on a share, a ".qvs"
    // on the same share is allowed, and so is a ".qvp" on a drive or a local path.
    struct Row {
        const char* path;
        bool allowed;
    } table[] = {
        {"\\\\srv\\share\\Old.qvp", false},
        {"\\\\srv\\share\\Old.QVP", false},
        {"\\\\srv\\share\\Old.qvs", true},
        {"C:\\Cases\\Old.qvp", true},
        {"/local/Old.qvp", true},
    };
    for (const Row& row : table) {
        // Clearing the calls makes the count belong to this row alone: one message for a refusal,
        // none for an allowed path.
        ui.ClearCalls();
        EXPECT_EQ(CCaseManagement::CanOpenFromLocation(row.path, true), row.allowed) << row.path;
        EXPECT_EQ(ui.CallsOf("MessageBox").size(), row.allowed ? 0u : 1u) << row.path;
    }
    ui.ClearCalls();
    // The second argument decides only whether the user is told. The refusal itself stays the
    // same.
    EXPECT_FALSE(CCaseManagement::CanOpenFromLocation("\\\\srv\\share\\Old.qvp", false));
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());

    // A folder under a share of the path map is on the network too.
    const fs::path mount = fs::path(home.Path()) / "mnt";
    // After this mapping a plain local path below "mnt" counts as the share, although it does not
    // start with two backslashes. The neighbouring file directly under the home remains local.
    ASSERT_TRUE(PathMap::Process().SetMapping("\\\\srv\\share", mount.string()));
    EXPECT_FALSE(CCaseManagement::CanOpenFromLocation((mount / "cases" / "Old.qvp").c_str(), false));
    EXPECT_TRUE(CCaseManagement::CanOpenFromLocation((fs::path(home.Path()) / "Old.qvp").c_str(), false));
    // The map belongs to the process, so an entry left behind would change what later tests regard
    // as network paths.
    PathMap::Process().RemoveMapping("\\\\srv\\share");
}

TEST(CaseLocation, ValidCaseLocations)
{
    TempHome home;
    const fs::path root = fs::path(home.Path());
    fs::create_directories(root / "cases");
    // Three situations on disk: "There" has only its ".qvs", "Only" has only its ".qvc", and
    // "Twin" has both.
    std::ofstream(root / "cases" / "There.qvs") << "x";
    std::ofstream(root / "cases" / "Twin.qvs") << "x";
    std::ofstream(root / "cases" / "Twin.qvc") << "x";
    std::ofstream(root / "cases" / "Only.qvc") << "x";
    const std::string folder = (root / "cases").string();
    // With mustExist the ".qvs" has to be there and have no ".qvc" beside it. Without it the name
    // has to be free in both forms, which is why "Only.qvs" is refused although no such file
    // exists. A name without extension, "There", finds "There.qvs".
    struct Row {
        std::string folder;
        const char* name;
        bool mustExist;
        bool valid;
    } table[] = {
        {folder, "There.qvs", true, true},
        {folder + "/", "There", true, true}, // the separator is not doubled
        {folder, "There.qvs", false, false},
        {folder, "New.qvs", false, true},
        {folder, "New.qvs", true, false},
        {folder, "Twin.qvs", true, false}, // its case-file twin exists
        {folder, "Only.qvs", false, false},
        {folder + "/Case.dir", "In.qvs", false, false},
        {folder, "x.dir.qvs", false, false},
        {"", "New.qvs", false, false},
        {folder, "", false, false},
    };
    for (const Row& row : table)
        EXPECT_EQ(CCaseManagement::IsValidCaseLocation(row.folder.c_str(), row.name, row.mustExist), row.valid)
            << row.folder << " " << row.name << " " << row.mustExist;
    // A null folder is answered with a refusal, not dereferenced.
    EXPECT_FALSE(CCaseManagement::IsValidCaseLocation(nullptr, "a", false));
}

} // namespace
