#pragma once
// Dates of varying precision: comparison on the components both sides carry, and range text.
#include "platform/mfc/COleDateTime.h"

#include <string>

// Component mask bits.
constexpr int DATEPART_MONTH = 1;
constexpr int DATEPART_DAY = 2;
constexpr int DATEPART_YEAR = 4;
constexpr int DATEPART_HOUR = 8;
constexpr int DATEPART_MINUTE = 0x10;
constexpr int DATEPART_SECOND = 0x20;

// Negative, 0 or positive; maskB null means maskA. With all shared components equal, the side
// with more precision is the greater.
int CompareDateParts(const COleDateTime& a, const COleDateTime& b, int maskA, const int* maskB);
void DateRangeText(std::string& out, const COleDateTime* start, const COleDateTime* end, bool startHasTime,
                   bool endHasTime, const char* dateFormat, const char* dateTimeFormat);
