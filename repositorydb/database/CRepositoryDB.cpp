/*
 * Answers schema questions from the one repository schema, opens a repository by login, runs raw
 * statements with a logged and shown failure, fills a new repository and checks or upgrades its
 * version. Opening also makes sure of the minor-version column, which the upgrade later reads back
 * from the repository row. Failures from raw statements meet in one place, where a depth counter
 * and a shown flag, held on the connection object and driven by the nested operation guard, decide
 * whether a message box appears. The initial rows go in through bound statements, apart from one
 * grant that selects from the roles just written.
 */
#include "repositorydb/database/CRepositoryDB.h"

#include "CorvantisDB/cloning/CAutoNumberSuspender.h"
#include "fileutil/progress/IUIServices.h"
#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinRandom.h"
#include "repositorydb/schema/RepositoryDefaults.h"
#include "repositorydb/schema/RepositorySchema.h"
#include "repositorydb/database/RepositoryUpgradeCallBacks.h"

#include <algorithm>

using QVFC::LString;
namespace RS = RepositorySchema;


CRepositoryDB::CRepositoryDB() = default;

CRepositoryDB::~CRepositoryDB() = default;

// ---- schema answers ----

std::string CRepositoryDB::GetTableAlias(unsigned long tableId)
{
    // The interface passes ids as unsigned long and the schema takes 32 bits, so each of these
    // answers narrows the id first; an id above 32 bits would be cut, not rejected.
    return RS::Get().GetTableAlias(static_cast<uint32_t>(tableId)).str();
}

std::string CRepositoryDB::GetTableName(unsigned long tableId)
{
    return RS::Get().GetTableName(static_cast<uint32_t>(tableId)).str();
}

std::string CRepositoryDB::GetFieldName(unsigned long tableId, unsigned long fieldId)
{
    return RS::Get().GetFieldName(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId)).str();
}

int CRepositoryDB::GetFieldKind(unsigned long tableId, unsigned long fieldId)
{
    return RS::Get().GetFieldKind(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId));
}

int CRepositoryDB::GetFieldSize(unsigned long tableId, unsigned long fieldId)
{
    return RS::Get().GetFieldSize(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId));
}

uint32_t CRepositoryDB::GetFieldDefault(unsigned long tableId, unsigned long fieldId)
{
    return static_cast<uint32_t>(
        RS::Get().GetFieldDefault(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId)));
}

const DB_TABLE* CRepositoryDB::GetTableDef(unsigned long tableId)
{
    // The schema's own pointer is passed on unchecked, so what an unknown id yields is decided by
    // the schema.
    return RS::Get().GetTableDef(static_cast<uint32_t>(tableId));
}

const DB_FIELD* CRepositoryDB::GetFieldDef(unsigned long tableId, unsigned long fieldId)
{
    return RS::Get().GetFieldDef(static_cast<uint32_t>(tableId), static_cast<uint32_t>(fieldId));
}

// ---- opening ----

ISQLServerDBConnParams CRepositoryDB::ConnParams(const char* user, const char* password, const char* catalog,
                                                 const char* host)
{
    ISQLServerDBConnParams params;
    // A null argument becomes an empty string, so every one of the four parameters is always set.
    // CreateDB hands a session over with this same set, which keeps both ways of opening alike.
    params.SetParam("User Id", user ? user : "");
    params.SetParam("Password", password ? password : "");
    params.SetParam("Data Source", host ? host : "");
    params.SetParam("Initial Catalog", catalog ? catalog : "");
    return params;
}

bool CRepositoryDB::OpenDB(const char* user, const char* password, const char* catalog, const char* host,
                           const char*)
{
    ISQLServerDBConnParams params = ConnParams(user, password, catalog, host);
    // The column check needs an open connection, so it runs only after a successful open. Its
    // result is dropped: a repository whose column could not be added still counts as opened, and
    // only the log tells.
    if (Open(&params, nullptr))
        EnsureMinorVersion();
    return IsOpen();
}

bool CRepositoryDB::EnsureMinorVersion()
{
    // The column check reads the engine's catalog; adding the column is the one change made.
    if (EnsureColumn(RS::QVREPOSITORY, RS::R_MINORVERSION))
        return true;
    CXLogPPErrorF("Failed to ensure minor version column exists in db: %s", GetDatabasePath().c_str());
    return false;
}

// ---- statements ----

CRepositoryDB::COperation::COperation(CRepositoryDB* db) : m_pDB(db)
{
    // The old depth is tested before it is raised, so only the outermost guard clears the flag.
    // With two nested guards the depth goes 0, 1, 2, and a box shown before the inner one began
    // still silences failures inside it. A null database makes the guard do nothing.
    if (m_pDB && m_pDB->m_nOperationDepth++ == 0)
        m_pDB->m_bFailureShown = false;
}

CRepositoryDB::COperation::~COperation()
{
    // The guard keeps a plain pointer, so the database must outlive it. Clearing at depth 0 gives
    // the next operation its own first box.
    if (m_pDB && --m_pDB->m_nOperationDepth == 0)
        m_pDB->m_bFailureShown = false;
}

void CRepositoryDB::ShowFailure(const std::string& text)
{
    // Outside any operation the flag is not consulted, so each failure shows its own box.
    if (m_nOperationDepth > 0) {
        if (m_bFailureShown)
            return;
        m_bFailureShown = true;
    }
    // Statements run on worker threads as well: the box is posted to the UI thread, and a run
    // without a user interface only has the log.
    IUIServices* ui = GetUIServices();
    if (!ui)
        return;
    // The text is captured by copy because the posted call may run after this function has
    // returned. The services are asked for again inside it, since they may be gone by then.
    ui->PostToUIThread([text]() {
        if (IUIServices* services = GetUIServices())
            services->MessageBox(text, XMB_OK | XMB_ICONERROR, 0);
    });
}

bool CRepositoryDB::ExecuteSql(const std::string& sql)
{
    if (CXLogEnabled(CXLOG_DEBUG)) {
        CXLogPPDebug("CRepositoryDB::ExecuteSql: ");
        // Long statements are logged in pieces of 80 characters: one of 200 gives pieces of 80, 80
        // and 40.
        for (size_t at = 0; at < sql.size(); at += 80)
            CXLogPPDebug(sql.substr(at, 80).c_str());
    }
    try {
        // A missing connection is raised as the same error type a failed statement gives, so both
        // take the one path below and end in false. Other exception types pass through to the
        // caller.
        if (!m_pConnection)
            throw ado::ComError(E_POINTER, "Invalid pointer");
        m_pConnection->Execute(sql, nullptr, 0).reset();
        return true;
    } catch (const ado::ComError& e) {
        const std::string text = LString::Formatted(
            "Repository Sql Command Failed: \n\r Error Desc: %s \n\r Error Num: %d \n\r Error Message: %s \n\r Error "
            "Sql: %s \n\r",
            e.Description().c_str(), static_cast<int>(e.Error()), e.ErrorMessage().c_str(), sql.c_str());
        // The box carries only a general text; the error details and the full statement go to the
        // log.
        ShowFailure("Internal Repository Database Error: Command Failed");
        CXLOG_REPORT(CXLOG_ERROR, text);
        if (m_pConnection)
            m_pConnection->ClearErrors();
        return false;
    }
}

bool CRepositoryDB::AddInitialRecords()
{
    COperation operation(this);
    const DB_SCHEMA& schema = RS::Get();
    // The values are bound, as every value is.
    auto insert = [&](int table, std::initializer_list<int> fields, const std::vector<_variant_t>& values) {
        std::string columns, marks;
        for (int field : fields)
            columns += (columns.empty() ? "" : ", ") + schema.GetFieldName(table, field).str();
        // Three values give "?, ?, ?". The marks are counted from the values and the columns from
        // the fields, so both lists must have the same length and order.
        for (size_t i = 0; i < values.size(); ++i)
            marks += i ? ", ?" : "?";
        CString sql;
        sql.Format("INSERT INTO %s (%s) VALUES (%s)", schema.GetTableName(table).GetString(), columns.c_str(),
                   marks.c_str());
        return ExecuteNoRecords(sql.str(), values, nullptr);
    };
    // The rows of a table as one statement: a round trip each, not one a row; the engines give
    // identities in the order of the rows.
    auto insertRows = [&](int table, std::initializer_list<int> fields,
                          const std::vector<std::vector<_variant_t>>& rows) {
        // VALUES without a tuple is not valid SQL, so an empty list counts as success and sends
        // nothing.
        if (rows.empty())
            return true;
        std::string columns, tuples;
        for (int field : fields)
            columns += (columns.empty() ? "" : ", ") + schema.GetFieldName(table, field).str();
        std::vector<_variant_t> values;
        for (const std::vector<_variant_t>& row : rows) {
            tuples += tuples.empty() ? "(" : ", (";
            for (size_t i = 0; i < row.size(); ++i)
                tuples += i ? ", ?" : "?";
            tuples += ")";
            // The values are laid end to end in the order of the marks: two rows of two give "(?,
            // ?), (?, ?)" and four values, the first row's pair in front.
            values.insert(values.end(), row.begin(), row.end());
        }
        return ExecuteNoRecords("INSERT INTO " + schema.GetTableName(table).str() + " (" + columns + ") VALUES " +
                                    tuples,
                                values, nullptr);
    };
    auto text = [](const char* value) { return _variant_t(value); };
    auto number = [](long value) { return _variant_t(static_cast<int32_t>(value)); };

    // The results are gathered with &=, which does not short-circuit, so later inserts still run
    // after one has failed.
    bool ok = true;
    std::vector<std::vector<_variant_t>> rows;
    for (size_t i = 0; i < RepositoryDefaults::kRoleCount; ++i) {
        const auto& role = RepositoryDefaults::kRoles[i];
        rows.push_back({text(role.name), number(role.type), number(role.state)});
    }
    ok &= insertRows(RS::QVROLE, {RS::RL_NAME, RS::RL_TYPE, RS::RL_STATE}, rows);
    rows.clear();
    for (size_t i = 0; i < RepositoryDefaults::kPermissionCount; ++i) {
        const auto& p = RepositoryDefaults::kPermissions[i];
        rows.push_back({text(p.suid), text(p.uid), text(p.name), number(p.state)});
    }
    ok &= insertRows(RS::QVPERMISSION, {RS::PM_SUID, RS::PM_UID, RS::PM_NAME, RS::PM_STATE}, rows);
    CString grant;
    // The grant reads RL_UID from the stored roles, so it must follow the role insert. It adds one
    // row for each role matching a name; a name that matches no role adds nothing and raises no
    // error.
    grant.Format("INSERT INTO QVROLEPERMISSION (RP_RLUID, RP_SUID, RP_PMUID, RP_STATE) SELECT QVROLE.RL_UID, 'TM' AS "
                 "SUID, 'AOM' AS PMUID, 1 AS STATE FROM QVROLE WHERE (RL_NAME = '%s') OR (RL_NAME = '%s') OR (RL_NAME "
                 "= '%s')",
                 "Case Manager", "Power User", "Editor User");
    ok &= ExecuteSql(grant.str());
    rows.clear();
    for (int i = 0; i < RepositoryDefaults::kClientNameCount; ++i)
        rows.push_back({text(RepositoryDefaults::ClientName(i)), number(0)});
    ok &= insertRows(RS::QVCLIENT, {RS::CL_DESC, RS::CL_TYPE}, rows);
    // The repository's identifier tells repositories apart (registered entries, imports), so
    // each new one draws its own instead of the identity's first value, which every repository
    // would share. The stored column stays a positive 4-byte number.
    uint32_t drawn = 0;
    const bool random = RandomBytes(&drawn, sizeof drawn);
    if (!random)
        CXLOG_REPORT(CXLOG_WARN, "No random identifier for the new repository; its identity counter decides.");
    {
        CAutoNumberSuspender explicitId(random, this, RS::QVREPOSITORY);
        const std::vector<_variant_t> values = {text(RepositoryDefaults::kUninitialisedName),
                                                number(RepositoryDefaults::kVersion),
                                                number(RepositoryDefaults::kMinorVersion),
                                                number(static_cast<long>(drawn % 0x7FFFFFFEu + 1))};
        // With a drawn number, a suspender that is not ready means no repository row is written
        // and the result is false; the insert without R_UID is used only when no number could be
        // drawn.
        ok &= random ? explicitId.IsOk() && insert(RS::QVREPOSITORY,
                                                   {RS::R_NAME, RS::R_VERSION, RS::R_MINORVERSION, RS::R_UID}, values)
                     : insert(RS::QVREPOSITORY, {RS::R_NAME, RS::R_VERSION, RS::R_MINORVERSION},
                              {values.begin(), values.begin() + 3});
    }
    rows.clear();
    for (size_t i = 0; i < RepositoryDefaults::kEventCategoryCount; ++i) {
        const auto& c = RepositoryDefaults::kEventCategories[i];
        rows.push_back({text(c.name), text(c.code)});
    }
    ok &= insertRows(RS::QVEVENTCATEGORY, {RS::EC_NAME, RS::EC_SNAME}, rows);
    return ok;
}

// ---- version ----

std::string CRepositoryDB::FormatBackupName(const std::string& catalog, int major, int minor, const std::tm& local)
{
    // tm_year counts from 1900 and tm_yday from 0. For catalog Repo at 1.29, 1 February 2024 at
    // 09:05:07 gives day 032 and "Repo_1_29_2024032090507.bak"; the fixed widths make the stamps
    // sort by time.
    const std::string stamp = LString::Formatted("%04d%03d%02d%02d%02d", local.tm_year + 1900, local.tm_yday + 1,
                                                 local.tm_hour, local.tm_min, local.tm_sec);
    return LString::Formatted("%s_%d_%d_%s.bak", catalog.c_str(), major, minor, stamp.c_str());
}

bool CRepositoryDB::Upgrade(int& major, int& minor, std::shared_ptr<IDatabaseUpgradeCallBack>& callback)
{
    // The pointer is the caller's own variable, so a default made here stays with the caller after
    // the return.
    if (!callback)
        callback = std::make_shared<IDatabaseUpgradeCallBackDefault>(
            std::make_shared<CRepositoryDBUpgradeRulesForTertiaryClients>());

    // Stays empty when no backup is required, and is passed on like that.
    std::string backupName;
    if (callback->IsBackupRequired()) {
        std::string catalog = GetConnParams() ? GetConnParams()->GetInitialCatalog() : std::string();
        if (catalog.empty()) {
            // A missing catalog name does not stop the upgrade; only the backup's name suffers.
            catalog = "UNKNOWN";
            CXLOG_REPORT(CXLOG_ERROR, "Failed to access catalog");
        }
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        backupName = FormatBackupName(catalog, major, minor, local);
    }

    // Lower bound 1: a repository of major version 0 is an older major version and goes
    // through the rules' upgrade road like any other older version.
    const bool older = major < RepositoryDefaults::kVersion ||
                       (major == RepositoryDefaults::kVersion && minor < RepositoryDefaults::kMinorVersion);
    // Negative numbers are raised to 0 before the cast; -1 would otherwise turn into 4294967295
    // and look newer than the program.
    const bool ok = callback->Process(this, static_cast<unsigned>(std::max(major, 0)),
                                      static_cast<unsigned>(std::max(minor, 0)), RepositoryDefaults::kVersion,
                                      RepositoryDefaults::kMinorVersion, backupName.c_str(), 0, 1);
    if (ok && older) {
        // The variables follow what the repository row says now, so that a call-back that
        // accepted without upgrading leaves them as they were.
        _variant_t v, m;
        // Both reads must succeed before either variable is changed, so the caller never gets a
        // new major with an old minor. A failed read leaves both as they were and does not alter
        // the result.
        if (ExecuteScalar("SELECT R_VERSION FROM QVREPOSITORY", v) && !v.IsNullOrEmpty() &&
            ExecuteScalar("SELECT R_MINORVERSION FROM QVREPOSITORY", m)) {
            major = static_cast<int>(v.ToInt64());
            // A row whose minor version is null or empty counts as minor 0.
            minor = m.IsNullOrEmpty() ? 0 : static_cast<int>(m.ToInt64());
        }
    }
    return ok;
}
