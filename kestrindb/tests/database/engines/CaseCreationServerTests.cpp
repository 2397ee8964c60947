// Making a new case database on the server with the login stored for it.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "fileutil/files/XErrHandler.h"
#include "platform/devkitcx/CCXException.h"
#include "transcripts/xml/CBundleXMLDoc.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using kestrintest::CaseTest;
namespace fs = std::filesystem;

namespace {
std::string ReadWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CaseCreationOnServer : public CaseTest {
protected:
  void StoreLogin() {
    qv_password_management_writer::CSqlServerPasswordWriter w;
    std::string l, p;
    w.EncryptText(m_user, l);
    w.EncryptText(m_password, p);
    ASSERT_TRUE(w.WriteLoginInfo(m_server, l, p, false));
  }
  long Count(CCorvantisDB &db, const std::string &sql) {
    _variant_t v;
    EXPECT_TRUE(db.ExecuteScalar(sql, v)) << sql;
    return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
  }
};
} // namespace

TEST_P(CaseCreationOnServer, NewCatalogHoldsItsRowsAndKeysAndOpensVerified) {
  StoreLogin();
  // The second name is longer than the engine's identifier limit: it comes back
  // shorter.
  const std::string names[] = {"NewCase_" + std::to_string(getpid()),
                               "NewCase_" + std::to_string(getpid()) + "_" +
                                   std::string(70, 'l')};
  for (const std::string &name : names) {
    CString catalog(name);
    const std::string dataPath =
        Temp() + "/" + std::to_string(name.size()) + "/Case.mdf";
    fs::create_directories(fs::path(dataPath).parent_path());
    CKestrinDB maker;
    m_home->sink->Clear();
    XClearError();
    maker.CreateSqlServerDatabase(catalog, m_server.c_str(), dataPath.c_str(),
                                  false, true, true, nullptr);
    m_catalogs.push_back(catalog.str());
    // Views made before the tables they read would fail first: a normal
    // creation logs no error.
    for (const auto &line : m_home->sink->Lines())
      EXPECT_LT(line.level, CXLOG_ERROR) << line.text;
    EXPECT_FALSE(maker.IsOpen());
    EXPECT_LE(catalog.str().size(), 63u);
    if (name.size() <= 63)
      EXPECT_EQ(name, catalog.str());
    else
      EXPECT_NE(name, catalog.str());

    auto db = Connect(catalog.str());
    EXPECT_EQ(1, Count(*db, "SELECT COUNT(*) FROM CaseInfo WHERE Version = 22 "
                            "AND MinorVersion = 1"));
    EXPECT_EQ(1, Count(*db, "SELECT COUNT(*) FROM QvUser WHERE UserId = 1 AND "
                            "UserLastName = ''"));
    EXPECT_EQ(8, Count(*db, "SELECT COUNT(*) FROM PellavoFlags"));
    EXPECT_EQ(3, Count(*db, "SELECT COUNT(*) FROM DesignationType"));
    EXPECT_EQ(12, Count(*db, "SELECT COUNT(*) FROM NavigationCategory"));
    EXPECT_EQ(9, Count(*db, "SELECT COUNT(*) FROM CustPropType"));
    db.reset();

    CKestrinDB opened;
    UpgradeCallbackPtr none;
    ASSERT_TRUE(opened.Open(m_user.c_str(), m_password.c_str(),
                            catalog.str().c_str(), m_server.c_str(), false,
                            dataPath.c_str(), "Case", true, none));
    EXPECT_EQ(1, IsSecureCase(&opened));
    opened.Close();
    EXPECT_TRUE(fs::is_directory(fs::path(dataPath).replace_extension(".dir") /
                                 "AnnotAttachments"));
    // The case folder's DTDs are the installed ones, copied without a failure.
    const fs::path dir = fs::path(dataPath).replace_extension(".dir");
    const std::string xml = CBundleXMLDoc::FindDtdFolder();
    EXPECT_EQ(ReadWhole(xml + "ocr2002_11_07.dtd"), ReadWhole((dir / "OCR" / "ocr2002_11_07.dtd").string()));
    EXPECT_EQ(ReadWhole(xml + "kstr2001_02_12.dtd"), ReadWhole((dir / "Video" / "kstr2001_02_12.dtd").string()));
    EXPECT_FALSE(ReadWhole(xml + "kstr2001_02_12.dtd").empty());
    EXPECT_NE(std::string("XERR_COPYFILE"), XGetErrorName());
  }
}

TEST_P(CaseCreationOnServer, AFailedInitialRowFailsTheCreationNamingItsTable) {
  StoreLogin();
  CString catalog("Broken_" + std::to_string(getpid()));
  const std::string dataPath = Temp() + "/Broken.mdf";
  CKestrinDB maker;
  maker.SetDefaultUserGuid(
      std::string(60, 'g')); // longer than the user GUID column
  EXPECT_THROW(maker.CreateSqlServerDatabase(catalog, m_server.c_str(),
                                             dataPath.c_str(), false, true,
                                             false, nullptr),
               CCXException);
  CKestrinDB::SetDefaultUserGuid("40C076B7-DE32-4e22-B5A4-66469D8F3E09");
  m_catalogs.push_back(catalog.str());
  EXPECT_EQ(1, Lines("Failed to add the initial rows of QvUser"));
  EXPECT_EQ(0, Lines(std::string(60, 'g')));
}

namespace {
// Every row of every table of the case as text (tables by name, rows in their
// stored order), the case's own values by their column's name; on SQLite the file's schema text
// in its order, its header settings and its checks before them.
std::string DumpCase(CCorvantisDB &db, bool sqlite) {
  auto rows = [&](const std::string &sql) {
    std::string text;
    for (const auto &row : db.GetConnection()->ExecuteWithParams(sql, {}).rows) {
      for (size_t i = 0; i < row.size(); ++i)
        text += (i ? "|" : "") + (row[i].IsNullOrEmpty() ? std::string("<null>") : row[i].ToString());
      text += "\n";
    }
    return text;
  };
  std::string dump;
  std::vector<std::string> tables;
  if (sqlite) {
    dump += rows("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid");
    for (const char *pragma : {"page_size", "page_count", "freelist_count", "user_version", "application_id",
                               "auto_vacuum", "encoding", "journal_mode", "integrity_check",
                               "foreign_key_check"})
      dump += std::string(pragma) + ": " + rows(std::string("PRAGMA ") + pragma);
    for (const auto &row : db.GetConnection()->ExecuteWithParams(
             "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {}).rows)
      tables.push_back(row[0].ToString());
  } else {
    for (const auto &row : db.GetConnection()->ExecuteWithParams(
             "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' AND "
             "table_type = 'BASE TABLE' ORDER BY table_name", {}).rows)
      tables.push_back(row[0].ToString());
  }
  for (const std::string &table : tables)
    dump += table + ":\n" + rows("SELECT * FROM " + table + (sqlite ? " ORDER BY rowid" : ""));
  // Each case has a GUID of its own, and its status is enciphered with a salt of its own.
  for (const char *column : {"GUID", "EncStatus"}) {
    _variant_t value;
    EXPECT_TRUE(db.ExecuteScalar(std::string("SELECT ") + column + " FROM CaseInfo", value));
    const std::string own = value.IsNullOrEmpty() ? std::string() : value.ToString();
    for (size_t at = dump.find(own); !own.empty() && at != std::string::npos; at = dump.find(own, at))
      dump.replace(at, own.size(), std::string("<") + column + ">");
  }
  return dump;
}
} // namespace

// The first new case of a process is made by the schema's statements; the next
// ones from its tables' image where the engine keeps one. Either way the case
// is the same database.
TEST_P(CaseCreationOnServer, ACaseFromTheTablesImageIsTheCaseTheStatementsMake) {
  StoreLogin();
  CKestrinDB::ForgetCaseTablesImage();
  std::vector<std::string> dumps;
  for (int i = 0; i < 3; ++i) {
    CString catalog("Twin_" + std::to_string(getpid()) + "_" + std::to_string(i));
    const std::string dataPath = Temp() + "/twin" + std::to_string(i) + "/Case.mdf";
    fs::create_directories(fs::path(dataPath).parent_path());
    CKestrinDB maker;
    maker.CreateSqlServerDatabase(catalog, m_server.c_str(), dataPath.c_str(), false, true, true, nullptr);
    m_catalogs.push_back(catalog.str());
    auto db = Connect(catalog.str());
    dumps.push_back(DumpCase(*db, !IsPg()));
    db.reset();
    CKestrinDB opened;
    UpgradeCallbackPtr none;
    ASSERT_TRUE(opened.Open(m_user.c_str(), m_password.c_str(), catalog.str().c_str(), m_server.c_str(), false,
                            dataPath.c_str(), "Case", true, none));
    EXPECT_EQ(1, IsSecureCase(&opened));
    opened.Close();
  }
  if (!IsPg()) {
    EXPECT_NE(std::string::npos, dumps[0].find("integrity_check: ok\n")) << dumps[0].substr(0, 2000);
    EXPECT_NE(std::string::npos, dumps[0].find("CREATE TABLE")) << "no schema dumped";
  }
  EXPECT_NE(std::string::npos, dumps[0].find("noflag.bmp")) << "no rows dumped";
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_EQ(dumps[1], dumps[2]);
}

// A case kept open for its creator, made by the statements and then from the image: its
// connection's commits wait for the disk as a new connection's do, its rows are committed,
// and its check reads the case row as an open does.
TEST_P(CaseCreationOnServer, ACaseKeptOpenIsCheckedAndItsCommitsWaitForTheDisk) {
  StoreLogin();
  CKestrinDB::ForgetCaseTablesImage();
  const std::string setting =
      IsPg() ? "SHOW synchronous_commit" : "PRAGMA synchronous";
  for (int i = 0; i < 2; ++i) {
    CString catalog("Kept_" + std::to_string(getpid()) + "_" + std::to_string(i));
    const std::string dataPath = Temp() + "/kept" + std::to_string(i) + "/Case.mdf";
    fs::create_directories(fs::path(dataPath).parent_path());
    CKestrinDB maker;
    maker.CreateSqlServerDatabase(catalog, m_server.c_str(), dataPath.c_str(),
                                  false, true, true, nullptr, true);
    m_catalogs.push_back(catalog.str());
    ASSERT_TRUE(maker.IsOpen()) << i;
    auto db = Connect(catalog.str());
    _variant_t kept, fresh;
    ASSERT_TRUE(maker.ExecuteScalar(setting, kept));
    ASSERT_TRUE(db->ExecuteScalar(setting, fresh));
    EXPECT_EQ(fresh.ToString(), kept.ToString()) << i;
    EXPECT_EQ(8, Count(*db, "SELECT COUNT(*) FROM PellavoFlags")) << i;
    db.reset();
    EXPECT_TRUE(maker.GetCaseGuid().empty());
    ASSERT_TRUE(maker.CheckCreatedCase(dataPath.c_str())) << i;
    EXPECT_FALSE(maker.GetCaseGuid().empty());
    EXPECT_EQ(1, IsSecureCase(&maker));
    maker.Close();
    EXPECT_FALSE(maker.CheckCreatedCase(dataPath.c_str()));
  }
}

// A case kept open whose folder was there before its creation may hold what killed writes
// left: its check takes that back as an open does.
TEST_P(CaseCreationOnServer, ACaseKeptOpenInAFolderThatWasThereTakesBackItsLeftovers) {
  StoreLogin();
  CString catalog("Left_" + std::to_string(getpid()));
  const std::string dataPath = Temp() + "/left/Case.mdf";
  // A staged file no writer holds, as a killed writer leaves it.
  const fs::path staged =
      fs::path(dataPath).replace_extension(".dir") / "Transcripts" / "t.ptx.~staged";
  fs::create_directories(staged.parent_path());
  std::ofstream(staged) << "half";
  CKestrinDB maker;
  maker.CreateSqlServerDatabase(catalog, m_server.c_str(), dataPath.c_str(),
                                false, true, true, nullptr, true);
  m_catalogs.push_back(catalog.str());
  ASSERT_TRUE(maker.CheckCreatedCase(dataPath.c_str()));
  EXPECT_FALSE(fs::exists(staged));
  maker.Close();
}

TAVREL_ENGINE_SUITE(CaseCreationOnServer);

// A creation under an intent notes the name before its database is made: one
// that another process took after the plan gets the next free name, noted first;
// a note that fails makes nothing.
TEST_P(CaseCreationOnServer, ANameTakenAfterItsPlanIsNotedBeforeTheDatabase) {
  StoreLogin();
  const std::string name = "Planned_" + std::to_string(getpid());
  ASSERT_EQ(name, CKestrinDB::PlannedSqlServerCatalog(name, m_server.c_str()));
  auto exists = [&](const std::string &catalog) {
    auto master = Master();
    bool found = false;
    std::string error;
    EXPECT_TRUE(master->GetDialect().Admin(*master)->DatabaseExists(
        catalog, found, error))
        << error;
    return found;
  };
  // Another process takes the planned name first.
  {
    auto master = Master();
    std::string error;
    ASSERT_TRUE(
        master->GetDialect().Admin(*master)->CreateDatabase(name, error))
        << error;
    m_catalogs.push_back(name);
  }
  struct SCase {
    bool answer;
    std::string expected; // the name handed to the note
    bool made;
  };
  const SCase cases[] = {{true, name + "1", true}, {false, name + "2", false}};
  for (const SCase &c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<std::pair<std::string, bool>> noted; // name, there when noted
    CKestrinDB maker;
    maker.SetCatalogNote([&](const std::string &catalog) {
      noted.emplace_back(catalog, exists(catalog));
      return c.answer;
    });
    CString catalog(name);
    const std::string dataPath = Temp() + "/" + c.expected + "/Case.mdf";
    fs::create_directories(fs::path(dataPath).parent_path());
    if (c.made) {
      maker.CreateSqlServerDatabase(catalog, m_server.c_str(), dataPath.c_str(),
                                    false, true, true, nullptr);
      m_catalogs.push_back(catalog.str());
      EXPECT_EQ(c.expected, catalog.str());
    } else {
      EXPECT_THROW(maker.CreateSqlServerDatabase(catalog, m_server.c_str(),
                                                 dataPath.c_str(), false, true,
                                                 true, nullptr),
                   CCXException);
    }
    ASSERT_EQ(1u, noted.size());
    EXPECT_EQ(c.expected, noted[0].first);
    EXPECT_FALSE(noted[0].second);
    EXPECT_EQ(c.made, exists(c.expected));
  }
  // The note serves one creation only.
  CKestrinDB maker;
  int calls = 0;
  maker.SetCatalogNote([&](const std::string &) { return ++calls > 0; });
  CString first(name + "_a"), second(name + "_b");
  for (CString *catalog : {&first, &second}) {
    const std::string dataPath = Temp() + "/" + catalog->str() + "/Case.mdf";
    fs::create_directories(fs::path(dataPath).parent_path());
    maker.CreateSqlServerDatabase(*catalog, m_server.c_str(), dataPath.c_str(),
                                  false, true, true, nullptr);
    m_catalogs.push_back(catalog->str());
  }
  EXPECT_EQ(1, calls);
}
