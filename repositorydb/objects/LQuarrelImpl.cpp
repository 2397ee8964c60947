#include "repositorydb/objects/LQuarrelImpl.h"

#include "repositorydb/objects/AdminAuditRows.h"
#include "repositorydb/objects/RepEntityRows.h"
#include "repositorydb/schema/RepRelationQuerySets.h"

#include <algorithm>
#include <string>
#include <unordered_set>

using QVFC::LIdent;
using QVFC::LString;

namespace NGDB {

LQuarrelImpl::LQuarrelImpl(const QVFC::TPtr<IDatabase>& database)
    : CRepDBSimpleQuerySet(database)
{
}

bool LQuarrelImpl::Store()
{
    if (!NameHoldsNoNul("group name", m_strName))
        return false;
    return Execute(CString("UPDATE QVQuarrel SET q_name = ?, q_type = ") + SqlText(m_nType) +
                       " WHERE q_uid = " + SqlText(m_ident) + ";",
                   {_variant_t(m_strName)});
}

bool LQuarrelImpl::Delete()
{
    AdminAuditRow audit(AdminAuditEvent::eGroupDeleted);
    audit.modified = AuditName::OfGroup(m_ident);
    WriteAdminAuditRow(*this, audit);
    return Execute(CString("DELETE FROM QVQuarrel WHERE q_uid = ") + SqlText(m_ident) + ";");
}

void LQuarrelImpl::GetUsers(std::vector<QVDB::SUserEntry>& users)
{
    const CString sql = CString("SELECT u_uid, u_lastname, u_firstname, u_email FROM QVQuarrelUser, QVUser "
                                "WHERE qu_uuid = u_uid AND qu_quid = ") +
                        SqlText(m_ident) + ";";
    ReadList(*this, "LQuarrelImpl::GetUsers", sql, [&] { users.push_back(ReadUserEntry(*this)); });
}

bool LQuarrelImpl::AddUser(const LIdent& user)
{
    try {
        QVFC::LScopedLock lock(GetDatabaseLock());
        CRepositoryDB* db = GetRepositoryDB();
        if (!db)
            return false;
        const int32_t group = static_cast<int32_t>(m_ident.ToULong());
        const int32_t member = static_cast<int32_t>(user.ToULong());
        // Opened for the insert alone: it reads no membership rows (a pair that is there
        // already fails on the table's key, as before).
        CRepQuarrelUserQuerySet row(db);
        if (!row.OpenForInsert())
            return false;
        row.m_nQuarrelId = group;
        row.m_nUserId = member;
        return row.AddNew();
    } catch (...) {
        ConvertCurrentException("LQuarrelImpl::AddUser");
    }
}

bool LQuarrelImpl::AddUsers(const std::vector<LIdent>& users)
{
    // The numbers go in lists of a few fixed lengths (the last number repeated to fill one), so
    // that the statements stay prepared; a repeated number changes neither statement.
    constexpr size_t kMostPerStatement = 512;
    std::vector<int32_t> numbers;
    std::unordered_set<int32_t> seen;
    for (const LIdent& user : users) {
        const int32_t number = static_cast<int32_t>(user.GetLength() >= 4 ? user.ToULong() : 0);
        if (seen.insert(number).second)
            numbers.push_back(number);
    }
    try {
        QVFC::LScopedLock lock(GetDatabaseLock());
        CRepositoryDB* db = GetRepositoryDB();
        if (!db)
            return false;
        const int32_t group = static_cast<int32_t>(m_ident.GetLength() >= 4 ? m_ident.ToULong() : 0);
        bool all = true;
        for (size_t first = 0; first < numbers.size(); first += kMostPerStatement) {
            const size_t count = std::min(kMostPerStatement, numbers.size() - first);
            size_t width = 1;
            while (width < count)
                width *= 2;
            std::vector<_variant_t> params{group};
            std::string list;
            for (size_t i = 0; i < width; ++i) {
                params.emplace_back(numbers[first + std::min(i, count - 1)]);
                list += i ? ", ?" : "?";
            }
            // Only users that exist and are not members yet: no row can fail on a key.
            if (!Execute(CString("INSERT INTO QVQuarrelUser ( qu_quid, qu_uuid ) SELECT q_uid, u_uid FROM QVQuarrel, "
                                 "QVUser WHERE q_uid = ? AND u_uid IN ( " +
                                 list +
                                 " ) AND NOT EXISTS ( SELECT 1 FROM QVQuarrelUser WHERE qu_quid = q_uid AND qu_uuid "
                                 "= u_uid );"),
                         params))
                return false;
            _variant_t members;
            if (!db->ExecuteScalar("SELECT COUNT(*) FROM QVQuarrelUser WHERE qu_quid = ? AND qu_uuid IN ( " + list + " )",
                                   params, members))
                return false;
            all = all && static_cast<size_t>(members.ToLong()) == count;
        }
        return all;
    } catch (...) {
        ConvertCurrentException("LQuarrelImpl::AddUsers");
    }
}

bool LQuarrelImpl::RemoveUser(const LIdent& user)
{
    return Execute(CString("DELETE FROM QVQuarrelUser WHERE qu_quid = ") + SqlText(m_ident) +
                   " AND qu_uuid = " + SqlText(user) + ";");
}

void LQuarrelImpl::GetCases(std::vector<QVDB::SCaseEntry>& cases)
{
    const CString sql = CString("SELECT c_uid, c_number, c_name, c_location, c_comment, c_clientref, c_state, "
                                "c_catalog FROM QVCase, QVQuarrelCase WHERE qc_cuid = c_uid AND qc_quid = ") +
                        SqlText(m_ident) + ";";
    ReadList(*this, "LQuarrelImpl::GetCases", sql, [&] { cases.push_back(ReadCaseEntry(*this)); });
}

bool LQuarrelImpl::AddCase(const LIdent& caseIdent)
{
    return Execute(CString("INSERT INTO QVQuarrelCase ( qc_quid, qc_cuid ) VALUES ( ") + SqlText(m_ident) + ", " +
                   SqlText(caseIdent) + " );");
}

bool LQuarrelImpl::RemoveCase(const LIdent& caseIdent)
{
    return Execute(CString("DELETE FROM QVQuarrelCase WHERE qc_cuid = ") + SqlText(caseIdent) +
                   " AND qc_quid = " + SqlText(m_ident) + ";");
}

void LQuarrelImpl::GetUsersEx(std::vector<QVDB::SUserEntryEx>& users, const LIdent* business)
{
    if (!business)
        return;
    const CString sql =
        CString("SELECT u_uid, u_lastname, u_firstname, u_email, u_username, u_state, u_lastlogin, u_loggedin, "
                "rl_name FROM QVUser, QVQuarrelUser, QVBusinessEntityUser, QVBusinessUserRole, QVRole "
                "WHERE beu_uuid = u_uid AND bur_uuid = u_uid AND bur_beuid = beu_beuid AND qu_uuid = u_uid "
                "AND rl_uid = bur_rluid AND rl_type = 0 AND beu_beuid = ") +
        SqlText(*business) + " AND qu_quid = " + SqlText(m_ident) + ";";
    NGDB::SUserColumns columns;
    ReadList(*this, "LQuarrelImpl::GetUsersEx", sql, [&] { AppendUserEntryEx(*this, columns, true, users); });
}

bool LQuarrelImpl::AuditQuarrelAdded(const LIdent&, const LString& name)
{
    AdminAuditRow audit(AdminAuditEvent::eGroupAdded);
    audit.modified = AuditName::Text(name);
    WriteAdminAuditRow(*this, audit);
    return true;
}

bool LQuarrelImpl::AuditCaseAdded(const LIdent& group, const LIdent& caseIdent)
{
    AdminAuditRow audit(AdminAuditEvent::eCaseAddedToGroup);
    audit.modified = AuditName::OfGroup(group);
    audit.affected = AuditName::OfCase(caseIdent);
    audit.caseName = AuditName::OfCase(caseIdent);
    return WriteAdminAuditRow(*this, audit);
}

void LQuarrelImpl::AuditUserAdded(const LIdent& group, const LIdent& user)
{
    AdminAuditRow audit(AdminAuditEvent::eUserAddedToGroup);
    audit.modified = AuditName::OfGroup(group);
    audit.affected = AuditName::OfUser(user);
    WriteAdminAuditRow(*this, audit);
}

void LQuarrelImpl::GetUserRoles(const LIdent& user, std::vector<unsigned long>& roles)
{
    const CString sql = CString("SELECT QUR_RLUID FROM QVQUARRELUSERROLE WHERE (QUR_QUID = ") + SqlText(m_ident) +
                        ") AND (QUR_UUID = " + SqlText(user) + ");";
    ReadList(*this, "LQuarrelImpl::GetUserRoles", sql,
             [&] { roles.push_back(static_cast<unsigned long>(static_cast<uint32_t>(GetFieldLong("QUR_RLUID")))); });
}

void LQuarrelImpl::AddUserRoles(const LIdent& user, const std::vector<unsigned long>& roles)
{
    const CString prefix = CString("INSERT INTO QVQUARRELUSERROLE (QUR_QUID, QUR_UUID, QUR_RLUID) VALUES (") +
                           SqlText(m_ident) + ", " + SqlText(user) + ", ";
    for (unsigned long role : roles)
        Execute(prefix + SqlText(role) + ");");
}

} // namespace NGDB
