#include "kestrindb/annotations/KeyFactAdapter.h"

#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/win/Utf8.h"

namespace {
namespace KS = KestrinSchema;
using KF = CKeyFactRequiredInfo;

// The KeyFact columns by field id.
enum : int { kKeyFactId, kTitle, kDescription, kDate, kIsUndisputed, kUserId, kEndDate, kDateTimeFlags };
constexpr int kNoIndex = 255;

bool IsEmpty(const _variant_t* value)
{
    return !value || value->IsNullOrEmpty() || (value->vt() == ado::VT_BSTR && value->ToString().empty());
}

int32_t Int32(const _variant_t* value)
{
    return IsEmpty(value) ? 0 : static_cast<int32_t>(static_cast<uint32_t>(value->ToInt64()));
}

// The record field's change bit of a column; -1 for a column the adapter does not know.
int FieldBit(int table, int field)
{
    if (table == KS::TVRITEM)
        return field == 0 ? KF::eItemId : -1;
    if (table != KS::KEYFACT)
        return -1;
    switch (field) {
    case kKeyFactId: return KF::eKeyFactId;
    case kTitle: return KF::eTitle;
    case kDescription: return KF::eDescription;
    case kDate: return KF::eStartDate;
    case kIsUndisputed: return KF::eUndisputed;
    case kUserId: return KF::eUserId;
    case kEndDate: return KF::eEndDate;
    case kDateTimeFlags: return KF::eDateTimeFlags;
    default: return -1;
    }
}

} // namespace

CKeyFactAdapter::CKeyFactAdapter(std::shared_ptr<CKeyFactData> record)
    : CBaseDBAdapter(nullptr), m_pKeyFact(record ? std::move(record) : std::make_shared<CKeyFactData>())
{
    m_pRecord = m_pKeyFact;
}

bool CKeyFactAdapter::RouteText(int table, int field, EAdapterAction action, _variant_t* value, bool title)
{
    CKeyFactData& k = *m_pKeyFact;
    const CString& current = title ? k.GetTitleText() : k.GetDescription();
    switch (action) {
    case eReadIntoRecord: {
        const CString text = IsEmpty(value) ? CString() : CString(value->ToString());
        title ? k.SetTitle(text) : k.SetDescription(text);
        break;
    }
    case eWriteFromRecord:
        if (value)
            *value = _variant_t(current.str());
        break;
    case ePrepareWrite: {
        // Column sizes count characters: the cut never splits one.
        const DB_FIELD* def = m_pSchema->GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field));
        if (def && def->nSize > 0 && Utf8Length(current.str()) > static_cast<size_t>(def->nSize)) {
            const CString cut(Utf8Left(current.str(), static_cast<size_t>(def->nSize)));
            title ? k.SetTitle(cut) : k.SetDescription(cut);
        }
        break;
    }
    default:
        break;
    }
    return true;
}

bool CKeyFactAdapter::RouteDate(EAdapterAction action, _variant_t* value, bool start)
{
    CKeyFactData& k = *m_pKeyFact;
    if (action == eReadIntoRecord) {
        // Day 0 is how an empty date is stored: it reads as null.
        const double days = IsEmpty(value) ? 0.0 : value->ToDate();
        if (days == 0.0)
            start ? k.SetStartDateStatus(COleDateTime::null) : k.SetEndDateStatus(COleDateTime::null);
        else
            start ? k.SetStartDate(COleDateTime(days)) : k.SetEndDate(COleDateTime(days));
    } else if (action == eWriteFromRecord && value) {
        const COleDateTime& date = start ? k.GetStartDate() : k.GetEndDate();
        *value = date.GetStatus() == COleDateTime::valid ? _variant_t::Date(date.GetDate()) : _variant_t::Null();
    }
    return true;
}

bool CKeyFactAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex)
{
    const int bit = FieldBit(table, field);
    if (bit < 0)
        return Unknown("virtual bool CKeyFactAdapter::RouteAction(int, int, EAdapterAction, _variant_t*, int*)");
    if (fieldIndex)
        *fieldIndex = action == eGetFieldIndex ? bit : kNoIndex;
    CKeyFactData& k = *m_pKeyFact;
    switch (bit) {
    case KF::eTitle: return RouteText(table, field, action, value, true);
    case KF::eDescription: return RouteText(table, field, action, value, false);
    case KF::eStartDate: return RouteDate(action, value, true);
    case KF::eEndDate: return RouteDate(action, value, false);
    default: break;
    }
    if (action == eReadIntoRecord) {
        switch (bit) {
        case KF::eKeyFactId: k.SetKeyFactId(Int32(value)); break;
        case KF::eUserId: k.SetUserId(Int32(value)); break;
        case KF::eDateTimeFlags: k.SetDateTimeFlags(Int32(value)); break;
        case KF::eItemId: k.SetItemId(Int32(value)); break;
        case KF::eUndisputed: k.SetUndisputed(!IsEmpty(value) && value->ToBool()); break;
        default: break;
        }
    } else if (action == eWriteFromRecord && value) {
        switch (bit) {
        case KF::eKeyFactId: *value = _variant_t(k.GetKeyFactId()); break;
        case KF::eUserId: *value = _variant_t(k.GetUserId()); break;
        case KF::eDateTimeFlags: *value = _variant_t(k.GetDateTimeFlags()); break;
        case KF::eItemId: *value = _variant_t(k.GetItemId()); break;
        case KF::eUndisputed: *value = _variant_t(k.IsUndisputed()); break;
        default: break;
        }
    }
    return true;
}
