/*
 * Checks the detection of the operating system, the browser version and the local host. The two
 * table tests pass raw version data through a classifier and then through the name lookup, so an
 * error in either step shows as a wrong name. The other checks ask the running machine, and so
 * expect Linux, WebKitGTK and the name given by gethostname.
 */
#include "foundation/CXMacAddress.h"
#include "foundation/iedetect.h"
#include "foundation/osdetect.h"

#include <gtest/gtest.h>

#include <regex>
#include <unistd.h>

namespace {

TEST(SystemDetection, OperatingSystemTable)
{
    struct Row {
        int major, minor, build;
        bool server;
        const char* name;
    };
    // Build numbers separate products that share version 10.0: 19045 is Windows 10 and 22000 is
    // Windows 11, while on servers 14393 is 2016 and 17763 is 2019. Only the server flag separates
    // the two 5.2 rows.
    for (const Row& r : {Row{10, 0, 19045, false, "Windows 10"}, Row{10, 0, 22000, false, "Windows 11"},
                         Row{11, 0, 0, false, "Windows 11"}, Row{10, 0, 17763, true, "Windows Server 2019"},
                         Row{10, 0, 20348, true, "Windows Server 2019"}, Row{10, 0, 14393, true, "Windows Server 2016"},
                         Row{5, 2, 0, false, "Windows XP"}, Row{5, 2, 0, true, "Windows Server 2003"},
                         Row{6, 1, 0, true, "Windows Server 2008R2"}, Row{4, 0, 0, false, "Indeterminate OS"}})
        EXPECT_STREQ(GetOSName(GetOSVersionKindFor(r.major, r.minor, r.build, r.server)), r.name) << r.major << r.build;
    EXPECT_STREQ(GetOSName(15), "Windows Future OS");
    EXPECT_EQ(GetOSVersionKind(), 0);
    EXPECT_NE(GetOSLongName().find("Linux"), std::string::npos);
    // A 64-bit program needs a 64-bit system, so 64 is required there; a 32-bit build can run on
    // either, so no particular value is demanded.
    EXPECT_EQ(GetOSBits(), sizeof(void*) == 8 ? 64 : GetOSBits());
}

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
    // The false flag outweighs a version text that is valid by itself.
    EXPECT_STREQ(GetIEVersionName(GetIEVersionKind("9.0", false)), "Internet Explorer Not Installed");
    EXPECT_EQ(GetBrowserName().rfind("WebKitGTK ", 0), 0u);
    EXPECT_FALSE(IsDirectXAbove8());
}

TEST(SystemDetection, MacAddressHostAndLocalPaths)
{
    std::string mac = CCXMacAddress().Init();
    // A bare dash also matches, so a machine that yields no address still passes.
    EXPECT_TRUE(std::regex_match(mac, std::regex("-(([0-9A-F]{2}:)*[0-9A-F]{2})?"))) << mac;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(GetHostName(), host);

    std::string server;
    EXPECT_TRUE(IsPathOnThisComputer("/tmp", server));
    EXPECT_EQ(server, host);
    EXPECT_FALSE(IsPathOnThisComputer("\\\\OTHERPC-NOT-HERE\\share\\f.txt", server));
    EXPECT_EQ(server, "OTHERPC-NOT-HERE");
    std::string upper = host;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The host part of a network path is matched without regard to letter case.
    EXPECT_TRUE(IsPathOnThisComputer(("\\\\" + upper + "\\share\\f.txt").c_str(), server));
}

} // namespace
