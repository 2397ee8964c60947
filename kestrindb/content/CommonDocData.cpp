/*
 * Keeps the shared record of document-like items and moves its values to and from database
 * columns. RouteAction turns a table and field number into a record field by the column's name,
 * reports the index if asked, and lets RouteCommon carry out the action on that field. Values read
 * from a row go through the record's setters, so the marks follow from comparing old and new
 * values. ePrepareWrite has to come before eWriteFromRecord: the first cuts a text to its column
 * size, the second copies the text as it stands.
 */
#include "kestrindb/content/CommonDocData.h"

#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/win/Utf8.h"

#include <cmath>

namespace {
// A record's date starts invalid rather than null so that the first empty date read differs from
// it. With a null start, SetDateStatus(null) would return early and leave eDate unmarked.
COleDateTime InvalidDate()
{
    COleDateTime d;
    d.SetStatus(COleDateTime::invalid);
    return d;
}
} // namespace

CCommonDocumentData::CCommonDocumentData() : m_dtDate(InvalidDate()) {}

CCommonDocumentData::CCommonDocumentData(uint32_t legacyId, const CString& guid, const CString& title,
                                         const CString& type, const COleDateTime& date, const CString& author,
                                         bool isImage, bool hasOCR)
    : m_nLegacyId(legacyId), m_strGuid(guid), m_title(title), m_strType(type), m_dtDate(date), m_strAuthor(author),
      m_bIsImage(isImage), m_bHasOCR(hasOCR)
{
    // Covers indexes 2 to 11, so eDatesTimeSet and eNavCatId count as set too, with their defaults
    // false and 0, although no argument supplies them.
    for (int f = eLegacyId; f <= eNavCatId; ++f)
        MarkSet(f);
}

void CCommonDocumentData::Clear()
{
    // Field by field: a new title would read the user's sort flags again for every row.
    CDBDataObj::Clear();
    // Plain assignments from here on, because the setters would mark fields while the record is
    // being emptied.
    m_nItemId = 0;
    m_nItemType = CKestrinDataTypes::eNoDataType;
    m_nLegacyId = 0;
    m_strGuid = CString();
    m_title = CString();
    m_strType = CString();
    m_dtDate = InvalidDate();
    m_bDatesTimeSet = false;
    m_strAuthor = CString();
    m_bIsImage = m_bHasOCR = false;
    m_nNavCatId = 0;
}

void CCommonDocumentData::SetTitle(const CString& v)
{
    // The exact text decides, not the natural order, so a title that differs in letter case alone
    // is still stored and marked.
    if (IsFieldSet(eTitle) && m_title.GetText().str() == v.str())
        return;
    m_title = v;
    MarkField(eTitle);
}

void CCommonDocumentData::SetDate(const COleDateTime& v)
{
    // Same calls two invalid dates equal, hence the extra status test. Days 45000.500000 and
    // 45000.500003 are about a quarter of a second apart, so the second is not stored.
    if (IsFieldSet(eDate) && Same(m_dtDate, v) && v.GetStatus() != COleDateTime::invalid)
        return;
    m_dtDate = v;
    MarkField(eDate);
}

void CCommonDocumentData::SetDateStatus(COleDateTime::DateTimeStatus status)
{
    if (m_dtDate.GetStatus() == status)
        return;
    m_dtDate.SetStatus(status);
    MarkField(eDate);
}

void CCommonDocumentData::SetFieldChanged(int index, bool changed)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such an index
    // is ignored. For eTitle, index 4, the mask is 16.
    if (index < 0 || index >= 32)
        return;
    if (changed)
        m_nChanged |= 1u << index;
    else
        m_nChanged &= ~(1u << index);
}

std::string CContentAdapter::ColumnName(int table, int field) const
{
    const DB_FIELD* def = m_pSchema->GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field));
    return def && def->pszName ? std::string(def->pszName) : std::string();
}

int CContentAdapter::CommonField(const std::string& column, bool contentView)
{
    using CD = CCommonDocumentData;
    static const struct {
        const char* column;
        int field;
        bool viewOnly;
    } kColumns[] = {
        {"ItemId", CD::eItemId, true},       {"ItemType", CD::eItemType, true}, {"LegacyId", CD::eLegacyId, true},
        {"DocumentId", CD::eLegacyId, false}, {"PleadingId", CD::eLegacyId, false},
        {"ResearchId", CD::eLegacyId, false}, {"GUID", CD::eGuid, false},      {"Name", CD::eTitle, false},
        {"Title", CD::eTitle, false},        {"Type", CD::eType, false},       {"Date", CD::eDate, false},
        {"DatesTimeSet", CD::eDatesTimeSet, false}, {"Author", CD::eAuthor, false},
        {"IsImage", CD::eIsImage, false},    {"HasOCR", CD::eHasOCR, false},   {"NavCatID", CD::eNavCatId, false},
        {"NavCatId", CD::eNavCatId, true},
    };
    // The comparison is case-sensitive, so both spellings of the category column are listed.
    // "ItemId" gives 0 for the view but -1 for a content table, while "PleadingId" gives 2 for
    // both.
    for (const auto& c : kColumns)
        if (column == c.column && (contentView || !c.viewOnly))
            return c.field;
    return -1;
}

bool CContentAdapter::RouteText(int table, int field, EAdapterAction action, _variant_t* value,
                                const CString& current, const std::function<void(const CString&)>& set)
{
    if (action == eReadIntoRecord)
        set(!value || value->IsNullOrEmpty() ? CString() : CString(value->ToString()));
    else if (action == eWriteFromRecord && value)
        *value = _variant_t(current.str());
    else if (action == ePrepareWrite) {
        // Column sizes count characters: the cut never splits one.
        const DB_FIELD* def = m_pSchema->GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field));
        // With a size of 5, "Annexe" becomes "Annex". The cut text goes back through the setter,
        // so the record itself is shortened and the field marked. A size of 0 or less means no
        // cut.
        if (def && def->nSize > 0 && Utf8Length(current.str()) > static_cast<size_t>(def->nSize))
            set(CString(Utf8Left(current.str(), static_cast<size_t>(def->nSize))));
    }
    return true;
}

void CContentAdapter::RouteNumber(EAdapterAction action, _variant_t* value, uint32_t current,
                                  const std::function<void(uint32_t)>& set, bool zeroIsNull)
{
    // Numbers go out as signed 32-bit values: 3000000000 is written as -1294967296, and the cast
    // to uint32_t restores it on reading.
    if (action == eReadIntoRecord)
        set(!value || value->IsNullOrEmpty() ? 0u : static_cast<uint32_t>(value->ToInt64()));
    else if (action == eWriteFromRecord && value)
        *value = zeroIsNull && current == 0 ? _variant_t::Null() : _variant_t(static_cast<int32_t>(current));
}

void CContentAdapter::RouteFlag(EAdapterAction action, _variant_t* value, bool current,
                                const std::function<void(bool)>& set)
{
    if (action == eReadIntoRecord)
        set(value && !value->IsNullOrEmpty() && value->ToBool());
    else if (action == eWriteFromRecord && value)
        *value = _variant_t(current);
}

bool CContentAdapter::RouteCommon(int table, int field, int index, EAdapterAction action, _variant_t* value,
                                  CCommonDocumentData& d)
{
    using CD = CCommonDocumentData;
    // Neither action touches a value: Mapped has already answered the index, and reading needs no
    // preparation.
    if (action == eGetFieldIndex || action == ePrepareRead)
        return true;
    auto text = [&](CString current, void (CD::*setter)(const CString&)) {
        return RouteText(table, field, action, value, current, [&](const CString& v) { (d.*setter)(v); });
    };
    auto number = [&](uint32_t current, void (CD::*setter)(uint32_t), bool zeroIsNull = false) {
        RouteNumber(action, value, current, [&](uint32_t v) { (d.*setter)(v); }, zeroIsNull);
        return true;
    };
    auto flag = [&](bool current, void (CD::*setter)(bool)) {
        RouteFlag(action, value, current, [&](bool v) { (d.*setter)(v); });
        return true;
    };
    const bool isNull = !value || value->IsNullOrEmpty();
    switch (index) {
    case CD::eItemId: return number(d.GetItemId(), &CD::SetItemId);
    case CD::eItemType:
        // Type 0 stands for transcripts, so a null must become eNoDataType. The number helper
        // would turn it into 0.
        if (action == eReadIntoRecord)
            d.SetItemType(isNull ? CKestrinDataTypes::eNoDataType : static_cast<int>(value->ToInt64()));
        else if (action == eWriteFromRecord && value)
            *value = _variant_t(static_cast<int32_t>(d.GetItemType()));
        return true;
    case CD::eLegacyId: return number(d.GetLegacyId(), &CD::SetLegacyId);
    case CD::eGuid: return text(d.GetGuid(), &CD::SetGuid);
    case CD::eTitle: return text(d.GetTitle(), &CD::SetTitle);
    case CD::eType: return text(d.GetType(), &CD::SetType);
    case CD::eDate:
        if (action == eReadIntoRecord) {
            // Day 0 is how an empty date is stored.
            const double days = isNull ? 0.0 : value->ToDate();
            if (days == 0.0)
                d.SetDateStatus(COleDateTime::null);
            else
                d.SetDate(COleDateTime(days));
        } else if (action == eWriteFromRecord && value) {
            // A null and an invalid date are both written as a database null, never as day 0.
            // Reading that null back gives a null date, so the invalid status does not survive a
            // round trip.
            const COleDateTime date = d.GetDate();
            *value = date.GetStatus() == COleDateTime::valid ? _variant_t::Date(date.GetDate()) : _variant_t::Null();
        }
        return true;
    case CD::eDatesTimeSet: return flag(d.GetDatesTimeSet(), &CD::SetDatesTimeSet);
    case CD::eAuthor: return text(d.GetAuthor(), &CD::SetAuthor);
    case CD::eIsImage: return flag(d.IsImage(), &CD::SetIsImage);
    case CD::eHasOCR: return flag(d.HasOCR(), &CD::SetHasOCR);
    // The one number written as a database null when it is 0, which keeps "no category" out of the
    // column.
    case CD::eNavCatId: return number(d.GetNavCatId(), &CD::SetNavCatId, true);
    default: return false;
    }
}

// The base class is initialised first and takes a copy of the pointer; only then is the parameter
// moved. Both pointers share one record, so marks made here are seen by the base.
CCommonDocDataAdapter::CCommonDocDataAdapter(std::shared_ptr<CCommonDocumentData> record)
    : CContentAdapter(record), m_pData(std::move(record))
{
}

bool CCommonDocDataAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value,
                                        int* fieldIndex)
{
    namespace KS = KestrinSchema;
    const int index = CachedField(table, field, [&] {
        if (table == KS::DOCUMENT || table == KS::RESEARCH || table == KS::PLEADING || table == KS::TVRCONTENTVIEW)
            return CommonField(ColumnName(table, field), table == KS::TVRCONTENTVIEW);
        return -1;
    });
    // Leaves before Mapped, so the caller's fieldIndex stays untouched for an unknown column. The
    // -1 is cached like any other answer, so the name is not looked up again.
    if (index < 0)
        return Unknown(__PRETTY_FUNCTION__);
    Mapped(index, action, fieldIndex);
    return RouteCommon(table, field, index, action, value, *m_pData);
}
