/*
 * Checks date values against known day numbers in both directions, and the fixed bits of freshly
 * made GUIDs.
 */
#include "platform/mfc/COleDateTime.h"
#include "platform/mfc/Guid.h"

#include <gtest/gtest.h>

TEST(COleDateTime, DatesRoundTripThroughTheDayNumber)
{
    struct Case {
        int y, mo, d, h, mi, s;
        // Whole days count from 30 December 1899, and the fraction is the time of day. It counts
        // forward below zero too: -1.25 is 06:00 on the 29th, not 18:00 on the 28th.
        double date;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1900, 1, 1, 12, 0, 0, 2.5},
        {2000, 2, 29, 6, 0, 0, 36585.25},
        {1899, 12, 29, 6, 0, 0, -1.25},
    };
    for (const auto& c : cases) {
        COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(t.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(t.GetDate(), c.date);
        SYSTEMTIME st;
        ASSERT_TRUE(COleDateTime(c.date).GetAsSystemTime(st));
        EXPECT_EQ(st.wYear, c.y);
        EXPECT_EQ(st.wMonth, c.mo);
        EXPECT_EQ(st.wDay, c.d);
        EXPECT_EQ(st.wHour, c.h);
    }
    EXPECT_EQ(COleDateTime(2001, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(2024, 3, 5, 14, 7, 9).Format("%Y-%m-%d %H:%M:%S"), "2024-03-05 14:07:09");
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    EXPECT_EQ(none.Format("%Y"), "");
}

TEST(Guid, RandomVersionFour)
{
    GUID a, b;
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_NE(a, b);
    // The top four bits of Data3 hold the version, and the top two bits of Data4[0] are 10, the
    // variant.
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
    EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
}
