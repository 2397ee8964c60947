#include "platform/mfc/COleDateTime.h"

#include <cmath>
#include <cstdint>

namespace {

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr int64_t kEpochOffset = 25569; // days from 1899-12-30 to 1970-01-01
constexpr double kMaxDate = 2958465.99999;  // 9999-12-31 23:59:59
constexpr double kMinDate = -657434.0;      // 0100-01-01

} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const bool ok = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                    day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0) && hour >= 0 && hour < 24 &&
                    minute >= 0 && minute < 60 && second >= 0 && second < 60;
    if (!ok) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffset;
    const double frac = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before 1899-12-30 the day counts back and the time of day still counts forward.
    m_dt = days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
    m_status = valid;
    return 0;
}

bool COleDateTime::GetAsTm(std::tm& out) const
{
    if (m_status != valid || !(m_dt >= kMinDate && m_dt <= kMaxDate))
        return false;
    // A negative date with a time of day: -1.25 is 1899-12-29 06:00.
    const double days = std::trunc(m_dt);
    const double frac = std::fabs(m_dt - days);
    int64_t totalDays = static_cast<int64_t>(days);
    int64_t secs = std::llround(frac * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        totalDays += m_dt >= 0 ? 1 : -1;
    }
    int y, m, d;
    CivilFromDays(totalDays - kEpochOffset, y, m, d);
    out = std::tm{};
    out.tm_year = y - 1900;
    out.tm_mon = m - 1;
    out.tm_mday = d;
    out.tm_hour = static_cast<int>(secs / 3600);
    out.tm_min = static_cast<int>(secs / 60 % 60);
    out.tm_sec = static_cast<int>(secs % 60);
    const int64_t unixDays = totalDays - kEpochOffset;
    out.tm_wday = static_cast<int>(((unixDays % 7) + 11) % 7); // 1970-01-01 was a Thursday
    out.tm_yday = static_cast<int>(unixDays - DaysFromCivil(y, 1, 1));
    out.tm_isdst = -1;
    return true;
}

int COleDateTime::GetYear() const
{
    std::tm t;
    return GetAsTm(t) ? t.tm_year + 1900 : -1;
}
int COleDateTime::GetMonth() const
{
    std::tm t;
    return GetAsTm(t) ? t.tm_mon + 1 : -1;
}
int COleDateTime::GetDay() const
{
    std::tm t;
    return GetAsTm(t) ? t.tm_mday : -1;
}
int COleDateTime::GetHour() const
{
    std::tm t;
    return GetAsTm(t) ? t.tm_hour : -1;
}
int COleDateTime::GetMinute() const
{
    std::tm t;
    return GetAsTm(t) ? t.tm_min : -1;
}
int COleDateTime::GetSecond() const
{
    std::tm t;
    return GetAsTm(t) ? t.tm_sec : -1;
}

CString COleDateTime::Format(const char* format) const
{
    std::tm t;
    if (!format || !GetAsTm(t))
        return CString();
    char buffer[512];
    const size_t n = std::strftime(buffer, sizeof buffer, format, &t);
    return CString(buffer, static_cast<int>(n));
}

COleDateTime COleDateTime::GetCurrentTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm t;
    localtime_r(&now, &t);
    return COleDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

bool COleDateTime::LocalToUtc(const COleDateTime& local, COleDateTime& utc)
{
    std::tm t;
    utc = COleDateTime();
    utc.SetStatus(invalid);
    if (!local.GetAsTm(t))
        return false;
    t.tm_isdst = -1;
    const std::time_t when = mktime(&t);
    std::tm u;
    if (when == static_cast<std::time_t>(-1) && t.tm_year != 69)
        return false;
    if (!gmtime_r(&when, &u))
        return false;
    utc.SetDateTime(u.tm_year + 1900, u.tm_mon + 1, u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec);
    return utc.GetStatus() == valid;
}

bool COleDateTime::UtcToLocal(const COleDateTime& utc, COleDateTime& local)
{
    std::tm t;
    local = COleDateTime();
    local.SetStatus(invalid);
    if (!utc.GetAsTm(t))
        return false;
    const std::time_t when = timegm(&t);
    std::tm l;
    if (!localtime_r(&when, &l))
        return false;
    local.SetDateTime(l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec);
    return local.GetStatus() == valid;
}
