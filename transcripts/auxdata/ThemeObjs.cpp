#include "transcripts/auxdata/ThemeObjs.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/auxdata/ThemeFileOps.h"

#include <cstring>
#include <strings.h>

namespace {
bool SameNoCase(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string ReadText(CZelSettings& settings, const char* name, const std::string& def, DWORD size)
{
    QVFC::LString value;
    settings.ReadString(name, value, def.c_str(), size);
    return value;
}

const char* const kAboutText = "This transcript created and delivered by\r\n<COMPANY>.\r\nPh: <COMPANYPHONE>\r\n"
                               "Email: <COMPANYEMAIL>\r\n<COMPANYHOMEPAGE>";
const char* const kSplashText =
    "This transcript may not be forwarded\r\nwithout the express consent of:\r\n<Company>\r\n<CompanyPhone>";
} // namespace

std::string ThemeInstallSetting(const char* name)
{
    RegKeyHandle key;
    const std::string path = std::string(CZelSettings::kRootPath) + "\\Themes";
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return std::string();
    char buffer[1024];
    DWORD size = sizeof buffer - 1, type = 0;
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::string();
    buffer[std::min<DWORD>(size, sizeof buffer - 1)] = '\0';
    return buffer;
}

// ---- company info ------------------------------------------------------------------------------

CCompanyInfo::CCompanyInfo(const char* parentKey, const char* guid, const char* objectName)
    : CRgsObject(parentKey, guid, objectName), m_strAboutText(kAboutText),
      m_strAdminSite(ThemeInstallSetting("SchedulingAdminSite"))
{
}

CCompanyInfo::CCompanyInfo(const CCompanyInfo& other)
    : CRgsObject(other), m_strCompanyName(other.m_strCompanyName), m_strEmail(other.m_strEmail),
      m_strFaxNumber(other.m_strFaxNumber), m_strPhoneNumber(other.m_strPhoneNumber),
      m_strHomePage(other.m_strHomePage), m_strSchedulingPage(other.m_strSchedulingPage),
      m_strAboutText(other.m_strAboutText), m_strAdminSite(other.m_strAdminSite)
{
}

void CCompanyInfo::Assign(const CCompanyInfo& other)
{
    if (&other == this)
        return;
    CopyLocation(other);
    m_strCompanyName = other.m_strCompanyName;
    m_strEmail = other.m_strEmail;
    m_strFaxNumber = other.m_strFaxNumber;
    m_strPhoneNumber = other.m_strPhoneNumber;
    m_strHomePage = other.m_strHomePage;
    m_strSchedulingPage = other.m_strSchedulingPage;
    m_strAboutText = other.m_strAboutText;
    m_strAdminSite = other.m_strAdminSite;
}

bool CCompanyInfo::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    m_strCompanyName = ReadText(*this, "CompanyName", "", 256);
    m_strPhoneNumber = ReadText(*this, "PhoneNumber", "", 256);
    m_strFaxNumber = ReadText(*this, "FaxNumber", "", 256);
    m_strEmail = ReadText(*this, "Email", "", 256);
    m_strHomePage = ReadText(*this, "HomePage", "", 256);
    m_strAboutText = ReadText(*this, "AboutText", m_strAboutText, 4001);
    m_strSchedulingPage = ReadText(*this, "SchedulingPage", "", 256);
    m_strAdminSite = ReadText(*this, "AdminSite", m_strAdminSite, 256);
    return true;
}

bool CCompanyInfo::Save(const char* fileName)
{
    CRgsWriteBatch batch;
    CZelSettings::Save(fileName);
    PutString("CompanyName", m_strCompanyName.c_str());
    PutString("PhoneNumber", m_strPhoneNumber.c_str());
    PutString("FaxNumber", m_strFaxNumber.c_str());
    PutString("Email", m_strEmail.c_str());
    PutString("HomePage", m_strHomePage.c_str());
    PutString("AboutText", m_strAboutText.c_str());
    PutString("SchedulingPage", m_strSchedulingPage.c_str());
    PutString("AdminSite", m_strAdminSite.c_str());
    return true;
}

void CCompanyInfo::SetSchedulingPage(const std::string& text)
{
    const std::string http = ThemeInstallSetting("SchedulingHttpAddress");
    const std::string https = ThemeInstallSetting("SchedulingHttpsAddress");
    m_strSchedulingPage = !http.empty() && !https.empty() && SameNoCase(text, http) ? https : text;
}

bool CCompanyInfo::SameCompany(const CCompanyInfo& other) const
{
    return SameNoCase(m_strCompanyName, other.m_strCompanyName) && SameNoCase(m_strEmail, other.m_strEmail) &&
           SameNoCase(m_strPhoneNumber, other.m_strPhoneNumber) && SameNoCase(m_strFaxNumber, other.m_strFaxNumber) &&
           SameNoCase(m_strHomePage, other.m_strHomePage) &&
           SameNoCase(m_strSchedulingPage, other.m_strSchedulingPage) &&
           SameNoCase(m_strAboutText, other.m_strAboutText);
}

// ---- header and footer --------------------------------------------------------------------

namespace {
const char* const kRowWords[4] = {"Top", "Top 1", "Bottom", "Bottom 1"};
const char* const kCenterDefaults[4] = {"<PAGEHDR[1]>", "<PAGEHDR[2]>", "<PAGEFTR[1]>", "<PAGEFTR[2]>"};
} // namespace

CHdrFtr::CHdrFtr(const char* parentKey, const char* guid, const char* objectName)
    : CRgsObject(parentKey, guid, objectName), m_aLeft(4), m_aCenter(4), m_aRight(4)
{
}

CHdrFtr::CHdrFtr(const CHdrFtr& other)
    : CRgsObject(other), m_aLeft(other.m_aLeft), m_aCenter(other.m_aCenter), m_aRight(other.m_aRight)
{
}

void CHdrFtr::Assign(const CHdrFtr& other)
{
    if (&other == this)
        return;
    CopyLocation(other);
    m_aLeft = other.m_aLeft;
    m_aCenter = other.m_aCenter;
    m_aRight = other.m_aRight;
}

std::string CHdrFtr::Cell(const std::vector<std::string>& column, int row)
{
    return row >= 0 && row < static_cast<int>(column.size()) ? column[static_cast<size_t>(row)] : std::string();
}

void CHdrFtr::SetCell(std::vector<std::string>& column, int row, const std::string& text)
{
    if (row < 0)
        return;
    if (row >= static_cast<int>(column.size()))
        column.resize(static_cast<size_t>(row) + 1);
    column[static_cast<size_t>(row)] = text;
}

bool CHdrFtr::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    for (int row = 0; row < 4; ++row)
        SetLeft(row, ReadText(*this, (std::string("Left ") + kRowWords[row]).c_str(), "", 256));
    for (int row = 0; row < 4; ++row)
        SetCenter(row, ReadText(*this, (std::string("Center ") + kRowWords[row]).c_str(), kCenterDefaults[row], 256));
    for (int row = 0; row < 4; ++row)
        SetRight(row, ReadText(*this, (std::string("Right ") + kRowWords[row]).c_str(), "", 256));
    return true;
}

bool CHdrFtr::Save(const char* fileName)
{
    CRgsWriteBatch batch;
    CZelSettings::Save(fileName);
    for (int row = 0; row < 4; ++row)
        PutString((std::string("Left ") + kRowWords[row]).c_str(), GetLeft(row).c_str());
    for (int row = 0; row < 4; ++row)
        PutString((std::string("Center ") + kRowWords[row]).c_str(), GetCenter(row).c_str());
    for (int row = 0; row < 4; ++row)
        PutString((std::string("Right ") + kRowWords[row]).c_str(), GetRight(row).c_str());
    return true;
}

void CHdrFtr::SetRow(int row, const std::string& left, const std::string& center, const std::string& right)
{
    SetLeft(row, left);
    SetCenter(row, center);
    SetRight(row, right);
}

void CHdrFtr::SetAll(const std::vector<std::string>& texts)
{
    for (int row = 0; row < 4; ++row) {
        auto at = [&](int i) { return i < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(i)] : std::string(); };
        SetRow(row, at(row), at(4 + row), at(8 + row));
    }
}

void CHdrFtr::Clear()
{
    for (int row = 0; row < 4; ++row)
        SetRow(row, "", "", "");
}

bool CHdrFtr::IsBlank() const
{
    for (int row = 0; row < 4; ++row)
        if (!GetLeft(row).empty() || !GetCenter(row).empty() || !GetRight(row).empty())
            return false;
    return true;
}

bool CHdrFtr::SameTexts(const CHdrFtr& other) const
{
    for (int row = 0; row < 4; ++row)
        if (!SameNoCase(GetLeft(row), other.GetLeft(row)) || !SameNoCase(GetCenter(row), other.GetCenter(row)) ||
            !SameNoCase(GetRight(row), other.GetRight(row)))
            return false;
    return true;
}

bool CHdrFtr::SameAsTexts(const std::vector<std::string>& texts) const
{
    CHdrFtr probe(nullptr, nullptr, nullptr);
    probe.SetAll(texts);
    return SameTexts(probe);
}

std::string CHdrFtr::JoinTexts() const
{
    std::string out;
    for (int row = 0; row < 4; ++row)
        out += GetLeft(row) + GetCenter(row) + GetRight(row);
    return out;
}

void CHdrFtr::InstantiateInto(SHdrFtr& target, const char* pageHeader, const char* pageFooter) const
{
    SHdrFtr source;
    for (int row = 0; row < 4; ++row)
        source.SetRow(row, GetLeft(row).c_str(), GetCenter(row).c_str(), GetRight(row).c_str());
    source.Instantiate(target, pageHeader, pageFooter);
}

// ---- splash text --------------------------------------------------------------------------

CSplashText::CSplashText(const char* parentKey, const char* guid, const char* objectName)
    : CRgsObject(parentKey, guid, objectName)
{
}

CSplashText::CSplashText(const CSplashText& other) : CRgsObject(other), m_strText(other.m_strText) {}

void CSplashText::Assign(const CSplashText& other)
{
    if (&other == this)
        return;
    CopyLocation(other);
    m_strText = other.m_strText;
}

bool CSplashText::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    m_strText = ReadText(*this, "SplashText", kSplashText, 512);
    return true;
}

bool CSplashText::Save(const char* fileName)
{
    CRgsWriteBatch batch;
    CZelSettings::Save(fileName);
    PutString("SplashText", m_strText.c_str());
    return true;
}

bool CSplashText::SameText(const CSplashText& other) const
{
    return SameNoCase(m_strText, other.m_strText);
}

// ---- stationery ---------------------------------------------------------------------------

CStationery::CStationery(const char* parentKey, const char* guid, const char* objectName)
    : CRgsObject(parentKey, guid, objectName)
{
}

CStationery::CStationery(const CStationery& other) : CRgsObject(other)
{
    CopyContentFrom(other);
}

CStationery::~CStationery()
{
    if (m_hImage)
        GlobalFree(m_hImage);
}

void CStationery::CopyContentFrom(const CStationery& other)
{
    m_nLength = other.m_nLength;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nPosition = other.m_nPosition;
    m_strStationeryFile = other.m_strStationeryFile;
    m_strOriginalFile = other.m_strOriginalFile;
    m_nType = other.m_nType;
    if (other.m_nType == STATIONERY_IMAGE) {
        SetImage(other.m_hImage, other.m_nWidth, other.m_nHeight, other.m_nPosition);
        m_nType = STATIONERY_IMAGE;
    } else if (other.m_nType == STATIONERY_DATA) {
        // Data is read again from its file; a file that is gone leaves a data stationery with
        // no content.
        std::vector<unsigned char> buffer;
        int32_t size = 0;
        if (ReadFileInto(m_strStationeryFile.c_str(), buffer, size) && !buffer.empty())
            SetData(buffer.data(), size, other.m_nPosition);
    }
}

void CStationery::Assign(const CStationery& other)
{
    if (&other == this)
        return;
    Clear();
    CopyLocation(other);
    CopyContentFrom(other);
}

void CStationery::Clear()
{
    if (m_hImage)
        GlobalFree(m_hImage);
    m_hImage = nullptr;
    m_data.clear();
    m_bHasData = false;
    m_nType = STATIONERY_NONE;
}

void CStationery::SetImage(HDIB bitmap, int32_t width, int32_t height, int32_t position)
{
    if (HasContent())
        Clear();
    if (!bitmap)
        return;
    HDIB copy = static_cast<HDIB>(CopyHandle(bitmap));
    if (!copy)
        return;
    m_hImage = copy;
    m_nWidth = width;
    m_nHeight = height;
    m_nPosition = position;
    m_nType = STATIONERY_IMAGE;
    m_nLength = static_cast<int32_t>(GlobalSize(copy));
}

void CStationery::SetData(const unsigned char* bytes, int32_t length, int32_t position)
{
    if (HasContent())
        Clear();
    if (!bytes || length < 0)
        return;
    m_data.assign(bytes, bytes + length);
    m_data.push_back(0);
    m_bHasData = true;
    m_nLength = length;
    m_nPosition = position;
    m_nType = STATIONERY_DATA;
}

namespace {
// The path with its stationery folder spelled the other way ("Stationery" and "stationary"),
// letter case kept; empty when it names no such folder.
std::string OtherFolderSpelling(const std::string& path)
{
    for (const char* word : {"stationery", "stationary"}) {
        for (size_t at = 0; at + 12 <= path.size(); ++at) {
            const char before = path[at];
            const char after = path[at + 11];
            if ((before == '/' || before == '\\') && (after == '/' || after == '\\') &&
                ::strncasecmp(path.c_str() + at + 1, word, 10) == 0) {
                std::string other = path;
                char& letter = other[at + 8]; // the e or a of "-ery" / "-ary"
                const bool upper = letter >= 'A' && letter <= 'Z';
                letter = word[7] == 'e' ? (upper ? 'A' : 'a') : (upper ? 'E' : 'e');
                return other;
            }
        }
    }
    return std::string();
}
} // namespace

bool CStationery::ReadFileInto(const char* path, std::vector<unsigned char>& buffer, int32_t& size)
{
    buffer.clear();
    size = 0;
    if (!path)
        return true;
    std::string data;
    if (!txfiles::ReadWhole(path, data)) {
        const std::string other = OtherFolderSpelling(path);
        if (other.empty() || !txfiles::ReadWhole(other, data)) {
            CXLogPPDebugF("Unable to load Stationery file: %s\tThemeObjs CStationery::ReadFileInto",
                          other.empty() ? path : other.c_str());
            return false;
        }
    }
    buffer.assign(data.begin(), data.end());
    size = static_cast<int32_t>(data.size());
    return true;
}

bool CStationery::Load(const char* fileName)
{
    CZelSettings::Load(fileName);
    ReadLong("Length", m_nLength, m_nLength);
    ReadLong("Width", m_nWidth, m_nWidth);
    ReadLong("Height", m_nHeight, m_nHeight);
    ReadLong("Position", m_nPosition, m_nPosition);
    m_strStationeryFile = ReadText(*this, "FileName", m_strStationeryFile, 256);
    m_strOriginalFile = ReadText(*this, "OriginalFileName", m_strOriginalFile, 256);
    ReadLong("Type", m_nType, m_nType);
    if (m_nType == STATIONERY_IMAGE) {
        const std::string dib = txfiles::WithExtension(m_strStationeryFile, ".dib");
        HDIB image = ReadDIBFile(dib.c_str());
        const int32_t width = m_nWidth, height = m_nHeight, position = m_nPosition;
        SetImage(image, width, height, position);
        if (image)
            GlobalFree(image);
    } else if (m_nType == STATIONERY_DATA) {
        std::vector<unsigned char> buffer;
        int32_t size = 0;
        if (ReadFileInto(m_strStationeryFile.c_str(), buffer, size))
            SetData(buffer.data(), size, m_nPosition);
    }
    return true;
}

bool CStationery::Save(const char* fileName)
{
    CRgsWriteBatch batch;
    CZelSettings::Save(fileName);
    PutInt("Length", m_nLength);
    PutInt("Width", m_nWidth);
    PutInt("Height", m_nHeight);
    PutInt("Position", m_nPosition);
    PutString("FileName", m_strStationeryFile.c_str());
    PutString("OriginalFileName", m_strOriginalFile.c_str());
    PutInt("Type", m_nType);
    return true;
}

bool CStationery::WriteFile(const char* path)
{
    if (!path)
        return false;
    if (!HasContent())
        return true;
    MakeFolderFor(path, "ThemeObjs", "CStationery::WriteFile");
    if (m_nType == STATIONERY_IMAGE && m_hImage) {
        if (!SaveDIBFile(m_hImage, path))
            return false;
        m_strStationeryFile = path;
        return true;
    }
    if (m_nType == STATIONERY_DATA && m_bHasData) {
        const size_t length = std::min(static_cast<size_t>(std::max(m_nLength, 0)), m_data.size());
        if (!txfiles::WriteWhole(path, std::string(m_data.begin(), m_data.begin() + static_cast<long>(length))))
            return false;
        m_strOriginalFile = path;
    }
    return true;
}

std::string CStationery::CopyFileToThemeFolder(const char* subfolder)
{
    const std::string target =
        GetThemesFolder() + (subfolder ? subfolder : "") + "/" + txfiles::NamePart(m_strStationeryFile);
    if (!txfiles::Exists(target))
        txfiles::CopyReplace(m_strStationeryFile, target);
    m_strStationeryFile = target;
    return target;
}

bool CStationery::SameStationery(const CStationery& other) const
{
    return m_nLength == other.m_nLength && m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight &&
           m_nPosition == other.m_nPosition && m_nType == other.m_nType &&
           SameNoCase(m_strStationeryFile, other.m_strStationeryFile) &&
           SameNoCase(m_strOriginalFile, other.m_strOriginalFile);
}
