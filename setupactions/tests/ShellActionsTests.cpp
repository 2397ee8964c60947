#include "SessionFixture.h"

#include "setupactions/CFileAssociation.h"
#include "setupactions/SetupActions.h"

#include "platform/registry/RegKeyHandle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

class FileAssociationTests : public SessionFixture {
protected:
    static std::optional<std::string> Default(const char* key)
    {
        RegKeyHandle handle;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, handle.Receive()) != ERROR_SUCCESS)
            return std::nullopt;
        char data[256] = {0};
        DWORD size = sizeof data;
        if (RegQueryValueExA(handle.Get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
            return std::nullopt;
        return std::string(data);
    }
    static std::vector<std::string> Progids(const char* ext)
    {
        std::vector<std::string> names;
        RegKeyHandle handle;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (std::string(ext) + "\\OpenWithProgids").c_str(), 0, KEY_READ,
                          handle.Receive()) != ERROR_SUCCESS)
            return names;
        char name[256];
        DWORD size = sizeof name;
        for (DWORD i = 0; size = sizeof name, RegEnumValueA(handle.Get(), i, name, &size, nullptr, nullptr, nullptr,
                                                            nullptr) == ERROR_SUCCESS; ++i)
            names.push_back(name);
        return names;
    }
    void Run(const std::string& data)
    {
        m_session->Prime("CustomActionData", data);
        EXPECT_EQ(InstallFileAssociation(Handle()), 0u);
    }
    void SetDefault(const char* key, const std::string& value)
    {
        RegKeyHandle handle;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, handle.Receive(), nullptr), 0);
        ASSERT_EQ(RegSetValueExA(handle.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 DWORD(value.size() + 1)), 0);
    }
};

TEST_F(FileAssociationTests, ParseTable)
{
    struct Case {
        const char* params;
        bool ok;
        const char* ext;
        bool setDefault, install;
    } cases[] = {
        {"txt?MyApp.Document?0?Install", true, ".txt", false, true},
        {".txt?MyApp.Document?1?remove=all", true, ".txt", true, false},
        {"?txt??MyApp.Document?yes?REMOVE=ALL?", true, ".txt", true, false},
        {"txt?MyApp.Document?0", false, "", false, true},
        {"a?b?c?d?e", false, "", false, true},
    };
    for (const auto& c : cases) {
        CFileAssociation association;
        EXPECT_EQ(association.Parse(c.params), c.ok) << c.params;
        if (!c.ok)
            continue;
        EXPECT_EQ(association.Extension(), c.ext);
        EXPECT_EQ(association.ProgId(), "MyApp.Document");
        EXPECT_EQ(association.SetDefault(), c.setDefault) << c.params;
        EXPECT_EQ(association.IsInstall(), c.install) << c.params;
    }
    EXPECT_TRUE(Logged("QV_ERROR: Incorrect number of parameters, 4 expected, 5 extracted."));
}

TEST_F(FileAssociationTests, InstallKeepsAnotherDefaultUnlessAsked)
{
    SetDefault(".txt", "OtherApp.File");
    Run("txt?MyApp.Document?0?Install");
    EXPECT_EQ(Default(".txt"), "OtherApp.File");
    EXPECT_EQ(Progids(".txt"), (std::vector<std::string>{"MyApp.Document", "OtherApp.File"}));
    EXPECT_TRUE(Logged("Parameters: txt?MyApp.Document?0?Install"));

    Run("txt?MyApp.Document?1?Install");
    EXPECT_EQ(Default(".txt"), "MyApp.Document");

    Run("doc?MyApp.Document?0?Install"); // no default yet: ours becomes it
    EXPECT_EQ(Default(".doc"), "MyApp.Document");
    EXPECT_EQ(Progids(".doc"), std::vector<std::string>{"MyApp.Document"});
}

TEST_F(FileAssociationTests, UninstallHandsTheDefaultOnOnlyWhenItWasOurs)
{
    SetDefault(".txt", "OtherApp.File");
    Run("txt?MyApp.Document?1?Install"); // ours the default, OtherApp.File listed
    Run("txt?MyApp.Document?1?remove=all");
    EXPECT_EQ(Default(".txt"), "OtherApp.File");
    EXPECT_EQ(Progids(".txt"), std::vector<std::string>{"OtherApp.File"});

    Run("txt?MyApp.Document?0?Install"); // another's default stays when ours goes
    SetDefault(".txt", "Third.App");
    Run("txt?MyApp.Document?0?Remove=ALL");
    EXPECT_EQ(Default(".txt"), "Third.App");

    Run("pdf?MyApp.Document?1?Install");
    Run("pdf?MyApp.Document?1?Remove=ALL"); // none remains: the default goes
    EXPECT_EQ(Default(".pdf"), std::nullopt);
    EXPECT_TRUE(Logged("Failed to find a progid to set as default for file type .pdf"));

    Run("xyz?MyApp.Document?1?Remove=ALL"); // never registered
    EXPECT_TRUE(Logged("QV_ERROR: FileAssociation:162, 2"));
    Run("bad?only"); // unparsable: nothing changes
    EXPECT_EQ(Default(".bad"), std::nullopt);
}

class SendToTests : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        for (const char* profile : {"alice", "bob"})
            fs::create_directories(m_root + "/home/" + profile + "/SendTo");
        fs::create_directories(m_root + "/home/carol");
        fs::create_directories(m_root + "/elsewhere/SendTo");
        fs::create_directory_symlink(m_root + "/elsewhere", m_root + "/home/dave");
        if (geteuid() == 0) {
            EXPECT_EQ(chown((m_root + "/home/alice").c_str(), 4321, 4322), 0);
        }
    }
    std::string File(const char* profile, const char* name) const
    {
        return m_root + "/home/" + profile + "/SendTo/" + name;
    }
};

TEST_F(SendToTests, PlacedEmptyOwnedByTheProfilesOwnerAndRemovedOnRepair)
{
    const char* names[] = {"Tavrel as Document.vbz", "Tavrel as Pleading.vby", "Tavrel as Research.vxnsar"};
    // A link planted where a file goes must not lead to the file it names.
    std::string victim = m_root + "/victim";
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, File("bob", names[0]));
    std::ofstream(File("bob", names[1])) << "old contents";

    EXPECT_EQ(InstallSendTo(Handle()), 0u);
    EXPECT_TRUE(Logged("Installing SendTo files..."));
    EXPECT_TRUE(Logged("Folder " + m_root + "/home/carol/SendTo/ not found."));
    EXPECT_TRUE(Logged("Profile root path = " + m_root + "/home/"));
    for (const char* profile : {"alice", "bob"})
        for (const char* name : names) {
            struct stat st {};
            ASSERT_EQ(lstat(File(profile, name).c_str(), &st), 0) << profile << name;
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_size, 0);
            if (geteuid() == 0 && std::string(profile) == "alice") {
                EXPECT_EQ(st.st_uid, 4321u);
                EXPECT_EQ(st.st_gid, 4322u);
            }
        }
    EXPECT_EQ(fs::file_size(victim), 7u);
    EXPECT_FALSE(fs::exists(m_root + "/elsewhere/SendTo/" + std::string(names[0]))); // a linked profile is no profile

    m_session->Prime("Installed", "00:00:00");
    fs::create_symlink(victim, m_root + "/home/alice/SendTo/Tavrel as Document.vbz.lnk");
    fs::remove(File("alice", names[2]));
    fs::create_symlink(victim, File("alice", names[2])); // only a regular file is removed
    EXPECT_EQ(InstallSendTo(Handle()), 0u);
    EXPECT_TRUE(Logged("Uninstalling SendTo files..."));
    for (const char* name : {names[0], names[1]})
        for (const char* profile : {"alice", "bob"})
            EXPECT_FALSE(fs::exists(fs::symlink_status(File(profile, name)))) << profile << name;
    EXPECT_TRUE(fs::is_symlink(File("alice", names[2])));
    EXPECT_TRUE(Logged("QV_ERROR: SendToFolder:124, 5"));
    EXPECT_TRUE(fs::exists(victim));
}

TEST_F(SendToTests, WithoutAProfilesFolderNothingIsPlaced)
{
    fs::remove_all(m_root + "/home");
    EXPECT_EQ(InstallSendTo(Handle()), 0u);
    EXPECT_TRUE(Logged("QV_ERROR: SendToFolder:56, 2"));
}
