/*
 * Checks LRegKey through typed values with defaults, key lifetime, enumeration, copying, deletion
 * and export as registration text. Each test constructs a TempHome before it touches the registry,
 * and the checks that a key is absent at the start depend on the store it gives. Raw registry
 * calls are used beside the class to look at the store without its help or to plant values
 * directly. Later checks in a test build on what its earlier lines wrote, so their order matters.
 */
#include "foundation/settings/LRegKey.h"

#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace QVFC;

namespace {
// Asks with the raw call and not through LRegKey, because a read through LRegKey can create the
// missing key and so spoil the answer.
bool Exists(HKEY root, const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
} // namespace

TEST(LRegKey, TypedReadsWritesAndDefaults)
{
    TempHome home;
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Software\\T"));
    LRegKey key(HKEY_CURRENT_USER, "Software\\T");
    EXPECT_EQ(key.ReadInt("missing", 9), 9);
    EXPECT_TRUE(Exists(HKEY_CURRENT_USER, "Software\\T")); // reading creates the key
    EXPECT_FALSE(key.IsOpen());

    ASSERT_TRUE(key.WriteString("five", "5"));
    EXPECT_EQ(key.ReadInt("five", 1), 1); // a string is no integer
    ASSERT_TRUE(key.WriteInt("n", -7));
    EXPECT_EQ(key.ReadInt("n", 0), -7);
    ASSERT_TRUE(key.WriteBool("b", true));
    EXPECT_TRUE(key.ReadBool("b", false));
    // The default is true here, so a false result shows that the stored 2 was read and judged, not
    // that the default came back.
    key.WriteInt("two", 2);
    EXPECT_FALSE(key.ReadBool("two", true)); // only 1 is true

    // A double is kept as text, which is why ReadString can fetch it below. It must come out as
    // "0.1", not as a long expansion such as 0.10000000000000001.
    ASSERT_TRUE(key.WriteDouble("d", 0.1));
    LString text;
    ASSERT_TRUE(key.ReadString("d", text, "x"));
    EXPECT_EQ(text, "0.1");
    EXPECT_DOUBLE_EQ(key.ReadDouble("d", 5), 0.1);
    EXPECT_DOUBLE_EQ(key.ReadDouble("nothing", 2.5), 2.5);
    // "n" holds an integer, so the string read fails; text still held "0.1" and must be
    // overwritten with the default.
    EXPECT_FALSE(key.ReadString("n", text, "dflt"));
    EXPECT_EQ(text, "dflt");

    // "abcdef" needs 7 bytes with its terminator. A buffer of 4 gets the whole default instead of
    // a truncated "abc", while the buffer of 8 below is large enough.
    char small[4];
    key.WriteString("long", "abcdef");
    EXPECT_FALSE(key.ReadString("long", small, sizeof small, "xy"));
    EXPECT_STREQ(small, "xy");
    char big[8];
    EXPECT_TRUE(key.ReadString("long", big, sizeof big, "xy"));
    EXPECT_STREQ(big, "abcdef");

    // Unlike the reads and writes above, DeleteValue does not open the key for itself, so it fails
    // here although "n" exists. Once the key is open the first delete succeeds and the second
    // finds nothing.
    EXPECT_FALSE(key.DeleteValue("n")); // the key must be open
    ASSERT_TRUE(key.Open());
    EXPECT_TRUE(key.DeleteValue("n"));
    EXPECT_FALSE(key.DeleteValue("n"));
}

TEST(LRegKey, KeepOpenAndExistence)
{
    TempHome home;
    // With both flags set the key is open as soon as it is constructed, and a write leaves it open
    // until Close.
    LRegKey kept(HKEY_CURRENT_USER, "Software\\Kept", true, true);
    EXPECT_TRUE(kept.IsOpen());
    kept.WriteInt("a", 1);
    EXPECT_TRUE(kept.IsOpen());
    EXPECT_TRUE(kept.Close());
    EXPECT_FALSE(kept.IsOpen());
    EXPECT_FALSE(kept.Close()); // nothing left to close

    // KeyExists takes its own root and path, so the object asking needs no path of its own.
    LRegKey probe(HKEY_CURRENT_USER, nullptr);
    EXPECT_TRUE(probe.KeyExists(HKEY_CURRENT_USER, "Software\\Kept"));
    EXPECT_FALSE(probe.KeyExists(HKEY_CURRENT_USER, "Software\\Absent"));
    // The question must not create the key: the read-only case below needs it to be absent still.
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Software\\Absent"));

    // With the last flag set, a missing key is not created: the object stays closed and holds an
    // error text.
    LRegKey readOnly(HKEY_CURRENT_USER, "Software\\Absent", true, false, true);
    EXPECT_FALSE(readOnly.IsOpen());
    EXPECT_FALSE(readOnly.GetLastErrorText().empty());
    // A null path is refused, and the path set before is dropped as well.
    EXPECT_FALSE(readOnly.SetKey(HKEY_CURRENT_USER, nullptr));
    EXPECT_TRUE(readOnly.GetPath().empty());
}

TEST(LRegKey, EnumerateCopyAndDeleteSubKeys)
{
    TempHome home;
    LRegKey source(HKEY_CURRENT_USER, "Software\\Src");
    source.WriteString("Beta", "2");
    source.WriteInt("alpha", 258); // taken as text up to its first zero byte: "\x02\x01"
    ASSERT_TRUE(source.Open());
    RegSetValueExA(source.GetHandle(), "nodata", 0, REG_BINARY, nullptr, 0); // skipped: no data
    source.Close();
    LRegKey child(HKEY_CURRENT_USER, "Software\\Src\\Child");
    child.WriteInt("x", 1);
    LRegKey(HKEY_CURRENT_USER, "Software\\Src\\Another").WriteInt("y", 1);

    // EnumSubKeys appends, so "kept" stays in front, and it returns only the number added, 2 and
    // not 3. Another is listed before Child although Child was created first.
    std::vector<LString> names{"kept"};
    EXPECT_EQ(source.EnumSubKeys(names), 2);
    EXPECT_EQ(names, (std::vector<LString>{"kept", "Another", "Child"}));

    LRegValueMap values;
    source.EnumValues(values);
    // Three values were set, but the one without data does not count. Names are found whatever
    // their case: "Beta" answers to "BETA" here, and the last test looks up "big" as it was
    // written.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values["BETA"], "2");
    // 258 is 0x102, stored as the bytes 02 01 00 00, so two bytes come before the first zero.
    EXPECT_EQ(values["ALPHA"], "\x02\x01");

    LRegKey::CopyRegistryValues(HKEY_CURRENT_USER, "Software\\Src", HKEY_CURRENT_USER, "Software\\Dst");
    LRegKey target(HKEY_CURRENT_USER, "Software\\Dst");
    LString copied;
    // The copy goes through text: "alpha" was an integer in the source, yet it is read as a string
    // in the target.
    EXPECT_TRUE(target.ReadString("alpha", copied, ""));
    EXPECT_EQ(copied, "\x02\x01");

    ASSERT_TRUE(source.Open());
    EXPECT_FALSE(source.DeleteSubKey("Missing"));
    EXPECT_TRUE(source.DeleteSubKey("Child"));
    // The list is cleared because EnumSubKeys would append to it; after the deletion only Another
    // is left to count.
    names.clear();
    source.Close();
    EXPECT_EQ(source.EnumSubKeys(names), 1);
}

TEST(LRegKey, ExportWritesRegistrationTextThatReadsBack)
{
    TempHome home;
    LRegKey key(HKEY_CURRENT_USER, "Software\\Exp");
    key.WriteString("Path", "C:\\a\\b");
    key.WriteInt("Count", 258);
    key.WriteString("Quote", "say \"hi\"");
    const BYTE bin[] = {1, 2};
    ASSERT_TRUE(key.Open());
    RegSetValueExA(key.GetHandle(), "Bin", 0, REG_BINARY, bin, 2); // not exported
    key.Close();
    LRegKey(HKEY_CURRENT_USER, "Software\\Exp\\Sub").WriteString("", "unnamed");

    std::string file = home.File("out.reg");
    ASSERT_TRUE(key.ExportToFile(file.c_str(), nullptr, false));
    // Values come in the order they were written, and the subkey follows its parent. Backslashes
    // and quotes each gain a backslash, and 258 becomes the eight hex digits 00000102.
    EXPECT_EQ(ReadTestFile(file), "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Exp]"
                              "\r\n\"Path\"=\"C:\\\\a\\\\b\""
                              "\r\n\"Count\"=dword:00000102"
                              "\r\n\"Quote\"=\"say \\\"hi\\\"\""
                              "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Exp\\Sub]"
                              "\r\n\"\"=\"unnamed\""
                              "\r\n\r\n");
    // The first export left the file in place, so this one is refused; the last argument has to be
    // true to replace it.
    EXPECT_FALSE(key.ExportToFile(file.c_str(), nullptr, false));
    EXPECT_TRUE(key.ExportToFile(file.c_str(), nullptr, true));
    EXPECT_FALSE(key.ExportToFile(nullptr, nullptr, true));
    LRegKey absent(HKEY_CURRENT_USER, "Software\\None");
    EXPECT_FALSE(absent.ExportToFile(home.File("none.reg").c_str(), nullptr, true));

    // The text goes back into the store as it was.
    LRegKey wipe(HKEY_CURRENT_USER, "Software");
    ASSERT_TRUE(wipe.Open());
    // The deeper key goes first, so that Exp has no subkeys when its turn comes. With both gone,
    // the values read below can only come from the file.
    ASSERT_TRUE(wipe.DeleteSubKey("Exp\\Sub"));
    ASSERT_TRUE(wipe.DeleteSubKey("Exp"));
    wipe.Close();
    std::string error;
    // The exported text has no REGEDIT4 line at its start, and the import must accept it all the
    // same.
    ASSERT_EQ(RegImportFile(file.c_str(), &error), ERROR_SUCCESS) << error;
    LString text;
    EXPECT_TRUE(key.ReadString("Quote", text, ""));
    EXPECT_EQ(text, "say \"hi\"");
    EXPECT_TRUE(key.ReadString("Path", text, ""));
    EXPECT_EQ(text, "C:\\a\\b");
    EXPECT_EQ(key.ReadInt("Count", 0), 258);
}

TEST(LRegKey, SaveKeyToFileReplacesTheFile)
{
    TempHome home;
    LRegKey key(HKEY_CURRENT_USER, "Software\\S\\Inner");
    key.WriteInt("v", 3);
    LRegKey parent(HKEY_CURRENT_USER, "Software\\S");
    std::string file = home.File("hive.reg");
    { std::ofstream(file) << "old"; }
    // The key is named relative to the parent. The old content is replaced without a flag to ask
    // for it, and unlike ExportToFile the text begins with a REGEDIT4 header.
    ASSERT_TRUE(parent.SaveKeyToFile("Inner", file.c_str()));
    EXPECT_EQ(ReadTestFile(file), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\S\\Inner]\r\n\"v\"=dword:00000003\r\n");
    EXPECT_FALSE(parent.SaveKeyToFile("Missing", file.c_str()));
    EXPECT_FALSE(parent.GetLastErrorText().empty());
}

TEST(LRegKey, ValuesAndNamesOfAnySizeAreExportedAndListed)
{
    TempHome home;
    std::string wide; // a key name of 255 characters, 510 bytes
    for (int i = 0; i < 255; ++i)
        wide += "\xC3\xA9";
    // Lengths just below, at and just above 260, and one far beyond, would show a value cut off at
    // a fixed size near there.
    for (size_t length : {259, 260, 261, 10000}) {
        // Each length has its own key and file; the export below does not allow overwriting, so a
        // shared file would make the second pass fail.
        std::string path = "Software\\Big" + std::to_string(length);
        std::string big(length, 'v');
        // One backslash forces escaping, so the exported text is one character longer than the
        // value: 260 becomes 261.
        big[1] = '\\';
        std::string longName(300, 'n');
        LRegKey key(HKEY_CURRENT_USER, path.c_str());
        ASSERT_TRUE(key.WriteString("big", big.c_str()));
        ASSERT_TRUE(key.WriteInt("after", 1));
        ASSERT_TRUE(key.WriteString(longName.c_str(), "x"));
        ASSERT_TRUE(LRegKey(HKEY_CURRENT_USER, (path + "\\" + wide).c_str()).WriteString("s", "y"));

        std::string file = home.File("big" + std::to_string(length) + ".reg");
        ASSERT_TRUE(key.ExportToFile(file.c_str(), nullptr, false));
        std::string escaped = big;
        escaped.insert(1, "\\");
        EXPECT_EQ(ReadTestFile(file), "\r\n\r\n[HKEY_CURRENT_USER\\" + path + "]" + "\r\n\"big\"=\"" + escaped + "\"" +
                                          "\r\n\"after\"=dword:00000001" + "\r\n\"" + longName + "\"=\"x\"" +
                                          "\r\n\r\n[HKEY_CURRENT_USER\\" + path + "\\" + wide + "]" +
                                          "\r\n\"s\"=\"y\"\r\n\r\n")
            << length;

        LRegValueMap values;
        key.EnumValues(values);
        EXPECT_EQ(values.size(), 3u) << length;
        EXPECT_EQ(values["big"], big);
        EXPECT_EQ(values[LString(longName)], "x");
        std::vector<LString> names;
        EXPECT_EQ(key.EnumSubKeys(names), 1);
    }
}
