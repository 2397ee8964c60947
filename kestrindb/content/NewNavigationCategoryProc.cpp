/*
 * Adds one custom category to the category table or takes one out, together with the rows in other
 * tables that refer to it. Insert and Delete are the outer calls: they refuse unusable input, log
 * failures and leave the work to Run, which executes its statements in one transaction. Each Run
 * takes the category lock first, then reads what it needs to decide, and writes last, so no other
 * writer that takes the lock can change the categories in between. A step that returns false ends
 * the work, and the shared error text carries the reason out to the log.
 */
#include "kestrindb/content/NewNavigationCategoryProc.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/InTransaction.h"
#include "kestrindb/core/KestrinDBHelpers.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

namespace KS = KestrinSchema;
using QVNavigationCategory::CNavigationCategoryDetailData;

namespace {

// The columns of NavigationCategory.
enum : int { NC_FAUXDBTYPE, NC_ID, NC_NAME, NC_PARENTID, NC_LOCID, NC_PERMID, NC_GENERALORDER, NC_FLAGS };

// Table and column names cannot be bound as parameters, so they are fetched once per Run and
// joined into the SQL text. The enumerators above are the field numbers handed to the look-up, so
// their order must stay that of the table's columns.
struct SNames {
    explicit SNames(IKestrinDB& db)
        : table(db.GetTableName(KS::NAVIGATIONCATEGORY)), faux(Field(db, NC_FAUXDBTYPE)), id(Field(db, NC_ID)),
          name(Field(db, NC_NAME)), parent(Field(db, NC_PARENTID)), location(Field(db, NC_LOCID)),
          permission(Field(db, NC_PERMID)), order(Field(db, NC_GENERALORDER)), flags(Field(db, NC_FLAGS))
    {
    }
    static std::string Field(IKestrinDB& db, int field) { return db.GetFieldName(KS::NAVIGATIONCATEGORY, field); }
    std::string table, faux, id, name, parent, location, permission, order, flags;
};

// The column value is a signed 32-bit integer, so a word above 2147483647 is passed on as a
// negative number. Flags do not go through here: the insert writes a zero flag word as 0.
_variant_t NullWhenZero(uint32_t value)
{
    return value ? _variant_t(static_cast<int32_t>(value)) : _variant_t::Null();
}

// Takes the first column of the first row as a number. No row, or a NULL such as MAX gives over no
// rows, counts as 0; false means that the query itself failed, and the out value is then left as
// it was.
bool Scalar(IKestrinDB& db, const std::string& sql, const std::vector<_variant_t>& params, int64_t& out,
            std::string& error)
{
    ado::ResultSet rows;
    if (!db.QueryRows(sql, params, rows, &error))
        return false;
    out = rows.rows.empty() || rows.rows[0][0].IsNullOrEmpty() ? 0 : rows.rows[0][0].ToInt64();
    return true;
}

bool Exec(IKestrinDB& db, const std::string& sql, const std::vector<_variant_t>& params, std::string& error)
{
    return db.ExecuteNoRecords(sql, params, &error);
}

} // namespace

bool LockNavigationCategories(IKestrinDB& db, std::string& error)
{
    const SNames n(db);
    // Each fixed row's order is set to itself, so no data changes but the rows are written and
    // thereby locked. Call it inside the transaction, as the locks would otherwise end with the
    // statement.
    return Exec(db, "UPDATE " + n.table + " SET " + n.order + " = " + n.order + " WHERE " + n.parent + " IS NULL", {},
                error);
}

// ---- insert ----

bool CNewNavCatSqlProc::Run(const CNavigationCategoryDetailData& record, ECustomPropAssignment assignment,
                            long kestrinDBTypeToClone, int maxCategories, std::string& error)
{
    IKestrinDB& db = *m_pDB;
    const SNames n(db);
    std::string newId;
    // The id is made before the transaction opens, so a failure here touches no table.
    if (!ado::NormalizeGuidText(NewGuidString(), &newId)) {
        error = "no new id could be made";
        return false;
    }
    return InTransaction(db, error, [&] {
        if (!LockNavigationCategories(db, error))
            return false;
        int64_t parents = 0;
        // An empty parent id skips the query and counts as not found. If the query fails, its own
        // error text is kept by the check below.
        if (record.GetParentId().IsEmpty() ||
            !Scalar(db, "SELECT COUNT(*) FROM " + n.table + " WHERE " + n.id + " = ?",
                    {_variant_t(record.GetParentId().str())}, parents, error))
            parents = 0;
        if (parents == 0) {
            if (error.empty())
                error = "the parent category " + record.GetParentId().str() + " does not exist";
            return false;
        }
        int64_t last = 0, custom = 0;
        // Orders from the first reserved one up are left out, so the new category sorts before
        // those rows: a highest order of 7 gives 8, and no row at all gives 1. In the count,
        // COALESCE makes a row with NULL flags count as custom, where the bare NULL would drop it.
        if (!Scalar(db, "SELECT MAX(" + n.order + ") FROM " + n.table + " WHERE " + n.order + " < ?",
                    {_variant_t(QVNavigationCategory::kFirstReservedOrder)}, last, error) ||
            !Scalar(db, "SELECT COUNT(" + n.faux + ") FROM " + n.table + " WHERE " +
                            db.GetDialect().BitClear("COALESCE(" + n.flags + ", 0)",
                                                     QVNavigationCategory::eFixedCategory),
                    {}, custom, error))
            return false;
        m_strNewId = newId;
        m_nNewSortOrdinal = static_cast<long>(last + 1);
        // With a limit of 10, nine custom categories leave 1 and the insert goes on; ten leave 0
        // and it stops. Returning true then ends the transaction with nothing inserted, and Insert
        // turns the flag into a failure.
        m_bMaxExceeded = maxCategories - custom <= 0;
        if (m_bMaxExceeded)
            return true;
        ado::ResultSet rows;
        // The insert is run as a query because the appended read-back returns the faux type the
        // database gave the row. The parameters must follow the order of the column list.
        if (!db.QueryRows("INSERT INTO " + n.table + " (" + n.id + ", " + n.name + ", " + n.parent + ", " +
                              n.location + ", " + n.permission + ", " + n.order + ", " + n.flags +
                              ") VALUES (?, ?, ?, ?, ?, ?, ?)" + db.GetDialect().IdentityReadBack(n.faux),
                          {_variant_t(newId), _variant_t(record.GetName().str()), _variant_t(record.GetParentId().str()),
                           NullWhenZero(record.GetLocationId()), NullWhenZero(record.GetPermissionId()),
                           _variant_t(static_cast<int32_t>(m_nNewSortOrdinal)),
                           _variant_t(static_cast<int32_t>(record.GetFlags()))},
                          rows, &error))
            return false;
        if (rows.rows.empty() || rows.rows[0][0].IsNullOrEmpty()) {
            error = "the new category's faux type was not read back";
            return false;
        }
        m_nNewFauxType = static_cast<long>(rows.rows[0][0].ToInt64());
        const std::string relations = db.GetTableName(KS::CUSTPROPRELATIONSHIP);
        const std::string propId = db.GetFieldName(KS::CUSTPROPRELATIONSHIP, 1);
        const std::string itemType = db.GetFieldName(KS::CUSTPROPRELATIONSHIP, 2);
        // Property relationships hold item types, and there a custom category is minus its faux
        // type: faux type 12 is stored as -12.
        const _variant_t target(static_cast<int32_t>(-m_nNewFauxType));
        // Copies each relationship of the source item type with the new type in its place. The
        // source is used as passed, so cloning from a custom category needs its negative number.
        if (assignment == eCloneParentCustomProps)
            return Exec(db, "INSERT INTO " + relations + " (" + propId + ", " + itemType + ") SELECT " + propId +
                                ", ? FROM " + relations + " WHERE " + itemType + " = ?",
                        {target, _variant_t(static_cast<int32_t>(kestrinDBTypeToClone))}, error);
        if (assignment == eAllCustomProps)
            return Exec(db, "INSERT INTO " + relations + " (" + propId + ", " + itemType + ") SELECT " +
                                db.GetFieldName(KS::CUSTPROPDEFINITION, 0) + ", ? FROM " +
                                db.GetTableName(KS::CUSTPROPDEFINITION),
                        {target}, error);
        return true;
    });
}

bool CNewNavCatSqlProc::Insert(CNavigationCategoryDetailData& record, ECustomPropAssignment assignment,
                               long kestrinDBTypeToClone, int maxCategories)
{
    m_strNewId.Empty();
    m_nNewSortOrdinal = 999;
    m_nNewFauxType = 0;
    m_bMaxExceeded = false;
    std::string error;
    // The limit flag may have been set before the transaction failed. It is cleared here, so after
    // Insert it is true only when the limit was the reason.
    if (!m_pDB || !Run(record, assignment, kestrinDBTypeToClone, maxCategories, error)) {
        m_bMaxExceeded = false;
        CXLOG_REPORT(CXLOG_ERROR, "Failed to insert navigation category: " + record.GetName().str() +
                                      (error.empty() ? std::string() : ": " + error));
        return false;
    }
    if (m_bMaxExceeded) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to add a new category as the limit has been reached.");
        return false;
    }
    // The record is filled in only after the transaction has succeeded, so a failed insert leaves
    // it as the caller passed it.
    record.SetId(m_strNewId);
    record.SetOrder(static_cast<int32_t>(m_nNewSortOrdinal));
    record.SetFauxKestrinDBType(static_cast<uint32_t>(m_nNewFauxType));
    record.ClearChanged();
    return true;
}

// ---- delete ----

bool CDeleteNavCatSqlProc::Run(const CString& id, std::string& error)
{
    IKestrinDB& db = *m_pDB;
    const SNames n(db);
    return InTransaction(db, error, [&] {
        if (!LockNavigationCategories(db, error))
            return false;
        ado::ResultSet rows;
        if (!db.QueryRows("SELECT " + n.faux + ", " + n.parent + " FROM " + n.table + " WHERE " + n.id + " = ?",
                          {_variant_t(id.str())}, rows, &error))
            return false;
        // A fixed category has a NULL parent and an unknown id gives no row; both are refused with
        // the same text.
        if (rows.rows.empty() || rows.rows[0][1].IsNullOrEmpty()) {
            error = "Content categories which are native to the application cannot be deleted";
            CXLOG_REPORT(CXLOG_ERROR, "50001: " + error);
            return false;
        }
        const int32_t faux = static_cast<int32_t>(rows.rows[0][0].ToInt64());
        const _variant_t parent = rows.rows[0][1];
        int64_t total = 0;
        // The columns in which content carries its category's faux type, here with its positive
        // sign. The field numbers must follow the schema of each table.
        struct {
            int table, field;
        } const holders[] = {{KS::DOCUMENT, 17}, {KS::RESEARCH, 25}, {KS::PLEADING, 17}};
        for (const auto& h : holders) {
            int64_t count = 0;
            if (!Scalar(db, "SELECT COUNT(*) FROM " + db.GetTableName(h.table) + " WHERE " +
                                db.GetFieldName(h.table, h.field) + " = ?",
                        {_variant_t(faux)}, count, error))
                return false;
            total += count;
        }
        if (total > 0) {
            error = "All content associated with a content category must be moved or deleted before the category can "
                    "be deleted";
            CXLOG_REPORT(CXLOG_ERROR, "50001: " + error);
            return false;
        }
        // Group flags are keyed by the faux type, property relationships by its negative: 12 and
        // -12. The children are moved before the row goes: with A over B over C, deleting B puts C
        // under A, so the chain to the fixed root stays whole. The first statement that fails
        // skips the rest.
        return Exec(db, "DELETE FROM " + db.GetTableName(KS::GROUPCATEGORYFLAGS) + " WHERE " +
                            db.GetFieldName(KS::GROUPCATEGORYFLAGS, 1) + " = ?",
                    {_variant_t(faux)}, error) &&
               Exec(db, "DELETE FROM " + db.GetTableName(KS::CUSTPROPRELATIONSHIP) + " WHERE " +
                            db.GetFieldName(KS::CUSTPROPRELATIONSHIP, 2) + " = ?",
                    {_variant_t(-faux)}, error) &&
               Exec(db, "UPDATE " + n.table + " SET " + n.parent + " = ? WHERE " + n.parent + " = ?",
                    {parent, _variant_t(id.str())}, error) &&
               Exec(db, "DELETE FROM " + n.table + " WHERE " + n.faux + " = ?", {_variant_t(faux)}, error);
    });
}

bool CDeleteNavCatSqlProc::Delete(const CString& id)
{
    std::string error;
    if (!m_pDB || id.IsEmpty() || !Run(id, error)) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to delete navigation category: " + id.str() +
                                      (error.empty() ? std::string() : ": " + error));
        return false;
    }
    return true;
}
