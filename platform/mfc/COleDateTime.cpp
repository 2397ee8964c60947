/*
 * Converts between calendar fields and the OLE day number. SetDateTime checks the fields and
 * stores value and status together. GetAsSystemTime does the reverse; the field getters, GetAsTm
 * and, through it, Format build on it, so a value that is not valid gives -1, false or an empty
 * string.
 */
#include "platform/mfc/COleDateTime.h"

#include "platform/win/CivilDate.h"
#include "platform/win/MsFormat.h"

#include <cmath>
#include <cstdint>
#include <ctime>

namespace {
constexpr int64_t kEpochOffset = 25569; // days from 1899-12-30 to 1970-01-01
} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be checked before it indexes monthDays. The table allows 29 days in February,
    // so the leap test stands apart: 29 February 1900 fails, 29 February 2000 passes.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        // The value is reset along with the status, so two dates that failed here compare equal.
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffset;
    // 06:00 is 0.25 of a day, so 29 December 1899 at 06:00 (day -1) is stored as -1.25, not -0.75.
    double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before 1899-12-30 the OLE form counts the time of day away from zero.
    m_dt = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    m_status = valid;
    return 0;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    if (m_status != valid)
        return false;
    // Truncating, not flooring, undoes that form: -1.25 gives day -1 and 0.25, which is 06:00
    // again.
    double whole = std::trunc(m_dt);
    double fraction = std::fabs(m_dt - whole);
    auto seconds = static_cast<int64_t>(std::llround(fraction * 86400.0));
    auto days = static_cast<int64_t>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += m_dt >= 0 ? 1 : -1;
    }
    int y, m, d;
    CivilFromDays(days - kEpochOffset, y, m, d);
    st.wYear = static_cast<unsigned short>(y);
    st.wMonth = static_cast<unsigned short>(m);
    st.wDay = static_cast<unsigned short>(d);
    // Day 0 of the 1970 count is a Thursday (4), and 11 % 7 is 4. Adding 11 also keeps the sum
    // positive, as the remainder of a negative day can be as low as -6.
    st.wDayOfWeek = static_cast<unsigned short>(((days - kEpochOffset) % 7 + 11) % 7);
    st.wHour = static_cast<unsigned short>(seconds / 3600);
    st.wMinute = static_cast<unsigned short>(seconds / 60 % 60);
    st.wSecond = static_cast<unsigned short>(seconds % 60);
    st.wMilliseconds = 0;
    return true;
}

int COleDateTime::GetYear() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wYear : -1;
}
int COleDateTime::GetMonth() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wMonth : -1;
}
int COleDateTime::GetDay() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wDay : -1;
}
int COleDateTime::GetHour() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wHour : -1;
}
int COleDateTime::GetMinute() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wMinute : -1;
}
int COleDateTime::GetSecond() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wSecond : -1;
}

bool COleDateTime::GetAsTm(struct tm& t) const
{
    SYSTEMTIME st;
    if (!GetAsSystemTime(st))
        return false;
    t = tm{};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_hour = st.wHour;
    t.tm_min = st.wMinute;
    t.tm_sec = st.wSecond;
    t.tm_wday = st.wDayOfWeek;
    // Counted from 1 January as 0: 1 March 2020 gives 60.
    t.tm_yday = static_cast<int>(DaysFromCivil(st.wYear, st.wMonth, st.wDay) - DaysFromCivil(st.wYear, 1, 1));
    t.tm_isdst = -1;
    return true;
}

std::string COleDateTime::Format(const char* format) const
{
    struct tm t;
    if (!format || !GetAsTm(t))
        return std::string();
    std::string fmt = TranslateStrftimeFormat(format);
    char buffer[512];
    // strftime answers 0 when the text and its terminator do not fit the buffer, so the result is
    // then empty.
    size_t n = std::strftime(buffer, sizeof buffer, fmt.c_str(), &t);
    return std::string(buffer, n);
}
