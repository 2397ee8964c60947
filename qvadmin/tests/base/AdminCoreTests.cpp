// The document's small shared pieces: entity references, registered repositories, the hosted
// client and the path and name helpers.
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/base/CRegistryReposEntry.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/document/CEntity.h"

#include "foundation/settings/LRegKey.h"
#include "foundation/files/ShellFolders.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/tests/support/FakeHostedServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using QVFC::LIdent;
using QVFC::LRegKey;
using QVFC::LString;

TEST(EntityReference, IdentityIsKindAndIdentifierNotName)
{
    const LIdent a(7), b(8);
    struct Row {
        CEntity left, right;
        bool equal;
    } rows[] = {
        {CEntity(CEntity::eUser, a, "Ann"), CEntity(CEntity::eUser, a, "Other name"), true},
        {CEntity(CEntity::eUser, a, "Ann"), CEntity(CEntity::eCase, a, "Ann"), false},
        {CEntity(CEntity::eUser, a, "Ann"), CEntity(CEntity::eUser, b, "Ann"), false},
        {CEntity(), CEntity(), true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.equal, row.left == row.right) << row.left.m_strName;
        EXPECT_EQ(!row.equal, row.left != row.right);
    }
    CEntity self(CEntity::eQuarrel, b, "Group");
    self = *&self;
    EXPECT_EQ("Group", self.m_strName);
    EXPECT_EQ(CEntity::eQuarrel, self.m_nType);

    QVDB::SCaseEntry caseEntry;
    caseEntry.m_ident = a;
    caseEntry.m_strName = "Smith";
    EXPECT_EQ(CEntity(CEntity::eCase, a, "Smith"), CEntity(caseEntry));
}

TEST(EntityReference, SelectionsOrderByIdentifier)
{
    CEntitySelection selection;
    for (int id : {30, 10, 20, 10})
        selection.emplace(LIdent(id), CEntity(CEntity::eUser, LIdent(id), "u"));
    std::vector<LIdent> order;
    for (const auto& [id, entity] : selection)
        order.push_back(id);
    ASSERT_EQ(4u, order.size());
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_FALSE(order[i] < order[i - 1]);
}

namespace {
const char* kOwn = "Software\\Quorvane\\Talmer Admin\\Repositories";

void WriteEntry(int index, const char* name, const char* host, bool withConnect = true, bool legacy = false)
{
    const LString entry = CRegistryReposEntry::GetAdminKey(legacy) + LString::Formatted("Repositories\\Repository %d", index);
    LRegKey key(HKEY_CURRENT_USER, entry.c_str(), true, true);
    key.WriteString("Name", name);
    key.WriteString("UID", LIdent(1000 + index).ToBase32String().c_str());
    if (withConnect) {
        LRegKey connect(HKEY_CURRENT_USER, (entry + "\\Connect").c_str(), true, true);
        connect.WriteString("Host", host);
    }
}

bool KeyExists(const LString& path)
{
    LRegKey key(HKEY_CURRENT_USER, path.c_str(), true, false, true);
    return key.IsOpen();
}

LString ReadValue(const LString& path, const char* name)
{
    LRegKey key(HKEY_CURRENT_USER, path.c_str(), true, false, true);
    LString value;
    key.ReadString(name, value, "<missing>");
    return value;
}

std::string ComputerName()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}
} // namespace

TEST(RegisteredRepositories, MissingAndIncompleteEntries)
{
    TempHome home;
    WriteEntry(0, "No connect key", "", false);
    WriteEntry(1, "   ", "SRV");
    WriteEntry(2, "Blank host", "  ");
    CRegistryReposEntry entry;
    EXPECT_FALSE(entry.Load(0, false));
    EXPECT_TRUE(KeyExists(LString(kOwn) + "\\Repository 0")) << "an entry without Connect stays";
    for (int index : {1, 2}) {
        EXPECT_FALSE(entry.Load(index, false));
        EXPECT_FALSE(KeyExists(LString(kOwn) + LString::Formatted("\\Repository %d", index))) << index;
    }
    EXPECT_FALSE(entry.Load(3, false));
}

// A port outside 0..65535 is not cut to 16 bits (70000 would reach port 4464): the entry is
// incomplete as one without host is, also where a local host would have written it back.
TEST(RegisteredRepositories, PortOutsideItsRangeMakesTheEntryInvalid)
{
    TempHome home;
    const struct {
        int port;
        const char* host;
        bool valid;
    } rows[] = {{65536, "SRV", false}, {70000, "LOCALHOST", false}, {-1, "SRV", false},
                {-65536, "SRV", false}, {65535, "SRV", true},      {0, "LOCALHOST", true}};
    for (const auto& row : rows) {
        WriteEntry(8, "Ported", row.host);
        const LString connect = LString(kOwn) + "\\Repository 8\\Connect";
        {
            LRegKey key(HKEY_CURRENT_USER, connect.c_str(), true, true);
            key.WriteInt("Port", row.port);
        }
        CRegistryReposEntry entry;
        EXPECT_EQ(row.valid, entry.Load(8, false)) << row.port;
        EXPECT_EQ(row.valid, KeyExists(LString(kOwn) + "\\Repository 8")) << row.port;
        if (row.valid) {
            EXPECT_EQ(row.port, entry.GetPort());
        }
        CRegistryReposEntry::Remove(8, false);
    }
}

TEST(RegisteredRepositories, DefaultsAndDisplayText)
{
    TempHome home;
    WriteEntry(4, " Main ", " SRV ");
    CRegistryReposEntry entry;
    ASSERT_TRUE(entry.Load(4, false));
    EXPECT_EQ("Main", entry.GetName());
    EXPECT_EQ("SRV", entry.GetHost());
    EXPECT_EQ(3050, entry.GetPort());
    EXPECT_EQ("Localhost", entry.GetDBName());
    EXPECT_EQ("QUORVANE", entry.GetUserName());
    EXPECT_EQ(LIdent(1004), entry.GetUID());
    EXPECT_EQ(4, entry.GetIndex());
    EXPECT_EQ("Main [SRV]", entry.GetDisplayText());
}

TEST(RegisteredRepositories, LocalHostRewrittenWithoutCredentialsToOwnList)
{
    TempHome home;
    for (bool legacy : {false, true}) {
        WriteEntry(5, "Local", legacy ? "127.0.0.1" : "LOCALHOST", true, legacy);
        const LString connect = CRegistryReposEntry::GetAdminKey(legacy) + "Repositories\\Repository 5\\Connect";
        {
            LRegKey key(HKEY_CURRENT_USER, connect.c_str(), true, true);
            key.WriteString("Username", "sa");
            key.WriteString("Password", "enciphered");
        }
        CRegistryReposEntry entry;
        ASSERT_TRUE(entry.Load(5, legacy));
        EXPECT_EQ(ComputerName(), entry.GetHost());
        EXPECT_EQ(ComputerName(), ReadValue(connect, "Host")) << "written back to the list it came from";
        EXPECT_EQ("sa", ReadValue(connect, "Username")) << "neither written nor deleted";
        EXPECT_EQ("enciphered", ReadValue(connect, "Password"));
        EXPECT_EQ("ENTERPRISE", ReadValue(CRegistryReposEntry::GetAdminKey(legacy) + "Repositories\\Repository 5", "Type"));
    }
}

TEST(RegisteredRepositories, SaveRemoveAndConnectionRecord)
{
    TempHome home;
    EXPECT_FALSE(CRegistryReposEntry().Save(0, false)) << "an empty entry is never saved";
    EXPECT_FALSE(KeyExists(LString(kOwn) + "\\Repository 0"));

    CRegistryReposEntry entry(6, "Firm", LIdent(77), "db1", "inst", "firmdb", 5432, "admin", "ENC");
    ASSERT_TRUE(entry.Save(-1, false));
    const LString connect = LString(kOwn) + "\\Repository 6\\Connect";
    EXPECT_EQ("db1", ReadValue(connect, "Host"));
    EXPECT_EQ("<missing>", ReadValue(connect, "Username")) << "the own list gets no credentials";
    ASSERT_TRUE(entry.Save(7, true));
    EXPECT_EQ("ENC", ReadValue("Software\\Quorvane\\Admin\\Repositories\\Repository 7\\Connect", "Password"));

    CRegistryReposEntry found;
    ASSERT_TRUE(found.FindByUID(LIdent(77), false));
    EXPECT_EQ(6, found.GetIndex());
    EXPECT_EQ(5432, found.GetPort());
    EXPECT_FALSE(found.FindByUID(LIdent(78), false));

    QVDB::SConnect connectRecord;
    entry.GetSConnect(connectRecord, false);
    EXPECT_EQ(QVDB::SConnect::eConnectSqlServer, connectRecord.GetConnectType());
    EXPECT_EQ("firmdb", connectRecord.m_strDBName);
    EXPECT_EQ("ENC", connectRecord.m_Password.GetEncoded()) << "kept enciphered";
    EXPECT_EQ(QVDB::SConnect::eConnectFirebird, entry.GetSConnect(connectRecord, true).GetConnectType());

    EXPECT_TRUE(CRegistryReposEntry::Remove(6, false));
    EXPECT_FALSE(KeyExists(LString(kOwn) + "\\Repository 6"));
}

TEST(RegisteredRepositories, DefaultEntry)
{
    TempHome home;
    EXPECT_EQ("", CRegistryReposEntry::GetDefaultRepositoryName());
    WriteEntry(7, "Seven", "srv7");
    WriteEntry(49, "Last", "srv49");
    WriteEntry(50, "Beyond", "srv50");
    struct Row {
        const char* value;
        const char* name;
    } rows[] = {{"repository 7", "Seven"}, {"Repository 49", "Last"}, {"Repository 50", ""}, {"", ""}};
    for (const auto& row : rows) {
        LRegKey(HKEY_CURRENT_USER, kOwn, true, true).WriteString("DefaultRepository", row.value);
        EXPECT_EQ(row.name, CRegistryReposEntry::GetDefaultRepositoryName()) << row.value;
    }
}

namespace {
using FakeServices = admintest::FakeHostedServices;

struct HostedClientTest : ::testing::Test {
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
    void SetUp() override { CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG); }
    void TearDown() override
    {
        CFirmInformationClient::ReleaseInstance();
        SetHostedServicesProvider(nullptr);
        CCXLogger::Destroy();
    }
    int Logged(const std::string& part)
    {
        int n = 0;
        for (const auto& text : sink->Texts())
            n += text.find(part) != std::string::npos;
        return n;
    }
};
} // namespace

TEST_F(HostedClientTest, NoServicesLogsBothFailuresOnceAndAnswersNothing)
{
    EXPECT_FALSE(IsHostedSolution());
    EXPECT_FALSE(IsHostedSolution());
    EXPECT_EQ("", CFirmInformationClient::Instance().GetHostedServer());
    EXPECT_EQ(1, Logged("Create Instance failure, HRESULT = -2147221164, unable to initialize FirmInformation"));
    EXPECT_EQ(1, Logged("unable to initialize CustomerAuthorityService"));
}

TEST_F(HostedClientTest, StatesOfTheServices)
{
    struct Row {
        const char* what;
        bool haveFirm, haveAuthority;
        VARIANT_BOOL hosted;
        long connectionCode;
        bool available;
        std::string server, afterwards;
    } rows[] = {
        {"hosted", true, true, VARIANT_TRUE, 0, true, "server", "/srv/FIRM1"},
        {"not hosted", true, true, VARIANT_FALSE, 0, false, "", ""},
        {"any other non-zero flag is not hosted", true, true, 1, 0, false, "", ""},
        {"one service missing", false, true, VARIANT_TRUE, 0, false, "", ""},
        {"connection result code 1", true, true, VARIANT_TRUE, 1, true, "", ""},
    };
    for (const auto& row : rows) {
        auto services = std::make_shared<FakeServices>();
        services->haveFirm = row.haveFirm;
        services->haveAuthority = row.haveAuthority;
        services->hosted = row.hosted;
        services->connectionCode = row.connectionCode;
        SetHostedServicesProvider(services);
        auto& client = CFirmInformationClient::Instance();
        EXPECT_EQ(row.available, client.IsAvailable()) << row.what;
        const int callsAfterInit = services->calls;
        EXPECT_LE(callsAfterInit, 1) << row.what << ": initialisation asks IsHostedSolution once at most";
        EXPECT_EQ(row.server, client.GetHostedServer()) << row.what;
        EXPECT_EQ(row.afterwards, client.GetFirmFolder()) << row.what;
        if (!row.available) {
            EXPECT_EQ(callsAfterInit, services->calls) << row.what << ": no call after a failure";
        }
        CFirmInformationClient::ReleaseInstance();
    }
}

TEST_F(HostedClientTest, SelectorsAndProductId)
{
    auto services = std::make_shared<FakeServices>();
    SetHostedServicesProvider(services);
    auto& client = CFirmInformationClient::Instance();
    EXPECT_TRUE(client.IsHostedSolution());
    EXPECT_EQ("db-FIRM1-TAVREL", client.GetHostedDatabase());
    EXPECT_EQ("instance", client.GetHostedInstance());
    EXPECT_EQ("fourth", client.GetFirmConnectionString(4));
    EXPECT_EQ("", client.GetFirmConnectionString(0));
    EXPECT_EQ("", client.GetFirmConnectionString(5));
    EXPECT_TRUE(client.IsAvailable());
    EXPECT_EQ("FIRM1", client.GetFirmAndUserData());
}

TEST(AdminUtilities, NextUniqueNames)
{
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {{"Case", "Case_1"},   {"Case_1", "Case_2"},   {"Case_9", "Case_10"}, {"Case_10", "Case_11"},
                {"Case_12", "Case_13"}, {"Case5", "Case5_6"}, {"123", "123_124"},    {"_5", "_5_6"},
                {"", "_1"}};
    for (const auto& row : rows)
        EXPECT_EQ(row.out, Util::MakeNextUniqueName(row.in)) << row.in;
}

TEST(AdminUtilities, ProgramAndUserPaths)
{
    std::string path = "unchanged";
    EXPECT_FALSE(Util::GetProgramFolderPath(path, "Admin", ""));
    EXPECT_FALSE(Util::GetProgramFolderPath(path, "", "chm"));
    EXPECT_EQ("unchanged", path);
    ASSERT_TRUE(Util::GetProgramFolderPath(path, "Admin", "chm"));
    EXPECT_EQ(std::filesystem::path(path).filename(), "Admin.chm");
    ASSERT_TRUE(Util::GetProgramFolderPath(path, "Admin", ".log"));
    EXPECT_EQ(std::filesystem::path(path).filename(), "Admin.log");

    TempHome home;
    ::setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    QVFC::InitShellFolderPaths();
    const std::string user = Util::GetUserPath("CaseUserReport", "xml");
    ::unsetenv("XDG_DATA_HOME");
    QVFC::InitShellFolderPaths();
    EXPECT_EQ(home.File("data") + "/Talmer Quorvane/CaseUserReport.xml", user);
    EXPECT_TRUE(std::filesystem::is_directory(home.File("data") + "/Talmer Quorvane"));
}
