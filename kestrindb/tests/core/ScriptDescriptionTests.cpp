// The linking settings of a case's settings file: script lists and link formats in the new
// layout with their gap rules, the base-32 fields of the older file, and the checks of a format.
#include "kestrindb/core/ScriptDescription.h"
#include "foundation/text/LIdent.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"
#include "platform/win/tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
struct LinkSettings : ::testing::Test {
    std::string Write(const std::string& text)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }
    std::string Read()
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Has(const std::string& key) { return Read().find(key) != std::string::npos; }
    int Logged(const std::string& text, int level) const { return kestrintest::CountLines(*home.sink, text, level); }
    static std::string B32(const std::string& text) { return QVFC::EncodeBase32(text.data(), static_cast<int>(text.size())); }

    TestFolder folder;
    kestrintest::CHome home{folder.Path()};
    std::string file = folder.Path() + "/Case.ini";
};

CScriptDescription Script(const char* name, const char* path, bool app = false, const char* display = "")
{
    CScriptDescription d;
    d.IsAppScript = app;
    d.ScriptName = name;
    d.ScriptPath = path;
    d.ScriptDisplayPath = display;
    return d;
}
} // namespace

TEST_F(LinkSettings, ScriptListsEndAtTheirFirstGapAndShrinkingDeletesTheirKeys)
{
    const std::string three = "[Exhibits]\r\nDefaultApp=7\r\n"
                              "ExhibitVwr0IsAppScript=1\r\nExhibitVwr0ScriptName=A\r\nExhibitVwr0ScriptPath=a.lsl\r\n"
                              "ExhibitVwr1IsAppScript=yes\r\nExhibitVwr1ScriptName=B\r\nExhibitVwr1ScriptPath=/s/b.lsl\r\n"
                              "exhibitvwr2scriptname=C\r\nExhibitVwr2ScriptPath=c.lsl\r\n";
    CExhibitLinkVector partial;
    partial.Load(Write(three + "ExhibitVwr3ScriptName=D\r\nExhibitVwr4ScriptName=E\r\nExhibitVwr4ScriptPath=e\r\n"));
    ASSERT_EQ(3u, partial.size());
    EXPECT_TRUE(partial[0].IsAppScript);
    EXPECT_FALSE(partial[1].IsAppScript); // only "1" is true
    EXPECT_EQ("C", partial[2].ScriptName.str());
    EXPECT_EQ(1, Logged("Partial exhibit link script found in registry and discarded.", CXLOG_WARN));
    EXPECT_EQ(-1, partial.m_nDefaultLinker);
    EXPECT_EQ(1, Logged("Default Exhibit Script set back to <default>", CXLOG_WARN));

    CExhibitLinkVector whole;
    whole.Load(Write(three));
    EXPECT_EQ(3u, whole.size());
    EXPECT_EQ(1, Logged("Partial exhibit link script", CXLOG_WARN));
    EXPECT_TRUE(whole.Equals(partial));
    whole.SetDefaultLinker(2);
    EXPECT_FALSE(whole.Equals(partial));
    whole.SetDefaultLinker(-1);
    EXPECT_EQ(2, Logged("Default Exhibit Script set back to <default>", CXLOG_WARN));

    // 101 scripts: 100 are written; an application script keeps its file name only.
    CAutoLinkVector many;
    many.push_back(Script("App", "C:\\Program\\scripts\\auto.lsl", true));
    for (int i = 1; i < 101; ++i)
        many.push_back(Script(("S" + std::to_string(i)).c_str(), ("/s/" + std::to_string(i)).c_str()));
    Write("");
    many.Save(file);
    EXPECT_EQ(1, Logged("Vector exceeds size limit - only the first 100 entries will be saved.", CXLOG_ERROR));
    EXPECT_EQ("auto.lsl", many[0].ScriptPath.str());
    CAutoLinkVector back;
    back.Load(file);
    ASSERT_EQ(100u, back.size());
    EXPECT_EQ("auto.lsl", back[0].ScriptPath.str());
    EXPECT_TRUE(back[0].IsAppScript);
    EXPECT_FALSE(Has("AutoHLVwr100"));

    back.resize(2);
    back.Save(file);
    EXPECT_TRUE(Has("AutoHLVwr1ScriptName"));
    EXPECT_FALSE(Has("AutoHLVwr2ScriptName"));
    EXPECT_FALSE(Has("AutoHLVwr99IsAppScript"));
    CAutoLinkVector two;
    two.Load(file);
    EXPECT_TRUE(two.Equals(back));

    CExhibitLinkVector withDefault;
    withDefault.push_back(Script("X", "/x"));
    withDefault.SetDefaultLinker(0);
    withDefault.Save(file);
    CExhibitLinkVector readDefault;
    readDefault.Load(file);
    EXPECT_EQ(0, readDefault.m_nDefaultLinker);
    EXPECT_TRUE(Has("AutoHLVwr1ScriptName")); // the other section stays
}

TEST_F(LinkSettings, LinkFormatsKeepTheirDefaultScriptAndShrinkingDeletesExactlyTheirKeys)
{
    CLinkFormatVector formats;
    for (int i = 0; i < 5; ++i) {
        CLinkFormat f;
        f.MinSize = 2 + i;
        f.LeftDelim = "<<";
        f.DefaultScript = i == 4 ? 3 : -1;
        formats.push_back(f);
    }
    Write("[AutoHL]\r\nAutoHyperlink7MinSize=3\r\n");
    formats.Save(file); // nothing stored before: no keys deleted
    CLinkFormatVector read;
    read.Load(file, 2);
    ASSERT_EQ(5u, read.size());
    EXPECT_EQ(-1, read[4].DefaultScript); // script 3 of two is gone
    EXPECT_EQ(1, Logged("A Default Auto Link Script set back to <disabled>", CXLOG_WARN));
    EXPECT_EQ(5, read.m_nStoredCount);
    EXPECT_EQ(6, read[4].MinSize);
    EXPECT_EQ("<<", read[4].LeftDelim.str());

    read.resize(2);
    read.Save(file);
    EXPECT_TRUE(Has("AutoHyperlink1DefaultScript"));
    EXPECT_FALSE(Has("AutoHyperlink2MinSize"));
    EXPECT_FALSE(Has("AutoHyperlink4RightDelim"));
    EXPECT_TRUE(Has("AutoHyperlink7MinSize")); // beyond what the list held: left alone
    EXPECT_EQ(2, read.m_nStoredCount);

    Write("[AutoHL]\r\nAutoHyperlink0LeftDelim=[\r\nAutoHyperlink1LeftDelim=(\r\nAutoHyperlink1RightDelim=)\r\n");
    CLinkFormatVector partial;
    partial.Load(file, 0);
    EXPECT_TRUE(partial.empty());
    EXPECT_EQ(1, Logged("Partial link format found in registry and discarded.", CXLOG_WARN));

    const struct {
        int min, max;
        const char *left, *right, *message;
    } checks[] = {
        {4, 4, "[", "]", "Please enter a Minimum Size that is smaller than the Maximum Size."},
        {1, 8, "[", "]", "Please enter a number more than 1 for the Minimum and Maximum Sizes."},
        {2, 41, "[", "]", "Please enter a number less than 40 for the Minimum and Maximum Sizes."},
        {2, 40, "", "]", "Please enter a value for both the Left and Right Delimiters."},
        {2, 40, "[", "12345678901234567890123", "Please ensure the length for the Left and Right Delimiters is less than 22."},
        {2, 40, "1234567890123456789012", "]", ""},
    };
    for (const auto& c : checks) {
        CLinkFormat f;
        f.MinSize = c.min;
        f.MaxSize = c.max;
        f.LeftDelim = c.left;
        f.RightDelim = c.right;
        CString message;
        EXPECT_EQ(*c.message == 0, f.Validate(message)) << c.message;
        EXPECT_EQ(c.message, message.str());
    }
}

TEST_F(LinkSettings, TheOlderFileHoldsBase32FieldsWithItsOwnGapRules)
{
    const std::string old = "[Exhibits]\r\nDefaultApp=1\r\n"
                            "ExhibitVwr0=" + B32("Viewer") + "," + B32("C:\\Tools\\view.exe") + "\r\n" +
                            "ExhibitVwr2=," + B32("noname.lsl") + "\r\n" +                  // no name: refused
                            "ExhibitVwr3=" + B32("Own") + "," + B32("own.lsl") + "\r\n" +    // an application script
                            "ExhibitVwr4=" + B32("Ren\xe9") + ",!!\r\n" +                    // no valid path
                            "[AutoHL]\r\nAutoHL Vwr0=x\r\n"
                            "AutoHyperlink0=" + B32("3") + "," + B32("9") + "," + B32("{") + "," + B32("}") + "," + B32("0") + "\r\n" +
                            "AutoHyperlink1=" + B32("2") + "," + B32("5") + "," + B32("<") + "\r\n" +  // the last field again
                            "AutoHyperlink2=," + B32("5") + "\r\n" +
                            "AutoHyperlink3=" + B32("2") + "," + B32("5") + "," + B32("(") + "," + B32(")") + "\r\n";
    CExhibitLinkVector scripts;
    scripts.LoadFromQVT(Write(old));
    ASSERT_EQ(2u, scripts.size());
    EXPECT_FALSE(scripts[0].IsAppScript);
    EXPECT_EQ("\"view.exe\"", scripts[0].ScriptDisplayPath.str());
    EXPECT_TRUE(scripts[1].IsAppScript);
    EXPECT_EQ("", scripts[1].ScriptDisplayPath.str());
    EXPECT_EQ(1, scripts.m_nDefaultLinker);
    EXPECT_EQ(1, Logged("Failed to decode script description [," + B32("noname.lsl") + "]", CXLOG_ERROR));

    CLinkFormatVector formats;
    formats.LoadFromQVT(file, 1);
    ASSERT_EQ(2u, formats.size()); // the empty first field of index 2 ends the list
    EXPECT_EQ(3, formats[0].MinSize);
    EXPECT_EQ(9, formats[0].MaxSize);
    EXPECT_EQ("{", formats[0].LeftDelim.str());
    EXPECT_EQ(0, formats[0].DefaultScript);
    EXPECT_EQ("<", formats[1].RightDelim.str());
    EXPECT_EQ(0, formats[1].DefaultScript); // the last field "<" again, which reads as 0
    EXPECT_EQ(1, Logged("Failed to decode link format [," + B32("5") + "]", CXLOG_ERROR));
    EXPECT_EQ(2, formats.m_nStoredCount);

    EXPECT_EQ("Ren\xc3\xa9", DecodeOldSettingsField(B32("Ren\xe9"), 0).str());
    EXPECT_EQ("ab", DecodeOldSettingsField(B32(std::string("ab\0cd", 5)), 0).str());
    EXPECT_EQ("", DecodeOldSettingsField("!bad", 0).str());
    // A field is read no further than 1023 symbols: 639 bytes of 0xFF, each two bytes in UTF-8.
    EXPECT_EQ(2u * 639u, DecodeOldSettingsField(std::string(4000, '9'), 0).str().size());
    CScriptDescriptionVector relocated("S", "K");
    relocated.push_back(Script("A", "\"old.lsl", true));
    relocated.push_back(Script("B", "/keep/b.lsl"));
    relocated.RelocateAppScripts("D:\\Case\\");
    EXPECT_EQ("D:\\Case\\scripts\\old.lsl", relocated[0].ScriptPath.str());
    EXPECT_EQ("\"old.lsl\"", relocated[0].ScriptDisplayPath.str());
    EXPECT_EQ("/keep/b.lsl", relocated[1].ScriptPath.str());
}
