/*
 * Moves a custom property value between typed storage, display text and a database row. The type
 * decides which member holds the value: the number, the date with its flags, the short text or the
 * multiline text, so it must be set before text is converted or shown. Setters mark a field when
 * its value changes, and the two id setters also rebuild the key that Compare checks first. The
 * adapter given to the query sets routes table columns into and out of an item, turning empty
 * states into NULL on the way out, and Load copies the rows into a collection.
 */
#include "kestrindb/properties/CustPropItem.h"

#include "CorvantisDB/schema/DB_SCHEMA.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {
namespace KS = KestrinSchema;
namespace T = CustPropTypes;

// Every item starts from this number, so that making an item reads no settings: the number
// formats are read when a number is converted.
const CDecimal& ZeroNumber()
{
    static const CDecimal zero = [] {
        CDecimal d;
        d.scale = 3;
        return d;
    }();
    return zero;
}

// The amount as a whole number in units of its scale: 12.5 at scale 3 has Lo64 12500 and gives
// 12500, or -12500 with the sign set. Neither the scale nor Hi32 enters the result.
int64_t Signed(const DECIMAL& d)
{
    const auto magnitude = static_cast<int64_t>(d.Lo64);
    return d.sign ? -magnitude : magnitude;
}

// Two null dates are equal; two valid ones are equal when less than 5.787e-6 days apart, which is
// 0.5 / 86400, half a second. Two dates sharing any other status count as different, so SetDate
// stores and marks such a date again.
bool SameDate(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    if (a.GetStatus() == COleDateTime::null)
        return true;
    return a.GetStatus() == COleDateTime::valid && std::fabs(a.GetDate() - b.GetDate()) < 5.787037037037037e-6;
}

constexpr const char* kConversionWarning =
    "Unexpected excetion caught string formating of decimal or cuurncy is posible cause.";
} // namespace

CCustPropItem::CCustPropItem() : m_number(ZeroNumber()) {}

CCustPropItem::CCustPropItem(uint32_t itemId, uint32_t custPropId, CCustPropType type) : CCustPropItem()
{
    SetItemId(itemId);
    SetCustPropId(custPropId);
    SetType(type);
}

// The members are assigned directly, past the setters, so these assignments mark no field. The
// date ends as invalid rather than null and the flags as -1; the adapter writes both as NULL.
void CCustPropItem::Clear()
{
    CDBDataObj::Clear();
    m_nKey = 0;
    m_nItemId = m_nCustPropId = m_nEntryId = 0;
    m_nType = 0;
    m_number = ZeroNumber();
    m_bHasNumber = false;
    m_date = COleDateTime();
    m_date.SetStatus(COleDateTime::invalid);
    m_nDateFlags = -1;
    m_strStringData = m_strMultilineStrData = CString();
}

// Runs after either id changes, so the key passes through a halfway value: for item 3 and property
// 7, SetItemId(3) gives 1536 and SetCustPropId(7) then gives 1543.
void CCustPropItem::SetKey()
{
    const int64_t key = MakeKey(m_nItemId, m_nCustPropId);
    if (key != m_nKey) {
        m_nKey = key;
        MarkField(eKey);
    }
}

void CCustPropItem::SetItemId(uint32_t v)
{
    if (v == m_nItemId)
        return;
    m_nItemId = v;
    MarkField(eItemId);
    SetKey();
}

void CCustPropItem::SetCustPropId(uint32_t v)
{
    if (v == m_nCustPropId)
        return;
    m_nCustPropId = v;
    MarkField(eCustPropId);
    SetKey();
}

void CCustPropItem::SetType(CCustPropType v)
{
    if (v != m_nType) {
        m_nType = v;
        MarkField(eType);
    }
}

void CCustPropItem::SetNumber(const DECIMAL& v)
{
    // An empty item already holds zero, so the flag has to be tested too: storing 0 must still
    // turn it into an item with a number. The scale counts as well, since 1500 means 1.5 at scale
    // 3 but 15 at scale 2.
    if (m_bHasNumber && Signed(v) == Signed(m_number) && v.scale == m_number.scale)
        return;
    // Only the parts of the value are copied, so number formats that m_number has already read
    // stay in place.
    m_number.scale = v.scale;
    m_number.sign = v.sign;
    m_number.Hi32 = 0;
    m_number.Lo64 = v.Lo64;
    m_bHasNumber = true;
    MarkField(eNumber);
}

void CCustPropItem::ClearNumber()
{
    if (!m_bHasNumber)
        return;
    // Going back to zero matters beyond tidiness: Compare does not look at m_bHasNumber and ranks
    // an item without a number as 0.
    m_number = ZeroNumber();
    m_bHasNumber = false;
    MarkField(eNumber);
}

void CCustPropItem::SetNumberFromDB(const _variant_t& v)
{
    if (v.IsNullOrEmpty()) {
        ClearNumber();
        return;
    }
    DECIMAL d;
    // The tests run left to right: floating and integer variants skip the text parse, and other
    // types come here only when their text is refused. A double of -1.5 becomes -1500 thousandths,
    // kept as the sign and Lo64 1500.
    if (v.vt() == ado::VT_R8 || v.vt() == ado::VT_I4 || v.vt() == ado::VT_I8 || !ParseDecimalText(v.ToString(), d)) {
        // A number the engine handed over as binary: three places are what the column keeps.
        const long long thousandths = std::llround(v.ToDouble() * 1000.0);
        d = DECIMAL();
        d.scale = 3;
        d.sign = thousandths < 0 ? DECIMAL_NEG : 0;
        d.Lo64 = static_cast<ULONGLONG>(thousandths < 0 ? -thousandths : thousandths);
    }
    SetNumber(d);
}

void CCustPropItem::SetStringData(const CString& v)
{
    if (!(v.str() == m_strStringData.str())) {
        m_strStringData = v;
        MarkField(eStringData);
    }
}

void CCustPropItem::SetDate(const COleDateTime& v)
{
    if (!SameDate(v, m_date)) {
        m_date = v;
        MarkField(eDate);
    }
}

void CCustPropItem::SetDateFlags(int32_t v)
{
    if (v != m_nDateFlags) {
        m_nDateFlags = v;
        MarkField(eDateFlags);
    }
}

void CCustPropItem::SetMultilineStrData(const CString& v)
{
    if (!(v.str() == m_strMultilineStrData.str())) {
        m_strMultilineStrData = v;
        MarkField(eMultilineStrData);
    }
}

void CCustPropItem::SetEntryId(uint32_t v)
{
    if (v != m_nEntryId) {
        m_nEntryId = v;
        MarkField(eEntryId);
    }
}

// Zeros are put in front until a digit stands before the point: Lo64 5 at scale 3 becomes "0005"
// and then "0.005". A zero amount gets no minus sign.
std::string CCustPropItem::DecimalText(const DECIMAL& value)
{
    std::string digits = std::to_string(static_cast<unsigned long long>(value.Lo64));
    const size_t places = value.scale;
    if (digits.size() <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    if (places > 0)
        digits.insert(digits.size() - places, 1, '.');
    if (value.sign && value.Lo64 != 0)
        digits.insert(0, 1, '-');
    return digits;
}

// Gathers the digits in value, while places stays -1 until a point is seen and then counts the
// digits after it. "-12.5" gives 125 with one place, which the padding loop turns into 12500 for
// scale 3. Blanks, a second point and texts without a digit are refused, and out is written only
// on success.
bool CCustPropItem::ParseDecimalText(const std::string& text, DECIMAL& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    unsigned long long value = 0;
    int places = -1;
    bool digit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && places < 0) {
            places = 0;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        digit = true;
        if (places >= 3) {
            // Beyond three places: rounded half away from zero on the fourth digit.
            if (places == 3 && c >= '5')
                ++value;
            // Counting past 3 lets only the fourth digit round; later ones are merely checked to
            // be digits. "1.23456" reaches 1234, the 5 lifts it to 1235 and the 6 changes nothing.
            // The sign is applied at the end, so "-1.2345" becomes -1.235.
            ++places;
            continue;
        }
        if (value > 922337203685477579ULL)
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (places >= 0)
            ++places;
    }
    if (!digit)
        return false;
    for (int p = places < 0 ? 0 : places; p < 3; ++p)
        value *= 10;
    out = DECIMAL();
    out.scale = 3;
    out.sign = negative && value != 0 ? DECIMAL_NEG : 0;
    out.Lo64 = value;
    return true;
}

// Const, yet it rewrites the mutable m_number, which is how ToString can fetch the formats late.
// Threads that share an item therefore need a common lock even for ToString.
void CCustPropItem::ApplyNumberFormatSettings(const CDecimal* formats) const
{
    if (m_nType != T::eCurrency && m_nType != T::eDecimal && m_nType != T::eInteger)
        return;
    if (!formats) {
        m_number.LoadSettings();
        return;
    }
    // Starts from a copy of the given formats and puts the item's own amount back into it, so the
    // formats change and the value does not.
    CDecimal withFormats(*formats);
    withFormats.scale = m_number.scale;
    withFormats.sign = m_number.sign;
    withFormats.Lo64 = m_number.Lo64;
    withFormats.m_bMinusSign = m_number.m_bMinusSign;
    m_number = withFormats;
}

bool CCustPropItem::FromString(const CString& text, const CDecimal* formats)
{
    static const char* const kSignature = "bool __thiscall CCustPropItem::FromString(const class "
                                          "ATL::CStringT<char,class StrTraitMFC_DLL<char,class "
                                          "ATL::ChTraitsCRT<char> > > &)";
    auto warn = [](int line) {
        if (CXLogEnabled(CXLOG_WARN))
            CXLogPP(CXLOG_WARN, (std::string(kConversionWarning) + "\tCustPropItem " + std::to_string(line) + " " +
                                 kSignature)
                                    .c_str());
    };
    try {
        ApplyNumberFormatSettings(formats);
        COleDateTime date;
        switch (m_nType) {
        case T::eDate:
        case T::eDateTime:
            date.ParseDateTime(text.GetString(), VAR_DATEVALUEONLY);
            SetDate(date);
            SetDateFlags(m_nType == T::eDate ? 0 : 1);
            break;
        case T::eEditableList:
        case T::eFixedList:
        case T::eText:
            SetStringData(text);
            break;
        case T::eAdvancedText:
            SetMultilineStrData(text);
            break;
        case T::eCurrency:
        case T::eDecimal:
        case T::eInteger: {
            // The copy brings the formats along, and if the conversion throws, the amount held
            // before is still in m_number.
            CDecimal parsed(m_number);
            const std::string s = text.str();
            if (m_nType == T::eCurrency)
                parsed.FromCurrencyString(s);
            else if (m_nType == T::eDecimal)
                parsed.FromDecimalString(s);
            else
                parsed.FromIntegerString(s);
            // The parsed amount is the value held: ToString shows it and it is written.
            m_bHasNumber = false;
            // With the flag down SetNumber cannot return early, so the field is marked even when
            // the parsed amount equals the old one.
            SetNumber(parsed);
            break;
        }
        default:
            break;
        }
    } catch (const CCXException&) {
        warn(457);
    } catch (...) {
        warn(462);
    }
    return true;
}

CString CCustPropItem::ToString(const CDecimal* formats) const
{
    try {
        ApplyNumberFormatSettings(formats);
        switch (m_nType) {
        case T::eDate:
            return CString(m_date.Format("%b %d, %Y"));
        case T::eDateTime:
            // FromString stores 1 for this type, but flags that were never set (-1, NULL in the
            // row) show the time as well.
            return CString(m_date.Format(m_nDateFlags != 0 ? "%b %d, %Y %#I:%M%p" : "%b %d, %Y"));
        case T::eCurrency:
            return m_bHasNumber ? CString(m_number.ToCurrencyString()) : CString();
        case T::eDecimal:
            return m_bHasNumber ? CString(m_number.ToDecimalString()) : CString();
        case T::eInteger:
            return m_bHasNumber ? CString(m_number.ToIntegerString()) : CString();
        case T::eAdvancedText:
            return m_strMultilineStrData;
        case T::eEditableList:
        case T::eFixedList:
        case T::eText:
            return m_strStringData;
        default:
            return CString();
        }
    } catch (...) {
        if (CXLogEnabled(CXLOG_WARN))
            CXLogPP(CXLOG_WARN, (std::string(kConversionWarning) +
                                 "\tCustPropItem 386 class ATL::CStringT<char,class StrTraitMFC_DLL<char,class "
                                 "ATL::ChTraitsCRT<char> > > __thiscall CCustPropItem::ToString(void) const")
                                    .c_str());
    }
    return CString();
}

int CCustPropItem::Compare(const CCustPropItem& other) const
{
    if (m_nKey == 0 || other.m_nKey == 0)
        return m_nKey == other.m_nKey ? 0 : m_nKey == 0 ? -1 : 1;
    if (!T::IsKnown(m_nType))
        return 0;
    auto order = [](auto a, auto b) { return a < b ? -1 : b < a ? 1 : 0; };
    switch (m_nType) {
    case T::eDate:
    case T::eDateTime: {
        const bool thisNull = m_date.GetStatus() == COleDateTime::null;
        const bool otherNull = other.m_date.GetStatus() == COleDateTime::null;
        if (thisNull || otherNull)
            return thisNull == otherNull ? 0 : thisNull ? -1 : 1;
        return order(m_date.GetDate(), other.m_date.GetDate());
    }
    case T::eCurrency:
    case T::eDecimal:
        // The raw amounts are compared without their scales, so both numbers must share one: 1.5
        // and 2 at scale 3 compare as 1500 and 2000.
        return order(static_cast<double>(Signed(m_number)), static_cast<double>(Signed(other.m_number)));
    case T::eInteger:
        return order(Signed(m_number), Signed(other.m_number));
    default: {
        // Case is ignored here but not in the setters: "abc" and "ABC" tie, though changing one
        // into the other marks the field.
        const int c = strcasecmp(ToString().GetString(), other.ToString().GetString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    }
}

// The null test guards only this way in; the vector's own push_back, which Load uses, has none.
// Duplicates are accepted.
bool CCustPropItems::Add(std::shared_ptr<CCustPropItem> item)
{
    if (!item)
        return false;
    push_back(std::move(item));
    return true;
}

// The base is initialised before the member, so it has its copy of the pointer before item is
// moved from.
CCustPropItemAdapter::CCustPropItemAdapter(std::shared_ptr<CCustPropItem> item)
    : CBaseDBAdapter(item), m_pItem(std::move(item))
{
}

bool CCustPropItemAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value,
                                       int* fieldIndex)
{
    using I = CCustPropItem;
    // The position is the column number in the table and the entry is the item's field index:
    // column 5 leads to eNumber. A new column needs an entry here, a wider range check below and a
    // place in kItemFields.
    static const int kIndex[] = {I::eItemId, I::eCustPropId, I::eStringData, I::eDate,
                                 I::eDateFlags, I::eNumber, I::eMultilineStrData, I::eEntryId};
    int index = -1;
    if (table == KS::TVRITEMCUSTPROP && field >= 0 && field <= 7)
        index = kIndex[field];
    else if (table == KS::CUSTPROPTYPE && field == 2)
        index = I::eType;
    if (index < 0 || !m_pItem) {
        if (CXLogEnabled(CXLOG_WARN))
            CXLogPP(CXLOG_WARN, "Unable to translate field. This field does not exist in the Table\tCustPropItemAdapter "
                                "0 bool CCustPropItemAdapter::RouteAction(int, int, EAdapterAction, _variant_t*, int*)");
        return false;
    }
    if (fieldIndex)
        *fieldIndex = action == eGetFieldIndex ? index : -1;
    if (action == eGetFieldIndex || action == ePrepareRead)
        return true;
    I& item = *m_pItem;
    const bool null = !value || value->IsNullOrEmpty();
    // Uses the setter rather than the member so that reading either id also rebuilds the key. NULL
    // reads as 0.
    auto number = [&](auto setter) {
        if (action == eReadIntoRecord)
            (item.*setter)(null ? 0 : static_cast<uint32_t>(value->ToInt64()));
    };
    if (action == ePrepareWrite) {
        if (index == I::eStringData || index == I::eMultilineStrData)
            return Route(table, field, index, action, value, fieldIndex,
                         index == I::eStringData ? item.m_strStringData : item.m_strMultilineStrData);
        return true;
    }
    const bool read = action == eReadIntoRecord;
    if (!read && (action != eWriteFromRecord || !value))
        return true;
    switch (index) {
    case I::eItemId:
        if (read)
            number(&I::SetItemId);
        else
            *value = _variant_t(static_cast<int32_t>(item.m_nItemId));
        break;
    case I::eCustPropId:
        if (read)
            number(&I::SetCustPropId);
        else
            *value = _variant_t(static_cast<int32_t>(item.m_nCustPropId));
        break;
    case I::eStringData:
    case I::eMultilineStrData: {
        // Reading assigns the text directly, without the comparison and marking of the setter; the
        // MarkSet after the switch records it.
        CString& member = index == I::eStringData ? item.m_strStringData : item.m_strMultilineStrData;
        if (read)
            member = null ? CString() : CString(value->ToString());
        else
            *value = _variant_t(member.str());
        break;
    }
    case I::eDate:
        if (read) {
            COleDateTime date;
            if (null)
                date.SetStatus(COleDateTime::null);
            else
                date = COleDateTime(value->ToDate());
            item.SetDate(date);
        } else {
            *value = item.m_date.GetStatus() == COleDateTime::valid ? _variant_t::Date(item.m_date.GetDate())
                                                                    : _variant_t::Null();
        }
        break;
    case I::eDateFlags:
        if (read)
            item.SetDateFlags(null ? -1 : static_cast<int32_t>(value->ToInt64()));
        else
            *value = item.m_nDateFlags == -1 ? _variant_t::Null() : _variant_t(item.m_nDateFlags);
        break;
    // The amount leaves as decimal text, 12.5 as "12.500", so writing involves no binary
    // floating-point value.
    case I::eNumber:
        if (read)
            item.SetNumberFromDB(null ? _variant_t::Null() : *value);
        else
            *value = item.m_bHasNumber ? _variant_t::Decimal(CCustPropItem::DecimalText(item.m_number))
                                       : _variant_t::Null();
        break;
    case I::eEntryId:
        if (read)
            number(&I::SetEntryId);
        else
            *value = item.m_nEntryId == 0 ? _variant_t::Null() : _variant_t(static_cast<int32_t>(item.m_nEntryId));
        break;
    case I::eType:
        if (read)
            item.SetType(null ? 0 : static_cast<CCustPropType>(value->ToInt64()));
        else
            *value = _variant_t(item.m_nType);
        break;
    default:
        break;
    }
    // The setters stay silent when the value equals the one held, so an ItemId of 0 read into a
    // new item would otherwise go unrecorded.
    if (read)
        item.MarkSet(index);
    return true;
}

namespace {
const int kItemFields[] = {0, 1, 2, 3, 4, 5, 6, 7};
const int kNoFields[] = {0};
const int kTypeField[] = {2};
// The constants are built from the innermost table outward, each pointing to the one before it by
// address. Args hands out references to them, so they need static storage.
constexpr SQueryArgs kTypeArgs = {KS::CUSTPROPTYPE, kTypeField, 1, 0, nullptr, 0};
const SQueryJoin kDefinitionToType[] = {{2, &kTypeArgs, 1, 0, nullptr, 0}};
constexpr SQueryArgs kDefinitionArgs = {KS::CUSTPROPDEFINITION, kNoFields, 0, 0, kDefinitionToType, 1};
const SQueryJoin kItemToDefinition[] = {{2, &kDefinitionArgs, 1, 0, nullptr, 0}};
constexpr SQueryArgs kPlainArgs = {KS::TVRITEMCUSTPROP, kItemFields, 8, 0, nullptr, 0};
constexpr SQueryArgs kWithTypeArgs = {KS::TVRITEMCUSTPROP, kItemFields, 8, 0, kItemToDefinition, 1};

// A caller's own arguments win, and withoutType then has no effect.
const SQueryArgs& Chosen(const SQueryArgs* args, bool withoutType)
{
    return args ? *args : CCustPropItemQuerySet::Args(withoutType);
}
} // namespace

const SQueryArgs& CCustPropItemQuerySet::Args(bool withoutType)
{
    return withoutType ? kPlainArgs : kWithTypeArgs;
}

CCustPropItemQuerySet::CCustPropItemQuerySet(IKestrinDB* db, const SQueryArgs* args, const CSortInfo* sort,
                                             bool withoutType)
    : CTVRQuerySetT(db, Chosen(args, withoutType), std::make_shared<CCustPropItemAdapter>(), sort)
{
}

CCustPropItemQuerySet::CCustPropItemQuerySet(IKestrinDB* db, long custPropId, const SQueryArgs* args,
                                             const CSortInfo* sort, bool withoutType)
    : CTVRQuerySetT(db, std::any(custPropId), 1, std::make_shared<CCustPropItemAdapter>(), Chosen(args, withoutType),
                    -1, sort)
{
}

CCustPropItemByIDQuerySet::CCustPropItemByIDQuerySet(IKestrinDB* db, long custPropId, const SQueryArgs* args,
                                                     const CSortInfo* sort, bool withoutType)
    : CCustPropItemQuerySet(db, custPropId, args, sort, withoutType)
{
}

// The entries are copies with their own lifetime, independent of the item ForEach passes in. Items
// already in out stay, so a second Load into the same collection adds the rows again.
bool CCustPropItemByIDQuerySet::Load(CCustPropItems& out)
{
    return ForEach([&out](CCustPropItem* item) {
        if (item)
            out.push_back(std::make_shared<CCustPropItem>(*item));
    });
}
