// The import steps of the older-project conversion: which file of the old project's data folder
// each step reads, with which parser, and what its answer means for the conversion.
#include "legacyimport/projects/CQVProjectConverter.h"

#include "foundation/settings/LRegKey.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/database/CKestrinDB.h"
#include "legacyimport/qvfiles/CAnnotationQVFileParser.h"
#include "legacyimport/qvfiles/CCaseIniData.h"
#include "legacyimport/qvfiles/CExhibitQVFileParser.h"
#include "legacyimport/qvfiles/CIssuesQVFileParser.h"
#include "legacyimport/qvfiles/CQVExhibitCollection.h"
#include "legacyimport/qvfiles/CQVTCaseIniQVFileParser.h"
#include "legacyimport/qvfiles/CQVTCaseQVFileParser.h"
#include "legacyimport/qvfiles/CTranscriptQVFileParser.h"
#include "legacyimport/qvfiles/CVidFileImporter.h"
#include "legacyimport/qvfiles/CXGroupsQVFileParser.h"
#include "legacyimport/qvfiles/CXscriptQVFileParser.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/WinReg.h"
#include "platform/resources/Resources.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/MsFormat.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"

#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kImporting = "Importing Quorvane Project: ";

// Links are followed here, so a link whose target is gone counts as a missing file.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The century rule matters at 1900, which has 28 days in February, while 2000 has 29. A month
// outside 1 to 12 falls into the default and gets 30, so callers check or fit the month before
// they ask.
int DaysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 2: return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
    default: return 30;
    }
}

// The year takes the upper 16 bits, the month bits 8 to 15 and the day the lowest 8: Dec 30, 1899
// packs to 0x076B0C1E. IsValidTranscriptDate and CorrectTranscriptDate unpack with the same
// shifts, so the three must change together.
uint32_t Pack(int year, int month, int day)
{
    return (static_cast<uint32_t>(year) << 16) | (static_cast<uint32_t>(month & 0xFF) << 8) |
           static_cast<uint32_t>(day & 0xFF);
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // At least one character is known to stay at this point, so find_last_not_of cannot answer
    // npos and the length is at least 1.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

// The answer is a parser code, or eFileDoesNotExistError when there is nothing to parse. The
// parser is created before that check, so m_pCaseParser is set on both paths.
int CQVProjectConverter::ImportQVTCaseFile()
{
    CXLogPPDebug("int CQVProjectConverter::ImportQVTCaseFile()");
    m_pCaseParser = std::make_unique<CQVTCaseQVFileParser>(GetComSink(), GetPlainSink());
    m_pCaseParser->SetWeight(10);
    if (!Exists(m_strProjectFile)) {
        CXLogPPError("return eFileDoesNotExistError");
        return eFileDoesNotExistError;
    }
    const int result = m_pCaseParser->ParseFile(m_strProjectFile, m_strParsedCaseName, &m_strClientMatter,
                                                &m_creationDate, &m_strComments);
    // The name as parsed stays in m_strParsedCaseName. The working name passes through
    // ModifyCaseName only after a successful parse; after a failed one it holds whatever the
    // parser left.
    m_strCaseName = m_strParsedCaseName;
    if (result == eQVParseSuccess) {
        m_strCaseName = ModifyCaseName(m_strCaseName);
        return result;
    }
    CXLogPPErrorF("return CAbstractQVFileParser::EQVParseError: %d", result);
    if (result == eVersionCheckError)
        Message(1, "Version Check did not pass");
    return result;
}

// A project without this file is normal and answers true; false means that the file is there but
// could not be read, or that the parser or the map was not set up. ImportAnnotationFiles and
// MigrateTopIssues use the same map, so this step belongs before them.
bool CQVProjectConverter::ImportIssuesFile()
{
    CXLogPPDebug("bool CQVProjectConverter::ImportIssuesFile()");
    const std::string file = m_strProjectDataFolder + "Issues";
    if (!Exists(file)) {
        CXLogPPInfo("No issues found");
        Message(2, "No issues found");
        return true;
    }
    if (!m_pIssuesParser || !m_pIssueMap || m_pIssuesParser->ParseFile(file, *m_pIssueMap) != 0) {
        CXLogPPError("Unable to parse issues");
        return false;
    }
    return true;
}

// Works on the transcript list that ImportTranscriptFiles, ImportAnnotationFiles and
// ImportXgroupsFile read later, so it has to come first. Without the file the list stays as it is,
// and those steps treat a null or empty list as a project without transcripts.
bool CQVProjectConverter::ImportXscriptsFile()
{
    CXLogPPDebug("bool CQVProjectConverter::ImportXscriptsFile()");
    const std::string file = m_strProjectDataFolder + "Xscripts";
    if (!Exists(file))
        return true;
    if (!m_pXscriptParser || !m_pTranscripts || m_pXscriptParser->ParseFile(file, *m_pTranscripts) != 0) {
        CXLogPPError("Unable to parse XScripts file");
        return false;
    }
    return true;
}

bool CQVProjectConverter::WritePlaceholderTranscript(const std::string& path)
{
    ResourceBlock block;
    if (!FindResourceBlock("TX_FILE", 102u, block)) {
        CXLogPPError("Unable to acquire transcript resource: the resource TX_FILE 102 is missing");
        return false;
    }
    FILE* file = ContentFile::OpenStream(path, "wb");
    if (!file) {
        CXLogPPErrorF("Unable to acquire transcript resource: %s cannot be written", path.c_str());
        return false;
    }
    const size_t written = std::fwrite(block.data, 1, block.size, file);
    // The stream is buffered, so a full disk may show only when fclose flushes it. The close has
    // its own statement so that it also happens after a short write; both results must be good for
    // the place holder to count.
    const bool closed = std::fclose(file) == 0;
    return written == block.size && closed;
}

// Takes the transcripts one at a time: find the text or make a place holder, read the exhibits,
// fit the date, convert, then write exhibit links and video data. A failure is captured or logged
// for its own transcript and the loop goes on, so the answer is true even when some were not
// imported.
bool CQVProjectConverter::ImportTranscriptFiles()
{
    CXLogPPDebug("bool CQVProjectConverter::ImportTranscriptFiles()");
    const std::string title = kImporting + m_strProjectFile;
    if (!m_pTranscripts || m_pTranscripts->empty()) {
        Begin(title.c_str(), 0, 250);
        Step(250, "Importing Transcripts");
        Message(3, "No transcripts found");
        return true;
    }
    // The range is the number of transcripts and each one steps by 1 at the top of the loop, so an
    // entry left early by continue has been counted already.
    Begin(title.c_str(), 0, static_cast<int>(m_pTranscripts->size()));
    for (auto& item : *m_pTranscripts) {
        QVFileTranscriptData& record = *item;
        Step(1, "Importing Transcripts");
        const std::string number = std::to_string(record.m_nNumber);
        std::string textFile = m_strProjectDataFolder + number + ".txt";
        // The place holder goes to a private folder, never into the old project's.
        std::string placeholderFolder;
        bool placeholder = false;
        if (!Exists(textFile)) {
            const std::string detail =
                FormatString("The transcript file named '%s' could not be found at the following "
                             "location:\r\n%s\r\nA place holder for the file was imported instead.",
                             record.m_strName.c_str(), textFile.c_str());
            Capture(FormatString("The transcript file named '%s' could not be found.", record.m_strName.c_str()),
                    detail, 1);
            CXLogPPError(detail.c_str());
            Message(4, "Transcript file not found");
            // mkdtemp replaces the six X characters in this buffer with the name of the folder it
            // makes, so the string must be writable and is read back only after the call.
            std::string pattern = (fs::temp_directory_path() / "qvt-placeholder-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                CXLogPPError("Unable to acquire transcript resource: no temporary folder");
                continue;
            }
            placeholderFolder = pattern;
            // The place holder keeps the numbered name that the text would have had; only its
            // folder differs.
            textFile = placeholderFolder + "/" + number + ".txt";
            if (!WritePlaceholderTranscript(textFile)) {
                std::error_code ec;
                fs::remove_all(placeholderFolder, ec);
                continue;
            }
            placeholder = true;
        }
        CQVExhibitCollection exhibits;
        const std::string exhibitFile = m_strProjectDataFolder + number + ".exh";
        // A transcript without an .exh file goes on with an empty collection, and so does one for
        // which no exhibit parser was set up. Only a file that was read and refused is reported.
        if (Exists(exhibitFile) && m_pExhibitParser && m_pExhibitParser->ParseFile(exhibitFile, exhibits) != 0) {
            const std::string text =
                FormatString("Unable to obtain the exhibit information for transcript %s.", number.c_str());
            Capture(text, text, 1);
            if (placeholder) {
                std::error_code ec;
                fs::remove(textFile, ec);
            }
        }
        // This has to happen before the conversion, because ConvertTranscript is handed the record
        // with its date.
        if (!IsValidTranscriptDate(record.m_nDate))
            CorrectTranscriptDate(record);
        // A parser that was not set up counts as a failed conversion, so it is reported like an
        // unreadable transcript.
        const int converted =
            m_pTranscriptParser ? m_pTranscriptParser->ConvertTranscript(textFile, m_strTranscriptsFolder, m_strCaseName,
                                                                         record, &exhibits, true)
                                : 1;
        if (converted != 0) {
            const std::string text = FormatString("Unable to read the metadata for transcript %s.", number.c_str());
            Capture(text, text, 1);
        } else {
            if (!exhibits.Write(m_pKestrinDB.get())) {
                const std::string text =
                    FormatString("The exhibit links of transcript %s could not be written.", number.c_str());
                Capture(text, text, 2);
            }
            // ImportAnnotationFiles needs this path and checks that it still exists. A transcript
            // that failed keeps the path it had, and a place holder's file goes with its folder
            // below, so its annotations are passed over later.
            record.m_strTextFilePath = textFile;
            ImportVidFile(m_strProjectDataFolder + number + ".vid", record);
        }
        if (placeholder) {
            // The error_code form does not throw, so a folder that cannot be removed does not end
            // the import of the remaining transcripts.
            std::error_code ec;
            fs::remove_all(placeholderFolder, ec);
        }
    }
    return true;
}

bool CQVProjectConverter::ImportVidFile(const std::string& vidPath, const QVFileTranscriptData& record)
{
    CVidFileImporter importer(m_pKestrinDB.get(), m_pProcInfoMgr);
    return importer.ImportVidFile(vidPath, record);
}

bool CQVProjectConverter::IsValidTranscriptDate(uint32_t packed)
{
    const int year = static_cast<int>(packed >> 16);
    const int month = static_cast<int>((packed >> 8) & 0xFF);
    const int day = static_cast<int>(packed & 0xFF);
    // The month is tested before DaysInMonth is asked, since that would give month 0 or 13 an
    // ordinary 30 days. The leap year counts too: Feb 29 passes this test for 2004 and fails for
    // 2003.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return false;
    return year > 1899 || (month == 12 && day >= 30);
}

// Fits month, day and year in that order, because the day's limit depends on the month already
// corrected. Month 14, day 45 of 2003 becomes month 2, then day 45 % 28 = 17, giving Feb 17, 2003.
// Each change is put into words for the report, and the record receives the new date in its packed
// form.
bool CQVProjectConverter::CorrectTranscriptDate(QVFileTranscriptData& record)
{
    int year = static_cast<int>(record.m_nDate >> 16);
    int month = static_cast<int>((record.m_nDate >> 8) & 0xFF);
    int day = static_cast<int>(record.m_nDate & 0xFF);
    const char* name = record.m_strName.c_str();
    const std::string title = FormatString("An invalid date was detected for the transcript named '%s'.", name);

    std::string monthText, dayText, yearText;
    const int oldMonth = month;
    if (month > 12)
        month %= 12;
    // After the modulo too: month 24 becomes 1, not 0.
    if (month == 0)
        month = 1;
    if (month != oldMonth)
        monthText = FormatString("The month has been changed from %d to %d.", oldMonth, month);
    const int days = DaysInMonth(month, year);
    const int oldDay = day;
    // The remainder can be 0, as for day 56 in a month of 28 days; the next test turns that into
    // 1.
    if (day > days)
        day %= days;
    if (day <= 0)
        day = 1;
    if (day != oldDay)
        dayText = FormatString("The day has been changed from %d to %d.", oldDay, day);
    const int oldYear = year;
    if (year < 1900 && !(year == 1899 && month == 12 && oldDay == 31))
        year = 1900;
    else if (year > 9999)
        year = 9999;
    if (year != oldYear)
        yearText = FormatString("The year has been changed from %d to %d.", oldYear, year);

    std::string detail = FormatString("The date for the transcript named '%s' has been modified.", name);
    int type = 2;
    // The result is checked again because the day was fitted to the year before the year itself
    // moved. Feb 29, 1896 becomes Feb 29, 1900, which is no date, so the fixed date is used. The
    // report then has type 1 and leaves out the single changes.
    if (!IsValidTranscriptDate(Pack(year, month, day))) {
        year = 1899;
        month = 12;
        day = 30;
        detail += "\r\nThe system was unable to validate the existing date; the date has been set to Dec 30, 1899.";
        type = 1;
    } else {
        for (const std::string* change : {&monthText, &dayText, &yearText})
            if (!change->empty())
                detail += "\r\n" + *change;
    }
    record.m_nDate = Pack(year, month, day);
    CXLogPPError(title.c_str());
    CXLogPPInfo(detail.c_str());
    Capture(title, detail, type);
    return true;
}

// Depends on ImportTranscriptFiles, which sets the text path of each converted record. Inactive
// transcripts and those without an .ano file or a text are passed over. The first file that cannot
// be parsed ends the step with false, so later transcripts get no annotations.
bool CQVProjectConverter::ImportAnnotationFiles(const std::map<QVFC::LIdent, uint32_t>* userMap)
{
    CXLogPPDebug("bool CQVProjectConverter::ImportAnnotationFiles(const UserMap*)");
    // This test comes before the parser and user are checked, so a project without transcripts
    // succeeds even when neither was set up.
    if (!m_pTranscripts || m_pTranscripts->empty()) {
        Step(250, "Importing Annotations");
        return true;
    }
    if (!m_pAnnotationParser || !m_pImportingUser)
        return false;
    m_pAnnotationParser->SetWeight(static_cast<int>(m_pTranscripts->size()));
    // Stands in when there is no issue map, because the parser takes the map by reference.
    const std::map<uint32_t, uint32_t> noIssues;
    for (const auto& item : *m_pTranscripts) {
        const QVFileTranscriptData& record = *item;
        Step(1, "Importing Annotations");
        if (!record.m_bActive)
            continue;
        const std::string file = m_strProjectDataFolder + std::to_string(record.m_nNumber) + ".ano";
        if (!Exists(file) || record.m_strTextFilePath.empty() || !Exists(record.m_strTextFilePath))
            continue;
        Step(0, ("Importing Annotations for: " + record.m_strName).c_str());
        const int result = m_pAnnotationParser->ParseFile(
            file, m_pIssueMap ? *m_pIssueMap : noIssues, record.m_strFileName + ".txt", record.m_nLinesPerPage,
            record.m_nFirstPage, record.m_strTextFilePath, record.m_strCaseTranscriptPath, record.m_nCaseTranscriptId,
            *m_pImportingUser, userMap, record.m_pCaseTranscriptLines);
        if (result != 0) {
            const std::string text =
                FormatString("The annotations for transcript file %s could not be read and were not imported.",
                             record.m_strFileName.c_str());
            Capture(text, text, 2);
            return false;
        }
    }
    return true;
}

// The settings are optional: an absent file, an absent parser and a failed parse all answer true.
// In those cases the fixed step of 109 is made here; after a successful parse no step is made.
bool CQVProjectConverter::ImportCaseINI()
{
    CXLogPPDebug("bool CQVProjectConverter::ImportCaseINI()");
    const std::string file = m_strProjectDataFolder + "CASE" + ".INI";
    if (m_pCaseIniParser && Exists(file)) {
        CCaseIniData data;
        if (m_pCaseIniParser->ParseFile(file, &data, m_pImportingUser.get()) == 0)
            return true;
    }
    Step(109, "Importing Case INI");
    return true;
}

// As with the issues, an absent file is no error. Without a transcript list the parser gets an
// empty one, so the file is still read and can still fail.
bool CQVProjectConverter::ImportXgroupsFile()
{
    CXLogPPDebug("bool CQVProjectConverter::ImportXgroupsFile()");
    const std::string file = m_strProjectDataFolder + "Xgroups";
    if (!Exists(file))
        return true;
    const QVFileTranscriptList none;
    if (!m_pXGroupsParser || m_pXGroupsParser->ParseFile(file, m_pTranscripts ? *m_pTranscripts : none) != 0) {
        CXLogPPError("Unable to parse XGroups file");
        return false;
    }
    return true;
}

// Turns a list of old issue identifiers into the new numbers. With a map of 26 to 5 and 43 to 7,
// "0x1A;,0x2B" loses its semicolon, is split at the comma, and each piece is read as hex after its
// first two characters, which gives "5,7". An empty piece ends the list, so whatever follows a
// double comma is not read.
std::string CQVProjectConverter::MigratedIssues(const std::string& currentIssues,
                                                std::map<uint32_t, uint32_t>& issueMap)
{
    std::string text;
    for (char c : currentIssues)
        if (c != ';')
            text += c;
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string piece =
            Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (piece.empty())
            break;
        // The identifier's number is its first four bytes: at most eight digits.
        const std::string digits = piece.size() > 2 ? piece.substr(2, 8) : std::string();
        char* end = nullptr;
        const unsigned long read = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, 16);
        // The whole piece must be hex digits: "1G" stops strtoul early and gives 0, as does a
        // piece of two characters or fewer. Such pieces are left out. Eight hex digits fit 32
        // bits, so the cast loses nothing.
        const uint32_t number = end && *end == '\0' ? static_cast<uint32_t>(read) : 0;
        if (number > 0) {
            // A number the map lacks comes out as 0, and this lookup adds it to the map, which is
            // why the parameter cannot be const.
            const uint32_t mapped = issueMap[number];
            out += (out.empty() ? "" : ",") + std::to_string(mapped);
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

// Needs the issue map that ImportIssuesFile worked on. Goes through the current user's local
// cases, picks those whose Path is this project's file, and stores their translated issue list
// under the new case's link path.
void CQVProjectConverter::MigrateTopIssues()
{
    CXLogPPDebug("void CQVProjectConverter::MigrateTopIssues()");
    QVFC::LRegKey cases(HKEY_CURRENT_USER, kLocalCasesKey, true, false, true);
    if (!cases.IsOpen() && !cases.Open(false, true))
        return;
    std::vector<QVFC::LString> names;
    cases.EnumSubKeys(names);
    for (const QVFC::LString& name : names) {
        const std::string path = std::string(kLocalCasesKey) + "\\" + static_cast<const std::string&>(name);
        QVFC::LRegKey key(HKEY_CURRENT_USER, path.c_str(), true, false, true);
        QVFC::LString casePath;
        // Paths are compared without regard to letter case. The loop does not stop at a match: a
        // second key with the same path writes to the same value name again.
        if (!key.ReadString("Path", casePath, "") || strcasecmp(casePath.c_str(), m_strProjectFile.c_str()) != 0)
            continue;
        QVFC::LString current;
        if (!key.ReadString("CurrentIssues", current, ""))
            continue;
        std::map<uint32_t, uint32_t> none;
        const std::string list = MigratedIssues(static_cast<const std::string&>(current), m_pIssueMap ? *m_pIssueMap : none);
        const std::string target = std::string(kSettingsKey) + "\\TopIssues\\Migration";
        QVFC::LRegKey migration(HKEY_CURRENT_USER, target.c_str(), true, true, false);
        if (!migration.WriteString(m_strLinkPath.c_str(), list.c_str()))
            CXLogPPErrorF("The top issues of %s could not be written.", m_strLinkPath.c_str());
    }
}

void CQVProjectConverter::GetDisplayPage(const std::string& transcriptPath, int page, int& displayPage)
{
    // Set before anything can fail, so the caller gets the page it passed in when the session
    // manager or the file cannot be had.
    displayPage = page;
    CTXSessionMgr* manager = CTXSessionMgr::GetInstance();
    if (!manager) {
        CXLogPPError("Unable to acquire Session Manager");
        return;
    }
    CTXFile* file = manager->FindOrOpen(transcriptPath.c_str(), nullptr);
    if (!file) {
        CXLogPPError("Unable to acquire Transcript File");
        return;
    }
    displayPage = file->GetPageNumber(page);
    // Each file from FindOrOpen is given back once; the page number is read before that.
    manager->Release(file);
}
