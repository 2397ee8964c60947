// The report vocabulary's conversions as tables of cases, with their failure answers and logs.
#include "kestrindb/core/TypeEnums.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

namespace {
// Pins the conversions between report kinds, TVR report types, navigation kinds, content types,
// data types and document kinds to literal numbers, so a renumbered value fails a test. The tests
// walk tables of cases and then count the error lines the failures left in the home's sink. Logged
// matches part of a line, so a message without its ending counts all its variants. Each test has
// its own fixture, so counts don't carry over.
struct ReportTypes : ::testing::Test {
    int Logged(const std::string& text) const { return kestrintest::CountLines(*home.sink, text, CXLOG_ERROR); }
    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
};
using DT = CKestrinDataTypes::DataType;
} // namespace

TEST_F(ReportTypes, NamesAndContentViewNumbers)
{
    EXPECT_STREQ("AutoTag Report", ESmartReportType::ToString(eAutoTagReport));
    EXPECT_STREQ("Designations List Report", ESmartReportType::ToString(eDesignationsListReport));
    // An unknown value must give an empty string and not null, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ("", ESmartReportType::ToString(static_cast<EReportType>(16)));
    EXPECT_EQ(1, Logged("ESmartReportType::ToString does not support value 16"));

    // The index is the TVR type and the entry the report kind it gives: TVR type 3 gives report
    // 13.
    const int from[] = {0, 1, 3, 13, 11, 4, 5};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(from[n], ESmartReportType::FromTVRReportType(static_cast<ETVRReportType>(n))) << n;
    EXPECT_EQ(0, ESmartReportType::FromTVRReportType(static_cast<ETVRReportType>(7)));
    EXPECT_EQ(1, Logged("TVR Report type cannot be converted to Kestrin report type: 7"));

    // Several reports share one TVR type, so the way back can lose the kind: reports 4 and 7 both
    // give 5, but 5 gives back only 4.
    const struct {
        int report, tvr;
    } to[] = {{0, 0}, {1, 1}, {3, 2}, {4, 5}, {5, 6}, {7, 5}, {9, 3}, {11, 4}, {13, 3}, {14, 4},
              {2, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {15, 0}};
    for (const auto& c : to)
        EXPECT_EQ(c.tvr, ESmartReportType::ToTVRReportType(static_cast<EReportType>(c.report))) << c.report;
    EXPECT_EQ(1, Logged("Kestrin report type cannot be converted to TVR report type: Designations List Report"));
    // The message without a name matches all six failing rows: 2, 6, 8, 10, 12 and 15. Report 0
    // also gives 0 but logs nothing.
    EXPECT_EQ(6, Logged("Kestrin report type cannot be converted to TVR report type: "));

    ESmartReportType r;
    EXPECT_TRUE(r.IsNone());
    r = eCaseReport;
    EXPECT_FALSE(r.IsNone());
    EXPECT_TRUE(r == ESmartReportType(eCaseReport));
    EXPECT_EQ(eCaseReport, static_cast<EReportType>(r));
}

TEST_F(ReportTypes, NavigationKinds)
{
    // These pairs must hold in both directions. Navigation kind 6 is left out because it has no
    // data type.
    const struct {
        int data, nav;
    } pairs[] = {{0, 1}, {12, 2}, {19, 3}, {20, 4}, {21, 5}, {22, 7}, {16, 8}, {36, 9}};
    for (const auto& p : pairs) {
        EXPECT_EQ(p.nav, ToNavReportType(static_cast<DT>(p.data)));
        EXPECT_EQ(p.data, NavReportTypeToDataType(static_cast<ENavReportType>(p.nav)));
    }
    EXPECT_EQ(0, ToNavReportType(static_cast<DT>(17)));
    EXPECT_EQ(1, Logged("eDataType(17) to ENavReportType is not supported"));
    // The failure answer here is 6. Zero would be ambiguous, as it is the data type of navigation
    // kind 1.
    EXPECT_EQ(6, NavReportTypeToDataType(static_cast<ENavReportType>(6)));
    EXPECT_EQ(1, Logged("ENavReportType(6)"));

    const struct {
        int doc, nav;
    } docs[] = {{1, 1}, {27, 1}, {2, 2}, {28, 2}, {29, 3}, {22, 4}, {31, 5}, {30, 6}, {24, 7},
                {8, 8}, {12, 9}, {25, 10}, {32, 13}, {0, 0}, {26, 0}, {33, 0}};
    for (const auto& d : docs)
        EXPECT_EQ(d.nav, DocTypeToNavReportType(static_cast<EDocType>(d.doc))) << d.doc;
    EXPECT_EQ(1, Logged("EDocType(26) to ENavReportType is not supported"));
    EXPECT_EQ(1, Logged("EDocType(33) to ENavReportType is not supported"));

    EXPECT_EQ(12, MainContentTypeToDataType(static_cast<ETVRContentType>(4)));
    EXPECT_EQ(55, MainContentTypeToDataType(static_cast<ETVRContentType>(7)));
    EXPECT_EQ(6, DataTypeToMainContentType(static_cast<DT>(20)));
    EXPECT_EQ(16, DataTypeToMainContentType(static_cast<DT>(21)));
    EXPECT_EQ(7, MainContentTypeToDocType(static_cast<ETVRContentType>(6)));
    EXPECT_EQ(0, MainContentTypeToDocType(static_cast<ETVRContentType>(10)));
}

TEST_F(ReportTypes, DocumentKindsOfAReport)
{
    using V = std::vector<int>;
    // Kind order matters, and a failing row expects none.
    const struct {
        int report;
        int type; // a data type, or -nav for a navigation kind without one
        bool ok;
        V kinds;
    } cases[] = {
        {1, 12, true, {15, 14}}, {4, 0, true, {1, 11}},  {13, 21, true, {10}}, {13, 0, false, {}},
        {6, 0, false, {}},       {2, -6, true, {30}},    {8, 16, true, {8}},   {8, 36, true, {12}},
        {5, 22, true, {24}},     {11, 20, false, {}},    {10, 17, true, {1, 25}}, {15, 0, true, {1, 32}},
        {9, 0, false, {}},       {16, 0, false, {}},     {1, -10, false, {}},
    };
    for (const auto& c : cases) {
        // The 99 already in the vector shows that kinds are appended: report 1 with data type 12
        // must leave 99, 15, 14, and a refused pair just 99.
        std::vector<EDocType> out{static_cast<EDocType>(99)};
        // The sign picks the overload: -6 calls the navigation one with 6, while 0 counts as a
        // data type.
        const bool ok = c.type >= 0 ? ToDocTypes(static_cast<EReportType>(c.report), static_cast<DT>(c.type), out)
                                    : ToDocTypes(static_cast<EReportType>(c.report), static_cast<ENavReportType>(-c.type), out);
        EXPECT_EQ(c.ok, ok) << c.report << "/" << c.type;
        V expected{99};
        expected.insert(expected.end(), c.kinds.begin(), c.kinds.end());
        EXPECT_EQ(expected, V(out.begin(), out.end())) << c.report << "/" << c.type;
    }
    // The case passed data type 0, but the message names navigation kind 1, the kind that data
    // type converts to.
    EXPECT_EQ(1, Logged("EReportType(6) and NavType(1) To EDocType is not supported"));
}
