#pragma once
// The administration audit trail: one QVAUDITADMIN row per addition, deletion or link of a
// case, group or user, written by the entity that makes the change. Every row names the
// administrator the connection acts for (IDatabase::SetAuditUser) and is tied to that
// administrator's latest "VRTAD" audit session of this computer (the administration program's
// login). A connection that was told no administrator names the latest session's user.
//
//   AdminAuditRow row(AdminAuditEvent::eCaseDeleted);
//   row.modified = AuditName::OfCase(caseId);
//   WriteAdminAuditRow(entityQuerySet, row);
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "platform/ado/AdoVariant.h"
#include "platform/mfc/CString.h"

#include <optional>
#include <string>
#include <vector>

class CDbDialect;
class CRepDBSimpleQuerySet;

namespace NGDB {

// The event codes (EC_SNAME of QVEVENTCATEGORY) the entities write.
namespace AdminAuditEvent {
inline constexpr const char* eCaseAdded = "CADD";
inline constexpr const char* eCaseDeleted = "CDL";
inline constexpr const char* eUserAddedToCase = "AUSRADTCAS";
inline constexpr const char* eGroupAddedToCase = "GRPADTCAS";
inline constexpr const char* eGroupAdded = "GADD";
inline constexpr const char* eGroupDeleted = "GDL";
inline constexpr const char* eCaseAddedToGroup = "CASADTGRP";
inline constexpr const char* eUserAddedToGroup = "AUSRADTGRP";
inline constexpr const char* eUsersAdded = "SEADDD";
inline constexpr const char* eUsersDeleted = "SEDL";
inline constexpr const char* eCaseAddedToUser = "CASADTUSR";
inline constexpr const char* eGroupAddedToUser = "GRPADTUSR";
} // namespace AdminAuditEvent

// One name column of an audit row: NULL, a given text, or the name of a case, user or group
// read by its number inside the statement (so the row names it as it stands when written).
class AuditName {
public:
    AuditName() = default; // NULL
    static AuditName Text(const QVFC::LString& text);
    static AuditName OfCase(const QVFC::LIdent& caseIdent);  // C_NAME
    static AuditName OfUser(const QVFC::LIdent& user);       // U_USERNAME
    static AuditName OfGroup(const QVFC::LIdent& group);     // Q_NAME
    // The value's SQL: NULL, a "?" marker for a given text, or a sub-select.
    const std::string& Sql() const { return m_sql; }
    // Appends the bound value of a given text (nothing for the other forms).
    void Bind(std::vector<_variant_t>& params) const;

private:
    explicit AuditName(std::string sql, std::optional<std::string> text = std::nullopt)
        : m_sql(std::move(sql)), m_text(std::move(text))
    {
    }
    std::string m_sql = "NULL";
    std::optional<std::string> m_text;
};

struct AdminAuditRow {
    explicit AdminAuditRow(const char* eventCode) : event(eventCode) {}
    const char* event;    // AA_ECOPR, by its code
    AuditName caseName;   // AA_CNAME
    AuditName modified;   // AA_ITEMMOD_NAME
    AuditName affected;   // AA_ITEMAFCT_NAME
};

// This computer's host name, as the administration program's login stores it in
// AS_CLIENTMACHINE.
std::string AuditHostName();

// The INSERT of one row for the host and the acting administrator (empty: the latest
// session's user), with the engine's time function and row window; the host, the event code
// and the given texts are bound to its "?" markers (`params`, in order).
CString AdminAuditSql(const CDbDialect& dialect, const AdminAuditRow& row, const std::string& host,
                      const QVFC::LIdent& actor, std::vector<_variant_t>& params);

// Writes the row for this computer through the entity's query set (on its connection, under
// the database lock); a failure is logged by the query set and answered false.
bool WriteAdminAuditRow(CRepDBSimpleQuerySet& querySet, const AdminAuditRow& row);

} // namespace NGDB
