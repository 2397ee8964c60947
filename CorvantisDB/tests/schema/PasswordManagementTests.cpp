#include "CorvantisDB/schema/CPasswordManagement.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/registry/WinReg.h"
#include "platform/win/WinSock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace qv_password_management_writer;

namespace {

class StoredCredentials : public ::testing::Test {
protected:
    void SetUp() override { setenv("TAVREL_HOME", m_home.Path().c_str(), 1); }
    void TearDown() override { unsetenv("TAVREL_HOME"); }

    void Store(bool machine, const std::string& server, const std::string& login, const std::string& password)
    {
        CSqlServerPasswordWriter w;
        std::string l, p;
        w.EncryptText(login, l);
        w.EncryptText(password, p);
        ASSERT_TRUE(w.WriteLoginInfo(server, l, p, machine));
    }

    static std::string Host()
    {
        char name[16] = {};
        gethostname(name, sizeof name);
        return name;
    }

    adotest::TempFolder m_home;
};

TEST_F(StoredCredentials, EncipheredFormRoundTrips)
{
    CSqlServerPasswordWriter w;
    CSqlServerPasswordReader r;
    std::string e, clear;
    w.EncryptText("0123456789", e);
    EXPECT_EQ(e.size(), 24u);
    r.DecryptText(e, clear);
    EXPECT_EQ(clear, "0123456789");
    w.EncryptText("", e);
    EXPECT_EQ(e, "");
    // A long text breaks its base-64 lines, which deciphering skips.
    w.EncryptText(std::string(80, 'x'), e);
    EXPECT_NE(e.find("\r\n"), std::string::npos);
    r.DecryptText(e, clear);
    EXPECT_EQ(clear, std::string(80, 'x'));
    r.DecryptText("QUJD", clear); // whole base-64, but not a whole block
    EXPECT_EQ(clear.size(), 3u);
    // The other kind's key does not read it.
    CRASServerPasswordReader ras;
    w.EncryptText("secret-pw", e);
    ras.DecryptText(e, clear);
    EXPECT_NE(clear, "secret-pw");
}

TEST_F(StoredCredentials, ReadersFindTheServersValues)
{
    Store(false, "MYPC_SQLEXPRESS", "", ""); // nothing written for empty texts
    Store(false, Host() + "\\SQLEXPRESS", "local", "lpw");
    for (const char* server : {"localhost\\SQLEXPRESS", "LOCALHOST\\SQLEXPRESS", ".\\SQLEXPRESS", "127.0.0.1\\SQLEXPRESS"}) {
        CSqlServerPasswordReader r;
        EXPECT_EQ(r.GetLoginName(server), "local") << server;
        EXPECT_EQ(r.GetPassword(server), "lpw") << server;
    }
    EXPECT_EQ(CPasswordManagementBlowfishUser::NormalizeServer("localhost"), "localhost");

    Store(false, "MYPC", "plain", "p1");
    CSqlServerPasswordReader r;
    EXPECT_EQ(r.GetLoginName("MYPC"), "plain");
    Store(false, "MYPC\\MSSQLSERVER", "instance", "p2");
    EXPECT_EQ(r.GetLoginName("MYPC"), "instance");
    EXPECT_EQ(r.GetPassword("MYPC"), "p2");
    EXPECT_EQ(r.GetLoginName("OTHER"), "");
}

TEST_F(StoredCredentials, CurrentUserBeforeMachine)
{
    Store(true, "SRV", "machine", "mpw");
    CSqlServerPasswordReader r;
    EXPECT_EQ(r.GetLoginName("SRV"), "machine");
    Store(false, "SRV", "user", "upw");
    EXPECT_EQ(r.GetLoginName("SRV"), "user");
    // An empty text under the current user counts as missing.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quorvane\\Talmer Quorvane\\SSLoginInfo", 0, KEY_WRITE, &key),
              ERROR_SUCCESS);
    RegSetValueExA(key, "SRV_User", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 0);
    RegCloseKey(key);
    EXPECT_EQ(r.GetLoginName("SRV"), "machine");
    bool defaultUsed = false;
    EXPECT_EQ(r.ReadLoginName("NONE", "", "%s\\SSLoginInfo", &defaultUsed), "");
    EXPECT_TRUE(defaultUsed);

    CRASServerPasswordWriter ras;
    std::string e;
    ras.EncryptText("dialer", e);
    ASSERT_TRUE(ras.WriteLoginInfo("RAS1", e, false));
    CRASServerPasswordReader rr;
    EXPECT_EQ(rr.GetLoginName("RAS1"), "dialer");
    EXPECT_EQ(rr.GetPassword("RAS1"), ""); // the default, whatever is stored
}

TEST_F(StoredCredentials, UrlServersAreNormalized)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"HTTPS://User:Pw@Example.COM:8443/Repo/", "https://example.com:8443/repo"},
        {"http://host/a?x=1", "http://host/a?x=1"},
        {"MYPC\\SQLEXPRESS", "MYPC\\SQLEXPRESS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPasswordManagementBlowfishUser::NormalizeServer(c.in), c.out) << c.in;
    EXPECT_EQ(CPasswordManagementWriter::GetUserValueName("https://example.com:8443/repo"),
              "https:__example.com:8443_repo_User");
}

TEST_F(StoredCredentials, RegistrationText)
{
    CSqlServerPasswordWriter w;
    const std::string text = w.FormatRegText("MYPC_SQLEXPRESS", "AAA", "BBB", true);
    EXPECT_EQ(text, "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Talmer Quorvane\\SSLoginInfo]\r\n"
                    "\"MYPC_SQLEXPRESS_User\"=\"AAA\"\r\n\"MYPC_SQLEXPRESS_Password\"=\"BBB\"");
    CRASServerPasswordWriter ras;
    EXPECT_EQ(ras.FormatRegText("R", "X", false),
              "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvane\\Talmer Quorvane\\RASLoginInfo]\r\n\"R_User\"=\"X\"");
    // The text imports into the store and reads back.
    std::string e1, e2;
    w.EncryptText("imported", e1);
    w.EncryptText("ipw", e2);
    std::string error;
    ASSERT_EQ(RegImportText("Windows Registry Editor Version 5.00\r\n\r\n" + w.FormatRegText("IMP", e1, e2, false) + "\r\n",
                            &error),
              ERROR_SUCCESS)
        << error;
    CSqlServerPasswordReader r;
    EXPECT_EQ(r.GetLoginName("IMP"), "imported");
    EXPECT_EQ(r.GetPassword("IMP"), "ipw");
}

} // namespace

TEST_F(StoredCredentials, InstallationKeyOverridesTheBuiltInKey)
{
    std::string builtInForm, clear;
    CSqlServerPasswordWriter().EncryptText("secret-pw", builtInForm);

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Talmer Quorvane\\Security", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char override[] = "an installation's own key";
    ASSERT_EQ(RegSetValueExA(key, "SqlCredentialKey", 0, REG_SZ, reinterpret_cast<const BYTE*>(override),
                             sizeof override),
              ERROR_SUCCESS);
    RegCloseKey(key);

    std::string overriddenForm;
    CSqlServerPasswordWriter().EncryptText("secret-pw", overriddenForm);
    EXPECT_NE(overriddenForm, builtInForm);
    CSqlServerPasswordReader().DecryptText(overriddenForm, clear);
    EXPECT_EQ(clear, "secret-pw");
}
