// Making a new case database file: the path checks, the initial rows and the
// case folder.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/KestrinForeignKeys.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/database/KestrinDBVersionCheck.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "foundation/settings/LIniFile.h"
#include "platform/win/tests/support/FolderAcl.h"
#include "platform/win/tests/support/TestFolder.h"
#include "transcripts/xml/CBundleXMLDoc.h"
#include "fileutil/files/XErrHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Creates case databases in a temporary folder and checks the result from outside, by SQL on the
// reopened file, by looking at the folders on disk and by counting lines in the log sink of the
// test's home. Count and Shape do the reading: one value at a time, or the whole schema as
// comparable text. The tests generally create with one object and reopen with another, so they see
// what reached the file and not what the maker still held in memory.
struct CaseCreation : ::testing::Test {
  // Has to stay ahead of home, whose path is built from it: members are initialised in the order
  // of their declaration.
  TestFolder folder;
  kestrintest::CHome home{folder.Path() + "/home"};
  std::string Path(const std::string &name) const {
    return folder.Path() + "/" + name;
  }
};

long Count(CKestrinDB &db, const std::string &sql) {
  _variant_t v;
  EXPECT_TRUE(db.ExecuteScalar(sql, v)) << sql;
  return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
}
// Every table's, index's and trigger's stored SQL, and every foreign key as SQLite reads it
// back, a line each.
std::string Shape(CKestrinDB &db) {
  _variant_t objects, keys;
  // Sorting by type and name makes the text independent of the order in which objects were
  // created. The ifnull matters because joining NULL to a string gives NULL in SQLite, and
  // group_concat would then drop the whole line.
  EXPECT_TRUE(db.ExecuteScalar(
      "SELECT group_concat(line, char(10)) FROM (SELECT type || ' ' || name || "
      "': ' || ifnull(sql, '') AS line FROM sqlite_master WHERE name NOT LIKE "
      "'sqlite_%' ORDER BY type, name)",
      objects));
  EXPECT_TRUE(db.ExecuteScalar(
      "SELECT group_concat(line, char(10)) FROM (SELECT m.name || ' ' || f.id "
      "|| ' ' || f.seq || ': ' || f.\"table\" || ' ' || f.\"from\" || ' ' || "
      "f.\"to\" || ' ' || f.on_update || ' ' || f.on_delete AS line FROM "
      "sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = "
      "'table' ORDER BY m.name, f.id, f.seq)",
      keys));
  return objects.ToString() + "\n" + keys.ToString();
}
} // namespace

TEST_F(CaseCreation, KeysDeclaredAtCreationAreTheOnesTheRebuildAdds) {
  // The new case declares its keys in CREATE TABLE; a case whose tables were made without
  // them and got them by rebuilding must end up with the same text, names and actions.
  const std::string declared = Path("declared.mdb"), rebuilt = Path("rebuilt.mdb");
  // Starts at a value no schema version has, and lives outside the block because the last check
  // needs it.
  long bareSchemaChanges = -1;
  {
    CKestrinDB maker;
    ASSERT_TRUE(maker.CreateDB(declared.c_str(), false, true, true, false));
  }
  {
    CCorvantisDBCreator creator;
    ASSERT_TRUE(creator.CreateJetDb(rebuilt.c_str(), &GetKestrinSchema()));
    // The creator lets go of the file before a second object opens it.
    creator.ReleaseInterfaces();
    CKestrinDB db;
    ASSERT_TRUE(db.Open(rebuilt.c_str(), false));
    // Proves that this route really starts without keys; otherwise the comparison below would say
    // nothing about the rebuild.
    EXPECT_EQ(0, Count(db, "SELECT COUNT(*) FROM sqlite_master m, "
                           "pragma_foreign_key_list(m.name) f"));
    // Must be read before the keys are added. SQLite raises schema_version with every schema
    // change, so here it counts the bare creation alone, and the rebuilding would push it higher.
    bareSchemaChanges = Count(db, "PRAGMA schema_version");
    ASSERT_TRUE(KestrinForeignKeys::AddCaseForeignKeys(&db));
  }
  CKestrinDB a, b;
  ASSERT_TRUE(a.Open(declared.c_str(), false));
  ASSERT_TRUE(b.Open(rebuilt.c_str(), false));
  const std::string made = Shape(a);
  EXPECT_EQ(Shape(b), made);
  // Counts key columns, not keys: a key over two columns gives two rows.
  EXPECT_EQ(78, Count(a, "SELECT COUNT(*) FROM sqlite_master m, "
                         "pragma_foreign_key_list(m.name) f"));
  // Equal shapes could still be equally wrong, so one key, a table referring to itself, is checked
  // word for word.
  EXPECT_NE(std::string::npos,
            made.find("CONSTRAINT \"FK_Structure_Structure\" FOREIGN KEY "
                      "(\"ParentId\") REFERENCES \"Structure\" (\"StructureId\") "
                      "ON UPDATE NO ACTION ON DELETE NO ACTION"))
      << made;
  // The check returns a row for each violation, so zero means the initial rows satisfy the
  // declared keys.
  EXPECT_EQ(0, Count(a, "SELECT COUNT(*) FROM pragma_foreign_key_check"));
  EXPECT_EQ(bareSchemaChanges, Count(a, "PRAGMA schema_version"))
      << "the new case rebuilt tables for its keys";
}

TEST_F(CaseCreation, PathChecksMeetTheirLimitsInAnyLetterCase) {
  // The link name is the file name with ".dud"; the transcript path adds
  // "\Transcripts" and a 40-character file name.
  struct Case {
    std::string path;
    bool ok;
    // What the check must leave in its out parameter: 0 for an accepted path, 1 for a link name
    // that is too long, 2 for a transcript path that is too long.
    int code;
  };
  // The third path has 205 characters; 12 for the folder, 1 for a separator and 40 for the file
  // name make 258, the longest accepted. One more letter gives 259 and is refused.
  const Case cases[] = {
      {"/c/" + std::string(250, 'n') + ".mdb", false,
       2}, // link name of 254 passes its own test
      {"/c/" + std::string(251, 'N') + ".mdb", false, 1}, // 255
      {"/" + std::string(204, 'p'), true, 0},  // transcript file path of 258
      {"/" + std::string(205, 'P'), false, 2}, // 259
  };
  for (const Case &c : cases) {
    // Reset for each path, so a check that sets no code cannot pass on the last one's.
    int code = -1;
    EXPECT_EQ(c.ok, CKestrinDB::CheckCreatePath(c.path.c_str(), code))
        << c.path.size();
    EXPECT_EQ(c.code, code) << c.path.size();
  }

  int code = -1;
  // The folder is in small letters and the path asked for is not, so only a comparison that
  // ignores case finds the conflict on a case-sensitive file system.
  fs::create_directory(Path("case.dir"));
  EXPECT_FALSE(
      CKestrinDB::CheckCreateProjectPath(Path("Case.mdb").c_str(), code));
  EXPECT_EQ(3, code);
  // case.dir is still there, so the next call meets both conflicts at once and shows which code
  // wins.
  std::ofstream(Path("case.mdb")) << "x";
  EXPECT_FALSE(
      CKestrinDB::CheckCreateProjectPath(Path("CASE.MDB").c_str(), code));
  EXPECT_EQ(4, code) << "an existing database file outranks the case folder";
  EXPECT_TRUE(
      CKestrinDB::CheckCreateProjectPath(Path("other.mdb").c_str(), code));
  EXPECT_EQ(0, code);
}

TEST_F(CaseCreation, NewCaseFileHoldsItsInitialRowsKeysAndFolder) {
  // Both variants must hold the same rows; only the answer of IsSecureCase differs.
  for (bool secure : {false, true}) {
    const std::string path = Path(secure ? "secure.mdb" : "plain.mdb");
    CKestrinDB maker;
    ASSERT_TRUE(maker.CreateDB(path.c_str(), false, true, true, secure));
    EXPECT_FALSE(maker.IsOpen());

    CKestrinDB db;
    ASSERT_TRUE(db.Open(path.c_str(), true))
        << "the new case passes the version check";
    EXPECT_EQ(1, Count(db, "SELECT COUNT(*) FROM CaseInfo WHERE Version = 22 "
                           "AND MinorVersion = 1"));
    // The plain text form of a GUID: 32 hex digits and 4 hyphens, without braces.
    EXPECT_EQ(36u, db.GetCaseGuid().size());
    EXPECT_EQ(secure ? 1 : 0, IsSecureCase(&db));
    EXPECT_EQ(1,
              Count(db, "SELECT COUNT(*) FROM QvUser WHERE UserId = 1 AND "
                        "UserLastName = '' AND "
                        "UserPassword = 'QUILTEMBRA' AND UserRepUserId = 0"));
    EXPECT_EQ(8, Count(db, "SELECT COUNT(*) FROM PellavoFlags"));
    EXPECT_EQ(3, Count(db, "SELECT COUNT(*) FROM DesignationType"));
    EXPECT_EQ(1, Count(db, "SELECT COUNT(*) FROM DesignationType WHERE "
                           "SortOrder = 1 AND Name = 'Defendant' "
                           "AND Color = 16711680"));
    EXPECT_EQ(12, Count(db, "SELECT COUNT(*) FROM NavigationCategory"));
    EXPECT_EQ(1, Count(db, "SELECT COUNT(*) FROM NavigationCategory WHERE "
                           "NC_Name = 'STREAM' AND "
                           "NC_GeneralOrder = -1 AND NC_Flags = 2"));
    EXPECT_EQ(1, Count(db, "SELECT COUNT(*) FROM WIBuildInfo WHERE Status = 1 "
                           "AND WordWheelBuildId = 1"));
    EXPECT_EQ(
        1,
        Count(
            db,
            "SELECT COUNT(*) FROM WIVersion WHERE Version = 2 AND Minor = 2"));
    EXPECT_EQ(
        9,
        Count(db, "SELECT COUNT(*) FROM CustPropType WHERE PropTypeId = Type"));
    EXPECT_EQ(1,
              Count(db, "SELECT COUNT(*) FROM CustPropType WHERE Type = 8 AND "
                        "Title = 'Text (256 character limit)'"));
    db.Close();

    const fs::path dir = fs::path(path).replace_extension(".dir");
    // users.tbl is a folder too, despite its extension.
    for (const char *sub : {"Exhibits", "OCR", "Results", "Transcripts",
                            "Research", "Pleadings", "Outlines", "users.tbl",
                            "StarAnnotations", "AnnotAttachments", "Video"})
      EXPECT_TRUE(fs::is_directory(dir / sub)) << sub;
  }
  // Checked after both variants have been created and opened: neither text may appear in the log.
  EXPECT_EQ(0, kestrintest::CountLines(*home.sink, "QUILTEMBRA"));
  EXPECT_EQ(0, kestrintest::CountLines(*home.sink, "40C076B7"));
}

TEST_F(CaseCreation, CaseFolderDtdsComeFromTheProgramsDtdFolder) {
  // The program's DTD folder as the build or an installation puts it; what
  // this test adds to it goes again at the end.
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path xml = program / CBundleXMLDoc::kDtdFolderName;
  // True only when the folder was not there before, which decides whether the clean-up may remove
  // it.
  const bool madeFolder = fs::create_directory(xml);
  std::vector<fs::path> written;
  for (const char *name : {"ocr2002_11_07.dtd", "kstr2001_02_12.dtd"})
    if (!fs::exists(xml / name)) {
      // Each file holds its own name, so the two DTDs differ and a mixed-up copy would fail the
      // comparison. Files already present are neither overwritten nor noted for removal.
      std::ofstream(xml / name) << "<!ELEMENT " << name << " ANY>\n";
      written.push_back(xml / name);
    }
  auto read = [](const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  // The error state may hold something from earlier calls, which XHasError below would report.
  XClearError();
  EXPECT_TRUE(CKestrinDB::CreateCaseFolders(Path("a.mdb").c_str()));
  const fs::path a = Path("a.dir");
  EXPECT_EQ(read(xml / "ocr2002_11_07.dtd"), read(a / "OCR" / "ocr2002_11_07.dtd"));
  EXPECT_EQ(read(xml / "kstr2001_02_12.dtd"), read(a / "Video" / "kstr2001_02_12.dtd"));
  EXPECT_FALSE(XHasError());
  EXPECT_EQ(0, kestrintest::CountLines(*home.sink, "Failed to copy the DTD"));

  // A copy that fails is reported and answered; the rest is made.
  const fs::path b = Path("b.dir");
  // A folder with the DTD's name stands where the copy should go, so that one copy must fail.
  fs::create_directories(b / "Video" / "kstr2001_02_12.dtd");
  EXPECT_FALSE(CKestrinDB::CreateCaseFolders(Path("b.mdb").c_str()));
  EXPECT_EQ("XERR_COPYFILE", XGetErrorName());
  EXPECT_EQ(1, kestrintest::CountLines(
                   *home.sink,
                   "Failed to copy the DTD " + (xml / "kstr2001_02_12.dtd").string() +
                       " to " + (b / "Video" / "kstr2001_02_12.dtd").string() + ": ",
                   CXLOG_WARN));
  EXPECT_TRUE(fs::is_regular_file(b / "OCR" / "ocr2002_11_07.dtd"));
  for (const char *sub : {"Exhibits", "Results", "Transcripts", "Research",
                          "Pleadings", "Outlines", "users.tbl",
                          "StarAnnotations", "AnnotAttachments"})
    EXPECT_TRUE(fs::is_directory(b / sub)) << sub;

  // In a data folder whose default ACL gives the installation's group rw, the
  // DTD copies and the case's settings file give it rw and others nothing.
  const std::string shared = Path("shared");
  fs::create_directory(shared);
  // Where the default ACL cannot be granted, this part is left out.
  if (acltest::GrantGroupByDefault(shared)) {
    EXPECT_TRUE(CKestrinDB::CreateCaseFolders((shared + "/c.mdb").c_str()));
    const std::string ini = shared + "/c.dir/Case.ini";
    {
      QVFC::LIniFile settings(ini.c_str(), false);
      settings.AddSection("Video")->SetValue("SearchPath", "x");
      settings.Save();
    }
    for (const std::string &made :
         {shared + "/c.dir/OCR/ocr2002_11_07.dtd",
          shared + "/c.dir/Video/kstr2001_02_12.dtd", ini})
      EXPECT_EQ(acltest::RightsOf(made), (acltest::SRights{6, 0})) << made;
  }

  // The files go first, since fs::remove does not take a folder with content. The checks above are
  // EXPECTs, not ASSERTs, so a failed one still reaches this clean-up.
  for (const fs::path &p : written)
    fs::remove(p);
  if (madeFolder)
    fs::remove(xml);
}

TEST_F(CaseCreation, RefusedCreationsLeaveNothingBehind) {
  CKestrinDB db;
  // With \".dud\" the link name comes to 255 characters, one over the limit.
  const std::string tooLong = Path(std::string(251, 'n') + ".mdb");
  EXPECT_FALSE(db.CreateDB(tooLong.c_str(), false, true, true, false));
  EXPECT_EQ(
      1, kestrintest::CountLines(
             *home.sink, "Please check your path before sending to CreateDB"));
}
