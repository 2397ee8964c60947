/*
 * Runs RunRegImport on registration files written to a temporary folder and checks its exit code,
 * its two output streams and what the store holds afterwards. WriteFile makes the input, Import
 * captures the streams as strings, and ReadString looks up the result through the registry calls.
 * Each test owns a TempHome, which keeps both the files and the store.
 */
#include "platform/registry/RegImportCommand.h"

#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The stream is a temporary, so it is flushed and closed at the end of the statement, before an
// import opens the file.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The two markers keep a key that is absent apart from a value that is absent or not REG_SZ.
std::string ReadString(HKEY root, const char* key, const char* name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return "<no key>";
    char data[256] = {};
    DWORD type = 0, size = sizeof data;
    const LONG rc = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(handle);
    return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(data) : "<no value>";
}

int Import(std::vector<std::string> args, std::string& out, std::string& err)
{
    std::ostringstream o, e;
    const int rc = RunRegImport(args, o, e);
    out = o.str();
    err = e.str();
    return rc;
}

TEST(RegImportCommand, ImportsAFileAndSaysWhatItWrote)
{
    TempHome home;
    const std::string file = home.File("login.reg");
    // The last value line has no line end; it still has to be imported and listed.
    WriteFile(file, "Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Talmer Quorvane\\SSLoginInfo]\r\n"
                    "\"db1_5432_User\"=\"dXNlcg==\"\r\n"
                    "\"db1_5432_Password\"=\"cGFzcw==\"");
    std::string out, err;
    EXPECT_EQ(Import({file}, out, err), 0) << err;
    EXPECT_EQ(out, "Imported " + file + ":\n"
                   "  key HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Talmer Quorvane\\SSLoginInfo\n"
                   "    value \"db1_5432_User\"\n"
                   "    value \"db1_5432_Password\"\n");
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Talmer Quorvane\\SSLoginInfo", "db1_5432_User"),
              "dXNlcg==");
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Talmer Quorvane\\SSLoginInfo", "db1_5432_Password"),
              "cGFzcw==");
}

// The registry editor reads a file without a byte-order mark in the system's code page.
TEST(RegImportCommand, ReadsACodePageFileAsWindows1252)
{
    TempHome home;
    const std::string file = home.File("cp.reg");
    // Byte E9 is é in Windows-1252 and has to be stored as its UTF-8 form, C3 A9.
    WriteFile(file, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\T]\r\n\"n\"=\"caf\xE9\"\r\n");
    std::string out, err;
    ASSERT_EQ(Import({file}, out, err), 0) << err;
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software\\T", "n"), "caf\xC3\xA9");
}

TEST(RegImportCommand, RefusesWithoutChangingTheStore)
{
    TempHome home;
    const std::string bad = home.File("bad.reg");
    WriteFile(bad, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\T]\r\n\"a\"=\"1\"\r\n\"b\"=dword:xyz\r\n");
    const std::string missing = home.File("missing.reg");
    struct Case {
        std::vector<std::string> args;
        const char* errorPart;
    } cases[] = {
        {{bad}, "refused, nothing written: line 4"},
        {{missing}, "missing.reg: No such file or directory"},
        {{}, "Usage: RegImport"},
    };
    for (const auto& c : cases) {
        std::string out, err;
        EXPECT_EQ(Import(c.args, out, err), 1);
        EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
        EXPECT_EQ(out, "");
    }
    // "<no key>" rather than "<no value>": even the key header ahead of the faulty line has left
    // nothing behind.
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software\\T", "a"), "<no key>");

    std::string out, err;
    // Asking for help answers 0 and prints the usage to the output stream, while an empty argument
    // list answers 1 and prints it to the error stream.
    EXPECT_EQ(Import({"--help"}, out, err), 0);
    EXPECT_EQ(out.rfind("Usage: RegImport FILE.reg...\n", 0), 0u);
}

} // namespace
