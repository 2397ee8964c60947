#pragma once
// Small helpers of the case database module: GUID texts, the packed date of case rows, number
// lists and code range tests.
#include "platform/mfc/COleDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

// A new GUID in the system's UUID text form (36 lower-case hexadecimal digits and dashes, no
// braces); empty when the system cannot make one.
std::string NewGuidString();
// The same text form of the GUID made of four 32-bit words (Data1, then Data2 and Data3 from
// the second word's high and low halves, then Data4 from the last two words, high byte first).
std::string FormatGuid(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth);
// A new GUID text from the connection layer's GUID operation; the same form.
std::string NewGuidText();

// The packed date of case rows: year in bits 16..31, month in bits 8..15, day in bits 0..7.
// 0 gives an invalid date; the time is midnight.
COleDateTime PackedDateToOleDate(uint32_t packed);
// An invalid date gives 0; a date that has no packed form gives -1 (all bits set).
uint32_t OleDateToPackedDate(const COleDateTime& date);

class CPackedDate {
public:
    explicit CPackedDate(uint32_t packed = 0) : m_nPacked(packed) {}
    // The calendar date of the value; all bits set for a value that is not valid or has no
    // calendar form (OleDateToPackedDate answers 0 for the first).
    explicit CPackedDate(const COleDateTime& date);
    uint32_t Get() const { return m_nPacked; }
    void Set(uint32_t packed) { m_nPacked = packed; }
    int GetDay() const { return static_cast<int>(m_nPacked & 0xFF); }
    int GetMonth() const { return static_cast<int>((m_nPacked >> 8) & 0xFF); }
    int GetYear() const { return static_cast<int>(m_nPacked >> 16); }
    void SetDay(int day) { m_nPacked = (m_nPacked & 0xFFFFFF00u) | (static_cast<uint32_t>(day) & 0xFF); }
    void SetMonth(int month) { m_nPacked = (m_nPacked & 0xFFFF00FFu) | ((static_cast<uint32_t>(month) & 0xFF) << 8); }
    void SetYear(int year) { m_nPacked = (m_nPacked & 0xFFFFu) | (static_cast<uint32_t>(year) << 16); }

private:
    uint32_t m_nPacked;
};
// The annotation records' name of the packed date.
using CDate = CPackedDate;

// The numbers in decimal joined by "," without spaces; empty for an empty list.
std::string FormatNumberList(const std::vector<int32_t>& numbers);
bool ListContains(const std::vector<int32_t>& list, int32_t value);
// The case's built-in transcript groups have the ids 1 to 5.
bool IsBuiltInGroupID(int32_t id);
// Subtype codes 1..5.
bool IsValidSubtypeCode(int code);
bool IsCodeInRange0To7(uint32_t code);
bool IsCodeInRange0To19(uint32_t code);
