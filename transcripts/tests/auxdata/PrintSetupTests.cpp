// Print setups: stored values and defaults, load and save in the registry and in INI files,
// the id lists, the upgrade, copying and comparing, the derived queries.
#include "platform/registry/RegKeyHandle.h"
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/CThemeCX.h"
#include "transcripts/auxdata/ThemeObjs.h"
#include "transcripts/tests/support/ThemeTestHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {
// Every section the helpers take is a path below this key; the helpers work in the current user's
// hive.
constexpr const char* kRoot = "SOFTWARE\\Quorvane\\Talmer Quorvane";

// Creates the key when needed, with any levels above it, or opens the existing one. A failed
// ASSERT leaves only this helper, not the calling test.
void PutDword(const std::string& section, const char* name, DWORD value)
{
    RegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kRoot) + "\\" + section).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void PutText(const std::string& section, const char* name, const std::string& text)
{
    RegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kRoot) + "\\" + section).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating zero, so the stored text can be read back as a C string.
    RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

// The value's type and text ("" when absent).
std::pair<DWORD, std::string> Get(const std::string& section, const char* name)
{
    RegKeyHandle key;
    // An absent key and an absent value both give type 0, which differs from REG_DWORD and REG_SZ.
    // The tests compare the type with 0 to prove that something was not written.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kRoot) + "\\" + section).c_str(), 0, KEY_READ, key.Receive()) !=
        ERROR_SUCCESS)
        return {0, ""};
    BYTE data[8192];
    DWORD size = sizeof data, type = 0;
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, data, &size) != ERROR_SUCCESS)
        return {0, ""};
    // The number is read as signed, so a stored 0xFFFFFFFF comes back as "-1".
    if (type == REG_DWORD)
        return {type, std::to_string(*reinterpret_cast<int32_t*>(data))};
    return {type, std::string(reinterpret_cast<char*>(data))};
}

// Gives the table default in the text form that Get answers, so numbers and texts can be compared
// alike. For an id list it is the text of an empty list, which the caller replaces when the setup
// was loaded first.
std::string DefaultText(const PsValue& v)
{
    if (v.kind == PsKind::IdList)
        return "0";
    if (v.kind == PsKind::Int || v.kind == PsKind::Flag)
        return std::to_string(v.defaultInt);
    return v.defaultText;
}
} // namespace

TEST(PrintSetups, EveryValueKindAndDefaultFromAnEmptySection)
{
    txtest::ThemeHome home;
    CHdrFtr h(nullptr, nullptr, nullptr);
    CTxPS tx(&h, nullptr, nullptr, nullptr, false);
    // Load has to come before Save here: it turns the absent id lists into -1, whereas lists left
    // empty would be saved as "0".
    tx.Load(nullptr);
    tx.Save(nullptr);
    // Every stored value is written under its name with its kind; id lists save as "0" when
    // empty, and a freshly loaded list holds -1 (every item).
    for (const auto* table : {&CBasePS::BaseValues(), &CTxPS::TxValues()})
        for (const PsValue& v : *table) {
            const auto [type, text] = Get("TranscriptPrintSetup", v.name);
            const bool number = v.kind == PsKind::Int || v.kind == PsKind::Flag;
            // Int and Flag values share one registry type; all other kinds, id lists among them,
            // are stored as text.
            EXPECT_EQ(type, number ? REG_DWORD : REG_SZ) << v.name;
            std::string expected = DefaultText(v);
            if (v.kind == PsKind::IdList)
                expected = "-1";
            // Expected as 0 whatever default the table names for it.
            if (std::string(v.name) == "PageNumInMargin")
                expected = "0";
            EXPECT_EQ(text, expected) << v.name;
        }
    EXPECT_TRUE(tx.AllIssuesSelected());
    // This older name of StartFullSized is understood on loading but not written by Save.
    EXPECT_EQ(Get("TranscriptPrintSetup", "FirstPageFullSize").first, 0u);
    // The notary seal values are read only.
    EXPECT_EQ(Get("TranscriptPrintSetup", "AdjustmentUnits").first, 0u);

    CDictionaryPS dict(&h, nullptr, nullptr, nullptr);
    // Saved without a Load, so the values checked next are those the constructor set.
    dict.Save(nullptr);
    EXPECT_EQ(Get("DictionaryPrintSetup", "FullSizedFont").second, "Times New Roman");
    EXPECT_EQ(Get("DictionaryPrintSetup", "FullSizedPitch").second, "10");
    EXPECT_EQ(Get("DictionaryPrintSetup", "DictionaryColumnCount").second, "5");
    EXPECT_EQ(Get("DictionaryPrintSetup", "DictionaryPageNumbering").second, "-1");
    // The dictionary stores its column count under its own name and leaves the word index name out
    // of its section.
    EXPECT_EQ(Get("DictionaryPrintSetup", "WordIndexColumnCount").first, 0u);
    CWordIndexPS wi(&h, nullptr, nullptr, nullptr);
    wi.Save(nullptr);
    EXPECT_EQ(Get("WordIndexPrintSetup", "WordIndexIncludeHits").second, "0");
    EXPECT_TRUE(wi.IsIndexSetup());

    // Per-kind defaults of the theme's setups.
    CThemeCX theme(nullptr, "G", "T");
    EXPECT_EQ(theme.GetPrintSetup(PS_COVER_PAGE)->GetInt("InternalBorder"), 0);
    EXPECT_EQ(theme.GetPrintSetup(PS_WITNESS_CERTIFICATE)->GetInt("InternalBorder"), 0);
    EXPECT_EQ(theme.GetPrintSetup(PS_FULL_SIZE_RESEARCH)->GetInt("PageNumPos"), -1);
    EXPECT_EQ(theme.GetPrintSetup(PS_CONDENSED)->GetInt("TranscriptColumns"), 2);
    EXPECT_EQ(theme.GetPrintSetup(PS_CONDENSED_PLEADING)->GetSection(), "CondensedPleadingPrintSetup");
}

TEST(PrintSetups, ColumnsRowsAndTheOlderStartName)
{
    txtest::ThemeHome home;
    CHdrFtr h(nullptr, nullptr, nullptr);
    // Stored counts against loaded ones. A condensed setup raises a single column to 2 and keeps 3
    // by 4 as stored, while a full-size setup comes out as 1 by 1 whatever is stored.
    const struct {
        bool condensed;
        DWORD columns, rows;
        int wantColumns, wantRows;
    } cases[] = {{true, 1, 1, 2, 1}, {true, 3, 4, 3, 4}, {false, 3, 4, 1, 1}};
    for (const auto& c : cases) {
        const char* section = c.condensed ? "CondensedTranscriptPrintSetup" : "TranscriptPrintSetup";
        PutDword(section, "TranscriptColumns", c.columns);
        PutDword(section, "TranscriptRows", c.rows);
        CTxPS ps(&h, nullptr, nullptr, nullptr, c.condensed);
        ps.Load(nullptr);
        EXPECT_EQ(ps.GetInt("TranscriptColumns"), c.wantColumns);
        EXPECT_EQ(ps.GetInt("TranscriptRows"), c.wantRows);
        // A condensed setup answers 1 here; a full-size one follows its IsPortrait value.
        EXPECT_EQ(ps.IsPortraitPage(), c.condensed ? 1 : ps.GetInt("IsPortrait"));
    }

    // With no StartFullSized in the section, the value under the older name is used.
    PutDword("TranscriptPrintSetup", "FirstPageFullSize", 0);
    CTxPS older(&h, nullptr, nullptr, nullptr, false);
    older.Load(nullptr);
    EXPECT_EQ(older.GetInt("StartFullSized"), 0);
    // Both names are now present, the older one still 0, and the newer one wins.
    PutDword("TranscriptPrintSetup", "StartFullSized", 1);
    CTxPS both(&h, nullptr, nullptr, nullptr, false);
    both.Load(nullptr);
    EXPECT_EQ(both.GetInt("StartFullSized"), 1);

    // The import wizard's INI file is looked for in the folder the installation names.
    EXPECT_EQ(both.GetInt("ImportWizardIniFound"), 0);
    {
        RegKeyHandle key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kRoot) + "\\Themes").c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr),
                  ERROR_SUCCESS);
        // The test folder itself plays the named folder, so the file written next is the one that
        // is found.
        const std::string windows = home.folder.Path();
        RegSetValueExA(key.Get(), "WindowsFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(windows.c_str()),
                       static_cast<DWORD>(windows.size() + 1));
    }
    TestFolder::Write(home.folder / "tximpwiz.ini", "[x]\n");
    // The search is repeated on each Load: the same object answered 0 before the file existed and
    // answers 1 now.
    both.Load(nullptr);
    EXPECT_EQ(both.GetInt("ImportWizardIniFound"), 1);

    // Both spellings of the time-stamp mode reach one value.
    PutDword("TranscriptPrintSetup", "TimestampMode", static_cast<DWORD>(-1));
    // The name was stored with a small "s" in "stamp", unlike the member. Loading a mode of -1
    // also turns TimeStampsShown to 0.
    CTxPS stamps(&h, nullptr, nullptr, nullptr, false);
    stamps.Load(nullptr);
    EXPECT_EQ(stamps.GetInt("TimeStampMode"), -1);
    EXPECT_EQ(stamps.GetInt("TimeStampsShown"), 0);
    stamps.SetInt("TimeStampMode", 3);
    stamps.Save(nullptr);
    // Registry value names ignore case, so this third spelling still finds the one value that Save
    // replaced.
    EXPECT_EQ(Get("TranscriptPrintSetup", "TIMESTAMPMODE").second, "3");
}

TEST(PrintSetups, IdListsAndSelectionsUnderTheKeyPrefix)
{
    // An empty text means every item, -1, while "0" means none. Otherwise zeros, empty places and
    // entries that are not numbers are dropped, leading spaces are accepted, and negative ids are
    // kept.
    EXPECT_EQ(CBasePS::IdListFromText(""), std::vector<int32_t>{-1});
    EXPECT_EQ(CBasePS::IdListFromText("0"), std::vector<int32_t>{});
    EXPECT_EQ(CBasePS::IdListFromText("7,,9"), (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(CBasePS::IdListFromText("3,0,5"), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(CBasePS::IdListFromText(" 4,x,-2"), (std::vector<int32_t>{4, -2}));
    EXPECT_EQ(CBasePS::IdListToText({}), "0");
    EXPECT_EQ(CBasePS::IdListToText({1, -2, 30}), "1,-2,30");
    std::vector<int32_t> many(1000, 123456);
    const std::string cut = CBasePS::IdListToText(many);
    // Each element takes seven characters with its comma, so 585 elements make 7 * 585 - 1 = 4094.
    // One more would need 4101, above the limit of 4095, so it is left out whole.
    EXPECT_LE(cut.size(), 4095u);
    EXPECT_GT(cut.size(), 4095u - 7);
    EXPECT_EQ(cut.back(), '6'); // the last element is whole

    txtest::ThemeHome home;
    CHdrFtr h(nullptr, nullptr, nullptr);
    CTxPS ps(&h, nullptr, nullptr, nullptr, false);
    // The prefix moves only part of the setup: the selection lists go below it, while TextBold
    // stays in the plain section, as the checks after the save show.
    ps.SetKeyPrefix("CasePrintSettings\\X\\");
    ps.SetIdList("SelectedIssues", {});
    ps.SetIdList("SelectedTypesLeft", {4, 5});
    ps.SetInt("TextBold", 1);
    ps.Save(nullptr);
    EXPECT_EQ(Get("CasePrintSettings\\X\\TranscriptPrintSetup", "SelectedIssues").second, "0");
    EXPECT_EQ(Get("CasePrintSettings\\X\\TranscriptPrintSetup", "SelectedTypesLeft").second, "4,5");
    EXPECT_EQ(Get("TranscriptPrintSetup", "SelectedIssues").first, 0u);
    EXPECT_EQ(Get("TranscriptPrintSetup", "TextBold").second, "1");
    CTxPS back(&h, nullptr, nullptr, nullptr, false);
    back.SetKeyPrefix("CasePrintSettings\\X\\");
    back.Load(nullptr);
    // The empty list was stored as "0", so it returns as no items. Had the value not been stored,
    // loading would have selected every issue.
    EXPECT_TRUE(back.GetIdList("SelectedIssues").empty());
    EXPECT_FALSE(back.AllIssuesSelected());
    EXPECT_EQ(back.GetIdList("SelectedTypesLeft"), (std::vector<int32_t>{4, 5}));

    // Inside a theme the selections stay in the setup's own section.
    CTxPS inTheme(&h, "Themes", "G", "FullSizePS", false);
    inTheme.SetKeyPrefix("CasePrintSettings\\X\\");
    inTheme.SetIdList("SelectedIssues", {8});
    inTheme.Save(nullptr);
    EXPECT_EQ(Get("Themes\\G\\FullSizePS", "SelectedIssues").second, "8");
}

TEST(PrintSetups, DesignationTypes)
{
    CHdrFtr h(nullptr, nullptr, nullptr);
    CTxPS ps(&h, nullptr, nullptr, nullptr, false);
    // The 99 shows whether the vector is touched: with neither margin switched on it stays as it
    // was.
    std::vector<int32_t> types = {99};
    EXPECT_FALSE(ps.GetDesignationTypes(types));
    EXPECT_EQ(types, std::vector<int32_t>{99});
    ps.SetInt("DesignsLeftMargin", 1);
    ps.SetIdList("SelectedTypesLeft", {2, 3});
    ps.SetInt("DesignsRightMargin", 1);
    ps.SetIdList("SelectedTypesRight", {3, 4});
    // With both margins on, the old content is replaced by the union of the two lists. Type 3 is
    // in both and appears once. False means that the types are limited to those listed.
    EXPECT_FALSE(ps.GetDesignationTypes(types));
    EXPECT_EQ(types, (std::vector<int32_t>{2, 3, 4}));
    // A -1 on one side is enough for the answer "all types", although the left margin still names
    // only 2 and 3.
    ps.SetIdList("SelectedTypesRight", {-1});
    EXPECT_TRUE(ps.GetDesignationTypes(types));
    ps.SetIdList("SelectedTypesLeft", {-1});
    EXPECT_TRUE(ps.GetDesignationTypes(types));
    EXPECT_TRUE(ps.PrintsDesignations());
    ps.SetInt("DesignsBarWidth", 2);
    EXPECT_EQ(ps.GetDesignsBarWidth(), 90);
    CTxPS condensed(&h, nullptr, nullptr, nullptr, true);
    // A condensed setup takes its bar width from a member of its own, with its own scale: the
    // setting 1 gives 20, while 2 gives 90 on the full-size page.
    condensed.SetInt("DesignsBarWidthCondensed", 1);
    EXPECT_EQ(condensed.GetDesignsBarWidth(), 20);
    EXPECT_FALSE(condensed.PrintsDesignations());
}

TEST(PrintSetups, UpgradeCopyCompareAndNoSave)
{
    txtest::ThemeHome home;
    CHdrFtr h(nullptr, nullptr, nullptr);
    // Pairs of the value before and after Upgrade. A border of 0 stays, while 1 and 2 move up by
    // one.
    const int borders[][2] = {{0, 0}, {1, 2}, {2, 3}};
    // For TextBold 1 and 4 stay, while 2 and 3 move up by one.
    const int bolds[][2] = {{1, 1}, {2, 3}, {3, 4}, {4, 4}};
    for (const auto& b : borders) {
        CBasePS ps(&h, nullptr, nullptr, nullptr);
        ps.SetInt("ExternalBorder", b[0]);
        ps.SetInt("InternalBorder", b[0]);
        ps.Upgrade();
        EXPECT_EQ(ps.GetInt("ExternalBorder"), b[1]);
        EXPECT_EQ(ps.GetInt("InternalBorder"), b[1]);
    }
    for (const auto& b : bolds) {
        // Every pair gets a fresh setup, so the result of one upgrade is not the input of the
        // next.
        CTxPS tx(&h, nullptr, nullptr, nullptr, false);
        tx.SetInt("TextBold", b[0]);
        // A CondensedPageNum of 0 goes with the two positions expected below, -1 for the order and
        // 2 for the range.
        tx.SetInt("CondensedPageNum", 0);
        tx.Upgrade();
        EXPECT_EQ(tx.GetInt("TextBold"), b[1]);
        EXPECT_EQ(tx.GetInt("PageOrderPos"), -1);
        EXPECT_EQ(tx.GetInt("PageRangePos"), 2);
    }

    CTxPS a(&h, nullptr, nullptr, nullptr, false), b(&h, nullptr, nullptr, nullptr, false);
    a.SetText("CustomWatermarkText", "DRAFT");
    a.SetInt("LeftMargin", 99);
    a.SetInt("ZoomScale", 5);
    a.SetInt("PrintQuickmarks", 1);
    a.SetInt("RetroSel", 4);
    a.SetIdList("SelectedIssues", {1});
    a.SetKeyPrefix("P\\");
    // Copying is partial. Margins, RetroSel and the key prefix come over, but the watermark text,
    // the zoom, the quickmarks switch and the selected issues keep the target's own values.
    b.CopySettings(a);
    EXPECT_EQ(b.GetInt("LeftMargin"), 99);
    EXPECT_EQ(b.GetInt("RetroSel"), 4);
    EXPECT_EQ(b.GetText("CustomWatermarkText"), "");
    EXPECT_EQ(b.GetInt("ZoomScale"), 0);
    EXPECT_EQ(b.GetInt("PrintQuickmarks"), 0);
    EXPECT_TRUE(b.GetIdList("SelectedIssues").empty());
    EXPECT_EQ(b.GetKeyPrefix(), "P\\");
    // The watermark text and the zoom were not copied but do count in the comparison, so the two
    // setups differ until both are set below.
    EXPECT_FALSE(b.SameSettings(a));
    // Texts are compared without regard to case, so "draft" matches "DRAFT"; the font name below
    // is treated the same way.
    b.SetText("CustomWatermarkText", "draft");
    b.SetInt("ZoomScale", 5);
    EXPECT_TRUE(b.SameSettings(a)); // quickmarks, RetroSel and the lists are not compared
    b.SetText("FullSizedFont", "COURIER NEW");
    EXPECT_TRUE(b.SameSettings(a));
    b.SetInt("TimeStampsShown", 0);
    EXPECT_FALSE(b.SameSettings(a));

    CTxPS quiet(&h, nullptr, nullptr, nullptr, false);
    quiet.SetNoSave(true);
    // With saving switched off, Save answers false and leaves the registry alone. Loading still
    // works, as the seal values below show.
    EXPECT_FALSE(quiet.Save(nullptr));
    EXPECT_EQ(Get("TranscriptPrintSetup", "LeftMargin").first, 0u);

    // The notary seal adjustment is loaded with the setup.
    PutText("TranscriptPrintSetup", "HorizontalNotarySealAdjustment", "12.5");
    PutDword("TranscriptPrintSetup", "AdjustmentUnits", 3);
    quiet.Load(nullptr);
    auto seal = quiet.GetAdjustment(CDocItemType::kNotarySeal);
    ASSERT_TRUE(seal);
    // The stored 12.5 becomes 0.0125, a thousandth of it, with AdjustmentUnits at 3. The vertical
    // value is not stored and gives 0.
    EXPECT_NEAR(seal->GetHorizontalOffset(), 0.0125, 1e-6);
    EXPECT_NEAR(seal->GetVerticalOffset(), 0.0, 1e-9);
    EXPECT_TRUE(seal->ForceRight());
    // An item type without an adjustment gives an empty result.
    EXPECT_FALSE(quiet.GetAdjustment(5));
}

TEST(PrintSetups, RoundTripInTheRegistryAndInAnIniFileThatConfigparserReads)
{
    txtest::ThemeHome home;
    CHdrFtr h(nullptr, nullptr, nullptr);
    const std::string ini = home.folder / "setup.ini";
    // The INI pass comes last and leaves its file behind for the Python reader below.
    for (bool iniMode : {false, true}) {
        CTxPS out(&h, "Themes", "G", iniMode ? "IniPS" : "RegPS", true);
        // Both the writing and the reading setup must be pointed at the same file before Save and
        // Load; otherwise they use the registry.
        if (iniMode)
            out.UseIniFile(true, ini.c_str());
        out.SetInt("TranscriptColumns", 4);
        out.SetInt("TimeStampMode", 2);
        out.SetFlag("UseSpacing", false);
        out.SetText("CondensedFont", "Arial");
        out.SetText("DesignsColHdrLeftText", "Left text");
        out.SetText("CustomWatermarkText", "Mark");
        out.SetIdList("SelectedIssues", {5, 6});
        out.SetIdList("SelectedTypesRight", {});
        ASSERT_TRUE(out.Save(nullptr));
        CTxPS in(&h, "Themes", "G", iniMode ? "IniPS" : "RegPS", true);
        if (iniMode)
            in.UseIniFile(true, ini.c_str());
        in.Load(nullptr);
        // SameSettings passes over the id lists, so they are checked one by one below.
        EXPECT_TRUE(in.SameSettings(out)) << iniMode;
        EXPECT_EQ(in.GetInt("TimeStampMode"), 2);
        EXPECT_FALSE(in.GetFlag("UseSpacing"));
        EXPECT_EQ(in.GetText("CustomWatermarkText"), "Mark");
        EXPECT_EQ(in.GetIdList("SelectedIssues"), (std::vector<int32_t>{5, 6}));
        EXPECT_TRUE(in.GetIdList("SelectedTypesRight").empty());
    }

    // An independent INI reader sees the same values, each name once. (The INI writer keeps an
    // empty value as its bare name.)
    const std::string script = home.folder / "read.py";
    // The strict parser raises an error on a repeated name, which ends the script with a nonzero
    // status. Since optionxform keeps the case, two spellings of one name would not count as
    // repeated; the final names line catches those. A bare name is read as None and printed as
    // empty, while an absent one prints "<absent>".
    TestFolder::Write(script, "import configparser, sys\n"
                              "c = configparser.ConfigParser(interpolation=None, strict=True, allow_no_value=True)\n"
                              "c.optionxform = str\n"
                              "c.read(sys.argv[1])\n"
                              "s = c['Themes\\\\G\\\\IniPS']\n"
                              "for k in ['TranscriptColumns', 'TimeStampMode', 'UseSpacing', 'CondensedFont',\n"
                              "          'DesignsColHdrLeftText', 'DesignsColHdrRightText', 'SelectedIssues', 'SelectedTypesRight',\n"
                              "          'LeftMargin']:\n"
                              "    print(k + '=' + (s.get(k, '<absent>') or ''))\n"
                              "print('names=%d' % len([k for k in s if k.lower() == 'timestampmode']))\n");
    // The shell runs this command, so the quotes keep paths with spaces in one piece.
    FILE* pipe = popen(("python3 '" + script + "' '" + ini + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // The pipe is read to its end before it is closed, and pclose then gives the script's exit
    // status.
    ASSERT_EQ(pclose(pipe), 0) << output;
    // LeftMargin was never set in this test, so 1250 shows that Save also writes values left at
    // their defaults. The empty SelectedTypesRight appears as 0, not as an empty text, which would
    // read back as every type.
    EXPECT_EQ(output, "TranscriptColumns=4\nTimeStampMode=2\nUseSpacing=0\nCondensedFont=Arial\n"
                      "DesignsColHdrLeftText=Left text\nDesignsColHdrRightText=\nSelectedIssues=5,6\nSelectedTypesRight=0\nLeftMargin=1250\n"
                      "names=1\n");
}
