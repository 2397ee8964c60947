/*
 * Checks how version text maps to a browser name and how a path is matched to the computer it lies
 * on. The expected host name comes from the system at run time, so the tests do not depend on one
 * machine.
 */
#include "fileutil/web/iedetect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <unistd.h>

namespace {

TEST(SystemDetection, BrowserVersionTable)
{
    struct Row {
        const char* text;
        const char* name;
    };
    for (const Row& r : {Row{"9.11.19041.0", "Internet Explorer 9"}, Row{"5.50.4807.2300", "Internet Explorer 5.5"},
                         Row{"5.00.1", "Internet Explorer 5"}, Row{"4.72", "Internet Explorer 4"},
                         Row{"12.0", "Internet Explorer Future Version"},
                         Row{"x.y", "Indeterminate Internet Explorer Version"}})
        EXPECT_STREQ(GetIEVersionName(GetIEVersionKind(r.text)), r.name) << r.text;
    EXPECT_STREQ(GetIEVersionName(GetIEVersionKind(nullptr)), "Pre Internet Explorer 4");
    // The false flag outweighs a version that would otherwise be recognized.
    EXPECT_STREQ(GetIEVersionName(GetIEVersionKind("9.0", false)), "Internet Explorer Not Installed");
    EXPECT_EQ(GetBrowserName().rfind("WebKitGTK ", 0), 0u);
    EXPECT_FALSE(IsDirectXAbove8());
}

TEST(SystemDetection, HostAndLocalPaths)
{
    char host[256] = {};
    // One byte less than the buffer is offered, so the final zero always ends the text.
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(GetHostName(), host);

    std::string server;
    EXPECT_TRUE(IsPathOnThisComputer("/tmp", server));
    EXPECT_EQ(server, host);
    EXPECT_FALSE(IsPathOnThisComputer("\\\\OTHERPC-NOT-HERE\\share\\f.txt", server));
    EXPECT_EQ(server, "OTHERPC-NOT-HERE");
    // A network path naming this host in capitals must still count as local.
    std::string upper = host;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(IsPathOnThisComputer(("\\\\" + upper + "\\share\\f.txt").c_str(), server));
}

} // namespace
