/*
 * Tests the registry calls end to end over real hive files: values, enumeration, access rights,
 * deletion, import, export and the name limits. Each test gets an empty store from a TempHome,
 * which has to exist before the first call and outlive the last. Some tests work through handles
 * alone; others read or alter the hive file directly, or fork processes that write to the same
 * store, and then check that a handle opened earlier sees the result. The small helpers at the top
 * wrap the calls for one DWORD or string.
 */
#include "platform/registry/WinReg.h"

#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Opens the key when it exists already. A failure is recorded but does not stop the test, and the
// handle is then null; the caller closes the handle.
HKEY Create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr), ERROR_SUCCESS);
    return key;
}

// Hands the result code back unchecked, so that tests can expect a refusal as well as success.
LONG SetDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
}

// The terminator is counted in and becomes part of the stored data: "again" is stored as 6 bytes.
LONG SetString(HKEY key, const char* name, const char* value)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                          static_cast<DWORD>(std::strlen(value) + 1));
}

// False when the value is missing, is not a REG_DWORD or holds more than 4 bytes, so a true answer
// vouches for the type as well as the number.
bool GetDword(HKEY key, const char* name, DWORD& value)
{
    DWORD type = 0, size = 4;
    return RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

} // namespace

TEST(WinReg, ValuesOfEveryKindSurviveTheHiveFile)
{
    TempHome home;
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Test");
    // The literal adds its own terminator, which closes the list: a, 0, b, c, 0, 0 makes 6 bytes.
    const char multi[] = "a\0bc\0";
    const uint64_t q = 0x0102030405060708ull;
    const BYTE bin[] = {0, 1, 0xfe, '"', '\\'};
    // The text is C:\a\"b", with both characters that the hive syntax has to escape.
    ASSERT_EQ(SetString(key, "Path", "C:\\a\\\"b\""), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "Lines", "one\r\ntwo"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Count", 258), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Exp", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%HOME%"), 7), 0);
    ASSERT_EQ(RegSetValueExA(key, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi), 0);
    ASSERT_EQ(RegSetValueExA(key, "Q", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&q), 8), 0);
    ASSERT_EQ(RegSetValueExA(key, "Bin", 0, REG_BINARY, bin, sizeof bin), 0);
    // A null name addresses the unnamed value, which the hive writes as @ and the table below
    // reads back under the name "".
    ASSERT_EQ(SetString(key, nullptr, "unnamed"), ERROR_SUCCESS);
    RegCloseKey(key);

    std::string hive = ReadTestFile(RegHiveFilePath(HKEY_CURRENT_USER));
    EXPECT_EQ(hive.rfind("REGEDIT4\r\n", 0), 0u);
    EXPECT_NE(hive.find("[HKEY_CURRENT_USER\\Software\\Test]\r\n"), std::string::npos);
    EXPECT_NE(hive.find("\"Path\"=\"C:\\\\a\\\\\\\"b\\\"\"\r\n"), std::string::npos);
    // 258 is 0x102, written as eight hexadecimal digits.
    EXPECT_NE(hive.find("\"Count\"=dword:00000102\r\n"), std::string::npos);
    EXPECT_NE(hive.find("@=\"unnamed\""), std::string::npos);

    // Reading the text back into a fresh tree gives the same values: import it into another root.
    std::string text;
    ASSERT_EQ(RegExportText(HKEY_CURRENT_USER, "Software\\Test", text), ERROR_SUCCESS);
    size_t at;
    // Ends because the new name does not contain the old one; 17 is the length of
    // "HKEY_CURRENT_USER".
    while ((at = text.find("HKEY_CURRENT_USER")) != std::string::npos)
        text.replace(at, 17, "HKEY_LOCAL_MACHINE");
    ASSERT_EQ(RegImportText(text, nullptr), ERROR_SUCCESS);
    HKEY copy = nullptr;
    // Opened in other case than it was created; the names in the table below vary in case too.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\TEST", 0, KEY_READ, &copy), ERROR_SUCCESS);
    struct Expect {
        const char* name;
        DWORD type;
        std::string data;
    } rows[] = {
        {"path", REG_SZ, std::string("C:\\a\\\"b\"\0", 9)},
        {"LINES", REG_SZ, std::string("one\r\ntwo\0", 9)},
        {"Count", REG_DWORD, std::string("\x02\x01\0\0", 4)},
        {"Exp", REG_EXPAND_SZ, std::string("%HOME%\0", 7)},
        {"Multi", REG_MULTI_SZ, std::string(multi, sizeof multi)},
        {"Q", REG_QWORD, std::string(reinterpret_cast<const char*>(&q), 8)},
        {"Bin", REG_BINARY, std::string(reinterpret_cast<const char*>(bin), sizeof bin)},
        {"", REG_SZ, std::string("unnamed\0", 8)},
    };
    for (const auto& row : rows) {
        // The size goes in as the room in the buffer and comes out as the length of the data, so
        // it is set anew for each row.
        DWORD type = 0, size = 64;
        char buf[64];
        ASSERT_EQ(RegQueryValueExA(copy, row.name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), 0) << row.name;
        EXPECT_EQ(type, row.type) << row.name;
        EXPECT_EQ(std::string(buf, size), row.data) << row.name;
    }
    RegCloseKey(copy);
}

TEST(WinReg, SizesEnumerationAndMissingItems)
{
    TempHome home;
    // Leading, doubled and trailing backslashes in a path are accepted.
    HKEY key = Create(HKEY_CURRENT_USER, "\\Software\\\\Enum\\");
    // Created out of order, so that the sorted list expected below cannot come from the order of
    // creation.
    for (const char* sub : {"beta", "Alpha", "gamma"})
        RegCloseKey(Create(key, sub));
    SetString(key, "z", "last");
    SetDword(key, "a", 1);
    SetString(key, "Z", "again"); // same value, other case: replaced in place

    char name[16];
    std::vector<std::string> keys;
    for (DWORD i = 0;; ++i) {
        // On entry the room in the buffer, on return the length without the terminator; without
        // the reset a longer name after a shorter one would not fit.
        DWORD n = sizeof name;
        LONG rc = RegEnumKeyExA(key, i, name, &n, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        EXPECT_EQ(n, std::strlen(name));
        keys.push_back(name);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "gamma"}));

    DWORD n = 5; // "Alpha" needs 6 with its terminator
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    DWORD type = 0, dataSize = 0, nameSize = sizeof name;
    // With a null data pointer the call answers success and only reports the size.
    ASSERT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, &type, nullptr, &dataSize), ERROR_SUCCESS);
    // Writing "Z" kept the first spelling and the first place, but the data is the new one:
    // "again" takes 6 bytes where "last" took 5.
    EXPECT_STREQ(name, "z");
    EXPECT_EQ(dataSize, 6u);
    BYTE small[2];
    dataSize = sizeof small;
    nameSize = sizeof name;
    // The size needed is reported even when the buffer is too small, so a caller can allocate and
    // ask again.
    EXPECT_EQ(RegEnumValueA(key, 0, name, &nameSize, nullptr, &type, small, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 6u);
    EXPECT_EQ(RegQueryValueExA(key, "y", nullptr, &type, small, &dataSize), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key, "y"), ERROR_FILE_NOT_FOUND);
    nameSize = sizeof name;
    // Index 2 is past the end because z and Z count as one value, which leaves two.
    EXPECT_EQ(RegEnumValueA(key, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nope", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    RegCloseKey(key);
    // A closed handle is recognised and refused when it is used again.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST(WinReg, AccessRightsAndDeletion)
{
    TempHome home;
    HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Del");
    HKEY child = Create(parent, "Child\\Grand");
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Del", 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(reader, "x", 1), ERROR_ACCESS_DENIED);
    HKEY made = nullptr;
    // The right to create comes from the handle passed in, not from the access asked for the new
    // key: a KEY_READ handle cannot add a sub-key.
    EXPECT_EQ(RegCreateKeyExA(reader, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_ACCESS_DENIED);
    DWORD disposition = 0;
    // The same call through the same handle succeeds when the key exists, since nothing has to be
    // created.
    ASSERT_EQ(RegCreateKeyExA(reader, "child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, &disposition), 0);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(made);

    EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_ACCESS_DENIED); // it has a sub-key
    EXPECT_EQ(RegDeleteKeyA(parent, "Child\\Grand"), ERROR_SUCCESS);
    // A handle to a deleted key stays known but answers ERROR_KEY_DELETED, while looking the key
    // up by name again gives ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(SetDword(child, "x", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyA(parent, "Child\\Grand"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(parent, "Child"), ERROR_SUCCESS);
    // The empty sub-key means the key of the handle, here a predefined root, which cannot be
    // deleted.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
    // Handles are closed even when their key is gone; deleting a key does not release them.
    for (HKEY k : {parent, child, reader})
        RegCloseKey(k);
}

TEST(WinReg, DeleteTreeTakesEverythingBelow)
{
    TempHome home;
    HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Tree");
    HKEY grand = Create(parent, "Child\\Grand");
    SetDword(grand, "x", 1);
    SetDword(parent, "kept", 2);
    EXPECT_EQ(RegDeleteTreeA(parent, "Child"), ERROR_SUCCESS);
    // The handle two levels below learns of the deletion although only its parent was named.
    EXPECT_EQ(SetDword(grand, "x", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteTreeA(parent, "Child"), ERROR_FILE_NOT_FOUND);
    HKEY open = nullptr;
    EXPECT_EQ(RegOpenKeyExA(parent, "Child", 0, KEY_READ, &open), ERROR_FILE_NOT_FOUND);
    // An empty sub-key empties the key itself, which stays.
    Create(parent, "Other");
    EXPECT_EQ(RegDeleteTreeA(parent, ""), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(parent, "Other", 0, KEY_READ, &open), ERROR_FILE_NOT_FOUND);
    // The emptied key was not itself deleted, so its handle still takes new values.
    EXPECT_EQ(SetDword(parent, "again", 3), ERROR_SUCCESS);
    for (HKEY k : {parent, grand})
        RegCloseKey(k);
}

TEST(WinReg, ImportErrorsChangeNothing)
{
    TempHome home;
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Imp");
    SetDword(key, "keep", 7);
    // Most faults begin with the line number, counted from 1 with the signature line included when
    // there is one. The unknown root is reported without a number, so its expected text starts
    // with the message itself.
    struct Case {
        const char* text;
        const char* fault;
    } cases[] = {
        {"\"a\"=\"b\"\r\n", "line 1: value line before the first key header"},
        {"[HKEY_CURRENT_USER\\Software\\Imp]\r\n\"x\"=\"C:\\dir\"\r\n", "line 2: unknown escape \\d"},
        {"[HKEY_CURRENT_USER\\Software\\Imp]\r\n\"x\"=dword:123456789\r\n", "line 2: a dword needs 1 to 8"},
        {"[HKEY_CURRENT_USER\\Software\\Imp]\r\n\"x\"=hex:0g\r\n", "line 2: bad hexadecimal byte"},
        {"[HKEY_CURRENT_USER\\Software\\Imp\r\n", "line 1: key header without closing"},
        {"[HKEY_NOWHERE\\x]\r\n", "unknown root key HKEY_NOWHERE"},
        {"[HKEY_CURRENT_USER\\Software\\Imp]\r\n\"x\"=\"open\r\n", "line 2: missing closing double quote"},
    };
    std::string before = ReadTestFile(RegHiveFilePath(HKEY_CURRENT_USER));
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(RegImportText(c.text, &error), ERROR_INVALID_DATA) << c.text;
        EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
    }
    // Compared byte for byte: the cases with a valid key header ahead of the fault must not have
    // rewritten the hive either.
    EXPECT_EQ(ReadTestFile(RegHiveFilePath(HKEY_CURRENT_USER)), before);

    // Continuation lines, deletions of values and keys, and the export's "" for the unnamed value.
    std::string error;
    // Blocks take effect in the order of the text: Gone\Deep is created first, and the next block
    // then deletes Gone with it. The other order would leave both keys in place.
    ASSERT_EQ(RegImportText("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Imp]\r\n\"keep\"=-\r\n"
                            "\"\"=\"default\"\r\n\"h\"=hex(3):01,02,\\\r\n   03\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Imp\\Gone\\Deep]\r\n"
                            "[-HKEY_CURRENT_USER\\Software\\Imp\\Gone]\r\n",
                            &error),
              ERROR_SUCCESS)
        << error;
    DWORD v;
    EXPECT_FALSE(GetDword(key, "keep", v));
    BYTE data[8];
    DWORD size = sizeof data, type = 0;
    // Type 3 is REG_BINARY, and its three bytes come from two lines joined by the trailing
    // backslash.
    ASSERT_EQ(RegQueryValueExA(key, "h", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "\x01\x02\x03");
    // The query before left 3 here. "default" with its terminator needs 8 bytes, exactly the size
    // of the array.
    size = sizeof data;
    ASSERT_EQ(RegQueryValueExA(key, "", nullptr, &type, data, &size), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExA(key, "Gone", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST(WinReg, CorruptHiveIsReportedAndLeftAlone)
{
    TempHome home;
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\C"));
    std::string path = RegHiveFilePath(HKEY_CURRENT_USER);
    { std::ofstream(path, std::ios::binary) << "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software]\r\nbroken line\r\n"; }
    HKEY key = nullptr;
    // The key asked for stands on a readable line, but one bad line makes the whole hive
    // unreadable. The file was rewritten behind this process, which has to notice that and not
    // answer from the tree it kept.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT);
    // Writing would replace the file with a tree that lacks whatever could not be read, so the
    // change is refused as well.
    EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "x", 1), ERROR_REGISTRY_CORRUPT);
    EXPECT_NE(RegHiveError(HKEY_CURRENT_USER).find("line 3"), std::string::npos);
    EXPECT_EQ(ReadTestFile(path), "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software]\r\nbroken line\r\n");
}

TEST(WinReg, ChangesOfAnotherProcessAreSeen)
{
    TempHome home;
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Seen");
    SetDword(key, "v", 1);
    pid_t pid = fork();
    if (pid == 0) {
        HKEY k = nullptr;
        int ok = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Seen", 0, KEY_ALL_ACCESS, &k) == 0 &&
                 SetDword(k, "v", 2) == 0 && SetDword(k, "w", 3) == 0;
        // _exit skips destructors and exit handlers. A normal return would run the child's copy of
        // TempHome and remove the folder the parent still uses.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    DWORD v = 0;
    // Read through the handle opened before the fork, whose process had its own tree with v at 1.
    ASSERT_TRUE(GetDword(key, "v", v));
    EXPECT_EQ(v, 2u);
    ASSERT_TRUE(GetDword(key, "w", v));
    EXPECT_EQ(v, 3u);
    RegCloseKey(key);
}

TEST(WinReg, TwoWritersLoseNoValue)
{
    TempHome home;
    // The children only open the key, so it has to exist before they start.
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Race"));
    constexpr int kWrites = 150;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        // Both children run at once, and each opens its own handle after the fork.
        children[c] = fork();
        if (children[c] == 0) {
            HKEY k = nullptr;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_ALL_ACCESS, &k) != 0)
                _exit(1);
            for (int i = 0; i < kWrites; ++i) {
                // Names are unique to a child and a round (w0_0 to w1_149), so a change lost to
                // the other writer shows up as a missing value.
                std::string name = "w" + std::to_string(c) + "_" + std::to_string(i);
                if (SetDword(k, name.c_str(), static_cast<DWORD>(i)) != 0)
                    _exit(2);
            }
            _exit(0);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyCounts(key, nullptr, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    // Two writers of 150 values each make 300; the loop below also checks that each value holds
    // its own number.
    EXPECT_EQ(values, 2u * kWrites);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kWrites; ++i) {
            DWORD v = 0;
            std::string name = "w" + std::to_string(c) + "_" + std::to_string(i);
            ASSERT_TRUE(GetDword(key, name.c_str(), v)) << name;
            EXPECT_EQ(v, static_cast<DWORD>(i));
        }
    RegCloseKey(key);
}

TEST(WinReg, ReadsFollowEveryVersionOfTheHiveFile)
{
    TempHome home;
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Versions");
    ASSERT_EQ(SetDword(key, "v", 0), ERROR_SUCCESS);
    // Starts at a number that is not stored, so the 0 read next has to come from the hive.
    DWORD v = 99;
    ASSERT_TRUE(GetDword(key, "v", v));
    // Writes by other processes one right after another, each read back at once: the values
    // are all of one size and many land in the same clock tick.
    for (DWORD round = 1; round <= 30; ++round) {
        pid_t pid = fork();
        if (pid == 0) {
            HKEY k = nullptr;
            _exit(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Versions", 0, KEY_ALL_ACCESS, &k) == 0 &&
                          SetDword(k, "v", round) == 0
                      ? 0
                      : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(GetDword(key, "v", v));
        // A size and a time alone could be equal for two versions written in a row; a skipped
        // re-read would show here as the previous round's number.
        ASSERT_EQ(v, round);
    }

    // An edit of the file in place, of the same size, that moves its modification time.
    const std::string path = RegHiveFilePath(HKEY_CURRENT_USER);
    std::string text = ReadTestFile(path);
    // The last round wrote 30, which is 0x1e.
    size_t at = text.find("\"v\"=dword:0000001e");
    ASSERT_NE(at, std::string::npos);
    // The replacement has the same 18 characters, so the size of the file does not give the edit
    // away.
    text.replace(at, 18, "\"v\"=dword:00000077");
    {
        // Opening for both reading and writing does not truncate or replace the file, so it keeps
        // its inode.
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file << text;
    }
    // Leaves the access time as it is and sets the modification time 5 seconds ahead, so that it
    // differs even when the edit falls in the same clock tick as the last write.
    struct timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 5, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    ASSERT_TRUE(GetDword(key, "v", v));
    EXPECT_EQ(v, 0x77u);

    // The file taken away reads as an empty hive, and a file put back is read.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // The handle is not closed by the loss of its key: reads fail while the file is away, and the
    // same handle works again once it is back.
    EXPECT_EQ(GetDword(key, "v", v), false);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Versions", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    { std::ofstream(path, std::ios::binary) << text; }
    ASSERT_TRUE(GetDword(key, "v", v));
    EXPECT_EQ(v, 0x77u);
    RegCloseKey(key);
}

TEST(WinReg, OnlyAChangedValueWritesTheHive)
{
    TempHome home;
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Same");
    ASSERT_EQ(SetDword(key, "n", 5), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "s", "text"), ERROR_SUCCESS);
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Same", 0, KEY_READ, &reader), ERROR_SUCCESS);
    const std::string path = RegHiveFilePath(HKEY_CURRENT_USER);
    // The lock file lies beside the hive and bears the name of the root key.
    const std::string lock = home.Path() + "/registry/HKEY_CURRENT_USER.lock";
    const DWORD five = 5;
    // The flag "written" decides three things at once: whether the file was replaced, whether its
    // bytes differ and whether a lock was taken.
    struct Case {
        const char* what;
        HKEY key;
        const char* name;
        DWORD type;
        std::string data;
        LONG answer;
        bool written;
    } cases[] = {
        {"the same dword", key, "n", REG_DWORD, std::string(reinterpret_cast<const char*>(&five), 4), 0, false},
        {"the same text", key, "s", REG_SZ, std::string("text", 5), 0, false},
        {"the same value named in other case", key, "N", REG_DWORD, std::string(reinterpret_cast<const char*>(&five), 4), 0, false},
        {"the same value through a read-only key", reader, "n", REG_DWORD, std::string(reinterpret_cast<const char*>(&five), 4), ERROR_ACCESS_DENIED, false},
        {"the same bytes of another type", key, "n", REG_BINARY, std::string(reinterpret_cast<const char*>(&five), 4), 0, true},
        {"other data", key, "s", REG_SZ, std::string("txet", 5), 0, true},
        {"a new value", key, "t", REG_SZ, std::string("text", 5), 0, true},
    };
    // The cases share one store and depend on their order: those that repeat a stored value come
    // before those that change "n" to REG_BINARY and "s" to "txet". As "txet" is as long as
    // "text", a comparison of lengths would not detect that change.
    for (const Case& c : cases) {
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const std::string bytes = ReadTestFile(path);
        // Removed before each call, so that a lock file found afterwards was made by this very
        // call.
        std::remove(lock.c_str());
        EXPECT_EQ(RegSetValueExA(c.key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                 static_cast<DWORD>(c.data.size())),
                  c.answer)
            << c.what;
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        // A hive renamed into place shows a new inode or a new modification time; either one
        // counts as written.
        const bool replaced = after.st_ino != before.st_ino || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                              after.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
        EXPECT_EQ(replaced, c.written) << c.what;
        EXPECT_EQ(ReadTestFile(path) != bytes, c.written) << c.what;
        // An unchanged value takes no lock: its lock file is not even made.
        EXPECT_EQ(access(lock.c_str(), F_OK) == 0, c.written) << c.what;
    }
    RegCloseKey(reader);
    RegCloseKey(key);
}

TEST(WinReg, KilledWriterLeavesTheHiveWhole)
{
    TempHome home;
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Crash");
    SetString(key, "sentinel", "kept");
    // A large hive makes every write take long enough that kills land inside writes.
    std::string bulk = "[HKEY_CURRENT_USER\\Software\\Crash\\Bulk]\r\n";
    // Each line is about 50 bytes, which makes the hive roughly 150 KB.
    for (int i = 0; i < 3000; ++i)
        bulk += "\"v" + std::to_string(i) + "\"=\"" + std::string(40, 'x') + "\"\r\n";
    ASSERT_EQ(RegImportText(bulk, nullptr), ERROR_SUCCESS);
    for (int round = 0; round < 8; ++round) {
        pid_t pid = fork();
        if (pid == 0) {
            HKEY k = nullptr;
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_ALL_ACCESS, &k);
            // Runs until it is killed. The number grows with each call because setting a value to
            // what it already holds would write nothing.
            for (DWORD i = 0;; ++i)
                SetDword(k, "counter", i);
        }
        // The wait grows from 20 ms to 69 ms over the eight rounds, so the kills fall at different
        // points of the writing.
        usleep(20000 + 7000 * round);
        kill(pid, SIGKILL);
        // Waits until the child is really gone, so that it cannot write any more while the hive is
        // checked.
        waitpid(pid, nullptr, 0);
        char buf[16];
        DWORD size = sizeof buf, type = 0;
        // A hive cut off half-way could fail to read here, and the message would then give the
        // reason.
        ASSERT_EQ(RegQueryValueExA(key, "sentinel", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
                  ERROR_SUCCESS)
            << RegHiveError(HKEY_CURRENT_USER);
        EXPECT_STREQ(buf, "kept");
        DWORD count = 0;
        HKEY bulkKey = nullptr;
        ASSERT_EQ(RegOpenKeyExA(key, "Bulk", 0, KEY_READ, &bulkKey), ERROR_SUCCESS);
        RegQueryInfoKeyCounts(bulkKey, nullptr, nullptr, &count, nullptr, nullptr);
        // The bulk values were not touched by the child, but each of its writes rewrote them along
        // with the counter, so a short count would mean a truncated hive.
        EXPECT_EQ(count, 3000u);
        RegCloseKey(bulkKey);
    }
    // The next writer clears what the killed ones left behind.
    SetDword(key, "after", 1);
    int leftovers = 0;
    // Counts the temporary files of this hive, which carry its name with a dot in front and a
    // suffix behind.
    for (const auto& e : std::filesystem::directory_iterator(home.Path() + "/registry"))
        if (e.path().filename().string().rfind(".HKEY_CURRENT_USER.reg.", 0) == 0)
            ++leftovers;
    EXPECT_EQ(leftovers, 0);
    RegCloseKey(key);
}

TEST(WinReg, SaveKeyWritesTheSubtreeOnce)
{
    TempHome home;
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Save\\Sub");
    SetDword(key, "n", 5);
    HKEY save = Create(HKEY_CURRENT_USER, "Software\\Save");
    std::string file = home.File("save.reg");
    ASSERT_EQ(RegSaveKeyA(save, file.c_str(), nullptr), ERROR_SUCCESS);
    // The second call must leave the first file alone; the comparison below reads it after the
    // refusal.
    EXPECT_EQ(RegSaveKeyA(save, file.c_str(), nullptr), ERROR_ALREADY_EXISTS);
    // Save holds no values but still gets its own header, and both headers give the full path from
    // the root even though the export began at Save.
    EXPECT_EQ(ReadTestFile(file), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Save]\r\n"
                              "\r\n[HKEY_CURRENT_USER\\Software\\Save\\Sub]\r\n\"n\"=dword:00000005\r\n");
    RegCloseKey(key);
    RegCloseKey(save);
}

namespace {
// UTF-16LE bytes with a byte-order mark of UTF-8 text (code points below U+10000 suffice here).
std::string Utf16LeFile(const std::string& utf8)
{
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < utf8.size();) {
        unsigned c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the sequence: below 0x80 one byte, below 0xE0 two,
        // otherwise three. For ü, C3 BC, it is two: 3 from the lead byte shifted by six, joined
        // with 0x3C, gives 0xFC.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        unsigned cp = n == 1 ? c : n == 2 ? (c & 0x1F) : (c & 0x0F);
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<size_t>(n);
        // Low byte first: 0xFC becomes FC 00.
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
    }
    return out;
}

// Asks twice, first with no buffer for the size and type, then for the data. Terminators stay in
// the result, so the comparisons cover them too.
std::string ValueBytes(HKEY key, const char* name, DWORD& type)
{
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return "(missing)";
    std::string data(size, '\0');
    RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    return data;
}
} // namespace

TEST(WinReg, ImportReadsTheEncodingsOfRegistrationFiles)
{
    const std::string v5 = "Windows Registry Editor Version 5.00";
    // "Grüße" as text; %HÖ as hex(2) and the list "a", "é" as hex(7), both in UTF-16LE, the
    // list's bytes continued on a second line.
    const std::string body = "\r\n\r\n[HKEY_CURRENT_USER\\Software\\Uni]\r\n\"Name\"=\"Gr\xC3\xBC\xC3\x9F" "e\"\r\n"
                             "\"Exp\"=hex(2):25,00,48,00,d6,00,00,00\r\n"
                             "\"Multi\"=hex(7):61,00,00,00,e9,00,\\\r\n  00,00,00,00\r\n";
    // What a REGEDIT4 file must leave: the bytes of hex(2) and hex(7) stored just as they are
    // listed.
    const std::string exp16("%\0H\0\xd6\0\0\0", 8), multi16("a\0\0\0\xe9\0\0\0\0\0", 10);
    // What a version 5 file must leave: the same bytes read as UTF-16LE and stored as UTF-8, so D6
    // 00 becomes C3 96 and eight bytes become five.
    const std::string exp8("%H\xC3\x96\0", 5), multi8("a\0\xC3\xA9\0\0", 6);
    std::string lf = v5 + body;
    // Erases the CR of each pair and keeps the LF.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    // The signature alone chooses between the two results. A REGEDIT4 file that is itself UTF-16LE
    // still has its hex bytes kept unchanged.
    struct Case {
        const char* what;
        std::string file;
        std::string exp, multi;
    } cases[] = {
        {"version 5, UTF-16LE", Utf16LeFile(v5 + body), exp8, multi8},
        {"version 5, UTF-8 with BOM", "\xEF\xBB\xBF" + v5 + body, exp8, multi8},
        {"version 5, UTF-8, LF", lf, exp8, multi8},
        {"REGEDIT4, UTF-16LE", Utf16LeFile("REGEDIT4" + body), exp16, multi16},
        {"REGEDIT4", "REGEDIT4" + body, exp16, multi16},
    };
    for (const auto& c : cases) {
        // A store for each case, so that no value left by an earlier import can satisfy a later
        // one.
        TempHome home;
        std::string file = home.File("in.reg");
        { std::ofstream(file, std::ios::binary) << c.file; }
        std::string error;
        ASSERT_EQ(RegImportFile(file.c_str(), &error), ERROR_SUCCESS) << c.what << ": " << error;
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Uni", 0, KEY_READ, &key), ERROR_SUCCESS) << c.what;
        DWORD type = 0;
        EXPECT_EQ(ValueBytes(key, "Name", type), std::string("Gr\xC3\xBC\xC3\x9F" "e\0", 8)) << c.what;
        EXPECT_EQ(ValueBytes(key, "Exp", type), c.exp) << c.what;
        EXPECT_EQ(type, REG_EXPAND_SZ);
        EXPECT_EQ(ValueBytes(key, "Multi", type), c.multi) << c.what;
        EXPECT_EQ(type, REG_MULTI_SZ);
        RegCloseKey(key);
    }

    // Starts from an empty store again, which lets the last check show that none of the faulty
    // texts created the key.
    TempHome home;
    const std::string header = v5 + "\r\n[HKEY_CURRENT_USER\\Software\\Uni]\r\n";
    // In order: three bytes, which is half a character too many; D800, a high surrogate with
    // nothing to pair with; one byte left over in the file itself; DC00, a lone low surrogate; and
    // a big-endian byte-order mark.
    struct Fault {
        std::string text;
        const char* fault;
    } faults[] = {
        {header + "\"x\"=hex(2):41,00,42\r\n", "line 3: hex(2) data is not UTF-16 text"},
        {header + "\"x\"=hex(7):00,d8,00,00\r\n", "line 3: hex(7) data is not UTF-16 text"},
        {Utf16LeFile(header) + "x", "line 3: UTF-16 text of an odd number of bytes"},
        {Utf16LeFile(header) + std::string("\x00\xdc", 2), "line 3: UTF-16 text with an unpaired surrogate"},
        {"\xFE\xFF" + header, "line 1: big-endian UTF-16 text is not read"},
    };
    for (const auto& f : faults) {
        std::string error;
        EXPECT_EQ(RegImportText(f.text, &error), ERROR_INVALID_DATA) << f.fault;
        EXPECT_EQ(error.rfind(f.fault, 0), 0u) << error;
    }
    HKEY none = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Uni", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
}

TEST(WinReg, ImportAndCreationKeepTheRegistryLimits)
{
    TempHome home;
    // "Software" is the first level, so nested(512, "k") adds 511 parts and reaches exactly 512
    // levels below the root.
    auto nested = [](int levels, const std::string& part) {
        std::string path = "Software";
        for (int i = 1; i < levels; ++i)
            path += "\\" + part;
        return path;
    };
    // Takes 510 bytes in UTF-8 but has to be accepted, because the limit counts characters.
    const std::string e255 = [] {
        std::string s;
        for (int i = 0; i < 255; ++i)
            s += "\xC3\xA9"; // 255 characters of two bytes each
        return s;
    }();
    // Each limit is tried at its last allowed size and one beyond it.
    struct Case {
        std::string path;
        std::string valueName;
        const char* fault; // null: imported
    } cases[] = {
        {nested(512, "k"), "v", nullptr},
        {nested(513, "k"), "v", "line 2: key nested deeper than 512 levels"},
        {"Software\\" + std::string(255, 'n'), "v", nullptr},
        {"Software\\" + e255, "v", nullptr},
        {"Software\\" + std::string(256, 'n'), "v", "line 2: key name longer than 255 characters"},
        {"Software\\V", std::string(16383, 'v'), nullptr},
        {"Software\\V", std::string(16384, 'v'), "line 3: value name longer than 16383 characters"},
    };
    for (const auto& c : cases) {
        std::string before = ReadTestFile(RegHiveFilePath(HKEY_CURRENT_USER));
        std::string text = "REGEDIT4\r\n[HKEY_CURRENT_USER\\" + c.path + "]\r\n\"" + c.valueName + "\"=dword:1\r\n";
        std::string error;
        LONG rc = RegImportText(text, &error);
        HKEY key = nullptr;
        if (!c.fault) {
            ASSERT_EQ(rc, ERROR_SUCCESS) << error;
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
            DWORD v = 0;
            EXPECT_TRUE(GetDword(key, c.valueName.c_str(), v));
            RegCloseKey(key);
        } else {
            EXPECT_EQ(rc, ERROR_INVALID_DATA) << c.fault;
            EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
            // Compared with the hive as the earlier accepted cases left it, since the cases share
            // one store.
            EXPECT_TRUE(ReadTestFile(RegHiveFilePath(HKEY_CURRENT_USER)) == before) << "the hive changed";
        }
    }
    EXPECT_TRUE(RegHiveError(HKEY_CURRENT_USER).empty());

    // The calls that make keys and values keep the same limits, so the hive always reads back.
    HKEY deep = nullptr, made = nullptr;
    // This key exists because the first case above imported it.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, nested(512, "k").c_str(), 0, KEY_ALL_ACCESS, &deep), ERROR_SUCCESS);
    // One more "k" would be level 513. The path passed in is short, so the depth has to be counted
    // from the root and not from the handle.
    EXPECT_EQ(RegCreateKeyExA(deep, "k", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("Software\\" + std::string(256, 'n')).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_INVALID_PARAMETER);
    // Neither refused call may have stored a handle.
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(SetDword(deep, std::string(16384, 'v').c_str(), 1), ERROR_INVALID_PARAMETER);
    RegCloseKey(deep);
}
