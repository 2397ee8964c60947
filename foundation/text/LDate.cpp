#include "foundation/text/LDate.h"

#include "platform/win/MsFormat.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

namespace QVFC {

namespace {
// tzset stats the zone file at every call, which made a list of dates cost most of its time in
// the file system: the zone is read again only when TZ changes, or when the last reading is a
// minute old (an edit of /etc/localtime). Each reading gets a new number, so that what was
// worked out from an earlier one is known to be stale.
std::atomic<uint64_t> g_zoneReading {0};

// TZ as getenv gives it (the first "TZ=" entry), without a scan of the whole environment on
// every date: while the environment array is the one seen last and the TZ entry seen is still
// in its place, or (without TZ) the array still ends at the same last entry, nothing was set
// or unset that matters (setenv and putenv replace entries in place or add at the end; unsetenv
// moves the later ones). Anything else is scanned afresh. The caller compares the text.
struct SZoneVariable {
    char** environment = nullptr;
    size_t index = 0; // of the TZ entry; the number of entries without one
    const char* entry = nullptr;
    const char* last = nullptr;
};

const char* ZoneVariable(SZoneVariable& seen)
{
    char** const environment = environ;
    if (environment && environment == seen.environment) {
        if (seen.entry) {
            if (environment[seen.index] == seen.entry)
                return seen.entry + 3;
        } else if (!environment[seen.index] && (seen.index == 0 || environment[seen.index - 1] == seen.last)) {
            return nullptr;
        }
    }
    seen = SZoneVariable();
    seen.environment = environment;
    if (!environment)
        return nullptr;
    size_t i = 0;
    for (; environment[i]; ++i)
        if (std::strncmp(environment[i], "TZ=", 3) == 0) {
            seen.index = i;
            seen.entry = environment[i];
            return seen.entry + 3;
        }
    seen.index = i;
    seen.last = i ? environment[i - 1] : nullptr;
    return nullptr;
}

uint64_t FollowZone()
{
    // What this thread saw at the last call: the same TZ text under the same reading, less
    // than a minute old, needs no lock.
    struct SSeen {
        SZoneVariable variable;
        uint64_t reading = 0;
        bool hadZone = false;
        std::string zone;
    };
    thread_local SSeen seen;
    static std::atomic<int64_t> readAtTicks {0};
    constexpr int64_t kMinute =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::minutes(1)).count();
    const char* now = ZoneVariable(seen.variable);
    const int64_t at = std::chrono::steady_clock::now().time_since_epoch().count();
    const uint64_t current = g_zoneReading.load(std::memory_order_acquire);
    if (seen.reading != 0 && seen.reading == current && seen.hadZone == (now != nullptr) &&
        (!now || seen.zone == now) && at - readAtTicks.load(std::memory_order_relaxed) < kMinute)
        return current;

    static std::mutex lock;
    static bool read = false, hadZone = false;
    static std::string zone;
    uint64_t reading = 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (read && hadZone == (now != nullptr) && (!now || zone == now) &&
            at - readAtTicks.load(std::memory_order_relaxed) < kMinute) {
            reading = g_zoneReading.load(std::memory_order_relaxed);
        } else {
            ::tzset();
            read = true;
            hadZone = now != nullptr;
            zone = now ? now : "";
            readAtTicks.store(at, std::memory_order_relaxed);
            reading = g_zoneReading.fetch_add(1, std::memory_order_release) + 1;
        }
    }
    seen.reading = reading;
    seen.hadZone = now != nullptr;
    seen.zone = now ? now : "";
    return reading;
}

constexpr int64_t kDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12), and back.
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Years 1 to 9999: what the library's breakdowns give there is plain arithmetic.
constexpr int64_t kFirstPlain = DaysFromCivil(1, 1, 1) * kDay;
constexpr int64_t kEndPlain = DaysFromCivil(10000, 1, 1) * kDay;

// The calendar fields of a time read as UTC, as gmtime_r gives them but for the zone's fields.
void CalendarFields(int64_t time, struct tm& out)
{
    const int64_t days = FloorDiv(time, kDay);
    const int64_t seconds = time - days * kDay;
    int64_t year;
    int month, day;
    CivilFromDays(days, year, month, day);
    out.tm_year = static_cast<int>(year - 1900);
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_hour = static_cast<int>(seconds / 3600);
    out.tm_min = static_cast<int>(seconds / 60 % 60);
    out.tm_sec = static_cast<int>(seconds % 60);
    out.tm_wday = static_cast<int>((days % 7 + 11) % 7); // 1970-01-01 was a Thursday
    out.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
}

// The library's own daylight flag, offset and zone name of UTC.
const struct tm& UtcEpoch()
{
    static const struct tm epoch = [] {
        struct tm tm {};
        const time_t zero = 0;
        ::gmtime_r(&zero, &tm);
        return tm;
    }();
    return epoch;
}

// Whether the zone read keeps no leap seconds (as the "right/" zones do): only then are the
// library's breakdowns plain arithmetic.
bool LeapFree()
{
    thread_local uint64_t checked = 0;
    thread_local bool free = false;
    const uint64_t reading = g_zoneReading.load(std::memory_order_relaxed);
    if (checked != reading) {
        checked = reading;
        const time_t probe = 1000000000; // after 22 leap seconds
        struct tm library {};
        free = ::gmtime_r(&probe, &library) != nullptr;
        struct tm own = library;
        CalendarFields(probe, own);
        free = free && own.tm_year == library.tm_year && own.tm_yday == library.tm_yday &&
               own.tm_hour == library.tm_hour && own.tm_min == library.tm_min && own.tm_sec == library.tm_sec;
    }
    return free;
}

// gmtime_r, by arithmetic inside the plain years (gmtime_r takes the zone lock at every call).
bool UtcBreakdown(time_t t, struct tm& out)
{
    const auto time = static_cast<int64_t>(t);
    if (time < kFirstPlain || time >= kEndPlain || !LeapFree())
        return ::gmtime_r(&t, &out) != nullptr;
    out = UtcEpoch();
    CalendarFields(time, out);
    return true;
}

// The seconds of local calendar fields read as UTC (timegm), with the fields normalised as
// timegm leaves them; by arithmetic when every field is already in its range.
bool FieldsAsUtc(struct tm& fields, int64_t& asUtc)
{
    const int64_t year = static_cast<int64_t>(fields.tm_year) + 1900;
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool inRange = year >= 1 && year <= 9999 && fields.tm_mon >= 0 && fields.tm_mon < 12 &&
                         fields.tm_mday >= 1 && fields.tm_hour >= 0 && fields.tm_hour < 24 && fields.tm_min >= 0 &&
                         fields.tm_min < 60 && fields.tm_sec >= 0 && fields.tm_sec < 60 &&
                         (fields.tm_mday <= kMonthDays[fields.tm_mon] ||
                          (fields.tm_mon == 1 && fields.tm_mday == 29 &&
                           (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))));
    if (!inRange) {
        fields.tm_isdst = 0;
        const time_t t = ::timegm(&fields);
        asUtc = static_cast<int64_t>(t);
        return t != static_cast<time_t>(-1);
    }
    const int64_t days = DaysFromCivil(year, fields.tm_mon + 1, fields.tm_mday);
    asUtc = days * kDay + fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
    fields.tm_wday = static_cast<int>((days % 7 + 11) % 7);
    fields.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
    return true;
}

// What the zone says of one local calendar day: whether its offset, daylight flag and name
// hold from a day before it to a day after it (the test each date made for itself, four zone
// look-ups a date), and which they are. Kept per thread and zone reading; a list of dates
// touches few days.
struct SZoneDay {
    uint64_t reading = 0; // 0: nothing kept
    int64_t day = 0;
    bool plain = false;
    long offset = 0;
    int isDst = 0;
    const char* zone = nullptr;
};

bool SameZone(const struct tm& a, long offset, int isDst, const char* zone)
{
    return a.tm_gmtoff == offset && a.tm_isdst == isDst &&
           (a.tm_zone == zone || (a.tm_zone && zone && std::strcmp(a.tm_zone, zone) == 0));
}

const SZoneDay& ZoneDay(int64_t day, uint64_t reading)
{
    constexpr size_t kKept = 2048; // five and a half years of days, one place each
    thread_local std::unique_ptr<SZoneDay[]> kept;
    if (!kept)
        kept.reset(new SZoneDay[kKept]);
    SZoneDay& e = kept[static_cast<uint64_t>(day) % kKept];
    if (e.reading == reading && e.day == day)
        return e;
    e.reading = reading;
    e.day = day;
    e.plain = false;
    // Local midnight is UTC midnight less the offset; the day's times and a day either side
    // lie between the first and the last look-up, a day apart each (no zone changes twice
    // within a day).
    const time_t start = static_cast<time_t>(day * kDay);
    struct tm first {};
    if (!::localtime_r(&start, &first))
        return e;
    const long offset = first.tm_gmtoff;
    struct tm midnight {};
    const time_t localMidnight = start - offset;
    if (!::localtime_r(&localMidnight, &midnight) || midnight.tm_gmtoff != offset || midnight.tm_hour != 0 ||
        midnight.tm_min != 0 || midnight.tm_sec != 0)
        return e; // a change that day, or a zone with leap seconds
    for (int k : {-1, 1, 2}) {
        const time_t at = localMidnight + k * kDay;
        struct tm other {};
        if (!::localtime_r(&at, &other) || !SameZone(other, offset, midnight.tm_isdst, midnight.tm_zone))
            return e;
    }
    e.plain = true;
    e.offset = offset;
    e.isDst = midnight.tm_isdst;
    e.zone = midnight.tm_zone;
    return e;
}

// mktime, without the zone reading it makes at every call (glibc's mktime runs tzset, which
// stats the zone file): a local time far from a change of the zone's offset is the UTC reading
// of its fields less the offset in force then. Near a change (a skipped or repeated hour), and
// with a daylight-saving flag given, mktime decides as before. *breakdown receives the local
// breakdown of the answer when it was computed on the way (known false otherwise).
time_t LocalTime(struct tm tm, uint64_t reading, struct tm* breakdown, bool* known)
{
    *known = false;
    if (tm.tm_isdst < 0) {
        struct tm fields = tm;
        int64_t asUtc = 0;
        if (FieldsAsUtc(fields, asUtc)) {
            // A day far from any change: the fields are the local breakdown already.
            const SZoneDay& day = ZoneDay(FloorDiv(asUtc, kDay), reading);
            if (day.plain) {
                fields.tm_isdst = day.isDst;
                fields.tm_gmtoff = day.offset;
                fields.tm_zone = day.zone;
                *breakdown = fields;
                *known = true;
                return static_cast<time_t>(asUtc - day.offset);
            }
        }
        fields = tm;
        fields.tm_isdst = 0;
        const time_t utc = ::timegm(&fields);
        struct tm local {};
        if (utc != static_cast<time_t>(-1) && ::localtime_r(&utc, &local)) {
            const long offset = local.tm_gmtoff;
            const time_t t = utc - offset;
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

// Whether calendar arithmetic gives a breakdown of the time as the library gave it: the fields
// of the time moved by the breakdown's offset, in a zone without leap seconds, inside the years
// where the arithmetic is the library's.
bool FollowsFromOffset(int64_t time, const struct tm& local)
{
    const long offset = local.tm_gmtoff;
    if (offset <= -kDay || offset >= kDay || time < kFirstPlain || time >= kEndPlain ||
        time + offset < kFirstPlain || time + offset >= kEndPlain || !LeapFree())
        return false;
    struct tm own {};
    CalendarFields(time + offset, own);
    return own.tm_year == local.tm_year && own.tm_mon == local.tm_mon && own.tm_mday == local.tm_mday &&
           own.tm_hour == local.tm_hour && own.tm_min == local.tm_min && own.tm_sec == local.tm_sec &&
           own.tm_wday == local.tm_wday && own.tm_yday == local.tm_yday;
}
} // namespace

// The library's breakdowns of a moment arithmetic does not serve; shared by the copies of a date.
struct LDate::SKept {
    std::atomic<int> refs {1};
    struct tm local {};
    struct tm utc {};
};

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
    const uint64_t reading = FollowZone();
    struct tm local {};
    bool known = false;
    const time_t t = LocalTime(tm, reading, &local, &known);
    if (known)
        Keep(static_cast<int64_t>(t), local);
    else
        SetTime(static_cast<int64_t>(t));
}

// A copy is the same moment with the same breakdowns: nothing to compute again.
LDate::LDate(const LDate& other) noexcept
    : m_time(other.m_time), m_offset(other.m_offset), m_isDst(other.m_isDst), m_bKept(other.m_bKept)
{
    if (m_bKept) {
        m_kept = other.m_kept;
        m_kept->refs.fetch_add(1, std::memory_order_relaxed);
    } else {
        m_zone = other.m_zone;
    }
}

LDate::~LDate() { Release(); }

LDate& LDate::operator=(const LDate& other) noexcept
{
    if (this == &other)
        return *this;
    if (other.m_bKept)
        other.m_kept->refs.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_time = other.m_time;
    m_offset = other.m_offset;
    m_isDst = other.m_isDst;
    m_bKept = other.m_bKept;
    if (m_bKept)
        m_kept = other.m_kept;
    else
        m_zone = other.m_zone;
    return *this;
}

LDate& LDate::operator=(int64_t time)
{
    SetTime(time);
    return *this;
}

void LDate::Release() noexcept
{
    if (m_bKept && m_kept->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete m_kept;
    m_bKept = false;
    m_zone = nullptr;
}

void LDate::Keep(int64_t time, const struct tm& local)
{
    Release();
    m_time = time;
    m_offset = static_cast<int32_t>(local.tm_gmtoff);
    m_isDst = static_cast<int8_t>(local.tm_isdst);
    if (FollowsFromOffset(time, local)) {
        m_zone = local.tm_zone;
        return;
    }
    auto* kept = new SKept;
    kept->local = local;
    const time_t t = static_cast<time_t>(time);
    if (!UtcBreakdown(t, kept->utc))
        kept->utc = {};
    m_kept = kept;
    m_bKept = true;
}

void LDate::SetTime(int64_t time)
{
    // Follow a change of the zone made while the program runs. The zone part of the last time
    // asked for is kept per thread: a list of rows makes "now", or the same time, once a row.
    struct SLast {
        uint64_t reading = 0;
        int64_t time = 0;
        int32_t offset = 0;
        int8_t isDst = 0;
        const char* zone = nullptr;
    };
    thread_local SLast last;
    const uint64_t reading = FollowZone();
    if (last.reading == reading && last.time == time) {
        Release();
        m_time = time;
        m_offset = last.offset;
        m_isDst = last.isDst;
        m_zone = last.zone;
        return;
    }
    time_t t = static_cast<time_t>(time);
    // A time beyond the library's range has no breakdown: keep zeros rather than the fields
    // of the previous time.
    struct tm local {};
    if (!::localtime_r(&t, &local))
        local = {};
    Keep(time, local);
    if (!m_bKept) {
        last.reading = reading;
        last.time = time;
        last.offset = m_offset;
        last.isDst = m_isDst;
        last.zone = m_zone;
    }
}

struct tm LDate::GetLocalTm() const
{
    if (m_bKept)
        return m_kept->local;
    struct tm out {};
    CalendarFields(m_time + m_offset, out);
    out.tm_isdst = m_isDst;
    out.tm_gmtoff = m_offset;
    out.tm_zone = m_zone;
    return out;
}

struct tm LDate::GetUtcTm() const
{
    if (m_bKept)
        return m_kept->utc;
    struct tm out = UtcEpoch();
    CalendarFields(m_time, out);
    return out;
}

LString LDate::Format(const char* format) const { return FormatTm(GetLocalTm(), format); }
LString LDate::FormatUtc(const char* format) const { return FormatTm(GetUtcTm(), format); }

} // namespace QVFC
