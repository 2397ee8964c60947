/*
 * Moves pleading and document rows, column by column, into and out of records, and defines the
 * queries that read them. A column is first resolved to a record field index, by position for
 * TVRItem and by name for the other tables; the index then picks the getter and setter that carry
 * the value. The document adapter builds on the pleading adapter: it tries the shared lookup first
 * and adds only its own three columns. The default queries join the table to TVRItem, and each
 * query set constructor creates a new adapter with a record of its own.
 */
#include "kestrindb/content/DocumentAdapter.h"

#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/win/Utf8.h"

namespace {
namespace KS = KestrinSchema;
using PR = CPleadingRecord;
using DD = CDocumentData;
} // namespace

void CPleadingRecord::Clear()
{
    CCommonDocumentData::Clear();
    m_strRecipient = m_strCC = m_strBCC = CString();
    m_nFlags = m_nNumImages = 0;
}

// Each level clears its base first and then its own members, so clearing a document also empties
// the pleading and common fields.
void CDocumentData::Clear()
{
    CPleadingRecord::Clear();
    m_strBeginBates = m_strEndBates = m_strCustodian = CString();
}

// The base class gets a copy of the pointer before it is moved into m_pPleading; bases are
// initialised before members, so the move cannot empty it too early.
CPleadingAdapter::CPleadingAdapter(std::shared_ptr<CPleadingRecord> record)
    : CContentAdapter(record), m_pPleading(std::move(record))
{
}

// Taking the own table as a parameter lets the document adapter reuse this lookup for its table.
int CPleadingAdapter::PleadingField(int table, int field, int ownTable) const
{
    if (table == KS::TVRITEM)
        return field >= 0 && field <= 2 ? field : -1; // ItemId, ItemType, LegacyId
    if (table != ownTable && table != KS::TVRCONTENTVIEW)
        return -1;
    const std::string column = ColumnName(table, field);
    const int common = CommonField(column, table == KS::TVRCONTENTVIEW);
    // The content view ends here even with -1, so its columns are not compared with the pleading
    // names below.
    if (common >= 0 || table == KS::TVRCONTENTVIEW)
        return common;
    static const struct {
        const char* column;
        int field;
    } kColumns[] = {{"Recipient", PR::eRecipient}, {"CC", PR::eCC}, {"BCC", PR::eBCC},
                    {"Flags", PR::eFlags},         {"NumImages", PR::eNumImages}};
    for (const auto& c : kColumns)
        if (column == c.column)
            return c.field;
    return -1;
}

bool CPleadingAdapter::RoutePleading(int table, int field, int index, EAdapterAction action, _variant_t* value,
                                     CPleadingRecord& p)
{
    if (index <= CCommonDocumentData::eNavCatId)
        return RouteCommon(table, field, index, action, value, p);
    // These two actions move no value, and RouteAction has already passed the index to Mapped.
    if (action == eGetFieldIndex || action == ePrepareRead)
        return true;
    // Values enter the record through its setters, so SetField decides on the marks: Flags of 3
    // over an already set 3 marks nothing, while 5 is stored and raises bit 15 in both flag words.
    auto text = [&](CString current, void (PR::*setter)(const CString&)) {
        return RouteText(table, field, action, value, current, [&](const CString& v) { (p.*setter)(v); });
    };
    auto number = [&](uint32_t current, void (PR::*setter)(uint32_t)) {
        RouteNumber(action, value, current, [&](uint32_t v) { (p.*setter)(v); });
        return true;
    };
    switch (index) {
    case PR::eRecipient: return text(p.GetRecipient(), &PR::SetRecipient);
    case PR::eCC: return text(p.GetCC(), &PR::SetCC);
    case PR::eBCC: return text(p.GetBCC(), &PR::SetBCC);
    case PR::eFlags: return number(p.GetFlags(), &PR::SetFlags);
    case PR::eNumImages: return number(p.GetNumImages(), &PR::SetNumImages);
    default: return false;
    }
}

bool CPleadingAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex)
{
    const int index = CachedField(table, field, [&] { return PleadingField(table, field, KS::PLEADING); });
    if (index < 0)
        return Unknown(__PRETTY_FUNCTION__);
    // RoutePleading is not given fieldIndex, so it has to be dealt with before the value is
    // routed.
    Mapped(index, action, fieldIndex);
    return RoutePleading(table, field, index, action, value, *m_pPleading);
}

CDocumentAdapter::CDocumentAdapter(std::shared_ptr<CDocumentData> record)
    : CPleadingAdapter(record), m_pDocument(std::move(record))
{
}

bool CDocumentAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex)
{
    // The shared lookup runs first, with DOCUMENT as the own table. Just a document column it does
    // not know is compared with the three remaining names, so EndBates ends as 18 and an unknown
    // name as -1.
    const int index = CachedField(table, field, [&] {
        const int pleading = PleadingField(table, field, KS::DOCUMENT);
        if (pleading >= 0 || table != KS::DOCUMENT)
            return pleading;
        const std::string column = ColumnName(table, field);
        return column == "BeginBates" ? DD::eBeginBates
             : column == "EndBates"   ? DD::eEndBates
             : column == "Custodian"  ? DD::eCustodian
                                      : -1;
    });
    if (index < 0)
        return Unknown(__PRETTY_FUNCTION__);
    Mapped(index, action, fieldIndex);
    DD& d = *m_pDocument;
    // Indexes below 17 belong to the base records; the document is passed on as the pleading it
    // derives from.
    if (index < DD::eBeginBates)
        return RoutePleading(table, field, index, action, value, d);
    if (action == eGetFieldIndex || action == ePrepareRead)
        return true;
    // The returned lambda outlives this call, so it copies the setter pointer instead of referring
    // to the parameter.
    auto set = [&](void (DD::*setter)(const CString&)) {
        return [&d, setter](const CString& v) { (d.*setter)(v); };
    };
    switch (index) {
    case DD::eBeginBates: return RouteText(table, field, action, value, d.GetBeginBates(), set(&DD::SetBeginBates));
    case DD::eEndBates: return RouteText(table, field, action, value, d.GetEndBates(), set(&DD::SetEndBates));
    default: return RouteText(table, field, action, value, d.GetCustodian(), set(&DD::SetCustodian));
    }
}

namespace {
const int kDocumentColumns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const int kItemColumns[] = {0, 1};
const SQueryArgs kItemArgs{KS::TVRITEM, kItemColumns, 2, 0, nullptr, 0};
// Field 1 of TVRItem is the item type, and 12 is the data type that EGroupCategory lists for
// Documents. The pleading condition further down differs only in its 19.
const SQueryCondition kDocumentItems[] = {{0, KS::TVRITEM, 1, 12, nullptr}};
const SQueryJoin kDocumentJoins[] = {{0, &kItemArgs, 0, 2, kDocumentItems, 1}};
// The arrays are passed as bare pointers, so the 18 must be kept equal to the length of the column
// list.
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

// The base takes the field id and the adapter ahead of the query arguments, unlike the parameter
// order here.
CDocumentQuerySet::CDocumentQuerySet(IKestrinDB* database, const std::any& value, const SQueryArgs& args,
                                     int fieldId, int kind, const CSortInfo* sort)
    : CTVRQuerySetT<CDocumentData>(database, value, fieldId, std::make_shared<CDocumentAdapter>(), args, kind, sort)
{
}

namespace {
// Columns 14 to 16 are left out and 17 is kept, which makes 14 + 1 = 15 entries, the count given
// in kPleadingArgs.
const int kPleadingColumns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17};
const SQueryCondition kPleadingItems[] = {{0, KS::TVRITEM, 1, 19, nullptr}};
const SQueryJoin kPleadingJoins[] = {{0, &kItemArgs, 0, 2, kPleadingItems, 1}};
const SQueryArgs kPleadingArgs{KS::PLEADING, kPleadingColumns, 15, 0, kPleadingJoins, 1};
} // namespace

const SQueryArgs& CPleadingQuerySet::Args()
{
    return kPleadingArgs;
}

CPleadingQuerySet::CPleadingQuerySet(IKestrinDB* database, const CSortInfo* sort)
    : CTVRQuerySetT<CPleadingRecord>(database, kPleadingArgs, std::make_shared<CPleadingAdapter>(), sort)
{
}

// The caller's arguments replace kDocumentArgs but the adapter stays the same, so RouteAction logs
// and refuses a column it cannot resolve.
CDocumentQuerySet::CDocumentQuerySet(IKestrinDB* database, const SQueryArgs& args, const CSortInfo* sort)
    : CTVRQuerySetT<CDocumentData>(database, args, std::make_shared<CDocumentAdapter>(), sort)
{
}

CPleadingQuerySet::CPleadingQuerySet(IKestrinDB* database, const SQueryArgs& args, const CSortInfo* sort)
    : CTVRQuerySetT<CPleadingRecord>(database, args, std::make_shared<CPleadingAdapter>(), sort)
{
}

CPleadingQuerySet::CPleadingQuerySet(IKestrinDB* database, const std::any& value, const SQueryArgs& args,
                                     int fieldId, int kind, const CSortInfo* sort)
    : CTVRQuerySetT<CPleadingRecord>(database, value, fieldId, std::make_shared<CPleadingAdapter>(), args, kind, sort)
{
}
