/*
 * Checks the per-thread error record, then both directions of UTF-8/UTF-16 conversion. Taking a
 * record empties the slot, so the first test's steps depend on their order.
 */
#include "platform/win/WinErrorInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(WinErrorInfo, RecordIsTakenOnceAndIsThePerThread)
{
    win::ClearThreadErrorInfo();
    EXPECT_FALSE(win::TakeThreadErrorInfo());
    win::SetThreadErrorInfo({u"Broken", u"Importer"});
    // The other thread must find nothing, and its attempt must leave this thread's record in place
    // for the take that follows.
    std::thread other([] { EXPECT_FALSE(win::TakeThreadErrorInfo()); });
    other.join();
    auto record = win::TakeThreadErrorInfo();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->description, u"Broken");
    EXPECT_EQ(record->source, u"Importer");
    EXPECT_FALSE(win::TakeThreadErrorInfo());
}

TEST(WinErrorInfo, Utf16Conversions)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(win::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
    // Bytes that start no character, a cut sequence and an encoded surrogate.
    EXPECT_EQ(win::Utf8ToUtf16("a\x80z"), u"a\uFFFDz");
    // Replacement goes byte by byte: the two bytes left of a cut three-byte character give two
    // U+FFFD, not one.
    EXPECT_EQ(win::Utf8ToUtf16("a\xE2\x82"), u"a\uFFFD\uFFFD");
    EXPECT_EQ(win::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(win::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
