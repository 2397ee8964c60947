// The details of an older case read from its ".qvt" header (Windows-1252, converted as it is
// read) or its ".qvp" project file, and the checks of a new case file and an import destination.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/WinFileLock.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/LegacyCaseDetails.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace LegacyCaseDetails;

namespace {

std::string WriteFile(const TempHome& home, const std::string& name, const std::string& bytes)
{
    const std::string path = home.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(LegacyCaseDetails, TranscriptHeaders)
{
    struct Row {
        const char* what;
        std::string header;
        bool ok;
        const char* name;
        const char* clientMatter;
        const char* created; // empty: not set by the header
        const char* comment;
    } rows[] = {
        {"name, date and a two-line comment",
         "\\cn Smith v Jones\r\n\\dt 20030415093000\r\n\\{=c\r\nfirst line\r\nsecond line\r\n\\}=c\r\nbody\r\n", true,
         "Smith v Jones", "", "20030415093000", "first line\r\nsecond line"},
        {"a year alone", "\\cm  4711-002  \n\\dt 2003\n", true, "", "4711-002", "20030101000000", ""},
        // The date line as the older program's case file has it.
        {"the case file's date line", "\\cn=Roe v Acme\r\n\\d=20190314092653\r\n\\v=9\r\n", true, "Roe v Acme", "",
         "20190314092653", ""},
        {"no name and no client-matter", "\\dt 19991231235959\n\\{=c\nnote\n\\}=c\n", false, "", "", "19991231235959",
         "note"},
        {"an empty stream", "", false, "", "", "", ""},
        // The character after the marker is skipped whatever it is; markers compare with case.
        {"markers", "\\cnXName\n\\CN Other\n\\cm\n", true, "Name", "", "", ""},
        // The skipped character is one byte of the code page, even where UTF-8 needs three.
        {"a code page character after the marker", "\\cm\x99" "4711\n", true, "", "4711", "", ""},
        {"Windows-1252 converted", "\\cn Caf\xe9 \x80 \x93quoted\x94\n", true, "Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d",
         "", "", ""},
        // A second block empties the comment but its first line still begins on a new line.
        {"two blocks", "\\{=c\na\n\\}=c\n\\{=c\nb\nc\n\\}=c\n\\cn N\n", true, "N", "", "", "\r\nb\r\nc"},
        // A line longer than 255 characters ends the header after its first 255.
        {"a long line", "\\{=c\n" + std::string(300, 'z') + "\n\\cn Late\n", false, "", "", "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempHome home;
        uitest::CScriptedUIServices ui;
        const std::string path = WriteFile(home, "case.qvt", row.header);
        CCase target(path);
        EXPECT_EQ(ReadCaseDetails(target), row.ok);
        EXPECT_EQ(target.GetDisplayName(), row.name);
        EXPECT_EQ(target.GetClientMatter(), row.clientMatter);
        EXPECT_EQ(target.GetCreationDate(), row.created);
        if (row.comment)
            EXPECT_EQ(target.GetComment(), row.comment);
        else
            EXPECT_EQ(target.GetComment(), std::string(255, 'z'));
        EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
    }
}

TEST(LegacyCaseDetails, AnEmptyDateTakesNowAfterTheMessage)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    // A year before 1970 is no date the case can hold either.
    for (const char* date : {"", "0002", "1969"}) {
        ui.ClearCalls();
        CCase target(WriteFile(home, "case.qvt", std::string("\\cn Smith\n\\dt ") + date + "\n"));
        EXPECT_TRUE(ReadCaseDetails(target));
        ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u) << date;
        EXPECT_EQ(ui.CallsOf("MessageBox")[0].text, "This case does not have a creation date.");
        EXPECT_EQ(target.GetCreationDate().size(), 14u);
        EXPECT_GE(target.GetCreationDate(), "2026");
        EXPECT_FALSE(target.GetCreationDateText().empty());
    }
}

TEST(LegacyCaseDetails, OtherKindsAndAHeldFile)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    CCase kestrin(WriteFile(home, "old.zxl", "anything"));
    kestrin.SetDisplayName("kept");
    EXPECT_TRUE(ReadCaseDetails(kestrin));
    EXPECT_EQ(kestrin.GetDisplayName(), "kept");
    // A case file kind without legacy details.
    CCase secure(WriteFile(home, "new.qvs", "\\cn X\n"));
    EXPECT_FALSE(ReadCaseDetails(secure));
    CCase missing(home.File("missing.qvt"));
    EXPECT_FALSE(ReadCaseDetails(missing));
    // A transcript that a writer of ours holds is not read.
    const std::string held = WriteFile(home, "held.qvt", "\\cn Held\n");
    const int fd = ::open(held.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(LockFileFd(fd, FileLockKind::Exclusive, FileLockWait::Try));
    CCase heldCase(held);
    EXPECT_FALSE(ReadCaseDetails(heldCase));
    ::close(fd);
    EXPECT_TRUE(ReadCaseDetails(heldCase));
    EXPECT_EQ(heldCase.GetDisplayName(), "Held");
}

TEST(LegacyCaseDetails, ProjectFiles)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    const std::string path = home.File("local.qvp");
    {
        CQVProjectFile project(path);
        auto* source = new CQVDataSqlServer;
        source->SetCatalog("local_case");
        source->SetServer("(embedded)");
        project.SetDataSource(source);
        fs::create_directories(home.File("local.dir"));
        project.SetDataDir(home.File("local.dir"));
        project.SetCaseName("Smith & Co");
        project.SetClientMatter("CM-1");
        project.SetComments("line 1\r\nline 2");
        project.SetDateCreated(COleDateTime(2003, 4, 15, 9, 30, 0));
        ASSERT_TRUE(project.Write(path, true));
    }
    CCase target(path);
    EXPECT_TRUE(ReadCaseDetails(target));
    EXPECT_EQ(target.GetDisplayName(), "Smith & Co");
    EXPECT_EQ(target.GetClientMatter(), "CM-1");
    EXPECT_EQ(target.GetComment(), "line 1\r\nline 2");
    EXPECT_EQ(target.GetCreationDate(), "20030415093000");
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
}

TEST(LegacyCaseDetails, NewCaseFilesAndDestinations)
{
    TempHome home;
    const std::string folder = home.Path() + "/";
    fs::create_directories(home.File("dest"));
    fs::create_directories(home.File("Case.dir/inner"));
    std::ofstream(home.File("taken.qvs")) << "";
    const std::string source = home.File("src/Smith.qvp");
    struct NewRow {
        std::string folder, file;
        bool ok;
    } news[] = {
        {folder, "New.qvp", true},
        {folder, "", false},
        {"", "New.qvp", false},
        {folder + "src/", "SMITH.qvt", false}, // the source's own project file, in other case
        {folder + "Case.dir/inner/", "New", false},
        {folder, "taken", false},
        {folder, "Fresh", true},
    };
    for (const NewRow& row : news)
        EXPECT_EQ(IsValidNewCaseFile(source, row.folder, row.file), row.ok) << row.folder << row.file;

    struct DestRow {
        std::string source, dest;
        bool ok;
    } dests[] = {
        {home.File("src"), home.File("dest"), true},
        {home.File("src"), "  " + home.File("dest") + "  ", true},
        {home.File("dest"), home.File("dest") + "/", false},
        {home.File("src"), home.File("missing"), false},
        {home.File("src"), home.File("Case.dir/inner"), false},
        {home.File("src"), "   ", false},
        {home.File("src"), "relative/dest", false},
        {home.File("src"), home.File("taken.qvs"), false}, // a file is no folder
    };
    for (const DestRow& row : dests)
        EXPECT_EQ(IsValidImportDestination(row.source, row.dest), row.ok) << row.dest;
    // Windows forms compare without regard to case.
    EXPECT_FALSE(IsValidImportDestination("C:\\Cases\\Old", "c:\\cases\\OLD\\"));
}

} // namespace
