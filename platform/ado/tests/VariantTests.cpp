/*
 * Checks date text against OLE day numbers in both directions, then conversions and equality
 * between kinds, then texts that a value only points at. The last test changes the pointed-at
 * buffer between steps, so what a value prints shows whether it still reads that buffer or holds a
 * text of its own.
 */
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoVariant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ado;

TEST(Variant, OleDatesConvertBothWays)
{
    struct Case {
        const char* iso;
        // Days since 1899-12-30, with the time as the fraction. Before that day the fraction still
        // counts forward from midnight: 06:00 on the 29th is day -1 with 0.25 added in magnitude,
        // so -1.25 and not -0.75.
        double ole;
    } cases[] = {
        {"1899-12-30 00:00:00", 0.0},
        {"1900-01-01 00:00:00", 2.0},
        {"2000-01-01 12:00:00", 36526.5},
        {"1899-12-29 06:00:00", -1.25},
        {"2024-02-29 23:59:59", 45351.0 + 86399.0 / 86400.0},
    };
    for (const Case& c : cases) {
        double d = 0;
        ASSERT_TRUE(ParseIsoDate(c.iso, &d)) << c.iso;
        // The tolerance of 1e-9 day is about 0.09 ms, far below the one second the text can show.
        EXPECT_NEAR(d, c.ole, 1e-9) << c.iso;
        EXPECT_EQ(FormatIsoDate(c.ole), c.iso);
    }
    double d = 0;
    EXPECT_TRUE(ParseIsoDate("2024-03-05T14:07:09.250", &d));
    // The quarter second is accepted on input but does not appear in the formatted text.
    EXPECT_EQ(FormatIsoDate(d), "2024-03-05 14:07:09");
    EXPECT_TRUE(ParseIsoDate("2024-03-05", &d));
    EXPECT_EQ(FormatIsoDate(d), "2024-03-05 00:00:00");
    for (const char* bad : {"", "2024-13-01", "05/03/2024", "2024-03-05 14", "2024-03-05X", "2024-03-05 24:00:00",
                            "2024-03-32 00:00:00", "2024-03-05 14:60:00"})
        EXPECT_FALSE(ParseIsoDate(bad, &d)) << bad;
    // Texts beside the stored form read as they always did.
    const struct {
        // One-digit parts, a leading space and missing seconds are accepted; a trailing Z leaves
        // the hour as it is, and year 0099 stays 99.
        const char* text;
        const char* read;
    } loose[] = {
        {"2024-03-05 14:07", "2024-03-05 14:07:00"},
        {" 2024-03-05", "2024-03-05 00:00:00"},
        {"2024-3-5 4:07:09", "2024-03-05 04:07:09"},
        {"2024-03-05T14:07:09Z", "2024-03-05 14:07:09"},
        {"0099-01-31 01:02:03", "0099-01-31 01:02:03"},
    };
    for (const auto& c : loose) {
        ASSERT_TRUE(ParseIsoDate(c.text, &d)) << c.text;
        EXPECT_EQ(FormatIsoDate(d), c.read) << c.text;
    }
}

TEST(Variant, ConvertsAndComparesByKind)
{
    EXPECT_EQ(Variant("42").ToLong(), 42);
    EXPECT_EQ(Variant(int64_t(1) << 40).ToInt64(), int64_t(1) << 40);
    EXPECT_EQ(Variant::Decimal("-12.50").ToDouble(), -12.5);
    EXPECT_EQ(Variant(true).ToString(), "True");
    EXPECT_TRUE(Variant("true").ToBool());
    EXPECT_EQ(Variant::Null().ToString(), "");
    EXPECT_THROW(Variant::Null().ToLong(), ComError);
    EXPECT_THROW(Variant("12abc").ToLong(), ComError);
    EXPECT_EQ(Variant::Null(), Variant::Null());
    // Equality looks at the kind too, so a number never equals the text that spells it, whereas
    // two nulls are equal, unlike in SQL.
    EXPECT_NE(Variant(1), Variant("1"));
    EXPECT_EQ(Variant::Binary({0, 1, 2}).ToBytes().size(), 3u);
}

// A text a record set hands out where its row holds it reads as the same text owned, by every
// conversion; a copy owns its text, and so does the view once read through Text().
TEST(Variant, ATextReadInPlaceReadsAsTheTextAndItsCopiesKeepIt)
{
    // Runs the conversions in a fixed order on the same object and records a failure as "raises;",
    // so two values match only if they also fail in the same places.
    const auto read = [](const Variant& v) {
        std::string out;
        const std::function<std::string()> reads[] = {
            [&] { return std::to_string(v.ToInt64()); },  [&] { return std::to_string(v.ToDouble()); },
            [&] { return std::to_string(v.ToBool()); },   [&] { return std::to_string(v.ToDate()); },
            [&] { return v.ToString() + "|" + v.Text(); }, [&] { return std::to_string(v.ToBytes().size()); },
        };
        for (const auto& r : reads) {
            try {
                out += r() + ";";
            } catch (const ComError&) {
                out += "raises;";
            }
        }
        return out;
    };
    for (const char* text : {"42", "-1.5", "true", "2024-01-02 03:04:05", "name number 12345", "x"}) {
        std::string bytes = text;
        // Each call gives a new view on the same buffer, so bytes must outlive the views and be
        // edited only in place, without reallocating.
        const auto view = [&bytes] {
            Variant v;
            v.SetTextView(VT_BSTR, bytes.data(), static_cast<uint32_t>(bytes.size()));
            return v;
        };
        Variant unread = view(), copied(unread), assigned;
        assigned = unread;
        // None of the texts starts with '#', so this edit is visible in whatever still reads the
        // buffer; the copies must be made before it.
        bytes[0] = '#';
        EXPECT_EQ(unread.ToString(), bytes) << text; // a view reads the bytes as they are now
        EXPECT_EQ(copied.ToString(), text);
        EXPECT_EQ(assigned.ToString(), text);
        // Puts the first character back, since the views made below are compared with the original
        // text.
        bytes[0] = text[0];
        EXPECT_EQ(view(), Variant(text)) << text;
        EXPECT_EQ(Variant(text), view()) << text;
        EXPECT_EQ(view().vt(), VT_BSTR);
        Variant converted = view();
        EXPECT_EQ(read(converted), read(Variant(text))) << text;
        bytes[0] = '#'; // converted above: the view owns its text now
        EXPECT_EQ(converted.ToString(), text);
        converted.SetInt32(7);
        EXPECT_EQ(converted.ToString(), "7");
    }
}
