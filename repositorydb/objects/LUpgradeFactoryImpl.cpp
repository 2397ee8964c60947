/*
 * Reads and writes the UPGRADE_ tables with SQL text built from hex identifiers and decimal
 * numbers. GetUpdateStatus makes missing tables before it reads, while the list, add and
 * case-marking methods expect their tables to be there; MarkCaseDeleted checks for itself. Writes
 * go through Run, which reports failure as false. The lists go through ReadMap, which raises an
 * exception instead and uses this object's own query set, whereas the lookups of a status or a
 * single case open a local one. The database lock is held around each of these uses.
 */
#include "repositorydb/objects/LUpgradeFactoryImpl.h"

#include "CorvantisDB/schema/CCXTableProps.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXLogger.h"

using QVFC::LIdent;
using QVFC::LScopedLock;
using QVFC::LString;

// A macro and not a function, so that the line number and function name are those of the place
// that logs.
#define UPGRADE_LOG_ERROR(text) CXLogPPErrorF("%s\t%s %d %s", (text), "UpgradeFact", __LINE__, __PRETTY_FUNCTION__)

namespace NGDB {

namespace {
// The result has to be a complete SQL literal: the statements below set it between parentheses and
// commas and add no quotes.
std::string Hex(const LIdent& ident)
{
    return SqlHexText(ident).str();
}

std::string N(unsigned long number)
{
    return SqlText(number).str();
}

// Empty text leaves the identifier as constructed, and text that SetFromHex refuses gives a
// cleared one, so no partly parsed value becomes a key in the maps.
LIdent IdentFromHex(const LString& text)
{
    LIdent ident;
    if (!text.empty() && !ident.SetFromHex(text.c_str()))
        ident.Clear();
    return ident;
}
} // namespace

// A read-only cursor is enough, since changes go out as separate statements through Run and not
// through this query set.
LUpgradeFactoryImpl::LUpgradeFactoryImpl(const QVFC::TPtr<IDatabase>& database)
    : CRepDBSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly)
{
}

// A missing database object gives -1 just as a failed query does. Callers have to keep -1 apart
// from 0, because only 0 allows them to create the table.
int LUpgradeFactoryImpl::TableState(const std::string& table)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return -1;
    LScopedLock lock(GetDatabaseLock());
    _variant_t count;
    if (!db->ExecuteScalar(db->GetDialect().Ddl().TableExistsQuery(), {_variant_t(table)}, count)) {
        UPGRADE_LOG_ERROR(("The table " + table + " could not be looked for.").c_str());
        return -1;
    }
    return count.ToLong() > 0 ? 1 : 0;
}

// Gives the same three answers as TableState. MarkCaseDeleted counts on 0 also when the whole
// table is missing.
int LUpgradeFactoryImpl::ColumnState(const std::string& table, const std::string& column)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return -1;
    LScopedLock lock(GetDatabaseLock());
    _variant_t count;
    if (!db->ExecuteScalar(db->GetDialect().Ddl().ColumnExistsQuery(), {_variant_t(table), _variant_t(column)}, count)) {
        UPGRADE_LOG_ERROR(("The column " + column + " could not be looked for.").c_str());
        return -1;
    }
    return count.ToLong() > 0 ? 1 : 0;
}

// Returns false for a missing database object as well as for a failed statement. A null failure
// text keeps the method quiet, as the table-making calls and SetUpdateStatus want. The lock ends
// before the error line is written.
bool LUpgradeFactoryImpl::Run(const std::string& sql, const char* failure)
{
    CRepositoryDB* db = GetRepositoryDB();
    bool done = false;
    if (db) {
        LScopedLock lock(GetDatabaseLock());
        done = db->ExecuteSql(sql);
    }
    if (!done && failure)
        UPGRADE_LOG_ERROR(failure);
    return done;
}

// An existing table counts as success without a look at its columns, and an unknown state (-1)
// returns false with no CREATE tried. Only 0 goes on to build the table.
bool LUpgradeFactoryImpl::EnsureTable(const std::string& table, const std::vector<std::string>& textColumns,
                                      const std::vector<std::string>& numberColumns)
{
    const int state = TableState(table);
    if (state != 0)
        return state == 1;
    // Not tested for null: TableState gives 0 only after it has reached the database object.
    CRepositoryDB* db = GetRepositoryDB();
    // Columns keep the stored order: the text columns name the repository and its objects,
    // the number columns what they became.
    CCXTableProps props(static_cast<int>(textColumns.size() + numberColumns.size()), table, eSqlServer);
    for (const std::string& column : textColumns)
        props.AddColumnText(column, 16, true, false);
    for (const std::string& column : numberColumns)
        props.AddColumnLong(column, false, true, false, false, 0);
    return Run(db->GetDialect().Ddl().CreateTable(props), nullptr);
}

// Works like EnsureTable for one column: 1 is success, -1 is failure, and only 0 sends the ALTER,
// so a repeated call changes nothing.
bool LUpgradeFactoryImpl::AddNumberColumn(const std::string& table, const std::string& column)
{
    const int state = ColumnState(table, column);
    if (state != 0)
        return state == 1;
    const IDdlRenderer& ddl = GetRepositoryDB()->GetDialect().Ddl();
    SColumnDesc desc;
    desc.name = column;
    desc.kind = CTypesCXDB::eColLong;
    // Rows already in the table have no value for the new column, so it has to allow NULL.
    desc.nullable = true;
    return Run(ddl.AddColumn(table, column, ddl.ColumnDeclaration(desc, false)), nullptr);
}

// Builds its properties itself because EnsureTable puts text columns ahead of number columns, and
// here the number leads.
bool LUpgradeFactoryImpl::_EnsureUpgradeStatusTable()
{
    // US_STATUS comes first in the stored table.
    const int state = TableState("UPGRADE_STATUS");
    if (state != 0)
        return state == 1;
    CCXTableProps props(2, "UPGRADE_STATUS", eSqlServer);
    props.AddColumnLong("US_STATUS", false, true, false, false, 0);
    props.AddColumnText("R_QVC_UID", 16, true, false);
    return Run(GetRepositoryDB()->GetDialect().Ddl().CreateTable(props), nullptr);
}

bool LUpgradeFactoryImpl::_EnsureUpgradeUserMapTable()
{
    return EnsureTable("UPGRADE_USERMAP", {"UUM_REPID", "UUM_OLDUID"}, {"UUM_NEWUID"});
}

// Three cases: an unknown state fails, a missing table is made whole, and an existing one is
// brought up to date column by column. EnsureTable checks the state again, so a table that
// appeared in between counts as made.
bool LUpgradeFactoryImpl::_EnsureUpgradeCaseTable()
{
    const int state = TableState("UPGRADE_CASES");
    if (state < 0)
        return false;
    if (state == 0)
        return EnsureTable("UPGRADE_CASES", {"UC_REPID", "UC_CASEID"}, {"UC_NEW_CASEID", "UC_STATUS"});
    // A table of an older import lacks the two later columns.
    return AddNumberColumn("UPGRADE_CASES", "UC_NEW_CASEID") && AddNumberColumn("UPGRADE_CASES", "UC_STATUS");
}

bool LUpgradeFactoryImpl::_EnsureUpgradeQuarrelMapTable()
{
    return EnsureTable("UPGRADE_QUARRELS", {"UQ_REPID", "UQ_OLDUID"}, {"UQ_NEWUID"});
}

// Old roles are plain numbers and not hex identifiers, so this table has one text column and two
// number columns.
bool LUpgradeFactoryImpl::_EnsureUpgradeRoleMapTable()
{
    const int state = TableState("UPGRADE_ROLES");
    if (state != 0)
        return state == 1;
    CCXTableProps props(3, "UPGRADE_ROLES", eSqlServer);
    props.AddColumnText("UR_REPID", 16, true, false);
    props.AddColumnLong("UR_OLDUID", false, true, false, false, 0);
    props.AddColumnLong("UR_NEWUID", false, true, false, false, 0);
    return Run(GetRepositoryDB()->GetDialect().Ddl().CreateTable(props), nullptr);
}

// Tables made before a failure stay. The next call passes over them, since each step accepts an
// existing table, and goes on with the one that failed.
bool LUpgradeFactoryImpl::_EnsureUpgradeTables()
{
    return _EnsureUpgradeStatusTable() && _EnsureUpgradeUserMapTable() && _EnsureUpgradeCaseTable() &&
           _EnsureUpgradeQuarrelMapTable() && _EnsureUpgradeRoleMapTable();
}

// The first call for an old repository records kStatusMet but returns kStatusFirstMeeting, so the
// caller can tell that meeting from later ones, which return the recorded status. A failure to
// make the tables, to read or to record gives 0.
unsigned LUpgradeFactoryImpl::GetUpdateStatus(const LIdent& oldRepository)
{
    if (!_EnsureUpgradeTables())
        return 0;
    bool found = false;
    unsigned status = 0;
    {
        // The query and the lock live in this block only, so both are released before
        // SetUpdateStatus opens a query and takes the lock itself.
        CRepDBSimpleQuerySet query(m_pDatabase);
        LScopedLock lock(GetDatabaseLock());
        if (!query.DoOpen(CString("SELECT US_STATUS FROM UPGRADE_STATUS WHERE (R_QVC_UID = ") +
                          Hex(oldRepository).c_str() + ")"))
            return 0;
        if (query.MoveFirst()) {
            found = true;
            status = static_cast<unsigned>(query.GetFieldLong("US_STATUS"));
        }
        query.Close();
    }
    // Kept apart from the status value, because a row with status 0 is still a recorded row and
    // must not be replaced by kStatusMet.
    if (found)
        return status;
    return SetUpdateStatus(oldRepository, kStatusMet) ? kStatusFirstMeeting : 0;
}

bool LUpgradeFactoryImpl::SetUpdateStatus(const LIdent& oldRepository, unsigned status)
{
    // One status per old repository: a new status replaces the one recorded before (every row
    // of the key, as older bookkeeping may hold several), so that GetUpdateStatus gives it.
    bool recorded = false;
    {
        CRepDBSimpleQuerySet query(m_pDatabase);
        LScopedLock lock(GetDatabaseLock());
        if (query.DoOpen(CString("SELECT US_STATUS FROM UPGRADE_STATUS WHERE (R_QVC_UID = ") +
                         Hex(oldRepository).c_str() + ")")) {
            recorded = query.MoveFirst();
            query.Close();
        }
    }
    return Run(recorded ? "UPDATE UPGRADE_STATUS SET US_STATUS = " + N(status) + " WHERE (R_QVC_UID = " +
                              Hex(oldRepository) + ")"
                        : "INSERT INTO UPGRADE_STATUS (US_STATUS, R_QVC_UID) VALUES (" + N(status) + ", " +
                              Hex(oldRepository) + ")",
               nullptr);
}

// Runs the statement on this object's query set and calls readRow once per row with the cursor on
// it, so readRow may read fields but must not move the cursor. The result is the number of map
// entries, not of rows: three rows of which two share a key give 2.
template <class Map, class ReadRow>
size_t LUpgradeFactoryImpl::ReadMap(const std::string& sql, Map& map, const char* origin, ReadRow readRow)
{
    map.clear();
    bool opened = false;
    try {
        {
            LScopedLock lock(GetDatabaseLock());
            opened = DoOpen(CString(sql));
            if (opened && MoveFirst()) {
                while (!IsEOF()) {
                    readRow(map);
                    MoveNext();
                }
            }
        }
        Close();
    } catch (...) {
        ConvertCurrentException(origin);
    }
    // A list that opened without rows is a valid empty answer. One that did not open has to be
    // raised, since a return of 0 would look like an old repository with nothing imported.
    if (!opened)
        ThrowUnreadList(origin);
    return map.size();
}

// The row function captures this because the fields are read from the factory's own query set.
// emplace keeps the first row read for an old user and passes over later ones.
size_t LUpgradeFactoryImpl::ListUpgradedUsers(const LIdent& oldRepository, std::map<LIdent, uint32_t>& users)
{
    return ReadMap("SELECT UUM_OLDUID, UUM_NEWUID FROM UPGRADE_USERMAP WHERE (UUM_REPID = " + Hex(oldRepository) + ")",
                   users, "LUpgradeFactoryImpl::ListUpgradedUsers", [this](std::map<LIdent, uint32_t>& map) {
                       LString old;
                       GetFieldLString("UUM_OLDUID", old);
                       map.emplace(IdentFromHex(old), static_cast<uint32_t>(GetFieldLong("UUM_NEWUID")));
                   });
}

bool LUpgradeFactoryImpl::AddUpgradedUser(const LIdent& oldRepository, LIdent oldUser, unsigned long newUser)
{
    return Run("INSERT INTO UPGRADE_USERMAP (UUM_REPID, UUM_OLDUID, UUM_NEWUID) VALUES (" + Hex(oldRepository) + ", " +
                   Hex(oldUser) + ", " + N(newUser) + ")",
               "Unable to append user to db map.");
}

// The map's values are statuses and not new case numbers: 1 for upgraded, 2 for failed and 4 for
// deleted, as the Mark methods write them.
size_t LUpgradeFactoryImpl::ListUpgradedCases(LIdent oldRepository, std::map<LIdent, uint32_t>& cases)
{
    return ReadMap("SELECT UC_CASEID, UC_STATUS FROM UPGRADE_CASES WHERE (UC_REPID = " + Hex(oldRepository) + ")",
                   cases, "LUpgradeFactoryImpl::ListUpgradedCases", [this](std::map<LIdent, uint32_t>& map) {
                       LString old;
                       GetFieldLString("UC_CASEID", old);
                       // Without an old case there is no key, and the row would otherwise be
                       // entered under an empty identifier.
                       if (old.empty())
                           return;
                       const auto status = static_cast<uint32_t>(GetFieldLong("UC_STATUS"));
                       // A status read as 0 is none that the Mark methods write, so it is handed
                       // out as kCaseUnknown; 1, 2 and 4 pass unchanged.
                       map.emplace(IdentFromHex(old), status == 0 ? kCaseUnknown : status);
                   });
}

bool LUpgradeFactoryImpl::OldCaseExists(const LIdent& oldRepository, LIdent oldCase)
{
    CRepDBSimpleQuerySet query(m_pDatabase);
    LScopedLock lock(GetDatabaseLock());
    if (!query.DoOpen(CString(("SELECT 1 AS YUP, UC_REPID, UC_CASEID FROM UPGRADE_CASES WHERE (UC_REPID = " +
                               Hex(oldRepository) + ") AND (UC_CASEID = " + Hex(oldCase) + ")")
                                  .c_str())))
        return false;
    const bool exists = query.MoveFirst();
    query.Close();
    return exists;
}

// Keeps one row per old case by choosing between UPDATE and INSERT. A case that failed first has
// status 2 and no new number; when a later import succeeds, the same row gets status 1 and the
// number.
bool LUpgradeFactoryImpl::MarkCaseUpgraded(const LIdent& oldRepository, LIdent oldCase, unsigned long newCase)
{
    const std::string sql =
        OldCaseExists(oldRepository, oldCase)
            ? "UPDATE UPGRADE_CASES SET UC_NEW_CASEID = " + N(newCase) + ", UC_STATUS = 1 WHERE (UC_REPID = " +
                  Hex(oldRepository) + ") AND (UC_CASEID = " + Hex(oldCase) + ")"
            : "INSERT INTO UPGRADE_CASES (UC_REPID, UC_CASEID, UC_NEW_CASEID, UC_STATUS) VALUES (" + Hex(oldRepository) +
                  ", " + Hex(oldCase) + ", " + N(newCase) + ", 1)";
    return Run(sql, "Unable to append case to db map.");
}

// The new number is set to NULL, which equals nothing in SQL, so MarkCaseDeleted can never match a
// failed row.
bool LUpgradeFactoryImpl::MarkCaseFailed(const LIdent& oldRepository, LIdent oldCase)
{
    const std::string sql =
        OldCaseExists(oldRepository, oldCase)
            ? "UPDATE UPGRADE_CASES SET UC_NEW_CASEID = NULL, UC_STATUS = 2 WHERE (UC_REPID = " + Hex(oldRepository) +
                  ") AND (UC_CASEID = " + Hex(oldCase) + ")"
            : "INSERT INTO UPGRADE_CASES (UC_REPID, UC_CASEID, UC_NEW_CASEID, UC_STATUS) VALUES (" + Hex(oldRepository) +
                  ", " + Hex(oldCase) + ", NULL, 2)";
    return Run(sql, "LUpgradeFactoryImpl::MarkCaseFailed failed");
}

// Looks the row up by the new number alone, as the caller knows the case of this repository and
// not where it came from.
bool LUpgradeFactoryImpl::MarkCaseDeleted(unsigned long newCase)
{
    // A repository that never imported has no bookkeeping, and nothing to mark.
    const int state = ColumnState("UPGRADE_CASES", "UC_NEW_CASEID");
    if (state == 0)
        return true;
    // ColumnState logs a failed query but not a missing database object, so the failure gets a
    // line here too.
    if (state < 0) {
        UPGRADE_LOG_ERROR("LUpgradeFactoryImpl::MarkCaseDeleted failed");
        return false;
    }
    return Run("UPDATE UPGRADE_CASES SET UC_STATUS = 4 WHERE (UC_NEW_CASEID = " + N(newCase) + ")",
               "LUpgradeFactoryImpl::MarkCaseDeleted failed");
}

size_t LUpgradeFactoryImpl::ListUpgradedQuarrels(LIdent oldRepository, std::map<LIdent, uint32_t>& groups)
{
    return ReadMap("SELECT UQ_OLDUID, UQ_NEWUID FROM UPGRADE_QUARRELS WHERE (UQ_REPID = " + Hex(oldRepository) + ")",
                   groups, "LUpgradeFactoryImpl::ListUpgradedQuarrels", [this](std::map<LIdent, uint32_t>& map) {
                       LString old;
                       GetFieldLString("UQ_OLDUID", old);
                       map.emplace(IdentFromHex(old), static_cast<uint32_t>(GetFieldLong("UQ_NEWUID")));
                   });
}

bool LUpgradeFactoryImpl::AddUpgradedQuarrel(const LIdent& oldRepository, LIdent oldGroup, unsigned long newGroup)
{
    return Run("INSERT INTO UPGRADE_QUARRELS (UQ_REPID, UQ_OLDUID, UQ_NEWUID) VALUES (" + Hex(oldRepository) + ", " +
                   Hex(oldGroup) + ", " + N(newGroup) + ")",
               "Unable to append quarrel to db map.");
}

// The keys are signed numbers read straight from the column, so the hex conversion of the other
// lists has no part here.
size_t LUpgradeFactoryImpl::ListUpgradedRoles(LIdent oldRepository, std::map<int32_t, uint32_t>& roles)
{
    return ReadMap("SELECT UR_OLDUID, UR_NEWUID FROM UPGRADE_ROLES WHERE (UR_REPID = " + Hex(oldRepository) + ")", roles,
                   "LUpgradeFactoryImpl::ListUpgradedRoles", [this](std::map<int32_t, uint32_t>& map) {
                       map.emplace(static_cast<int32_t>(GetFieldLong("UR_OLDUID")),
                                   static_cast<uint32_t>(GetFieldLong("UR_NEWUID")));
                   });
}

// The old role goes through to_string because N takes an unsigned number: -1 would be written as a
// huge positive value, while here it stays -1 and ListUpgradedRoles reads it back as such.
bool LUpgradeFactoryImpl::AddUpgradedRole(const LIdent& oldRepository, int oldRole, unsigned long newRole)
{
    return Run("INSERT INTO UPGRADE_ROLES (UR_REPID, UR_OLDUID, UR_NEWUID) VALUES (" + Hex(oldRepository) + ", " +
                   std::to_string(oldRole) + ", " + N(newRole) + ")",
               "Unable to append role to db map.");
}

} // namespace NGDB
