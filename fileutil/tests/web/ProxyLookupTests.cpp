#include "fileutil/web/ProxyLookup.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class ProxyLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCXLogger::InitLoggerWithSink(sink);
        CProxyLookup::FreeCachedProxyInfo();
    }
    void TearDown() override
    {
        CProxyLookup::FreeCachedProxyInfo();
        CCXLogger::Destroy();
    }
    std::string CommonFile(const std::string& content)
    {
        std::filesystem::create_directories(home.Path() + "/common/Documents/Quorvane");
        std::string path = home.Path() + "/common/Documents/Quorvane/ProxyConfiguration.xml";
        std::ofstream(path) << content;
        return path;
    }
    void SetRegistryPath(const std::string& path)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "ProxyConfigFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>(path.size() + 1));
        RegCloseKey(key);
    }
    bool Logged(const std::string& start) const
    {
        for (const auto& text : sink->Texts())
            if (text.rfind(start, 0) == 0)
                return true;
        return false;
    }
    TempHome home;
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
};

TEST_F(ProxyLookupTest, NoFileMeansTheSystemSettings)
{
    EXPECT_TRUE(CProxyLookup::IsDirectConnection());
    EXPECT_TRUE(Logged("Config file not found."));
    SProxyInfo& cached = CProxyLookup::GetCachedProxyInfo();
    EXPECT_EQ(cached.m_accessType, INTERNET_OPEN_TYPE_PRECONFIG);
    EXPECT_TRUE(cached.m_proxyName.IsEmpty());
}

TEST_F(ProxyLookupTest, RegistryFileFirstThenCommonDocuments)
{
    std::string common = CommonFile("<Proxy Name=\"  common:8080 \"/>");
    SetRegistryPath(home.Path() + "/missing.xml");
    SProxyInfo info;
    ASSERT_TRUE(CProxyLookup::GetProxyInfo(info));
    EXPECT_EQ(info.m_proxyName, "common:8080");
    EXPECT_EQ(info.m_accessType, INTERNET_OPEN_TYPE_PROXY);
    EXPECT_TRUE(Logged("Config file found at " + common));

    std::string own = home.Path() + "/own.xml";
    std::ofstream(own) << "<p Name=\"registry-proxy\"/>";
    SetRegistryPath(own);
    ASSERT_TRUE(CProxyLookup::GetProxyInfo(info));
    EXPECT_EQ(info.m_proxyName, "registry-proxy");
    EXPECT_TRUE(Logged("Config file found via registry at " + own));
    EXPECT_FALSE(CProxyLookup::GetCachedProxyInfo().IsDirect());
    std::filesystem::remove(own);
    // The cache keeps its first answer.
    EXPECT_FALSE(CProxyLookup::IsDirectConnection());
}

TEST_F(ProxyLookupTest, BadFilesGiveTheSystemSettings)
{
    SProxyInfo info;
    CommonFile("<Proxy Name=\"   \"/>");
    ASSERT_TRUE(CProxyLookup::GetProxyInfo(info));
    EXPECT_TRUE(info.IsDirect());
    EXPECT_TRUE(Logged("Proxy in use"));

    CommonFile("<Proxy Server=\"x\"/>");
    SProxyInfo none;
    EXPECT_FALSE(CProxyLookup::GetProxyInfo(none));
    EXPECT_TRUE(none.IsDirect());

    std::string bad = CommonFile("<Proxy Name=\"x\">");
    sink->Clear();
    EXPECT_FALSE(CProxyLookup::GetProxyInfo(none));
    EXPECT_TRUE(Logged("Unable to load xml document: " + bad + "\tProxyLookup "));
}

} // namespace
