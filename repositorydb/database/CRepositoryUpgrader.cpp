/*
 * Brings a repository database with a major version below 2 up to the current schema and then
 * writes the new version number. Upgrade makes the backup, opens one transaction and runs the
 * steps from oldest to newest; each step receives the version the database had at the start and
 * decides for itself what is missing. Changes that may fail run through Tolerated in a savepoint,
 * while other failures end the upgrade and roll everything back. The version record is written
 * last, so a stored new version means that the required steps have gone through.
 */
#include "repositorydb/database/CRepositoryUpgrader.h"

#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/schema/IRepositoryDB.h"
#include "repositorydb/schema/RepClientQuerySets.h"
#include "repositorydb/schema/RepUserQuerySets.h"
#include "repositorydb/schema/RepositoryDefaults.h"
#include "repositorydb/schema/RepositoryForeignKeys.h"
#include "repositorydb/schema/RepositoryQuerySets.h"
#include "repositorydb/schema/RepositorySchema.h"
#include "repositorydb/schema/RepositoryTables.h"

#include <filesystem>

using QVFC::LString;
namespace RS = RepositorySchema;

namespace {
// General text handed to the caller when finalizing or the last commit fails; the particular cause
// goes to the log.
constexpr const char* kFinalizeText = "A failure occurred while attempting to finalize the repository database upgrade.";

// The minor version as the steps read it: a major version of 0 counts as 0.0.
int StepMinor(int major, int minor)
{
    // Version 0.9 is read as minor 0, so all the blocks for old versions run for it.
    return major != 0 ? minor : 0;
}
} // namespace

// The progress object and the callback may be null and are tested before use. The database is used
// without a test and must be given; all three must outlive the upgrader.
CRepositoryUpgrader::CRepositoryUpgrader(ICXCloneProgress* progress, IRepositoryDB* database,
                                         _IVersionUpgrade::IVersionUpgradeCallback* callback)
    : m_pProgress(progress), m_pDB(database), m_pCallback(callback)
{
}

// ---- progress ----

void CRepositoryUpgrader::StartProgress(const int total)
{
    // These wrappers let the steps report progress without testing for a progress object
    // themselves.
    if (m_pProgress)
        m_pProgress->StartProgress(total);
}
void CRepositoryUpgrader::FinishProgress()
{
    if (m_pProgress)
        m_pProgress->FinishProgress();
}
void CRepositoryUpgrader::SetStatus(const std::string& text)
{
    if (m_pProgress)
        m_pProgress->SetStatus(text);
}
void CRepositoryUpgrader::StepProgress(int steps)
{
    if (m_pProgress)
        m_pProgress->StepProgress(steps);
}
void CRepositoryUpgrader::StartSubProgress(int total)
{
    if (m_pProgress)
        m_pProgress->StartSubProgress(total);
}
void CRepositoryUpgrader::SetSubTaskStatus(const std::string& text)
{
    if (m_pProgress)
        m_pProgress->SetSubTaskStatus(text);
}
void CRepositoryUpgrader::StepSubProgress(int steps)
{
    if (m_pProgress)
        m_pProgress->StepSubProgress(steps);
}
bool CRepositoryUpgrader::IsCancelled()
{
    // Without a progress object the answer is false.
    return m_pProgress && m_pProgress->IsCancelled();
}

// ---- the whole upgrade ----

bool CRepositoryUpgrader::Backup(std::string* error)
{
    // Runs before the upgrade's transaction is opened; SQL Server refuses a BACKUP DATABASE inside
    // one. A failed backup need not end the upgrade: the callback may decide to go on, and without
    // a callback the answer is no.
    const std::string name = m_pCallback ? m_pCallback->GetBackupFile() : std::string();
    SetStatus("Creating Database Backup...");
    StartSubProgress(1);
    SetSubTaskStatus(name);
    IDBConnParamsInterface* params = m_pDB->GetConnParams();
    const std::string catalog = params ? params->GetInitialCatalog() : std::string();
    bool ok = false;
    std::string backupError;
    // The number at the end of the log text tells the cases apart: (1) no connection parameters,
    // (2) parameters without a catalog name.
    if (!params || catalog.empty()) {
        backupError = "Failed to create backup during the upgrade process. Unable to acquire the proper database "
                      "catalog. ";
        CXLOG_REPORT(CXLOG_ERROR, backupError + (params ? "(2)" : "(1)"));
    } else {
        // A name without a folder goes to the server's backup folder, as the server's own
        // backups did.
        std::string file = name;
        // If no backup folder is found, file keeps the plain name and is passed on like that.
        CString folder, folderError;
        if (!std::filesystem::path(name).is_absolute() &&
            CSQLServerUtils().FindSQLBackupFolder(m_pDB, folder, folderError)) {
            // With the error code argument create_directories does not throw. Its result is not
            // looked at, because what counts is whether the backup itself succeeds.
            std::error_code ec;
            std::filesystem::create_directories(folder.str(), ec);
            file = (std::filesystem::path(folder.str()) / name).string();
        }
        ok = m_pDB->Backup(catalog, file, &backupError, true);
        if (!ok)
            CXLogPPErrorF("Failed to create backup for %s @ %s: %s", catalog.c_str(), file.c_str(),
                          backupError.c_str());
    }
    // The error text is stored before the callback is asked, so after a tolerated failure the
    // caller can find backup text in error although the upgrade succeeds.
    if (!ok) {
        if (error)
            *error = backupError;
        if (!m_pCallback || !m_pCallback->CanContinueOnBackupFailure(backupError.c_str(), name.c_str())) {
            FinishProgress();
            return false;
        }
    }
    StepSubProgress(1);
    return true;
}

// Returns true only after the commit. On failure after the backup, the transaction object goes out
// of scope uncommitted and the database keeps its old structure and version.
bool CRepositoryUpgrader::Upgrade(int major, int minor, std::string* error)
{
    CXLogPPDebugF("CRepositoryUpgrader::Upgrade(int major = %d, int minor = %d, std::string* error)", major, minor);
    // Eight steps: one for the backup, five for the table of steps, one after the loop and one
    // after the commit. A new entry in the table needs a higher total.
    StartProgress(8);
    // Without a callback nobody can waive the backup, so it is made.
    if (!m_pCallback || m_pCallback->IsBackupRequired()) {
        if (!Backup(error))
            return false;
    }
    StepProgress(1);
    SetStatus("Performing Upgrade...");

    CTransaction transaction(m_pDB);
    using Step = bool (CRepositoryUpgrader::*)(int, int);
    // The order matters: later steps alter tables that earlier ones create, such as QVWEBSESSION.
    // Each entry pairs the method with its log text. From version 1.28, for example, the first
    // step still checks its foreign keys, the next three find nothing to do, and the last one
    // makes its changes.
    const struct {
        Step step;
        const char* failure;
    } steps[] = {
        {&CRepositoryUpgrader::UpgradeFrom1xTo2Dot0, "Failed to upgrade repository from 1.x to 2.0 format"},
        {&CRepositoryUpgrader::UpgradeFrom2Dot0To2Dot1, "Failed to upgrade repository from 2.0 to 2.1 format"},
        {&CRepositoryUpgrader::UpgradeFrom2Dot1To4Dot6, "Failed to upgrade repository from 2.1 to 4.6 format"},
        {&CRepositoryUpgrader::UpgradeFrom4Dot70To5Dot0, "Failed to upgrade repository from 4.7 to 4.7.2 format"},
        {&CRepositoryUpgrader::UpgradeFrom4Dot5Dot0To5Dot1, "Failed to upgrade repository from 5.0 to 5.1 format"},
    };
    for (const auto& s : steps) {
        if (!(this->*s.step)(major, minor)) {
            if (error)
                *error = "A failure occurred while attempting to upgrade the repository database.";
            CXLOG_REPORT(CXLOG_ERROR, s.failure);
            return false; // the transaction rolls every step back
        }
        StepProgress(1);
        StartSubProgress(1);
    }
    StepProgress(1);
    StartSubProgress(1);

    SetStatus("Finalizing Upgrade...");
    if (!FinalizeUpgrade(error))
        return false;
    // A failed commit is reported like a failed finalization, since nothing of the upgrade has
    // been kept.
    if (!transaction.Commit()) {
        if (error)
            *error = kFinalizeText;
        CXLOG_REPORT(CXLOG_ERROR, "Failed to commit the repository database upgrade.");
        return false;
    }
    StepProgress(1);
    CXLogPPDebug("return true");
    return true;
}

// Runs an action whose failure the upgrade can survive. The inner transaction acts as a savepoint
// within the open one, so a failure undoes the action alone. This matters on PostgreSQL above all,
// where a failed statement blocks the rest of the transaction until it is rolled back to a
// savepoint. The result is false if the action or the release of the savepoint fails.
bool CRepositoryUpgrader::Tolerated(const std::function<bool()>& action)
{
    CTransaction savepoint(m_pDB);
    if (!action())
        return false; // rolled back to the savepoint
    return savepoint.Commit();
}

// Logs the given text with the database's own message. The callers do not wrap it in Tolerated: a
// table that cannot be created fails the step.
bool CRepositoryUpgrader::CreateTable(int tableId, const char* failure)
{
    std::string error;
    if (RepositoryTables::CreateTable(*m_pDB, tableId, true, &error))
        return true;
    CXLogPPErrorF("%s %s", failure, error.c_str());
    return false;
}

// ---- the steps ----

bool CRepositoryUpgrader::UpgradeFrom1xTo2Dot0(int major, int minor)
{
    if (major >= 2)
        return true;
    // The steps compare minor versions only, as databases from major version 2 on have already
    // returned.
    const int m = StepMinor(major, minor);
    StartSubProgress(6);
    SetSubTaskStatus("Upgrading version 1.0...");
    // Counts the sub-steps reported so far, so that the loop at the end can fill up to 6 whichever
    // blocks ran. Version 1.5 reports two tables, two clients and the common step, 5 in all, and
    // the loop adds 1; version 1.9 reports 1 and the loop adds 5.
    int reported = 0;
    auto report = [&] {
        StepSubProgress(1);
        ++reported;
    };
    if (m < 8) {
        if (!CreateTable(RS::QVWEBSESSION, "Failed to add WebSession table while upgrading case database."))
            return false;
        report();
        if (!CreateTable(RS::QVWEBSESSIONREPORT,
                         "Failed to add WebSessionReport table while upgrading case database."))
            return false;
        report();
        // Client 1 is ensured with the value 0 and client 2 with 1. Each has its own savepoint, so
        // a failure with one is logged and does not undo the other.
        for (int id : {1, 2}) {
            if (!Tolerated([&] { return CRepClientQuerySetById(m_pDB, id).EnsureClient(id - 1); }))
                CXLogPPErrorF("Failed to ensure client %d while upgrading the repository.", id);
            report();
        }
    }
    // Versions 8 and 9 have the web session table but may lack these columns. Below 8 the table
    // was created just above, and from 10 on the block is skipped. Unlike the clients, a missing
    // column fails the step.
    if (m == 8 || m == 9) {
        const struct {
            int field;
            const char* failure;
        } columns[] = {
            {RS::WS_ACCESSTOKEN, "Failed to ensure the web session table has an access token column."},
            {RS::WS_CLIENTAPPLICATION, "Failed to ensure the web session table has an client application column."},
            {RS::WS_FLAGS, "Failed to ensure the web session table has an flags column."},
            {RS::WS_CLIENTMACHINE, "Failed to ensure the web session table has an client machine column."},
        };
        for (const auto& c : columns) {
            if (!m_pDB->EnsureColumn(RS::QVWEBSESSION, c.field)) {
                CXLOG_REPORT(CXLOG_ERROR, c.failure);
                return false;
            }
        }
    }
    report();
    if (m < 11) {
        // Used for the log texts only; SetTextColumnSize is told the table and field, not a size.
        const int size = m_pDB->GetFieldSize(RS::QVWEBSESSION, RS::WS_ACCESSTOKEN);
        CXLogPPInfoF("Ensuring that Access Token column is %d characters in WebSession table.", size);
        std::string error;
        if (!Tolerated([&] { return RepositoryTables::SetTextColumnSize(*m_pDB, RS::QVWEBSESSION, RS::WS_ACCESSTOKEN, &error); }))
            CXLogPPErrorF("Failed to ensure WS_ACCESSTOKEN column is %d characters in QVWEBSESSION table: %s", size,
                          error.c_str());
    }
    // Every key must hold in an upgraded repository as in a new one: a key that cannot be
    // added fails the step.
    if (!RepositoryForeignKeys::EnsureVersion2ForeignKeys(m_pDB, m)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to add the web session foreign keys while upgrading the repository.");
        return false;
    }
    for (; reported < 6; ++reported)
        StepSubProgress(1);
    return true;
}

// Adds the Windows user name to web sessions and sets all users' passwords to match the way of
// logging in. This applies up to minor version 17; later ones only move the progress on.
bool CRepositoryUpgrader::UpgradeFrom2Dot0To2Dot1(int major, int minor)
{
    if (major >= 2)
        return true;
    const int m = StepMinor(major, minor);
    StartSubProgress(3);
    SetSubTaskStatus("Upgrading version 2.0...");
    int reported = 0;
    if (m <= 17) {
        if (!m_pDB->EnsureColumn(RS::QVWEBSESSION, RS::WS_WINDOWSUSERNAME)) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to ensure the web session table has a user name column.");
            return false;
        }
        StepSubProgress(1);
        ++reported;
        // One setting decides for all users: with an authentication domain their passwords are
        // disabled, without one they are enabled.
        const bool directory = CActiveDirectoryOptionQuerySet(m_pDB).HasAuthDomain();
        CRepUserQuerySet users(m_pDB);
        if (directory)
            users.DisableAllPasswords();
        else
            users.EnableAllPasswords();
        StepSubProgress(1);
        ++reported;
    }
    for (; reported < 3; ++reported)
        StepSubProgress(1);
    return true;
}

// Widens two text columns up to minor version 18 and adds the audit tables below 20. The two
// limits are separate: version 1.19 skips the widening but still gets the tables.
bool CRepositoryUpgrader::UpgradeFrom2Dot1To4Dot6(int major, int minor)
{
    if (major >= 2)
        return true;
    const int m = StepMinor(major, minor);
    StartSubProgress(2);
    SetSubTaskStatus("Upgrading version 2.1...");
    if (m <= 18) {
        const struct {
            int table, field;
            const char* failure;
        } widen[] = {
            {RS::QVUSER, RS::U_PASSWORD, "Failed to alter U_PASSWORD column to %d characters in QVUSER table : %s"},
            {RS::QVUSERPREF, RS::UP_KEY, "Failed to alter UP_KEY column to %d characters in QVUSERPREF table : %s"},
        };
        for (const auto& w : widen) {
            std::string error;
            // A column that cannot be widened is logged and left as it is. The failure text is
            // itself the format and takes the size first, then the error, so both texts must keep
            // %d before %s.
            if (!Tolerated([&] { return RepositoryTables::SetTextColumnSize(*m_pDB, w.table, w.field, &error); }))
                CXLogPPErrorF(w.failure, m_pDB->GetFieldSize(w.table, w.field), error.c_str());
            StepSubProgress(1);
        }
    }
    if (m < 20) {
        const struct {
            int table;
            const char* failure;
        } tables[] = {
            {RS::QVAUDITTVR, "Failed to add AuditTVR table while upgrading case database."},
            {RS::QVAUDITSESSION, "Failed to add AuditSession table while upgrading case database."},
            {RS::QVDETAILAUDIT, "Failed to add DetailAudit table while upgrading case database."},
            {RS::QVEVENTCATEGORY, "Failed to add EventCategory table while upgrading case database."},
            {RS::QVAUDITADMIN, "Failed to add Audit Admin table while upgrading case database."},
        };
        // Tables come first, then their foreign keys, then the category rows, since each part
        // needs the one before it. A failure in the first two ends the step.
        for (const auto& t : tables)
            if (!CreateTable(t.table, t.failure))
                return false;
        if (!RepositoryForeignKeys::EnsureVersion4ForeignKeys(m_pDB, m)) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to add the audit foreign keys while upgrading the repository.");
            return false;
        }
        for (size_t i = 0; i < RepositoryDefaults::kEventCategoryCount; ++i) {
            const auto& c = RepositoryDefaults::kEventCategories[i];
            std::string error;
            // One savepoint for each category, so a row that the database refuses is logged and
            // the others are still inserted.
            const bool ok = Tolerated([&] {
                return m_pDB->ExecuteNoRecords("INSERT INTO QVEVENTCATEGORY (EC_NAME, EC_SNAME) VALUES (?, ?)",
                                               {_variant_t(c.name), _variant_t(c.code)}, &error);
            });
            if (!ok)
                CXLogPPErrorF("Failed to Insert values into QVEVENTCATEGORY table: %s", error.c_str());
        }
    }
    return true;
}

// Brings in the permission to manage custom categories and grants it to existing roles, up to
// minor version 27. The permission row is inserted before the grants that name it.
bool CRepositoryUpgrader::UpgradeFrom4Dot70To5Dot0(int major, int minor)
{
    if (major >= 2)
        return true;
    StartSubProgress(2);
    SetSubTaskStatus("Upgrading version 4.7...");
    if (StepMinor(major, minor) <= 27) {
        // The results are not looked at: a repository without these grants still opens.
        Tolerated([this] { return Update50Permissions(); });
        StepSubProgress(1);
        Tolerated([this] { return Update50CasePermissions(); });
        Tolerated([this] { return Update50CaseLevelPermissions(); });
        StepSubProgress(1);
    }
    return true;
}

// The NOT EXISTS condition makes the statement repeatable: where the permission is already
// present, no row is inserted and that is no error.
bool CRepositoryUpgrader::Update50Permissions()
{
    std::string error;
    if (m_pDB->ExecuteNoRecords(
            "INSERT INTO QVPERMISSION (PM_SUID, PM_UID, PM_NAME, PM_STATE) SELECT 'TM', 'XCC', 'Manage Custom "
            "Categories', 3 WHERE NOT EXISTS (SELECT 1 FROM QVPERMISSION WHERE PM_SUID = 'TM' AND PM_UID = 'XCC')",
            &error))
        return true;
    CXLogPPErrorF("Failed to Insert values into QVPERMISSION table: %s", error.c_str());
    return false;
}

// Runs the query and grants the TM/XCC permission with state 3 to each role id found in the named
// column. A refused grant is logged and skipped. A failed query or rename returns false, and the
// caller's savepoint then takes back the grants made so far.
bool CRepositoryUpgrader::InsertPermissionGrants(const std::string& query, const char* column, bool renameAfterEach)
{
    CSimpleQuerySet roles(m_pDB);
    CString error;
    if (!roles.Open(CString(query.c_str()), error)) {
        CXLogPPErrorF("%s", error.GetString());
        return false;
    }
    for (bool more = roles.MoveFirst(); more && !roles.IsEOF(); more = roles.MoveNext()) {
        const long role = roles.GetFieldLong(column);
        std::string text;
        // The queries have no DISTINCT, so a role can come up more than once. An insert that the
        // database refuses is undone alone, and the loop goes on with the next role.
        const bool inserted = Tolerated([&] {
            return m_pDB->ExecuteNoRecords(
                "INSERT INTO QVROLEPERMISSION (RP_SUID, RP_PMUID, RP_STATE, RP_RLUID) VALUES ('TM', 'XCC', 3, ?)",
                {_variant_t(static_cast<int32_t>(role))}, &text);
        });
        if (!inserted)
            CXLogPPErrorF("Failed to Insert values into QVROLEPERMISSION table: %s", text.c_str());
        // Gives an XCC permission that was already there the current name, which the insert in
        // Update50Permissions leaves untouched. It runs once per role found, so not at all when
        // the query returns no rows.
        if (renameAfterEach &&
            !m_pDB->ExecuteNoRecords("UPDATE QVPERMISSION SET PM_NAME = 'Manage Custom Categories' WHERE PM_UID = 'XCC'",
                                     &text)) {
            CXLogPPErrorF("%s", text.c_str());
            return false;
        }
    }
    return true;
}

// The subquery picks users holding role 1, the outer query their roles above 6. If user 7 has role
// 1 in one business and role 45 in another, role 45 gets the grant; role 1 does not, as it is not
// above 6.
bool CRepositoryUpgrader::Update50CasePermissions()
{
    // The business roles beyond the six default ones of every user who is a case manager in
    // some business.
    return InsertPermissionGrants(
        "SELECT BUR_RLUID FROM QVBUSINESSUSERROLE WHERE BUR_RLUID > 6 AND BUR_UUID IN (SELECT QVBUSINESSUSERROLE.BUR_UUID "
        "FROM QVBUSINESSUSERROLE INNER JOIN QVROLE ON QVBUSINESSUSERROLE.BUR_RLUID = QVROLE.RL_UID INNER JOIN QVUSER ON "
        "QVBUSINESSUSERROLE.BUR_UUID = QVUSER.U_UID WHERE (QVROLE.RL_UID = 1) AND QVBUSINESSUSERROLE.BUR_UUID IS NOT "
        "NULL)",
        "BUR_RLUID", true);
}

// Reads QVQUARRELUSERROLE, where the roles within case groups are kept, and passes false, so no
// rename is done here.
bool CRepositoryUpgrader::Update50CaseLevelPermissions()
{
    // The same for the group roles.
    return InsertPermissionGrants(
        "SELECT QUR_RLUID FROM QVQUARRELUSERROLE WHERE QUR_RLUID > 6 AND QUR_UUID IN (SELECT QVQUARRELUSERROLE.QUR_UUID "
        "FROM QVQUARRELUSERROLE INNER JOIN QVROLE ON QVQUARRELUSERROLE.QUR_RLUID = QVROLE.RL_UID INNER JOIN QVUSER ON "
        "QVQUARRELUSERROLE.QUR_UUID = QVUSER.U_UID INNER JOIN QVQUARREL ON QVQUARRELUSERROLE.QUR_QUID = QVQUARREL.Q_UID "
        "WHERE (QVQUARRELUSERROLE.QUR_RLUID = 1) AND QVQUARRELUSERROLE.QUR_UUID IS NOT NULL)",
        "QUR_RLUID", false);
}

// Adds the audit column and table for web sessions and widens the lease time. Nothing here is
// tolerated: a failure in any of the three ends the upgrade.
bool CRepositoryUpgrader::UpgradeFrom4Dot5Dot0To5Dot1(int major, int minor)
{
    if (major >= 2)
        return true;
    StartSubProgress(3);
    SetSubTaskStatus("Upgrading version 5.0...");
    // From minor version 29 on the changes are already present, so the three sub-steps are
    // reported at once.
    if (StepMinor(major, minor) >= 29) {
        StepSubProgress(3);
        return true;
    }
    if (!m_pDB->EnsureColumn(RS::QVWEBSESSION, RS::WS_AUDITID))
        return false;
    StepSubProgress(1);
    if (!CreateTable(RS::QVWEBSESSIONAUDIT, "Failed to add WebSessionAudit table while upgrading case database."))
        return false;
    // Lease times were 32-bit seconds, which end in 2038.
    std::string error;
    if (!RepositoryTables::SetColumnType(*m_pDB, RS::QVCASEUSER, RS::CU_DATE, &error)) {
        CXLogPPErrorF("Failed to make CU_DATE a 64-bit column in QVCASEUSER table: %s", error.c_str());
        return false;
    }
    // Covers both the new table and the widened column, which with the first sub-step makes 3.
    StepSubProgress(2);
    return true;
}

// Checks that the repository has exactly one info record and stamps it with the current version.
// It runs inside the upgrade's transaction, so the new number is not kept if the commit fails.
bool CRepositoryUpgrader::FinalizeUpgrade(std::string* error)
{
    CRepositoryTblQuerySet repository(m_pDB);
    const char* failure = nullptr;
    // The order of the tests matters: the set must be open and on a first record before its count
    // is compared. No record and several records are both refused, as it would be unclear which
    // one holds the version.
    if (!repository.Open(false))
        failure = "Failed to open repository query set.";
    else if (!repository.MoveFirst())
        failure = "Failed to find first repository query set record.";
    else if (repository.GetCount() != 1)
        failure = "Repository query set has more than 1 record.";
    if (failure) {
        CXLOG_REPORT(CXLOG_ERROR, failure);
        if (error)
            *error = kFinalizeText;
        CXLOG_REPORT(CXLOG_ERROR, kFinalizeText);
        return false;
    }
    // Repositories made before user names were indexed get the index with any upgrade; it only
    // speeds up the finding of a user by name, so a failure is logged and the upgrade goes on.
    std::string indexError;
    if (!Tolerated([&] { return RepositoryTables::EnsureUserNameIndex(*m_pDB, &indexError); }))
        CXLogPPErrorF("Failed to index the user names of the repository: %s", indexError.c_str());
    // This also applies to a database whose major version is already 2 or more: the steps leave it
    // alone, but its version is still written.
    repository.m_nVersion = RepositoryDefaults::kVersion;
    repository.m_nMinorVersion = RepositoryDefaults::kMinorVersion;
    if (repository.Update())
        return true;
    if (error)
        *error = kFinalizeText;
    CXLOG_REPORT(CXLOG_ERROR, "Failed to save repository info record.");
    return false;
}
