/*
 * Keeps the word index's bookkeeping in the database: WIBuildInfo holds the builds of the index
 * and WIDocuments a row for each item to be indexed. A build is created, activated, later retired,
 * and at last loses its folders and then its row; Open finds the current one and makes its folders
 * ready. A document row starts as queued, is set to indexed, and is marked removed rather than
 * deleted, so that the index can still be told which document ids to drop. Callers read rows
 * through CQVDBWIDocumentsTableSet, an in-memory copy with a cursor, change statuses there and
 * hand the set back to be stored. Methods that need several statements to hold together run them
 * in one transaction, which is rolled back when they leave without a commit.
 */
#include "kestrindb/properties/CQVWordIndexDBDelegate.h"

#include "CorvantisDB/cloning/CAutoNumberSuspender.h"
#include "CorvantisDB/connection/CSqlProc.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/properties/ContentLockOwner.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/content/ItemNoteQuerySet.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/annotations/KeyFactQuerySet.h"
#include "kestrindb/properties/TitleByType.h"
#include "platform/ado/AdoEngine.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <strings.h>
#include <system_error>

namespace {
namespace fs = std::filesystem;
namespace KS = KestrinSchema;

// Stored SQL: the replacing row, a new build, the activation.
constexpr unsigned kSqlReplaceDocument = 1004;
constexpr unsigned kSqlCreateBuild = 1006;
constexpr unsigned kSqlActivateBuild = 1025;

// Rows of one INSERT of documents: 4 values each, within what every engine keeps prepared, so
// each full statement of a kind is parsed once.
constexpr size_t kDocumentsPerInsert = 500;
// 500 rows of 4 values make 2000 bound values, so raising the row count or adding a column stops
// the compile once the engines' limit is passed.
static_assert(kDocumentsPerInsert * 4 <= ado::kMaxPreparedValues);

// Document statuses as stored in WIDocuments.Status, so the numbers must not change. Queued and
// indexed rows are the live ones; removed rows are listed by GetRemovedDocuments until
// ResetDocuments deletes them together with the purged ones.
constexpr long kQueued = 1, kIndexed = 2, kRemoved = 3, kPurged = 4;
// Build statuses as stored in WIBuildInfo.Status. Active, First, Usable and Rebuild (1, 4, 5, 6)
// count as current. Retired (2) gives up the build folder and keeps the word wheel folder,
// RetiredAll (7) gives up both, and Deleted (3) marks a row whose folders are gone.
constexpr long kBuildUnderConstruction = 0, kBuildActive = 1, kBuildRetired = 2, kBuildDeleted = 3, kBuildFirst = 4,
               kBuildUsable = 5, kBuildRebuild = 6, kBuildRetiredAll = 7;
// The values of WIDocuments.Type that the code singles out; the remaining kinds appear as plain
// numbers in ToDataType and the filter texts.
constexpr uint32_t kRealtimeTranscript = 11, kAnnotationComment = 8, kKeyFact = 10, kItemNote = 12;

// The overloads serve the long status constants and the uint32_t ids. A plain int fits both
// equally well and does not compile, which is why literals are passed as 0L or 2L.
_variant_t V(long value) { return _variant_t(value); }
_variant_t V(uint32_t value) { return _variant_t(static_cast<long>(value)); }

// Null and empty values become 0, so MAX over an empty table or a missing wheel number reads as 0.
// Where 0 and null must be told from a real id, test the variant first.
uint32_t Number(const _variant_t& v) { return v.IsNullOrEmpty() ? 0u : static_cast<uint32_t>(v.ToInt64()); }

// "index" and "index/" both give "index/", so names can be appended directly. An empty folder
// becomes "/", so callers must pass a real one.
std::string WithSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Links are followed, so a link to a missing target counts as absent. The error_code form keeps a
// file system error from throwing; it reads as absent too.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// Whether anything stands at the path, a link (followed or not) included.
bool InPlace(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The live row of an item: queued or indexed.
const char* const kLiveCondition = "LocalId = ? AND Type = ? AND (Status = ? OR Status = ?)";
} // namespace

// ---- the set of rows ----

bool CQVDBWIDocumentsTableSet::OpenRows(const std::string& sql, const std::vector<_variant_t>& params)
{
    // The earlier rows go before anything can fail, so after a false result the set is closed and
    // empty and does not show the rows of the last query.
    Close();
    if (!m_pDB || !m_pDB->IsOpen())
        return false;
    ado::ResultSet result;
    std::string error;
    if (!m_pDB->QueryRows(sql, params, result, &error))
        return false;
    // The columns by name, so a statement may select any of them in any order.
    static const char* const kColumns[] = {"WIDocId", "LocalId", "Type", "Status", "Name"};
    // -1 marks a column the statement did not return. Its field then keeps the value a new SRow
    // starts with, so a set opened without Status has no stored status to offer.
    int index[5] = {-1, -1, -1, -1, -1};
    for (size_t c = 0; c < result.columns.size(); ++c)
        for (int k = 0; k < 5; ++k)
            if (strcasecmp(result.columns[c].name.c_str(), kColumns[k]) == 0)
                index[k] = static_cast<int>(c);
    m_rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        SRow r;
        for (int k = 0; k < 4; ++k)
            if (index[k] >= 0)
                r.values[k] = Number(row[static_cast<size_t>(index[k])]);
        // A null name is not converted; the row's name stays as SRow made it.
        if (index[4] >= 0 && !row[static_cast<size_t>(index[4])].IsNullOrEmpty())
            r.name = row[static_cast<size_t>(index[4])].ToString().c_str();
        m_rows.push_back(std::move(r));
    }
    m_bOpen = true;
    // The cursor already stands on the first row here, so a caller may read at once or call
    // MoveFirst.
    m_nCurrent = 0;
    return true;
}

void CQVDBWIDocumentsTableSet::GetName(CString& out) const
{
    // Past the end or on an empty set the caller gets an empty name, not what was in the string
    // before.
    out = IsValid() ? m_rows[m_nCurrent].name : CString();
}

void CQVDBWIDocumentsTableSet::SetStatus(uint32_t status)
{
    // Changes the copy in memory and leaves the database alone; UpdateDocumentsStatus writes the
    // changed statuses. Index 3 is Status in the column order of OpenRows.
    if (IsValid())
        m_rows[m_nCurrent].values[3] = status;
}

bool CQVDBWIDocumentsTableSet::MoveFirst()
{
    m_nCurrent = 0;
    return IsValid();
}

bool CQVDBWIDocumentsTableSet::MoveNext()
{
    // The check keeps the cursor from running further past the end when it is called again after
    // the last row.
    if (!IsValid())
        return false;
    ++m_nCurrent;
    return IsValid();
}

bool CQVDBWIDocumentsTableSet::Close()
{
    m_rows.clear();
    m_nCurrent = 0;
    m_bOpen = false;
    return true;
}

bool CQVDBWIDocumentsTableSet::Reserved()
{
    CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", "QVWordIndexDBDelegate", __LINE__);
    return false;
}

// ---- statements ----

bool CQVWordIndexDBDelegate::Usable() const { return m_pDB && m_pDB->IsOpen(); }

bool CQVWordIndexDBDelegate::Run(const std::string& sql, const std::vector<_variant_t>& params, std::string* error)
{
    // Receives the message when the caller passed no string. With a closed database the call
    // returns before any message is written, so a false result may come with an empty error.
    std::string text;
    if (!Usable())
        return false;
    return m_pDB->ExecuteNoRecords(sql, params, error ? error : &text);
}

bool CQVWordIndexDBDelegate::Rows(const std::string& sql, const std::vector<_variant_t>& params, ado::ResultSet& rows)
{
    std::string error;
    return Usable() && m_pDB->QueryRows(sql, params, rows, &error);
}

// ---- builds and folders ----

uint32_t CQVWordIndexDBDelegate::Open(const std::string& mainFolder, bool create)
{
    // The steps build on each other: the build and wheel numbers come from the database, the main
    // folder must stand before the wheel folder, lock file and build folder are made in it. A
    // failure returns at once and leaves what was already made, which the next Open finds and
    // uses.
    if (!Usable()) {
        CXLOG_REPORT(CXLOG_ERROR, "Word Index DB Delegate: attempted to open word index client with closed database.");
        return eDbError;
    }
    uint32_t build = 0, wheel = 0, status = 0;
    // Depends on eOk being 0: any other value enters the block and is passed on to the caller
    // unchanged.
    if (const uint32_t result = GetActiveBuildID(build, wheel, status, create)) {
        CXLOG_REPORT(CXLOG_ERROR, "Word Index DB Delegate: could not get active build id from database.");
        return result;
    }
    const std::string folder = WithSeparator(mainFolder);
    std::error_code ec;
    // Makes one level only, so the parent of the main folder must already exist.
    if (!Exists(folder) && !fs::create_directory(folder, ec)) {
        CXLogPPErrorF("Word Index DB Delegate: could not create directory '%s' : %s.", folder.c_str(),
                      ec.message().c_str());
        return eFolderFailed;
    }
    // The wheel folder carries its own number because several builds may share one wheel: builds 4
    // and 5 with wheel 3 both use "wheel.3/".
    const std::string wheelFolder = folder + "wheel." + std::to_string(wheel) + "/";
    if (!Exists(wheelFolder)) {
        // A folder named plain "wheel" is taken over by renaming it to the current wheel number,
        // which keeps its contents. An empty wheel folder is created only when neither name
        // exists.
        const std::string oldWheel = folder + "wheel/";
        if (Exists(oldWheel)) {
            fs::rename(folder + "wheel", folder + "wheel." + std::to_string(wheel), ec);
            if (ec) {
                CXLogPPErrorF("Failed to rename old word wheel folder. czOldWheelDir=%s czWordWheelDir=%s %s",
                              oldWheel.c_str(), wheelFolder.c_str(), ec.message().c_str());
                return eFolderFailed;
            }
        } else if (!fs::create_directory(wheelFolder, ec)) {
            CXLogPPErrorF("Word Index DB Delegate: could not create word wheel directory. czWordWheelDir=%s %s",
                          wheelFolder.c_str(), ec.message().c_str());
            return eFolderFailed;
        }
    }
    const std::string buildLock = folder + "build.mtx";
    if (!Exists(buildLock)) {
        // Append mode creates the file if needed and does not truncate one that another process
        // made after the check. The stream closes at the end of the block; only the file's
        // presence matters here.
        std::ofstream lock(buildLock, std::ios::app | std::ios::binary);
        if (!lock) {
            CXLogPPErrorF("failed to create %s, because %s", buildLock.c_str(),
                          std::error_code(errno, std::generic_category()).message().c_str());
            return eFolderFailed;
        }
    }
    const std::string buildFolder = folder + std::to_string(build) + "/";
    // Index files are made only for a build folder that is missing. An existing folder is taken as
    // it is, without a look at its contents.
    if (!Exists(buildFolder) && !CreateIndexFiles(buildFolder)) {
        CXLogPPErrorF("Word Index DB Delegate: could not create index files at '%s' : %s.", buildFolder.c_str(),
                      m_pFolders ? "the files could not be made" : "no index file operations were given");
        return eFolderFailed;
    }
    return eOk;
}

uint32_t CQVWordIndexDBDelegate::GetActiveBuildID(uint32_t& build, uint32_t& wordWheel, uint32_t& status, bool create)
{
    // Among the builds with a current status the highest id wins: with 5 active, 6 usable and 7
    // under construction the answer is 6, since status 0 is not selected. A failed query returns
    // eDbError and creates nothing, so a database fault is not mistaken for an index without
    // builds.
    ado::ResultSet rows;
    if (!Rows("SELECT BuildId, Status, WordWheelBuildId FROM WIBuildInfo WHERE ((Status = ?) OR (Status = ?) OR "
              "(Status = ?) OR (Status = ?)) ORDER BY BuildId DESC",
              {V(kBuildActive), V(kBuildFirst), V(kBuildUsable), V(kBuildRebuild)}, rows)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open query @ CQVWordIndexDBDelegate::GetActiveBuildID");
        return eDbError;
    }
    if (!rows.rows.empty()) {
        build = Number(rows.rows[0][0]);
        status = Number(rows.rows[0][1]);
        wordWheel = Number(rows.rows[0][2]);
        return eOk;
    }
    // Creates the very first build, with the rebuild flag set. CreateBuild stores it as
    // kBuildFirst, which is among the statuses selected above, so the next call finds it without
    // creating another.
    if (create && CreateBuild(build, wordWheel, true, true)) {
        status = kBuildFirst;
        return eOk;
    }
    CXLOG_REPORT(CXLOG_ERROR, "Unable to acquire the active build id");
    return eNoActiveBuild;
}

uint32_t CQVWordIndexDBDelegate::GetMajorVersion(uint32_t& version)
{
    ado::ResultSet rows;
    // A failed query and an empty table are told apart: the first returns eVersionUnusable and
    // leaves the output alone, the second returns eOk with version 0.
    if (!Rows("SELECT Version FROM WIVersion", {}, rows))
        return eVersionUnusable;
    if (rows.rows.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to find Word Index Version information");
        version = 0;
        return eOk;
    }
    version = Number(rows.rows[0][0]);
    return eOk;
}

uint32_t CQVWordIndexDBDelegate::GetMinorVersion(uint32_t& version)
{
    ado::ResultSet rows;
    // Unlike GetMajorVersion, a failed query also ends in eOk with 0, for instance when the table
    // has no Minor column yet; UpdateVersion adds that column.
    version = 0;
    if (!Rows("SELECT Version, Minor FROM WIVersion", {}, rows) || rows.rows.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to find Word Index Version information");
        return eOk;
    }
    version = Number(rows.rows[0][1]);
    return eOk;
}

bool CQVWordIndexDBDelegate::CreateBuild(uint32_t& build, uint32_t& wordWheel, bool rebuild, bool firstBuild)
{
    if (!Usable())
        return false;
    // The stored procedure adds the row and gives back its id and wheel number. Both outputs are
    // written only after the commit, so on false the caller's variables are unchanged.
    try {
        CTransaction transaction(m_pDB);
        CSqlProc proc(m_pDB, kSqlCreateBuild);
        // A first build counts as current from the start. Any other build begins as under
        // construction (0), so GetActiveBuildID passes over it until ActivateBuild or a status
        // change makes it current.
        proc.SetParamLong("BuildStatus", firstBuild ? kBuildFirst : 0);
        proc.SetParamLong("REBUILD", rebuild ? 1 : 0);
        proc.SetParamLong("ACTIVE", kBuildActive);
        proc.SetParamLong("FIRST", kBuildFirst);
        proc.SetParamLong("USABLE", kBuildUsable);
        proc.SetParamLong("REBUILD_REQUIRED", kBuildRebuild);
        if (!proc.Execute())
            return false;
        const _variant_t newBuild = proc.GetResultValue("BuildId");
        const _variant_t newWheel = proc.GetResultValue("WordWheelBuildId");
        // The id is tested as a variant because Number would turn a null into build 0. Returning
        // here without a commit takes the new row back.
        if (newBuild.IsNullOrEmpty() || !transaction.Commit())
            return false;
        build = Number(newBuild);
        wordWheel = Number(newWheel);
        return true;
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CQVWordIndexDBDelegate::CreateBuild: %s", e.Description().c_str());
        return false;
    }
}

bool CQVWordIndexDBDelegate::ActivateBuild(uint32_t build, uint32_t wordWheel)
{
    if (!Usable())
        return false;
    // Activating the build and retiring the others belong in one transaction, so that no reader
    // finds the index without an active build. The procedure is given both retiring statuses;
    // RemoveRetiredBuilds later reads from the stored one whether the word wheel folder goes too.
    try {
        CTransaction transaction(m_pDB);
        CSqlProc proc(m_pDB, kSqlActivateBuild);
        proc.SetParamLong("BUILD_ID", static_cast<long>(build));
        proc.SetParamLong("ACTIVE", kBuildActive);
        proc.SetParamLong("REMOVE", kBuildRetired);
        proc.SetParamLong("REMOVE_ALL", kBuildRetiredAll);
        proc.SetParamLong("WORD_WHEEL_BUILD_ID", static_cast<long>(wordWheel));
        // A build without a row would retire the active one and leave none: rolled back.
        if (!proc.Execute() || proc.GetResultLong("UpdateSuccess") != 1)
            return false;
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CQVWordIndexDBDelegate::ActivateBuild: %s", e.Description().c_str());
        return false;
    }
}

// Makes a build with a given id current, whether or not it has a row, and retires the rest in the
// same transaction. With useStatus the row gets the caller's status in place of kBuildActive; pass
// one that GetActiveBuildID selects, or the index has no current build afterwards.
bool CQVWordIndexDBDelegate::ForceActiveBuildID(uint32_t build, uint32_t wordWheel, bool useStatus, uint32_t status)
{
    if (!Usable())
        return false;
    const long stored = useStatus ? static_cast<long>(status) : kBuildActive;
    const _variant_t id = V(build);
    std::string error;
    try {
        CTransaction transaction(m_pDB);
        {
            // Moves the table's numbering past the id, so a later build gets a fresh one.
            CAutoNumberSuspender explicitIds(true, m_pDB, KS::WIBUILDINFO);
            // Without the suspension the table would number the inserted row itself and the given
            // id could not be stored. The inner block ends the suspension before the other rows
            // are updated and the transaction commits.
            if (!explicitIds.IsOk()) {
                CXLOG_REPORT(CXLOG_ERROR, "Failed to turn off auto number for WI Build info table.");
                return false;
            }
            _variant_t found;
            // The row may exist already, and a second insert of its id must not be tried. An
            // existing row gets just the new status and keeps its wheel number; wordWheel is used
            // for an inserted row.
            bool ok = m_pDB->ExecuteScalar("SELECT COUNT(*) FROM WIBuildInfo WHERE BuildId = ?", {id}, found);
            if (ok && found.ToInt64() > 0)
                ok = Run("UPDATE WIBuildInfo SET Status = ? WHERE BuildId = ?", {V(stored), id}, &error);
            else if (ok)
                ok = Run("INSERT INTO WIBuildInfo (BuildId, Status, WordWheelBuildId) VALUES (?, ?, ?)",
                         {id, V(stored), V(wordWheel)}, &error);
            if (!ok) {
                CXLogPPErrorF("CQVWordIndexDBDelegate::ForceActiveBuildID: %s", error.c_str());
                return false;
            }
        }
        // Runs after the wanted row is in place and excludes it by id. The other rows become
        // kBuildRetired, the status that leaves the word wheel folders standing.
        if (!Run("UPDATE WIBuildInfo SET Status = ? WHERE NOT (BuildId = ?)", {V(kBuildRetired), id}, &error)) {
            CXLogPPErrorF("CQVWordIndexDBDelegate::ForceActiveBuildID: %s", error.c_str());
            return false;
        }
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CQVWordIndexDBDelegate::ForceActiveBuildID: %s", e.Description().c_str());
        return false;
    }
}

bool CQVWordIndexDBDelegate::BeginTransaction()
{
    // On true the caller owes a CommitTransaction or RollbackTransaction; nothing here ends the
    // transaction by itself.
    if (!m_pDB || !m_pDB->IsOpen())
        return false;
    m_pDB->BeginTransaction();
    return true;
}

bool CQVWordIndexDBDelegate::CommitTransaction()
{
    return m_pDB && m_pDB->CommitTransaction();
}

bool CQVWordIndexDBDelegate::RollbackTransaction()
{
    if (!m_pDB)
        return false;
    m_pDB->RollbackTransaction();
    return true;
}

bool CQVWordIndexDBDelegate::SetBuildStatus(uint32_t build, uint32_t status)
{
    return m_pDB && Run("UPDATE WIBuildInfo SET Status = ? WHERE BuildId = ?", {V(status), V(build)});
}

bool CQVWordIndexDBDelegate::RemoveRetiredBuilds(const std::string& mainFolder)
{
    // Works in three steps that can be interrupted: remove the folders, mark the row as deleted,
    // delete the marked rows. A row whose folders could not be removed keeps its retired status,
    // so the next run tries again.
    ado::ResultSet rows;
    if (!Rows("SELECT BuildId, Status, WordWheelBuildId FROM WIBuildInfo WHERE Status = ? OR Status = ?",
              {V(kBuildRetired), V(kBuildRetiredAll)}, rows))
        return false;
    const std::string folder = WithSeparator(mainFolder);
    for (const auto& row : rows.rows) {
        const uint32_t build = Number(row[0]), status = Number(row[1]), wheel = Number(row[2]);
        // The folders are named without their closing slash, through which a link would be
        // followed: a link in a folder's place goes as a link.
        const std::string buildFolder = folder + std::to_string(build);
        const std::string wheelFolder = folder + "wheel." + std::to_string(wheel);
        // A folder that is already gone counts as done, which lets a repeated run finish a row
        // after an interruption. Without folder operations DeleteIndexFolder returns false and the
        // row stays.
        const bool buildDone = !InPlace(buildFolder) || DeleteIndexFolder(buildFolder + "/");
        StepHook::Reached("retired build folder removed");
        // Build 5 with wheel 2 and status Retired loses folder "5" and keeps "wheel.2", which
        // another build may use. With status RetiredAll both go. When two such rows name the same
        // wheel, the second finds it gone and counts it as done.
        bool wheelDone = status == static_cast<uint32_t>(kBuildRetired) || !InPlace(wheelFolder);
        // The wheel folder waits until the build folder is gone, so a build that could not be
        // removed does not stand without its wheel.
        if (!wheelDone && buildDone) {
            std::error_code ec;
            fs::remove_all(wheelFolder, ec);
            if (ec)
                CXLogPPInfoF("Failed to delete word wheel folder. czWordWheelFolder=%s iResult=%d",
                             (wheelFolder + "/").c_str(), ec.value());
            else
                wheelDone = true;
        }
        // The row is the record of which folders are left to remove, so it is marked only when
        // neither of them still needs removing.
        if (buildDone && wheelDone)
            Run("UPDATE WIBuildInfo SET Status = ? WHERE BuildId = ?", {V(kBuildDeleted), V(build)});
    }
    StepHook::Reached("retired builds marked");
    // Also the rows of an earlier run that was killed before it deleted them.
    return Run("DELETE FROM WIBuildInfo WHERE Status = ?", {V(kBuildDeleted)});
}

// Call it when no build is in progress: each row still under construction is taken as abandoned.
// If build 8 with wheel 3 is unfinished and the active build 7 also has wheel 3, build 8 becomes
// Retired and "wheel.3" survives; if no current build has wheel 3, it becomes RetiredAll and
// RemoveRetiredBuilds takes the wheel folder as well.
bool CQVWordIndexDBDelegate::RetireUnfinishedBuilds()
{
    // The statuses are the text's own: a bound value as the result of CASE has no type on
    // PostgreSQL.
    const std::string current = std::to_string(kBuildActive) + ", " + std::to_string(kBuildFirst) + ", " +
                                std::to_string(kBuildUsable) + ", " + std::to_string(kBuildRebuild);
    return m_pDB &&
           Run("UPDATE WIBuildInfo SET Status = CASE WHEN EXISTS (SELECT 1 FROM WIBuildInfo c WHERE "
               "c.WordWheelBuildId = WIBuildInfo.WordWheelBuildId AND c.Status IN (" + current + ")) THEN " +
                   std::to_string(kBuildRetired) + " ELSE " + std::to_string(kBuildRetiredAll) + " END WHERE Status = ?",
               {V(kBuildUnderConstruction)});
}

// ---- document rows ----

bool CQVWordIndexDBDelegate::LiveDocId(uint32_t id, uint32_t type, uint32_t& docId)
{
    ado::ResultSet rows;
    if (!Rows(std::string("SELECT WIDocId FROM WIDocuments WHERE ") + kLiveCondition,
              {V(id), V(type), V(kQueued), V(kIndexed)}, rows))
        return false;
    // No live row is a success with id 0; false is kept for a failed query. IsDocumentIndexed and
    // GetDocumentId rely on that difference.
    docId = rows.rows.empty() ? 0 : Number(rows.rows[0][0]);
    return true;
}

// True for a queued row as well as an indexed one, so it tells that the item is known to the
// index, not that its text can be searched yet. A failed query also gives false.
bool CQVWordIndexDBDelegate::IsDocumentIndexed(uint32_t id, uint32_t type)
{
    uint32_t docId = 0;
    return LiveDocId(id, type, docId) && docId != 0;
}

// Two results are no ids: 0 when the item has no live row and 0xFFFFFFFF when the query failed.
// Check for both before using the value.
uint32_t CQVWordIndexDBDelegate::GetDocumentId(uint32_t id, uint32_t type)
{
    uint32_t docId = 0;
    return LiveDocId(id, type, docId) ? docId : 0xFFFFFFFFu;
}

bool CQVWordIndexDBDelegate::AddDocument(uint32_t id, uint32_t type, const std::string& name)
{
    if (!Usable())
        return false;
    // Schema fields 1 to 4 are LocalId, Type, Status and Name, and the values below are bound in
    // that order. No live row of the same item is looked for, so a caller that may already have
    // one should use ReplaceDocument.
    auto column = [this](int field) { return m_pDB->GetFieldName(KS::WIDOCUMENTS, field); };
    const std::string sql = "INSERT INTO WIDocuments (" + column(1) + ", " + column(2) + ", " + column(3) + ", " +
                            column(4) + ") VALUES (?, ?, ?, ?)";
    return Run(sql, {V(id), V(type), V(kQueued), _variant_t(name)});
}

bool CQVWordIndexDBDelegate::AddDocuments(uint32_t type, const std::vector<std::pair<uint32_t, std::string>>& rows)
{
    if (!Usable())
        return false;
    auto column = [this](int field) { return m_pDB->GetFieldName(KS::WIDOCUMENTS, field); };
    const std::string head = "INSERT INTO WIDocuments (" + column(1) + ", " + column(2) + ", " + column(3) + ", " +
                             column(4) + ") VALUES ";
    bool all = true;
    // 1200 rows go out as statements of 500, 500 and 200, so two statement texts serve them all.
    // An empty list runs nothing and returns true.
    for (size_t first = 0; first < rows.size(); first += kDocumentsPerInsert) {
        const size_t count = std::min(kDocumentsPerInsert, rows.size() - first);
        std::string sql = head;
        // 14 is the length of ", (?, ?, ?, ?)", the text added for each row, so the string does
        // not grow while the loop runs.
        sql.reserve(head.size() + count * 14);
        std::vector<_variant_t> params;
        params.reserve(count * 4);
        for (size_t i = 0; i < count; ++i) {
            const auto& row = rows[first + i];
            sql += i ? ", (?, ?, ?, ?)" : "(?, ?, ?, ?)";
            params.push_back(V(row.first));
            params.push_back(V(type));
            params.push_back(V(kQueued));
            params.emplace_back(row.second);
        }
        if (Run(sql, params))
            continue;
        // When the block fails, its rows are tried one by one, so one bad row does not cost the
        // other 499. AddDocument stands before "&& all" so that it still runs after an earlier
        // failure; false then means that at least one row is missing, while the others stay in.
        for (size_t i = 0; i < count; ++i)
            all = AddDocument(rows[first + i].first, type, rows[first + i].second) && all;
    }
    return all;
}

bool CQVWordIndexDBDelegate::RemoveDocument(uint32_t id, uint32_t type)
{
    uint32_t docId = 0;
    // An item without a live row gives false, so a second removal of the same item fails. The row
    // is marked and kept, because its WIDocId is needed to take the document out of the index.
    if (!LiveDocId(id, type, docId) || docId == 0)
        return false;
    return Run("UPDATE WIDocuments SET Status = ? WHERE WIDocId = ?", {V(kRemoved), V(docId)});
}

bool CQVWordIndexDBDelegate::ReplaceDocument(uint32_t id, uint32_t type, const std::string* newName)
{
    // Changed content gets a new document id: the old row is marked removed, so its id leaves the
    // index, and a new row is queued under a fresh id. Without a live row nothing is written and
    // false comes back; AddDocument serves that case.
    ado::ResultSet live;
    if (!Rows(std::string("SELECT WIDocId, LocalId, Type, Status, Name FROM WIDocuments WHERE ") + kLiveCondition,
              {V(id), V(type), V(kQueued), V(kIndexed)}, live) ||
        live.rows.empty())
        return false;
    const _variant_t oldDocId = live.rows[0][0];
    std::string error;
    try {
        CTransaction transaction(m_pDB);
        // The marking and the new row share the transaction. If the procedure fails afterwards,
        // the old row is live again and the item stays in the index.
        if (!Run("UPDATE WIDocuments SET Status = ? WHERE WIDocId = ?", {V(kRemoved), oldDocId}, &error)) {
            CXLogPPErrorF("CQVWordIndexDBDelegate::ReplaceDocument: %s", error.c_str());
            return false;
        }
        // The stored procedure copies the old row's name; a new name is written bound after it.
        CSqlProc proc(m_pDB, kSqlReplaceDocument);
        proc.SetParamLong("LocalId", static_cast<long>(id));
        proc.SetParamLong("DocType", static_cast<long>(type));
        proc.SetParamLong("Status", kQueued);
        proc.SetParamLong("OldDocId", static_cast<long>(Number(oldDocId)));
        if (!proc.Execute())
            return false;
        const _variant_t newDocId = proc.GetResultValue("NewDocId");
        // A missing or zero id means there is no new row to work with. Leaving here takes back the
        // removal of the old one too.
        if (newDocId.IsNullOrEmpty() || Number(newDocId) == 0)
            return false;
        if (newName && !Run("UPDATE WIDocuments SET Name = ? WHERE WIDocId = ?", {_variant_t(*newName), newDocId},
                            &error)) {
            CXLogPPErrorF("CQVWordIndexDBDelegate::ReplaceDocument: %s", error.c_str());
            return false;
        }
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CQVWordIndexDBDelegate::ReplaceDocument: %s", e.Description().c_str());
        return false;
    }
}

bool CQVWordIndexDBDelegate::ResetDocuments(bool reset, bool purge)
{
    // Either flag is enough for the requeueing below; purge additionally deletes the rows whose
    // content is gone. With neither flag nothing is touched.
    if (!reset && !purge)
        return true;
    bool ok = true;
    if (purge) {
        ok = DeleteOrphanRows();
        ok = DeleteOrphanAnnotationRows() && ok;
    }
    // Afterwards GetRemovedDocuments no longer lists these ids, so a caller that must still drop
    // them from an existing index has to read them first.
    ok = Run("DELETE FROM WIDocuments WHERE (Status = ?) OR (Status = ?)", {V(kRemoved), V(kPurged)}) && ok;
    // Indexed rows go back to the queue, so OpenDocumentsToIndex offers them again. Each step runs
    // even when an earlier one failed, and the result is true only if they all succeeded.
    ok = Run("UPDATE WIDocuments SET Status = ? WHERE (Status = ?)", {V(kQueued), V(kIndexed)}) && ok;
    return ok;
}

bool CQVWordIndexDBDelegate::DeleteOrphanRows()
{
    if (!Usable())
        return false;
    // A content table with the document kinds whose LocalId points into it; 0 as the second kind
    // means there is only one.
    struct SContent {
        int32_t table;
        uint32_t kinds[2];
    };
    static const SContent kContent[] = {
        {KS::TRANSCRIPT, {1, kRealtimeTranscript}}, {KS::DOCUMENT, {2, 5}}, {KS::RESEARCH, {3, 7}},
        {KS::PLEADING, {4, 6}},                     {KS::CHARACTER, {9, 0}}, {KS::KEYFACT, {kKeyFact, 0}},
    };
    bool ok = true;
    for (const SContent& c : kContent) {
        const std::string table = m_pDB->GetTableName(c.table);
        // Field 0 serves as the table's key. It is qualified with the table name so that inside
        // the subquery it cannot be read as a column of WIDocuments.
        const std::string key = table + "." + m_pDB->GetFieldName(c.table, 0);
        std::string kinds = "(WIDocuments.Type = ?)";
        std::vector<_variant_t> params{V(c.kinds[0])};
        if (c.kinds[1]) {
            kinds = "((WIDocuments.Type = ?) OR (WIDocuments.Type = ?))";
            params.push_back(V(c.kinds[1]));
        }
        // For the entry {2, 5} this deletes the rows of type 2 or 5 whose LocalId has no row in
        // the DOCUMENT table. The kind test is essential: the same LocalId may belong to an item
        // of another kind.
        ok = Run("DELETE FROM WIDocuments WHERE " + kinds + " AND NOT EXISTS (SELECT 1 FROM " + table + " WHERE " +
                     key + " = WIDocuments.LocalId)",
                 params) &&
             ok;
    }
    return ok;
}

bool CQVWordIndexDBDelegate::DeleteOrphanAnnotationRows()
{
    // The annotation's own row is not enough. One that is attached to no transcript, document,
    // pleading or research item also loses its comment row here.
    return Run("DELETE FROM WIDocuments WHERE (WIDocuments.Type = ?) AND NOT EXISTS (SELECT 1 FROM Annotation "
               "WHERE Annotation.AnnotationId = WIDocuments.LocalId AND (Annotation.TranscriptId IS NOT NULL OR "
               "Annotation.DocumentId IS NOT NULL OR Annotation.PleadingId IS NOT NULL OR Annotation.ResearchId IS "
               "NOT NULL))",
               {V(kAnnotationComment)});
}

bool CQVWordIndexDBDelegate::GetLocalIds(uint32_t type, std::vector<uint32_t>& ids)
{
    // Cleared before the query, so a failure leaves an empty list and not the ids of an earlier
    // call.
    ids.clear();
    ado::ResultSet rows;
    if (!Rows("SELECT LocalId FROM WIDocuments WHERE Type = ? AND (Status = ? OR Status = ?) ORDER BY LocalId",
              {V(type), V(kQueued), V(kIndexed)}, rows))
        return false;
    ids.reserve(rows.rows.size());
    for (const auto& row : rows.rows)
        ids.push_back(Number(row[0]));
    return true;
}

uint32_t CQVWordIndexDBDelegate::GetLastDocumentId()
{
    ado::ResultSet rows;
    // MAX gives one row with a null for an empty table, which Number turns into 0. A failed query
    // gives 0 as well, so 0 does not prove that the table is empty.
    if (!Rows("SELECT MAX(WIDocId) FROM WIDocuments", {}, rows) || rows.rows.empty())
        return 0;
    return Number(rows.rows[0][0]);
}

bool CQVWordIndexDBDelegate::SetDocumentStatus(uint32_t docId, uint32_t status)
{
    // Removed and purged are written whatever the row holds. Other statuses leave such rows alone:
    // if an item is removed while it is being indexed, the later change to indexed does not bring
    // its row back to life.
    if (status == static_cast<uint32_t>(kRemoved) || status == static_cast<uint32_t>(kPurged))
        return Run("UPDATE WIDocuments SET Status = ? WHERE (WIDocuments.WIDocId = ?)", {V(status), V(docId)});
    return Run("UPDATE WIDocuments SET Status = ? WHERE (WIDocuments.WIDocId = ?) AND (Status <> ?) AND (Status <> ?)",
               {V(status), V(docId), V(kRemoved), V(kPurged)});
}

bool CQVWordIndexDBDelegate::UpdateDocumentsStatus(CQVDBWIDocumentsTableSet* set)
{
    // A missing or empty set has nothing to store and counts as success, even with a closed
    // database. The walk below leaves the cursor past the last row.
    if (!set || !set->MoveFirst())
        return true;
    if (!Usable())
        return false;
    // One statement per status and block of rows, not per row; all of it or none.
    std::map<uint32_t, std::vector<uint32_t>> byStatus;
    // Grouping by status lets one statement serve many rows: 1200 rows set to indexed and 3 set to
    // purged take 3 + 1 = 4 updates. The body may run first because MoveFirst has just found a
    // row.
    do
        byStatus[set->GetStatus()].push_back(set->GetDocId());
    while (set->MoveNext());
    constexpr size_t kBlock = 500;
    try {
        CTransaction transaction(m_pDB);
        std::string error;
        for (const auto& [status, docIds] : byStatus)
            for (size_t from = 0; from < docIds.size(); from += kBlock) {
                const size_t to = std::min(docIds.size(), from + kBlock);
                std::string markers;
                // The status comes first because its marker in SET stands before those of the IN
                // list; the values are bound by position.
                std::vector<_variant_t> params{V(status)};
                for (size_t i = from; i < to; ++i) {
                    markers += markers.empty() ? "?" : ",?";
                    params.push_back(V(docIds[i]));
                }
                if (!Run("UPDATE WIDocuments SET Status = ? WHERE WIDocId IN (" + markers + ")", params, &error)) {
                    CXLogPPErrorF("CQVWordIndexDBDelegate::UpdateDocumentsStatus: %s", error.c_str());
                    return false;
                }
            }
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CQVWordIndexDBDelegate::UpdateDocumentsStatus: %s", e.Description().c_str());
        return false;
    }
}

bool CQVWordIndexDBDelegate::RemoveRealtimeDocumentsFromDatabase(const std::vector<uint32_t>& ids)
{
    CXLOG_REPORT(CXLOG_DEBUG, "bool CQVWordIndexDBDelegate::RemoveRealtimeDocumentsFromDatabase(const "
                              "std::vector<uint32_t>&)");
    // An empty IN list is not valid SQL on common engines, so no ids means nothing to do.
    if (ids.empty())
        return true;
    std::string markers;
    // Status and type are bound ahead of the ids, in the order of their markers. The type test
    // keeps items of other kinds with the same local ids untouched.
    std::vector<_variant_t> params{V(kRemoved), V(kRealtimeTranscript)};
    for (uint32_t id : ids) {
        markers += markers.empty() ? "?" : ",?";
        params.push_back(V(id));
    }
    return Run("UPDATE WIDocuments SET Status = ? WHERE Type = ? AND LocalId IN (" + markers + ")", params);
}

bool CQVWordIndexDBDelegate::UpdateVersion()
{
    if (!Usable())
        return false;
    // The column must exist before the second update can name it, so this step has to come first.
    if (!m_pDB->EnsureColumn(KS::WIVERSION, 1)) {
        CXLogPPErrorF("Could not add Minor version column to table WIVersion Error: %s",
                      "the column could not be added");
        return false;
    }
    // Both updates run even if the first fails, and success needs both. They change existing rows
    // and insert none, so an empty WIVersion still reads as version 0.
    const bool version = Run("UPDATE WIVersion SET Version = ?", {V(2L)});
    const bool minor = Run("UPDATE WIVersion SET Minor = ?", {V(2L)});
    return version && minor;
}

// ---- sets of rows ----

CQVDBWIDocumentsTableSet* CQVWordIndexDBDelegate::CreateDocumentsTableSet() { return new CQVDBWIDocumentsTableSet(m_pDB); }

bool CQVWordIndexDBDelegate::OpenDocumentsToIndex(CQVDBWIDocumentsTableSet* set, bool includeIndexed)
{
    if (!set)
        return false;
    // With includeIndexed the indexed rows come along for a full pass; otherwise only those still
    // waiting. Both run in order of document id, the order in which the rows were numbered.
    if (includeIndexed)
        return set->OpenRows("SELECT WIDocId, LocalId, Type, Status, Name FROM WIDocuments WHERE Status = ? OR "
                             "Status = ? ORDER BY WIDocId",
                             {V(kQueued), V(kIndexed)});
    return set->OpenRows("SELECT WIDocId, LocalId, Type, Status, Name FROM WIDocuments WHERE Status = ? ORDER BY "
                         "WIDocId",
                         {V(kQueued)});
}

bool CQVWordIndexDBDelegate::GetRealtimeFilesToIndex(CQVDBWIDocumentsTableSet* set)
{
    CXLOG_REPORT(CXLOG_DEBUG, "bool CQVWordIndexDBDelegate::GetRealtimeFilesToIndex(CQVDBWIDocumentsTableSet*)");
    // The real-time transcripts this program holds locked: the rows of its content-lock owner.
    return set && set->OpenRows("SELECT WIDocId, LocalId, Type, Status, Name FROM WIDocuments WHERE (Status = ? OR "
                                "Status = ?) AND Type = ? AND LocalId IN (SELECT ContentId FROM ContentLocks WHERE "
                                "ContentType = ? AND LockOwner = ?) ORDER BY WIDocId",
                                {V(kQueued), V(kIndexed), V(kRealtimeTranscript), V(0L),
                                 _variant_t(GetContentLockOwner().str())});
}

bool CQVWordIndexDBDelegate::GetRemovedDocuments(CQVDBWIDocumentsTableSet* set, std::set<uint32_t>& docIds)
{
    if (!set || !set->OpenRows("SELECT WIDocId, LocalId, Type, Status, Name FROM WIDocuments WHERE Status = ? ORDER "
                               "BY WIDocId",
                               {V(kRemoved)}))
        return false;
    // The ids are added to what the caller's set already holds. True with nothing added means that
    // no row is marked removed.
    if (set->MoveFirst())
        do
            docIds.insert(set->GetDocId());
        while (set->MoveNext());
    return true;
}

bool CQVWordIndexDBDelegate::OpenLiveDocumentsByType(CQVDBWIDocumentsTableSet* set)
{
    // Status and Name are not selected, so GetStatus and GetName tell nothing about these rows.
    // Give each row a status with SetStatus before such a set goes to UpdateDocumentsStatus.
    return set && set->OpenRows("SELECT WIDocId, LocalId, Type FROM WIDocuments WHERE (Status = ? OR Status = ?) "
                                "ORDER BY Type, LocalId",
                                {V(kQueued), V(kIndexed)});
}

uint32_t CQVWordIndexDBDelegate::OpenIndexedDocument(CQVDBWIDocumentsTableSet* set, uint32_t type, uint32_t id)
{
    // No matching row still gives eOk; whether the item is indexed shows in MoveFirst. Queued rows
    // do not match here, unlike in IsDocumentIndexed. The parameters come as type and id but are
    // bound as id and type.
    if (!set || !set->OpenRows("SELECT WIDocId FROM WIDocuments WHERE LocalId = ? AND Type = ? AND Status = ?",
                               {V(id), V(type), V(kIndexed)}))
        return eQueryFailed;
    return eOk;
}

uint32_t CQVWordIndexDBDelegate::OpenAllDocuments(CQVDBWIDocumentsTableSet* set)
{
    // Takes the rows of every status, removed and purged included, in no fixed order and without
    // names.
    if (!set || !set->OpenRows("SELECT WIDocId, LocalId, Type, Status FROM WIDocuments", {}))
        return eQueryFailed;
    return eOk;
}

std::string CQVWordIndexDBDelegate::BuildKindCondition(uint32_t kinds, uint32_t coveredKinds, bool withMainKinds)
{
    // Turns the kind bits into tests joined by OR. Bits in coveredKinds get no test for the main
    // kinds, since another part of the search covers them: kinds 0x13 with 0x02 covered gives
    // "a.Type = 1 OR a.Type = 11 OR a.Type = 8". The result is empty when no set bit has a test,
    // so callers must be ready to leave it out.
    if (kinds == 0)
        return "a.Type = 0";
    std::string text;
    auto add = [&text](const std::string& alternative) { text += (text.empty() ? "" : " OR ") + alternative; };
    if (withMainKinds) {
        auto wanted = [&](uint32_t bit) { return (kinds & bit) && !(coveredKinds & bit); };
        // Bit 0x40 excludes real-time transcripts, so type 11 is then left out of the transcript
        // test.
        if (wanted(0x01))
            add(kinds & 0x40 ? "a.Type = 1" : "a.Type = 1 OR a.Type = 11");
        if (wanted(0x02))
            add("a.Type = 2 OR a.Type = 5");
        if (wanted(0x04))
            add("a.Type = 7 OR a.Type = 3");
        if (wanted(0x08))
            add("a.Type = 6 OR a.Type = 4");
    }
    if (kinds & 0x10)
        add("a.Type = 8");
    if (kinds & 0x20)
        add("a.Type = 10");
    if (kinds & 0x80)
        add("a.Type = 12");
    return text;
}

bool CQVWordIndexDBDelegate::ComposeDocumentFilter(const uint32_t* groupId, const uint32_t* type, uint32_t kinds,
                                                   uint32_t coveredKinds, bool filterListsInUse, std::string& sql,
                                                   std::vector<_variant_t>& params)
{
    // Picks one statement from the group, the single type and the kind bits. Values are bound by
    // position, so a change to a text must be matched in params. On false both outputs are empty.
    sql.clear();
    params.clear();
    // The content item type of a row's kind, as the content and group views give it.
    auto itemType = [](bool keyFacts) {
        // Local ids repeat across kinds, so a join on LocalId alone could pair a document with a
        // transcript's view row. Comparing the view's ItemType with this value prevents it: a row
        // of type 5 accepts only item type 12. A kind not listed gives null, which equals nothing.
        return std::string("CASE WHEN a.Type = 1 OR a.Type = 11 THEN 0 WHEN a.Type = 2 OR a.Type = 5 THEN 12 "
                           "WHEN a.Type = 7 OR a.Type = 3 THEN 20 WHEN a.Type = 6 OR a.Type = 4 THEN 19 ") +
               (keyFacts ? "WHEN a.Type = 10 THEN 21 " : "") + "END";
    };
    const uint32_t main = 0x01 | 0x02 | 0x04 | 0x08;
    const std::string indexed = "a.Status = " + std::to_string(kIndexed);
    // The indexed status holds for every alternative; the real-time exclusion for the whole.
    auto where = [&](const std::string& viewMatch, const std::string& kindList) {
        // The outer parentheses hold the alternatives together. Without them AND would bind
        // tighter than OR, and rows that are not indexed could come in through the kind list.
        std::string text = " WHERE " + indexed + " AND ((" + viewMatch + ")";
        if (!kindList.empty())
            text += " OR (" + kindList + ")";
        return text + ")";
    };
    if (!groupId) {
        // The whole-case form needs each of the four main kinds either asked for or covered. Kinds
        // 0x01 with 0x0E covered make 0x0F and qualify; the test for types 1 and 11 is then
        // written and the others come in through the view match.
        if (!filterListsInUse && ((kinds | coveredKinds) & main) == main) {
            sql = "SELECT DISTINCT a.WIDocId FROM WIDocuments AS a LEFT OUTER JOIN TVRContentView AS b ON "
                  "a.LocalId = b.LegacyId AND b.NavCatId IS NULL" +
                  where("b.ItemType = " + itemType(false), BuildKindCondition(kinds, coveredKinds, true));
        } else if (type) {
            sql = "SELECT a.WIDocId FROM WIDocuments AS a WHERE a.Type = ? AND " + indexed;
            params.push_back(V(*type));
        } else if (!filterListsInUse && (kinds & main) == 0 && (kinds & ~0x40u) != 0) {
            // Only the kinds outside the content view (comments, key facts, e-mail): their rows
            // by type, as a whole-case search of key facts alone asks.
            sql = "SELECT a.WIDocId FROM WIDocuments AS a WHERE " + indexed + " AND (" +
                  BuildKindCondition(kinds, coveredKinds, false) + ")";
        } else {
            // No statement fits, for instance kinds 0x03 with nothing covered, no group and no
            // type. OpenDocumentFilter reports it as eQueryFailed.
            return false;
        }
    } else if (kinds != 0) {
        // The group id stands in the ON clause of an outer join on purpose: documents outside the
        // group keep their row with nulls, so comments, key facts and notes can still pass by
        // kind. In WHERE it would throw them out. The main kinds get no test of their own here and
        // come in only as items of the group.
        sql = "SELECT DISTINCT a.WIDocId FROM WIDocuments AS a LEFT OUTER JOIN TVRGroupItemView AS b ON a.LocalId = "
              "b.LegacyId AND b.GroupId = ?" +
              where("b.ItemType = " + itemType(false),
                    kinds == 0x40 ? std::string() : BuildKindCondition(kinds, coveredKinds, false));
        params.push_back(V(*groupId));
    } else if (type) {
        // Without kind bits the item must belong to the group, so an inner join will do. Key facts
        // are mapped to item type 21 here because the requested type may be 10.
        sql = "SELECT DISTINCT a.WIDocId FROM WIDocuments AS a INNER JOIN TVRGroupItemView AS b ON a.LocalId = "
              "b.LegacyId AND b.GroupId = ? WHERE b.ItemType = " +
              itemType(true) + " AND b.GroupId = ? AND a.Type = ? AND " + indexed;
        // The group id is bound twice, once for ON and once for WHERE, ahead of the type.
        params = {V(*groupId), V(*groupId), V(*type)};
    } else {
        sql = "SELECT DISTINCT a.WIDocId FROM WIDocuments AS a LEFT OUTER JOIN TVRGroupItemView AS b ON a.LocalId = "
              "b.LegacyId AND b.GroupId = ? WHERE b.ItemType = " +
              itemType(false) + " AND b.GroupId = ? AND " + indexed;
        params = {V(*groupId), V(*groupId)};
    }
    // Can be appended to each of the statements above because their alternatives are enclosed in
    // parentheses, so the exclusion applies to the whole result.
    if (kinds & 0x40)
        sql += " AND NOT (a.Type = " + std::to_string(kRealtimeTranscript) + ")";
    return true;
}

uint32_t CQVWordIndexDBDelegate::OpenDocumentFilter(CQVDBWIDocumentsTableSet* set, uint32_t, const uint32_t* groupId,
                                                    const uint32_t* type, uint32_t kinds, uint32_t coveredKinds,
                                                    bool filterListsInUse)
{
    std::string sql;
    std::vector<_variant_t> params;
    // The text is composed before the set is touched, so an unsupported combination leaves the
    // set's earlier rows in place, whereas a failed query empties it.
    if (!set || !ComposeDocumentFilter(groupId, type, kinds, coveredKinds, filterListsInUse, sql, params) ||
        !set->OpenRows(sql, params))
        return eQueryFailed;
    return eOk;
}

std::string CQVWordIndexDBDelegate::GetDocumentFilterStamp()
{
    return Usable() ? m_pDB->ChangeStamp() : std::string();
}

// ---- content ----

int CQVWordIndexDBDelegate::ToDataType(uint32_t type)
{
    // Several kinds share a data type, so the mapping cannot be turned around: 2 and 5 both give
    // 12. An unknown kind is logged and gives -1, which callers must test for before using the
    // result.
    switch (type) {
    case 0: return 55;
    case 1: case 11: return 0;
    case 2: case 5: return 12;
    case 3: case 7: return 20;
    case 4: case 6: return 19;
    case 8: return 16;
    case 9: return 22;
    case 10: return 21;
    case 12: return 36;
    default: break;
    }
    CXLogPPErrorF("eDocType(%d) to KestrinDataType is not supported.", static_cast<int>(type));
    return -1;
}

bool CQVWordIndexDBDelegate::GetDocumentText(uint32_t id, uint32_t type, std::string& text)
{
    text.clear();
    if (!Usable())
        return false;
    // Only annotation comments, key facts and item notes have their text read here; other kinds
    // give false with an empty text and no log entry. Exceptions end in the log and do not reach
    // the caller.
    try {
        if (type == kAnnotationComment) {
            CAnnotTextOnlyQuerySet set(m_pDB, id);
            if (set.Open() && set.MoveFirst())
                text = set.m_strComments.str();
        } else if (type == kKeyFact) {
            CKeyFactTextOnlyQuerySet set(m_pDB, id);
            if (set.Open() && set.MoveFirst()) {
                const std::string title = set.m_strTitle.str(), description = set.m_strDescription.str();
                // The line break is put in only between two non-empty parts, so a key fact with
                // just a title gives exactly that title.
                text = title.empty() ? description : description.empty() ? title : title + "\r\n" + description;
            }
        } else if (type == kItemNote) {
            // std::any keeps the exact type it was given, so the cast decides whether the query
            // set finds an unsigned long or a uint32_t inside.
            CItemNoteQuerySet set(m_pDB, std::any(static_cast<unsigned long>(id)));
            if (set.Open() && set.MoveFirst() && set.GetCurrentItem())
                text = set.GetCurrentItem()->GetNoteContent().str();
        }
    } catch (const std::exception& e) {
        CXLogPPErrorF("CQVWordIndexDBDelegate::GetDocumentText: %s", e.what());
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "CQVWordIndexDBDelegate::GetDocumentText: an unknown exception");
    }
    // False covers a missing row, an empty text and a failed read alike; the log tells only about
    // exceptions.
    return !text.empty();
}

bool CQVWordIndexDBDelegate::GetDocumentTitle(uint32_t id, uint32_t type, std::string& title)
{
    title.clear();
    const int dataType = ToDataType(type);
    // An unsupported kind is turned away before the cast to DataType, which would otherwise carry
    // -1 into the title lookup.
    if (dataType < 0 || !Usable())
        return false;
    CString found;
    if (!CTitleByType::GetTitleByType(m_pDB, CKestrinDataTypes::DataType(dataType), id, found))
        return false;
    title = found.str();
    return true;
}

bool CQVWordIndexDBDelegate::UpdateAnnotationPageData(uint32_t id, uint32_t type, const CPageInfo* pageInfo)
{
    const int dataType = ToDataType(type);
    // With no database, an unsupported kind or no annotations there is nothing to update, and the
    // method answers true. False means that at least one annotation could not be saved.
    if (!Usable() || dataType < 0)
        return true;
    CBasicContentAnnotationQuerySet annotations(m_pDB, dataType, id, true);
    if (!annotations.Open(true) || !annotations.MoveFirst())
        return true;
    bool saved = true;
    do {
        if (!pageInfo)
            CXLOG_REPORT(CXLOG_ERROR, "Invalid Page Info object");
        const CTranscriptPoint point(annotations.m_nDisplayLocation);
        // Annotations already at page 0 are skipped, so they cost no write. The others lose their
        // page and get the packed point (0, 255, 255).
        if (point.GetPage() != 0) {
            annotations.m_nDisplayLocation = CTranscriptPoint(0, 255, 255).GetPacked();
            // Update stands before "&& saved", so one failed annotation does not keep the
            // following ones from being written.
            saved = annotations.Update() && saved;
        }
    } while (annotations.MoveNext());
    return saved;
}

// ---- index files ----

bool CQVWordIndexDBDelegate::CreateIndexFiles(const std::string& buildFolder)
{
    // The file work belongs to the folder operations object. A delegate without one still serves
    // the database methods, while this and the three methods below return false; Open then fails
    // if the build folder is missing.
    return m_pFolders && m_pFolders->CreateIndexFiles(buildFolder);
}

bool CQVWordIndexDBDelegate::CreateBuildIndexFiles(const std::string& sourceFolder, const std::string& targetFolder,
                                                   int rebuild)
{
    return m_pFolders && m_pFolders->CreateBuildIndexFiles(sourceFolder, targetFolder, rebuild);
}

bool CQVWordIndexDBDelegate::DeleteIndexFolder(const std::string& folder)
{
    return m_pFolders && m_pFolders->DeleteIndexFolder(folder);
}

bool CQVWordIndexDBDelegate::DeleteFolderTree(const std::string& folder)
{
    return m_pFolders && m_pFolders->DeleteFolderTree(folder);
}
