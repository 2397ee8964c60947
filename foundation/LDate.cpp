#include "foundation/LDate.h"

#include "platform/win/MsFormat.h"

namespace QVFC {

namespace {
LString FormatTm(const struct tm& tm, const char* format)
{
    if (!format || !*format)
        return LString();
    std::string fmt = TranslateStrftimeFormat(format);
    char buf[256];
    size_t n = std::strftime(buf, sizeof buf, fmt.c_str(), &tm);
    return LString(buf, static_cast<int>(n));
}
} // namespace

LDate::LDate() { SetTime(static_cast<int64_t>(std::time(nullptr))); }
LDate::LDate(int64_t time) { SetTime(time); }

LDate::LDate(int year, int month, int day, int hour, int minute, int second, int isDst)
{
    struct tm tm {};
    tm.tm_year = year;
    tm.tm_mon = month;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = isDst;
    ::tzset();
    SetTime(static_cast<int64_t>(std::mktime(&tm)));
}

LDate::LDate(const LDate& other) { SetTime(other.m_time); }

LDate& LDate::operator=(const LDate& other)
{
    SetTime(other.m_time);
    return *this;
}

LDate& LDate::operator=(int64_t time)
{
    SetTime(time);
    return *this;
}

void LDate::SetTime(int64_t time)
{
    ::tzset(); // follow a change of the zone made while the program runs
    m_time = time;
    time_t t = static_cast<time_t>(time);
    // A time beyond the library's range has no breakdown: keep zeros rather than the fields
    // of the previous time.
    if (!::localtime_r(&t, &m_local))
        m_local = {};
    if (!::gmtime_r(&t, &m_utc))
        m_utc = {};
}

LString LDate::Format(const char* format) const { return FormatTm(m_local, format); }
LString LDate::FormatUtc(const char* format) const { return FormatTm(m_utc, format); }

} // namespace QVFC
