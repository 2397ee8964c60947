#pragma once
// The older project's CASE.INI into the new case: the link scripts and formats into the case's
// own Case.ini, the video locations and auto tags into the case database, the auto-tag colour
// into the case row. It reads named values, not lines. The file's values are Windows-1252,
// each cut to the length the older program read (39, 1023 or 32000 bytes), then converted.
#include "legacyimport/qvfiles/CAbstractQVFileParser.h"
#include "legacyimport/qvfiles/CCaseIniData.h"

#include <string>

class CKestrinUser;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}

class CQVTCaseIniQVFileParser : public CAbstractQVFileParser {
public:
    static constexpr size_t kVersionChars = 39;
    static constexpr size_t kValueChars = 1023;
    static constexpr size_t kLongValueChars = 32000;
    static constexpr const char* kDefaultAutoTagColor = "6736896";

    // results receives what could not be carried over; may be null.
    CQVTCaseIniQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain,
                            ProcInfoMgmt::IProcessInformationMgr* results = nullptr);

    // 1 without a path (given now or before) or without a record; else 0. user may be null:
    // the auto tags are then the owner 0's.
    int ParseFile(const std::string& path, CCaseIniData* data, CKestrinUser* user);
    int ParseLine(const std::string&) override { return 0; }

    bool ParseVersion();
    bool ParseExhibits();
    bool ParseAutoLinks();
    bool ParseVideoLocs();
    bool ParseAutoTagColor();
    bool ParseAutoTags();
    // Adds the keywords for the importing user (owner 0 without one); the record's keywords are
    // then those stored, beside their ids. Empty keywords are not stored.
    bool StoreAutoTags();

    // A value of the INI file as the profile functions gave it: at most maxChars bytes, as UTF-8.
    std::string ReadValue(const char* section, const char* key, const char* def, size_t maxChars) const;

private:
    void Report(const std::string& title, const std::string& detail);

    CCaseIniData* m_pData = nullptr;
    std::string m_strIniPath;
    std::string m_strCaseIniPath;
    CKestrinUser* m_pUser = nullptr;
    ProcInfoMgmt::IProcessInformationMgr* m_pResults;
};
