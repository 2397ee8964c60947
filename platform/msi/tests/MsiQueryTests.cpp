/*
 * Exercises the installer calls against a session opened on /tmp, checking return codes, buffer
 * sizes and what the session object holds afterwards. Each test makes its own Session, drives it
 * through the raw handle as an action would, and reaches the object behind the same handle to
 * prime properties beforehand or to read changes and log lines afterwards. The path test needs no
 * session and works on strings alone.
 */
#include "platform/msi/CMsiSession.h"
#include "platform/msi/MsiQuery.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Session {
    MsiHandleOwner handle{MsiStandInOpenSession("/tmp")};
    std::shared_ptr<CMsiSession> Get() const { return CMsiSession::FromHandle(handle.Get()); }
};

} // namespace

// The size goes in as the buffer's capacity with the terminator and comes out as the value's
// length without it. So "abcde" needs 6: with 5 the call stores "abcd", reports 5 and answers
// ERROR_MORE_DATA.
TEST(MsiQuery, GetPropertyBufferProtocol)
{
    Session s;
    s.Get()->Prime("Name", "abcde");
    struct Case {
        const char* name;
        DWORD capacity;
        UINT result;
        DWORD size;
        std::string text;
    } cases[] = {
        {"Name", 1, ERROR_MORE_DATA, 5, ""},
        {"Name", 5, ERROR_MORE_DATA, 5, "abcd"},
        {"Name", 6, ERROR_SUCCESS, 5, "abcde"},
        {"Missing", 1, ERROR_SUCCESS, 0, ""}, // an empty value fits one character
    };
    for (const auto& c : cases) {
        // Filled with x so that a terminator the call failed to write would show up in the text
        // comparison.
        char buffer[16] = "xxxxxxxxxxxxxxx";
        DWORD size = c.capacity;
        EXPECT_EQ(MsiGetPropertyA(s.handle.Get(), c.name, buffer, &size), c.result) << c.capacity;
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(std::string(buffer), c.text);
    }
    DWORD size = 1;
    char buffer[1];
    EXPECT_EQ(MsiGetPropertyA(0, "Name", buffer, &size), ERROR_INVALID_HANDLE);
}

TEST(MsiQuery, SetRemoveConditionAndChanges)
{
    Session s;
    MSIHANDLE h = s.handle.Get();
    s.Get()->Prime("Kept", "1");
    s.Get()->Prime("Gone", "x");
    EXPECT_EQ(MsiEvaluateConditionA(h, "Kept"), MSICONDITION_TRUE);
    EXPECT_EQ(MsiEvaluateConditionA(h, "New"), MSICONDITION_FALSE);
    EXPECT_EQ(MsiEvaluateConditionA(h, "Kept = 1"), MSICONDITION_ERROR);
    EXPECT_EQ(MsiSetPropertyA(h, "New", "v"), ERROR_SUCCESS);
    EXPECT_EQ(MsiSetPropertyA(h, "Gone", ""), ERROR_SUCCESS);
    EXPECT_EQ(MsiSetPropertyA(h, "Kept", "1"), ERROR_SUCCESS); // unchanged: not reported
    EXPECT_EQ(MsiEvaluateConditionA(h, "Gone"), MSICONDITION_FALSE);
    auto changes = s.Get()->Changes();
    // Primed values are the starting state and do not count as changes. Stops the test here on a
    // wrong count, since the lines below index the list.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, "New");
    EXPECT_EQ(changes[0].value, "v");
    EXPECT_EQ(changes[1].name, "Gone");
    EXPECT_FALSE(changes[1].value);
}

TEST(MsiQuery, RecordsBecomeLogLinesVerbatim)
{
    Session s;
    MsiHandleOwner record(MsiCreateRecord(1));
    EXPECT_EQ(MsiRecordSetStringA(record.Get(), 0, "  50%% as it stands  "), ERROR_SUCCESS);
    // A record made with one field takes indexes 0 and 1, so 2 is refused.
    EXPECT_EQ(MsiRecordSetStringA(record.Get(), 2, "x"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MsiProcessMessage(s.handle.Get(), INSTALLMESSAGE_INFO, record.Get()), 1);
    EXPECT_EQ(MsiProcessMessage(0, INSTALLMESSAGE_INFO, record.Get()), -1);
    EXPECT_EQ(s.Get()->LogLines(), std::vector<std::string>{"  50%% as it stands  "});
    EXPECT_EQ(MsiRecordSetStringA(s.handle.Get(), 0, "x"), ERROR_INVALID_PARAMETER); // a session is no record
}

TEST(MsiQuery, TargetPathsAndComponents)
{
    Session s;
    MSIHANDLE h = s.handle.Get();
    char path[8];
    DWORD size = sizeof path;
    EXPECT_EQ(MsiGetTargetPathA(h, "NOISE_WORDS", path, &size), ERROR_DIRECTORY);
    EXPECT_EQ(MsiSetTargetPathA(h, "NOISE_WORDS", "D:\\Data\\Data"), ERROR_SUCCESS);
    // The call above overwrote size; it must state the real capacity again before each call.
    size = sizeof path;
    EXPECT_EQ(MsiGetTargetPathA(h, "NOISE_WORDS", path, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);

    size = sizeof path;
    EXPECT_EQ(MsiGetComponentPathA("{P}", "{C}", path, &size), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(MsiStandInAddComponent("{P}", "{C}", "/s/k.js"), ERROR_SUCCESS);
    // "/s/k.js" has 7 characters, so with its terminator it fills the 8 bytes exactly.
    size = sizeof path;
    EXPECT_EQ(MsiGetComponentPathA("{P}", "{C}", path, &size), INSTALLSTATE_LOCAL);
    EXPECT_STREQ(path, "/s/k.js");
}

// A ".." at the top is dropped instead of climbing above the root, and a trailing slash survives.
TEST(MsiQuery, PathsStayBelowTheRoot)
{
    struct Case {
        const char* root;
        const char* path;
        const char* joined;
    } cases[] = {
        {"/", "etc/cron.d/x", "/etc/cron.d/x"},
        {"/tmp/r", "/etc/cron.d/x", "/tmp/r/etc/cron.d/x"},
        {"/tmp/r", "../../etc/passwd", "/tmp/r/etc/passwd"},
        {"/tmp/r", "/a/./b/../c/", "/tmp/r/a/c/"},
        {"/tmp/r", "", "/tmp/r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsiPathBelowRoot(c.root, c.path), c.joined) << c.path;
    EXPECT_EQ(MsiStandInOpenSession("relative"), 0u);
}
