// Print themes and the theme manager in both its modes.
#include "CorvantisDB/connection/CEventHub.h"
#include "platform/registry/RegKeyHandle.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/auxdata/CThemeCX.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/tests/support/ThemeTestHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr const char* kRoot = "SOFTWARE\\Quorvane\\Talmer Quorvane";

// The key is opened for reading and never created, so asking whether it exists doesn't change what
// a later check sees.
bool KeyExists(const std::string& section)
{
    RegKeyHandle key;
    return RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kRoot) + "\\" + section).c_str(), 0, KEY_READ,
                         key.Receive()) == ERROR_SUCCESS;
}

// An empty section means the root key itself. A missing key and a missing value give different
// markers, so a test can tell them from a value stored empty. Numbers come back as decimal text: a
// stored DWORD 7 reads as "7". A value larger than the buffer also reads as "<absent>".
std::string GetText(const std::string& section, const char* name)
{
    RegKeyHandle key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kRoot) + (section.empty() ? "" : "\\" + section)).c_str(), 0,
                      KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return "<no key>";
    char data[4096];
    DWORD size = sizeof data, type = 0;
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
        return "<absent>";
    if (type == REG_DWORD)
        return std::to_string(*reinterpret_cast<int32_t*>(data));
    return data;
}

// The function returns void because a fatal gtest assertion leaves by a plain return. Missing
// parent keys are created along the way, and the stored size counts the terminating zero.
void PutText(const std::string& section, const char* name, const std::string& text)
{
    RegKeyHandle key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kRoot) + "\\" + section).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

// A missing file reads as an empty string, and binary mode keeps its bytes unchanged.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Needs a ThemeHome to exist first, because the themes folder is asked for here. The subfolders
// and file names must match the ones the themes look for. The placeholders are left in the texts
// so that a test can see the samples arrive unexpanded.
void WriteSamples()
{
    const std::string folder = CRgsObject::GetThemesFolder();
    for (const auto& [sub, name, text] :
         {std::tuple<const char*, const char*, const char*>{"Cover Pages", "Sample Cover Page.rtf", "{cover <WITNESS>}"},
          {"Errata Sheets", "Sample Errata Sheet.rtf", "{errata}"},
          {"Witness certificate", "Sample Witness certificate.rtf", "{certificate}"},
          {"EmailText", "defaultEmailText.txt", "Dear <WITNESS>"}}) {
        fs::create_directories(folder + sub);
        TestFolder::Write(folder + sub + "/" + name, text);
    }
}

// The manager of one test, destroyed at the end without saving.
struct ManagerScope {
    // An existing manager is returned whatever mode is asked for, so a test that wants both modes
    // has to end one scope before it opens the next. Declared after the ThemeHome, the scope is
    // destroyed before it.
    explicit ManagerScope(bool tree) : manager(GetThemeManager(tree)) {}
    ~ManagerScope() { DestroyThemeManager(false); }
    CThemeManager* manager;
};
} // namespace

// ---- themes -------------------------------------------------------------------------------

TEST(Themes, PiecesByKindAndTheirSections)
{
    CThemeCX theme("Themes", "G", "Acme");
    // Kinds without a print setup of their own, here 0 and 99, fall back to the full-size setup,
    // so the result can be used without a null check. GetObject has no such fallback and returns
    // null for kind 8.
    EXPECT_EQ(theme.GetPrintSetup(0), theme.GetPrintSetup(PS_FULL_SIZE));
    EXPECT_EQ(theme.GetPrintSetup(4), theme.GetPrintSetup(PS_WORD_INDEX));
    EXPECT_EQ(theme.GetPrintSetup(99), theme.GetPrintSetup(PS_FULL_SIZE));
    EXPECT_NE(dynamic_cast<CWitnessCertificatePS*>(theme.GetPrintSetup(25)), nullptr);
    EXPECT_NE(dynamic_cast<CDictionaryPS*>(theme.GetPrintSetup(5)), nullptr);
    EXPECT_EQ(theme.GetObject(8), nullptr);
    const struct {
        int kind;
        const char* section;
    } objects[] = {{THEME_COMPANY_INFO, "Themes\\G\\CompanyInfo"}, {THEME_HDR_FTR, "Themes\\G\\HdrFtr"},
                   {THEME_COVER_PAGE, "Themes\\G\\CoverPage"},     {THEME_EMAIL_TEXT, "Themes\\G\\EmailText"},
                   {THEME_STATIONERY, "Themes\\G\\Stationery"},    {THEME_ERRATA_SHEET, "Themes\\G\\ErrataSheet"},
                   {THEME_SPLASH_TEXT, "Themes\\G\\SplashScreen"}, {THEME_WITNESS_CERTIFICATE, "Themes\\G\\WitnessCertificate"}};
    for (const auto& o : objects)
        EXPECT_EQ(theme.GetObject(o.kind)->GetSection(), o.section);
    EXPECT_EQ(theme.GetPrintSetup(PS_CONDENSED_RESEARCH)->GetSection(), "Themes\\G\\CondensedResearchPS");
    // A theme made without a GUID gets a new one in the braceless upper-case form.
    CThemeCX fresh("Themes", nullptr, "New");
    // 36 characters are 32 hexadecimal digits and 4 hyphens; with braces it would be 38. The GUID
    // becomes part of the section names, so its form matters to every piece.
    EXPECT_EQ(fresh.GetGuid().size(), 36u);
    EXPECT_EQ(fresh.GetPrintSetup(PS_FULL_SIZE)->GetSection(), "Themes\\" + fresh.GetGuid() + "\\FullSizePS");
}

TEST(Themes, TheNoThemeThemeLivesInTheRootAndTheFixedSections)
{
    txtest::ThemeHome home;
    // With no parent the theme's own values go straight into the root key, and its pieces use
    // fixed section names without a GUID.
    CThemeCX none(nullptr, CThemeManager::kZeroGuid, "[No Theme]");
    EXPECT_EQ(none.GetSection(), "");
    none.m_bHasSplashScreen = true;
    none.GetCompanyInfo().SetCompanyName("Firm");
    none.GetSplashText().SetText("splash");
    none.GetPrintSetup(PS_WORD_INDEX)->SetInt("LeftMargin", 7);
    none.Save();
    EXPECT_EQ(GetText("", "ThemeName"), "[No Theme]");
    EXPECT_EQ(GetText("", "HasSplashScreen"), "1");
    EXPECT_EQ(GetText("CompanyInfo", "CompanyName"), "Firm");
    EXPECT_EQ(GetText("WordIndexPrintSetup", "LeftMargin"), "7");
    // The flag is saved in the root, but the splash text itself is not written outside a theme
    // tree. The flag can therefore come back true with an empty text, as the checks after Load
    // show.
    EXPECT_FALSE(KeyExists("SplashScreen"));
    CThemeCX back(nullptr, CThemeManager::kZeroGuid, "");
    // The theme is made with an empty name, so the name checked next can only have come from the
    // store.
    back.Load();
    EXPECT_EQ(back.GetName(), "[No Theme]");
    EXPECT_TRUE(back.m_bHasSplashScreen);
    EXPECT_EQ(back.GetPrintSetup(PS_WORD_INDEX)->GetInt("LeftMargin"), 7);
    EXPECT_EQ(back.GetSplashText().GetText(), ""); // not loaded outside a theme tree
    EXPECT_TRUE(back.m_bLoaded);
}

TEST(Themes, SameMetaDataOrderAndItsDebugLines)
{
    txtest::ThemeHome home;
    CThemeCX a("Themes", "A", "A"), b("Themes", "B", "B");
    // Name and GUID are no part of the metadata: A and B differ in both and still compare equal.
    // The e-mail text set next makes no difference either.
    EXPECT_TRUE(a.SameMetaData(b));
    b.GetEmailText().SetText("other e-mail");
    // The flag is set on both sides so that the cover page texts get compared at all. They differ
    // in case alone and count as the same.
    b.m_bHasCoverPage = a.m_bHasCoverPage = true;
    a.GetCoverPage().SetText("{Cover}");
    b.GetCoverPage().SetText("{COVER}");
    EXPECT_TRUE(a.SameMetaData(b));
    // Each row makes one change to a copy of b and gives the debug line that must name it. In the
    // company row the parentheses hold the two company names, and the first is empty because a has
    // none.
    const struct {
        std::function<void(CThemeCX&)> change;
        const char* line;
    } cases[] = {
        {[](CThemeCX& t) { t.GetCompanyInfo().SetCompanyName("X"); },
         "Theme A has different company () from Theme B (X)"},
        {[](CThemeCX& t) { t.m_bHasHdrFtr = true; }, "Theme A has different HdrFtr status from Theme B"},
        {[](CThemeCX& t) { t.GetCoverPage().SetText("{x}"); }, "Themes A and B have different CoverPages"},
        {[](CThemeCX& t) { t.m_bHasErrataSheet = true; }, "Theme A has different ErrataSheet status from Theme B"},
        {[](CThemeCX& t) { t.m_bHasWitnessCertificate = true; },
         "Theme A has different WitnessCertificate status from Theme B"},
        {[](CThemeCX& t) { t.m_bHasSplashScreen = true; }, "Theme A has different SplashScreen status from Theme B"},
        {[](CThemeCX& t) { t.m_bHasStationery = true; }, "Theme A has different Stationery status from Theme B"},
        {[](CThemeCX& t) { t.GetPrintSetup(PS_CONDENSED)->SetInt("TopMargin", 1); },
         "Themes A and B have different Con Print Settings"},
        {[](CThemeCX& t) { t.GetPrintSetup(PS_DICTIONARY)->SetInt("TopMargin", 1); },
         "Themes A and B have different Dict Print Settings"},
    };
    for (const auto& c : cases) {
        CThemeCX changed(b);
        // The expected lines call the second theme B, so the copy is given that name explicitly.
        changed.SetName("B");
        c.change(changed);
        // Clearing the sink keeps a line logged by an earlier case from satisfying this one.
        home.sink->Clear();
        EXPECT_FALSE(a.SameMetaData(changed)) << c.line;
        EXPECT_TRUE(home.Logged(c.line)) << c.line;
    }
    // Two differences: the first in order is the one reported.
    CThemeCX two(b);
    // Stationery is checked before the print setups, and the comparison stops at the first
    // difference. The changed full-size margin is therefore never reported.
    two.m_bHasStationery = true;
    two.GetPrintSetup(PS_FULL_SIZE)->SetInt("TopMargin", 1);
    home.sink->Clear();
    a.SameMetaData(two);
    EXPECT_TRUE(home.Logged("Stationery status"));
    EXPECT_FALSE(home.Logged("FS Print Settings"));
}

TEST(Themes, SanitizeThemeName)
{
    // Each refused byte becomes one underscore, so the length in bytes stays the same: the two
    // bytes of the accented letter give two underscores. A tab is replaced, while 0x7f, spaces,
    // "&" and parentheses-free punctuation such as it are kept.
    const struct {
        const char *in, *out;
    } cases[] = {{"A/B: C?", "A_B_ C_"}, {"Smith & Jones", "Smith & Jones"}, {"a\tb\x7f", "a_b\x7f"},
                 {"x!\"#*<>\\|y", "x________y"}, {"caf\xc3\xa9", "caf__"}};
    for (const auto& c : cases)
        EXPECT_EQ(CThemeCX::SanitizeThemeName(c.in), c.out) << c.in;
    CThemeCX theme(nullptr, "G", "raw/name");
    EXPECT_EQ(theme.GetName(), "raw/name"); // the constructor takes it as given
    theme.SetName("set/name");
    EXPECT_EQ(theme.GetName(), "set_name");
}

TEST(Themes, WriteThemeFilesWithSamples)
{
    txtest::ThemeHome home;
    WriteSamples();
    const std::string folder = CRgsObject::GetThemesFolder();
    CThemeCX theme("Themes", "G", "Acme");
    theme.m_bHasCoverPage = theme.m_bHasWitnessCertificate = true;
    theme.GetWitnessCertificate().SetText("{own certificate}");
    // A pending theme must leave nothing on disk, so the first call does nothing. The same call
    // works once the flag is cleared.
    theme.m_bPending = true;
    theme.WriteThemeFiles();
    EXPECT_FALSE(fs::exists(folder + "Cover Pages/Acme.rtf"));
    theme.m_bPending = false;
    theme.WriteThemeFiles();
    // The theme held no cover page text, so the sample is copied to its file and becomes its text.
    // The certificate below had a text of its own, and that is written in place of the sample.
    EXPECT_EQ(Read(folder + "Cover Pages/Acme.rtf"), "{cover <WITNESS>}");
    EXPECT_EQ(theme.GetCoverPage().GetText(), "{cover <WITNESS>}");
    EXPECT_EQ(theme.GetCoverPage().GetFileName(), folder + "Cover Pages/Acme.rtf");
    EXPECT_EQ(Read(folder + "Witness certificate/Acme.rtf"), "{own certificate}");
    // The errata sample is there, but the theme's flag is off, so no file is made. The e-mail text
    // has no such condition: its file is written although no flag was set for it.
    EXPECT_FALSE(fs::exists(folder + "Errata Sheets/Acme.rtf"));
    EXPECT_EQ(Read(folder + "EmailText/Acme.txt"), "Dear <WITNESS>");

    // An e-mail text the theme holds is never written.
    CThemeCX other("Themes", "H", "Other");
    other.GetEmailText().SetText("held");
    other.WriteThemeFiles();
    EXPECT_FALSE(fs::exists(folder + "EmailText/Other.txt"));
}

TEST(Themes, ToAuxDataAndBack)
{
    txtest::ThemeHome home;
    WriteSamples();
    const std::string folder = CRgsObject::GetThemesFolder();
    CThemeCX theme("Themes", "G", "Acme");
    theme.GetCompanyInfo().SetCompanyName("Acme Reporting");
    theme.GetCompanyInfo().SetEmail("mail@acme");
    // Fifty digits are more than the transcript keeps: the phone number is cut to its first 32
    // characters.
    theme.GetCompanyInfo().SetPhoneNumber(std::string(50, '5'));
    theme.m_bHasHdrFtr = theme.m_bHasCoverPage = theme.m_bHasSplashScreen = theme.m_bHasStationery = true;
    theme.GetHdrFtr().SetRow(0, "L", "C", "R");
    theme.GetSplashText().SetText("Splash <COMPANY>");
    const unsigned char bytes[] = {'{', 's', '}'};
    theme.GetStationery().SetData(bytes, 3, 2);
    theme.WriteThemeFiles();
    // Set after the files are written and with the errata flag off, this text must not reach the
    // transcript data.
    theme.GetErrataSheet().SetText("{not used}");

    CTXAuxData aux;
    // These two names are ignored with false as the second argument and used with true, in place
    // of the theme's own name and GUID.
    aux.m_strStoredThemeName = "Stored";
    aux.m_strStoredThemeGuid = "SG";
    ASSERT_TRUE(theme.ToAuxData(aux, false));
    // The transcript data points at this very theme and not at a copy, so the theme has to outlive
    // any use of that pointer.
    EXPECT_EQ(aux.GetTheme(), &theme);
    EXPECT_EQ(aux.m_strThemeName, "Acme");
    EXPECT_EQ(aux.m_strThemeGuid, "G");
    EXPECT_EQ(aux.m_pszCompany, "Acme Reporting");
    EXPECT_EQ(aux.m_pszCompanyPhone, std::string(32, '5'));
    EXPECT_EQ(aux.m_pszDocLevelNote, theme.GetCompanyInfo().GetAboutText()); // the test program is not "Dravon"
    EXPECT_EQ(aux.m_hdrFtr.m_pszCenter[0], "C");
    EXPECT_EQ(aux.m_pszCoverPageRTF.m_text, "{cover <WITNESS>}");
    // The theme holds the full path, but the transcript gets the bare file name without the
    // folder, so no local folder is passed on.
    EXPECT_EQ(aux.m_pszCoverPageRTF.m_fileName, "Acme.rtf");
    EXPECT_EQ(aux.m_pszErrataSheetRTF.m_text, "");
    EXPECT_EQ(aux.m_pszEmailTextRTF.m_text, "Dear <WITNESS>");
    EXPECT_EQ(aux.m_pszSplashText, "Splash <COMPANY>");
    ASSERT_NE(aux.GetStationeryBytes(), nullptr);
    EXPECT_EQ(aux.GetStationeryBytes()->size(), 3u);
    // The picture type carries the position given to SetData above, which is 2.
    EXPECT_EQ(aux.GetStationeryPicture().m_nPictureType, 2);
    theme.ToAuxData(aux, true);
    EXPECT_EQ(aux.m_strThemeName, "Stored");
    EXPECT_EQ(aux.m_strThemeGuid, "SG");

    // Back into a new theme: the company name is sanitised, the flags follow the content, and a
    // file name from the transcript names a file in this machine's themes folder only.
    aux.m_pszCompany = "New/Firm";
    aux.m_pszCoverPageRTF.m_fileName = "C:\\Users\\someone\\private.rtf";
    aux.m_pszErrataSheetRTF.m_text.clear();
    // The errata sheet gets a file name without text, to show that the flag depends on the text
    // alone.
    aux.m_pszErrataSheetRTF.m_fileName = "errata.rtf";
    CThemeCX filled("Themes", "F", "Filled");
    ASSERT_TRUE(filled.FillFromAuxData(aux, true));
    EXPECT_EQ(filled.GetCompanyInfo().GetCompanyName(), "New_Firm");
    EXPECT_TRUE(filled.m_bHasHdrFtr);
    EXPECT_TRUE(filled.m_bHasCoverPage);
    EXPECT_FALSE(filled.m_bHasErrataSheet); // a file name without text
    EXPECT_TRUE(filled.m_bHasSplashScreen);
    EXPECT_TRUE(filled.m_bHasStationery);
    EXPECT_TRUE(filled.m_bLoaded);
    // The folder part of the given path is dropped, though it uses backslashes and a drive letter.
    // What is left, "private.rtf", is placed in the Cover Pages folder.
    EXPECT_EQ(filled.GetCoverPage().GetFileName(), folder + "Cover Pages/private.rtf");
    EXPECT_EQ(filled.GetCompanyInfo().GetAboutText(), CCompanyInfo("", "").GetAboutText());

    // A theme file outside the themes folder is not read into a transcript; the held text is.
    const std::string outside = home.folder / "outside.rtf";
    TestFolder::Write(outside, "{secret}");
    // The file exists and can be read, so "{secret}" would turn up below if the path alone
    // decided. The expected text is the one that filled took over from the transcript data.
    filled.GetCoverPage().SetFileName(outside.c_str());
    CTXAuxData next;
    filled.ToAuxData(next, false);
    EXPECT_EQ(next.m_pszCoverPageRTF.m_text, "{cover <WITNESS>}");
    EXPECT_EQ(next.m_pszCoverPageRTF.m_fileName, "outside.rtf");
}

TEST(Themes, WriteCsvLine)
{
    txtest::ThemeHome home;
    CThemeCX theme("Themes", "G", "Acme");
    theme.m_bHasCoverPage = true;
    theme.GetSplashText().SetText("S");
    theme.GetCompanyInfo().SetCompanyName("Firm");
    theme.GetCompanyInfo().SetAboutText("About");
    const std::string path = home.folder / "themes.csv";
    FILE* f = std::fopen(path.c_str(), "w");
    theme.WriteCsvLine(f);
    // The file has to be closed before it is read back, because the line may still be in the
    // stream's buffer.
    std::fclose(f);
    // Every field is quoted, flags included, and an empty field is written as a pair of quotes so
    // that the columns stay in place. The splash text "S" is written even though its flag is off.
    EXPECT_EQ(Read(path), "\"Acme\",\"G\",\"0\",\"1\",\"1\",\"0\",\"0\",\"0\",\"S\",\"Firm\",\"\",\"\",\"\",\"\",\"About\"\n");
}

// ---- the manager ------------------------------------------------------------------------

TEST(ThemeManager, SingleThemeModeHasOnlyTheNoTheme)
{
    txtest::ThemeHome home;
    ManagerScope scope(false);
    CThemeManager& m = *scope.manager;
    // The mode is fixed when the manager is made. Asking for the other mode later returns the same
    // manager unchanged.
    EXPECT_EQ(GetThemeManager(true), &m);
    EXPECT_EQ(m.GetThemeCount(), 1u);
    CThemeCX* none = m.GetCurrentTheme();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetName(), "[No Theme]");
    EXPECT_EQ(none->GetGuid(), CThemeManager::kZeroGuid);
    // Current, company and mailbox theme are one object in this mode, so a change made through one
    // of them is seen through the others.
    EXPECT_EQ(m.GetCompanyTheme(), none);
    EXPECT_EQ(m.GetMailboxTheme(), none);
    EXPECT_EQ(m.GetMailboxThemeName(), "[No Theme]");
    EXPECT_EQ(none->GetPrintSetup(PS_CONDENSED)->GetSection(), "CondensedTranscriptPrintSetup");
    EXPECT_EQ(none->GetHdrFtr().GetSection(), "HeaderFooter");
    EXPECT_EQ(m.GetThemeNames(), std::vector<std::string>{"[No Theme]"});
}

TEST(ThemeManager, AddingNamingAndCopies)
{
    txtest::ThemeHome home;
    ManagerScope scope(false);
    CThemeManager& m = *scope.manager;
    auto acme = m.CreateTheme("acme", "G1");
    // The result tells whether the name had to be changed, not whether the theme was added. "acme"
    // is added under its own name and gives false; "Acme" clashes with it, as case is ignored, and
    // gives true as "Acme(1)".
    EXPECT_FALSE(m.AddTheme("acme", "G1", acme, false));
    auto second = m.CreateTheme("Acme", "G2");
    // The raw pointer is taken before AddTheme, which takes over the theme it registers.
    CThemeCX* secondTheme = second.get();
    EXPECT_TRUE(m.AddTheme("Acme", "G2", second, false));
    EXPECT_EQ(secondTheme->GetName(), "Acme(1)");
    EXPECT_EQ(m.FindThemeByName("Acme(1)"), secondTheme);

    // The same name and GUID again: the registered theme takes the content, the new one stays.
    auto again = m.CreateTheme("acme", "G1");
    again->GetCompanyInfo().SetCompanyName("Copied");
    again->m_bLoaded = true; // as a theme filled from a transcript is
    EXPECT_FALSE(m.AddTheme("ACME", "g1", again, false));
    ASSERT_TRUE(again);
    EXPECT_EQ(m.FindThemeByGuid("G1")->GetCompanyInfo().GetCompanyName(), "Copied");

    // A number in the closing parentheses is counted up, so "Case(7)" gives "Case(8)". Other
    // content there is replaced by 1, while empty parentheses are kept as part of the name and get
    // a new suffix. A suffix is added even when the given name is not in use.
    const struct {
        const char *name, *unique;
    } names[] = {{"Case(7)", "Case(8)"}, {"Case(x)", "Case(1)"}, {"Case()", "Case()(1)"}, {"Smith", "Smith(1)"}};
    for (const auto& n : names)
        EXPECT_EQ(m.MakeUniqueName(n.name), n.unique) << n.name;
    auto eight = m.CreateTheme("Case(8)", "G8");
    m.AddTheme("Case(8)", "G8", eight, false);
    // "Case(8)" is now taken, so counting goes on to 9.
    EXPECT_EQ(m.MakeUniqueName("Case(7)"), "Case(9)");

    CThemeCX smith(nullptr, "S", "Smith (copy 2)");
    // The existing "(copy 2)" is removed before a new suffix is tried, so copies of copies don't
    // pile suffixes up. "Smith (copy)" is tried first, and the number 2 follows once that name is
    // registered.
    EXPECT_EQ(m.MakeCopyName(smith), "Smith (copy)");
    auto copy = m.CreateTheme("Smith (copy)", "S1");
    m.AddTheme("Smith (copy)", "S1", copy, false);
    EXPECT_EQ(m.MakeCopyName(smith), "Smith (copy 2)");

    // A registered theme is not a copy to delete; a clone is.
    std::unique_ptr<CThemeCX> notACopy = m.CreateTheme("X", "GX");
    home.sink->Clear();
    m.DeleteCopy(notACopy);
    EXPECT_TRUE(notACopy);
    EXPECT_TRUE(home.Logged("Cannot Delete Theme Copy: "));
    std::unique_ptr<CThemeCX> clone = m.Clone(*m.FindThemeByGuid("G1"));
    EXPECT_TRUE(clone->m_bIsCopy);
    m.DeleteCopy(clone);
    EXPECT_FALSE(clone);

    // [Acme] stands for the company theme when that theme is named Acme.
    m.SetCompanyTheme(secondTheme);
    EXPECT_EQ(m.FindThemeByDisplayName("[Acme(1)]"), secondTheme);
    // A theme named "acme" is registered, but the brackets ask for the company theme, which is
    // "Acme(1)", so nothing is found. "[No Theme]" is still found, because the brackets belong to
    // its real name.
    EXPECT_EQ(m.FindThemeByDisplayName("[acme]"), nullptr);
    EXPECT_NE(m.FindThemeByDisplayName("[No Theme]"), nullptr);
}

TEST(ThemeManager, CasePrintSettingsAndTheSaveOnDestroy)
{
    txtest::ThemeHome home;
    {
        ManagerScope scope(false);
        CThemeManager& m = *scope.manager;
        // While a case is set, the issue selection is saved under the case's own key. The margin
        // still goes to the shared section, as the three checks after SaveAll show.
        m.SetCasePrintSettings("X");
        CBasePS* full = m.GetNoTheme()->GetPrintSetup(PS_FULL_SIZE);
        full->SetIdList("SelectedIssues", {3});
        full->SetInt("LeftMargin", 11);
        // The scope destroys the manager without saving, so the values must be written explicitly
        // before the registry is checked.
        m.SaveAll();
        EXPECT_EQ(GetText("CasePrintSettings\\X\\TranscriptPrintSetup", "SelectedIssues"), "3");
        EXPECT_EQ(GetText("TranscriptPrintSetup", "LeftMargin"), "11");
        EXPECT_EQ(GetText("CasePrintSettings\\X\\TranscriptPrintSetup", "LeftMargin"), "<absent>");
        // Leaving the case drops its selection from the setup, and the list goes back to -1 alone.
        m.SetCasePrintSettings(nullptr);
        EXPECT_EQ(m.GetNoTheme()->GetPrintSetup(PS_FULL_SIZE)->GetIdList("SelectedIssues"), std::vector<int32_t>{-1});
    }
    // This manager is made outside a ManagerScope because the test has to destroy it with saving
    // on. The changed margin has no other way to reach the registry.
    GetThemeManager(false)->GetNoTheme()->GetPrintSetup(PS_CONDENSED)->SetInt("TopMargin", 42);
    DestroyThemeManager(true);
    EXPECT_EQ(GetText("CondensedTranscriptPrintSetup", "TopMargin"), "42");
}

TEST(ThemeManager, UpgradeOfTheCompanyAndNoThemeSetups)
{
    txtest::ThemeHome home;
    ManagerScope scope(false);
    CThemeCX* none = scope.manager->GetNoTheme();
    none->GetPrintSetup(PS_FULL_SIZE)->SetInt("TextBold", 2);
    none->GetPrintSetup(PS_CONDENSED)->SetInt("TextBold", 2);
    none->GetPrintSetup(PS_WORD_INDEX)->SetInt("ExternalBorder", 1);
    none->GetPrintSetup(PS_DICTIONARY)->SetInt("ExternalBorder", 1);
    EXPECT_TRUE(scope.manager->UpgradePrintSetups());
    // The full-size setup is mapped before its own upgrade maps it again; the company theme is
    // the no-theme theme here and is upgraded once.
    EXPECT_EQ(none->GetPrintSetup(PS_FULL_SIZE)->GetInt("TextBold"), 4);
    // One mapping takes the condensed setup from 2 to 3, and the second one takes the full-size
    // setup on to 4. The border value is raised from 1 to 2 for the word index but stays 1 for the
    // dictionary, so the upgrade depends on the kind of setup.
    EXPECT_EQ(none->GetPrintSetup(PS_CONDENSED)->GetInt("TextBold"), 3);
    EXPECT_EQ(none->GetPrintSetup(PS_WORD_INDEX)->GetInt("ExternalBorder"), 2);
    EXPECT_EQ(none->GetPrintSetup(PS_DICTIONARY)->GetInt("ExternalBorder"), 1);
}

TEST(ThemeManager, EventsOfBothModes)
{
    txtest::ThemeHome home;
    struct Sender : CEventProducer {
        std::string GetName() const override { return "Sender"; }
    } sender;
    // The sender lives outside both blocks, so the two managers receive events from the same
    // producer, one after the other.
    sender.RegisterEvent(14800, 13);
    {
        ManagerScope scope(false);
        scope.manager->GetNoTheme()->GetPrintSetup(PS_FULL_SIZE)->SetInt("LeftMargin", 21);
        // A plain event is enough in single-theme mode: the whole no-theme theme is saved,
        // including the header defaults that nobody changed here.
        sender.SendEvent(14800, 13);
        EXPECT_EQ(GetText("TranscriptPrintSetup", "LeftMargin"), "21");
        EXPECT_EQ(GetText("HeaderFooter", "Center Top"), "<PAGEHDR[1]>");
        scope.manager->GetNoTheme()->GetPrintSetup(PS_FULL_SIZE)->SetInt("LeftMargin", 22);
        // The margin in memory is 22 by now, so 21 in the registry proves that this event saved
        // nothing.
        sender.SendEvent(14800, 12); // another number is ignored
        EXPECT_EQ(GetText("TranscriptPrintSetup", "LeftMargin"), "21");
    }
    {
        ManagerScope scope(true);
        CThemeCX* current = scope.manager->GetCurrentTheme();
        // The piece is held through its base class because the event carries a pointer to the
        // object that is to be saved.
        CRgsObject* company = &current->GetCompanyInfo();
        current->GetCompanyInfo().SetCompanyName("Evented");
        sender.SendEvent(14800, 13); // a plain event carries nothing in theme tree mode
        // An empty text and not "<absent>" is expected: the value was already written empty when
        // the tree was set up, and the new name is still in memory alone.
        EXPECT_EQ(GetText(company->GetSection(), "CompanyName"), "");
        CThemeEvent event(14800, 13, company);
        sender.SendEvent(event);
        EXPECT_EQ(GetText(company->GetSection(), "CompanyName"), "Evented");
    }
}

TEST(ThemeManager, ThemeTreeFreshStartRenameAndDelete)
{
    txtest::ThemeHome home;
    WriteSamples();
    const std::string folder = CRgsObject::GetThemesFolder();
    std::string guid;
    {
        ManagerScope scope(true);
        CThemeManager& m = *scope.manager;
        // On an empty registry the tree starts with two themes: the no-theme theme and "Default",
        // which is both the company and the current theme.
        EXPECT_EQ(m.GetThemeCount(), 2u);
        CThemeCX* main = m.GetCompanyTheme();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetName(), "Default");
        EXPECT_EQ(m.GetCurrentTheme(), main);
        // The theme's files carry its name, so the sample e-mail text ends up in a file called
        // Default.txt.
        EXPECT_EQ(main->GetEmailText().GetFileName(), folder + "EmailText/Default.txt");
        EXPECT_EQ(Read(folder + "EmailText/Default.txt"), "Dear <WITNESS>");
        guid = main->GetGuid();
        EXPECT_EQ(GetText("Themes\\" + guid, "ThemeName"), "Default");
        EXPECT_TRUE(KeyExists("TranscriptPrintSetup")); // the single-theme sections are written too

        // Rename: the key is written again under the same GUID, the company name follows.
        main->m_bHasCoverPage = true;
        main->WriteThemeFiles();
        // Later steps use the returned pointer and not the one passed in. The GUID stays the same,
        // so the theme's key does too, while the old name can no longer be found.
        CThemeCX* renamed = m.RenameTheme(main, "Acme");
        EXPECT_EQ(renamed->GetName(), "Acme");
        EXPECT_EQ(m.GetCompanyThemeName(), "Acme");
        EXPECT_EQ(m.FindThemeByName("Acme"), renamed);
        EXPECT_EQ(m.FindThemeByName("Default"), nullptr);
        EXPECT_EQ(GetText("Themes\\" + guid, "ThemeName"), "Acme");
        // The scope ends without saving, so the second block would not find the latest state
        // without this call.
        m.Save();
    }
    {
        // A theme key without a name is removed at load; the others come back by GUID.
        PutText("Themes\\BROKEN", "Other", "x");
        ManagerScope scope(true);
        CThemeManager& m = *scope.manager;
        EXPECT_FALSE(KeyExists("Themes\\BROKEN"));
        EXPECT_TRUE(home.Logged("Invalid theme: BROKEN"));
        CThemeCX* acme = m.FindTheme("Acme", guid);
        ASSERT_NE(acme, nullptr);
        EXPECT_EQ(m.GetCompanyTheme(), acme);
        EXPECT_TRUE(acme->m_bHasCoverPage);

        // Delete removes the theme's files and key; a file outside the themes folder stays.
        const std::string outside = home.folder / "keep.rtf";
        TestFolder::Write(outside, "{keep}");
        // The theme now names a file outside the themes folder. Deleting the theme has to tell
        // this file from the ones it keeps in that folder.
        acme->GetErrataSheet().SetFileName(outside.c_str());
        // The name is copied now because the theme can't be asked for it once it has been deleted.
        const std::string cover = acme->GetCoverPage().GetFileName();
        ASSERT_TRUE(fs::exists(cover));
        EXPECT_TRUE(m.DeleteTheme(acme));
        EXPECT_FALSE(fs::exists(cover));
        EXPECT_FALSE(fs::exists(folder + "EmailText/Acme.txt"));
        EXPECT_TRUE(fs::exists(outside));
        EXPECT_FALSE(KeyExists("Themes\\" + guid));
        EXPECT_EQ(m.FindThemeByGuid(guid), nullptr);
        // The second attempt goes by name and GUID because the acme pointer must not be used after
        // the first. It fails and logs the reason.
        EXPECT_FALSE(m.DeleteTheme("Acme", guid));
        EXPECT_TRUE(home.Logged("Theme \"Acme\" not deleted; not found in both maps."));
    }
}

TEST(ThemeManager, ThemeTreeMigratesTheSingleThemeLayout)
{
    txtest::ThemeHome home;
    WriteSamples();
    // The old settings must be in place before the manager is made, since they are migrated when
    // it starts in theme tree mode.
    PutText("TranscriptPrintSetup", "FullSizedFont", "Old Font");
    PutText("CompanyInfo", "CompanyName", "Old Firm");
    // The doubled backslashes store the characters \r\n as visible text. The migrated theme must
    // hold a real line break in their place.
    PutText("CompanyInfo", "AboutText", "Line one\\r\\nLine two");
    ManagerScope scope(true);
    CThemeManager& m = *scope.manager;
    CThemeCX* main = m.GetCompanyTheme();
    ASSERT_NE(main, nullptr);
    // The stored company name becomes the name of the new theme, where a fresh start without one
    // gives "Default".
    EXPECT_EQ(main->GetName(), "Old Firm");
    EXPECT_EQ(main->GetPrintSetup(PS_FULL_SIZE)->GetText("FullSizedFont"), "Old Font");
    EXPECT_EQ(main->GetCompanyInfo().GetAboutText(), "Line one\r\nLine two");
    // The values are written into the theme's own section straight away, without a call to save.
    // They are copied and not moved, so the old section can still be read.
    EXPECT_EQ(GetText("Themes\\" + main->GetGuid() + "\\FullSizePS", "FullSizedFont"), "Old Font");
    EXPECT_EQ(main->GetCoverPage().GetText(), "{cover <WITNESS>}");
    EXPECT_EQ(GetText("TranscriptPrintSetup", "FullSizedFont"), "Old Font"); // the source stays
}

TEST(ThemeManager, PendingThemesCommitAndDelete)
{
    txtest::ThemeHome home;
    WriteSamples();
    ManagerScope scope(true);
    CThemeManager& m = *scope.manager;
    std::string name;
    // A pending copy can be used through its pointer, but it has no registry key and is left out
    // of the list of names until it is committed.
    CThemeCX* copy = m.AddCopy(*m.GetCompanyTheme(), name, "PENDING-1", true);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->m_bPending);
    EXPECT_FALSE(KeyExists("Themes\\PENDING-1"));
    const auto names = m.GetThemeNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), copy->GetName()), 0);
    m.CommitPendingThemes();
    EXPECT_FALSE(copy->m_bPending);
    EXPECT_TRUE(KeyExists("Themes\\PENDING-1"));

    CThemeCX* other = m.AddCopy(*m.GetCompanyTheme(), name, "PENDING-2", true);
    ASSERT_NE(other, nullptr);
    // Themes that are still pending are deleted. PENDING-1 was committed above, lost its pending
    // flag and therefore stays; the other pointer must not be used after this call.
    m.DeletePendingThemes();
    EXPECT_EQ(m.FindThemeByGuid("PENDING-2"), nullptr);
    EXPECT_NE(m.FindThemeByGuid("PENDING-1"), nullptr);

    // A theme made from the current one has its content under its own GUID.
    CThemeCX* made = m.NewThemeFromCurrent("Made", "MADE-1");
    ASSERT_NE(made, nullptr);
    // The content comes from the current theme, but the section is built from the new GUID, so
    // saving the new theme can't overwrite the one it was made from.
    EXPECT_EQ(made->GetCompanyInfo().GetSection(), "Themes\\MADE-1\\CompanyInfo");
    EXPECT_EQ(made->GetName(), "Made");
}
