#include "repositorydb/objects/LUserImpl.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/objects/AdminAuditRows.h"
#include "repositorydb/database/CRepositoryManager.h"
#include "repositorydb/objects/LRoleImpl.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/schema/RepCaseQuerySets.h"
#include "repositorydb/objects/RepEntityRows.h"
#include "repositorydb/schema/RepUserQuerySets.h"

#include <algorithm>

using QVDB::SCaseEntry;
using QVDB::SPermissionEntry;
using QVFC::LIdent;
using QVFC::LScopedLock;
using QVFC::LString;
using QVFC::TPtr;

namespace NGDB {

namespace {
const char kCaseColumns[] = "SELECT DISTINCT c_uid, c_number, c_name, c_location, c_comment,                 "
                            "c_clientref, c_state, c_catalog ";
const char kPermissionInsert[] = "INSERT INTO QVRolePermission ( rp_rluid, rp_suid, rp_pmuid, rp_state ) VALUES ( ?, "
                                 "?, ?, ? );";

uint32_t Number(const LIdent& ident)
{
    return ident.GetLength() >= 4 ? ident.ToULong() : 0;
}

SPermissionEntry ReadPermission(CRepDBSimpleQuerySet& set)
{
    SPermissionEntry entry;
    set.GetFieldLString("PM_SUID", entry.m_strServiceId);
    set.GetFieldLString("PM_UID", entry.m_strPermissionId);
    set.GetFieldLString("PM_NAME", entry.m_strName);
    entry.m_nState = static_cast<int32_t>(set.GetFieldLong("RP_STATE"));
    return entry;
}
} // namespace

LString CasePrefBase(const LIdent& caseIdent)
{
    LString hex = caseIdent.ToHexString();
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return LString("Case.0x") + hex;
}

LUserImpl::LUserImpl(const TPtr<IDatabase>& database)
    : CRepDBSimpleQuerySet(database, ado::adOpenStatic, ado::adLockReadOnly)
{
}

LUserImpl::~LUserImpl()
{
    CXLogPPDebug("__thiscall NGDB::LUserImpl::~LUserImpl(void)");
    CXLogPPDebugF("Destroying QVDB::User object %s", m_strName.c_str());
}

CString LUserImpl::User() const
{
    return SqlText(m_ident);
}

// ---- the row ----

bool LUserImpl::Store()
{
    if (!NameHoldsNoNul("user name", m_strUserName) || !NameHoldsNoNul("last name", m_strLastName) ||
        !NameHoldsNoNul("first name", m_strFirstName))
        return false;
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    LScopedLock lock(GetDatabaseLock());
    CRepUserQuerySetById row(db, static_cast<int32_t>(Number(m_ident)));
    if (!row.Open(false) || !row.MoveFirst())
        return false;
    row.m_strLastName = m_strLastName;
    row.m_strFirstName = m_strFirstName;
    row.m_strEmail = m_strEmail;
    row.m_strUserName = m_strUserName;
    row.m_strPassword = m_Password.GetEncoded();
    row.m_strCountry = m_strCountry;
    row.m_strState = m_cState ? CString(std::string(1, m_cState)) : CString();
    row.m_strLegacyGuid = m_strLegacyGuid;
    return row.Update();
}

bool LUserImpl::Delete()
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    LScopedLock lock(GetDatabaseLock());
    try {
        CTransaction transaction(db);
        Execute(CString("DELETE FROM QVUserPref WHERE up_uuid = ") + User() + ";");
        AdminAuditRow audit(AdminAuditEvent::eUsersDeleted);
        audit.modified = AuditName::OfUser(m_ident);
        WriteAdminAuditRow(*this, audit);
        if (Execute(CString("DELETE FROM QVUser WHERE u_uid = ") + User() + ";") && transaction.Commit())
            return true;
    } catch (...) {
        // A failure of the transaction itself: it is rolled back by its scope.
    }
    CXLogPPErrorF("The user %s could not be deleted; nothing was changed", m_strUserName.c_str());
    return false;
}

void LUserImpl::Logoff()
{
    Execute(CString("UPDATE QVUser    SET u_loggedin = 0  WHERE u_uid      = ") + User() + ";");
}

// ---- businesses and groups ----

void LUserImpl::GetBusinesses(std::vector<QVDB::SBusinessEntry>& list)
{
    ReadList(*this, "LUserImpl::GetBusinesses",
             CString("SELECT be_uid, be_displayname   FROM QVBusinessEntityUser, QVBusinessEntity  WHERE beu_beuid = "
                     "be_uid    AND beu_uuid = ") +
                 User() + ";",
             [&] {
                 QVDB::SBusinessEntry entry;
                 entry.m_ident = LIdent(static_cast<uint32_t>(GetFieldLong("BE_UID")));
                 GetFieldLString("BE_DISPLAYNAME", entry.m_strDisplayName);
                 list.push_back(entry);
             });
}

bool LUserImpl::AddBusiness(const LIdent& business)
{
    CRepositoryDB* db = GetRepositoryDB();
    return db && CRepositoryManager(db, GetDatabaseLock()).SP_ADDBUSINESSUSER(Number(business), Number(m_ident));
}

bool LUserImpl::RemoveBusiness(const LIdent& business)
{
    CRepositoryDB* db = GetRepositoryDB();
    return db && CRepositoryManager(db, GetDatabaseLock()).SP_REMOVEBUSINESSUSER(Number(business), Number(m_ident));
}

bool LUserImpl::AuditUserAdded(int32_t, const LString& name)
{
    AdminAuditRow audit(AdminAuditEvent::eUsersAdded);
    audit.modified = AuditName::Text(name);
    WriteAdminAuditRow(*this, audit);
    return true;
}

void LUserImpl::GetQuarrels(std::vector<QVDB::SQuarrelEntry>& list)
{
    ReadList(*this, "LUserImpl::GetQuarrels",
             CString("SELECT q_uid, q_name, q_type   FROM QVQuarrelUser, QVQuarrel  WHERE qu_quid = q_uid    AND "
                     "qu_uuid = ") +
                 User() + " AND q_type <> 1;",
             [&] {
                 QVDB::SQuarrelEntry entry;
                 entry.m_ident = LIdent(static_cast<uint32_t>(GetFieldLong("Q_UID")));
                 GetFieldLString("Q_NAME", entry.m_strName);
                 entry.m_nType = static_cast<int32_t>(GetFieldLong("Q_TYPE"));
                 list.push_back(entry);
             });
}

bool LUserImpl::AddQuarrel(const LIdent& group)
{
    return Execute(CString("INSERT INTO QVQuarrelUser ( qu_quid, qu_uuid )      VALUES               ( ") +
                   SqlText(group) + ", " + User() + " );");
}

bool LUserImpl::RemoveQuarrel(const LIdent& group)
{
    return Execute(CString("DELETE FROM QVQuarrelUser WHERE qu_quid = ") + SqlText(group) + " AND qu_uuid = " +
                   User() + ";");
}

void LUserImpl::AuditCaseAdded(LIdent user, LIdent caseIdent)
{
    AdminAuditRow audit(AdminAuditEvent::eCaseAddedToUser);
    audit.modified = AuditName::OfUser(user);
    audit.affected = AuditName::OfCase(caseIdent);
    audit.caseName = AuditName::OfCase(caseIdent);
    WriteAdminAuditRow(*this, audit);
}

bool LUserImpl::AuditQuarrelAdded(const LIdent& user, const LIdent& group)
{
    AdminAuditRow audit(AdminAuditEvent::eGroupAddedToUser);
    audit.modified = AuditName::OfUser(user);
    audit.affected = AuditName::OfGroup(group);
    return WriteAdminAuditRow(*this, audit);
}

// ---- cases ----

void LUserImpl::ReadCases(const char* origin, const CString& sql, const std::vector<_variant_t>& params,
                          std::vector<SCaseEntry>& list)
{
    ReadList(*this, origin, sql, params, [&] { list.push_back(ReadCaseEntry(*this)); });
}

void LUserImpl::GetCases(std::vector<SCaseEntry>& list, uint32_t mask)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return;
    CString sql(kCaseColumns);
    if (mask == 0) {
        sql += CString("  FROM QVCase, QVQuarrelUser, QVQuarrelCase  WHERE c_uid   = qc_cuid    AND qu_quid = qc_quid "
                       "   AND qu_uuid = ") +
               User() + " UNION " + kCaseColumns + "  FROM QVCase  WHERE (( c_state & 2) <> 0)";
    } else {
        sql += CString("  FROM QVCase, QVCaseUser  WHERE c_uid   = cu_cuid    AND cu_uuid = ") + User();
        // Leases are stamped with the server's clock, so their age is measured by it too.
        if (mask != kCaseOffline) {
            const CDbDialect& dialect = db->GetDialect();
            sql += CString(" AND ((CU_DATE + ") + SqlText(static_cast<int>(kLeaseTimeout)) + ") > " +
                   dialect.EpochSeconds(dialect.UtcNow()).c_str() + ")";
        }
        sql += CString(" AND (( cu_state & ") + SqlText(static_cast<unsigned long>(mask)) + " ) <> 0)";
    }
    ReadCases("LUserImpl::GetCases", sql + ";", {}, list);
}

void LUserImpl::GetCasesWithPerm(const SPermissionEntry& permission, std::vector<SCaseEntry>& list)
{
    const CString test = "   AND rp_suid  = ?   AND rp_pmuid = ?";
    const CString sql =
        CString(kCaseColumns) +
        "  FROM QVCase, QVQuarrelUserRole, QVQuarrelCase, QVRolePermission  WHERE c_uid    = qc_cuid    AND qur_quid = "
        "qc_quid    AND rp_rluid = qur_rluid    AND qur_uuid = " +
        User() + test + " UNION " + kCaseColumns +
        "  FROM QVCase, QVQuarrel, QVQuarrelCase, QVQuarrelUser, QVBusinessUserRole, QVRolePermission  WHERE qc_cuid   "
        "= c_uid    AND qc_quid   = qu_quid    AND q_uid     = qc_quid    AND bur_uuid  = qu_uuid    AND bur_rluid = "
        "rp_rluid    AND q_type    = 0    AND (( c_state & 2 ) = 0)    AND qu_uuid   = " +
        User() + test + " UNION " + kCaseColumns +
        "  FROM QVCase, QVBusinessUserRole, QVRolePermission  WHERE (( c_state & 2 ) <> 0)    AND bur_rluid = rp_rluid "
        "   AND bur_uuid  = " +
        User() + test + ";";
    const std::string scope = permission.m_strServiceId, code = permission.m_strPermissionId;
    ReadCases("LUserImpl::GetCasesWithPerm", sql, {scope, code, scope, code, scope, code}, list);
}

int LUserImpl::OpenCase(const LIdent& caseIdent)
{
    CXLogPPDebug("int __thiscall NGDB::LUserImpl::OpenCase(const class QVFC::LIdent &)");
    const ado::LockTypeEnum lockType = m_lockType;
    m_lockType = ado::adLockPessimistic;
    try {
        const int result = OpenCaseLocked(caseIdent);
        Close();
        m_lockType = lockType;
        return result;
    } catch (...) {
        Close();
        m_lockType = lockType;
        throw;
    }
}

int LUserImpl::OpenCaseLocked(const LIdent& caseIdent)
{
    const char* origin = "IUser::OpenCase";
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return kLeaseFailed;
    LScopedLock lock(GetDatabaseLock());
    const uint32_t caseId = Number(caseIdent), userId = Number(m_ident);
    CRepositoryManager manager(db, GetDatabaseLock());
    if (!manager.SP_RENEWCASELEASE(caseId, userId, kLeaseTimeout))
        return kLeaseFailed;
    // The checks and the open flag in one transaction that claims the case row first, as taking
    // a case exclusively does: the two cannot both find the case free. The renewed lease stands
    // whatever the answer.
    CTransaction transaction(db);
    CRepPessimisticCaseQuerySet caseRow(db, static_cast<int32_t>(caseId));
    if (!caseRow.Open(false))
        QVDB::ThrowMiscEx(origin, 19, "Failed to query database.");
    if (!caseRow.MoveFirst())
        return kNoSuchCase;

    // Any user's exclusive hold refuses the case, whichever row it is on.
    if (!DoOpen(CString("SELECT cu_state   FROM QVCaseUser  WHERE cu_cuid = ") + SqlText(caseIdent) + ";"))
        QVDB::ThrowMiscEx(origin, 19, "Unexpected NULL in Case UID field");
    if (MoveFirst()) {
        while (!IsEOF()) {
            long state = 0;
            if (GetFieldLongOut(state, "CU_STATE") != 1)
                QVDB::ThrowMiscEx(origin, 19, "Unexpected NULL in Case User State field");
            if (state & kCaseExclusive)
                return kCaseLocked;
            MoveNext();
        }
    }
    Close();

    if (!DoOpen(CString("SELECT cu_state   FROM QVCaseUser  WHERE cu_cuid = ") + SqlText(caseIdent) +
                "   AND cu_uuid = " + User() + ";"))
        QVDB::ThrowMiscEx(origin, 19, "Unexpected NULL in Case UID field");
    if (MoveFirst()) {
        long state = 0;
        if (GetFieldLongOut(state, "CU_STATE") != 1)
            QVDB::ThrowMiscEx(origin, 19, "Unexpected NULL in Case User State field");
        if (state & kCaseExclusive)
            return kCaseLocked;
        if (state & kCaseOffline)
            return kHeldOffline;
        if (state & kCaseOpen)
            return kAlreadyOpen;
    }
    Close();

    if (!DoOpen(CString("SELECT c_uid, c_state   FROM QVCase  WHERE c_uid = ") + SqlText(caseIdent) + ";"))
        QVDB::ThrowMiscEx(origin, 19, "Failed to query database.");
    if (!MoveFirst())
        return kNoSuchCase;
    long caseState = 0;
    if (GetFieldLongOut(caseState, "C_STATE") != 1)
        QVDB::ThrowMiscEx(origin, 19, "Unexpected NULL in Case State field");
    if (caseState & QVDB::ICase::kLocked)
        return kCaseLocked;
    Close();

    if (!manager.SP_SETCASEFLAGS(caseId, userId, kCaseOpen) || !transaction.Commit())
        return kLeaseFailed;
    LScopedLock listLock(m_openCasesLock);
    if (std::find(m_openCases.begin(), m_openCases.end(), caseIdent) == m_openCases.end())
        m_openCases.push_back(caseIdent);
    return kOpened;
}

bool LUserImpl::CloseCase(const LIdent& caseIdent)
{
    CXLogPPDebugF("User '%s' closing case %s", m_strUserName.c_str(), caseIdent.ToBase32String().c_str());
    LScopedLock lock(GetDatabaseLock());
    LScopedLock listLock(m_openCasesLock);
    auto at = std::find(m_openCases.begin(), m_openCases.end(), caseIdent);
    if (at != m_openCases.end())
        m_openCases.erase(at);
    return true;
}

std::vector<LIdent> LUserImpl::GetOpenCases()
{
    LScopedLock listLock(m_openCasesLock);
    return m_openCases;
}

bool LUserImpl::SetCaseFlags(const LIdent& caseIdent, uint32_t flags)
{
    CRepositoryDB* db = GetRepositoryDB();
    return db && CRepositoryManager(db, GetDatabaseLock()).SP_SETCASEFLAGS(Number(caseIdent), Number(m_ident), flags);
}

bool LUserImpl::ResetCaseFlags(const LIdent& caseIdent, uint32_t flags)
{
    CRepositoryDB* db = GetRepositoryDB();
    return db && CRepositoryManager(db, GetDatabaseLock()).SP_RESETCASEFLAGS(Number(caseIdent), Number(m_ident), flags);
}

uint32_t LUserImpl::GetCaseFlags(const LIdent& caseIdent)
{
    uint32_t flags = 0;
    ReadRows(*this, "LUserImpl::GetCaseFlags",
             CString("SELECT cu_state FROM QVCaseUser  WHERE cu_cuid = ") + SqlText(caseIdent) + "   AND cu_uuid = " +
                 User() + ";",
             [&] { flags = static_cast<uint32_t>(GetFieldLong("CU_STATE")); });
    return flags;
}

bool LUserImpl::LockCaseExclusive(const LIdent& caseIdent)
{
    CRepositoryDB* db = GetRepositoryDB();
    return db && CRepositoryManager(db, GetDatabaseLock()).SP_TAKECASELEASE(Number(caseIdent), Number(m_ident));
}

// ---- roles and permissions ----

TPtr<QVDB::IRole> LUserImpl::ReadRole(const char* origin, const CString& sql, const std::vector<_variant_t>& params)
{
    TPtr<QVDB::IRole> role;
    ReadRows(*this, origin, sql, params, [&] {
        if (role)
            return;
        LString name;
        GetFieldLString("RL_NAME", name);
        TPtr<LRoleImpl> made(new LRoleImpl(static_cast<int32_t>(GetFieldLong("RL_UID")), name, m_pDatabase));
        made->GetType() = static_cast<int32_t>(GetFieldLong("RL_TYPE"));
        role = made.Get();
    });
    return role;
}

void LUserImpl::ReadPermissions(const char* origin, const CString& sql, std::vector<SPermissionEntry>& list)
{
    ReadList(*this, origin, sql, [&] { list.push_back(ReadPermission(*this)); });
}

bool LUserImpl::IsOpenToAll(const LIdent& caseIdent, const char* origin)
{
    bool openToAll = false;
    ReadRows(*this, origin,
             CString("SELECT c_state FROM QVCase WHERE c_uid = ") + SqlText(caseIdent) + " AND (( c_state & 2) <> 0);",
             [&] { openToAll = true; });
    return openToAll;
}

bool LUserImpl::WriteRolePerms(uint32_t role, const std::vector<SPermissionEntry>& list)
{
    if (role < 1)
        return false;
    const int32_t number = static_cast<int32_t>(role);
    Execute(CString("DELETE FROM QVRolePermission       WHERE rp_rluid = ") + SqlText(number) + ";");
    for (const SPermissionEntry& entry : list)
        Execute(kPermissionInsert, {number, std::string(entry.m_strServiceId), std::string(entry.m_strPermissionId),
                                    static_cast<int32_t>(entry.m_nState)});
    return true;
}

bool LUserImpl::WriteUserType(uint32_t role, int number)
{
    if (role < 1)
        return false;
    const int32_t r = static_cast<int32_t>(role);
    if (number == 1)
        Execute(kPermissionInsert, {r, std::string("TM"), std::string("XCC"), 3});
    else
        Execute(CString("DELETE FROM QVRolePermission       WHERE rp_rluid = ") + SqlText(r) + " AND rp_pmuid = 'XCC';");
    return true;
}

bool LUserImpl::SetBusinessRole(const LIdent& business, int role)
{
    // Bound values keep the statement prepared from one user to the next. The role is checked by
    // its key: an IN list over the explicit roles scans the whole role table (implicit roles
    // included, one per user or case with rights of its own) for every user.
    return Execute("UPDATE QVBusinessUserRole SET bur_rluid = ? WHERE bur_beuid = ? AND bur_uuid = ? AND EXISTS "
                   "(SELECT 1 FROM QVRole WHERE rl_uid = bur_rluid AND rl_type = 0);",
                   {static_cast<int32_t>(role), static_cast<int32_t>(Number(business)),
                    static_cast<int32_t>(Number(m_ident))});
}

TPtr<QVDB::IRole> LUserImpl::GetBusinessRole(const LIdent& business)
{
    return ReadRole("LUserImpl::GetBusinessRole",
                    "SELECT rl_uid, rl_name, rl_type FROM QVBusinessUserRole, QVRole WHERE bur_rluid = rl_uid AND "
                    "bur_beuid = ? AND bur_uuid = ? AND rl_type = 0;",
                    {static_cast<int32_t>(Number(business)), static_cast<int32_t>(Number(m_ident))});
}

bool LUserImpl::SetBusinessPerms(const LIdent& business, const std::vector<SPermissionEntry>& list)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    return WriteRolePerms(CRepositoryManager(db, GetDatabaseLock()).GetImplicitBusinessRole(Number(business), Number(m_ident)),
                          list);
}

bool LUserImpl::SetBusinessPermsSetUserType(const LIdent& business, int role)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    return WriteUserType(CRepositoryManager(db, GetDatabaseLock()).GetImplicitBusinessRole(Number(business), Number(m_ident)),
                         role);
}

void LUserImpl::GetBusinessPerms(const LIdent& business, std::vector<SPermissionEntry>& list)
{
    ReadPermissions("LUserImpl::GetBusinessPerms",
                    CString("SELECT pm_suid, pm_uid, pm_name, rp_state   FROM QVBusinessUserRole, QVRolePermission, "
                            "QVPermission, QVRole  WHERE pm_suid  = rp_suid    AND pm_uid   = rp_pmuid    AND rp_rluid = "
                            "bur_rluid    AND rl_uid   = rp_rluid    AND bur_uuid = ") +
                        User() + "   AND rl_type  = 1   AND bur_beuid = " + SqlText(business) + ";",
                    list);
}

bool LUserImpl::AddCase(const LIdent& caseIdent)
{
    CRepositoryDB* db = GetRepositoryDB();
    return db && CRepositoryManager(db, GetDatabaseLock()).SP_ADDCASEUSER(Number(caseIdent), Number(m_ident));
}

bool LUserImpl::RemoveCase(const LIdent& caseIdent)
{
    CRepositoryDB* db = GetRepositoryDB();
    return db && CRepositoryManager(db, GetDatabaseLock()).SP_REMOVECASEUSER(Number(caseIdent), Number(m_ident));
}

bool LUserImpl::SetCaseRole(const LIdent& caseIdent, int role)
{
    return Execute(CString("UPDATE QVQuarrelUserRole SET qur_rluid = ") + SqlText(role) +
                   " WHERE qur_quid IN        ( SELECT qc_quid FROM QVQuarrelCase, QVQuarrel           WHERE qc_quid = "
                   "q_uid             AND q_type  = 1            AND qc_cuid = " +
                   SqlText(caseIdent) + " ) AND qur_uuid  = " + User() +
                   "   AND qur_rluid IN        ( SELECT rl_uid FROM QVRole WHERE rl_type = 0 );");
}

TPtr<QVDB::IRole> LUserImpl::GetCaseRole(const LIdent& caseIdent)
{
    const char* origin = "LUserImpl::GetCaseRole";
    if (IsOpenToAll(caseIdent, origin))
        return ReadRole(origin, "SELECT rl_uid, rl_name, rl_type   FROM QVRole  WHERE rl_uid = 1;");
    return ReadRole(origin, CString("SELECT rl_uid, rl_name, rl_type   FROM QVQuarrelCase, QVQuarrelUserRole, QVQuarrel, "
                                    "QVRole  WHERE qc_quid = qur_quid    AND q_uid   = qur_quid    AND rl_uid  = "
                                    "qur_rluid    AND qc_cuid = ") +
                                SqlText(caseIdent) + "   AND qur_uuid  = " + User() + "   AND rl_type = 0;");
}

bool LUserImpl::SetCasePerms(const LIdent& caseIdent, const std::vector<SPermissionEntry>& list)
{
    CXLogPPDebug("bool __thiscall NGDB::LUserImpl::SetCasePerms(const class QVFC::LIdent &,const class std::vector<struct "
                 "QVDB::SPermissionEntry> &)");
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    return WriteRolePerms(CRepositoryManager(db, GetDatabaseLock()).GetImplicitCaseRole(Number(caseIdent), Number(m_ident)),
                          list);
}

bool LUserImpl::SetCasePermsSetUserType(const LIdent& caseIdent, int role)
{
    CXLogPPDebug("bool __thiscall NGDB::LUserImpl::SetCasePermsSetUserType(const class QVFC::LIdent &,int)");
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    return WriteUserType(CRepositoryManager(db, GetDatabaseLock()).GetImplicitCaseRole(Number(caseIdent), Number(m_ident)),
                         role);
}

void LUserImpl::GetCasePerms(const LIdent& caseIdent, std::vector<SPermissionEntry>& list)
{
    CXLogPPDebug("void __thiscall NGDB::LUserImpl::GetCasePerms(const class QVFC::LIdent &,class std::vector<struct "
                 "QVDB::SPermissionEntry> &)");
    const char* origin = "LUserImpl::GetCasePerms";
    if (IsOpenToAll(caseIdent, origin)) {
        ReadPermissions(origin, " SELECT pm_suid, pm_uid, pm_name, 3 as rp_state   FROM QVPermission  WHERE (( pm_state & 2) <> 0);",
                        list);
        return;
    }
    ReadPermissions(origin,
                    CString("SELECT pm_suid, pm_uid, pm_name, rp_state   FROM QVQuarrelCase, QVQuarrelUserRole, "
                            "QVRolePermission,        QVPermission, QVRole  WHERE pm_suid  = rp_suid    AND pm_uid   = "
                            "rp_pmuid    AND rp_rluid = qur_rluid    AND rl_uid   = rp_rluid    AND qur_quid = qc_quid    "
                            "AND qur_uuid = ") +
                        User() + "   AND rl_type  = 1   AND qc_cuid = " + SqlText(caseIdent) + ";",
                    list);
}

void LUserImpl::GetAllCasePerms(const LIdent& caseIdent, std::vector<SPermissionEntry>& list, bool ignoreOpenToAll)
{
    const char* origin = "LUserImpl::GetAllCasePerms";
    LScopedLock lock(GetDatabaseLock());
    std::vector<SPermissionEntry> rows;
    if (IsOpenToAll(caseIdent, origin) && !ignoreOpenToAll) {
        ReadPermissions(origin,
                        CString("SELECT pm_suid, pm_uid, pm_name, rp_state   FROM QVRole, QVBusinessUserRole, "
                                "QVRolePermission, QVPermission  WHERE pm_suid   = rp_suid    AND pm_uid    = rp_pmuid    "
                                "AND rp_rluid  = rl_uid    AND ((bur_rluid = rl_uid AND rl_type = 1) OR rl_uid = 1)  AND "
                                "bur_uuid = ") +
                            User() + " ORDER BY pm_suid, pm_uid;",
                        rows);
    } else {
        ReadPermissions(origin,
                        CString("SELECT pm_suid, pm_uid, pm_name, rp_state   FROM QVQuarrelCase, QVQuarrelUserRole, "
                                "QVQuarrel,        QVRolePermission, QVPermission  WHERE pm_suid  = rp_suid    AND pm_uid  "
                                " = rp_pmuid    AND rp_rluid = qur_rluid    AND q_uid    = qur_quid    AND qc_quid  = "
                                "qur_quid    AND qc_cuid  = ") +
                            SqlText(caseIdent) + "  AND qur_uuid = " + User() + "  AND q_type   = 1 ORDER BY pm_suid, pm_uid;",
                        rows);
        if (rows.empty())
            ReadPermissions(origin,
                            CString("SELECT pm_suid, pm_uid, pm_name, rp_state  FROM QVBusinessEntityUser, "
                                    "QVBusinessUserRole,        QVRolePermission, QVPermission  WHERE pm_suid   = rp_suid  "
                                    "  AND pm_uid    = rp_pmuid    AND rp_rluid  = bur_rluid    AND beu_beuid = bur_beuid  "
                                    "  AND beu_uuid  = bur_uuid   AND bur_uuid = ") +
                                User() + " ORDER BY pm_suid, pm_uid;",
                            rows);
    }
    // The rows come sorted by scope and permission: each run of one permission becomes one
    // entry holding every state bit of the run.
    for (size_t i = 0; i < rows.size();) {
        SPermissionEntry entry = rows[i];
        size_t j = i + 1;
        for (; j < rows.size() && rows[j].m_strServiceId == entry.m_strServiceId &&
               rows[j].m_strPermissionId == entry.m_strPermissionId;
             ++j)
            entry.m_nState |= rows[j].m_nState;
        list.push_back(entry);
        i = j;
    }
}

} // namespace NGDB
