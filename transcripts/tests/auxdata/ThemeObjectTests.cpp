// The theme object base, the typed theme objects and the document item adjustments.
#include "fileutil/text/dibapi.h"
#include "transcripts/auxdata/CDocItemAdjustment.h"
#include "transcripts/auxdata/CThemeCX.h"
#include "transcripts/auxdata/ThemeObjs.h"
#include "transcripts/tests/support/ThemeTestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Binary mode keeps line ends as they are on disk, so texts compare byte for byte. A file that
// can't be opened gives an empty string, which fails a comparison with any expected content.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(ThemeBase, SectionsFromParentGuidAndName)
{
    // A non-empty parent gives parent\GUID, with \name added when there is a name. With an empty
    // parent the GUID is dropped as well, so "", "G", "HeaderFooter" gives plain "HeaderFooter".
    const struct {
        const char *parent, *guid, *name, *section;
    } cases[] = {
        {"Themes", "G", nullptr, "Themes\\G"},
        {"Themes", "G", "CompanyInfo", "Themes\\G\\CompanyInfo"},
        {"", "G", "HeaderFooter", "HeaderFooter"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        CRtfRgsObject o(c.parent, c.guid, c.name);
        EXPECT_EQ(o.GetSection(), c.section);
        EXPECT_STREQ(o.GetSectionName(), c.section);
    }
    // The section is cached; a theme's SetGuid lets its pieces compute theirs again.
    CThemeCX theme("Themes", "AAA", "T");
    // This read puts the AAA section into the cache. The piece's own SetGuid below therefore
    // changes nothing that GetSection returns.
    EXPECT_EQ(theme.GetCompanyInfo().GetSection(), "Themes\\AAA\\CompanyInfo");
    theme.GetCompanyInfo().SetGuid("BBB");
    EXPECT_EQ(theme.GetCompanyInfo().GetSection(), "Themes\\AAA\\CompanyInfo");
    // Setting the GUID on the theme reaches its pieces and also overrides the BBB given to the
    // company info alone, so both pieces checked here move to CCC together.
    theme.SetGuid("CCC");
    EXPECT_EQ(theme.GetCompanyInfo().GetSection(), "Themes\\CCC\\CompanyInfo");
    EXPECT_EQ(theme.GetPrintSetup(PS_CONDENSED)->GetSection(), "Themes\\CCC\\CondensedPS");
    EXPECT_EQ(theme.GetSection(), "Themes\\CCC");
}

TEST(ThemeBase, LocationTextsAndFiles)
{
    txtest::ThemeHome home;
    CRtfRgsObject a("Themes", "G1", "CoverPage"), b("Themes", "G2", "ErrataSheet");
    b.SetText("text");
    // The object name is taken over but the GUID is not: a stays in G1 and still counts as being
    // at the same location as b in G2.
    a.CopyLocation(b);
    EXPECT_EQ(a.GetGuid(), "G1");
    EXPECT_EQ(a.GetObjectName(), "ErrataSheet");
    EXPECT_TRUE(a.SameLocation(b));
    CRtfRgsObject c(nullptr, nullptr, nullptr);
    // Texts are compared without regard to case, so "TEXT" equals the "text" held by b.
    c.SetText("TEXT");
    EXPECT_TRUE(c.SameText(b));

    // A file name is needed to remove anything.
    EXPECT_FALSE(c.RemoveFile());
    // The folder is made one level only.
    EXPECT_FALSE(c.WriteFile((home.folder / "no/such/file.rtf").c_str()));
    EXPECT_TRUE(home.Logged("Unable to create directory for "));
    // Here docs is the one missing folder, so the write can make it. "no/such" above would have
    // needed two. A successful write also records the path as the object's file name, and
    // RemoveFile below works from that name.
    const std::string path = home.folder / "docs/file.rtf";
    ASSERT_TRUE(c.WriteFile(path.c_str()));
    EXPECT_EQ(c.GetFileName(), path);
    EXPECT_EQ(Read(path), "TEXT");
    CRtfRgsObject d(nullptr, nullptr, nullptr);
    // A null path is accepted and reported as success, while a path to a missing file is a
    // failure. A true result therefore does not prove that text was read.
    EXPECT_TRUE(d.ReadFile(nullptr));
    EXPECT_FALSE(d.ReadFile((home.folder / "missing").c_str()));
    ASSERT_TRUE(d.ReadFile(path.c_str()));
    EXPECT_EQ(d.GetText(), "TEXT");
    EXPECT_TRUE(c.RemoveFile());
    EXPECT_FALSE(fs::exists(path));

    // The sample is copied and read only when the theme's file is missing.
    CThemeCX theme(nullptr, "G", "Acme");
    // The folder name ends with a separator, so the tests append subfolder names to it directly.
    const std::string folder = CRgsObject::GetThemesFolder();
    EXPECT_NE(folder.find("/common/AppData/Quorvane/Talmer Quorvane/"), std::string::npos);
    fs::create_directories(folder + "Cover Pages");
    TestFolder::Write(folder + "Cover Pages/Sample Cover Page.rtf", "{sample}");
    CRtfRgsObject cover("Themes", "G", "CoverPage");
    // The target is built from the subfolder, the theme's name and the extension: "Cover Pages",
    // "Acme" and ".rtf" give "Cover Pages/Acme.rtf". The sample's own name is used just to find
    // the source.
    const std::string made = cover.PrepareThemeFile(theme, "Cover Pages", "Sample Cover Page.rtf", ".rtf", true);
    EXPECT_EQ(made, folder + "Cover Pages/Acme.rtf");
    EXPECT_EQ(Read(made), "{sample}");
    EXPECT_EQ(cover.GetText(), "{sample}");
    TestFolder::Write(made, "{own}");
    CRtfRgsObject again("Themes", "G", "CoverPage");
    // The text stays empty when the file already exists, so a caller that wants the theme's own
    // text has to read the file itself.
    again.PrepareThemeFile(theme, "Cover Pages", "Sample Cover Page.rtf", ".rtf", true);
    EXPECT_EQ(again.GetText(), "");
    EXPECT_EQ(Read(made), "{own}");

    // Saving keeps the file name only; loading reads it back.
    cover.Save(nullptr);
    CRtfRgsObject loaded("Themes", "G", "CoverPage");
    loaded.Load(nullptr);
    EXPECT_EQ(loaded.GetFileName(), made);
    EXPECT_EQ(loaded.GetText(), "");
}

TEST(ThemeObjects, CompanyInfoDefaultsAndSchedulingPage)
{
    txtest::ThemeHome home;
    CCompanyInfo info("Themes", "G");
    info.SetCompanyName("Held");
    // Load replaces what the object holds, even when nothing is stored: "Held" becomes empty, and
    // the about text becomes the default with its placeholders still unexpanded.
    info.Load(nullptr);
    EXPECT_EQ(info.GetCompanyName(), "");
    EXPECT_EQ(info.GetAboutText(), "This transcript created and delivered by\r\n<COMPANY>.\r\nPh: <COMPANYPHONE>\r\n"
                                   "Email: <COMPANYEMAIL>\r\n<COMPANYHOMEPAGE>");
    info.SetSchedulingPage("http://sched.example");
    EXPECT_EQ(info.GetSchedulingPage(), "http://sched.example"); // no partner configured

    HKEY key = nullptr;
    // The same info object goes on to give a different answer once these values exist, so
    // SetSchedulingPage looks the addresses up when it is called and not when the object is made.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Talmer Quorvane\\Themes", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"SchedulingHttpAddress", "http://sched.example"},
                                      {"SchedulingHttpsAddress", "https://sched.example"}})
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
    RegCloseKey(key);
    // The address is matched without regard to case, and the result is the configured https
    // address itself, not the caller's spelling with another scheme. An address that doesn't match
    // is kept as given.
    info.SetSchedulingPage("HTTP://Sched.Example");
    EXPECT_EQ(info.GetSchedulingPage(), "https://sched.example");
    info.SetSchedulingPage("http://other");
    EXPECT_EQ(info.GetSchedulingPage(), "http://other");

    info.SetCompanyName("Acme \"Quoted\" \\ Caf\xc3\xa9");
    // Quotes, line breaks, a tab, a backslash and non-ASCII bytes must survive the store. The
    // backslash before "end" is a literal character and must not come back as the start of an
    // escape.
    info.SetAboutText("Line one\r\nLine two, \"quoted\"\t\\end");
    info.SetAdminSite("admin");
    info.Save(nullptr);
    CCompanyInfo back("Themes", "G");
    back.Load(nullptr);
    EXPECT_EQ(back.GetCompanyName(), "Acme \"Quoted\" \\ Caf\xc3\xa9");
    EXPECT_EQ(back.GetAboutText(), "Line one\r\nLine two, \"quoted\"\t\\end");
    EXPECT_EQ(back.GetAdminSite(), "admin");
    back.SetAdminSite("different");
    EXPECT_TRUE(back.IsSameAs(info)); // the admin site is not compared
    // The phone number does take part in the comparison: "1" differs from the empty number that
    // info saved.
    back.SetPhoneNumber("1");
    EXPECT_FALSE(back.SameCompany(info));
}

TEST(ThemeObjects, HeaderFooterAndSplashText)
{
    txtest::ThemeHome home;
    CHdrFtr h("Themes", "G");
    // A new object is blank until Load supplies the defaults, so a blank object here means nothing
    // was loaded, not that empty texts were stored.
    EXPECT_TRUE(h.IsBlank());
    h.Load(nullptr);
    EXPECT_FALSE(h.IsBlank());
    EXPECT_EQ(h.JoinTexts(), "<PAGEHDR[1]><PAGEHDR[2]><PAGEFTR[1]><PAGEFTR[2]>");
    // Reading a row outside the list, past the end or negative, gives an empty text. Writing past
    // the end makes the list longer instead, as SetRight(5) shows.
    EXPECT_EQ(h.GetLeft(4), "");
    EXPECT_EQ(h.GetCenter(-1), "");
    h.SetRight(5, "grown");
    EXPECT_EQ(h.GetRight(5), "grown");
    // The twelve texts run column by column, four rows each: 0 to 3 left, 4 to 7 centre, 8 to 11
    // right. Index 4 is thus centre row 0 and index 11 is right row 3.
    std::vector<std::string> texts(12);
    texts[0] = "L0";
    texts[4] = "C0";
    texts[11] = "R3";
    h.SetAll(texts);
    EXPECT_EQ(h.GetLeft(0), "L0");
    EXPECT_EQ(h.GetCenter(0), "C0");
    EXPECT_EQ(h.GetRight(3), "R3");
    // Changing "L0" to "l0" shows that SameAsTexts ignores case.
    texts[0] = "l0";
    EXPECT_TRUE(h.SameAsTexts(texts));
    h.Save(nullptr);
    CHdrFtr back("Themes", "G");
    back.Load(nullptr);
    EXPECT_TRUE(back.IsSameAs(h));
    EXPECT_EQ(back.GetCenter(1), ""); // stored empty, not defaulted

    CSplashText s("Themes", "G");
    // The default splash text comes from Load, not from the constructor.
    EXPECT_EQ(s.GetText(), "");
    s.Load(nullptr);
    EXPECT_EQ(s.GetText(),
              "This transcript may not be forwarded\r\nwithout the express consent of:\r\n<Company>\r\n<CompanyPhone>");
}

TEST(ThemeObjects, StationeryFilesAndContent)
{
    txtest::ThemeHome home;
    const std::string folder = home.folder / "Stationery";
    fs::create_directories(folder);
    // An image stationery whose file name ends in .bmp is read from the .dib beside it.
    HDIB dib = CreateDIB(3, 2, std::vector<unsigned char>(24, 9).data(), 24);
    ASSERT_TRUE(SaveDIBFile(dib, (folder + "/paper.dib").c_str()));
    CStationery image("Themes", "G");
    image.SetImage(dib, 3, 2, 4);
    GlobalFree(dib);
    image.SetStationeryFile(folder + "/paper.bmp");
    image.Save(nullptr);
    CStationery loaded("Themes", "G");
    loaded.Load(nullptr);
    ASSERT_NE(loaded.GetImage(), nullptr);
    // The position comes back from the stored values, while the image itself is read from its
    // file. An image stationery has no data bytes.
    EXPECT_EQ(loaded.GetPosition(), 4);
    EXPECT_EQ(loaded.GetData(), nullptr);

    // Writing an image changes FileName; writing data changes OriginalFileName.
    ASSERT_TRUE(loaded.WriteFile((folder + "/out.dib").c_str()));
    EXPECT_EQ(loaded.GetStationeryFile(), folder + "/out.dib");
    CStationery data("Themes", "G2");
    const unsigned char bytes[] = {'{', 'r', '}'};
    data.SetData(bytes, 3, 1);
    data.SetStationeryFile(folder + "/data.rtf");
    ASSERT_TRUE(data.WriteFile((folder + "/written.rtf").c_str()));
    EXPECT_EQ(data.GetStationeryFile(), folder + "/data.rtf");
    EXPECT_EQ(data.GetOriginalFile(), folder + "/written.rtf");
    EXPECT_EQ(Read(folder + "/written.rtf"), "{r}");

    // The other spelling of the stationery folder is tried; the rest of the path keeps its case.
    const std::string moved = home.folder / "Stationary";
    fs::create_directories(moved);
    // The file exists in the second folder alone, yet is asked for under the first. Its upper-case
    // extension would not be found on a case-sensitive file system if the whole path were
    // lower-cased for the retry.
    TestFolder::Write(moved + "/Paper.RTF", "moved");
    std::vector<unsigned char> buffer;
    int32_t size = 0;
    ASSERT_TRUE(CStationery::ReadFileInto((folder + "/Paper.RTF").c_str(), buffer, size));
    EXPECT_EQ(size, 5);
    EXPECT_FALSE(CStationery::ReadFileInto((folder + "/none.rtf").c_str(), buffer, size));
    EXPECT_TRUE(home.Logged("Unable to load Stationery file: "));

    // A copy of a data stationery reads its file again; a vanished file leaves it without content.
    CStationery source("Themes", "G3");
    source.SetData(bytes, 3, 0);
    source.SetStationeryFile(folder + "/written.rtf");
    CStationery copy(source);
    ASSERT_NE(copy.GetData(), nullptr);
    // The file must still exist for the copy above and be gone for the one below. The orphan keeps
    // its data type without any bytes, so code that needs content has to ask HasContent and not
    // rely on the type.
    fs::remove(folder + "/written.rtf");
    CStationery orphan(source);
    EXPECT_EQ(orphan.GetType(), STATIONERY_DATA);
    EXPECT_EQ(orphan.GetData(), nullptr);
    EXPECT_FALSE(orphan.HasContent());
}

TEST(DocItemAdjustment, NotarySealInInches)
{
    // The unit code picks the divisor: 50 in unit 2 is 50 / 100 = 0.5, -3 in unit 5 is -3 / 2.54 =
    // -1.1811, and 1440 in unit 7 is 1440 / 1440 = 1. Codes 0 and 9 leave the value as it is.
    // Negative offsets keep their sign.
    const struct {
        float value;
        unsigned units;
        float inches;
    } cases[] = {{50, 2, 0.5f}, {-3, 5, -1.1811f}, {1, 4, 0.03937f}, {7, 9, 7.0f}, {12.5f, 3, 0.0125f},
                 {0, 7, 0.0f},  {72, 6, 1.0f},     {1440, 7, 1.0f},   {10, 1, 1.0f}, {2, 0, 2.0f}};
    for (const auto& c : cases) {
        CNotarySealAdjustment seal(c.value, c.value, c.units, true, false);
        EXPECT_NEAR(seal.GetHorizontalOffset(), c.inches, 1e-4) << c.units;
        EXPECT_NEAR(seal.GetVerticalOffset(), c.inches, 1e-4) << c.units;
        EXPECT_FALSE(seal.GetOptionA() || seal.GetOptionB() || seal.GetOptionC() || seal.ForceRight());
        EXPECT_TRUE(seal.AdjustText());
    }
}

namespace {
// An object whose save holds one name the store refuses.
class CLongNameObject : public CRgsObject {
public:
    CLongNameObject() : CRgsObject("Themes", "G", "Long") {}
    bool Save(const char*) override
    {
        // The batch works through its lifetime: it has to be declared before the first Put and
        // stay in scope until the last one.
        CRgsWriteBatch batch;
        PutString("Before", "kept");
        // The registry limits a value name to 16,383 characters, so a name of 17,000 is refused
        // whatever its value is.
        PutString(std::string(17000, 'n').c_str(), "refused");
        PutInt("After", 7);
        return true;
    }
};
} // namespace

TEST(ThemeBase, ABatchTheStoreRefusesIsWrittenValueByValue)
{
    txtest::ThemeHome home;
    CLongNameObject object;
    object.Save(nullptr);
    EXPECT_TRUE(home.Logged("Theme values not saved together: "));
    // The probe is given the same parent, GUID and name, so it reads the section Themes\G\Long
    // that the object wrote. The values before and after the refused one must both be there, which
    // shows that one bad value doesn't cost the others.
    CCompanyInfo probe("Themes", "G", "Long");
    QVFC::LString text;
    int number = 0;
    probe.ReadString("Before", text, "", 256);
    probe.ReadInt("After", number, 0);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 7);
}
