#include "kestrindb/entries/VideoLocations.h"

#include "fileutil/files/XFileName.h"
#include "foundation/crypto/LBlowfish.h"
#include "foundation/text/LIdent.h"
#include "foundation/settings/LInstallSettings.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// The built-in key of the video password cipher, 8 bytes as hex; an installation replaces it
// with its "VideoPasswordKey" setting.
#ifndef TAVREL_VIDEO_PASSWORD_KEY
#define TAVREL_VIDEO_PASSWORD_KEY "a7c35e19d04b86f2"
#endif

const char* const kVideoAddressFormMessage =
    "The Web address is not of the form protocol://hostname/sitefolder.\n\nIt must hold the host name followed by the "
    "folder where Kelmont resides, for example https://videoserver.example.com/kelmont.\n\nhttp:// or https:// are "
    "required.";

namespace {
namespace KS = KestrinSchema;
enum EField : int32_t { kPrecedence, kLocationType, kLocation, kCaseName, kUserName, kPassword, kSearchSubDir };

CString Trimmed(const CString& text)
{
    CString t = text;
    t.Trim();
    return t;
}

const QVFC::LBlowfish& Cipher()
{
    static const QVFC::LBlowfish cipher = [] {
        const char* hex = TAVREL_VIDEO_PASSWORD_KEY;
        std::string builtIn;
        for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
            builtIn.push_back(static_cast<char>(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16)));
        const QVFC::LString key = QVFC::ReadInstallSecret(
            "VideoPasswordKey", QVFC::LString(builtIn.data(), static_cast<int>(builtIn.size())), 56);
        return QVFC::LBlowfish(key.data(), static_cast<int>(key.size()));
    }();
    return cipher;
}

// The pieces between ";" separators, empty pieces dropped. In the current form the ";" that
// ends an "&sc;" escape belongs to its piece: split there, a text holding ";" would not read
// back. The version 9 form has no escape.
std::vector<CString> Pieces(const CString& text, bool escaped)
{
    std::vector<CString> pieces;
    const std::string& s = text.str();
    std::string piece;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ';' && !(escaped && piece.size() >= 3 && piece.compare(piece.size() - 3, 3, "&sc") == 0)) {
            if (!piece.empty())
                pieces.emplace_back(piece.c_str());
            piece.clear();
            continue;
        }
        piece += s[i];
    }
    if (!piece.empty())
        pieces.emplace_back(piece.c_str());
    return pieces;
}
} // namespace

// ---- the record ----

CNGVideoLocation::CNGVideoLocation(const CString& path, bool searchSubDirs)
    : m_nLocationType(eFolder), m_strLocation(path), m_bSearchSubDirs(searchSubDirs)
{
}

CNGVideoLocation::CNGVideoLocation(const CString& address, const CString& caseName, const CString& userName,
                                   const CString& password)
    : m_nLocationType(eWeb), m_strLocation(address), m_strCaseName(caseName), m_strUserName(userName),
      m_strPassword(password)
{
}

bool CNGVideoLocation::operator==(const CNGVideoLocation& o) const
{
    return m_nLocationType == o.m_nLocationType && m_strLocation.str() == o.m_strLocation.str() &&
           m_nPrecedence == o.m_nPrecedence && m_bSearchSubDirs == o.m_bSearchSubDirs &&
           m_strCaseName.str() == o.m_strCaseName.str() && m_strUserName.str() == o.m_strUserName.str() &&
           m_strPassword.str() == o.m_strPassword.str();
}

bool CNGVideoLocation::IsValid(CString& message) const
{
    message.Empty();
    if (m_nLocationType == eFolder) {
        if (Trimmed(m_strLocation).IsEmpty()) {
            message = "The video search path may not be empty.";
            return false;
        }
        return true;
    }
    if (m_nLocationType != eWeb)
        return false;
    if (Trimmed(m_strLocation).IsEmpty()) {
        message.Format("%s\n\n%s", "The video search path may not be empty.", kVideoAddressFormMessage);
        return false;
    }
    if (Trimmed(m_strCaseName).IsEmpty()) {
        message = "The case name field may not be empty.";
        return false;
    }
    if (Trimmed(m_strUserName).IsEmpty()) {
        message = "The username field may not be empty.";
        return false;
    }
    return true;
}

CString CNGVideoLocation::GetDisplayString() const
{
    if (m_nLocationType == eWeb)
        return m_strLocation;
    CString text = m_strLocation;
    if (m_strLocation.GetLength() == 3)
        text += m_bSearchSubDirs ? "*" : "";
    else
        text += m_bSearchSubDirs ? "\\*" : "\\";
    return text;
}

// ---- the list ----

void CNGVideoLocationVector::AddLocation(const CNGVideoLocation& location)
{
    int32_t highest = 1;
    for (const CNGVideoLocation& l : *this)
        highest = std::max(highest, l.m_nPrecedence);
    push_back(location);
    back().m_nPrecedence = highest + 1;
}

void CNGVideoLocationVector::Renumber()
{
    int32_t n = 1;
    for (CNGVideoLocation& l : *this)
        l.m_nPrecedence = n++;
}

bool CNGVideoLocationVector::MoveDown(size_t index)
{
    if (index + 1 >= size())
        return false;
    CNGVideoLocation& a = (*this)[index];
    CNGVideoLocation& b = (*this)[index + 1];
    std::swap(a, b);
    std::swap(a.m_nPrecedence, b.m_nPrecedence);
    return true;
}

bool CNGVideoLocationVector::MoveUp(size_t index) { return index > 0 && MoveDown(index - 1); }

void CNGVideoLocationVector::SortByPrecedence()
{
    std::stable_sort(begin(), end(), [](const CNGVideoLocation& a, const CNGVideoLocation& b) {
        return a.m_nPrecedence < b.m_nPrecedence;
    });
}

bool CNGVideoLocationVector::Replace(size_t index, const CNGVideoLocation& location)
{
    if (index >= size())
        return false;
    (*this)[index] = location;
    return true;
}

int CNGVideoLocationVector::RemoveMissingFolders()
{
    int removed = 0;
    for (size_t i = size(); i-- > 0;) {
        const CNGVideoLocation& l = (*this)[i];
        if (l.m_nLocationType == CNGVideoLocation::eFolder && !XFileName(l.m_strLocation.GetString()).Exists()) {
            erase(begin() + static_cast<long>(i));
            ++removed;
        }
    }
    return removed;
}

// ---- the query set ----

CVideoLocationsQuerySet::CVideoLocationsQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    for (int32_t f : {kLocationType, kLocation, kCaseName, kUserName, kPassword, kSearchSubDir, kPrecedence})
        AddField(KS::VIDEOLOCATIONS, f);
    CSortInfo byPrecedence(KS::VIDEOLOCATIONS, kPrecedence, true);
    AddModifier(&byPrecedence);
}

bool CVideoLocationsQuerySet::Load(CNGVideoLocation& location)
{
    try {
        const int32_t t = KS::VIDEOLOCATIONS;
        location.m_nLocationType = static_cast<int32_t>(GetFieldLong(t, kLocationType));
        location.m_strLocation = GetFieldString(t, kLocation);
        location.m_strCaseName = GetFieldString(t, kCaseName);
        location.m_strUserName = GetFieldString(t, kUserName);
        location.m_strPassword = GetFieldString(t, kPassword);
        location.m_bSearchSubDirs = GetFieldBool(t, kSearchSubDir);
        location.m_nPrecedence = static_cast<int32_t>(GetFieldLong(t, kPrecedence));
        return true;
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "CVideoLocationsQuerySet::LoadCurrentRecord - failed to gather appropriate information.");
        return false;
    }
}

bool CVideoLocationsQuerySet::SetDataToRecordset()
{
    try {
        const int32_t t = KS::VIDEOLOCATIONS;
        if (SetFieldLong(m_location.m_nLocationType, t, kLocationType) &&
            SetFieldString(m_location.m_strLocation, t, kLocation) &&
            SetFieldString(m_location.m_strCaseName, t, kCaseName) &&
            SetFieldString(m_location.m_strUserName, t, kUserName) &&
            SetFieldString(m_location.m_strPassword, t, kPassword) &&
            SetFieldBool(m_location.m_bSearchSubDirs, t, kSearchSubDir) &&
            SetFieldLong(m_location.m_nPrecedence, t, kPrecedence))
            return true;
    } catch (...) {
    }
    CXLOG_REPORT(CXLOG_ERROR, "CVideoLocationsQuerySet::SetDataToRecordset - failed to set appropriate information.");
    return false;
}

bool CVideoLocationsQuerySet::LoadAll(CNGVideoLocationVector& locations)
{
    if (!Open(false))
        return false;
    if (MoveFirst()) {
        do {
            CNGVideoLocation location;
            if (Load(location))
                locations.push_back(location);
        } while (MoveNext());
    }
    Close();
    return true;
}

bool CVideoLocationsQuerySet::DeleteAll()
{
    CString error;
    if (!RunQueryAsDelete(error))
        throw CCXException(3, "Failed to update video locations.", error.str(), "VideoLocationsQuerySet", __LINE__);
    return true;
}

bool CVideoLocationsQuerySet::SaveAll(const CNGVideoLocationVector& locations)
{
    IKestrinDB* db = GetKestrinDB();
    if (!db || !db->IsOpen())
        throw CCXException(3, "You do not have write access to this project.", "", "VideoLocationsQuerySet", __LINE__);
    // The old rows go only when every new one is stored.
    db->BeginTransaction();
    try {
        DeleteAll();
        if (!OpenForInsert())
            throw CCXException(3, "You do not have write access to this project.", "", "VideoLocationsQuerySet",
                               __LINE__);
        for (const CNGVideoLocation& location : locations) {
            m_location = location;
            if (!AddNew())
                throw CCXException(3, "Project database write failure.", "", "VideoLocationsQuerySet", __LINE__);
        }
        Close();
        if (!db->CommitTransaction())
            throw CCXException(3, "Project database write failure.", "", "VideoLocationsQuerySet", __LINE__);
    } catch (...) {
        Close();
        if (db->GetTransactionLevel() > 0)
            db->RollbackTransaction();
        throw;
    }
    return true;
}

// ---- text forms ----

void CVideoLocationUtility::FilterAppend(CString& out, const CString& text)
{
    std::string s;
    for (char c : text.str())
        s += c == ';' ? std::string("&sc;") : std::string(1, c);
    out += s.c_str();
}

CString CVideoLocationUtility::DeFilter(const CString& text)
{
    std::string s = text.str();
    for (size_t at = s.find("&sc;"); at != std::string::npos; at = s.find("&sc;", at + 1))
        s.replace(at, 4, ";");
    return CString(s.c_str());
}

CString CVideoLocationUtility::GetStringFromLocations(const CNGVideoLocationVector& locations)
{
    CString text;
    auto field = [&text](const CString& value) {
        FilterAppend(text, value);
        text += ";";
    };
    for (const CNGVideoLocation& l : locations) {
        if (l.m_nLocationType == CNGVideoLocation::eFolder) {
            text += "F;";
            text += l.m_bSearchSubDirs ? "S;" : "N;";
            field(l.m_strLocation);
        } else if (l.m_nLocationType == CNGVideoLocation::eWeb) {
            text += "V;";
            field(l.m_strLocation);
            field(l.m_strCaseName);
            field(l.m_strUserName);
            field(EncodeString(l.m_strPassword));
        }
    }
    return text;
}

CNGVideoLocationVector CVideoLocationUtility::GetLocationsFromString(const CString& text)
{
    CNGVideoLocationVector locations;
    const std::vector<CString> pieces = Pieces(text, true);
    size_t i = 0;
    while (i < pieces.size()) {
        const std::string kind = pieces[i].str();
        if (kind == "F") {
            if (i + 1 >= pieces.size())
                break;
            const std::string flag = pieces[i + 1].str();
            if (flag != "S" && flag != "N") {
                i += 2;
                continue;
            }
            if (i + 2 >= pieces.size())
                break;
            locations.emplace_back(DeFilter(pieces[i + 2]), flag == "S");
            i += 3;
        } else if (kind == "V") {
            if (i + 3 >= pieces.size())
                break;
            CString password;
            if (i + 4 < pieces.size())
                DecodeString(pieces[i + 4], password);
            locations.emplace_back(DeFilter(pieces[i + 1]), DeFilter(pieces[i + 2]), DeFilter(pieces[i + 3]), password);
            i += i + 4 < pieces.size() ? 5 : 4;
        } else {
            break;
        }
    }
    return locations;
}

CNGVideoLocationVector CVideoLocationUtility::ImportLocationsFromQV9String(const CString& text)
{
    CNGVideoLocationVector locations;
    for (const CString& piece : Pieces(text, false)) {
        std::string path = piece.str();
        const bool subDirs = !path.empty() && path.back() == '*';
        if (subDirs)
            path.pop_back();
        locations.emplace_back(CString(path.c_str()), subDirs);
    }
    return locations;
}

CString CVideoLocationUtility::GetLegacyStringFromLocations(const CNGVideoLocationVector& locations)
{
    std::string text;
    for (const CNGVideoLocation& l : locations) {
        if (l.m_nLocationType != CNGVideoLocation::eFolder)
            continue;
        if (!text.empty())
            text += ";";
        text += l.m_strLocation.str() + (l.m_bSearchSubDirs ? "*" : "");
    }
    return CString(text.c_str());
}

CString CVideoLocationUtility::EncodeString(const CString& text)
{
    std::string buffer = text.str();
    if (buffer.size() < 16)
        buffer.resize(16, ' ');
    buffer.resize((buffer.size() + 7) / 8 * 8, ' ');
    Cipher().Encrypt(buffer.data(), static_cast<unsigned>(buffer.size()));
    const QVFC::LString coded = QVFC::EncodeBase32(buffer.data(), static_cast<int>(buffer.size()));
    return CString(coded.c_str());
}

bool CVideoLocationUtility::DecodeString(const CString& text, CString& out)
{
    QVFC::LIdent bytes = QVFC::DecodeBase32Ident(QVFC::LString(text.GetString()));
    std::string buffer(bytes.GetData() ? bytes.GetData() : "", static_cast<size_t>(bytes.GetLength()));
    Cipher().Decrypt(buffer.data(), static_cast<unsigned>(buffer.size()));
    // The deciphered bytes are the text whole: a NUL is one of the password's characters.
    while (!buffer.empty() && buffer.back() == ' ')
        buffer.pop_back();
    out = CString(std::move(buffer));
    return true;
}
