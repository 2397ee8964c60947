#pragma once
// A print theme: the named bundle of thirteen print setups, the company details, the page
// header and footer, the four documents (cover page, e-mail text, errata sheet, witness
// certificate), the splash text and the stationery, with the flags that say which optional
// pieces it uses. The theme's own section holds its name and flags; each piece lives in a
// section below it.
#include "transcripts/auxdata/CBasePS.h"
#include "transcripts/auxdata/CRgsObject.h"
#include "transcripts/auxdata/IThemeCX.h"
#include "transcripts/auxdata/ThemeObjs.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

class CTXAuxData;

enum PrintSetupKind {
    PS_FULL_SIZE = 1,
    PS_CONDENSED = 2,
    PS_WORD_INDEX = 3,
    PS_DICTIONARY = 5,
    PS_ERRATA_SHEET = 6,
    PS_COVER_PAGE = 7,
    PS_FULL_SIZE_PLEADING = 8,
    PS_CONDENSED_PLEADING = 9,
    PS_FULL_SIZE_DOCUMENT = 10,
    PS_CONDENSED_DOCUMENT = 11,
    PS_FULL_SIZE_RESEARCH = 12,
    PS_CONDENSED_RESEARCH = 13,
    PS_WITNESS_CERTIFICATE = 25
};

enum ThemeObjectKind {
    THEME_COMPANY_INFO = 0,
    THEME_HDR_FTR = 1,
    THEME_COVER_PAGE = 2,
    THEME_EMAIL_TEXT = 3,
    THEME_STATIONERY = 4,
    THEME_ERRATA_SHEET = 5,
    THEME_SPLASH_TEXT = 6,
    THEME_WITNESS_CERTIFICATE = 7
};

class CThemeCX : public CRgsObject, public IThemeCX {
public:
    CThemeCX(const char* parentKey, const char* guid, const char* name);
    CThemeCX(const CThemeCX& other);
    ~CThemeCX() override;

    void Initialize(const char* parentKey, const char* guid);
    void CopyFrom(const CThemeCX& other);

    bool Load(const char* fileName = nullptr) override;
    bool Save(const char* fileName = nullptr) override;
    bool LoadMetadata();
    bool SavePrintSetups();
    bool SaveName();

    CThemeCX& GetThemeCX() override { return *this; }
    const std::string& GetName() const override { return m_strName; }
    void SetName(const std::string& name) { m_strName = SanitizeThemeName(name); }
    // Sets the GUID of the theme and every piece and lets their sections be computed again.
    void SetGuid(const char* guid) override;

    CBasePS* GetPrintSetup(int kind) const;
    void SetPrintSetup(int kind, const CBasePS& printSetup);
    CRgsObject* GetObject(int kind) const;
    void SetObject(const CRgsObject& object, int kind);

    CCompanyInfo& GetCompanyInfo() const { return *m_pCompanyInfo; }
    CHdrFtr& GetHdrFtr() const { return *m_pHdrFtr; }
    CRtfRgsObject& GetCoverPage() const { return *m_pCoverPage; }
    CRtfRgsObject& GetEmailText() const override { return *m_pEmailText; }
    CRtfRgsObject& GetErrataSheet() const { return *m_pErrataSheet; }
    CRtfRgsObject& GetWitnessCertificate() const { return *m_pWitnessCertificate; }
    CSplashText& GetSplashText() const { return *m_pSplashText; }
    CStationery& GetStationery() const { return *m_pStationery; }

    CRtfRgsObject& EnsureEmailTextFile() override;

    bool SameMetaData(const CThemeCX& other) const;
    bool SameContent(const CThemeCX& other) const;
    bool IsSameAs(const CThemeCX& other) const;

    bool WriteThemeFiles();
    bool CopyObjectFilesToThemeFolder();

    bool ToAuxData(CTXAuxData& auxData, bool keepStoredIdentity) override;
    bool FillFromAuxData(const CTXAuxData& auxData, bool takeHdrFtr);

    static std::string SanitizeThemeName(const std::string& text);
    void WriteCsvLine(FILE* file) const;

    bool m_bHasHdrFtr = false;
    bool m_bHasCoverPage = false;
    bool m_bHasSplashScreen = false;
    bool m_bHasErrataSheet = false;
    bool m_bHasStationery = false;
    bool m_bHasWitnessCertificate = false;
    bool m_bPending = false;
    bool m_bIsCopy = false;
    bool m_bLoaded = false;

    // The running program's name that keeps the company's about text out of a transcript's
    // document-level note.
    static constexpr const char* kNoAboutTextProgram = "Dravon";

private:
    void CopyContent(const CThemeCX& other);
    void ReadFlags();
    void WriteFlags();
    // Every piece, print setups first.
    std::vector<CRgsObject*> Pieces() const;

    std::string m_strName;
    std::map<int, std::unique_ptr<CBasePS>> m_printSetups; // by kind
    std::unique_ptr<CHdrFtr> m_pHdrFtr;
    std::unique_ptr<CCompanyInfo> m_pCompanyInfo;
    std::unique_ptr<CRtfRgsObject> m_pCoverPage, m_pEmailText, m_pErrataSheet, m_pWitnessCertificate;
    std::unique_ptr<CSplashText> m_pSplashText;
    std::unique_ptr<CStationery> m_pStationery;
};
