/*
 * Checks how settings move into the registry, from an ini file or from earlier registry keys, and
 * how whole key trees are copied, moved and deleted. Each test first creates a TempHome, in which
 * the ini files are found by their bare name. The constructor takes the source and the target, and
 * Migrate does the work and tells whether there was anything to take over.
 */
#include "fileutil/text/CZelRegistry.h"

#include "foundation/settings/LRegKey.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using QVFC::LRegKey;
using QVFC::LString;

namespace {
const char* const kRoot = "SOFTWARE\\Quorvane\\Talmer Quorvane";
}

TEST(CZelRegistry, MigratesAnIniFileIntoSections)
{
    TempHome home;
    { std::ofstream(home.File("old.ini")) << "[Display]\nZoom=150\nTitle=Main\nBig=1234567890\nNeg=-5\n\n[Other]\nx=y\n"; }
    CZelRegistry migrator("old.ini", kRoot, {}, false);
    ASSERT_TRUE(migrator.IniFileOpen());
    ASSERT_TRUE(migrator.Migrate());

    LRegKey display(HKEY_CURRENT_USER, (std::string(kRoot) + "\\Display").c_str());
    // Short numbers, negative ones too, arrive as integers; other values arrive as strings.
    EXPECT_EQ(display.ReadInt("Zoom", 0), 150);
    EXPECT_EQ(display.ReadInt("Neg", 0), -5);
    LString text;
    EXPECT_TRUE(display.ReadString("Title", text, ""));
    EXPECT_EQ(text, "Main");
    EXPECT_TRUE(display.ReadString("Big", text, "")); // ten digits: a string
    EXPECT_EQ(text, "1234567890");
    LRegKey other(HKEY_CURRENT_USER, (std::string(kRoot) + "\\Other").c_str());
    EXPECT_TRUE(other.ReadString("x", text, ""));
    // Migrate leaves this mark behind in one section, so Display still answers with the default 0.
    EXPECT_EQ(other.ReadInt("NoIniFile", 0), 1); // in the section read last
    EXPECT_EQ(display.ReadInt("NoIniFile", 0), 0);
}

TEST(CZelRegistry, MissingIniFileIsCreatedAsAMarker)
{
    TempHome home;
    CZelRegistry migrator("none.ini", kRoot, {}, false);
    // With no file there is nothing to migrate, but afterwards a file exists that holds the
    // marker.
    EXPECT_FALSE(migrator.IniFileOpen());
    EXPECT_FALSE(migrator.Migrate());
    std::ifstream in(home.File("none.ini"));
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "[Use IniFile]\nNoIniFile=1");
}

TEST(CZelRegistry, CopiesAndMovesKeyTrees)
{
    TempHome home;
    LRegKey(HKEY_CURRENT_USER, "Software\\Old\\A\\Deep").WriteInt("d", 4);
    LRegKey(HKEY_CURRENT_USER, "Software\\Old\\B").WriteString("long", std::string(600, 'z').c_str());
    LRegKey(HKEY_CURRENT_USER, "Software\\Old").WriteInt("own", 1);
    // A key name of 255 characters in UTF-8 takes far more than 255 bytes.
    std::string wide;
    // 255 characters of three bytes make 765 bytes, so a name buffer counted in bytes would be too
    // small.
    for (int i = 0; i < 255; ++i)
        wide += "\xE2\x82\xAC"; // the euro sign, three bytes
    LRegKey(HKEY_CURRENT_USER, ("Software\\Old\\" + wide).c_str()).WriteInt("w", 7);

    // Without an ini file the list of earlier keys is used; the missing first one is passed over.
    CZelRegistry copier(nullptr, "Software\\New", {"Software\\Missing", "Software\\Old"}, false);
    ASSERT_TRUE(copier.Migrate()); // an earlier key exists: its tree goes to the current key
    EXPECT_EQ(LRegKey(HKEY_CURRENT_USER, "Software\\New\\A\\Deep").ReadInt("d", 0), 4);
    LString text;
    EXPECT_TRUE(LRegKey(HKEY_CURRENT_USER, "Software\\New\\B").ReadString("long", text, ""));
    EXPECT_EQ(text.size(), 600u); // larger than the enumeration buffers, copied whole
    EXPECT_EQ(LRegKey(HKEY_CURRENT_USER, "Software\\New").ReadInt("own", 0), 1);
    EXPECT_EQ(LRegKey(HKEY_CURRENT_USER, ("Software\\New\\" + wide).c_str()).ReadInt("w", 0), 7);

    // The last argument true turns the copy into a move.
    CZelRegistry mover(nullptr, "Software\\New", {}, true);
    ASSERT_TRUE(mover.CopyKey("Software\\Moved", "Software\\Old"));
    EXPECT_EQ(LRegKey(HKEY_CURRENT_USER, "Software\\Moved\\A\\Deep").ReadInt("d", 0), 4);
    std::vector<LString> left;
    // Moving removes the subkeys of the source, but the source key itself stays with its own
    // values.
    EXPECT_EQ(LRegKey(HKEY_CURRENT_USER, "Software\\Old").EnumSubKeys(left), 0);
    EXPECT_EQ(LRegKey(HKEY_CURRENT_USER, "Software\\Old").ReadInt("own", 0), 1);
    EXPECT_FALSE(mover.CopyKey("Software\\X", "Software\\Nowhere"));

    EXPECT_EQ(DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Moved"), ERROR_SUCCESS);
    // The second delete finds nothing, so the first one removed the top key as well as its
    // subkeys.
    EXPECT_EQ(DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Moved"), ERROR_FILE_NOT_FOUND);
}
