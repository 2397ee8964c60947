// The SQL text helpers, the conversion of foreign exceptions, and the shared entity operations.
#include "platform/devkitcx/CCXException.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/objects/RepDBSimpleQuerySet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using QVFC::LDate;
using QVFC::LIdent;
using QVFC::LString;

// Drives the helpers that turn identifiers, numbers and dates into SQL text, then the conversion
// of whatever exception is in flight into a repository exception. The first two tests run tables
// of inputs against exact text. The last raises one exception of each kind through Converted and
// compares type, codes, text and origin.
TEST(SqlText, ValuesBecomeSqlText)
{
    // Four 0xFF bytes read as a signed 32-bit number give -1, as does 4294967295. Two bytes such
    // as "ab" do not make a number and give 0.
    const unsigned char max[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const char bytes[2] = {0x0A, static_cast<char>(0xFF)};
    struct Case {
        CString text;
        const char* expected;
    } cases[] = {
        {SqlText(LIdent()), "0"},
        {SqlText(LIdent(42)), "42"},
        {SqlText(LIdent(reinterpret_cast<const char*>(max), 4)), "-1"},
        {SqlText(LIdent("ab", 2)), "0"},
        {SqlHexText(LIdent()), "''"},
        {SqlHexText(LIdent(bytes, 2)), "'0AFF'"},
        {SqlText(4294967295UL), "-1"},
        {SqlText(-5), "-5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.text.str());
}

TEST(SqlText, DatesGoBothWays)
{
    // The zone is pinned so the expected texts do not depend on the machine; tzset makes the C
    // library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"2024-03-05 14:07:09", "'2024-03-05 14:07:09'"},
        {"2024-03-05", "'2024-03-05 00:00:00'"},
        {"", "'1900-01-01 00:00:00'"},
        {"2024-03-05 14:07:0", "'2024-03-05 14:07:00'"},
        {"2024-xx-05 14:07:09", "'2023-12-05 14:07:09'"}, // month 0 is December of the year before
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SqlText(ParseSqlDate(c.text)).str()) << c.text;
    COleDateTime ole(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ("'2024-03-05 14:07:09'", SqlText(LDateFromOleDate(ole)).str());
    unsetenv("TZ");
    tzset();
}

namespace {
// The conversion runs inside the inner handler, while the foreign exception is still current; what
// it throws leaves that handler and is caught by the outer one.
QVDB::Exception Converted(void (*raise)())
{
    try {
        try {
            raise();
        } catch (...) {
            ConvertCurrentException("Origin::Op");
        }
    } catch (const QVDB::Exception& e) {
        return e;
    }
    ADD_FAILURE() << "nothing was raised";
    return {};
}
} // namespace

TEST(SqlText, ForeignExceptionsBecomeRepositoryExceptionsByKind)
{
    // An exception that is already a repository one keeps its own origin, not "Origin::Op".
    const QVDB::Exception passed =
        Converted([] { QVDB::ThrowApplEx("IRepository::_CheckVersion", 16, 0, "refused"); });
    EXPECT_EQ(QVDB::Exception::eAppl, passed.Type());
    EXPECT_EQ(16, passed.ErrorCode());
    EXPECT_EQ("IRepository::_CheckVersion", passed.Origin());

    // The foreign code 7 arrives as the native code, while the error code is 1; a standard
    // exception below gets error code 0.
    const QVDB::Exception cx = Converted([] { throw CCXException(7, "cx text", "detail", "file", 1); });
    EXPECT_EQ(QVDB::Exception::eSystem, cx.Type());
    EXPECT_EQ(1, cx.ErrorCode());
    EXPECT_EQ(7, cx.NativeCode());
    EXPECT_EQ("cx text", cx.Info());
    EXPECT_EQ("Origin::Op", cx.Origin());

    const QVDB::Exception framework = Converted([] { throw std::runtime_error("framework text"); });
    EXPECT_EQ(QVDB::Exception::eSystem, framework.Type());
    EXPECT_EQ(0, framework.ErrorCode());
    EXPECT_EQ("framework text", framework.Info());

    const QVDB::Exception unknown = Converted([] { throw 3; });
    EXPECT_EQ(QVDB::Exception::eUnknown, unknown.Type());
    EXPECT_EQ("Origin::Op", unknown.Origin());
}
