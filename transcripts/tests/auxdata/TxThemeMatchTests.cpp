// Which theme a transcript read from a file takes, in both manager modes.
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/auxdata/CThemeCX.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/auxdata/ThemeObjs.h"
#include "transcripts/tests/support/ThemeTestHome.h"

#include <gtest/gtest.h>

namespace {
struct ManagerScope {
    explicit ManagerScope(bool tree) : manager(GetThemeManager(tree)) {}
    ~ManagerScope() { DestroyThemeManager(false); }
    CThemeManager* manager;
};

CThemeCX* Register(CThemeManager& m, const char* name, const char* guid, const char* company, const char* splash)
{
    auto theme = m.CreateTheme(name, guid);
    theme->GetCompanyInfo().SetCompanyName(company);
    theme->GetSplashText().SetText(splash);
    theme->m_bHasSplashScreen = true;
    CThemeCX* held = theme.get();
    m.AddTheme(name, guid, theme, false);
    held->WriteThemeFiles();
    held->Save();
    return m.FindTheme(name, guid);
}

struct Match {
    bool result;
    bool matched;
};

Match MatchWith(CThemeManager& m, CTXAuxData& aux, std::string& name, std::string& guid, bool allowCreate)
{
    bool matched = true; // reset by the call
    const bool result = m.MatchTranscriptTheme(aux, name, guid, allowCreate, matched, true, false);
    return {result, matched};
}
} // namespace

TEST(TxThemeMatch, SingleThemeManagerKeepsTheLastTranscriptsDetails)
{
    txtest::ThemeHome home;
    ManagerScope scope(false);
    CThemeManager& m = *scope.manager;
    CThemeCX* none = m.GetNoTheme();
    for (const char* firm : {"First Reporting", "Second Reporting"}) {
        CTXAuxData aux;
        aux.m_pszCompany = firm;
        aux.m_pszCompanyPhone = std::string(firm).substr(0, 5);
        aux.m_pszCoverPageRTF.m_text = std::string("{cover of ") + firm + "}";
        std::string name = "Acme", guid = "G1";
        const Match r = MatchWith(m, aux, name, guid, true);
        EXPECT_FALSE(r.result);
        EXPECT_FALSE(r.matched);
        EXPECT_EQ(aux.GetTheme(), none);
        EXPECT_EQ(aux.m_strThemeName, "[No Theme]");
        EXPECT_EQ(aux.m_strThemeGuid, CThemeManager::kZeroGuid);
    }
    EXPECT_EQ(none->GetCompanyInfo().GetCompanyName(), "Second Reporting");
    EXPECT_EQ(none->GetCompanyInfo().GetPhoneNumber(), "Secon");
    EXPECT_EQ(none->GetCoverPage().GetText(), "{cover of Second Reporting}");
    EXPECT_EQ(m.GetThemeCount(), 1u);
}

TEST(TxThemeMatch, ThemeTreeByIdentityContentOrNewTheme)
{
    txtest::ThemeHome home;
    ManagerScope scope(true);
    CThemeManager& m = *scope.manager;
    CThemeCX* acme = Register(m, "Acme", "G1", "Acme Reporting", "Acme splash");
    ASSERT_NE(acme, nullptr);
    const size_t before = m.GetThemeCount();

    // Stored name and GUID of a registered theme: taken as it is.
    {
        CTXAuxData aux;
        std::string name = "Acme", guid = "G1";
        const Match r = MatchWith(m, aux, name, guid, true);
        EXPECT_FALSE(r.result);
        EXPECT_TRUE(r.matched);
        EXPECT_EQ(aux.GetTheme(), acme);
        EXPECT_EQ(aux.m_strThemeName, "Acme");
        EXPECT_EQ(aux.m_pszCompany, "Acme Reporting"); // the theme's texts are filled in
    }
    // An unregistered name with Acme's content takes Acme.
    {
        CTXAuxData aux;
        acme->ToAuxData(aux, false);
        std::string name = "Elsewhere", guid = "GX";
        const Match r = MatchWith(m, aux, name, guid, true);
        EXPECT_FALSE(r.result);
        EXPECT_FALSE(r.matched);
        EXPECT_EQ(aux.GetTheme(), acme);
        EXPECT_EQ(m.GetThemeCount(), before);
    }
    // Not registered, other content, no creating: "[No Theme]".
    CTXAuxData other;
    other.m_pszCompany = "Other Firm";
    other.SetSplashText("Other splash");
    {
        std::string name = "Elsewhere", guid = "GX";
        const Match r = MatchWith(m, other, name, guid, false);
        EXPECT_FALSE(r.result);
        EXPECT_EQ(other.GetTheme(), m.GetNoTheme());
        EXPECT_EQ(m.GetThemeCount(), before);
    }
    // With creating: a new theme named after the stored name. (Taking "[No Theme]" above
    // filled the auxiliary data from it, so the transcript is read again.)
    other.m_pszCompany = "Other Firm";
    other.SetSplashText("Other splash");
    {
        std::string name = "Elsewhere", guid = "GX";
        const Match r = MatchWith(m, other, name, guid, true);
        EXPECT_TRUE(r.result);
        EXPECT_FALSE(r.matched);
        EXPECT_EQ(m.GetThemeCount(), before + 1);
        CThemeCX* made = m.FindThemeByName("Elsewhere");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(other.GetTheme(), made);
        EXPECT_EQ(name, "Elsewhere");
        EXPECT_EQ(guid, made->GetGuid());
        EXPECT_EQ(other.m_strThemeGuid, made->GetGuid());
        EXPECT_EQ(made->GetCompanyInfo().GetCompanyName(), "Other Firm");
    }
    // A stored name of a registered theme with other content, creating: a second theme with a
    // unique name, as the found one's content does not match.
    {
        CTXAuxData aux;
        aux.m_pszCompany = "Third Firm";
        std::string name = "Acme", guid = "G-unknown";
        const Match r = MatchWith(m, aux, name, guid, true);
        EXPECT_TRUE(r.result);
        ASSERT_NE(aux.GetTheme(), nullptr);
        EXPECT_NE(aux.GetTheme(), acme);
        EXPECT_EQ(aux.GetTheme()->GetName(), "Acme(1)");
        EXPECT_EQ(m.GetThemeCount(), before + 2);
    }
}

TEST(TxThemeMatch, ThemeTreeWithoutAStoredName)
{
    txtest::ThemeHome home;
    ManagerScope scope(true);
    CThemeManager& m = *scope.manager;
    CThemeCX* none = m.GetNoTheme();
    const size_t before = m.GetThemeCount();
    // Content of "[No Theme]": it is taken.
    {
        CTXAuxData aux;
        none->ToAuxData(aux, false);
        std::string name, guid;
        const Match r = MatchWith(m, aux, name, guid, true);
        EXPECT_FALSE(r.result);
        EXPECT_EQ(aux.GetTheme(), none);
        EXPECT_EQ(name, "[No Theme]");
        EXPECT_EQ(guid, CThemeManager::kZeroGuid);
    }
    // Other content: a theme named after the transcript's title.
    {
        CTXAuxData aux;
        aux.m_pszTxTitle = "Smith v Jones";
        aux.m_pszCompany = "Title Firm";
        std::string name, guid;
        const Match r = MatchWith(m, aux, name, guid, true);
        EXPECT_TRUE(r.result);
        EXPECT_EQ(name, "Smith v Jones");
        EXPECT_EQ(m.GetThemeCount(), before + 1);
        ASSERT_NE(aux.GetTheme(), nullptr);
        EXPECT_EQ(aux.GetTheme()->GetName(), "Smith v Jones");
        // The same content again matches the theme just made.
        CTXAuxData again;
        again.m_pszTxTitle = "Another title";
        again.m_pszCompany = "Title Firm";
        std::string n2, g2;
        const Match r2 = MatchWith(m, again, n2, g2, true);
        EXPECT_FALSE(r2.result);
        EXPECT_TRUE(r2.matched);
        EXPECT_EQ(again.GetTheme(), aux.GetTheme());
    }
}

TEST(TxAuxFields, InstantiateFieldsIntoItselfAnotherAndTheEmailText)
{
    txtest::ThemeHome home;
    CTXAuxData aux;
    aux.m_pszCaseNum = "CV-12";
    aux.m_pszCompany = "Acme Reporting";
    aux.m_hdrFtr.SetRow(0, "Case <CASENUM>", "", "<COMPANY>");
    aux.m_pszDocLevelNote = "Note for <CASENUM>";
    aux.SetSplashText("Splash <COMPANY>");
    aux.m_pszCoverPageRTF.m_text = "{cover <CASENUM>}";
    aux.m_pszJobNum = "J-7";

    CTXAuxData other;
    aux.InstantiateFieldsInto(other, nullptr);
    EXPECT_EQ(other.m_hdrFtr.m_pszLeft[0], "Case CV-12");
    EXPECT_EQ(other.m_hdrFtr.m_pszRight[0], "Acme Reporting");
    EXPECT_EQ(other.m_pszDocLevelNote, "Note for CV-12");
    EXPECT_EQ(other.m_pszSplashText, "Splash Acme Reporting");
    EXPECT_EQ(other.m_nSplashTextLength, other.m_pszSplashText.size());
    EXPECT_EQ(other.m_pszCoverPageRTF.m_text, "{cover CV-12}");
    EXPECT_GE(other.m_pszCoverPageRTF.m_nCapacity, std::string("{cover <CASENUM>}").size() + 2049);
    EXPECT_EQ(other.m_pszJobNum, "J-7");
    EXPECT_EQ(aux.m_hdrFtr.m_pszLeft[0], "Case <CASENUM>"); // the source keeps its fields

    // A header and footer object's rows replace the target's before they are filled.
    CHdrFtr rows(nullptr, nullptr, nullptr);
    rows.SetRow(1, "<COMPANY> left", "mid", "");
    aux.InstantiateFieldsInto(aux, &rows);
    EXPECT_EQ(aux.m_hdrFtr.m_pszLeft[1], "Acme Reporting left");
    EXPECT_EQ(aux.m_hdrFtr.m_pszCenter[1], "mid");
    EXPECT_EQ(aux.m_hdrFtr.m_pszLeft[0], ""); // row 0 of the object is empty
    EXPECT_EQ(aux.m_pszCoverPageRTF.m_text, "{cover CV-12}");
    EXPECT_EQ(aux.m_pszDocLevelNote, "Note for CV-12");

    // The e-mail text: the aux data's own without a theme, the theme's with one.
    aux.m_pszEmailTextRTF.m_text = "Dear <COMPANY>";
    std::string text;
    EXPECT_EQ(aux.GetEmailText(text), std::string("Dear Acme Reporting").size());
    EXPECT_EQ(text, "Dear Acme Reporting");
    CThemeCX theme("Themes", "G", "Mail");
    theme.GetEmailText().SetText("Hello from <CASENUM>");
    aux.AttachTheme(&theme);
    aux.GetEmailText(text);
    EXPECT_EQ(text, "Hello from CV-12");
}
