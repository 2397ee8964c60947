#pragma once
// A point in time: 64-bit seconds since 1970 UTC with its local and UTC breakdowns kept beside it.
#include "foundation/LString.h"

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
    virtual ~LDate() = default;

    LDate& operator=(const LDate& other) noexcept;
    LDate& operator=(int64_t time);

    bool operator==(const LDate& o) const { return m_time == o.m_time; }
    bool operator!=(const LDate& o) const { return m_time != o.m_time; }
    bool operator<(const LDate& o) const { return m_time < o.m_time; }
    bool operator>(const LDate& o) const { return m_time > o.m_time; }

    int64_t GetTime() const { return m_time; }
    int Year() const { return m_local.tm_year + 1900; }
    int Month() const { return m_local.tm_mon; }
    int Day() const { return m_local.tm_mday; }
    int Hour() const { return m_local.tm_hour; }
    int Minute() const { return m_local.tm_min; }
    int Second() const { return m_local.tm_sec; }
    struct tm GetLocalTm() const { return m_local; }
    struct tm GetUtcTm() const { return m_utc; }

    // strftime of the local or UTC time (Microsoft '#' forms accepted); empty when the text
    // would pass 255 characters.
    LString Format(const char* format) const;
    LString Format(const LString& format) const { return Format(format.c_str()); }
    LString FormatUtc(const char* format) const;
    LString FormatUtc(const LString& format) const { return FormatUtc(format.c_str()); }
    LString ToString() const { return Format("%#c"); }
    LString ToUtcString() const { return FormatUtc("%#c"); }

private:
    void SetTime(int64_t time);
    void SetTime(int64_t time, const struct tm& local);
    int64_t m_time = 0;
    struct tm m_local {};
    struct tm m_utc {};
};

} // namespace QVFC
