// The case folder's content files: names per kind, PutFile with its retries, deletes, the
// content copy and its clean-up, outline reference backups, backup names, report files and the
// XSL cache.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "fileutil/files/XFileSys.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/core/KestrinPortableExhibits.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Exercises the files that CKestrinDB keeps beside a database: how they are named, copied,
// rewritten, backed up, deleted and cached. The fixture opens an empty Smith.mdf, which makes
// Smith.dir the case folder, and counts log lines in the home's sink. Portable exhibits go through
// CFiles, a fake that a test installs with SetPortableExhibitFiles and whose flags switch single
// failures on. That service and the retry pause are set for the whole class, not for one database,
// so TearDown has to put both back.
struct ContentFiles : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(CCorvantisDBCreator().CreateEmptyJetDb(dbPath.c_str()));
        ASSERT_TRUE(db.Open(dbPath.c_str(), false));
        // Without this, the nine retries of a PutFile that keeps failing would pause 500 ms each,
        // 4.5 seconds in all.
        CKestrinDB::SetPutFileRetryPause(std::chrono::milliseconds(0));
    }
    void TearDown() override
    {
        CKestrinDB::SetPutFileRetryPause(std::chrono::milliseconds(500));
        CKestrinDB::SetPortableExhibitFiles(nullptr);
    }
    // Makes the parent folders first and replaces a file that is already there.
    static void Write(const std::string& path, const std::string& text = "x")
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    int Lines(const std::string& text, int level = -1) { return kestrintest::CountLines(*home.sink, text, level); }

    // The order of these members matters: the paths and home are built from folder, and db,
    // declared last, is destroyed first, while its folder and the log sink still exist.
    TestFolder folder;
    kestrintest::CHome home{folder.Path() + "/home"};
    std::string dbPath = folder / "Smith.mdf";
    std::string caseFolder = folder / "Smith.dir";
    CKestrinDB db;
};

// Keeps the name it is given, so that CopyPEXFile can show which name the copy was to carry.
struct CAux : IPexAuxData {
    void SetName(const std::string& n) override { name = n; }
    std::string name;
};
struct CFile : IPortableExhibitFile {
    bool ReadAuxData(int) override { return readable; }
    // Points into the file object, so it is valid only as long as the file is.
    IPexAuxData* GetAuxData() override { return &aux; }
    bool readable = true;
    CAux aux;
};
struct CFiles : IPortableExhibitFiles {
    std::unique_ptr<IPortableExhibitFile> OpenPEXFile(const std::string& path, int) override
    {
        // A missing file gives no object at all, which differs from a file that opens but whose
        // data cannot be read.
        if (!fs::exists(path))
            return nullptr;
        auto file = std::make_unique<CFile>();
        // Taken over at opening: changing the flag later affects only files opened after that.
        file->readable = readableAux;
        return file;
    }
    bool CopyPEXFile(const std::string& source, const std::string& target, const IPexAuxData& aux,
                     const std::string& ocr, bool failIfExists, std::string& error) override
    {
        // The cast holds because CFile hands out nothing but CAux. The name is noted before the
        // copy is tried, so it is set even when the copy fails.
        copiedName = static_cast<const CAux&>(aux).name;
        std::error_code ec;
        // With none, an existing target is an error; with overwrite_existing it is replaced.
        if (!fs::copy_file(source, target, failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing,
                           ec)) {
            error = ec ? ec.message() : "exists";
            return false;
        }
        return true;
    }
    // The fake file's document is its whole content; a built file is "<guid>|<title>|" and the
    // document.
    bool ExtractFirstDocument(const std::string& path, std::string& documentPath) override
    {
        std::ifstream in(path, std::ios::binary);
        if (!in || !documentsReadable)
            return false;
        // The counter gives each extraction its own file, numbered from 1, so a test can look for
        // every one of them afterwards.
        documentPath = fs::temp_directory_path() / ("extracted-" + std::to_string(++extractions));
        std::ofstream(documentPath, std::ios::binary) << in.rdbuf();
        return true;
    }
    // Answers 0 when built, 1001 for a target that must not exist but does, and 1002 for other
    // failures. The target is tested first, so 1001 wins even when buildable is off.
    int BuildFromDocument(const std::string& target, const std::string& document, const std::string& guid,
                          const std::string& title, bool failIfExists) override
    {
        if (failIfExists && fs::exists(target))
            return 1001;
        if (!buildable)
            return 1002;
        std::ifstream in(document, std::ios::binary);
        std::ofstream out(target, std::ios::binary);
        // ExtractFirstDocument does not strip this prefix, so rebuilding a built file puts a
        // second prefix in front of the first.
        out << guid << "|" << title << "|" << in.rdbuf();
        return out ? 0 : 1002;
    }
    bool readableAux = true;
    bool documentsReadable = true;
    bool buildable = true;
    int extractions = 0;
    std::string copiedName;
};

// Replaces the real rewriting with a note of the backup folder it was given. It touches no file,
// so the folder itself is all a test finds on disk.
struct COutlineRef : SOutlineLockRef {
    EUpdateResult UpdateFileReferences(IKestrinDB*, IPortableExhibitFiles*, const std::string& backupFolder) const override
    {
        folders.push_back(backupFolder);
        return eUpdated;
    }
    // Mutable because the overridden method is const.
    mutable std::vector<std::string> folders;
};
} // namespace

TEST_F(ContentFiles, EveryKindHasItsFolderAndExtension)
{
    struct Case {
        int type;
        std::string path;
    };
    // Kinds may share an extension, so the folder is what tells an exhibit from a pleading of the
    // same name.
    const Case cases[] = {
        {0, "/Transcripts/A.ptx"}, {25, "/Video/A.xml"},  {12, "/Exhibits/A.pex"}, {31, "/OCR/A.xml"},
        {20, "/Research/A.pex"},   {19, "/Pleadings/A.pex"}, {30, "/Outlines/A.pex"}, {23, "/StarAnnotations/A.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(caseFolder + c.path, db.GetContentPath(c.type, "A")) << c.type;
    EXPECT_EQ(caseFolder + "/Transcripts/A.rtx", db.GetTranscriptPath("A", true));
    EXPECT_EQ(caseFolder + "/Case.ini", db.GetCaseIniPath());
    EXPECT_EQ(caseFolder + "/words.ftr/", db.GetWordIndexFolder());
    EXPECT_EQ(db.GetDocumentPath("A"), db.GetExhibitPath("A"));

    // An unknown kind gives an empty path and an error in the log, so callers must test for an
    // empty string.
    EXPECT_EQ("", db.GetContentPath(1, "A"));
    EXPECT_EQ(1, Lines("CKestrinDB::GetContentPath failed to get the path for type 1", CXLOG_ERROR));
    // Names read from the case database never leave the case folder.
    for (const char* name : {"../../etc/passwd", "a/b", "a\\b", "..", "."})
        EXPECT_EQ("", db.GetContentPath(12, name)) << name;
    EXPECT_FALSE(db.PutFile(12, folder / "any", CContentId("../x")));
    // Closed, the database has no case folder and names no content file.
    db.Close();
    EXPECT_EQ("", db.GetContentPath(12, "A"));
    EXPECT_EQ("", db.GetExhibitsFolder());
    EXPECT_FALSE(db.PutFile(12, folder / "any", CContentId("A")));
}

TEST_F(ContentFiles, PutFileCopiesRetriesAndMakesTheFoldersOfOutlinesAndStars)
{
    const std::string source = folder / "in.pex";
    Write(source, "content");
    // An outline into a case whose Outlines folder is missing: the folder is made first.
    EXPECT_TRUE(db.PutFile(30, source, CContentId("O1")));
    EXPECT_TRUE(fs::exists(db.GetOutlinePath("O1")));
    // The same path in other letters copies nothing.
    std::string upper = db.GetOutlinePath("O1");
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(db.PutFile(30, upper, CContentId("O1")));

    // A document into a missing Exhibits folder fails after ten attempts: nine warnings, one error.
    home.sink->Clear();
    EXPECT_FALSE(db.PutFile(12, source, CContentId("D1")));
    EXPECT_EQ(9, Lines("Failed to copy file " + source + " to " + db.GetDocumentPath("D1"), CXLOG_WARN));
    EXPECT_EQ(1, Lines("Failed to copy file ", CXLOG_ERROR));
    // The same call succeeds once the folder exists: the missing folder was the whole cause, and
    // PutFile does not make it for this kind.
    fs::create_directories(db.GetExhibitsFolder());
    EXPECT_TRUE(db.PutFile(12, source, CContentId("D1")));
    EXPECT_TRUE(db.ContentFileExists(12, "D1"));
    EXPECT_TRUE(db.CopyFile(source, db.GetDocumentPath("D2")));
}

TEST_F(ContentFiles, DeletesTakeTheStarAnnotationsAlong)
{
    EXPECT_TRUE(db.DeleteContentFile(0, CContentId("missing"))); // a missing transcript is no failure
    EXPECT_FALSE(db.DeleteContentFile(12, CContentId("missing")));
    Write(db.GetDocumentPath("D"));
    Write(db.GetStarAnnotationPath("D"));
    // Being read-only must not keep the file from being deleted.
    fs::permissions(db.GetDocumentPath("D"), fs::perms::owner_read);
    EXPECT_TRUE(db.DeleteContentFile(12, CContentId("D")));
    EXPECT_FALSE(fs::exists(db.GetDocumentPath("D")));
    EXPECT_FALSE(fs::exists(db.GetStarAnnotationPath("D")));
    // The first argument decides whether a missing file counts as a failure: false accepts it,
    // true does not.
    EXPECT_TRUE(db.DeleteFile(false, folder / "none"));
    EXPECT_FALSE(db.DeleteFile(true, folder / "none"));
}

TEST_F(ContentFiles, ContentCopyAndItsCleanUp)
{
    // Shared with the class, so the test can change the flags after installing it.
    auto files = std::make_shared<CFiles>();
    CopyContentParams p;
    p.strNewName = "New";
    p.strSourcePath = folder / "src.pex";
    p.strTargetPath = folder / "dst.pex";
    p.bCopyOCR = true;
    p.strOCRSourcePath = folder / "src.xml";
    p.strOCRTargetPath = folder / "dst.xml";
    std::string error;
    Write(p.strSourcePath);
    // A missing service gives the same message as data that cannot be read.
    EXPECT_FALSE(db.CopyContentFiles(p, error)); // no portable exhibit services
    EXPECT_NE(std::string::npos, error.find("The file meta data could not be read."));
    CKestrinDB::SetPortableExhibitFiles(files);
    files->readableAux = false;
    EXPECT_FALSE(db.CopyContentFiles(p, error));
    files->readableAux = true;
    // The exhibit is copied before the OCR file is tried, and the copy stays when that fails. The
    // next call therefore meets an existing target, which the test then removes by hand.
    EXPECT_FALSE(db.CopyContentFiles(p, error)); // the OCR file is missing
    EXPECT_EQ(0u, error.find("A copy of the OCR source file could not be created"));
    EXPECT_EQ("New", files->copiedName);
    Write(p.strOCRSourcePath);
    EXPECT_FALSE(db.CopyContentFiles(p, error)); // the target exists now
    fs::remove(p.strTargetPath);
    EXPECT_TRUE(db.CopyContentFiles(p, error));

    std::string message;
    // With true the source files are deleted, which turns the copy into a move.
    EXPECT_TRUE(db.CleanUpFromCopy(true, p, message));
    EXPECT_FALSE(fs::exists(p.strSourcePath));
    EXPECT_FALSE(fs::exists(p.strOCRSourcePath));
    // One missing file does not stop the other from being tried; the message lists both, joined by
    // CRLF with none at the end.
    EXPECT_FALSE(db.CleanUpFromCopy(true, p, message)); // both are gone: both listed
    EXPECT_EQ("The following files were not deleted:\r\n" + p.strSourcePath + "\r\n" + p.strOCRSourcePath, message);
    EXPECT_EQ(1, Lines("The following files were not deleted:", CXLOG_WARN));
}

TEST_F(ContentFiles, OneMoveSharesOneOutlineBackupFolder)
{
    COutlineRef ref;
    std::string backup;
    // The empty string asks for a new backup folder, and its path comes back in the same variable.
    // Passing it on to the next call is what makes both outlines share one folder.
    EXPECT_EQ(1, db.UpdateOutlineReferencesinFile(ref, backup));
    EXPECT_TRUE(fs::is_directory(backup));
    EXPECT_EQ(0u, backup.find(db.GetOutlinesFolder() + "Move Backup "));
    EXPECT_EQ(1, db.UpdateOutlineReferencesinFile(ref, backup));
    EXPECT_EQ(2u, ref.folders.size());
    EXPECT_EQ(ref.folders[0], ref.folders[1]);
    // Exactly one entry: the second call made no folder of its own.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(db.GetOutlinesFolder()), fs::directory_iterator()));
}

// The outline's references rewritten through the case database: the kind change, the text
// change that leaves a longer reference alone, the line breaks kept, the backup made first.
TEST_F(ContentFiles, OutlineReferencesAreRewrittenWithABackupFirst)
{
    auto files = std::make_shared<CFiles>();
    CKestrinDB::SetPortableExhibitFiles(files);
    SOutlineLockRef ref;
    ref.m_strGuid = "OUT-1";
    ref.m_strTitle = "Smith depo";
    // Old and new text are equal, so only the kind changes. The old kind is left at its default,
    // which reads as EX, and 19 reads as PL: EX/A-1 becomes PL/A-1.
    ref.m_strOldContentText = "A-1";
    ref.m_strNewContentText = "A-1";
    ref.m_nNewContentKind = 19;
    const std::string outline = db.GetContentPath(30, "OUT-1");
    // Holds a longer reference that must stay, CRLF and LF mixed, an empty line and an end without
    // a break.
    const std::string original = "see EX/A-1, EX/A-10\r\nand EX/A-1\nPL/A-1\n\nend";
    Write(outline, original);
    std::string backup;
    ASSERT_EQ(1, db.UpdateOutlineReferencesinFile(ref, backup));
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ("OUT-1|Smith depo|see PL/A-1, EX/A-10\r\nand PL/A-1\nPL/A-1\n\nend", read(outline));
    // The backup holds the text from before the rewrite, which is why it must be made first.
    EXPECT_EQ(original, read(fs::path(backup) / "OUT-1.pex"));

    // A second rewrite into the same folder meets the first one's backup: nothing changes.
    const std::string rewritten = read(outline);
    // The references now read PL, so the old kind has to follow, or the next rewrite would find
    // nothing to change.
    ref.m_nOldContentKind = 19;
    ref.m_strNewContentText = "A-2";
    EXPECT_EQ(4, db.UpdateOutlineReferencesinFile(ref, backup));
    EXPECT_EQ(rewritten, read(outline));
    EXPECT_EQ(1, Lines("Failed to copy outline backup file."));
    // With the earlier backup out of the way, the same request goes through.
    fs::remove(fs::path(backup) / "OUT-1.pex");
    ASSERT_EQ(1, db.UpdateOutlineReferencesinFile(ref, backup));
    EXPECT_EQ("OUT-1|Smith depo|OUT-1|Smith depo|see PL/A-2, EX/A-10\r\nand PL/A-2\nPL/A-2\n\nend", read(outline));

    // Failures before the replacement leave the file as it was and no scratch file behind.
    const std::string before = read(outline);
    // Removed so that the failures below come from the build and the kind, not from a backup in
    // the way.
    fs::remove(fs::path(backup) / "OUT-1.pex");
    files->buildable = false;
    EXPECT_EQ(4, db.UpdateOutlineReferencesinFile(ref, backup));
    files->buildable = true;
    // Kind 30 is the outline itself, and no reference can be written for it.
    ref.m_nNewContentKind = 30;
    EXPECT_EQ(4, db.UpdateOutlineReferencesinFile(ref, backup));
    EXPECT_EQ(1, Lines("Type not supported"));
    EXPECT_EQ(before, read(outline));
    // A backup left by a failed try would block the next one into this folder, as seen above.
    EXPECT_FALSE(fs::exists(fs::path(backup) / "OUT-1.pex"));
    // The outline file and the backup folder, nothing else.
    EXPECT_EQ(2, std::distance(fs::directory_iterator(db.GetOutlinesFolder()), fs::directory_iterator()));
    // Extracted documents must be gone after the failures as well as after the successful
    // rewrites.
    for (int i = 1; i <= files->extractions; ++i)
        EXPECT_FALSE(fs::exists(fs::temp_directory_path() / ("extracted-" + std::to_string(i))));

    // A missing outline answers 2, apart from the 4 of a failed rewrite.
    ref.m_strGuid = "MISSING";
    EXPECT_EQ(2, db.UpdateOutlineReferencesinFile(ref, backup));
    EXPECT_EQ(1, Lines("The pex file was not found."));
}

TEST(OutlineReferenceRewrite, WholeReferencesOnlyAndLineBreaksKept)
{
    struct {
        // What follows decides whether a match is a whole reference: a letter or digit means it
        // goes on, while a full stop, a blank or the end closes it. In EX/A-1EX/A-1 the first is
        // followed by E and stays, the second ends the text and is replaced. In aaaa only the last
        // pair ends the text, giving aab. An empty old text matches nothing.
        std::string in, oldText, newText, out;
    } const table[] = {
        {"EX/A-1\nEX/A-1x EX/A-1.", "EX/A-1", "EX/B", "EX/B\nEX/A-1x EX/B."},
        {"EX/A-1EX/A-1", "EX/A-1", "EX/B", "EX/A-1EX/B"},
        {"aaaa", "aa", "b", "aab"},
        {"no break at the end", "", "x", "no break at the end"},
        {"\r\n\r\n", "EX/1", "EX/2", "\r\n\r\n"},
    };
    for (const auto& row : table) {
        std::istringstream in(row.in);
        std::ostringstream out;
        EXPECT_TRUE(RewriteOutlineReferences(in, out, row.oldText, row.newText)) << row.in;
        EXPECT_EQ(row.out, out.str()) << row.in;
    }
    // A new text with a line break would split the line, so it is refused before anything is
    // written.
    std::istringstream in("EX/1");
    std::ostringstream out;
    EXPECT_FALSE(RewriteOutlineReferences(in, out, "EX/1", "EX/\n2"));
    EXPECT_TRUE(out.str().empty());
}

TEST_F(ContentFiles, AnUnmappedDefaultCasesFolderIsNeverMadeRelativeToTheWorkingFolder)
{
    const fs::path before = fs::current_path();
    // A path wrongly taken as relative would now show up inside the test's folder. The working
    // folder belongs to the whole process, so it is set back before any check runs.
    fs::current_path(folder.Path());
    const std::string local = db.GetDatabaseBackupPath(22, 0, true);
    fs::current_path(before);
    EXPECT_EQ(0u, local.find(kDefaultCasesFolder)) << local;
    EXPECT_FALSE(fs::exists(folder / std::string(kDefaultCasesFolder)));
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("VORBEX")) << entry.path();
    EXPECT_EQ(1, Lines("maps to no folder on this machine", CXLOG_ERROR));
}

TEST_F(ContentFiles, BackupNamesOfALocalFileAndOfAServerCatalog)
{
    // Maps the cases folder to a place on this machine, which the local backup path needs.
    kestrintest::SetRegString(HKEY_LOCAL_MACHINE, kCaseLocationsKey, "Cases", folder / "Cases");
    const std::string local = db.GetDatabaseBackupPath(22, 1, true);
    // The name is made of the database's name, the two version numbers and 13 digits.
    EXPECT_TRUE(std::regex_match(local, std::regex(folder / "Cases/Upgrade Backup/Smith_22_1_[0-9]{13}\\.bak"))) << local;
    // The test never makes this folder, so asking for the path must have done it.
    EXPECT_TRUE(fs::is_directory(folder / "Cases/Upgrade Backup"));

    // Derived to reach the members that make a database count as a server catalog, without
    // connecting to a server.
    struct CServer : CKestrinDB {
        void AsServer(const char* catalog)
        {
            m_bAttachedLocalFile = false;
            if (catalog) {
                m_pConnParams = std::make_unique<ISQLServerDBConnParams>();
                m_pConnParams->SetParam("Initial Catalog", catalog);
            }
        }
    };
    CServer server;
    server.AsServer("Smith");
    // A server catalog gets a bare file name, without a folder of this machine.
    EXPECT_TRUE(std::regex_match(server.GetDatabaseBackupPath(22, 1, false), std::regex("Smith_22_1_[0-9]{13}\\.bak")));
    CServer unknown;
    unknown.AsServer(nullptr);
    // Without connection parameters there is no catalog to name; the call still gives a usable
    // name and logs an error.
    EXPECT_EQ(0u, unknown.GetDatabaseBackupPath(3, 4, false).find("UNKNOWN_3_4_"));
    EXPECT_EQ(1, Lines("Failed to access catalog", CXLOG_ERROR));
}

TEST_F(ContentFiles, ReportFilesAndTranscriptFiles)
{
    home.sink->Clear();
    // None of the report's files exists yet, and that is neither a failure nor an error in the
    // log.
    EXPECT_TRUE(db.DeleteReportFiles("R"));
    EXPECT_EQ(0, Lines("Failed to delete file", CXLOG_ERROR));
    EXPECT_EQ(caseFolder + "/Results/R.xml", db.GetResultXmlPath("R"));
    EXPECT_EQ(caseFolder + "/Results/R.dataux", db.GetResultDataAuxPath("R"));
    // The items lie in the temporary folder, outside the case folder, so deleting a report has to
    // look in both places.
    EXPECT_EQ(XFileSys::GetTempPath() + "Results/R.dat", db.GetPathToReportItems("R"));
    Write(db.GetResultXmlPath("R"));
    Write(db.GetPathToReportItems("R"));
    EXPECT_TRUE(db.DeleteReportFiles("R"));
    EXPECT_FALSE(fs::exists(db.GetResultXmlPath("R")));
    EXPECT_FALSE(fs::exists(db.GetPathToReportItems("R")));

    // With neither file there, the path for true is given. It also wins when it is the only one,
    // but once both exist the path for false comes first.
    EXPECT_EQ(db.GetTranscriptPath("T", true), db.GetExistingTranscriptPath("T"));
    Write(db.GetTranscriptPath("T", true));
    EXPECT_EQ(db.GetTranscriptPath("T", true), db.GetExistingTranscriptPath("T"));
    Write(db.GetTranscriptPath("T", false));
    EXPECT_EQ(db.GetTranscriptPath("T", false), db.GetExistingTranscriptPath("T"));
    EXPECT_EQ(caseFolder + "/x.dwi", db.GetDWIPath("x.dwi"));
    // With no name a new one is made: a GUID in small letters followed by DWI, without a dot.
    EXPECT_TRUE(std::regex_match(db.GetDWIPath(nullptr), std::regex(caseFolder + "/[0-9a-f-]{36}DWI")));
}

TEST_F(ContentFiles, XslDocumentsAreCachedUntilTheirFileGoes)
{
    const std::string xsl = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>";
    Write(folder / "xsl/a.xsl", xsl);
    CKestrinXMLDoc* first = db.GetXSLDocument("a.xsl", folder / "xsl");
    ASSERT_NE(nullptr, first);
    // The cache goes by name alone: the folder given here does not exist and is not looked at.
    EXPECT_EQ(first, db.GetXSLDocument("a.xsl", folder / "elsewhere"));
    EXPECT_EQ(nullptr, db.GetXSLDocument("A.xsl", folder / "elsewhere")); // names are case-sensitive
    EXPECT_EQ(1, Lines("Unable to open XSL file in CKestrinDB.GetXSLDocument", CXLOG_ERROR));
    // The cached document's file is gone now, so the next request must load again from the folder
    // it names.
    fs::rename(folder / "xsl/a.xsl", folder / "xsl/b.xsl");
    fs::create_directories(folder / "other");
    Write(folder / "other/a.xsl", xsl);
    CKestrinXMLDoc* second = db.GetXSLDocument("a.xsl", folder / "other");
    ASSERT_NE(nullptr, second);
    // The addresses can be told apart reliably because the first document has not been freed.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->GetFileName().IsEmpty()); // the first is still valid
    EXPECT_TRUE(db.ReleaseXSLCache());

    // With no folder the program's own XML folder is read.
    // The folder holds the program's DTDs as well: only what the test wrote goes again.
    const std::string programXml = XFileSys::GetModuleFolder(reinterpret_cast<const void*>(&GetKestrinDBEventSender)) + "XML";
    // True only if the folder was missing, so one that was already there is never removed.
    const bool madeFolder = fs::create_directories(programXml);
    Write(programXml + "/kestrin-test.xsl", xsl);
    EXPECT_NE(nullptr, db.GetXSLDocument("kestrin-test.xsl", ""));
    fs::remove(programXml + "/kestrin-test.xsl");
    if (madeFolder)
        fs::remove(programXml);
}
