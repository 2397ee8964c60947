/*
 * Compares two dates by the components their masks name, and writes a start and end date as one
 * text. Both functions treat a date whose status is not valid as absent.
 */
#include "fileutil/text/DateParts.h"

int CompareDateParts(const COleDateTime& a, const COleDateTime& b, int maskA, const int* maskB)
{
    bool aValid = a.GetStatus() == COleDateTime::valid, bValid = b.GetStatus() == COleDateTime::valid;
    // An invalid date sorts before any valid one, and two invalid dates are equal.
    if (!aValid)
        return bValid ? -1 : 0;
    if (!bValid)
        return 1;
    int mb = maskB ? *maskB : maskA;
    SYSTEMTIME sa, sb;
    a.GetAsSystemTime(sa);
    b.GetAsSystemTime(sb);
    const struct {
        int bit;
        int a, b;
    } parts[] = {{DATEPART_YEAR, sa.wYear, sb.wYear},       {DATEPART_MONTH, sa.wMonth, sb.wMonth},
                 {DATEPART_DAY, sa.wDay, sb.wDay},          {DATEPART_HOUR, sa.wHour, sb.wHour},
                 {DATEPART_MINUTE, sa.wMinute, sb.wMinute}, {DATEPART_SECOND, sa.wSecond, sb.wSecond}};
    // Runs from year down to second, so the coarsest difference decides. The result is that
    // difference, not just -1 or 1.
    for (const auto& p : parts)
        if ((maskA & p.bit) && (mb & p.bit) && p.a != p.b)
            return p.a - p.b;
    if (maskA == mb)
        return 0;
    // Looks for the finest component only one side has: May 2020 against 17 May 2020 agrees on
    // year and month, then the day makes the second one greater.
    for (int bit : {DATEPART_SECOND, DATEPART_MINUTE, DATEPART_HOUR, DATEPART_DAY, DATEPART_MONTH, DATEPART_YEAR}) {
        bool inA = (maskA & bit) != 0, inB = (mb & bit) != 0;
        if (inA != inB)
            return inA ? 1 : -1;
    }
    return 0;
}

void DateRangeText(std::string& out, const COleDateTime* start, const COleDateTime* end, bool startHasTime,
                   bool endHasTime, const char* dateFormat, const char* dateTimeFormat)
{
    out.clear();
    bool hasStart = start && start->GetStatus() == COleDateTime::valid;
    bool hasEnd = end && end->GetStatus() == COleDateTime::valid;
    if (hasStart)
        out += start->Format(startHasTime ? dateTimeFormat : dateFormat);
    // The joining word needs both ends; a single date stands alone.
    if (hasStart && hasEnd)
        out += " to ";
    if (hasEnd)
        out += end->Format(endHasTime ? dateTimeFormat : dateFormat);
}
