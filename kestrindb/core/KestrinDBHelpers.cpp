/*
 * Converts between the stored and the working forms of GUIDs, dates and number lists, and tests
 * codes against fixed ranges. The functions keep no state between calls. Dates go through
 * CPackedDate, which does the bit work for both directions.
 */
#include "kestrindb/core/KestrinDBHelpers.h"

#include "fileutil/text/GuidText.h"
#include "platform/mfc/Guid.h"

#include <algorithm>
#include <cstdio>

namespace {
std::string MakeGuidText()
{
    GUID g;
    if (CoCreateGuid(&g) != S_OK)
        return {};
    return GuidText(g, true);
}
} // namespace

std::string NewGuidString()
{
    return MakeGuidText();
}

std::string NewGuidText()
{
    return MakeGuidText();
}

// The words 00112233, 44556677, 8899aabb and ccddeeff (hexadecimal) give
// 00112233-4455-6677-8899-aabbccddeeff.
std::string FormatGuid(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth)
{
    GUID g;
    g.Data1 = first;
    g.Data2 = static_cast<uint16_t>(second >> 16);
    g.Data3 = static_cast<uint16_t>(second & 0xFFFF);
    for (int i = 0; i < 4; ++i) {
        g.Data4[i] = static_cast<uint8_t>(third >> (24 - 8 * i));
        g.Data4[4 + i] = static_cast<uint8_t>(fourth >> (24 - 8 * i));
    }
    return GuidText(g, true);
}

// 0x07E8020F splits into year 0x07E8 = 2024, month 2 and day 15.
COleDateTime PackedDateToOleDate(uint32_t packed)
{
    COleDateTime date;
    if (packed == 0) {
        date.SetStatus(COleDateTime::invalid);
        return date;
    }
    const CPackedDate parts(packed);
    // SetDateTime marks a date that does not exist as invalid.
    date.SetDateTime(parts.GetYear(), parts.GetMonth(), parts.GetDay(), 0, 0, 0);
    return date;
}

uint32_t OleDateToPackedDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return 0;
    SYSTEMTIME st;
    // A valid date without a system time gets all bits set, which keeps it apart from the 0 of an
    // invalid date.
    if (!date.GetAsSystemTime(st))
        return 0xFFFFFFFFu;
    CPackedDate packed;
    packed.SetYear(st.wYear);
    packed.SetMonth(st.wMonth);
    packed.SetDay(st.wDay);
    return packed.Get();
}

// The start value remains when the date is not valid, because the conversion, which would answer
// 0, is then not called.
CPackedDate::CPackedDate(const COleDateTime& date) : m_nPacked(0xFFFFFFFFu)
{
    if (date.GetStatus() == COleDateTime::valid)
        m_nPacked = OleDateToPackedDate(date);
}

std::string FormatNumberList(const std::vector<int32_t>& numbers)
{
    std::string text;
    for (int32_t n : numbers) {
        // A number's text is never empty, so an empty text means that this is the first number and
        // needs no comma.
        if (!text.empty())
            text += ',';
        text += std::to_string(n);
    }
    return text;
}

bool ListContains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool IsValidSubtypeCode(int code)
{
    return code >= 1 && code <= 5;
}

// The parameter is unsigned, so a negative number passed in becomes a very large one and fails the
// test.
bool IsCodeInRange0To7(uint32_t code)
{
    return code <= 7;
}

bool IsCodeInRange0To19(uint32_t code)
{
    return code <= 19;
}

bool IsBuiltInGroupID(int32_t id)
{
    return id >= 1 && id <= 5;
}
