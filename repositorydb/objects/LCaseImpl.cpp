/*
 * Carries out what can be done to one case: storing and deleting its row, its groups and users,
 * the leases and flags of the users working in it, and its exclusive lock. The entity is its own
 * query set with one open result, so code that must keep a result open while asking something else
 * uses separate query sets. Group types steer the access code: type 0 groups and roles are
 * ordinary and shared between cases, type 1 ones are implicit and belong to one case. Revoking,
 * copying access, locking, unlocking and claiming flags each run in one transaction under the
 * connection's lock, and every early way out leaves it uncommitted. Lock and
 * SetUserFlagsIfNoOtherActive answer with numbers: 0 for success, 2 when the case is in use, 3
 * when it is already locked and 4 for a failure.
 */
#include "repositorydb/objects/LCaseImpl.h"

#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/objects/AdminAuditRows.h"
#include "repositorydb/database/CRepositoryManager.h"
#include "repositorydb/objects/LUpgradeFactoryImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/schema/RepCaseQuerySets.h"
#include "repositorydb/schema/RepQuarrelQuerySets.h"
#include "repositorydb/schema/RepRoleQuerySets.h"

#include <string>

using QVFC::LDate;
using QVFC::LIdent;
using QVFC::LScopedLock;
using QVFC::LString;
using QVFC::TPtr;

// A macro and not a function, so that the line and function logged are those of the place that
// reports the error.
#define CASE_LOG_ERROR(text) CXLogPPErrorF("%s\t%s %d %s", (text), "LCaseImpl", __LINE__, __PRETTY_FUNCTION__)

namespace QVDB {

// Copies member by member: a member added to ICase must be added here as well, or copies silently
// lose it. What the named base holds is left to its own Assign, and the cast selects that
// overload.
void ICase::Assign(const ICase& o)
{
    m_businessIdent = o.m_businessIdent;
    m_strNumber = o.m_strNumber;
    m_estStart = o.m_estStart;
    m_estEnd = o.m_estEnd;
    m_actStart = o.m_actStart;
    m_actEnd = o.m_actEnd;
    m_strCountry = o.m_strCountry;
    m_strCity = o.m_strCity;
    m_strCourtType = o.m_strCourtType;
    m_strCourtName = o.m_strCourtName;
    m_strLocation = o.m_strLocation;
    m_strClientRef = o.m_strClientRef;
    m_strComment = o.m_strComment;
    m_nState = o.m_nState;
    m_repositoryIdent = o.m_repositoryIdent;
    m_strCatalog = o.m_strCatalog;
    INamedEntity::Assign(static_cast<const INamedEntity&>(o));
}

} // namespace QVDB

namespace NGDB {

namespace {
std::string N(int32_t number)
{
    return std::to_string(number);
}

// Trimming removes the joining space when one part is missing: an empty first name and the last
// name "Reader" give "Reader". With both empty the e-mail address stands in.
LString DisplayName(const LString& first, const LString& last, const LString& email)
{
    LString name = first + " " + last;
    name.TrimLeft();
    name.TrimRight();
    return name.empty() ? email : name;
}

// "(1, 2, 3)".
std::string InList(const std::vector<int32_t>& ids)
{
    std::string list = "(";
    for (size_t i = 0; i < ids.size(); ++i)
        list += (i ? ", " : "") + N(ids[i]);
    return list + ")";
}
} // namespace

// An identifier of fewer than four bytes, such as one never set, becomes 0, the number FindByUID
// of the case factory refuses as a case.
int32_t RowNumber(const LIdent& ident)
{
    return ident.GetLength() >= 4 ? static_cast<int32_t>(ident.ToULong()) : 0;
}

COleDateTime OleDateFromLDate(const LDate& date)
{
    // LDate counts months from 0 and COleDateTime from 1, so January goes from 0 to 1. Anything
    // finer than a second is dropped.
    COleDateTime ole(date.Year(), date.Month() + 1, date.Day(), date.Hour(), date.Minute(), date.Second());
    return ole;
}

LCaseImpl::LCaseImpl(const TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly)
{
}

// Walks the result with the lock held. The callback reads the columns from this entity, so it must
// not open another statement on it. An empty result is normal; one that could not be opened throws
// after the loop.
void LCaseImpl::ReadRows(const CString& sql, const char* origin, const std::function<void()>& readRow)
{
    bool opened = false;
    try {
        {
            LScopedLock lock(GetDatabaseLock());
            opened = DoOpen(sql);
            if (opened && MoveFirst()) {
                while (!IsEOF()) {
                    readRow();
                    MoveNext();
                }
            }
        }
        Close();
    } catch (...) {
        ConvertCurrentException(origin);
    }
    if (!opened)
        ThrowUnreadList(origin);
}

bool LCaseImpl::Store()
{
    if (!NameHoldsNoNul("case name", m_strName))
        return false;
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    LScopedLock lock(GetDatabaseLock());
    CRepCaseQuerySetById set(db, RowNumber(m_ident));
    // Only an existing row is rewritten: an entity whose row is gone gives false and nothing is
    // inserted.
    if (!set.Open(false) || !set.MoveFirst())
        return false;
    // C_UID and C_RUID keep what the row holds.
    set.m_nBusinessEntityId = RowNumber(m_businessIdent);
    set.m_strNumber = m_strNumber;
    set.m_strName = m_strName;
    set.m_estStart = OleDateFromLDate(m_estStart);
    set.m_estEnd = OleDateFromLDate(m_estEnd);
    set.m_actStart = OleDateFromLDate(m_actStart);
    set.m_actEnd = OleDateFromLDate(m_actEnd);
    set.m_strCountry = m_strCountry;
    set.m_strCity = m_strCity;
    set.m_strCourtType = m_strCourtType;
    set.m_strCourtName = m_strCourtName;
    set.m_strLocation = m_strLocation;
    set.m_strClientRef = m_strClientRef;
    set.m_strComment = m_strComment;
    set.m_nState = m_nState;
    set.m_strCatalog = m_strCatalog;
    return set.Update();
}

bool LCaseImpl::Delete()
{
    // Written before the delete, while the row of the case is still there for the audit entry to
    // refer to.
    AdminAuditRow row(AdminAuditEvent::eCaseDeleted);
    row.modified = AuditName::OfCase(m_ident);
    WriteAdminAuditRow(*this, row);
    const bool deleted = Execute(CString("DELETE FROM QVCase WHERE c_uid = ") + SqlText(m_ident) + ";");

    TPtr<QVDB::IUpgradeFactory> bookkeeping;
    // The connection's own builder is asked first; the factory made below is for a connection
    // without a builder or a builder without such a factory.
    if (QVDB::IFactoryBuilder* builder = m_pDatabase ? m_pDatabase->GetBuilder() : nullptr)
        bookkeeping = builder->GetFactoryOf<QVDB::IUpgradeFactory>().Get();
    if (!bookkeeping)
        bookkeeping = new LUpgradeFactoryImpl(m_pDatabase);
    bookkeeping->MarkCaseDeleted(static_cast<uint32_t>(RowNumber(m_ident)));
    return deleted;
}

bool LCaseImpl::RenewLease(const LIdent& user)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    // Other calls treat a user as present only while the lease stamp plus kLeaseTimeout lies ahead
    // of the server's clock, so a holder has to renew more often than that.
    CRepositoryManager manager(db, GetDatabaseLock());
    return manager.SP_RENEWCASELEASE(RowNumber(m_ident), RowNumber(user), kLeaseTimeout);
}

void LCaseImpl::GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list)
{
    // Type 1 is the implicit group of a case, made by CopyImplicitAccess; it is kept out of the
    // list of groups shown for the case.
    ReadRows(CString("SELECT q_uid, q_name, q_type   FROM QVQuarrelCase, QVQuarrel  WHERE q_uid   = qc_quid    AND "
                     "qc_cuid = ") +
                 SqlText(m_ident) + " AND q_type <> 1;",
             "LCaseImpl::GetQuarrels", [&] {
                 QVDB::SQuarrelEntry entry;
                 entry.m_ident = LIdent(static_cast<uint32_t>(GetFieldLong("Q_UID")));
                 GetFieldLString("Q_NAME", entry.m_strName);
                 entry.m_nType = static_cast<int32_t>(GetFieldLong("Q_TYPE"));
                 list.push_back(entry);
             });
}

bool LCaseImpl::AddQuarrel(const LIdent& group)
{
    return Execute(CString("INSERT INTO QVQuarrelCase ( qc_quid, qc_cuid ) VALUES ( ") + SqlText(group) + ", " +
                   SqlText(m_ident) + " );");
}

bool LCaseImpl::RemoveQuarrel(const LIdent& group)
{
    return Execute(CString("DELETE FROM QVQuarrelCase WHERE qc_quid = ") + SqlText(group) +
                   " AND qc_cuid = " + SqlText(m_ident) + ";");
}

bool LCaseImpl::AuditCaseAdded(const LIdent&, const LString& caseName)
{
    // The case is named by the text passed in, for both columns; the identifier is not used.
    AdminAuditRow row(AdminAuditEvent::eCaseAdded);
    row.caseName = AuditName::Text(caseName);
    row.modified = AuditName::Text(caseName);
    WriteAdminAuditRow(*this, row);
    return true;
}

void LCaseImpl::AuditUserAdded(LIdent caseIdent, LIdent user)
{
    AdminAuditRow row(AdminAuditEvent::eUserAddedToCase);
    row.modified = AuditName::OfCase(caseIdent);
    row.affected = AuditName::OfUser(user);
    row.caseName = AuditName::OfCase(caseIdent);
    WriteAdminAuditRow(*this, row);
}

bool LCaseImpl::AuditQuarrelAdded(const LIdent& caseIdent, const LIdent& group)
{
    AdminAuditRow row(AdminAuditEvent::eGroupAddedToCase);
    row.modified = AuditName::OfCase(caseIdent);
    row.affected = AuditName::OfGroup(group);
    row.caseName = AuditName::OfCase(caseIdent);
    return WriteAdminAuditRow(*this, row);
}

bool LCaseImpl::AddUser(const LIdent& user)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    CRepositoryManager manager(db, GetDatabaseLock());
    return manager.SP_ADDCASEUSER(RowNumber(m_ident), RowNumber(user));
}

bool LCaseImpl::RemoveUser(const LIdent& user)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    CRepositoryManager manager(db, GetDatabaseLock());
    return manager.SP_REMOVECASEUSER(RowNumber(m_ident), RowNumber(user));
}

bool LCaseImpl::RevokeAllAccess()
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    // Held across the whole transaction, so that no other thread's statement on this connection
    // falls into it.
    LScopedLock lock(GetDatabaseLock());
    try {
        CTransaction transaction(db);
        // Commit is reached only when every step succeeded.
        if (RunRevoke(*db) && transaction.Commit())
            return true;
    } catch (...) {
        // A failure of the transaction itself (begin, commit or rollback).
    }
    CASE_LOG_ERROR("The case's access could not be revoked.");
    // An exception in RunRevoke can leave the role list open on this entity; it is closed so that
    // the next statement starts clean.
    Close();
    return false;
}

bool LCaseImpl::RunRevoke(CRepositoryDB&)
{
    const std::string c = N(RowNumber(m_ident));
    // This selection reads QVQUARRELCASE and QVQUARREL, the tables the last two steps empty. The
    // steps that use it must therefore run before those rows go.
    const std::string implicitGroups =
        "(SELECT QC_QUID FROM QVQUARRELCASE, QVQUARREL WHERE QC_QUID = Q_UID AND QC_CUID = " + c + " AND Q_TYPE = 1)";
    // The implicit roles are found through the user-role rows of the implicit groups, so they
    // are collected before any of those rows goes. Ordinary roles given in an implicit group
    // are shared with other groups and stay.
    std::vector<int32_t> roles;
    if (!DoOpen(CString("SELECT DISTINCT QUR_RLUID FROM QVQUARRELUSERROLE, QVROLE WHERE QUR_RLUID = RL_UID AND "
                        "RL_TYPE = 1 AND QUR_QUID IN ") +
                implicitGroups.c_str()))
        return false;
    if (MoveFirst()) {
        while (!IsEOF()) {
            roles.push_back(static_cast<int32_t>(GetFieldLong("QUR_RLUID")));
            MoveNext();
        }
    }
    Close();

    // The condition makes the subtraction clear exactly one bit: state 7 becomes 5, while state 5,
    // where the bit is not set, stays as it is instead of becoming 3.
    std::vector<std::string> steps = {
        "UPDATE QVCASE SET C_STATE = C_STATE - 2 WHERE C_UID = " + c + " AND (C_STATE & 2) = 2"};
    // Skipped without roles because InList would give "()". Permissions go before the roles they
    // refer to.
    if (!roles.empty()) {
        steps.push_back("DELETE FROM QVROLEPERMISSION WHERE RP_RLUID IN " + InList(roles));
        steps.push_back("DELETE FROM QVROLE WHERE RL_UID IN " + InList(roles));
    }
    // From the inside out: role assignments and memberships are found through the group rows, so
    // the groups themselves go after them.
    steps.push_back("DELETE FROM QVQUARRELUSERROLE WHERE QUR_QUID IN " + implicitGroups);
    steps.push_back("DELETE FROM QVQUARRELUSER WHERE QU_QUID IN " + implicitGroups);
    steps.push_back("DELETE FROM QVQUARREL WHERE Q_UID IN " + implicitGroups);
    // Takes all links of the case, those to ordinary groups too. Ordinary groups lose the case but
    // keep their members and roles.
    steps.push_back("DELETE FROM QVQUARRELCASE WHERE QC_CUID = " + c);
    for (const std::string& step : steps) {
        // The first failing step ends the run, and RevokeAllAccess then does not commit the
        // earlier ones.
        if (!Execute(CString(step)))
            return false;
    }
    return true;
}

bool LCaseImpl::SetUserFlags(const LIdent& user, unsigned long flags)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    CRepositoryManager manager(db, GetDatabaseLock());
    return manager.SP_SETCASEFLAGS(RowNumber(m_ident), RowNumber(user), static_cast<uint32_t>(flags));
}

bool LCaseImpl::ResetUserFlags(const LIdent& user, unsigned long flags)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    CRepositoryManager manager(db, GetDatabaseLock());
    return manager.SP_RESETCASEFLAGS(RowNumber(m_ident), RowNumber(user), static_cast<uint32_t>(flags));
}

unsigned long LCaseImpl::GetUserFlags(const LIdent& user)
{
    // Stays 0 when the user has no row for this case, which cannot be told apart from a row
    // without flags.
    unsigned long flags = 0;
    bool first = true;
    ReadRows(CString("SELECT cu_state FROM QVCaseUser  WHERE cu_cuid = ") + SqlText(m_ident) +
                 "   AND cu_uuid = " + SqlText(user) + ";",
             "LCaseImpl::GetUserFlags", [&] {
                 if (first)
                     flags = static_cast<uint32_t>(GetFieldLong("CU_STATE"));
                 first = false;
             });
    return flags;
}

int LCaseImpl::SetUserFlagsIfNoOtherActive(const LIdent& user, unsigned long flags, unsigned long& previous)
{
    // Receives the flags the user's row held before the change. It is still 0 when the case turns
    // out to be in use, so it is of use only after a 0 answer.
    previous = 0;
    CRepositoryDB* db = GetRepositoryDB();
    // Zero flags are refused: the test below would become (cu_state & 0) = 0, which is true for
    // every row, and the user's own live lease would count as another session.
    if (!db || flags == 0)
        return 4;
    const char* origin = "ICase::SetUserFlagsIfNoOtherActive";
    try {
        LScopedLock lock(GetDatabaseLock());
        const int32_t caseId = RowNumber(m_ident), userId = RowNumber(user);
        // The check and the change in one transaction, the case row claimed first, so two
        // administrators cannot both find the case free and both take it.
        CTransaction transaction(db);
        CRepPessimisticCaseQuerySet caseRow(db, caseId);
        // The row stays open in its pessimistic set until the function ends; a case without a row
        // answers 4.
        if (!caseRow.Open(false) || !caseRow.MoveFirst())
            return 4;
        const CDbDialect& dialect = db->GetDialect();
        // A lease counts while its stamp plus the time-out is greater than now. With a time-out of
        // 60 seconds, a stamp of 1000 would still count at 1059 and no longer at 1060.
        CRepDBSimpleQuerySet rows(m_pDatabase);
        // Leases are stamped with the server's clock, so their age is measured by it too.
        const bool othersActive =
            rows.DoOpen(CString("SELECT cu_uuid FROM QVCaseUser WHERE cu_cuid = ") + N(caseId).c_str() +
                        " AND cu_uuid <> " + N(userId).c_str() + " AND ((CU_DATE + " +
                        N(static_cast<int32_t>(kLeaseTimeout)).c_str() + ") > " +
                        dialect.EpochSeconds(dialect.UtcNow()).c_str() + ");") &&
            rows.MoveFirst();
        rows.Close();
        if (othersActive)
            return 2;
        // The flags belong to one session: the user's own row holding them under a current
        // lease is another session of the same user (a lapsed lease is a session that died).
        CRepDBSimpleQuerySet held(m_pDatabase);
        // Comparing with the flags themselves asks for all of them: for flags 6 a row with state 7
        // is a conflict and one with state 4 is not.
        const bool heldElsewhere =
            held.DoOpen(CString("SELECT cu_uuid FROM QVCaseUser WHERE cu_cuid = ") + N(caseId).c_str() +
                        " AND cu_uuid = " + N(userId).c_str() + " AND ((cu_state & " +
                        N(static_cast<int32_t>(flags)).c_str() + ") = " + N(static_cast<int32_t>(flags)).c_str() +
                        ") AND ((CU_DATE + " + N(static_cast<int32_t>(kLeaseTimeout)).c_str() + ") > " +
                        dialect.EpochSeconds(dialect.UtcNow()).c_str() + ");") &&
            held.MoveFirst();
        held.Close();
        if (heldElsewhere)
            return 2;
        // Read before the flags are set, or the caller would get the new state. A user without a
        // row leaves 0.
        CRepDBSimpleQuerySet own(m_pDatabase);
        if (own.DoOpen(CString("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = ") + N(caseId).c_str() +
                       " AND cu_uuid = " + N(userId).c_str() + ";") &&
            own.MoveFirst())
            previous = static_cast<uint32_t>(own.GetFieldLong("CU_STATE"));
        own.Close();
        CRepositoryManager manager(db, GetDatabaseLock());
        if (!manager.SP_SETCASEFLAGS(caseId, userId, static_cast<uint32_t>(flags)))
            return 4;
        // The flags count as taken only when the commit succeeds; the returns above leave the
        // transaction uncommitted.
        return transaction.Commit() ? 0 : 4;
    } catch (...) {
        ConvertCurrentException(origin);
    }
}

// The source of the users depends on two things. With flags it is the case-user rows holding them;
// without flags it is everyone for a case open to all, and otherwise the members of the linked
// groups. The open state comes from this entity's memory, not from the row, so it is as current as
// the entity.
void LCaseImpl::GetUsers(std::vector<QVDB::SUserEntry>& list, unsigned long flags)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return;
    const CDbDialect& dialect = db->GetDialect();
    // DISTINCT because the same user can be reached through several groups of the case.
    CString sql("SELECT DISTINCT u_uid, u_firstname, u_lastname, u_email ");
    if (flags != 0) {
        // The lease test is left out only when kUserOffline is asked for by itself; combined with
        // another flag it applies to everyone.
        sql += CString("  FROM QVUser, QVCaseUser  WHERE u_uid   = cu_uuid    AND cu_cuid = ") + SqlText(m_ident);
        // Leases are stamped with the server's clock, so their age is measured by it too.
        if (flags != QVDB::ICase::kUserOffline)
            sql += CString(" AND ((CU_DATE + ") + SqlText(static_cast<int>(kLeaseTimeout)) + ") > " +
                   dialect.EpochSeconds(dialect.UtcNow()).c_str() + ")";
        // One matching flag is enough here, unlike the check in SetUserFlagsIfNoOtherActive, which
        // wants all of them.
        sql += CString(" AND (( cu_state & ") + SqlText(flags) + " ) <> 0)";
    } else if (m_nState & QVDB::ICase::kOpenToAll) {
        sql += "  FROM QVUser";
    } else {
        sql += CString("  FROM QVUser, QVQuarrelUser, QVQuarrelCase  WHERE u_uid   = qu_uuid    AND qu_quid = qc_quid    "
                       "AND qc_cuid = ") +
               SqlText(m_ident);
    }
    sql += ";";
    ReadRows(sql, "LCaseImpl::GetUsers", [&] {
        QVDB::SUserEntry entry;
        entry.m_ident = LIdent(static_cast<uint32_t>(GetFieldLong("U_UID")));
        LString first, last, email;
        GetFieldLString("U_FIRSTNAME", first);
        GetFieldLString("U_LASTNAME", last);
        GetFieldLString("U_EMAIL", email);
        entry.m_strName = DisplayName(first, last, email);
        // Holds the flags that were asked for, not the user's own state; GetUserFlags gives that.
        entry.m_nNumber = static_cast<int32_t>(flags);
        list.push_back(entry);
    });
}

void LCaseImpl::GetUsersEx(std::vector<QVDB::SUserEntryEx>& list, const LIdent* group)
{
    CString sql("SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin, "
                "rl_name");
    // With a group, only that group's members are read and the case plays no part; without one,
    // all groups linked to the case are. Either way a user gives one row for each role, so someone
    // with two roles appears twice with different role names. Requiring role type 0 keeps the
    // implicit roles out.
    if (group)
        sql += CString(" FROM QVUser, QVQuarrelUser, QVQuarrelUserRole, QVRole WHERE qu_uuid = u_uid AND qur_uuid = "
                       "u_uid AND qur_quid = qu_quid AND rl_uid = qur_rluid AND rl_type = 0 AND qu_quid = ") +
               SqlText(*group) + ";";
    else
        sql += CString(" FROM QVUser, QVQuarrelCase, QVQuarrelUserRole, QVQuarrel, QVRole WHERE qur_rluid = rl_uid AND "
                       "qur_uuid = u_uid AND qur_quid = qc_quid AND qur_quid = q_uid AND qc_cuid = ") +
               SqlText(m_ident) + " AND rl_type = 0;";
    ReadRows(sql, "LCaseImpl::GetUsersEx", [&] {
        QVDB::SUserEntryEx entry;
        entry.m_ident = LIdent(static_cast<uint32_t>(GetFieldLong("U_UID")));
        GetFieldLString("U_LASTNAME", entry.m_strLastName);
        GetFieldLString("U_FIRSTNAME", entry.m_strFirstName);
        GetFieldLString("U_EMAIL", entry.m_strEmail);
        GetFieldLString("U_USERNAME", entry.m_strUserName);
        LString state;
        GetFieldLString("U_STATE", state);
        // One user without a state must not keep the others from the list.
        if (state.empty())
            CXLogPPWarnF("User %u has no state; listed without one", static_cast<unsigned>(entry.m_ident.ToULong()));
        // The state is the first character of the text, or the character 0 when there is none.
        entry.m_cState = state.empty() ? '\0' : state[0];
        GetFieldLDate("U_LASTLOGIN", entry.m_lastLogin);
        entry.m_bLoggedIn = GetFieldLong("U_LOGGEDIN") != 0;
        GetFieldLString("RL_NAME", entry.m_strRoleName);
        // Made before the entry is moved into the list, from the names just read into it.
        entry.m_strDisplayName = DisplayName(entry.m_strFirstName, entry.m_strLastName, entry.m_strEmail);
        list.push_back(std::move(entry));
    });
}

void LCaseImpl::GetCaseUserData(std::vector<QVDB::SCaseUserData>& list)
{
    ReadRows(CString("SELECT CU_UUID, CU_DATE, CU_STATE FROM QVCASEUSER WHERE (CU_CUID = ") + SqlText(m_ident) + ");",
             "LCaseImpl::GetCaseUserData", [&] {
                 QVDB::SCaseUserData entry;
                 entry.m_user = LIdent(static_cast<uint32_t>(GetFieldLong("CU_UUID")));
                 // Read as 64 bits: the stamp is a number of seconds since the epoch, which may
                 // outgrow 32 bits.
                 entry.m_nDate = GetFieldInt64("CU_DATE");
                 entry.m_nState = static_cast<int32_t>(GetFieldLong("CU_STATE"));
                 list.push_back(entry);
             });
}

void LCaseImpl::AddCaseUserData(const std::vector<QVDB::SCaseUserData>& list)
{
    // Takes entries in the form GetCaseUserData gives and writes them under this case's number.
    // The stamps are kept as they are, so a copied lease is as old as the original.
    for (const QVDB::SCaseUserData& entry : list)
        Execute(CString("INSERT INTO QVCASEUSER (CU_CUID, CU_UUID, CU_DATE, CU_STATE) VALUES (") + SqlText(m_ident) +
                ", " + SqlText(entry.m_user) + ", " + std::to_string(entry.m_nDate).c_str() + ", " +
                SqlText(static_cast<int>(entry.m_nState)) + ");");
}

bool LCaseImpl::CopyUserWithImplicitRoleAssignments(const LIdent& sourceCase)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    LScopedLock lock(GetDatabaseLock());
    try {
        CTransaction transaction(db);
        // This case must already have its row number, since the copied links are written with it.
        if (CopyImplicitAccess(*db, RowNumber(sourceCase)) && transaction.Commit())
            return true;
    } catch (...) {
    }
    // A copy that broke off while the implicit roles were being read leaves that result open on
    // this entity.
    Close();
    CASE_LOG_ERROR("A problem occurred retrieving implicit roles.");
    return false;
}

bool LCaseImpl::CopyImplicitAccess(CRepositoryDB& db, int32_t source)
{
    const std::string self = N(RowNumber(m_ident)), from = N(source);
    // Ordinary groups are shared, so only the link is copied: both cases then refer to the same
    // group. The implicit group belongs to its case alone and is rebuilt below.
    if (!Execute(CString("INSERT INTO QVQUARRELCASE (QC_QUID, QC_CUID) SELECT QC.QC_QUID, " + self +
                         " FROM QVQUARREL INNER JOIN QVQUARRELCASE QC ON QVQUARREL.Q_UID = QC.QC_QUID WHERE QC.QC_CUID = " +
                         from + " AND QVQUARREL.Q_TYPE = 0")))
        return false;

    // The new implicit group, named after its own number.
    CRepQuarrelQuerySet quarrel(&db);
    // A placeholder, because the final name contains the number that the insert hands out: group
    // 57 is renamed to "<_case_implicit_57>" by the first of the steps below.
    quarrel.m_strName = "TEMP";
    quarrel.m_nType = 1;
    // Without a number read back, the following statements would attach everything to group 0.
    if (!quarrel.AddNew() || quarrel.m_nId == 0)
        return false;
    const std::string group = N(quarrel.m_nId);
    // X.QUID stands for the column that is joined to the source's implicit groups. The text ends
    // inside the WHERE clause, so a user of it may append further conditions with AND.
    const std::string sourceImplicit = " INNER JOIN QVQUARRELCASE SC ON X.QUID = SC.QC_QUID INNER JOIN QVQUARREL SQ ON "
                                       "SC.QC_QUID = SQ.Q_UID WHERE SC.QC_CUID = " +
                                       from + " AND SQ.Q_TYPE = 1";
    auto sourceJoin = [&](const char* column) {
        std::string join = sourceImplicit;
        // The 6 is the length of "X.QUID". The marker must stay in the text above: if it were not
        // found, replace would throw.
        join.replace(join.find("X.QUID"), 6, column);
        return join;
    };
    // The group is named and linked first, then filled with the members and their ordinary roles.
    // Those roles are shared, so the new rows point to the same role numbers; implicit roles are
    // left to the loop further down.
    const std::vector<std::string> steps = {
        "UPDATE QVQUARREL SET Q_NAME = '<_case_implicit_" + group + ">' WHERE Q_UID = " + group,
        "INSERT INTO QVQUARRELCASE (QC_QUID, QC_CUID) VALUES (" + group + ", " + self + ")",
        "INSERT INTO QVQUARRELUSER (QU_QUID, QU_UUID) SELECT " + group + ", QU.QU_UUID FROM QVQUARRELUSER QU" +
            sourceJoin("QU.QU_QUID"),
        "INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) SELECT " + group +
            ", QUR.QUR_UUID, QUR.QUR_RLUID FROM QVQUARRELUSERROLE QUR INNER JOIN QVROLE R ON QUR.QUR_RLUID = R.RL_UID" +
            sourceJoin("QUR.QUR_QUID") + " AND R.RL_TYPE = 0"};
    for (const std::string& step : steps) {
        if (!Execute(CString(step)))
            return false;
    }

    // Each implicit role of a source user is copied with its permissions into the new group.
    struct SImplicitRole {
        int32_t role, user, type, state;
        LString name;
    };
    // The roles are gathered and the result closed before anything is inserted, because this
    // entity, which also runs the inserts, holds one result at a time.
    std::vector<SImplicitRole> implicitRoles;
    if (!DoOpen(CString("SELECT R.RL_UID, R.RL_NAME, R.RL_TYPE, R.RL_STATE, QUR.QUR_UUID FROM QVQUARRELUSERROLE QUR "
                        "INNER JOIN QVROLE R ON R.RL_UID = QUR.QUR_RLUID") +
                sourceJoin("QUR.QUR_QUID").c_str() + " AND R.RL_TYPE = 1"))
        return false;
    if (MoveFirst()) {
        while (!IsEOF()) {
            SImplicitRole r{static_cast<int32_t>(GetFieldLong("RL_UID")), static_cast<int32_t>(GetFieldLong("QUR_UUID")),
                            static_cast<int32_t>(GetFieldLong("RL_TYPE")), static_cast<int32_t>(GetFieldLong("RL_STATE")),
                            {}};
            GetFieldLString("RL_NAME", r.name);
            implicitRoles.push_back(r);
            MoveNext();
        }
    }
    Close();
    // One set adds every copy: one prepared insert for the rows.
    CRepRoleQuerySet role(&db);
    // There is one entry for each pair of role and user, so a role held by two users is copied
    // twice, once for each.
    for (const SImplicitRole& r : implicitRoles) {
        role.m_nId = 0; // read back anew for each row
        role.m_strName = r.name;
        role.m_nType = r.type;
        role.m_nState = r.state;
        if (!role.AddNew() || role.m_nId == 0)
            return false;
        // If role 12 of user 5 is copied as role 90, user 5 gets role 90 in the new group, and the
        // permission rows of role 12 are repeated under 90.
        const std::string copy = N(role.m_nId);
        if (!Execute(CString("INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) VALUES (" + group + ", " +
                             N(r.user) + ", " + copy + ")")) ||
            !Execute(CString("INSERT INTO QVROLEPERMISSION (RP_RLUID, RP_SUID, RP_PMUID, RP_STATE) SELECT " + copy +
                             ", RP_SUID, RP_PMUID, RP_STATE FROM QVROLEPERMISSION WHERE RP_RLUID = " + N(r.role))))
            return false;
    }
    return true;
}

// The name is written only when a user is found; otherwise the caller's text stays as it was.
// Which of several movers is returned is not fixed, as the query has no order.
bool LCaseImpl::GetAnyContentMover(LString& userName)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    const CDbDialect& dialect = db->GetDialect();
    const std::string mover = N(static_cast<int32_t>(QVDB::ICase::kUserContentMover));
    try {
        LScopedLock lock(GetDatabaseLock());
        CRepDBSimpleQuerySet query(m_pDatabase);
        bool found = false;
        // The limit of one row is asked for at both ends of the statement because dialects differ
        // in its place: SQL Server has TOP after SELECT, others a LIMIT at the end.
        if (query.DoOpen(CString("SELECT " + dialect.Top(1) +
                                 "QVUSER.U_USERNAME FROM QVCASEUSER INNER JOIN QVUSER ON QVCASEUSER.CU_UUID = "
                                 "QVUSER.U_UID WHERE ((QVCASEUSER.CU_STATE & " +
                                 mover + ") = " + mover + ") AND CU_CUID = " + N(RowNumber(m_ident)) +
                                 dialect.Limit(1))) &&
            query.MoveFirst()) {
            query.GetFieldLString("U_USERNAME", userName);
            found = true;
        }
        query.Close();
        return found;
    } catch (...) {
        CASE_LOG_ERROR("A problem occurred retrieving content movers.");
        // A failed query is logged and answered with false instead of an exception, so false does
        // not prove that nobody is moving content.
        return false;
    }
}

int LCaseImpl::Lock(LIdent& user)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return 4;
    try {
        // Covers all the attempts; exceptions leave through the conversion below, under the name
        // of this call.
        LScopedLock lock(GetDatabaseLock());
        return LockAttempts(*db, user);
    } catch (...) {
        ConvertCurrentException("ICase::Lock");
    }
}

int LCaseImpl::LockAttempts(CRepositoryDB& db, LIdent& user)
{
    const char* origin = "ICase::Lock";
    const int32_t caseId = RowNumber(m_ident), userId = RowNumber(user);
    CTransaction transaction(&db);
    CRepositoryManager manager(&db, GetDatabaseLock());
    try {
        // Only a case row that was not found leads to another attempt; every other outcome leaves
        // the function at once.
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
            // Lock already holds the connection's lock on this thread, so it must be one that the
            // same thread can take again.
            LScopedLock attemptLock(GetDatabaseLock());
            // Done first, so that the user has a current lease on the case before the lock is
            // decided.
            if (!manager.SP_RENEWCASELEASE(caseId, userId, kLeaseTimeout))
                return 4;
            // Opened pessimistically and kept open until the state is written, so that the state
            // tested below is the one being changed.
            CRepPessimisticCaseQuerySet caseRow(&db, caseId);
            if (!caseRow.Open(false))
                QVDB::ThrowMiscEx(origin, 19, "Unexpected failure to open case table.");
            if (!caseRow.MoveFirst())
                continue;
            const long state = caseRow.GetState();
            if (state & QVDB::ICase::kLocked)
                return 3;
            CRepDBSimpleQuerySet others(m_pDatabase);
            // Asks for rows of other users with bit 1 set. The query itself does not look at the
            // age of their leases.
            const bool openElsewhere =
                others.DoOpen(CString("SELECT cu_state FROM QVCaseUser WHERE cu_cuid = ") + N(caseId).c_str() +
                              " AND cu_uuid <> " + N(userId).c_str() + " AND (( cu_state & 1) <> 0);") &&
                others.MoveFirst();
            others.Close();
            if (openElsewhere)
                return 2;
            // The bit is added to the state just read, so the other state bits of the case
            // survive.
            if (!caseRow.SetState(state | QVDB::ICase::kLocked))
                QVDB::ThrowMiscEx(origin, 19, "Unexpected failure to update case table.");
            // The lock has two halves, the bit on the case and the exclusive flag on the user's
            // row. Both are set in this transaction and UnlockRow takes both back.
            if (!manager.SP_SETCASEFLAGS(caseId, userId, QVDB::ICase::kUserExclusive))
                return 4;
            // The one way out that commits; the answers 2, 3 and 4 above leave without it.
            return transaction.Commit() ? 0 : 4;
        }
        CXLogPPErrorF("ICase::Lock - case %d could not be read in %d attempts", static_cast<int>(caseId), kLockAttempts);
        return 4;
    } catch (const QVDB::Exception&) {
        // Already carries its own origin and text; the handler below would replace it with an
        // unknown error.
        throw;
    } catch (...) {
        CASE_LOG_ERROR("ICase::Lock - Unhandled exception");
        QVDB::ThrowUnknownEx(origin);
    }
}

// True means that the case is not locked afterwards, so it is also the answer when there was
// nothing to release.
bool LCaseImpl::Unlock(LIdent& user)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    try {
        LScopedLock lock(GetDatabaseLock());
        return UnlockRow(*db, user);
    } catch (...) {
        ConvertCurrentException("ICase::Unlock");
    }
}

bool LCaseImpl::UnlockRow(CRepositoryDB& db, LIdent& user)
{
    const char* origin = "ICase::Unlock";
    const int32_t caseId = RowNumber(m_ident), userId = RowNumber(user);
    CTransaction transaction(&db);
    CRepositoryManager manager(&db, GetDatabaseLock());
    try {
        LScopedLock attemptLock(GetDatabaseLock());
        CRepPessimisticCaseQuerySet caseRow(&db, caseId);
        if (!caseRow.Open(false))
            QVDB::ThrowMiscEx(origin, 19, "Unexpected failure to open case table.");
        // A case without a row has no lock to release, which counts as success. The same goes for
        // a state without the lock bit below; neither has written anything, so no commit is
        // needed.
        if (!caseRow.MoveFirst())
            return true;
        const long state = caseRow.GetState();
        if (!(state & QVDB::ICase::kLocked))
            return true;
        // The user's half goes first; if that fails, the case keeps its lock bit and nothing is
        // committed.
        if (!manager.SP_RESETCASEFLAGS(caseId, userId, QVDB::ICase::kUserExclusive))
            return false;
        // The cast comes before the inversion so that the mask is as wide as the state: only the
        // lock bit is cleared and all others stay.
        if (!caseRow.SetState(state & ~static_cast<long>(QVDB::ICase::kLocked)))
            QVDB::ThrowMiscEx(origin, 19, "Unexpected failure to update case table.");
        // Until this succeeds the release does not count, so its result is the answer.
        return transaction.Commit();
    } catch (const QVDB::Exception&) {
        throw;
    } catch (...) {
        CASE_LOG_ERROR("ICase::Unlock - Unhandled exception");
        QVDB::ThrowUnknownEx(origin);
    }
}

} // namespace NGDB
