#include "foundation/LDate.h"

#include "platform/win/MsFormat.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

namespace QVFC {

namespace {
// tzset stats the zone file at every call, which made a list of dates cost most of its time in
// the file system: the zone is read again only when TZ changes, or when the last reading is a
// minute old (an edit of /etc/localtime).
void FollowZone()
{
    static std::mutex lock;
    static bool read = false, hadZone = false;
    static std::string zone;
    static std::chrono::steady_clock::time_point readAt;
    const char* now = std::getenv("TZ");
    const auto at = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> hold(lock);
    if (read && hadZone == (now != nullptr) && (!now || zone == now) && at - readAt < std::chrono::minutes(1))
        return;
    ::tzset();
    read = true;
    hadZone = now != nullptr;
    zone = now ? now : "";
    readAt = at;
}

// mktime, without the zone reading it makes at every call (glibc's mktime runs tzset, which
// stats the zone file): a local time far from a change of the zone's offset is the UTC reading
// of its fields less the offset in force then. Near a change (a skipped or repeated hour), and
// with a daylight-saving flag given, mktime decides as before. *breakdown receives the local
// breakdown of the answer when it was computed on the way (known false otherwise).
time_t LocalTime(struct tm tm, struct tm* breakdown, bool* known)
{
    *known = false;
    if (tm.tm_isdst < 0) {
        struct tm fields = tm;
        fields.tm_isdst = 0;
        const time_t asUtc = ::timegm(&fields);
        struct tm local {};
        if (asUtc != static_cast<time_t>(-1) && ::localtime_r(&asUtc, &local)) {
            const long offset = local.tm_gmtoff;
            const time_t t = asUtc - offset;
            constexpr time_t kDay = 86400;
            struct tm before {}, at {}, after {};
            const time_t earlier = t - kDay, later = t + kDay;
            if (::localtime_r(&earlier, &before) && ::localtime_r(&t, &at) && ::localtime_r(&later, &after) &&
                before.tm_gmtoff == offset && at.tm_gmtoff == offset && after.tm_gmtoff == offset) {
                *breakdown = at;
                *known = true;
                return t;
            }
        }
    }
    FollowZone();
    return std::mktime(&tm);
}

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
    FollowZone();
    struct tm local {};
    bool known = false;
    const time_t t = LocalTime(tm, &local, &known);
    if (known)
        SetTime(static_cast<int64_t>(t), local);
    else
        SetTime(static_cast<int64_t>(t));
}

// A copy is the same moment with the same breakdowns: nothing to compute again.
LDate::LDate(const LDate& other) noexcept : m_time(other.m_time), m_local(other.m_local), m_utc(other.m_utc) {}

LDate& LDate::operator=(const LDate& other) noexcept
{
    m_time = other.m_time;
    m_local = other.m_local;
    m_utc = other.m_utc;
    return *this;
}

LDate& LDate::operator=(int64_t time)
{
    SetTime(time);
    return *this;
}

void LDate::SetTime(int64_t time)
{
    FollowZone(); // follow a change of the zone made while the program runs
    m_time = time;
    time_t t = static_cast<time_t>(time);
    // A time beyond the library's range has no breakdown: keep zeros rather than the fields
    // of the previous time.
    if (!::localtime_r(&t, &m_local))
        m_local = {};
    if (!::gmtime_r(&t, &m_utc))
        m_utc = {};
}

// The same with the local breakdown already at hand (the zone was followed just before).
void LDate::SetTime(int64_t time, const struct tm& local)
{
    m_time = time;
    m_local = local;
    const time_t t = static_cast<time_t>(time);
    if (!::gmtime_r(&t, &m_utc))
        m_utc = {};
}

LString LDate::Format(const char* format) const { return FormatTm(m_local, format); }
LString LDate::FormatUtc(const char* format) const { return FormatTm(m_utc, format); }

} // namespace QVFC
