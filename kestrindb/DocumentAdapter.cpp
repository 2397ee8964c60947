/*
 * Moves single column values between database rows and a document record. RouteAction first turns
 * a table and column into a record field id, then carries out the action through a helper for the
 * field's kind: text, number or flag, with item type and date handled on their own. The adapter
 * and its base share one record, which is overwritten by each read. The constant query arguments
 * at the end describe the Document columns and the join to TVRItem, and the query set passes them
 * to its base with a fresh adapter.
 */
#include "kestrindb/DocumentAdapter.h"

#include "CorvantisDB/DB_SCHEMA.h"
#include "kestrindb/KestrinSchema.h"
#include "platform/win/Utf8.h"

namespace {

namespace KS = KestrinSchema;
using CD = CCommonDocumentData;
using PR = CPleadingRecord;
using DD = CDocumentData;

// The record field of each column of the document's own table, by field id.
constexpr int kDocumentFields[] = {CD::eLegacyId, CD::eGuid,      CD::eTitle,    CD::eType,     CD::eAuthor,
                                   PR::eRecipient, DD::eBeginBates, DD::eEndBates, CD::eDate,     PR::eFlags,
                                   PR::eNumImages, CD::eHasOCR,   CD::eIsImage,  DD::eCustodian, PR::eCC,
                                   PR::eBCC,       CD::eDatesTimeSet, CD::eNavCatId};

// TVRContentView: ItemId, ItemType, LegacyId, GUID, Name, Type, Date, DatesTimeSet, Author,
// IsImage, HasOCR, NavCatId by the view's field ids.
int ContentViewField(const DB_FIELD* def)
{
    // The definition comes from a schema lookup that may find nothing; -1 makes RouteAction report
    // the column as unknown. Columns are matched by exact, case-sensitive name, so the view's
    // field numbers do not matter here.
    if (!def)
        return -1;
    static const struct {
        const char* column;
        int field;
    } kColumns[] = {{"ItemId", CD::eItemId}, {"ItemType", CD::eItemType}, {"LegacyId", CD::eLegacyId},
                    {"GUID", CD::eGuid},     {"Name", CD::eTitle},        {"Type", CD::eType},
                    {"Date", CD::eDate},     {"DatesTimeSet", CD::eDatesTimeSet}, {"Author", CD::eAuthor},
                    {"IsImage", CD::eIsImage}, {"HasOCR", CD::eHasOCR},  {"NavCatId", CD::eNavCatId}};
    for (const auto& c : kColumns)
        if (std::string(def->pszName) == c.column)
            return c.field;
    return -1;
}

} // namespace

void CPleadingRecord::Clear()
{
    // Each level clears its parent first and then assigns its own members directly. Going through
    // the setters would mark the emptied fields as set again.
    CCommonDocumentData::Clear();
    m_strRecipient = m_strCC = m_strBCC = CString();
    m_nFlags = m_nNumImages = 0;
}

void CDocumentData::Clear()
{
    CPleadingRecord::Clear();
    m_strBeginBates = m_strEndBates = m_strCustodian = CString();
}

// The base is initialised before the member, so it must get a copy of the pointer; moving it there
// could leave m_pDocument empty.
CDocumentAdapter::CDocumentAdapter(std::shared_ptr<CDocumentData> record)
    : CBaseDBAdapter(record), m_pDocument(std::move(record))
{
}

bool CDocumentAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex)
{
    int index = -1;
    // The column number is the position in kDocumentFields: column 5 gives eRecipient, which is
    // 12, and column 8 gives eDate. Reordering that array would silently send values to other
    // fields.
    if (table == KS::DOCUMENT && field >= 0 && field < static_cast<int>(std::size(kDocumentFields)))
        index = kDocumentFields[field];
    else if (table == KS::TVRITEM && field >= 0 && field <= 2)
        index = field; // ItemId, ItemType, LegacyId
    else if (table == KS::TVRCONTENTVIEW)
        index = ContentViewField(m_pSchema->GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field)));
    if (index < 0)
        return Unknown(__PRETTY_FUNCTION__);
    // For actions other than eGetFieldIndex the caller's index is reset to -1; for an unknown
    // column it is not touched.
    if (fieldIndex)
        *fieldIndex = action == eGetFieldIndex ? index : -1;
    // These two actions need only a known column, so they end before the record is used.
    if (action == eGetFieldIndex || action == ePrepareRead)
        return true;

    DD& d = *m_pDocument;
    // A missing pointer counts as null too, which lets the read branches below dereference value
    // only when isNull is false.
    const bool isNull = !value || value->IsNullOrEmpty();
    auto text = [&](CString current, void (DD::*set)(const CString&)) {
        if (action == eReadIntoRecord)
            (d.*set)(isNull ? CString() : CString(value->ToString()));
        else if (action == eWriteFromRecord && value)
            *value = _variant_t(current.str());
        else if (action == ePrepareWrite) {
            // Text longer than the column is cut in the record itself before the write, so the
            // later eWriteFromRecord call sends the short form. With nSize 40, a text of length 45
            // keeps its first 40; a size of 0 or an absent definition means no limit.
            const DB_FIELD* def = m_pSchema->GetFieldDef(static_cast<uint32_t>(table), static_cast<uint32_t>(field));
            if (def && def->nSize > 0 && Utf8Length(current.str()) > static_cast<size_t>(def->nSize))
                (d.*set)(CString(Utf8Left(current.str(), static_cast<size_t>(def->nSize))));
        }
        return true;
    };
    // Values leave as signed 32-bit numbers and come back through 64 bits, so 4294967295 is
    // written as -1 and reads back as 4294967295. With zeroIsNull a 0 is written as Null, which
    // reads back as 0.
    auto number = [&](uint32_t current, void (DD::*set)(uint32_t), bool zeroIsNull = false) {
        if (action == eReadIntoRecord)
            (d.*set)(isNull ? 0u : static_cast<uint32_t>(value->ToInt64()));
        else if (action == eWriteFromRecord && value)
            *value = zeroIsNull && current == 0 ? _variant_t::Null() : _variant_t(static_cast<int32_t>(current));
        return true;
    };
    auto flag = [&](bool current, void (DD::*set)(bool)) {
        if (action == eReadIntoRecord)
            (d.*set)(!isNull && value->ToBool());
        else if (action == eWriteFromRecord && value)
            *value = _variant_t(current);
        return true;
    };
    switch (index) {
    case CD::eItemId: return number(d.GetItemId(), &DD::SetItemId);
    // Kept apart from the number helper because a null reads as eNoDataType.
    case CD::eItemType:
        if (action == eReadIntoRecord)
            d.SetItemType(isNull ? CKestrinDataTypes::eNoDataType : static_cast<int>(value->ToInt64()));
        else if (action == eWriteFromRecord && value)
            *value = _variant_t(static_cast<int32_t>(d.GetItemType()));
        return true;
    case CD::eLegacyId: return number(d.GetLegacyId(), &DD::SetLegacyId);
    case CD::eGuid: return text(d.GetGuid(), &DD::SetGuid);
    case CD::eTitle: return text(d.GetTitle(), &DD::SetTitle);
    case CD::eType: return text(d.GetType(), &DD::SetType);
    case CD::eDate:
        if (action == eReadIntoRecord) {
            // Day 0 is how an empty date is stored.
            const double days = isNull ? 0.0 : value->ToDate();
            if (days == 0.0)
                d.SetDateStatus(COleDateTime::null);
            else
                d.SetDate(COleDateTime(days));
        } else if (action == eWriteFromRecord && value) {
            // Only a valid date is written as a date; null and invalid ones both go out as Null
            // and read back with null status, so the difference between them is not stored.
            const COleDateTime date = d.GetDate();
            *value = date.GetStatus() == COleDateTime::valid ? _variant_t::Date(date.GetDate()) : _variant_t::Null();
        }
        return true;
    case CD::eDatesTimeSet: return flag(d.GetDatesTimeSet(), &DD::SetDatesTimeSet);
    case CD::eAuthor: return text(d.GetAuthor(), &DD::SetAuthor);
    case CD::eIsImage: return flag(d.IsImage(), &DD::SetIsImage);
    case CD::eHasOCR: return flag(d.HasOCR(), &DD::SetHasOCR);
    // Category 0 stands for no category and is written as Null.
    case CD::eNavCatId: return number(d.GetNavCatId(), &DD::SetNavCatId, true);
    case PR::eRecipient: return text(d.GetRecipient(), &DD::SetRecipient);
    case PR::eCC: return text(d.GetCC(), &DD::SetCC);
    case PR::eBCC: return text(d.GetBCC(), &DD::SetBCC);
    case PR::eFlags: return number(d.GetFlags(), &DD::SetFlags);
    case PR::eNumImages: return number(d.GetNumImages(), &DD::SetNumImages);
    case DD::eBeginBates: return text(d.GetBeginBates(), &DD::SetBeginBates);
    case DD::eEndBates: return text(d.GetEndBates(), &DD::SetEndBates);
    case DD::eCustodian: return text(d.GetCustodian(), &DD::SetCustodian);
    default: return Unknown(__PRETTY_FUNCTION__);
    }
}

namespace {
// Lists the columns by number, and the 18 in kDocumentArgs must match its length, as must the
// range of kDocumentFields.
const int kDocumentColumns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const int kItemColumns[] = {0, 1};
const SQueryArgs kItemArgs{KS::TVRITEM, kItemColumns, 2, 0, nullptr, 0};
// Keeps only items whose column 1, ItemType, is 12, the value of CKestrinDataTypes::eDocument.
// Legacy ids come from each kind's own table, so without this an item of another kind with the
// same id would match.
const SQueryCondition kDocumentItems[] = {{0, KS::TVRITEM, 1, 12, nullptr}};
// Column 0 of Document and column 2 of TVRItem both route to LegacyId, which ties a document to
// its item.
const SQueryJoin kDocumentJoins[] = {{0, &kItemArgs, 0, 2, kDocumentItems, 1}};
const SQueryArgs kDocumentArgs{KS::DOCUMENT, kDocumentColumns, 18, 0, kDocumentJoins, 1};
} // namespace

const SQueryArgs& CDocumentQuerySet::Args()
{
    return kDocumentArgs;
}

CDocumentQuerySet::CDocumentQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CTVRQuerySetT<CDocumentData>(database, kDocumentArgs, std::make_shared<CDocumentAdapter>(), sort)
{
}
