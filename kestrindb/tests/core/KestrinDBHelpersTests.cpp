/*
 * Checks the small helpers for packed dates, GUID texts, number lists and code ranges, mostly at
 * the edges of what they accept.
 */
#include "kestrindb/core/KestrinDBHelpers.h"

#include <gtest/gtest.h>

#include <regex>

TEST(KestrinDBHelpers, PackedDatesConvertBothWays)
{
    struct Case {
        uint32_t packed;
        int year, month, day; // 0: invalid
    };
    // The year sits above bit 16, the month in bits 8 to 15 and the day in the low byte. Zero, 29
    // February 2023 and month 13 must give a date that is not valid, rather than one rolled over
    // to the next month or year.
    for (const Case& c : {Case{(2024u << 16) | (2u << 8) | 29u, 2024, 2, 29}, Case{(1999u << 16) | (12u << 8) | 31u, 1999, 12, 31},
                          Case{0, 0, 0, 0}, Case{(2023u << 16) | (2u << 8) | 29u, 0, 0, 0},
                          Case{(2023u << 16) | (13u << 8) | 1u, 0, 0, 0}}) {
        const COleDateTime date = PackedDateToOleDate(c.packed);
        if (c.year == 0) {
            EXPECT_NE(COleDateTime::valid, date.GetStatus()) << c.packed;
            continue;
        }
        ASSERT_EQ(COleDateTime::valid, date.GetStatus()) << c.packed;
        EXPECT_EQ(c.year, date.GetYear());
        EXPECT_EQ(c.month, date.GetMonth());
        EXPECT_EQ(c.day, date.GetDay());
        EXPECT_EQ(0, date.GetHour());
        EXPECT_EQ(c.packed, OleDateToPackedDate(date));
    }
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // An invalid date packs to 0, which in turn unpacks to an invalid date.
    EXPECT_EQ(0u, OleDateToPackedDate(invalid));

    CPackedDate holder;
    holder.SetYear(2001);
    holder.SetMonth(9);
    holder.SetDay(11);
    EXPECT_EQ((2001u << 16) | (9u << 8) | 11u, holder.Get());
    // Changing the month must replace its old bits and leave year and day alone; merely combining
    // 9 and 10 with a bitwise or would give 11.
    holder.SetMonth(10);
    EXPECT_EQ(2001, holder.GetYear());
    EXPECT_EQ(10, holder.GetMonth());
    EXPECT_EQ(11, holder.GetDay());
}

TEST(KestrinDBHelpers, GuidTextsAndSmallHelpers)
{
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(NewGuidString(), form));
    EXPECT_TRUE(std::regex_match(NewGuidText(), form));
    EXPECT_NE(NewGuidString(), NewGuidString());
    // The four 32-bit values are written high digits first; the second and third are split into
    // halves, so 0x89ABCDEF appears as 89ab-cdef.
    EXPECT_EQ("01234567-89ab-cdef-0011-223344556677", FormatGuid(0x01234567, 0x89ABCDEF, 0x00112233, 0x44556677));

    EXPECT_EQ("", FormatNumberList({}));
    EXPECT_EQ("5", FormatNumberList({5}));
    EXPECT_EQ("5,-9,12", FormatNumberList({5, -9, 12}));
    EXPECT_TRUE(ListContains({1, 2}, 2));
    EXPECT_FALSE(ListContains({}, 2));
    // 0 and 6 lie just outside the accepted range of 1 to 5.
    for (int code : {0, 1, 5, 6})
        EXPECT_EQ(code >= 1 && code <= 5, IsValidSubtypeCode(code)) << code;
    EXPECT_TRUE(IsCodeInRange0To7(7));
    EXPECT_FALSE(IsCodeInRange0To7(8));
    EXPECT_TRUE(IsCodeInRange0To19(19));
    EXPECT_FALSE(IsCodeInRange0To19(20));
}
