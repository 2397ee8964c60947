/*
 * Carries the settings of an old project's INI file over in a fixed series of steps that share one
 * record, m_pData. ParseFile sets the record, the user and the two INI paths, then calls the
 * steps; each reads the old file and fills its part of the record, and most also store it in the
 * case. The steps use the record without a null test, so ParseFile has to run before one is called
 * alone. StoreAutoTags works on the keywords ParseAutoTags left there.
 */
#include "legacyimport/qvfiles/CQVTCaseIniQVFileParser.h"

#include "fileutil/progress/ProcessInformationMgr.h"
#include "fileutil/text/TextHelpers.h"
#include "foundation/settings/LIniFile.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/issues/AutoTagQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Windows1252.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kParseText = "Importing Case INI";
const char* const kAutoTagsText = "Importing Auto Tags";

} // namespace

CQVTCaseIniQVFileParser::CQVTCaseIniQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain,
                                                 ProcInfoMgmt::IProcessInformationMgr* results)
    : CAbstractQVFileParser(database, com, plain), m_pResults(results)
{
}

std::string CQVTCaseIniQVFileParser::ReadValue(const char* section, const char* key, const char* def,
                                               size_t maxChars) const
{
    std::string value = def ? def : "";
    if (!m_strIniPath.empty()) {
        QVFC::LIniFile ini(m_strIniPath.c_str(), false);
        value = ini.GetString(section, key, def ? def : "");
    }
    // The cut is made on the Windows-1252 bytes, before conversion, so it cannot split a UTF-8
    // sequence. The answer may be longer than maxChars: 1023 accented letters of two UTF-8 bytes
    // each come back as 2046 bytes.
    if (value.size() > maxChars)
        value.resize(maxChars);
    return Windows1252ToUtf8(value);
}

void CQVTCaseIniQVFileParser::Report(const std::string& title, const std::string& detail)
{
    // The log gets each report; the results list gets it only when the caller supplied one.
    CXLogPPErrorF("CQVTCaseIniQVFileParser: %s %s", title.c_str(), detail.c_str());
    if (m_pResults) {
        ProcInfoMgmt::CDetailedProcessInformation entry(title, 1, detail);
        m_pResults->Add(&entry);
    }
}

int CQVTCaseIniQVFileParser::ParseFile(const std::string& path, CCaseIniData* data, CKestrinUser* user)
{
    CXLogPPDebug("CQVTCaseIniQVFileParser::ParseFile");
    SetWeight(109);
    Step(0, kParseText);
    // An empty path keeps the one from an earlier call, so the same file can be read again without
    // naming it.
    if (!path.empty())
        m_strIniPath = path;
    if (m_strIniPath.empty() || !data)
        return eQVParseFailed;
    m_pData = data;
    m_pUser = user;
    if (!user)
        CXLogPPError("No autotags will be imported as no user is defined for them.");
    CKestrinDB* database = GetKestrinDB();
    // Without a database this path is empty, and the link steps then fill the record but save no
    // file.
    m_strCaseIniPath = database ? database->GetCaseIniPath() : std::string();

    // The steps' answers are not looked at: one that fails does not stop those after it, and
    // ParseFile still reports success.
    Step(1, "Acquiring version");
    ParseVersion();
    Step(2, "Importing Exhibit Links");
    ParseExhibits();
    Step(3, "Importing Auto Links");
    ParseAutoLinks();
    Step(4, "Importing Video Locations");
    ParseVideoLocs();
    Step(5, kAutoTagsText);
    ParseAutoTagColor();
    Step(6, kAutoTagsText);
    ParseAutoTags();
    Step(7, kAutoTagsText);
    StoreAutoTags();
    Step(8, kAutoTagsText);
    Step(109, kParseText);
    return eQVParseSuccess;
}

bool CQVTCaseIniQVFileParser::ParseVersion()
{
    CXLogPPDebug("CQVTCaseIniQVFileParser::ParseVersion");
    const std::string value = ReadValue("Misc", "MinVersion", "", kVersionChars);
    if (!value.empty()) {
        // The parts start from the record's present values, so a short version changes only what
        // it names: "7.1" sets the first two and leaves the other two as they were.
        unsigned parts[4] = {m_pData->m_nMinVersion[0], m_pData->m_nMinVersion[1], m_pData->m_nMinVersion[2],
                             m_pData->m_nMinVersion[3]};
        std::sscanf(value.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
        for (int i = 0; i < 4; ++i)
            m_pData->m_nMinVersion[i] = parts[i];
    }
    return true;
}

bool CQVTCaseIniQVFileParser::ParseExhibits()
{
    CXLogPPDebug("CQVTCaseIniQVFileParser::ParseExhibits");
    m_pData->m_exhibitLinks.LoadFromQVT(m_strIniPath);
    if (!m_strCaseIniPath.empty())
        m_pData->m_exhibitLinks.Save(m_strCaseIniPath);
    return true;
}

bool CQVTCaseIniQVFileParser::ParseAutoLinks()
{
    CXLogPPDebug("CQVTCaseIniQVFileParser::ParseAutoLinks");
    m_pData->m_autoLinks.LoadFromQVT(m_strIniPath);
    if (!m_strCaseIniPath.empty())
        m_pData->m_autoLinks.Save(m_strCaseIniPath);
    // The formats are loaded for as many links as were just read, so the auto links must be loaded
    // first.
    m_pData->m_linkFormats.LoadFromQVT(m_strIniPath, static_cast<int>(m_pData->m_autoLinks.size()));
    if (!m_strCaseIniPath.empty())
        m_pData->m_linkFormats.Save(m_strCaseIniPath);
    return true;
}

bool CQVTCaseIniQVFileParser::ParseVideoLocs()
{
    CXLogPPDebug("CQVTCaseIniQVFileParser::ParseVideoLocs");
    const char* const title = "The video locations of the project could not be imported.";
    // Nothing thrown in here leaves the method; it is reported instead, and the auto-tag steps
    // still run.
    try {
        m_pData->m_videoLocations.clear();
        // SearchPath takes precedence. DirPath is read only when SearchPath is empty, and has a
        // converter of its own because its text has another format.
        const std::string search = ReadValue("Video", "SearchPath", "", kLongValueChars);
        if (!search.empty()) {
            m_pData->m_videoLocations = CVideoLocationUtility::GetLocationsFromString(CString(search));
        } else {
            const std::string dir = ReadValue("Video", "DirPath", "", kLongValueChars);
            if (!dir.empty())
                m_pData->m_videoLocations = CVideoLocationUtility::ImportLocationsFromQV9String(CString(dir));
        }
        // Reached with neither value set as well; the list is then empty and is saved like that.
        m_pData->m_videoLocations.Renumber();
        IKestrinDB* database = ContentFaceOf(GetKestrinDB());
        if (!database) {
            Report(title, "The case database is not open.");
            return false;
        }
        CVideoLocationsQuerySet writer(database);
        return writer.SaveAll(m_pData->m_videoLocations);
    } catch (const CCXException& e) {
        Report(title, e.Text());
    } catch (const std::exception& e) {
        Report(title, e.what());
    } catch (...) {
        Report(title, "An unknown error occurred.");
    }
    return false;
}

bool CQVTCaseIniQVFileParser::ParseAutoTagColor()
{
    CXLogPPDebug("CQVTCaseIniQVFileParser::ParseAutoTagColor");
    IKestrinDB* database = ContentFaceOf(GetKestrinDB());
    if (!database)
        return false;
    CCaseQuerySet row(database, true);
    // Without a case row there is nothing to update: the record takes the colour the query set
    // holds and the answer is false.
    if (!row.Open(true) || !row.MoveFirst()) {
        m_pData->m_nAutoTagColor = static_cast<int32_t>(row.GetAutoTagColor());
        return false;
    }
    const std::string value = ReadValue("AutoTag", "Color", kDefaultAutoTagColor, kValueChars);
    // An empty value means the case row's own colour is copied to the record and the row is not
    // written.
    if (value.empty()) {
        m_pData->m_nAutoTagColor = static_cast<int32_t>(row.GetAutoTagColor());
        return true;
    }
    long color = 0;
    // Text that does not start with a number leaves the record's colour as it was, and that colour
    // is what goes into the row.
    if (std::sscanf(value.c_str(), "%ld", &color) == 1)
        m_pData->m_nAutoTagColor = static_cast<int32_t>(color);
    row.SetAutoTagColor(static_cast<uint32_t>(m_pData->m_nAutoTagColor));
    return row.Update();
}

bool CQVTCaseIniQVFileParser::ParseAutoTags()
{
    CXLogPPDebug("CQVTCaseIniQVFileParser::ParseAutoTags");
    const std::string value = ReadValue("AutoTag", "Keywords", "", kValueChars);
    if (value.empty())
        return true;
    std::vector<CString> pieces;
    SplitToStringArray(CString(value), "|", pieces);
    for (const CString& piece : pieces) {
        // "xxlease|xxrent" gives "lease" and "rent". A piece of two characters or fewer gives an
        // empty keyword, which StoreAutoTags removes. Keywords already in the record stay in front
        // of the new ones.
        const std::string& text = piece.str();
        // Each keyword is stored behind two characters of its own (its kind).
        m_pData->m_autoTagKeywords.emplace_back(text.size() > 2 ? text.substr(2) : std::string());
    }
    return true;
}

bool CQVTCaseIniQVFileParser::StoreAutoTags()
{
    CXLogPPDebug("CQVTCaseIniQVFileParser::StoreAutoTags");
    const int32_t owner = m_pUser ? m_pUser->GetUserId() : 0;
    IKestrinDB* database = ContentFaceOf(GetKestrinDB());
    if (!database)
        return false;
    // An empty keyword is no tag, and its failed insert would take every keyword with it.
    std::vector<CString>& keywords = m_pData->m_autoTagKeywords;
    keywords.erase(std::remove_if(keywords.begin(), keywords.end(), [](const CString& k) { return k.IsEmpty(); }),
                   keywords.end());
    CAutoTagQuerySet tags(database);
    if (!tags.AddAutoTags(keywords, m_pData->m_autoTagIds, owner))
        return false;
    // Done only after the insert succeeded, on both lists together, so that each keyword keeps its
    // place beside its id.
    CAutoTagQuerySet::CleanAutoTagList(m_pData->m_autoTagKeywords, m_pData->m_autoTagIds);
    return true;
}
