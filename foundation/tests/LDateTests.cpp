#include "foundation/LDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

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
