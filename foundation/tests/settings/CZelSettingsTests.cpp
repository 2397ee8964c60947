#include "foundation/settings/CZelSettings.h"

#include "foundation/settings/CRegValueArchive.h"
#include "foundation/settings/LRegKey.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using QVFC::LString;

namespace {
class TestSettings : public CZelSettings {
public:
    explicit TestSettings(const char* section) : m_section(section) {}
    const char* GetSectionName() override { return m_section.c_str(); }
    std::string m_section;
};

const std::string kRoot = "SOFTWARE\\Quorvane\\Talmer Quorvane\\";

bool KeyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
} // namespace

TEST(CZelSettings, TypedValuesInTheSection)
{
    TempHome home;
    TestSettings s("\\Settings\\Logging");
    EXPECT_EQ(s.m_wp.length, 44u);
    s.WriteInt("Level", 3);
    s.WriteString("Name", "abcd");
    s.WriteString("Three", "abc");

    TestSettings same("Settings\\Logging"); // with or without the leading backslash
    int n = 0;
    same.ReadInt("Level", n, 9);
    EXPECT_EQ(n, 3);
    same.ReadInt("Name", n, 9); // five bytes: too long for an integer
    EXPECT_EQ(n, 9);
    same.ReadInt("Three", n, 9); // four bytes read whatever their type
    EXPECT_EQ(n, 0x00636261);
    bool b = false;
    same.ReadBool("Level", b, false);
    EXPECT_TRUE(b);
    uint32_t u = 0;
    same.WriteLong("Neg", -1);
    same.ReadLong("Neg", u, 0u);
    EXPECT_EQ(u, 0xFFFFFFFFu);

    LString text;
    EXPECT_TRUE(same.ReadString("Name", text, "dflt", 5));
    EXPECT_EQ(text, "abcd");
    EXPECT_FALSE(same.ReadString("Name", text, "no", 4)); // does not fit
    EXPECT_EQ(text, "no");
    char buffer[3];
    same.ReadStringToBuffer("Missing", buffer, "longdefault", sizeof buffer);
    EXPECT_STREQ(buffer, "lo");

    same.WriteString("Name", nullptr);
    same.ReadString("Name", text, "gone", 100);
    EXPECT_EQ(text, "gone");
    EXPECT_TRUE(KeyExists(kRoot + "Settings\\Logging"));
    same.WriteString(nullptr, nullptr);
    EXPECT_FALSE(KeyExists(kRoot + "Settings\\Logging"));
}

TEST(CZelSettings, SubKeysAndDeletion)
{
    TempHome home;
    TestSettings s("Themes");
    for (const char* sub : {"Themes\\A\\Deep", "Themes\\B", "Themes\\C"})
        TestSettings(sub).WriteInt("v", 1);
    std::vector<LString> names{"x", "y"};
    EXPECT_EQ(s.GetSubKeyNames(names), 3);
    EXPECT_EQ(names.size(), 5u);

    s.WriteInt("x", 1);
    s.WriteInt("y", 2);
    EXPECT_TRUE(s.DeleteValuesAndSubKey("a")); // names match exactly: only the values go
    EXPECT_TRUE(KeyExists(kRoot + "Themes\\A\\Deep"));
    int v = 0;
    s.ReadInt("x", v, -1);
    EXPECT_EQ(v, -1);
    s.WriteInt("x", 1);
    EXPECT_TRUE(s.DeleteValuesAndSubKey("A"));
    EXPECT_FALSE(KeyExists(kRoot + "Themes\\A"));
    EXPECT_TRUE(KeyExists(kRoot + "Themes\\B"));

    EXPECT_TRUE(s.DeleteSection());
    EXPECT_FALSE(KeyExists(kRoot + "Themes"));
    EXPECT_TRUE(TestSettings("Never\\There").DeleteSection());
}

TEST(CZelSettings, ArchivesStoreOnDestructionAndReadLargeValues)
{
    TempHome home;
    TestSettings s("Report");
    std::string big(5000, 'q');
    {
        auto archive = s.OpenValueArchive("State", CArchive::store);
        ASSERT_TRUE(archive);
        archive->GetArchive() << uint32_t{42} << big;
        QVFC::LRegKey key(HKEY_CURRENT_USER, (kRoot + "Report").c_str());
        LString none;
        EXPECT_FALSE(key.ReadString("State", none, "")); // nothing written yet
    }
    auto archive = s.OpenValueArchive("State", CArchive::load);
    ASSERT_TRUE(archive);
    uint32_t number = 0;
    std::string text;
    archive->GetArchive() >> number >> text;
    EXPECT_EQ(number, 42u);
    EXPECT_EQ(text, big);
    EXPECT_THROW(archive->GetArchive() >> number, CArchiveException);

    EXPECT_FALSE(s.OpenValueArchive("Missing", CArchive::load));
    s.WriteString("Text", "not binary");
    EXPECT_FALSE(s.OpenValueArchive("Text", CArchive::load));
}

TEST(CZelSettings, IniBacking)
{
    TempHome home;
    std::string file = home.File("settings.ini");
    TestSettings s("Display");
    s.UseIniFile(true, file.c_str());
    EXPECT_EQ(s.GetIniFileName(), file);
    s.WriteInt("Zoom", 150);
    s.WriteString("Title", "Main");
    int zoom = 0;
    s.ReadInt("zoom", zoom, 0);
    EXPECT_EQ(zoom, 150);
    int32_t missing = 0;
    s.ReadLong("none", missing, -5);
    EXPECT_EQ(missing, -5);
    s.WriteString("Title", nullptr);
    LString title;
    s.ReadString("Title", title, "none", 64);
    EXPECT_EQ(title, "none");
    EXPECT_FALSE(KeyExists(kRoot + "Display")); // nothing went to the registry
    s.UseIniFile(false, nullptr);
    EXPECT_FALSE(s.IsIniMode());

    EXPECT_TRUE(s.Load("other.ini"));
    EXPECT_EQ(s.GetIniFileName(), "other.ini");
    EXPECT_FALSE(s.IsIniMode());
}
