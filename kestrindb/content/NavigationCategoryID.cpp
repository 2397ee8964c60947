/*
 * Holds the table of the twelve fixed navigation categories and the record that carries one
 * category row. FixedIDs translates between a category id and a data type by scanning that table,
 * while SetDefaultOrder uses its positions to build a display order for a map whose entries the
 * caller must free. The record's setters mark a field as changed when its value really differs,
 * which later decides whether a save has anything to write.
 */
#include "kestrindb/content/NavigationCategoryID.h"

#include "platform/devkitcx/CCXLogger.h"

#include <string>

namespace QVNavigationCategory {

namespace {

using DT = CKestrinDataTypes::DataType;

// The row position has to match FixedIDs::EPosition, since ids, types and default orders are
// looked up by it: position 2 is eDocuments, with type 12. The fourth value holds ENavCatFlags
// bits. Bit 2 is set in each row, so IsFixed holds for them; 32 is in 54 and 63 but not in 22, 18
// or 2.
constexpr FixedIDs::SFixed kFixed[FixedIDs::eCount] = {
    {"{4A95CE35-FEC2-487C-84F8-7B0D699B1DD5}", "STREAM", -1, 2, static_cast<DT>(54)},
    {"{FAC77BDB-BAFC-43AA-867A-1BEBB9BC2166}", "Transcripts", 1, 54, static_cast<DT>(0)},
    {"{D5633862-93B5-4D93-BBD4-1F77E042C420}", "Documents", 2, 63, static_cast<DT>(12)},
    {"{1A230BCE-4B1D-43DD-922A-60EFFF510B9A}", "Pleadings", 3, 63, static_cast<DT>(19)},
    {"{3140ED9B-A066-422F-8A95-AB3C37E8CCA4}", "Research", 4, 54, static_cast<DT>(20)},
    {"{C7FCD6DE-7CB0-4F55-BF95-A475CBF55A16}", "Key Facts", 5, 22, static_cast<DT>(21)},
    {"{5409ABAC-B2D2-497A-8B54-BE81C597B30B}", "Characters", 6, 18, static_cast<DT>(22)},
    {"{AD17260E-31C9-4A9E-B8E6-4B57795F9CCD}", "Outlines", 7, 18, static_cast<DT>(30)},
    {"{64AB3F78-523B-4264-A746-E27DC781C119}", "Annotation Notes", 9992, 2, static_cast<DT>(16)},
    {"{F9C80733-4891-4DAE-A493-12D83A92753F}", "Doc-Level Notes", 9993, 2, static_cast<DT>(36)},
    {"{FA62B451-7775-4752-A1F6-BB5884785736}", "Search Results", 9991, 2, static_cast<DT>(6)},
    {"{8005FB81-3A8A-407D-A81E-54E9E1135D2B}", "Report", 9990, 2, static_cast<DT>(5)},
};

// The order in which an id is tried: the content categories first.
constexpr int kLookupOrder[] = {1, 7, 6, 5, 4, 3, 2, 10, 11, 0, 8, 9};

} // namespace

CNavigationCategoryDetail::CNavigationCategoryDetail(const CNavigationCategoryDetailData& record)
    : CNavigationCategoryDetail(record.GetDetail())
{
}

void SetDefaultOrder(CNavigationCategoryOrderMap& map)
{
    const FixedIDs fixed;
    int n = 1;
    auto add = [&](int position) {
        if (!map.count(fixed.Id(position)))
            map.emplace(fixed.Id(position), new NavigationCategoryOrder(fixed.Id(position), n));
        // The number advances even if the id was already in the map, so the others keep their
        // usual places: with Transcripts present, Documents still gets 3.
        ++n;
    };
    for (int position = 0; position < FixedIDs::eSearchResults; ++position)
        add(position);
    // Report comes before Search Results here, the reverse of their positions 11 and 10, which is
    // why the loop stops short of both.
    add(FixedIDs::eReport);
    add(FixedIDs::eSearchResults);
}

void FreeOrderMap(CNavigationCategoryOrderMap& map)
{
    for (auto& [id, entry] : map)
        delete entry;
    map.clear();
}

// ---- the record ----

CNavigationCategoryDetailData& CNavigationCategoryDetailData::operator=(const CNavigationCategoryDetailData& other)
{
    if (this == &other)
        return *this;
    // Assignment keeps the receiver's faux type, whereas the defaulted copy constructor takes over
    // the source's. Code that needs the whole row through an assignment has to set the faux type
    // afterwards, as LoadSingle does.
    const uint32_t faux = m_nFauxType;
    CDBDataObj::operator=(other);
    m_detail = other.m_detail;
    m_strParentId = other.m_strParentId;
    m_nLocationId = other.m_nLocationId;
    m_nPermissionId = other.m_nPermissionId;
    m_flags = other.m_flags;
    m_nFauxType = faux;
    return *this;
}

void CNavigationCategoryDetailData::Clear()
{
    CDBDataObj::Clear();
    m_detail.id.Empty();
    m_detail.name.Empty();
    // A cleared record has order 0 and panel 0, not the 999 and 1 that a newly built one starts
    // with.
    m_detail.order = 0;
    m_detail.panel = 0;
    m_strParentId.Empty();
    m_nLocationId = m_nPermissionId = m_nFauxType = 0;
    m_flags.SetValue(0);
}

void CNavigationCategoryDetailData::SetFlags(uint32_t flags)
{
    if (m_flags.GetFlags() == flags)
        return;
    m_flags.SetValue(flags);
    MarkField(eFlags);
}

void CNavigationCategoryDetailData::SetFlag(uint32_t mask, bool on)
{
    // With flags 54, mask 6 can be turned off because both its bits are on. With flags 2, the same
    // mask is half on, so neither direction changes or marks anything.
    if (on ? !NoFlagSet(mask) : !AllFlagsSet(mask))
        return;
    m_flags.SetFlags(mask, on);
    MarkField(eFlags);
}

std::vector<std::tuple<CString, CString, uint32_t>> ToEntries(const std::vector<CNavigationCategoryDetailData>& list)
{
    std::vector<std::tuple<CString, CString, uint32_t>> entries;
    entries.reserve(list.size());
    for (const CNavigationCategoryDetailData& r : list)
        entries.emplace_back(r.GetId(), r.GetName(), r.GetCustomFauxType());
    return entries;
}

// ---- the fixed categories ----

const FixedIDs::SFixed& FixedIDs::At(int position)
{
    // The position is not range-checked; it must lie between 0 and eCount - 1.
    return kFixed[position];
}

FixedIDs::FixedIDs()
{
    for (int i = 0; i < eCount; ++i)
        m_ids[i] = kFixed[i].id;
}

CKestrinDataTypes::DataType FixedIDs::KestrinDbTypeFromFixedNavCatId(const CString& id) const
{
    // The ids in the table are distinct, so the order affects how soon a match is found, not which
    // type comes back. A new position must also be added to kLookupOrder or its id would not be
    // recognised here.
    for (int position : kLookupOrder)
        if (m_ids[position] == id)
            return kFixed[position].type;
    CXLOG_REPORT(CXLOG_ERROR, "Failed to convert NavigationCategoryId to db type");
    return CKestrinDataTypes::eNoDataType;
}

CKestrinDataTypes::DataType FixedIDs::KestrinDbTypeFromFixedNavCatId(const CString& first, const CString& second) const
{
    // A second id that is not empty wins outright: if it is no fixed id, the first is not tried.
    return KestrinDbTypeFromFixedNavCatId(second.IsEmpty() ? first : second);
}

CString FixedIDs::FixedNavCatIdFromKestrinDBType(CKestrinDataTypes::DataType type) const
{
    // STREAM stands for 54 but is never looked up by it.
    if (type != 54)
        for (int i = 0; i < eCount; ++i)
            if (kFixed[i].type == type)
                return m_ids[i];
    CXLOG_REPORT(CXLOG_ERROR, "Failted to convert " + std::to_string(static_cast<int>(type)) + "to NavigationCategoryId");
    return CString();
}

bool FixedIDs::IsFixedId(const CString& id) const
{
    for (const CString& fixed : m_ids)
        if (fixed == id)
            return true;
    return false;
}

} // namespace QVNavigationCategory
