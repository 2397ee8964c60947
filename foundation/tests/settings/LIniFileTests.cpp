#include "foundation/settings/LIniFile.h"

#include "foundation/text/LException.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace QVFC;

namespace {
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(LIniFile, ParsesSectionsEntriesAndComments)
{
    LIniFile ini;
    ini.LoadFromText("orphan=1\r\n  [ Main ]\n\tKey=Value\r other = 1 \n; note\n# note\nflag\n[Main]\nKey=second\n");
    auto sections = ini.GetSections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0]->GetName(), "Main ");
    EXPECT_EQ(sections[0]->GetEntries(),
              (LNoCaseStringMap{{"Key", "Value"}, {"other", "1"}, {"flag", ""}}));
    EXPECT_EQ(ini.GetString("main", "KEY", "d"), "Value"); // first section of the name
    EXPECT_EQ(ini.GetString("main", "orphan", "d"), "d");
    EXPECT_EQ(ini.GetInt("Main ", "other", 7), 1);
    EXPECT_EQ(ini.GetInt("Main ", "flag", 7), 7);
    EXPECT_EQ(ini.GetString(nullptr, "Key", "d"), "d");
    EXPECT_FALSE(ini.IsModified());

    LString text;
    ini.ToText(text);
    EXPECT_EQ(text, "\r\n[Main ]\r\nflag = \r\nKey = Value\r\nother = 1\r\n\r\n[Main]\r\nKey = second\r\n\r\n");
}

TEST(LIniFile, SaveWritesHeaderAndSortedEntries)
{
    TempHome home;
    std::string path = home.File("a.ini");
    LIniFile ini(path.c_str(), false);
    EXPECT_EQ(ReadTestFile(path), ""); // opening a missing file creates it
    EXPECT_EQ(ini.GetString("A", "b", "none"), "none");
    LIniSection* a = ini.AddSection("A");
    a->SetInt("b", 2);
    a->SetValue("a", "1");
    a->SetValue("bare", nullptr);
    ini.AddSection("C");
    ASSERT_TRUE(ini.IsModified());
    ini.Save();
    EXPECT_FALSE(ini.IsModified());

    std::string text = ReadTestFile(path);
    EXPECT_EQ(text.rfind("# Quorvane INI File Generator, v1.0\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n#       all comments are LOST!\r\n#\r\n# Filename: " + path + "\r\n# Generated: "),
              std::string::npos);
    size_t body = text.find("\r\n\r\n[A]");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(text.substr(body), "\r\n\r\n[A]\r\na = 1\r\nb = 2\r\nbare\r\n\r\n[C]\r\n");

    LIniFile again(path.c_str(), false);
    EXPECT_EQ(again.GetString("a", "B", ""), "2");
    EXPECT_EQ(again.FindSection("A")->GetEntries().count("bare"), 1u);
}

TEST(LIniFile, ReadingKeepsHandWrittenFileAndSeesOtherWriters)
{
    TempHome home;
    std::string path = home.File("hand.ini");
    const std::string hand = "; my notes\n[S]\nx = 1\n";
    WriteFile(path, hand);
    LIniFile ini(path.c_str(), false);
    EXPECT_EQ(ini.GetString("S", "x", ""), "1");
    ini.Save();
    EXPECT_EQ(ReadTestFile(path), hand); // only read: left as it was

    WriteFile(path, "[S]\nx = 2\ny = 3\n"); // another program, within the same second
    EXPECT_EQ(ini.GetString("S", "x", ""), "2");
    EXPECT_EQ(ini.GetInt("S", "y", 0), 3);
}

TEST(LIniFile, WriteThroughAndSectionRules)
{
    TempHome home;
    std::string path = home.File("w.ini");
    LIniFile ini(path.c_str(), true);
    LNoCaseStringMap entries{{"k", "v"}};
    LIniSection* s = ini.AddSection("Sec", &entries);
    EXPECT_NE(ReadTestFile(path).find("[Sec]\r\nk = v\r\n"), std::string::npos);
    LNoCaseStringMap ignored{{"other", "1"}};
    EXPECT_EQ(ini.AddSection("SEC", &ignored), s);
    EXPECT_EQ(s->GetValue("other", "none"), "none");
    s->RemoveKey("k");
    EXPECT_EQ(ReadTestFile(path).find("k = v"), std::string::npos);

    ini.RemoveSection("sec"); // letter case counts here
    EXPECT_NE(ini.FindSection("Sec"), nullptr);
    ini.RemoveSection("Sec");
    EXPECT_EQ(ini.FindSection("Sec"), nullptr);
    EXPECT_EQ(ReadTestFile(path).find("[Sec]"), std::string::npos);
    EXPECT_EQ(ini.AddSection(nullptr), nullptr);

    LIniFile copy(ini);
    EXPECT_TRUE(copy.GetPath().empty());
}

TEST(LIniFile, UnwritableFileThrows)
{
    TempHome home;
    std::string path = home.File("no/such/dir.ini");
    LIniFile ini(path.c_str(), false);
    ini.AddSection("A")->SetValue("b", "c");
    try {
        ini.Save();
        FAIL() << "no exception";
    } catch (const LFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to open '" + path + "' for writing!");
    }
}
