/*
 * Checks project files from writing and reading back to detaching and deleting a whole case. The
 * fixture gives each test a scratch folder with a data folder inside; a test either builds a
 * project, writes it and looks at the text, or spills handmade XML and reads it into a new object.
 * Failures of Read, Write and OpenDatabase come as CCXException and are compared by message.
 * DetachDatabase and DeleteProject answer with return values instead, while single file errors go
 * to a handler set for the thread and log lines to the fixture's sink. The data folder must exist
 * before a read, because Read refuses a project whose folder is missing.
 */
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/files/XErrHandler.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Binary mode keeps line ends as they are stored, so two files can be compared byte for byte.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of its statement, so the whole text is on disk before the
// caller reads it.
void Spill(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The folder comes first because home and dataDir take their paths from it. All members are ready
// before the constructor's body runs, so dataDir already has its value when the folder is created.
struct ProjectFileTest : ::testing::Test {
    ProjectFileTest() { fs::create_directories(dataDir); }
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }

    // A project of the named file with its data folder beside it and a catalog on a server.
    CQVProjectFile* Project(const std::string& path, bool local = false)
    {
        // The caller owns the returned project and puts it in a unique_ptr. The data source is
        // handed to the project, and no test deletes it itself.
        auto* project = new CQVProjectFile(path);
        auto* source = new CQVDataSqlServer;
        // A local catalog is the database file beside the project, so "local.qvs" gives the full
        // path of "local.mdf"; otherwise it is a plain database name.
        source->SetCatalog(local ? fs::path(path).replace_extension(".mdf").string() : "Case_Main");
        source->SetServer("(embedded)");
        source->SetLocal(local);
        project->SetDataSource(source);
        project->SetDataDir(dataDir);
        return project;
    }

    // The message of the exception Read raises for the file's text.
    std::string ReadError(const std::string& text)
    {
        // The name is fixed because callers build the expected messages from this very path.
        const std::string path = Path("case.qvs");
        Spill(path, text);
        CQVProjectFile project;
        try {
            project.Read(path);
        } catch (const CCXException& e) {
            // Checked here once for all failing texts: each must carry the same kind and the same
            // source name, whatever its message.
            EXPECT_EQ(2, e.Kind());
            EXPECT_EQ("QVRawProjectFile", e.SourceFile());
            return e.Text();
        }
        // Reached only if Read raised nothing; the empty text then differs from each expected
        // message, so the case fails.
        return "";
    }

    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
    std::string dataDir = folder.Path() + "/case.dir";
};

const char* const kDecl = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
// The path is relative and leads to the fixture's data folder only because the project file is
// written directly beside it.
const char* const kFiles = "<Files Path=\"./case.dir\" />";
const char* const kServer = "<DataBase><SqlServer Catalog=\"C1\" Local=\"No\" Server=\"S1\" /></DataBase>";
} // namespace

TEST_F(ProjectFileTest, WritesTheStoredFormat)
{
    std::unique_ptr<CQVProjectFile> project(Project(Path("case.qvs")));
    project->SetCaseName("Smith v. Jones");
    project->SetClientMatter("0042-7");
    // These characters cannot stand unescaped in XML, so the comparison with the stored file also
    // covers their escaping.
    project->SetComments("a <b> & \"c\"");
    // Write fills in a date when none is set. A fixed one keeps the output the same on each run,
    // which the comparison needs.
    project->SetDateCreated(COleDateTime(2024, 3, 5, 7, 8, 9));
    project->SetIsSecure(true);
    project->SetRepositoryUID("{R}");
    project->SetCaseUID("{C}");
    ASSERT_TRUE(project->Write(Path("case.qvs"), false));
    const fs::path golden = fs::path(TAVREL_SOURCE_ROOT) / "kestrindb/tests/data/ProjectFile.qvs";
    EXPECT_EQ(Slurp(golden.string()), Slurp(Path("case.qvs")));

    // A local database of the first format keeps its catalog as it is, so the file reads back;
    // later formats one relative to the file.
    std::unique_ptr<CQVProjectFile> local(Project(Path("local.qvs"), true));
    // Format 1 writes the full path as it stands, while format 2 below turns the same catalog into
    // "./local.mdf".
    local->SetVerNum(1);
    ASSERT_TRUE(local->Write(Path("local.qvs"), false));
    const std::string catalog = dynamic_cast<CQVDataSqlServer*>(local->GetDataSource())->GetCatalog();
    EXPECT_NE(std::string::npos,
              Slurp(Path("local.qvs")).find("<SqlServer Catalog=\"" + catalog + "\" Local=\"Yes\" Server=\"(embedded)\" />"));
    // Read into a new object, so the catalog can only have come from the file.
    CQVProjectFile reread;
    ASSERT_TRUE(reread.Read(Path("local.qvs")));
    EXPECT_EQ(catalog, dynamic_cast<CQVDataSqlServer*>(reread.GetDataSource())->GetCatalog());
    local->SetVerNum(2);
    // The file from the first write is still there, hence true for replacing it.
    ASSERT_TRUE(local->Write(Path("local.qvs"), true));
    EXPECT_NE(std::string::npos, Slurp(Path("local.qvs")).find("Catalog=\"./local.mdf\" Local=\"Yes\""));
}

TEST_F(ProjectFileTest, WhatIsWrittenReadsBack)
{
    std::unique_ptr<CQVProjectFile> project(Project(Path("case.qvs")));
    project->SetCaseName("Case");
    project->SetComments("line one\nline two");
    // Taken before the first write, when no date has been set. Write must then set one in the
    // project object itself and not just in the file.
    const COleDateTime before = project->GetDateCreated();
    ASSERT_TRUE(project->Write(Path("case.qvs"), false));
    EXPECT_FALSE(project->GetDateCreated() == before);
    EXPECT_GT(project->GetDateCreated().GetYear(), 2000);

    CQVProjectFile read;
    ASSERT_TRUE(read.Read(Path("case.qvs")));
    // The project's name and the case name are separate: only the case name was set, so the name
    // reads back empty.
    EXPECT_EQ("", read.GetName());
    EXPECT_EQ(Path("case.qvs"), read.GetPath());
    EXPECT_EQ(dataDir, read.GetDataDir());
    EXPECT_EQ("Case", read.GetCaseName());
    EXPECT_EQ("line one\nline two", read.GetComments());
    // Both dates are compared as text down to the second.
    EXPECT_EQ(project->GetDateCreated().Format("%Y%m%d%H%M%S"), read.GetDateCreated().Format("%Y%m%d%H%M%S"));
    // No format number was set above, so 2 is what a new project writes by itself.
    EXPECT_EQ(2, read.GetVerNum());
    auto* source = dynamic_cast<CQVDataSqlServer*>(read.GetDataSource());
    ASSERT_NE(nullptr, source);
    EXPECT_EQ("Case_Main", source->GetCatalog());
    EXPECT_EQ("(embedded)", source->GetServer());
    EXPECT_FALSE(source->GetLocal());
    EXPECT_EQ(1, kestrintest::CountLines(*home.sink, "QVProjectFile '" + Path("case.qvs") + "' Read Successfully DataDir:" + dataDir,
                                         CXLOG_DEBUG));

    // A date already set is kept by the next write.
    const std::string first = Slurp(Path("case.qvs"));
    // Were the date renewed on each write, the two texts would differ as soon as the clock had
    // moved on.
    ASSERT_TRUE(project->Write(Path("case.qvs"), true));
    EXPECT_EQ(first, Slurp(Path("case.qvs")));
}

TEST_F(ProjectFileTest, CodePageTextReadsAsUtf8)
{
    // A file written on Windows in the code page: "Z\xFCrich" is "Zürich" there.
    fs::create_directory(dataDir);
    // The file has no XML declaration, and the byte FC followed by a plain letter is not valid
    // UTF-8, so the text must be taken as code page text for the read to succeed.
    std::ofstream(Path("cp.qvs"), std::ios::binary)
        << "<QuorvaneProject Name=\"M\xFCller\">" << kFiles
        << "<DataBase><SqlServer Catalog=\"C1\" Local=\"No\" Server=\"Z\xFCrich\" /></DataBase></QuorvaneProject>";
    CQVProjectFile project;
    ASSERT_TRUE(project.Read(Path("cp.qvs")));
    auto* source = dynamic_cast<CQVDataSqlServer*>(project.GetDataSource());
    ASSERT_NE(nullptr, source);
    // The single byte FC has become the UTF-8 pair C3 BC. The letter r is no hexadecimal digit, so
    // the escape ends before it.
    EXPECT_EQ("Z\xC3\xBCrich", source->GetServer());
    // Writing and reading once more must leave the pair as it is; a second conversion would turn
    // each of its bytes into a character of its own.
    ASSERT_TRUE(project.Write(Path("again.qvs"), true));
    CQVProjectFile again;
    ASSERT_TRUE(again.Read(Path("again.qvs")));
    EXPECT_EQ("Z\xC3\xBCrich", dynamic_cast<CQVDataSqlServer*>(again.GetDataSource())->GetServer());
}

TEST_F(ProjectFileTest, ASecondWriteNeedsReplace)
{
    std::unique_ptr<CQVProjectFile> project(Project(Path("case.qvs")));
    ASSERT_TRUE(project->Write(Path("case.qvs"), false));
    try {
        project->Write(Path("case.qvs"), false);
        // Reached only when no exception came, so a silent overwrite fails the test.
        FAIL() << "the second write succeeded";
    } catch (const CCXException& e) {
        EXPECT_EQ("Cannot write project file \"" + Path("case.qvs") + "\". File already exists.\n", e.Text());
    }
    EXPECT_TRUE(project->Write(Path("case.qvs"), true));

    // This project has a path but neither data source nor data folder. The write must throw before
    // it creates the file, so that no partial project is left behind.
    CQVProjectFile empty(Path("other.qvs"));
    EXPECT_THROW(empty.Write(Path("other.qvs"), false), CCXException);
    EXPECT_FALSE(fs::exists(Path("other.qvs")));
}

TEST_F(ProjectFileTest, ReadErrors)
{
    const std::string path = Path("case.qvs");
    const std::string format = "The file \"" + path + "\" does not appear to be a properly formatted Quorvane project file.\n";
    const std::string connection = "The file \"" + path + "\" does not appear to have valid database connection information.\n";
    // The first six cases fail on the structure of the file and share one message; the next names
    // the data folder it could not find, with its relative path resolved against the project's
    // folder. The last two have the right elements but lack a server or a catalog, and get the
    // connection message.
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"not XML", "<QuorvaneProject", format},
        {"root in other letter case", std::string(kDecl) + "<quorvaneproject>" + kFiles + kServer + "</quorvaneproject>", format},
        {"no Files", std::string(kDecl) + "<QuorvaneProject>" + kServer + "</QuorvaneProject>", format},
        {"no DataBase", std::string(kDecl) + "<QuorvaneProject>" + kFiles + "</QuorvaneProject>", format},
        {"DataBase without SqlServer", std::string(kDecl) + "<QuorvaneProject>" + kFiles + "<DataBase/></QuorvaneProject>",
         format},
        {"missing data folder", std::string(kDecl) + "<QuorvaneProject><Files Path=\"gone.dir\"/>" + kServer + "</QuorvaneProject>",
         "The project data directory (\"" + folder.Path() + "/gone.dir\") \ncontained in \"" + path +
             "\" \ndoes not appear to exist or is not accessible at this time.\n"},
        {"no server", std::string(kDecl) + "<QuorvaneProject>" + kFiles +
                          "<DataBase><SqlServer Catalog=\"C1\"/></DataBase></QuorvaneProject>",
         connection},
        {"local VerNum 1 without Catalog", std::string(kDecl) + "<QuorvaneProject><Version VerNum=\"1\"/>" + kFiles +
                                               "<DataBase><SqlServer Local=\"Yes\" Server=\"S1\"/></DataBase></QuorvaneProject>",
         connection},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, ReadError(c.text)) << c.what;

    // A file that is not there has its own message and is not reported as badly formatted.
    CQVProjectFile project;
    try {
        project.Read(Path("none.qvs"));
        FAIL() << "a missing file was read";
    } catch (const CCXException& e) {
        EXPECT_EQ("The file \"" + Path("none.qvs") + "\" does not exist.\n", e.Text());
    }
}

TEST_F(ProjectFileTest, VersionAndLocalCatalog)
{
    // Without a Version element the number becomes 0, and a local project ignores its stored "C1"
    // in favour of the .mdf file beside it. Version 1 keeps "C1" even when local. "yes" and "YES"
    // both count as local, and a missing Local attribute is accepted.
    struct Case {
        const char* what;
        std::string version;
        std::string sqlServer;
        int verNum;
        std::string catalog;
        bool parseError;
    } cases[] = {
        {"no Version, local: the file beside the project", "", "Catalog=\"C1\" Local=\"yes\" Server=\"S1\"", 0,
         Path("case.mdf"), false},
        {"trailing letters keep the previous VerNum", "<Version VerNum=\"2abc\"/>", "Catalog=\"C1\" Local=\"No\" Server=\"S1\"",
         2, "C1", true},
        {"local VerNum 1 keeps its Catalog", "<Version VerNum=\"1\"/>", "Catalog=\"C1\" Local=\"YES\" Server=\"S1\"", 1, "C1",
         false},
        {"VerNum 3", "<Version VerNum=\"3\"/>", "Catalog=\"C1\" Server=\"S1\"", 3, "C1", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, because the count of parse errors must be 0 or 1 for that case
        // alone.
        home.sink->Clear();
        Spill(Path("case.qvs"),
              std::string(kDecl) + "<QuorvaneProject Name=\"N\">" + c.version + kFiles + "<DataBase><SqlServer " + c.sqlServer +
                  "/></DataBase></QuorvaneProject>");
        // A new object each time: for "2abc" the number stays at what the object had before, which
        // is 2 here. The bad text is logged as an error but does not fail the read.
        CQVProjectFile project;
        ASSERT_TRUE(project.Read(Path("case.qvs"))) << c.what;
        EXPECT_EQ("N", project.GetName()) << c.what;
        EXPECT_EQ(c.verNum, project.GetVerNum()) << c.what;
        EXPECT_EQ(c.catalog, dynamic_cast<CQVDataSqlServer*>(project.GetDataSource())->GetCatalog()) << c.what;
        EXPECT_EQ(c.parseError ? 1 : 0,
                  kestrintest::CountLines(*home.sink, "Failed to parse pszQuorvaneVersionNumAttribute: bad lexical cast", CXLOG_ERROR))
            << c.what;
    }
}

TEST_F(ProjectFileTest, PropertiesAsStored)
{
    // The properties are given only in part, to show what the absent ones read as: client matter
    // and repository id come back empty, without an error.
    Spill(Path("case.qvs"), std::string(kDecl) + "<QuorvaneProject><Version VerNum=\"2\"/><Files Path=\"" + dataDir +
                                "\"/><Properties CaseName=\"A\" DateCreated=\"20241340000000\"/>"
                                "<SecureProperties IsSecure=\"yes\" CaseUID=\"{C}\"/>" +
                                kServer + "</QuorvaneProject>");
    CQVProjectFile project;
    ASSERT_TRUE(project.Read(Path("case.qvs")));
    EXPECT_EQ(dataDir, project.GetDataDir()); // an absolute Path is kept
    EXPECT_EQ("A", project.GetCaseName());
    EXPECT_EQ("", project.GetClientMatter());
    // The text splits into year 2024, month 13 and day 40. The date is marked invalid, yet the
    // rest of the project is read as usual.
    EXPECT_EQ(COleDateTime::invalid, project.GetDateCreated().GetStatus()); // month 13
    EXPECT_TRUE(project.GetIsSecure());
    EXPECT_EQ("", project.GetRepositoryUID());
    EXPECT_EQ("{C}", project.GetCaseUID());
}

namespace {
// Collects the errors the file layer hands to the thread's handler, in order.
struct CFileErrors : XErrHandler {
    // Name and text are joined so that a test can look for the error's name and the file's path in
    // one string.
    void OnError() override { errors.push_back(GetName() + " " + GetText()); }
    std::vector<std::string> errors;
};
} // namespace

TEST_F(ProjectFileTest, DescriptionShowsNeitherLoginNorPassword)
{
    CQVDataSqlServer source;
    source.SetCatalog("Cat");
    source.SetServer("Srv");
    // A login of four characters and a long password stored for the server.
    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login, password;
    writer.EncryptText("sa42", login);
    writer.EncryptText("a-much-longer-secret", password);
    // Stored under "Srv", the same name the source has as its server; that name is what links the
    // login to the description below.
    ASSERT_TRUE(writer.WriteLoginInfo("Srv", login, password, false));
    // The password has 20 characters but shows as eight asterisks, so its length cannot be read
    // from the description.
    EXPECT_EQ("SqlServer User:**** Pass:******** Cat:Cat Server:Srv", source.GetDescription());
}

TEST_F(ProjectFileTest, DetachingAndDeletingWithoutAReadableFile)
{
    CQVProjectFile project;
    // A project that was never read has no data source to open. This line checks only the type of
    // the exception; the second call looks at its contents, where the kind is 0 and not the 2 that
    // Read uses.
    EXPECT_THROW(project.OpenDatabase(nullptr), CCXException);
    try {
        project.OpenDatabase(nullptr);
    } catch (const CCXException& e) {
        EXPECT_EQ(0, e.Kind());
        EXPECT_EQ("Cannot Open Database: Project File has no open database parameters", e.Text());
    }
    // The two failures have different codes: 2 when the project file does not exist, 1 below when
    // it exists but cannot be read.
    EXPECT_EQ(2, project.DetachDatabase(Path("none.qvs"), false));

    // An unreadable project file: the failure is reported, and nothing is deleted.
    Spill(Path("bad.qvs"), "<Other/>");
    Spill(Path("bad.mdf"), "data");
    EXPECT_EQ(1, project.DetachDatabase(Path("bad.qvs"), true));
    // A project file that is present but unreadable stops the deletion. The .mdf beside it has the
    // matching name and must survive too.
    EXPECT_FALSE(CQVProjectFile().DeleteProject(Path("bad.qvs")));
    EXPECT_TRUE(fs::exists(Path("bad.qvs")));
    EXPECT_TRUE(fs::exists(Path("bad.mdf")));

    // Without its project file the files of the case go all the same, each on its own.
    for (const char* name : {"gone.lck", "gone.mdf", "gone_log.ldf", "gone.dir/Exhibits/x.pdf"}) {
        // For the last name this makes "gone.dir/Exhibits", so the data folder has contents and
        // must be removed with all that is in it; for the others the parent exists already.
        fs::create_directories(fs::path(Path(name)).parent_path());
        Spill(Path(name), "x");
    }
    // Declared outside the block, so the collected errors can still be checked after the scope
    // below has ended.
    CFileErrors errors;
    {
        XErrorHandlerScope scope(&errors);
        EXPECT_TRUE(CQVProjectFile().DeleteProject(Path("gone.qvs")));
        EXPECT_EQ(1, kestrintest::CountLines(*home.sink,
                                             "Detach database failed as unable to read project file: " +
                                                 Path("gone.qvs") + "We will still attempt to delete the files.",
                                             CXLOG_INFO));
        for (const char* name : {"gone.lck", "gone.mdf", "gone_log.ldf", "gone.dir"})
            EXPECT_FALSE(fs::exists(Path(name))) << name;
        // The one error is for the project file itself, the only one of the five targets that was
        // not created above.
        ASSERT_EQ(1u, errors.errors.size()) << ::testing::PrintToString(errors.errors);
        EXPECT_NE(std::string::npos, errors.errors[0].find("XERR_FILENOTFOUND")) << errors.errors[0];
        EXPECT_NE(std::string::npos, errors.errors[0].find("gone.qvs")) << errors.errors[0];

        // The order of the deletions, told by the failures of a case that has none of them.
        errors.errors.clear();
        // Still true with nothing to delete: each target is tried even though those before it
        // failed.
        EXPECT_TRUE(CQVProjectFile().DeleteProject(Path("empty.qvs")));
    }
    // Five targets, each missing, leave five errors in the order they were tried. The project file
    // comes after the database and its log, and the data folder comes last, with a different error
    // name from that of a missing file.
    ASSERT_EQ(5u, errors.errors.size()) << ::testing::PrintToString(errors.errors);
    const char* const order[] = {"empty.lck", "empty.mdf", "empty_log.ldf", "empty.qvs", "empty.dir"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NE(std::string::npos, errors.errors[i].find(order[i])) << errors.errors[i];
    EXPECT_NE(std::string::npos, errors.errors[4].find("XERR_FILEBADPATH")) << errors.errors[4];
}
