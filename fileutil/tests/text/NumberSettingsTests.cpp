/*
 * Checks the number settings kept in the registry and the CDecimal class that parses, checks and
 * writes numbers by them. Parsed text becomes a whole count of thousandths with a separate sign,
 * and each of the three kinds, currency, decimal and integer, has its own rules for fraction
 * digits. The settings choose the separators, so the tests write registry values before they make
 * the numbers that depend on them. Tables list the input next to the exact mantissa or text
 * expected.
 */
#include "fileutil/text/CCustPropSettings.h"
#include "fileutil/text/CDecimal.h"

#include "foundation/settings/LRegKey.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

namespace {
const char* const kSection = "SOFTWARE\\Quorvane\\Talmer Quorvane\\CustomPropertySettings";

// Builds a number straight from mantissa and scale, without the parser, so the formatting tests do
// not depend on parsing: 1234500 with scale 3 is 1234.5.
CDecimal Value(uint64_t mantissa, int scale, bool negative = false)
{
    DECIMAL d;
    d.Lo64 = mantissa;
    d.scale = static_cast<BYTE>(scale);
    d.sign = negative ? DECIMAL_NEG : 0;
    return CDecimal(d);
}
} // namespace

TEST(CCustPropSettings, DefaultsTableAndSave)
{
    TempHome home;
    CCustPropSettings s;
    s.Load(nullptr);
    int expected[] = {1, 2, 1, 2, 1};
    for (int i = 0; i < 5; ++i) {
        int v = -1;
        ASSERT_TRUE(s.GetInt(i, &v));
        EXPECT_EQ(v, expected[i]);
    }
    std::string symbol;
    ASSERT_TRUE(s.GetString(6, &symbol));
    EXPECT_EQ(symbol, "$");
    int v = 42;
    // Index 6 holds a string and index 0 an integer. Asking for the wrong type gives false and
    // leaves the caller's variable as it was.
    EXPECT_FALSE(s.GetInt(6, &v));
    EXPECT_EQ(v, 42);
    EXPECT_FALSE(s.GetString(0, &symbol));
    // An index past the table has no value name, but still gets a default integer, 7.
    EXPECT_EQ(CCustPropSettings::GetDefaultInt(9), 7);
    EXPECT_EQ(CCustPropSettings::GetValueName(9), nullptr);
    EXPECT_TRUE(CCustPropSettings::IsReadOnly(5));
    EXPECT_STREQ(CCustPropSettings("Alpha").GetSectionName(), "CaseCustomPropertySettings\\Alpha");

    s.Save(nullptr);
    QVFC::LRegKey key(HKEY_CURRENT_USER, kSection);
    QVFC::LRegValueMap values;
    key.EnumValues(values);
    // Six values are written, and PEXImportAll is left out of them.
    EXPECT_EQ(values.size(), 6u);
    EXPECT_EQ(values.count("PEXImportAll"), 0u);

    key.WriteInt("DecimalSeparatorsDecimal", 1);
    key.WriteString("CurrencySymbol", "EUR ");
    // A second object is loaded because the changes were made in the registry behind the back of
    // the first.
    CCustPropSettings edited;
    edited.Load(nullptr);
    edited.GetInt(3, &v);
    EXPECT_EQ(v, 1);
    edited.GetString(6, &symbol);
    EXPECT_EQ(symbol, "EUR ");
}

TEST(CDecimal, ParsingStoresThousandths)
{
    TempHome home;
    // Extra fraction digits are cut, not rounded: currency keeps two, so 12.345 gives 12340,
    // decimal keeps three, so 1.2345 gives 1234, and integer keeps none. With several points the
    // last one starts the fraction: 1.2.3 is read as 12.3, or 12300. A zero never carries a sign,
    // and a number that is too large stops at the limit with its sign kept.
    struct Case {
        int kind;
        const char* text;
        uint64_t mantissa;
        bool negative;
    } cases[] = {
        {CDecimal::kDecimal, "-0", 0, false},
        {CDecimal::kDecimal, "(0)", 0, false},
        {CDecimal::kCurrency, "12", 12000, false},
        {CDecimal::kCurrency, "12.345", 12340, false},
        {CDecimal::kCurrency, "$1,234.5", 1234500, false},
        {CDecimal::kCurrency, "($12.34)", 12340, true},
        {CDecimal::kDecimal, "1.2345", 1234, false},
        {CDecimal::kDecimal, "1.2.3", 12300, false},
        {CDecimal::kDecimal, "-7.5", 7500, true},
        {CDecimal::kInteger, "1234.9", 1234000, false},
        {CDecimal::kInteger, "", 0, false},
        // Beyond the 18 digits of the stored column the number stays at the largest one.
        {CDecimal::kDecimal, "999999999999999.999", 999999999999999999ULL, false},
        {CDecimal::kDecimal, "99999999999999999999999999.5", 999999999999999999ULL, false},
        {CDecimal::kInteger, "-123456789012345678901", 999999999999999999ULL, true},
    };
    for (const auto& c : cases) {
        CDecimal d;
        if (c.kind == CDecimal::kCurrency)
            d.FromCurrencyString(c.text);
        else if (c.kind == CDecimal::kDecimal)
            d.FromDecimalString(c.text);
        else
            d.FromIntegerString(c.text);
        EXPECT_EQ(d.Lo64, c.mantissa) << c.text;
        // The scale stays 3 for each kind, even where fewer fraction digits are kept.
        EXPECT_EQ(d.scale, 3) << c.text;
        EXPECT_EQ(d.sign != 0, c.negative) << c.text;
    }
}

TEST(CDecimal, Formatting)
{
    TempHome home;
    // Currency text shows two fraction digits and decimal text at least one, with further trailing
    // zeros dropped: 1234500 thousandths give 1,234.50 and 1,234.5. Integer text cuts the
    // fraction. A scale of 0 adds no fraction digits.
    struct Case {
        CDecimal value;
        const char* currency;
        const char* decimal;
        const char* integer;
    } cases[] = {
        {Value(1234500, 3), "$1,234.50", "1,234.5", "1,234"},
        {Value(12340, 3, true), "($12.34)", "(12.34)", "(12)"},
        {Value(0, 3), "$0.00", "0.0", "0"},
        {Value(12000, 3), "$12.00", "12.0", "12"},
        {Value(120, 0), "$120", "120", "0"},
        {Value(1234567500, 3), "$1,234,567.50", "1,234,567.5", "1,234,567"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.value.ToCurrencyString(), c.currency);
        EXPECT_EQ(c.value.ToDecimalString(), c.decimal);
        EXPECT_EQ(c.value.ToIntegerString(), c.integer);
    }
    CDecimal negative = Value(1234000, 3, true);
    // The flag replaces the brackets with a leading minus in currency text, while integer text
    // keeps its brackets.
    negative.m_bMinusSign = true;
    EXPECT_EQ(negative.ToIntegerString(), "(1,234)");
    EXPECT_EQ(negative.ToCurrencyString(), "-$1,234.00");

    CDecimal fraction = Value(1234567, 3);
    EXPECT_EQ(fraction.ToIntegerString(), "1,234");
    EXPECT_EQ(fraction.Lo64, 1234567u); // writing changes nothing
}

TEST(CDecimal, CommaSettingsReadAndWriteCommaFractions)
{
    TempHome home;
    QVFC::LRegKey key(HKEY_CURRENT_USER, kSection);
    // Code 1 stands for a comma and 2 for a point, so these two writes swap the default separators
    // of decimal text. They come before the first CDecimal is made, so each number below sees
    // them.
    key.WriteInt("ThousandsSeparatorsDecimal", 2);
    key.WriteInt("DecimalSeparatorsDecimal", 1);
    key.WriteInt("ThousandsSeparatorsInteger", 9); // out of range: none
    CDecimal d;
    EXPECT_EQ(Value(1234500, 3).ToDecimalString(), "1.234,5");
    EXPECT_EQ(Value(12000, 3).ToDecimalString(), "12,0");
    EXPECT_EQ(Value(1234000, 3).ToIntegerString(), "1234");
    d.FromDecimalString("12,5");
    EXPECT_EQ(d.Lo64, 12500u);
    d.FromDecimalString("1.234,56");
    EXPECT_EQ(d.Lo64, 1234560u);
    std::string text = "1234,5";
    // Reformat parses the text and writes it back in place, here adding the thousands point.
    d.Reformat(CDecimal::kDecimal, text);
    EXPECT_EQ(text, "1.234,5");
}

TEST(CDecimal, ValidationAndNormalForm)
{
    TempHome home;
    CDecimal d;
    // Checking is stricter than parsing: currency 1.234 is refused here although the parser would
    // cut it. At most 15 digits may stand before the fraction, which with three fraction digits
    // fills the 18 of the stored number.
    struct Case {
        int kind;
        const char* text;
        bool valid;
    } cases[] = {
        {CDecimal::kInteger, "1.5", false},
        {CDecimal::kInteger, "1234567890123456", false},
        {CDecimal::kDecimal, "1234567890123456", false},
        {CDecimal::kCurrency, "$123,456,789,012,345.12", true},
        {CDecimal::kCurrency, "1.234", false},
        {CDecimal::kDecimal, "(1.5)", true},
        {CDecimal::kDecimal, "1-5", false},
        {CDecimal::kDecimal, "1.5x", false},
        {CDecimal::kDecimal, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.IsValidText(c.kind, c.text), c.valid) << c.text;

    // Brackets become a minus, grouping is removed and a negative zero loses its sign, but -0.5
    // keeps it. A result of false does not mean that the output is untouched: 1.2345 as currency
    // still yields 1.23, while the unsupported kind 4 leaves the old text.
    struct Norm {
        const char* text;
        int kind;
        bool ok;
        const char* out;
    } norms[] = {
        {"(12.5)", CDecimal::kDecimal, true, "-12.5"},
        {"-0", CDecimal::kInteger, true, "0"},
        {"-0.5", CDecimal::kDecimal, true, "-0.5"},
        {"1,234", CDecimal::kInteger, true, "1234"},
        {"1.2345", CDecimal::kCurrency, false, "1.23"},
        {"()", CDecimal::kDecimal, true, ""},
        {"5", 4, false, "unchanged"},
    };
    for (const auto& n : norms) {
        std::string out = "unchanged";
        EXPECT_EQ(CDecimal::Normalize(n.text, n.kind, out), n.ok) << n.text;
        EXPECT_EQ(out, n.out) << n.text;
    }
}
