#pragma once
// The typed pieces of a print theme, each a theme object with its own registry section: the
// company details, the page header and footer texts, the splash text and the stationery.
#include "fileutil/text/dibapi.h"
#include "transcripts/auxdata/CRgsObject.h"
#include "transcripts/auxdata/IHdrFtr.h"

#include <string>
#include <vector>

struct SHdrFtr;

// Installation settings of the themes, values of the key Themes below the machine's
// SOFTWARE\Quorvane\Talmer Quorvane: "SchedulingHttpAddress", "SchedulingHttpsAddress", "SchedulingAdminSite" (the partner
// scheduling service) and "WindowsFolder" (where an import wizard INI file is looked for). Empty
// when not set.
std::string ThemeInstallSetting(const char* name);

class CCompanyInfo : public CRgsObject {
public:
    CCompanyInfo(const char* parentKey, const char* guid, const char* objectName = "CompanyInfo");
    CCompanyInfo(const CCompanyInfo& other);
    ~CCompanyInfo() override = default;
    void Assign(const CCompanyInfo& other);

    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;

    const std::string& GetCompanyName() const { return m_strCompanyName; }
    const std::string& GetEmail() const { return m_strEmail; }
    const std::string& GetFaxNumber() const { return m_strFaxNumber; }
    const std::string& GetPhoneNumber() const { return m_strPhoneNumber; }
    const std::string& GetHomePage() const { return m_strHomePage; }
    const std::string& GetSchedulingPage() const { return m_strSchedulingPage; }
    const std::string& GetAboutText() const { return m_strAboutText; }
    const std::string& GetAdminSite() const { return m_strAdminSite; }
    void SetCompanyName(const std::string& text) { m_strCompanyName = text; }
    void SetEmail(const std::string& text) { m_strEmail = text; }
    void SetFaxNumber(const std::string& text) { m_strFaxNumber = text; }
    void SetPhoneNumber(const std::string& text) { m_strPhoneNumber = text; }
    void SetHomePage(const std::string& text) { m_strHomePage = text; }
    // The partner's plain-http address (any letter case) is stored as its https address.
    void SetSchedulingPage(const std::string& text);
    void SetAboutText(const std::string& text) { m_strAboutText = text; }
    void SetAdminSite(const std::string& text) { m_strAdminSite = text; }

    bool SameCompany(const CCompanyInfo& other) const;
    bool IsSameAs(const CCompanyInfo& other) const { return SameLocation(other) && SameCompany(other); }

private:
    std::string m_strCompanyName, m_strEmail, m_strFaxNumber, m_strPhoneNumber, m_strHomePage, m_strSchedulingPage,
        m_strAboutText, m_strAdminSite;
};

class CHdrFtr : public CRgsObject, public IHdrFtr {
public:
    CHdrFtr(const char* parentKey, const char* guid, const char* objectName = "HdrFtr");
    CHdrFtr(const CHdrFtr& other);
    ~CHdrFtr() override = default;
    void Assign(const CHdrFtr& other);

    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;

    std::string GetLeft(int row) const override { return Cell(m_aLeft, row); }
    std::string GetCenter(int row) const override { return Cell(m_aCenter, row); }
    std::string GetRight(int row) const override { return Cell(m_aRight, row); }
    void SetLeft(int row, const std::string& text) { SetCell(m_aLeft, row, text); }
    void SetCenter(int row, const std::string& text) { SetCell(m_aCenter, row, text); }
    void SetRight(int row, const std::string& text) { SetCell(m_aRight, row, text); }
    void SetRow(int row, const std::string& left, const std::string& center, const std::string& right);
    // Twelve texts: left rows 0 to 3, centre rows 0 to 3, right rows 0 to 3.
    void SetAll(const std::vector<std::string>& texts);
    void Clear();
    bool IsBlank() const;
    bool SameTexts(const CHdrFtr& other) const;
    bool IsSameAs(const CHdrFtr& other) const { return SameLocation(other) && SameTexts(other); }
    bool SameAsTexts(const std::vector<std::string>& texts) const;
    std::string JoinTexts() const;
    // Every row, its fields filled from the transcript page's header and footer, into target.
    void InstantiateInto(SHdrFtr& target, const char* pageHeader, const char* pageFooter) const;

private:
    static std::string Cell(const std::vector<std::string>& column, int row);
    static void SetCell(std::vector<std::string>& column, int row, const std::string& text);

    std::vector<std::string> m_aLeft, m_aCenter, m_aRight;
};

class CSplashText : public CRgsObject {
public:
    CSplashText(const char* parentKey, const char* guid, const char* objectName = "SplashScreen");
    CSplashText(const CSplashText& other);
    ~CSplashText() override = default;
    void Assign(const CSplashText& other);

    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;

    const std::string& GetText() const { return m_strText; }
    void SetText(const std::string& text) { m_strText = text; }
    bool SameText(const CSplashText& other) const;
    bool IsSameAs(const CSplashText& other) const { return SameLocation(other) && SameText(other); }

private:
    std::string m_strText;
};

constexpr int STATIONERY_NONE = -1;
constexpr int STATIONERY_IMAGE = 0;
constexpr int STATIONERY_DATA = 1;

class CStationery : public CRgsObject {
public:
    CStationery(const char* parentKey, const char* guid, const char* objectName = "Stationery");
    CStationery(const CStationery& other);
    ~CStationery() override;
    void Assign(const CStationery& other);

    bool Save(const char* fileName) override;
    bool Load(const char* fileName) override;
    bool WriteFile(const char* path) override;
    std::string CopyFileToThemeFolder(const char* subfolder) override;

    void SetImage(HDIB bitmap, int32_t width, int32_t height, int32_t position);
    void SetData(const unsigned char* bytes, int32_t length, int32_t position);
    void Clear();
    HDIB GetImage() const { return m_nType == STATIONERY_IMAGE ? m_hImage : nullptr; }
    const std::vector<unsigned char>* GetData() const
    {
        return m_nType == STATIONERY_DATA && m_bHasData ? &m_data : nullptr;
    }
    // Reads the file (or, when it cannot be opened, the same path with the other spelling of the
    // stationery folder) into buffer; false when neither can be read.
    static bool ReadFileInto(const char* path, std::vector<unsigned char>& buffer, int32_t& size);

    int32_t GetLength() const { return m_nLength; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t GetPosition() const { return m_nPosition; }
    int32_t GetType() const { return m_nType; }
    const std::string& GetStationeryFile() const { return m_strStationeryFile; }
    const std::string& GetOriginalFile() const { return m_strOriginalFile; }
    void SetStationeryFile(const std::string& path) { m_strStationeryFile = path; }
    void SetOriginalFile(const std::string& path) { m_strOriginalFile = path; }
    void SetType(int32_t type) { m_nType = type; }
    bool HasContent() const { return m_hImage != nullptr || m_bHasData; }

    bool SameStationery(const CStationery& other) const;
    bool IsSameAs(const CStationery& other) const { return SameLocation(other) && SameStationery(other); }

private:
    void CopyContentFrom(const CStationery& other);

    HDIB m_hImage = nullptr;             // the image content
    std::vector<unsigned char> m_data;   // the data content, with a terminating zero past m_nLength
    bool m_bHasData = false;
    int32_t m_nLength = 0, m_nWidth = 0, m_nHeight = 0, m_nPosition = 0;
    std::string m_strStationeryFile, m_strOriginalFile;
    int32_t m_nType = STATIONERY_NONE;
};
