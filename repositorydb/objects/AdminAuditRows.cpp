#include "repositorydb/objects/AdminAuditRows.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinSock.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

#include <cstring>

namespace NGDB {

namespace {
std::string SubSelect(const char* column, const char* table, const char* key, const QVFC::LIdent& ident)
{
    return std::string("(SELECT ") + column + " FROM " + table + " WHERE " + key + " = " + SqlText(ident).str() + ")";
}

// The latest session of this computer for the administration program (category 2, "VRTAD").
std::string LatestSession(const CDbDialect& dialect, const char* column)
{
    return "(SELECT " + dialect.Top(1) + column +
           " FROM QVAUDITSESSION WHERE AS_CLIENTMACHINE = ? AND AS_APP_LOGIN = 2 ORDER BY AS_UID DESC" +
           dialect.Limit(1) + ")";
}
} // namespace

AuditName AuditName::Text(const QVFC::LString& text)
{
    return AuditName("?", std::string(text));
}

void AuditName::Bind(std::vector<_variant_t>& params) const
{
    if (m_text)
        params.emplace_back(*m_text);
}

AuditName AuditName::OfCase(const QVFC::LIdent& caseIdent)
{
    return AuditName(SubSelect("C_NAME", "QVCASE", "C_UID", caseIdent));
}

AuditName AuditName::OfUser(const QVFC::LIdent& user)
{
    return AuditName(SubSelect("U_USERNAME", "QVUSER", "U_UID", user));
}

AuditName AuditName::OfGroup(const QVFC::LIdent& group)
{
    return AuditName(SubSelect("Q_NAME", "QVQUARREL", "Q_UID", group));
}

std::string AuditHostName()
{
    char name[256];
    std::memset(name, 0, sizeof name);
    if (Win::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

CString AdminAuditSql(const CDbDialect& dialect, const AdminAuditRow& row, const std::string& host,
                      std::vector<_variant_t>& params)
{
    const std::string sql =
        "INSERT INTO QVAUDITADMIN (AA_ASUID, AA_MOD_DATE, AA_ECOPR, AA_CNAME, AA_UNAME, AA_ITEMMOD_NAME, "
        "AA_ITEMAFCT_NAME) VALUES (" +
        LatestSession(dialect, "AS_UID") + ", " + dialect.LocalNow() +
        ", (SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = ?), " + row.caseName.Sql() +
        ", (SELECT U_USERNAME FROM QVUSER WHERE U_UID = " + LatestSession(dialect, "AS_AUID") + "), " +
        row.modified.Sql() + ", " + row.affected.Sql() + ");";
    params.clear();
    params.emplace_back(host);
    params.emplace_back(row.event);
    row.caseName.Bind(params);
    params.emplace_back(host);
    row.modified.Bind(params);
    row.affected.Bind(params);
    return CString(sql);
}

bool WriteAdminAuditRow(CRepDBSimpleQuerySet& querySet, const AdminAuditRow& row)
{
    CRepositoryDB* db = querySet.GetRepositoryDB();
    if (!db) {
        CXLogPPErrorF("No repository database for the audit row of %s", row.event);
        return false;
    }
    std::vector<_variant_t> params;
    const CString sql = AdminAuditSql(db->GetDialect(), row, AuditHostName(), params);
    return querySet.Execute(sql, params);
}

} // namespace NGDB
