/*
 * Runs each table row, two texts and an expected sign, through one of the two text comparators in
 * both argument orders. The decimal table covers exact order and where texts that are no numbers
 * sort; the GUID table covers spellings of one GUID and the byte order used for everything else.
 */
#include "platform/ado/sqlite/ValueCollations.h"

#include <gtest/gtest.h>

#include <string>

using namespace ado;

namespace {

int Sign(int v)
{
    // Only the direction counts, so a comparator may return any magnitude: -7 gives 0 - 1 = -1.
    return (v > 0) - (v < 0);
}

struct Case {
    const char* a;
    const char* b;
    int sign;
};

void Check(int (*compare)(const char*, size_t, const char*, size_t), const Case& c)
{
    const std::string a = c.a, b = c.b;
    EXPECT_EQ(c.sign, Sign(compare(a.data(), a.size(), b.data(), b.size()))) << a << " vs " << b;
    // Swapped arguments must give the opposite sign, and 0 stays 0; a sort or index relies on this
    // symmetry.
    EXPECT_EQ(-c.sign, Sign(compare(b.data(), b.size(), a.data(), a.size()))) << b << " vs " << a;
}

} // namespace

TEST(ValueCollations, DecimalsCompareAsExactNumbers)
{
    const Case cases[] = {
        {"9", "10", -1},
        {"-10", "-9.5", -1},
        {"-9.5", "0", -1},
        {"0", "-0.000", 0},
        {"5", "5.000", 0},
        {"+5", "5", 0},
        {"005.10", "5.1", 0},
        {"0.005", "0.05", -1},
        {"-0.005", "-0.05", 1},
        {".5", "0.5", 0},
        {"1e1", "10", 0},
        {"1.5E-1", "0.15", 0},
        {" 7 ", "7", 0},
        // 19 digits, one apart in the last: a double could not tell them apart.
        {"9223372036854775806", "9223372036854775807", -1},
        {"1234567890123456.789", "1234567890123456.788", 1},
        {"-9999999999999999999", "-9999999999999999998", -1},
        // Texts that are no numbers come after every number, among themselves by their bytes.
        {"abc", "99999", 1},
        {"abc", "abd", -1},
        {"", "0", 1},
        {"-", "1", 1},
        {"1e", "1", 1},
        {"1.2.3", "1", 1},
    };
    for (const Case& c : cases)
        Check(CompareDecimalText, c);
}

TEST(ValueCollations, GuidsCompareWithoutBracesOrCase)
{
    // In the byte-order rows '{' (0x7B) sorts after both 'a' and '6', hence 1; the last text opens
    // a brace without closing it, so it is compared as written.
    const Case cases[] = {
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "6f9619ff-8b86-d011-b42d-00c04fc964ff", 0},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF", "{6f9619ff-8b86-d011-b42d-00c04fc964ff}", 0},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FE}", "6F9619FF-8B86-D011-B42D-00C04FC964FF", -1},
        {"00000000-0000-0000-0000-000000000001", "{00000000-0000-0000-0000-000000000000}", 1},
        // Not GUIDs: compared as written, braces and case included.
        {"{abc}", "abc", 1},
        {"abc", "ABC", 1},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF", "6F9619FF-8B86-D011-B42D-00C04FC964FF", 1},
    };
    for (const Case& c : cases)
        Check(CompareGuidText, c);
}
