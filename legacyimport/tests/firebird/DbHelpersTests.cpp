// The Firebird back end's helpers that need no database: the client error table, the text
// forms of identifiers, numbers and dates, and timestamps as local time.
#include "legacyimport/firebird/DbHelpers.h"
#include "legacyimport/firebird/DbIdentity.h"
#include "legacyimport/firebird/LTransactionHandle.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

namespace {

// Checks the choice of the repository code, and that the client's own code and message survive the
// conversion.
TEST(FirebirdHelpers, ClientErrorsBecomeRepositoryExceptionsByTable)
{
    // The rows give the client's SQL code, its status and the expected repository code. For -902
    // the status decides: 335544344 gives 21 but 335544721 gives 20. Most other rows go by the SQL
    // code alone, with an edge between -899, which gives 8, and -900, which gives 12.
    struct Case {
        int sqlCode;
        intptr_t status;
        int32_t code;
    } cases[] = {
        {100, 0, 8},
        {-530, 335544466, 9},
        {-616, 0, 10},
        {-803, 335544665, 11},
        {-1, 0, 8},
        {-206, 335544569, 8},
        {-899, 0, 8},
        {-901, 335544721, 20},
        {-902, 335544344, 21},
        {-902, 335544721, 20},
        {-900, 0, 12},
        {0, 0, 12},
        {-913, 335544336, 12},
    };
    for (const Case& c : cases) {
        try {
            // The exception names Statement::Execute as its own origin; the result must carry the
            // caller's name instead.
            FBDB::ThrowIBPPEx("IBusinessFactory::Count", ibpp::Exception("Statement::Execute", "the message", c.sqlCode, c.status));
            ADD_FAILURE();
        } catch (const QVDB::Exception& e) {
            EXPECT_EQ(QVDB::Exception::eSystem, e.Type());
            EXPECT_EQ(c.code, e.ErrorCode()) << c.sqlCode << " " << c.status;
            EXPECT_EQ(c.sqlCode, e.NativeCode());
            EXPECT_EQ("IBusinessFactory::Count", e.Origin());
            EXPECT_EQ("the message", e.Info());
        }
    }
    try {
        // A null origin must come out as empty text.
        FBDB::ThrowIBPPEx(nullptr, ibpp::Exception("", "m", -803, 0));
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("", e.Origin());
    }
}

// db_ident2text gives a quoted literal to be placed in SQL, db_ident2hex the bare digits to be
// bound as a parameter.
TEST(FirebirdHelpers, TextForms)
{
    EXPECT_EQ("''", FBDB::db_ident2text(QVFC::LIdent()));
    EXPECT_EQ("", FBDB::db_ident2hex(QVFC::LIdent()));
    // The zero byte must not end the identifier, hence the explicit length of 4. The bytes above
    // 0x7F would show a sign extension, which could print FF as FFFFFFFF.
    const char bytes[] = {'\x0a', '\xbc', '\x00', '\xff'};
    EXPECT_EQ("'0ABC00FF'", FBDB::db_ident2text(QVFC::LIdent(bytes, 4)));
    EXPECT_EQ("0ABC00FF", FBDB::db_ident2hex(QVFC::LIdent(bytes, 4)));
    EXPECT_EQ("-42", FBDB::db_int2text(-42));
    EXPECT_EQ("2147483647", FBDB::db_int2text(2147483647));
    // LDate counts years from 1900 and months from 0, so 109 and 2 stand for March 2009. Single
    // digits are padded with a zero.
    EXPECT_EQ("'2009-03-01 07:05:09'", FBDB::db_date2text(QVFC::LDate(109, 2, 1, 7, 5, 9)));
}

TEST(FirebirdHelpers, TimestampsAreLocalTime)
{
    // Summer and winter dates: the fields stay the local wall-clock time either way.
    for (int month : {1, 7}) {
        // Timestamp counts months from 1 and LDate from 0, so January goes from 1 to 0 and July
        // from 7 to 6.
        const ibpp::Timestamp stamp(2010, month, 15, 13, 45, 30);
        const QVFC::LDate date = FBDB::db_timestamp2date(stamp);
        EXPECT_EQ(2010, date.Year());
        EXPECT_EQ(month - 1, date.Month());
        EXPECT_EQ(15, date.Day());
        EXPECT_EQ(13, date.Hour());
        EXPECT_EQ(45, date.Minute());
        EXPECT_EQ(30, date.Second());
        // The way back must give the same stamp; an hour gained or lost to summer time would show
        // here.
        EXPECT_EQ(stamp, FBDB::db_date2timestamp(date));
    }
}

// The kind has to be checked before the handle is used.
TEST(FirebirdHelpers, IdentityOfAnUnknownKindRunsNothing)
{
    // A handle with no database: any statement would fail as a client error, not with code 13.
    FBDB::LTransactionHandle handle;
    for (int kind : {0, 4, -1}) {
        try {
            FBDB::db_identity(handle, kind);
            ADD_FAILURE();
        } catch (const QVDB::Exception& e) {
            EXPECT_EQ(QVDB::Exception::eMisc, e.Type());
            EXPECT_EQ(13, e.ErrorCode());
            EXPECT_EQ("db_identity", e.Origin());
        }
    }
}

} // namespace

#include "legacyimport/firebird/LIdentFactoryImpl.h"

namespace {

// Two digits make one byte, and empty text gives an empty identifier.
QVFC::LIdent Hex(const char* text)
{
    QVFC::LIdent ident;
    ident.AssignHex(text);
    return ident;
}

// The counter sits in positions 4 to 7 with its lowest byte at 7, and the kind decides what
// happens when it overflows.
TEST(FirebirdIdentities, CounterStepsByKind)
{
    // In the third row position 7 goes from ff to 00 and carries into position 6, while the last
    // byte stays. Kinds 2, 3 and 10 wrap to zero without touching position 3. Kind 1 adds one to
    // position 3, but the carry ends there: 010203ff with a full counter becomes 01020300, and
    // position 2 keeps its 03.
    struct Case {
        const char* before;
        int32_t kind;
        const char* after;
    } cases[] = {
        // Nine bytes: position 8 never changes.
        {"000000000000000077", 2, "000000000000000177"},
        {"0000000000000000ff", 2, "0000000000000001ff"},
        {"00000000000000ff00", 2, "000000000000010000"},
        // Positions 4 to 7 all 0xFF: users wrap, business entities carry into position 3.
        {"010203aaffffffff09", 2, "010203aa0000000009"},
        {"010203aaffffffff09", 1, "010203ab0000000009"},
        {"01020304ffffffff", 3, "0102030400000000"},
        {"01020304ffffffff", 10, "0102030400000000"},
        {"010203ffffffffff", 1, "0102030000000000"},
        {"0000000000000000", 1, "0000000000000001"},
    };
    for (const Case& c : cases) {
        QVFC::LIdent ident = Hex(c.before);
        // The identifier is changed in place.
        FBDB::LIdentFactoryImpl::Increment(ident, c.kind);
        EXPECT_EQ(Hex(c.after).ToHexString(), ident.ToHexString()) << c.before << " kind " << c.kind;
    }
    // Zero and seven bytes are both too short, since the counter reaches to position 7 and so
    // needs eight. They must be refused before any byte is changed.
    for (const char* shortOne : {"", "01020304050607"}) {
        QVFC::LIdent ident = Hex(shortOne);
        try {
            FBDB::LIdentFactoryImpl::Increment(ident, 2);
            ADD_FAILURE() << shortOne;
        } catch (const QVDB::Exception& e) {
            EXPECT_EQ(19, e.ErrorCode());
            EXPECT_EQ("Unexpected NULL in UID field", e.Info());
        }
    }
}

// An unknown kind is answered with an empty identifier and not with an exception, so a caller has
// to test IsEmpty.
TEST(FirebirdIdentities, UnknownKindAllocatesNothing)
{
    // No handle at all: any statement would raise.
    FBDB::LIdentFactoryImpl factory(nullptr);
    for (int kind : {0, 4, 5, 11})
        EXPECT_TRUE(factory.Alloc(kind).IsEmpty()) << kind;
    // The calls without a kind also have to answer without a handle: empty, -1 and null.
    EXPECT_TRUE(factory.Alloc().IsEmpty());
    EXPECT_EQ(-1, factory.Count());
    EXPECT_FALSE(factory.CreateEntity());
}

} // namespace
