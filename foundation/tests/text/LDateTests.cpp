#include "foundation/text/LDate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

using QVFC::LDate;

namespace {
// Sets TZ for the scope of a test and puts the old value back.
struct ZoneScope {
    explicit ZoneScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    bool m_had;
    std::string m_old;
};

// Every field of two breakdowns, the zone's name by its text.
::testing::AssertionResult SameBreakdown(const struct tm& a, const struct tm& b)
{
    const bool same = a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
                      a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec &&
                      a.tm_wday == b.tm_wday && a.tm_yday == b.tm_yday && a.tm_isdst == b.tm_isdst &&
                      a.tm_gmtoff == b.tm_gmtoff &&
                      std::strcmp(a.tm_zone ? a.tm_zone : "", b.tm_zone ? b.tm_zone : "") == 0;
    if (same)
        return ::testing::AssertionSuccess();
    char text[200];
    std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d wday %d yday %d dst %d off %ld %s", a.tm_year, a.tm_mon,
                  a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec, a.tm_wday, a.tm_yday, a.tm_isdst, a.tm_gmtoff,
                  a.tm_zone ? a.tm_zone : "-");
    return ::testing::AssertionFailure() << text;
}
} // namespace

TEST(LDate, FieldsNormalise)
{
    ZoneScope zone("UTC");
    LDate d(124, 0, 31, 10, 0, 0, -1);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 0);
    EXPECT_EQ(d.Day(), 31);
    EXPECT_EQ(d.Hour(), 10);
    LDate rolled(123, 12, 1, 0, 0, 0, -1);
    EXPECT_EQ(rolled.Year(), 2024);
    EXPECT_EQ(rolled.Month(), 0);
}

TEST(LDate, UtcAndLocalBreakdownsFollowTheZone)
{
    ZoneScope zone("JST-9");
    LDate epoch(int64_t{0});
    EXPECT_EQ(epoch.GetUtcTm().tm_year, 70);
    EXPECT_EQ(epoch.GetUtcTm().tm_hour, 0);
    EXPECT_EQ(epoch.Hour(), 9);
    EXPECT_EQ(epoch.Format("%Y-%m-%d"), "1970-01-01");
    EXPECT_EQ(epoch.FormatUtc("%H:%M:%S"), "00:00:00");
    EXPECT_EQ(epoch.Format(std::string(300, 'x').c_str()), "");
    EXPECT_FALSE(epoch.ToString().empty());
}

TEST(LDate, ComparesByTime)
{
    LDate a(int64_t{-100});
    LDate b(int64_t{5});
    LDate c(b);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b == c);
    c = int64_t{6};
    EXPECT_TRUE(b != c);
}

TEST(LDate, TimeOutsideTheLibraryRangeKeepsNoStaleFields)
{
    ZoneScope zone("UTC0");
    LDate d(int64_t{86400 * 40});
    d = INT64_MAX;
    EXPECT_EQ(d.GetTime(), INT64_MAX);
    EXPECT_EQ(d.Day(), 0);
    EXPECT_EQ(d.GetUtcTm().tm_mday, 0);
}

// The zone is read once and again whenever TZ changes, without the caller's tzset; copies keep
// the breakdown of their original.
TEST(LDate, FollowsAChangeOfTheZoneAndCopiesKeepTheirBreakdown)
{
    ZoneScope zone("UTC0");
    const LDate utc(0);
    EXPECT_EQ(0, utc.Hour());
    ::setenv("TZ", "XST-9", 1); // nobody calls tzset
    const LDate east(0);
    EXPECT_EQ(9, east.Hour());
    const LDate copy(utc);
    EXPECT_EQ(0, copy.Hour());
    LDate assigned;
    assigned = utc;
    EXPECT_EQ(0, assigned.Hour());
    EXPECT_EQ(utc.GetTime(), assigned.GetTime());
    ::setenv("TZ", "UTC0", 1);
    EXPECT_EQ(0, LDate(0).Hour());
}

// Moments whose breakdowns only the library gives (after the year 9999, before the year 1, beyond
// its range, in a zone with leap seconds) keep them through copies and assignments, after the
// original is gone and the zone has changed; a date assigned a plain time again follows the zone.
TEST(LDate, SharedBreakdownsOutliveTheOriginalAndAChangeOfTheZone)
{
    struct Case {
        const char* zone;
        int64_t at;
    } cases[] = {{"EST5EDT,M3.2.0,M11.1.0", int64_t {253402300800} + 86400 * 40},
                 {"EST5EDT,M3.2.0,M11.1.0", int64_t {-62135596800} - 86400 * 3},
                 {"EST5EDT,M3.2.0,M11.1.0", INT64_MAX},
                 {"right/Europe/Berlin", int64_t {1483228826}}}; // the leap second ending 2016, there
    for (const Case& c : cases) {
        struct stat st {};
        if (c.zone[0] == 'r' && ::stat((std::string("/usr/share/zoneinfo/") + c.zone).c_str(), &st) != 0)
            continue;
        ZoneScope zone(c.zone);
        const time_t t = static_cast<time_t>(c.at);
        struct tm local {}, utc {};
        if (!::localtime_r(&t, &local) || !::gmtime_r(&t, &utc))
            local = utc = {};
        auto original = std::make_unique<LDate>(c.at);
        LDate copy(*original);
        LDate assigned(int64_t {0});
        assigned = *original;
        LDate& same = assigned;
        assigned = same;
        original.reset();
        ::setenv("TZ", "XST-9", 1);
        EXPECT_TRUE(SameBreakdown(copy.GetLocalTm(), local)) << c.zone << " " << c.at;
        EXPECT_TRUE(SameBreakdown(copy.GetUtcTm(), utc)) << c.zone << " " << c.at;
        EXPECT_TRUE(SameBreakdown(assigned.GetLocalTm(), local)) << c.zone << " " << c.at;
        EXPECT_EQ(assigned.GetTime(), c.at);
        assigned = int64_t {0};
        EXPECT_EQ(9, assigned.Hour());
        EXPECT_EQ(0, assigned.GetUtcTm().tm_hour);
        copy = assigned;
        EXPECT_EQ(9, copy.Hour());
    }
}

// Every way the environment can change TZ is seen at the next date: a new value, a value of the
// same length, TZ removed and put back, a putenv buffer edited in place, variables added and
// removed around it.
TEST(LDate, FollowsEveryChangeOfTheZoneVariable)
{
    ZoneScope zone("XST-1");
    EXPECT_EQ(1, LDate(0).Hour());
    ::setenv("TZ", "XST-2", 1);
    EXPECT_EQ(2, LDate(0).Hour());
    ::setenv("TAVREL_LDATE_BEFORE", "x", 1); // after TZ in the array
    EXPECT_EQ(2, LDate(0).Hour());
    ::unsetenv("TZ");
    ::setenv("TZ", "XST-3", 1); // now after the other
    EXPECT_EQ(3, LDate(0).Hour());
    ::unsetenv("TAVREL_LDATE_BEFORE"); // moves TZ down one place
    EXPECT_EQ(3, LDate(0).Hour());
    ::setenv("TZ", "XST-13", 1);
    EXPECT_EQ(13, LDate(0).Hour());
    static char buffer[] = "TZ=XST-4";
    ::putenv(buffer);
    EXPECT_EQ(4, LDate(0).Hour());
    buffer[7] = '5';
    EXPECT_EQ(5, LDate(0).Hour());
    ::unsetenv("TZ");
    const int utcHour = LDate(0).Hour(); // the system's zone
    ::setenv("TAVREL_LDATE_AFTER", "x", 1);
    EXPECT_EQ(utcHour, LDate(0).Hour());
    ::setenv("TZ", "XST-6", 1);
    EXPECT_EQ(6, LDate(0).Hour());
    ::unsetenv("TZ");
    EXPECT_EQ(utcHour, LDate(0).Hour());
    ::unsetenv("TAVREL_LDATE_AFTER"); // as many entries as before once TZ is back
    ::setenv("TZ", "XST-7", 1);
    EXPECT_EQ(7, LDate(0).Hour());
}

TEST(LDate, LocalFieldsGiveTheMomentMktimeGivesAlsoAroundOffsetChanges)
{
    // A zone with daylight saving, written out so that no zone file is needed: every hour of the
    // days of both changes (a skipped and a repeated hour) and of a plain day, with and without
    // a daylight-saving flag, and fields out of their ranges.
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Day {
        int month, day;
    } days[] = {{2, 31}, {9, 27}, {5, 15}};
    for (const Day& d : days)
        for (int hour = -2; hour < 27; ++hour)
            for (int minute : {0, 30, 75})
                for (int isDst : {-1, 0, 1}) {
                    struct tm tm {};
                    tm.tm_year = 124;
                    tm.tm_mon = d.month;
                    tm.tm_mday = d.day;
                    tm.tm_hour = hour;
                    tm.tm_min = minute;
                    tm.tm_isdst = isDst;
                    const int64_t expected = static_cast<int64_t>(std::mktime(&tm));
                    EXPECT_EQ(expected, LDate(124, d.month, d.day, hour, minute, 0, isDst).GetTime())
                        << d.month + 1 << "/" << d.day << " " << hour << ":" << minute << " dst " << isDst;
                }
}

// The moment and both breakdowns of local fields equal what mktime, localtime_r and gmtime_r
// give, hour by hour through a whole year and at every minute of the hours around each change,
// in zones with changes in spring and autumn, in the south, of half an hour, with a history of
// offset changes and with leap seconds (zone files, when installed), and in a zone seen again
// after the others (what was worked out in one zone never answers for another).
TEST(LDate, LocalFieldsGiveWhatTheLibraryGivesThroughAYearInManyZones)
{
    std::vector<std::string> zones = {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0",
                                      "AEST-10AEDT,M10.1.0,M4.1.0/3", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", "UTC0"};
    for (const char* file :
         {"Europe/London", "Europe/Moscow", "America/Sao_Paulo", "Australia/Lord_Howe", "right/Europe/Berlin"}) {
        struct stat st {};
        if (::stat((std::string("/usr/share/zoneinfo/") + file).c_str(), &st) == 0)
            zones.push_back(file);
    }
    zones.push_back(zones.front());
    struct Span {
        int year, firstDay, days, minuteStep;
    } spans[] = {{124, 1, 366, 60}, {111, 1, 366, 180}, {70, 1, 40, 180}, {124, 80, 20, 1}, {124, 295, 15, 1}};
    for (const std::string& name : zones) {
        ZoneScope zone(name.c_str());
        for (const Span& span : spans)
            for (int day = span.firstDay; day < span.firstDay + span.days; ++day)
                for (int minute = 0; minute < 24 * 60; minute += span.minuteStep) {
                    if (span.minuteStep == 1 && (minute / 60) % 6 != 1 && (minute / 60) % 6 != 2)
                        continue; // the minutes of the hours where changes fall
                    struct tm tm {};
                    tm.tm_year = span.year;
                    tm.tm_mday = day; // day of the year, normalised into its month
                    tm.tm_min = minute;
                    tm.tm_sec = minute % 7;
                    tm.tm_isdst = -1;
                    const time_t expected = std::mktime(&tm);
                    const LDate d(span.year, 0, day, 0, minute, minute % 7, -1);
                    ASSERT_EQ(static_cast<int64_t>(expected), d.GetTime())
                        << name << " " << span.year + 1900 << " day " << day << " minute " << minute;
                    struct tm local {}, utc {};
                    ::localtime_r(&expected, &local);
                    ::gmtime_r(&expected, &utc);
                    ASSERT_TRUE(SameBreakdown(d.GetLocalTm(), local)) << name << " day " << day << " minute " << minute;
                    ASSERT_TRUE(SameBreakdown(d.GetUtcTm(), utc)) << name << " day " << day << " minute " << minute;
                }
    }
}

// Moments across the whole range the breakdowns are worked out for, and past its ends.
TEST(LDate, BreakdownsOfMomentsEqualTheLibrarysAtTheEndsOfTheRange)
{
    ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
    const int64_t moments[] = {-62135596800 - 1, -62135596800, -62135596800 + 86399, -2208988800, -86401, -1, 0,
                               951782399, 951782400, 951868800, 1710054000, 1730613600, 4107542400,
                               253402300799, 253402300800, int64_t{1} << 40};
    for (int64_t at : moments)
        for (int repeat = 0; repeat < 2; ++repeat) { // the second from what was kept of the first
            const LDate d(at);
            const time_t t = static_cast<time_t>(at);
            struct tm local {}, utc {};
            ASSERT_TRUE(::localtime_r(&t, &local) && ::gmtime_r(&t, &utc));
            EXPECT_TRUE(SameBreakdown(d.GetLocalTm(), local)) << at;
            EXPECT_TRUE(SameBreakdown(d.GetUtcTm(), utc)) << at;
        }
}
