/*
 * Inserts administrator audit rows and lets the name of the affected item be changed afterwards.
 * AddAdminAudit checks the category text before it builds any SQL, inserts the row and keeps the
 * number the database gave it in m_nLastAdded. UpdateAdminAuditItemName finds its row by that
 * number alone, so it has to follow a successful AddAdminAudit on the same object.
 */
#include "repositorydb/objects/LReportFactoryImpl.h"

#include "foundation/threads/LScopedLock.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/objects/LCaseImpl.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace NGDB {

namespace {
_variant_t Text(const QVFC::LString& text)
{
    return _variant_t(static_cast<const std::string&>(text));
}

// The category number the event text holds; false for anything but a plain number.
bool CategoryNumber(const QVFC::LString& text, int32_t& number)
{
    // For an empty text strtol leaves end at the terminator, which the test below would take for a
    // valid 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be consumed: "12" gives 12, while "12a" stops at the a and is refused.
    // 2147483648 is refused by the range test where long has 64 bits, and through errno where it
    // has 32.
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    number = static_cast<int32_t>(value);
    return true;
}
} // namespace

LReportFactoryImpl::LReportFactoryImpl(const QVFC::TPtr<IDatabase>& database) : CRepDBSimpleQuerySet(database) {}

bool LReportFactoryImpl::AddAdminAudit(QVDB::SAdminAuditEntry entry)
{
    CRepositoryDB* db = GetRepositoryDB();
    if (!db)
        return false;
    // The server rejected a category that is no number; every engine refuses it here alike.
    int32_t category = 0;
    if (!CategoryNumber(entry.m_strEvent, category)) {
        CXLogPPErrorF("LReportFactoryImpl::AddAdminAudit - the event category '%s' is not a number",
                      entry.m_strEvent.c_str());
        return false;
    }
    // The six markers are bound in column order; the date, aa_id and the comment are part of the
    // text and take no bound value.
    const std::string sql = "INSERT INTO QVAUDITADMIN (AA_ASUID, AA_MOD_DATE, AA_ECOPR, AA_ITEMAFCT_NAME, "
                            "AA_ITEMMOD_NAME, AA_CNAME, AA_UNAME, aa_id, AA_COMMENT) VALUES (?, " +
                            db->GetDialect().LocalNow() + ", ?, ?, ?, ?, ?, 0, 'Ferrowin')" +
                            db->GetDialect().IdentityReadBack("AA_UID");
    _variant_t id;
    QVFC::LScopedLock lock(GetDatabaseLock());
    if (!db->ExecuteScalar(sql,
                           {_variant_t(RowNumber(entry.m_session)), _variant_t(category),
                            Text(entry.m_strAffected), Text(entry.m_strModified), Text(entry.m_strCaseName),
                            Text(entry.m_strUserName)},
                           id))
        return false;
    // A read-back without a value gives 0, so a rename after it changes no row.
    m_nLastAdded = id.IsNullOrEmpty() ? 0 : static_cast<uint32_t>(id.ToInt64());
    return true;
}

bool LReportFactoryImpl::UpdateAdminAuditItemName(QVDB::SAdminAuditEntry entry)
{
    return Execute("UPDATE QVAUDITADMIN SET AA_ITEMAFCT_NAME = ? WHERE AA_UID = ?",
                   {Text(entry.m_strAffected), _variant_t(static_cast<int64_t>(m_nLastAdded))});
}

} // namespace NGDB
