/*
 * Gives database adapters their common entry points and the helpers that move one value. Each
 * entry point calls the virtual RouteAction with a different action, and a derived adapter maps
 * the column to a record index and a member, for which a Route overload fits the member's type.
 * Begin comes first in each overload, answering index requests and deciding whether a value has to
 * be moved at all. Reading marks the field as set even for a database null, so an empty value can
 * be told from one never read.
 */
#include "kestrindb/content/DBAdapter.h"

#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"

#include <cmath>

bool CDBDataObj::Same(const COleDateTime& a, const COleDateTime& b)
{
    // The status is compared before the day number, which means something only for a valid date.
    // Two null dates are therefore equal, and so are two invalid ones.
    if (a.GetStatus() != b.GetStatus())
        return false;
    if (a.GetStatus() != COleDateTime::valid)
        return true;
    // Half a second in days.
    return std::fabs(a.GetDate() - b.GetDate()) < 0.5 / 86400.0;
}

CBaseDBAdapter::CBaseDBAdapter(std::shared_ptr<IDBDataObj> record)
    : m_pSchema(&GetKestrinSchema()), m_pRecord(std::move(record))
{
}

bool CBaseDBAdapter::ShouldWriteField(int table, int field)
{
    int index = -1;
    // Asks the adapter for the record index without moving a value; a column it does not map is
    // not written.
    if (!RouteAction(table, field, eGetFieldIndex, nullptr, &index) || !m_pRecord)
        return false;
    const DB_FIELD* def = m_pSchema->GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field));
    if (!def)
        return false;
    // An update writes changed fields, except those with flag bit 1.
    if (!m_bInserting)
        return (def->nFlags & 1) == 0 && m_pRecord->IsFieldChanged(index);
    // An insert leaves out identity columns and nullable columns never set. A column that cannot
    // be null is written even when unset, with the value the record holds.
    return def->nKind != DBF_IDENTITY && (m_pRecord->IsFieldSet(index) || !IsNullableKind(def->nKind));
}

bool CBaseDBAdapter::PrepareValue(int table, int field, bool forWrite, _variant_t* value)
{
    return RouteAction(table, field, forWrite ? ePrepareWrite : ePrepareRead, value, nullptr);
}

bool CBaseDBAdapter::SetRecordValue(int table, int field, _variant_t* value)
{
    return RouteAction(table, field, eReadIntoRecord, value, nullptr);
}

bool CBaseDBAdapter::GetRecordValue(int table, int field, _variant_t* value)
{
    return RouteAction(table, field, eWriteFromRecord, value, nullptr);
}

bool CBaseDBAdapter::Unknown(const char* signature) const
{
    CXLOG_REPORT(CXLOG_WARN, std::string("Unable to translate field. This field does not exist in the Table\t") + signature);
    // The false travels back through RouteAction, so the entry points report failure and
    // ShouldWriteField skips the column.
    return false;
}

bool CBaseDBAdapter::Begin(int index, EAdapterAction action, int* fieldIndex) const
{
    // For the other actions the caller's index becomes -1, so a position is never reported by
    // accident.
    if (fieldIndex)
        *fieldIndex = action == eGetFieldIndex ? index : -1;
    // True means there is a value to move. The overloads return true when this is false, since the
    // request has then been fully answered.
    return action != eGetFieldIndex && action != ePrepareRead;
}

bool CBaseDBAdapter::Route(int table, int field, int index, EAdapterAction action, _variant_t* value,
                           int* fieldIndex, CString& member)
{
    if (!Begin(index, action, fieldIndex))
        return true;
    switch (action) {
    case eReadIntoRecord:
        member = value && !value->IsNullOrEmpty() ? CString(value->ToString()) : CString();
        if (CDBDataObj* r = Record())
            r->MarkSet(index);
        break;
    case eWriteFromRecord:
        if (value)
            *value = _variant_t(member.str());
        break;
    case ePrepareWrite: {
        // Column sizes count characters: the cut never splits one.
        const DB_FIELD* def = m_pSchema->GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field));
        // The member is shortened in place and no field is marked. With a size of 3, "abcd"
        // becomes "abc", and a later eWriteFromRecord sends the short text.
        if (def && def->nSize > 0 && Utf8Length(member.str()) > static_cast<size_t>(def->nSize))
            member = CString(Utf8Left(member.str(), static_cast<size_t>(def->nSize)));
        break;
    }
    default:
        break;
    }
    return true;
}

namespace {
template <class T>
bool RouteNumber(CDBDataObj* record, int index, CBaseDBAdapter::EAdapterAction action, _variant_t* value, T& member)
{
    if (action == CBaseDBAdapter::eReadIntoRecord) {
        // Narrowing to 32 bits keeps the low part: 4294967297 would be read as 1. A null or
        // missing value gives 0.
        member = value && !value->IsNullOrEmpty() ? static_cast<T>(value->ToInt64()) : T();
        if (record)
            record->MarkSet(index);
    } else if (action == CBaseDBAdapter::eWriteFromRecord && value) {
        *value = _variant_t(static_cast<int32_t>(member));
    }
    return true;
}
} // namespace

bool CBaseDBAdapter::Route(int index, EAdapterAction action, _variant_t* value, int* fieldIndex, uint32_t& member)
{
    // The short circuit matters: when Begin answers false the member is not touched and the result
    // is true.
    return !Begin(index, action, fieldIndex) || RouteNumber(Record(), index, action, value, member);
}

bool CBaseDBAdapter::Route(int index, EAdapterAction action, _variant_t* value, int* fieldIndex, int32_t& member)
{
    return !Begin(index, action, fieldIndex) || RouteNumber(Record(), index, action, value, member);
}

bool CBaseDBAdapter::Route(int index, EAdapterAction action, _variant_t* value, int* fieldIndex, bool& member)
{
    if (!Begin(index, action, fieldIndex))
        return true;
    if (action == eReadIntoRecord) {
        // A null is tested before the conversion and reads as false.
        member = value && !value->IsNullOrEmpty() && value->ToBool();
        if (CDBDataObj* r = Record())
            r->MarkSet(index);
    } else if (action == eWriteFromRecord && value) {
        *value = _variant_t(member);
    }
    return true;
}

bool CBaseDBAdapter::Route(int index, EAdapterAction action, _variant_t* value, int* fieldIndex, COleDateTime& member)
{
    if (!Begin(index, action, fieldIndex))
        return true;
    if (action == eReadIntoRecord) {
        // Day 0 (30 December 1899, midnight) is how an empty date is stored: it reads as null.
        const double days = value && !value->IsNullOrEmpty() ? value->ToDate() : 0.0;
        // The day number alone would make day 0 an ordinary date, so the null status is set after
        // the date is built. Day 1.5 stays valid and means noon on 31 December 1899.
        member = COleDateTime(days);
        if (days == 0.0)
            member.SetStatus(COleDateTime::null);
        if (CDBDataObj* r = Record())
            r->MarkSet(index);
    } else if (action == eWriteFromRecord && value) {
        *value = member.GetStatus() == COleDateTime::valid ? _variant_t::Date(member.GetDate()) : _variant_t::Null();
    }
    return true;
}
