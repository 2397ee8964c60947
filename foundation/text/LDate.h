#pragma once
// A point in time: 64-bit seconds since 1970 UTC, with its local and UTC breakdowns as they were
// when the time was set. Only the zone's part of the local breakdown is kept (offset, daylight
// flag, name): both breakdowns follow from it and the time by calendar arithmetic. A moment that
// arithmetic does not give as the library does (a zone with leap seconds, a year outside 1 to
// 9999, a time the library cannot break down) keeps the library's two breakdowns in a block its
// copies share.
#include "foundation/text/LString.h"

#include <cstdint>
#include <ctime>

namespace QVFC {

class LDate {
public:
    LDate();                      // now
    LDate(int64_t time);          // NOLINT: a time converts to a date
    // Local calendar fields (years since 1900, month 0 to 11), normalised as mktime does.
    LDate(int year, int month, int day, int hour, int minute, int second, int isDst = -1);
    LDate(const LDate& other) noexcept;
    virtual ~LDate();

    LDate& operator=(const LDate& other) noexcept;
    LDate& operator=(int64_t time);

    bool operator==(const LDate& o) const { return m_time == o.m_time; }
    bool operator!=(const LDate& o) const { return m_time != o.m_time; }
    bool operator<(const LDate& o) const { return m_time < o.m_time; }
    bool operator>(const LDate& o) const { return m_time > o.m_time; }

    int64_t GetTime() const { return m_time; }
    int Year() const { return GetLocalTm().tm_year + 1900; }
    int Month() const { return GetLocalTm().tm_mon; }
    int Day() const { return GetLocalTm().tm_mday; }
    int Hour() const { return GetLocalTm().tm_hour; }
    int Minute() const { return GetLocalTm().tm_min; }
    int Second() const { return GetLocalTm().tm_sec; }
    struct tm GetLocalTm() const;
    struct tm GetUtcTm() const;

    // strftime of the local or UTC time (Microsoft '#' forms accepted); empty when the text
    // would pass 255 characters.
    LString Format(const char* format) const;
    LString Format(const LString& format) const { return Format(format.c_str()); }
    LString FormatUtc(const char* format) const;
    LString FormatUtc(const LString& format) const { return FormatUtc(format.c_str()); }
    LString ToString() const { return Format("%#c"); }
    LString ToUtcString() const { return FormatUtc("%#c"); }

private:
    struct SKept;
    void SetTime(int64_t time);
    // Keeps the time with its local breakdown: the zone's part when both breakdowns follow from
    // it, else the library's two. Whatever was kept before is let go.
    void Keep(int64_t time, const struct tm& local);
    void Release() noexcept;
    int64_t m_time = 0;
    union {
        const char* m_zone = nullptr; // tm_zone of the local breakdown (the library's own text)
        SKept* m_kept;                // when m_bKept
    };
    int32_t m_offset = 0; // tm_gmtoff
    int8_t m_isDst = 0;   // tm_isdst
    bool m_bKept = false;
};

} // namespace QVFC
