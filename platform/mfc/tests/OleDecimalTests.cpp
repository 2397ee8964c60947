// Plain decimal text of DECIMAL values, and local time against UTC.
#include "platform/mfc/OleDateTimeZone.h"
#include "platform/mfc/OleDecimal.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(OleDecimal, TextRoundTrip)
{
    struct Case {
        const char* text;
        bool ok;
        const char* back;
    } cases[] = {
        {"-12.50", true, "-12.50"}, {"0.001", true, "0.001"}, {"+7", true, "7"}, {"-0", true, "0"},
        {"79228162514264337593543950335", true, "79228162514264337593543950335"},
        {"79228162514264337593543950336", false, nullptr}, {"1.2.3", false, nullptr}, {"", false, nullptr},
        {"12x", false, nullptr},
    };
    for (const Case& c : cases) {
        DECIMAL d;
        EXPECT_EQ(c.ok, DecimalFromText(c.text, d)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.back, DecimalToText(d)) << c.text;
        }
    }
}

TEST(OleDateTimeZone, LocalAndUtc)
{
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    COleDateTime local, utc;
    ASSERT_TRUE(OleDateUtcToLocal(COleDateTime(2014, 7, 1, 12, 0, 0), local));
    EXPECT_EQ("2014-07-01 08:00:00", local.Format("%Y-%m-%d %H:%M:%S")); // summer time
    ASSERT_TRUE(OleDateLocalToUtc(COleDateTime(2014, 1, 15, 7, 0, 0), utc));
    EXPECT_EQ("2014-01-15 12:00:00", utc.Format("%Y-%m-%d %H:%M:%S"));
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(OleDateLocalToUtc(bad, utc));
    EXPECT_EQ(COleDateTime::invalid, utc.GetStatus());
}
