/*
 * Reads and writes the rows of the CustPropType table and fills that table with the nine data
 * types. Both constructors register the same three columns; LoadCurrentRecord copies a row into
 * the members inherited from CCustPropTypeModel, and SetDataToRecordset copies them back without
 * the id. AddAllowedTypesToDB counts the rows first, then writes the types by one INSERT or by one
 * AddNew per type. Both ways take their titles from GetTypeName.
 */
#include "kestrindb/properties/CustPropTypeTblQuerySets.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"

namespace {
namespace KS = KestrinSchema;
constexpr int32_t kTable = KS::CUSTPROPTYPE;
// Field indexes within kTable, counted from 0: every AddField, Get and Set call here names a
// column by them.
enum EField : int32_t { kPropTypeId, kTitle, kType };
constexpr const char* kSignature = "bool __cdecl CCustPropTypeQuerySet::AddAllowedTypesToDB(class CKestrinDB *)";

void LogAt(const char* text, int line)
{
    // The level is tested first so that the message is not built when errors are not logged.
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPP(CXLOG_ERROR, (std::string(text) + "\tCustPropTypeTblQuerySets " + std::to_string(line) + " " +
                              kSignature)
                                 .c_str());
}
} // namespace

CCustPropTypeQuerySet::CCustPropTypeQuerySet(IKestrinDB* db, const CSortInfo* sort) : CKestrinQuerySet(db)
{
    AddColumns(sort);
}

CCustPropTypeQuerySet::CCustPropTypeQuerySet(IKestrinDB* db, EBy by, long value, const CSortInfo* sort)
    : CKestrinQuerySet(db)
{
    AddColumns(sort);
    // Any value of by other than eByPropTypeId restricts the type column: (eByType, 4) selects the
    // rows whose type is 4.
    CDataRestriction r(kTable, by == eByPropTypeId ? kPropTypeId : kType, static_cast<int32_t>(value));
    AddModifier(&r);
}

void CCustPropTypeQuerySet::AddColumns(const CSortInfo* sort)
{
    for (int32_t f : {kPropTypeId, kTitle, kType})
        AddField(kTable, f);
    SetSortInfo(kTable, kPropTypeId, sort);
}

bool CCustPropTypeQuerySet::LoadCurrentRecord()
{
    m_nPropTypeId = static_cast<int32_t>(GetFieldLong(kTable, kPropTypeId));
    // The generic object id of the query set mirrors the row's id, so both must be set together.
    m_nObjectId = static_cast<uint32_t>(m_nPropTypeId);
    m_strTitle = GetFieldString(kTable, kTitle);
    m_nType = static_cast<int32_t>(GetFieldLong(kTable, kType));
    return true;
}

bool CCustPropTypeQuerySet::SetDataToRecordset()
{
    SetFieldString(m_strTitle, kTable, kTitle);
    SetFieldLong(m_nType, kTable, kType);
    return true;
}

CString CCustPropTypeQuerySet::GetTypeName(CCustPropType type)
{
    static const char* const kNames[] = {"Date",
                                         "Date & Time",
                                         "Editable List",
                                         "Fixed List",
                                         "Number (Currency)",
                                         "Number (Decimal)",
                                         "Number (Integer)",
                                         "Text (256 character limit)",
                                         "Text (Advanced)"};
    // Codes start at 1 and the array at 0, so kNames must keep the order of the enum: 1 gives
    // kNames[0], "Date", and 9 gives kNames[8]. IsKnown keeps 0 and 10 from indexing outside it.
    return CustPropTypes::IsKnown(type) ? CString(kNames[type - 1]) : CString("Not a recognized type.");
}

namespace {
// The nine types into a table holding none, by one statement in a transaction of their own; the
// rows and their ids are those the types' records one by one write. Only for a database that
// sends no events: each record raises its own.
bool AddAllTypesAtOnce(IKestrinDB& db)
{
    std::string sql = "INSERT INTO " + db.GetTableName(kTable) + " (" + db.GetFieldName(kTable, kTitle) + ", " +
                      db.GetFieldName(kTable, kType) + ") VALUES ";
    std::vector<_variant_t> values;
    for (CCustPropType code = CustPropTypes::eDate; code <= CustPropTypes::eAdvancedText; ++code) {
        // values is still empty only for the first type, so the separating comma starts with the
        // second; the statement ends with nine pairs and 18 values.
        sql += values.empty() ? "(?, ?)" : ", (?, ?)";
        // Title before type, matching the column list above, since the placeholders are bound by
        // position.
        values.emplace_back(CCustPropTypeQuerySet::GetTypeName(code).str());
        values.emplace_back(static_cast<int32_t>(code));
    }
    try {
        CTransaction transaction(&db);
        std::string error;
        if (db.ExecuteNoRecords(sql, values, &error)) {
            CCorvantisDBCreator::ReachedStep("CustPropType row");
            return transaction.Commit();
        }
    } catch (const ado::ComError&) {
        // Taken one type at a time, with each one's own error.
    }
    // Reached with nothing committed when the statement reports failure or throws ComError; the
    // caller then goes on to the row by row path.
    return false;
}
} // namespace

bool CCustPropTypeQuerySet::AddAllowedTypesToDB(IKestrinDB* db)
{
    CCustPropTypeQuerySet all(db);
    if (!db || !all.Open(false)) {
        LogAt("Failed to open CustPropType table", 116);
        return false;
    }
    const long rows = static_cast<long>(all.GetCount());
    all.Close();
    // Only the count is compared; titles and codes of the nine rows are not looked at.
    if (rows == 9)
        return true;
    if (rows == 0 && !db->SendsEvents() && AddAllTypesAtOnce(*db))
        return true;
    CTransaction transaction(db);
    bool ok = true;
    for (CCustPropType code = CustPropTypes::eDate; code <= CustPropTypes::eAdvancedText; ++code) {
        // The code doubles as the id in the model, but SetDataToRecordset does not write the id.
        const CCustPropTypeModel model(code, GetTypeName(code), code);
        CCustPropTypeQuerySet set(db);
        // A row that cannot be written fails the whole run: the table is left as it was.
        if (!set.OpenForInsert()) {
            ok = false;
            continue;
        }
        // Assigns the model half of the set only, leaving its query set state from OpenForInsert
        // untouched; AddNew must come after it.
        static_cast<CCustPropTypeModel&>(set) = model;
        if (!set.AddNew()) {
            LogAt("Failed to save custom property types", 130);
            ok = false;
        }
        CCorvantisDBCreator::ReachedStep("CustPropType row");
    }
    // One failed type is enough to skip the commit, although the loop still tries the remaining
    // types.
    if (ok && !transaction.Commit()) {
        LogAt("Failed to save custom property types", 130);
        ok = false;
    }
    return ok;
}
