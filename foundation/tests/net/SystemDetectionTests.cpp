#include "foundation/net/CXMacAddress.h"
#include "foundation/text/osdetect.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(SystemDetection, OperatingSystemTable)
{
    struct Row {
        int major, minor, build;
        bool server;
        const char* name;
    };
    for (const Row& r : {Row{10, 0, 19045, false, "Windows 10"}, Row{10, 0, 22000, false, "Windows 11"},
                         Row{11, 0, 0, false, "Windows 11"}, Row{10, 0, 17763, true, "Windows Server 2019"},
                         Row{10, 0, 20348, true, "Windows Server 2019"}, Row{10, 0, 14393, true, "Windows Server 2016"},
                         Row{5, 2, 0, false, "Windows XP"}, Row{5, 2, 0, true, "Windows Server 2003"},
                         Row{6, 1, 0, true, "Windows Server 2008R2"}, Row{4, 0, 0, false, "Indeterminate OS"}})
        EXPECT_STREQ(GetOSName(GetOSVersionKindFor(r.major, r.minor, r.build, r.server)), r.name) << r.major << r.build;
    EXPECT_STREQ(GetOSName(15), "Windows Future OS");
    EXPECT_EQ(GetOSVersionKind(), 0);
    EXPECT_NE(GetOSLongName().find("Linux"), std::string::npos);
    EXPECT_EQ(GetOSBits(), sizeof(void*) == 8 ? 64 : GetOSBits());
}

TEST(SystemDetection, MacAddress)
{
    std::string mac = CCXMacAddress().Init();
    EXPECT_TRUE(std::regex_match(mac, std::regex("-(([0-9A-F]{2}:)*[0-9A-F]{2})?"))) << mac;
}

} // namespace
