// Making a new case database file: the path checks, the initial rows and the
// case folder.
#include "kestrindb/CKestrinDB.h"
#include "kestrindb/CaseTblQuerySet.h"
#include "kestrindb/KestrinDBVersionCheck.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
struct CaseCreation : ::testing::Test {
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
} // namespace

TEST_F(CaseCreation, PathChecksMeetTheirLimitsInAnyLetterCase) {
  // The link name is the file name with ".dud"; the transcript path adds
  // "\Transcripts" and a 40-character file name.
  struct Case {
    std::string path;
    bool ok;
    int code;
  };
  const Case cases[] = {
      {"/c/" + std::string(250, 'n') + ".mdb", false,
       2}, // link name of 254 passes its own test
      {"/c/" + std::string(251, 'N') + ".mdb", false, 1}, // 255
      {"/" + std::string(204, 'p'), true, 0},  // transcript file path of 258
      {"/" + std::string(205, 'P'), false, 2}, // 259
  };
  for (const Case &c : cases) {
    int code = -1;
    EXPECT_EQ(c.ok, CKestrinDB::CheckCreatePath(c.path.c_str(), code))
        << c.path.size();
    EXPECT_EQ(c.code, code) << c.path.size();
  }

  int code = -1;
  fs::create_directory(Path("case.dir"));
  EXPECT_FALSE(
      CKestrinDB::CheckCreateProjectPath(Path("Case.mdb").c_str(), code));
  EXPECT_EQ(3, code);
  std::ofstream(Path("case.mdb")) << "x";
  EXPECT_FALSE(
      CKestrinDB::CheckCreateProjectPath(Path("CASE.MDB").c_str(), code));
  EXPECT_EQ(4, code) << "an existing database file outranks the case folder";
  EXPECT_TRUE(
      CKestrinDB::CheckCreateProjectPath(Path("other.mdb").c_str(), code));
  EXPECT_EQ(0, code);
}

TEST_F(CaseCreation, NewCaseFileHoldsItsInitialRowsKeysAndFolder) {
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
    for (const char *sub : {"Exhibits", "OCR", "Results", "Transcripts",
                            "Research", "Pleadings", "Outlines", "users.tbl",
                            "StarAnnotations", "AnnotAttachments", "Video"})
      EXPECT_TRUE(fs::is_directory(dir / sub)) << sub;
  }
  EXPECT_EQ(0, kestrintest::CountLines(*home.sink, "QUILTEMBRA"));
  EXPECT_EQ(0, kestrintest::CountLines(*home.sink, "40C076B7"));
}

TEST_F(CaseCreation, RefusedCreationsLeaveNothingBehind) {
  CKestrinDB db;
  const std::string tooLong = Path(std::string(251, 'n') + ".mdb");
  EXPECT_FALSE(db.CreateDB(tooLong.c_str(), false, true, true, false));
  EXPECT_EQ(
      1, kestrintest::CountLines(
             *home.sink, "Please check your path before sending to CreateDB"));
}
