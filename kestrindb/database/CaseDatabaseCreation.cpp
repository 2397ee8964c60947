// Making a new case database: the path checks, the file and server kinds, the
// initial rows and the case folder beside the database.
#include "CorvantisDB/cloning/CAutoNumberSuspender.h"
#include "CorvantisDB/connection/CMasterDB.h"
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/schema/DBConnParams.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFile.h"
#include "fileutil/files/XFileSys.h"
#include "foundation/text/TextHelpers.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CNetProjectMgr.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/core/KestrinDBHelpers.h"
#include "kestrindb/core/KestrinForeignKeys.h"
#include "kestrindb/core/KestrinInitialRows.h"
#include "kestrindb/properties/CustPropTypeTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/groups/NavigationCategoryManager.h"
#include "kestrindb/entries/TranscriptDesignationQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "transcripts/xml/CBundleXMLDoc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace KS = KestrinSchema;
namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxCatalogBytes = IDbEngineAdmin::kMaxCatalogBytes;

struct SDefaultUser {
  std::mutex lock;
  std::string marker = "QUILTEMBRA";
  std::string guid = "40C076B7-DE32-4e22-B5A4-66469D8F3E09";
};
SDefaultUser &DefaultUser() {
  static SDefaultUser user;
  return user;
}


std::string WithExtension(const std::string &path, const char *extension) {
  return fs::path(path).replace_extension(extension).string();
}

// Whether a file or folder of the name exists, its name in any letter case
// (names were not case-sensitive where case databases were first kept).
bool Found(const std::string &path) {
  XFileStatus status;
  if (XFile::GetStatus(path.c_str(), status))
    return true;
  const fs::path p(path);
  const std::string name = QVFC::LowerCase(p.filename().string());
  std::error_code ec;
  for (fs::directory_iterator
           it(p.parent_path().empty() ? "." : p.parent_path(), ec),
       end;
       !ec && it != end; it.increment(ec))
    if (QVFC::LowerCase(it->path().filename().string()) == name)
      return true;
  return false;
}

struct SPellavoFlag {
  const char *name;
  const char *file;
  const char *help;
};
// The citation service's status flags in their stored order: the rows' ids are 1 to 8, and
// research rows point at "noflag" (6) by default. Names are stored in lower case.
constexpr SPellavoFlag kPellavoFlags[] = {
    {"invalidflag", "invalidflag.bmp",
     "The citation status of this authority could not be read."},
    {"blueh", "blueh.bmp",
     "The authority has history, none of it negative."},
    {"greenc", "greenc.bmp",
     "The authority has citing references, none of them negative."},
    {"redflag", "redflag.bmp",
     "The authority is no longer good law for at least one of its points."},
    {"yellowflag", "yellowflag.bmp",
     "The authority has some negative treatment but has not been reversed or "
     "overruled."},
    {"noflag", "noflag.bmp",
     "The citation service reports no status for this authority."},
    {"bluestripped", "bluestripped.bmp",
     "The authority has been appealed or is pending review."},
    {"overrulingrisk", "overrulingrisk.bmp",
     "The authority relies on an authority that has since been overruled."},
};

constexpr const char *kCaseSubfolders[] = {
    "Exhibits",  "OCR",      "Results",   "Transcripts",     "Research",
    "Pleadings", "Outlines", "users.tbl", "StarAnnotations", "AnnotAttachments",
    "Video"};

// The tables of a new case on the server as the first creation of this process
// made them, with its keys and before any row: every later case on an engine that keeps database
// images (the embedded server) is written from it page for page instead of
// running the schema's statements again. A server keeps none, and its cases
// are made by the statements each time (an image of another engine is not
// put into them).
struct SCaseTablesImage {
  std::mutex lock;
  std::shared_ptr<const ado::DatabaseImage> image;
};
SCaseTablesImage &TablesImageSlot() {
  static SCaseTablesImage slot;
  return slot;
}

std::shared_ptr<const ado::DatabaseImage> CaseTablesImage() {
  SCaseTablesImage &slot = TablesImageSlot();
  std::lock_guard<std::mutex> hold(slot.lock);
  return slot.image;
}

// Taken from the new case once its keys are in, before its rows. A failure to
// take it costs only the speed of later creations.
void KeepCaseTablesImage(CCorvantisDB &session) {
  SCaseTablesImage &slot = TablesImageSlot();
  {
    std::lock_guard<std::mutex> hold(slot.lock);
    if (slot.image)
      return;
  }
  std::shared_ptr<const ado::DatabaseImage> image;
  try {
    image = session.GetConnection()->TakeImage();
  } catch (const ado::ComError &e) {
    CXLogPPWarnF("The tables of the next new case are made anew: %s",
                 e.Description().c_str());
  }
  std::lock_guard<std::mutex> hold(slot.lock);
  if (!slot.image)
    slot.image = std::move(image);
}

void LogCreationError(const std::string &text, const char *signature) {
  if (CXLogEnabled(CXLOG_ERROR))
    CXLogPP(
        CXLOG_ERROR,
        (text + CXLogLocation("CaseDatabaseCreation", 0, signature)).c_str());
}

} // namespace

void CKestrinDB::SetDefaultUserPasswordMarker(const std::string &marker) {
  std::lock_guard<std::mutex> hold(DefaultUser().lock);
  DefaultUser().marker = marker;
}

void CKestrinDB::SetDefaultUserGuid(const std::string &guid) {
  std::lock_guard<std::mutex> hold(DefaultUser().lock);
  DefaultUser().guid = guid;
}

bool CKestrinDB::CheckCreatePath(const char *path, int &code) {
  code = 0;
  const std::string lower = QVFC::LowerCase(path ? path : "");
  const std::string linkName =
      fs::path(lower).filename().replace_extension(".dud").string();
  if (linkName.size() >= 255) {
    code = 1;
    return false;
  }
  const std::string transcripts = lower + "\\" + "Transcripts";
  if (transcripts.size() > 254 ||
      (transcripts + "\\" + "00000000-0000-0000-0000-000000000000.ptx")
              .size() >= 259) {
    code = 2;
    return false;
  }
  return true;
}

bool CKestrinDB::CheckCreateProjectPath(const char *path, int &code) {
  code = 0;
  const std::string given = path ? path : "";
  if (Found(WithExtension(given, ".dud")) ||
      Found(WithExtension(given, ".mdb"))) {
    code = 4;
    return false;
  }
  if (Found(WithExtension(given, ".dir"))) {
    code = 3;
    return false;
  }
  return CheckCreatePath(given.c_str(), code);
}

bool CKestrinDB::CreateCaseFolders(const char *path, bool *madeNow) {
  const fs::path folder = WithExtension(path ? path : "", ".dir");
  // The DTDs come from the program's DTD folder, the one the transcript XML
  // documents read theirs from.
  const fs::path dtds = CBundleXMLDoc::FindDtdFolder();
  bool ok = true;
  auto makeFolder = [&](const fs::path &p) {
    std::error_code ec;
    fs::create_directory(p, ec);
    if (ec && !fs::is_directory(p)) {
      XRaiseErrorFmt("XERR_CREATEDIR", "%s", p.string().c_str());
      CXLogPPErrorF("Failed to create the case folder %s: %s",
                    p.string().c_str(), ec.message().c_str());
      ok = false;
    }
  };
  auto copyDtd = [&](const char *name, const char *into) {
    std::error_code ec;
    const fs::path source = dtds / name, target = folder / into / name;
    ContentFile::Copy(source.string(), target.string(), true, ec);
    // The case works without its DTDs (they are for readers of its XML files
    // outside the program): the failure is a warning, not a failed creation.
    if (ec) {
      XRaiseErrorFmt("XERR_COPYFILE", "%s", source.string().c_str());
      CXLogPPWarnF("Failed to copy the DTD %s to %s: %s",
                    source.string().c_str(), target.string().c_str(),
                    ec.message().c_str());
      ok = false;
    }
  };
  {
    std::error_code ec;
    const bool made = fs::create_directory(folder, ec);
    if (madeNow)
      *madeNow = made;
    if (ec)
      makeFolder(folder);
  }
  for (const char *sub : kCaseSubfolders) {
    makeFolder(folder / sub);
    if (std::string(sub) == "OCR")
      copyDtd("ocr2002_11_07.dtd", "OCR");
  }
  copyDtd("kstr2001_02_12.dtd", "Video");
  return ok;
}

bool CKestrinDB::AddInitialRecords(bool /*spare: read nowhere*/, bool secure) {
  static const char *const kSignature =
      "bool CKestrinDB::AddInitialRecords(bool, bool)";
  bool ok = true;
  // The rows go in one transaction of the caller: after a failed row the rest
  // would be rolled back with it (and a server refuses them), so none is tried.
  // The values are those of one row or more, each of the fields in turn: the
  // rows of a table go in by one statement.
  auto insert = [&](int table, const std::vector<int> &fields,
                    const std::vector<_variant_t> &values) {
    if (!ok)
      return;
    std::string columns, marks;
    for (size_t i = 0; i < fields.size(); ++i) {
      columns += (i ? ", " : "") + GetFieldName(table, fields[i]);
      marks += i ? ", ?" : "(?";
    }
    marks += ")";
    std::string rows = marks;
    for (size_t at = fields.size(); at < values.size(); at += fields.size())
      rows += ", " + marks;
    const std::string sql = "INSERT INTO " + GetTableName(table) + " (" +
                            columns + ") VALUES " + rows;
    std::string error;
    if (!ExecuteNoRecords(sql, values, &error)) {
      LogCreationError("Failed to add the initial rows of " +
                           GetTableName(table) + ": " + error,
                       kSignature);
      ok = false;
    }
  };

  {
    std::string marker, guid;
    {
      std::lock_guard<std::mutex> hold(DefaultUser().lock);
      marker = DefaultUser().marker;
      guid = DefaultUser().guid;
    }
    std::vector<int> fields;
    std::vector<_variant_t> values;
    for (int f = 0; f < GetFieldIndexBound(); ++f) {
      const int kind = GetFieldKind(KS::QVUSER, f);
      if (kind == 0)
        continue;
      fields.push_back(f);
      const std::string name = GetFieldName(KS::QVUSER, f);
      if (name == "UserId")
        values.emplace_back(1L);
      else if (name == "UserRepUserId")
        values.emplace_back(0L);
      else if (name == "UserFirstName")
        values.emplace_back("User");
      else if (name == "UserUserName")
        values.emplace_back("UserTblDefault");
      else if (name == "UserPassword")
        values.emplace_back(marker.c_str());
      else if (name == "UserGUID")
        values.emplace_back(guid.c_str());
      else if (kind == 1 || kind == 7 || kind == 11 || kind == 12)
        values.emplace_back("");
      else
        values.emplace_back(0L);
    }
    insert(KS::QVUSER, fields, values);
  }
  if (!ok)
    return false;

  {
    CCaseQuerySet cases(this, false);
    bool written = false;
    try {
      if (cases.Open(true)) {
        cases.SetVersion(kCurrentVersion);
        cases.SetMinorVersion(kCurrentMinorVersion);
        if (secure)
          cases.SetStatusFlags(2);
        cases.SetGuid(NewGuidString());
        written = !cases.GetGuid().empty() && cases.AddNew();
      }
    } catch (const CCXException &e) {
      LogCXException(e, __FILE__, __LINE__);
    }
    if (!written) {
      LogCreationError("Failed to add the initial rows of " +
                           GetTableName(KS::CASEINFO),
                       kSignature);
      return false;
    }
  }

  {
    std::vector<_variant_t> flags;
    for (const SPellavoFlag &flag : kPellavoFlags)
      for (const char *value : {flag.name, flag.file, flag.help})
        flags.emplace_back(value);
    insert(KS::PELLAVOFLAGS, {1, 2, 3}, flags);
  }

  if (ok && !CDesignationTypeQuerySet::AddDefaultTypes(this)) {
    LogCreationError("Failed to add the initial rows of " +
                         GetTableName(KS::DESIGNATIONTYPE),
                     kSignature);
    ok = false;
  }

  if (ok && !QVNavigationCategory::CNavigationCategoryManager(this)
                 .AddFixedCategoriesToNewCase()) {
    LogCreationError("Failed to add the initial rows of " +
                         GetTableName(KS::NAVIGATIONCATEGORY),
                     kSignature);
    ok = false;
  }

  insert(KS::WIBUILDINFO, {1, 2}, {_variant_t(1L), _variant_t(1L)});
  insert(KS::WIVERSION, {0, 1}, {_variant_t(2L), _variant_t(2L)});

  if (ok && !CCustPropTypeQuerySet::AddAllowedTypesToDB(this))
    ok = false;
  return ok;
}

bool CKestrinDB::CreateDB(const char *path, bool synch, bool unregistered,
                          bool spare, bool secure) {
  static const char *const kSignature =
      "bool CKestrinDB::CreateDB(const char*, bool, bool, bool, bool)";
  int code = 0;
  if (!CheckCreatePath(path, code)) {
    if (CXLogEnabled(CXLOG_WARN))
      CXLogPP(CXLOG_WARN, (std::string("CKestrinDB::CreateDB failed. Please "
                                       "check your path before sending to "
                                       "CreateDB\n\r") +
                           CXLogLocation("CaseDatabaseCreation", 0, kSignature))
                              .c_str());
    return false;
  }
  {
    CCorvantisDBCreator creator;
    creator.SetCreationKeys(KestrinForeignKeys::DescribeCaseForeignKeys(this));
    // The initial rows' commit below puts the tables on the disk with them.
    creator.SetTablesUnsynced(true);
    const bool made = creator.CreateJetDb(path, &GetKestrinSchema());
    creator.ReleaseInterfaces();
    if (!made)
      return false;
  }
  if (!Open(path, false))
    return false;
  // The rows in one transaction: one write of the file, not one per row.
  bool rows = false;
  {
    CTransaction transaction(this);
    rows = AddInitialRecords(spare, secure) && transaction.Commit();
  }
  const bool keys = rows && KestrinForeignKeys::AddCaseForeignKeys(this);
  if (rows && !keys)
    LogCreationError("Failed to add the foreign keys of the new case database.",
                     kSignature);
  if (keys && !unregistered) {
    // Only a project that the settings know already gets its folders and flags;
    // the creation does not depend on it.
    const std::string link = WithExtension(path, ".dud");
    if (!CNetProjectMgr::GetInstance(GetRegistryKey().c_str())
             ->RegisterProject(link.c_str(), synch, nullptr))
      CXLogPPDebugF("CKestrinDB::CreateDB: no project settings for %s",
                    link.c_str());
  }
  Close();
  if (!keys)
    return false;
  CreateCaseFolders(path);
  return true;
}

void CKestrinDB::ForgetCaseTablesImage() {
  SCaseTablesImage &slot = TablesImageSlot();
  std::lock_guard<std::mutex> hold(slot.lock);
  slot.image.reset();
}

std::string CKestrinDB::PlannedSqlServerCatalog(const std::string &catalog,
                                                const char *server,
                                                const SServerLogin *login) {
  const std::string wanted =
      catalog.size() > kMaxCatalogBytes
          ? CCorvantisDBCreator::EnsuredSQLCatalog(catalog.c_str()).str()
          : catalog;
  CMasterDB master;
  CString error;
  const CString name(server ? server : "");
  if (!(login ? master.Initialize(name, *login, error)
              : master.Initialize(name, error, false)))
    ThrowCXExceptionFn(3, "Failed to connect to database.", __FILE__, __LINE__,
                       "%s", error.str().c_str());
  CCorvantisDBCreator names;
  return names.GetUniqueLogicalName(wanted.c_str(), master.GetDB()).str();
}

void CKestrinDB::SetCreationLogin(const SServerLogin &login) {
  m_creationLogin = std::make_unique<SServerLogin>(login);
}

void CKestrinDB::CreateSqlServerDatabase(CString &catalog, const char *server,
                                         const char *dataPath, bool local,
                                         bool spare, bool secure,
                                         const char *caseFolder, bool keepOpen,
                                         bool unsynced) {
  // Asked for this creation only.
  std::function<bool(const std::string &)> note =
      std::exchange(m_catalogNote, nullptr);
  const std::unique_ptr<SServerLogin> given = std::move(m_creationLogin);
  const SServerLogin read =
      given ? *given : CSqlServerPasswordReader().GetLogin(server ? server : "");
  const std::string &login = read.login;
  const std::string &password = read.password;
  if (!local && catalog.str().size() > kMaxCatalogBytes)
    catalog = CCorvantisDBCreator::EnsuredSQLCatalog(catalog.str().c_str());
  bool fromImage = false, handedOn = false;
  m_bCaseFolderMadeNow = false;
  {
    CCorvantisDBCreator creator;
    const std::shared_ptr<const ado::DatabaseImage> image = CaseTablesImage();
    // An image holds the keys; tables made without one are given them below.
    if (!image)
      creator.SetCreationKeys(KestrinForeignKeys::DescribeCaseForeignKeys(this));
    // The initial rows' commit below puts the tables on the disk with them.
    creator.SetTablesUnsynced(true);
    // The case's connection holds it alone from its tables on (see below).
    creator.SetSessionHeldAlone(keepOpen && unsynced && !local);
    creator.SetTablesImage(image.get());
    creator.SetCatalogNote(std::move(note));
    creator.CreateSqlDb(CString(server ? server : ""), catalog, CString(login),
                        CString(password), CString(dataPath ? dataPath : ""),
                        local, &GetKestrinSchema(), caseFolder);
    fromImage = creator.MadeFromImage();
    // The creator's session goes on with the keys and rows below, its commits
    // waiting for the disk again unless it is held alone: opening the new
    // database anew would read its whole schema once more. A local case is
    // attached by the open below.
    if (!local) {
      ISQLServerDBConnParams params;
      params.SetParam("User Id", login);
      params.SetParam("Password", password);
      params.SetParam("Data Source", server ? server : "");
      params.SetParam("Initial Catalog", catalog.str());
      handedOn = creator.HandSessionTo(*this, params);
    }
    creator.ReleaseInterfaces();
  }
  UpgradeCallbackPtr none;
  if (handedOn) {
    m_bAttachedLocalFile = false;
    handedOn = OpenedOnServer(dataPath, "", false, none, EMadeNow::kHandedOn);
  }
  if (!handedOn && !Open(login.c_str(), password.c_str(), catalog.str().c_str(),
                         server, local, dataPath, "", false, none))
    ThrowCXExceptionFn(3, "Failed to open new database.", __FILE__, __LINE__,
                       "%s", catalog.str().c_str());
  // The caller's WaitForDisk puts these commits on the disk with its own; until
  // then the case is the caller's alone.
  if (keepOpen && unsynced && !CommitWithoutWaiting(true))
    CXLogPPInfo("The new case's commits wait for the disk one by one.");
  // The image was taken once its case had all of its keys.
  const bool keys = fromImage || KestrinForeignKeys::AddCaseForeignKeys(this);
  if (keys && !fromImage)
    KeepCaseTablesImage(*this);
  // The rows in one transaction: one commit (one wait for the disk), not one a
  // row; a failure leaves none of them.
  bool rows = false;
  if (keys) {
    CTransaction transaction(this);
    rows = AddInitialRecords(spare, secure) && transaction.Commit();
  }
  if (!keepOpen || !keys || !rows)
    Close();
  if (!keys)
    ThrowCXExceptionFn(3, "Failed to add the foreign keys of the new database.",
                       __FILE__, __LINE__, "%s", catalog.str().c_str());
  if (!rows)
    ThrowCXExceptionFn(3, "Failed to add the initial rows of the new database.",
                       __FILE__, __LINE__, "%s", catalog.str().c_str());
  CreateCaseFolders(dataPath, &m_bCaseFolderMadeNow);
}

bool CKestrinDB::CheckCreatedCase(const char *dataPath) {
  UpgradeCallbackPtr none;
  return CCorvantisDB::IsOpen() &&
         OpenedOnServer(dataPath, "", true, none, EMadeNow::kChecked);
}

// ---- the default rows an upgrade adds to an older case ----

namespace {
bool InsertRow(IKestrinDB &db, int table, const std::vector<int> &fields,
               const std::vector<_variant_t> &values) {
  std::string columns, marks;
  for (size_t i = 0; i < fields.size(); ++i) {
    columns += (i ? ", " : "") + db.GetFieldName(table, fields[i]);
    marks += i ? ", ?" : "?";
  }
  std::string error;
  if (db.ExecuteNoRecords("INSERT INTO " + db.GetTableName(table) + " (" +
                              columns + ") VALUES (" + marks + ")",
                          values, &error))
    return true;
  CXLogPPErrorF("Failed to add a default row of %s: %s",
                db.GetTableName(table).c_str(), error.c_str());
  return false;
}

// The default rows of one table are written in one transaction: a run that dies
// or fails half-way leaves none of them, and the next run writes them all.
template <typename Rows>
bool AllOrNothing(IKestrinDB &db, const char *table, Rows rows) {
  CTransaction transaction(&db);
  if (!rows()) {
    CXLogPPErrorF("The default rows of %s were not written.", table);
    return false;
  }
  if (transaction.Commit())
    return true;
  CXLogPPErrorF("Failed to commit the default rows of %s.", table);
  return false;
}

bool Count(IKestrinDB &db, const std::string &sql,
           const std::vector<_variant_t> &params, int64_t &count) {
  _variant_t v;
  if (!db.ExecuteScalar(sql, params, v) || v.IsNullOrEmpty())
    return false;
  count = v.ToInt64();
  return true;
}
} // namespace

namespace KestrinInitialRows {

// Each missing type by its name, all in one transaction.
bool AddDefaultDesignationTypes(IKestrinDB &db) {
  return AllOrNothing(db, "DesignationType", [&] {
    return CDesignationTypeQuerySet::AddMissingDefaultTypes(&db);
  });
}

bool PutCitationFlagsRight(IKestrinDB &db) {
  return AllOrNothing(db, "PellavoFlags", [&] {
    const std::string table = db.GetTableName(KS::PELLAVOFLAGS);
    const std::string id = db.GetFieldName(KS::PELLAVOFLAGS, 0);
    const std::string name = db.GetFieldName(KS::PELLAVOFLAGS, 1);
    const std::string file = db.GetFieldName(KS::PELLAVOFLAGS, 2);
    const std::string help = db.GetFieldName(KS::PELLAVOFLAGS, 3);
    bool ok = true;
    long rowId = 1;
    for (const SPellavoFlag &flag : kPellavoFlags) {
      const long flagId = rowId++;
      int64_t n = 0;
      if (!Count(db, "SELECT COUNT(*) FROM " + table + " WHERE " + id + " = ?",
                 {_variant_t(flagId)}, n)) {
        ok = false;
        continue;
      }
      std::string error;
      if (n > 0) {
        if (!db.ExecuteNoRecords("UPDATE " + table + " SET " + name + " = ?, " +
                                     file + " = ?, " + help + " = ? WHERE " +
                                     id + " = ?",
                                 {_variant_t(flag.name), _variant_t(flag.file),
                                  _variant_t(flag.help), _variant_t(flagId)},
                                 &error)) {
          CXLogPPErrorF("Failed to put the citation flag %ld right: %s", flagId,
                        error.c_str());
          ok = false;
        }
        continue;
      }
      // A missing row comes back under its own id: research rows point at flags
      // by id.
      CAutoNumberSuspender explicitIds(true, &db, KS::PELLAVOFLAGS);
      ok = explicitIds.IsOk() &&
           InsertRow(db, KS::PELLAVOFLAGS, {0, 1, 2, 3},
                     {_variant_t(flagId), _variant_t(flag.name),
                      _variant_t(flag.file), _variant_t(flag.help)}) &&
           ok;
    }
    return ok;
  });
}

std::string FixedCategoryId(const std::string &name) {
  for (int i = 0; i < QVNavigationCategory::FixedIDs::eCount; ++i)
    if (name == QVNavigationCategory::FixedIDs::At(i).name)
      return QVNavigationCategory::FixedIDs::At(i).id;
  return {};
}

} // namespace KestrinInitialRows
