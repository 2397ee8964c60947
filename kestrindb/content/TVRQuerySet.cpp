/*
 * Builds a query from a static tree of tables, columns and joins, and moves rows between the
 * recordset and an adapter's record. The constructors check their arguments, then BuildQuery walks
 * the tree; each selected column goes to the base class and, in the same order, to m_select.
 * LoadCurrentRecord and SetDataToRecordset loop over that list, and GetObjectId searches it for
 * the key. The tree is held by pointer, so it must outlive the set.
 */
#include "kestrindb/content/TVRQuerySet.h"

#include "CorvantisDB/schema/CTypesCXDB.h"
#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"

#include <algorithm>

namespace {

constexpr const char* kSourceFile = "TVRQuerySet";
constexpr int kLastTableId = 67;

// The line is passed in because __LINE__ expands where it is written; taken here it would point at
// this function, not at the failed check.
[[noreturn]] void Refuse(const char* text, int line)
{
    throw CCXException(1, text, "", kSourceFile, line);
}

// Gives null on a mismatch instead of throwing. The match is on the exact type: a short or a const
// char* counts as unsupported, and a bool does not pass as an int.
template <class T>
const T* As(const std::any& value)
{
    return std::any_cast<T>(&value);
}

bool IsNumber(const std::any& v)
{
    return As<int>(v) || As<long>(v) || As<unsigned long>(v);
}

int64_t NumberOf(const std::any& v)
{
    if (const int* i = As<int>(v))
        return *i;
    if (const long* l = As<long>(v))
        return *l;
    return static_cast<int64_t>(*As<unsigned long>(v));
}

} // namespace

// -1 is accepted for each supported type. A list with kind 2 gives false, which the constructor
// turns into its refusal; so does an empty CString with any kind.
bool CTVRQuerySet::AcceptsKind(const std::any& value, int kind)
{
    auto among = [kind](std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
    if (IsNumber(value))
        return among({-1, 2, 3, 4, 5, 6, 7, 16});
    if (As<std::vector<unsigned long>>(value))
        return among({-1, 20, 21});
    if (const CString* text = As<CString>(value))
        return among({-1, 0, 11}) && !text->IsEmpty();
    if (As<bool>(value))
        return among({-1, 1});
    Refuse("Unsupported type for conversion", __LINE__);
}

// The kind is not checked here; the constructor asks AcceptsKind first. For a direct caller, a
// list with any kind but 21 becomes IN, and a bool ignores the kind.
CDataRestriction CTVRQuerySet::CreateRestriction(const int& tableId, const int& fieldId, const std::any& value, int kind)
{
    if (IsNumber(value))
        return CDataRestriction::Number64(tableId, fieldId, NumberOf(value),
                                          static_cast<ERestrictionKind>(kind == -1 ? rkEquals : kind));
    if (const auto* ids = As<std::vector<unsigned long>>(value)) {
        std::vector<int32_t> values;
        values.reserve(ids->size());
        for (unsigned long id : *ids)
            values.push_back(static_cast<int32_t>(id));
        return CDataRestriction(tableId, fieldId, values, kind == 21 ? rkNotInValues : rkInValues);
    }
    if (const CString* text = As<CString>(value))
        return CDataRestriction(tableId, fieldId, text->GetString(), kind == rkLike);
    if (const bool* b = As<bool>(value))
        return CDataRestriction(tableId, fieldId, *b);
    CXLOG_REPORT(CXLOG_ERROR, "Unable to create a valid Data Restriction object. Unsupported type for conversion");
    return CDataRestriction();
}

CTVRQuerySet::CTVRQuerySet(IKestrinDB* db, const SQueryArgs& args, std::shared_ptr<IDBAdapter> adapter,
                           const CSortInfo* sort)
    : CKestrinQuerySet(db), m_pAdapter(std::move(adapter)), m_pArgs(&args)
{
    if (!CheckArgs(-1))
        Refuse("Invalid Parameter at ctor time", __LINE__);
    BuildQuery(sort, nullptr);
}

CTVRQuerySet::CTVRQuerySet(IKestrinDB* db, const std::any& value, int fieldId, std::shared_ptr<IDBAdapter> adapter,
                           const SQueryArgs& args, int kind, const CSortInfo* sort)
    : CKestrinQuerySet(db), m_pAdapter(std::move(adapter)), m_pArgs(&args)
{
    // CheckArgs reads -1 as "no restriction", so a missing field has to be caught before it.
    // AcceptsKind, which can raise its own error, runs only once the other arguments have passed.
    if (fieldId == -1 || !CheckArgs(fieldId) || !AcceptsKind(value, kind))
        Refuse("Invalid Parameter at ctor time", __LINE__);
    const CDataRestriction restriction = CreateRestriction(args.tableId, fieldId, value, kind);
    BuildQuery(sort, &restriction);
}

// Without a database there is no schema to ask, so just the table range, the fields pointer and
// the adapter are tested. Columns of joined tables are not looked up.
bool CTVRQuerySet::CheckArgs(int restrictionField) const
{
    const SQueryArgs& args = *m_pArgs;
    if (args.tableId < 0 || args.tableId > kLastTableId || !args.fields)
        return false;
    if (GetKestrinDB()) {
        const DB_TABLE* table = GetKestrinSchema().GetTableDef(static_cast<uint32_t>(args.tableId));
        auto selectable = [table](int field) {
            return table && field >= 0 && field < table->nFieldCount &&
                   (table->pFields[field].nFlags & CTypesCXDB::kNotStoredField) == 0;
        };
        for (unsigned i = 0; i < args.fieldCount; ++i)
            if (!selectable(args.fields[i]))
                return false;
        if (restrictionField != -1 && !selectable(restrictionField))
            return false;
    }
    return m_pAdapter != nullptr;
}

void CTVRQuerySet::BuildQuery(const CSortInfo* sort, const CDataRestriction* restriction)
{
    if (m_pArgs->flags & SQueryArgs::eDistinct)
        m_bDistinct = true;
    if (m_pArgs->flags & SQueryArgs::eCount)
        SetCountQuery();
    AddSelectList(*m_pArgs);
    if (restriction)
        AddModifier(restriction);
    // A distinct query may not select column 0, so its first selected column is passed instead:
    // fields {5, 2} give 5. A later SetDistinct does not change this choice.
    const int first = m_bDistinct && m_pArgs->fieldCount > 0 ? m_pArgs->fields[0] : 0;
    SetSortInfo(m_pArgs->tableId, first, sort);
}

// Depth first: a node's columns, then for each join its ON clause, its conditions and the child's
// subtree. The nodes must form a finite tree, since a cycle would recurse without end.
void CTVRQuerySet::AddSelectList(const SQueryArgs& node)
{
    for (unsigned i = 0; i < node.fieldCount; ++i) {
        m_select.emplace_back(node.tableId, node.fields[i]);
        AddField(node.tableId, node.fields[i]);
    }
    for (unsigned j = 0; j < node.joinCount; ++j) {
        const SQueryJoin& join = node.joins[j];
        if (!join.child)
            continue;
        CJoinRestriction on(node.tableId, join.parentField, join.child->tableId, join.childField, join.joinKind);
        AddModifier(&on);
        for (unsigned c = 0; c < join.conditionCount; ++c) {
            const SQueryCondition& cond = join.conditions[c];
            if (cond.kind == 0) {
                CDataRestriction r(cond.tableId, cond.fieldId, cond.value, rkEquals);
                AddModifier(&r);
            } else if ((cond.kind == 1 || cond.kind == 2) && cond.text) {
                CDataRestriction r(cond.tableId, cond.fieldId, cond.text, cond.kind == 2);
                AddModifier(&r);
            }
        }
        AddSelectList(*join.child);
    }
}

int CTVRQuerySet::GetDataType() const
{
    return ESmartKestrinDataTypes::FromTableId(m_pArgs->tableId);
}

// Reads the adapter's record, not the recordset, so the record must be filled first. The search
// stops at the first key column that fits: if that one is empty the result is 0, even when a later
// one has a value.
unsigned CTVRQuerySet::GetObjectId()
{
    if (!m_pAdapter)
        return 0;
    for (const auto& [table, field] : m_select) {
        const DB_FIELD* def = GetKestrinSchema().GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field));
        if (!def || (def->nFlags & 1) == 0 || (def->nKind != DBF_INT && def->nKind != DBF_IDENTITY))
            continue;
        _variant_t v;
        if (!m_pAdapter->GetRecordValue(table, field, &v) || v.IsNullOrEmpty())
            return 0;
        return static_cast<unsigned>(v.ToInt64());
    }
    return 0;
}

bool CTVRQuerySet::LoadCurrentRecord()
{
    std::shared_ptr<IDBDataObj> record = m_pAdapter ? m_pAdapter->GetRecord() : nullptr;
    if (!record)
        return false;
    // Without this, a column that is skipped below would keep the previous row's value.
    record->Clear();
    m_nObjectId = 0;
    bool ok = true;
    // A failing column fails the row; the columns after it are still read but not stored.
    for (const auto& [table, field] : m_select) {
        _variant_t v;
        if (!GetFieldVar(v, table, field))
            ok = false;
        else if (ok && m_pAdapter->PrepareValue(table, field, false, &v) && !m_pAdapter->SetRecordValue(table, field, &v))
            ok = false;
    }
    if (!ok)
        return false;
    // The id comes from the values just stored, so it has to follow the loop; ClearChanged then
    // keeps the loading itself from counting as an edit.
    m_nObjectId = GetObjectId();
    record->ClearChanged();
    // Distinct rows may hold just a few columns, so they are accepted without the validity test.
    return m_bDistinct || record->IsValid();
}

bool CTVRQuerySet::SetDataToRecordset()
{
    std::shared_ptr<IDBDataObj> record = m_pAdapter ? m_pAdapter->GetRecord() : nullptr;
    if (!record || !record->IsValid())
        return false;
    bool ok = true;
    for (const auto& [table, field] : m_select) {
        if (!m_pAdapter->ShouldWriteField(table, field))
            continue;
        _variant_t v;
        if (!m_pAdapter->PrepareValue(table, field, true, &v))
            continue;
        // After one failure the remaining values are still fetched from the record but no longer
        // put into the recordset.
        if (!m_pAdapter->GetRecordValue(table, field, &v) || (ok && !SetFieldVar(v, table, field)))
            ok = false;
    }
    return ok;
}

bool CTVRQuerySet::AddNew()
{
    // Lets the adapter tell an insert from an update while the base class does its work.
    if (m_pAdapter)
        m_pAdapter->SetInserting(true);
    const bool ok = CKestrinQuerySet::AddNew();
    if (m_pAdapter)
        m_pAdapter->SetInserting(false);
    return ok;
}
