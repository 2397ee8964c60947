// The plain-text transcript imports: a text (or the text of a legacy version 8 to 10 transcript)
// converted into a transcript body, finished into the case's transcript folder and registered
// with its record, note, item event and structure entries.
#include "fileutil/text/GuidText.h"
#include "fileutil/files/XFile.h"
#include "fileutil/files/XFileSys.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/KestrinDBHelpers.h"
#include "kestrindb/entries/StructureEntries.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/COleDateTime.h"
#include "transcripts/textimport/CBaseTXPreParser.h"
#include "transcripts/auxdata/CRawTXFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/textimport/CTextToSvxStructure.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "transcripts/file/CTranscriptLocationTranslator.h"
#include "transcripts/textimport/IExhibitCollection.h"
#include "casedata/CKestrinDataUtility.h"

#include <cstring>
#include <filesystem>
#include <system_error>

static_assert(std::is_same_v<decltype(&CTranscriptLocationTranslator::TranslateCallback), pDisplayLocCallback>,
              "the translator's call-back is the structure-entry writer's");

namespace {

CString Format(const char* format, const std::string& value)
{
    CString text;
    text.Format(format, value.c_str());
    return text;
}

// 15 March 2002 14:30 from 0x07D2030F and 0x0E1E; an impossible date keeps the invalid status.
COleDateTime TranscriptDate(uint32_t date, uint16_t time)
{
    return COleDateTime(static_cast<int>(date >> 16), static_cast<int>((date >> 8) & 0xFF),
                        static_cast<int>(date & 0xFF), time >> 8, time & 0xFF, 0);
}

bool SetAuxGuid(CTXAuxData& aux, const std::string& text)
{
    GUID guid{};
    if (!TextToGuid(text.c_str(), &guid))
        return false;
    static_assert(sizeof guid == 16);
    std::memcpy(aux.m_guid.data(), &guid, aux.m_guid.size());
    return true;
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

} // namespace

int CKestrinDataUtility::Percent(int progressRange, int percent) const
{
    return static_cast<int>(static_cast<double>(progressRange) * percent / 100.0);
}

bool CKestrinDataUtility::ReportAsciiFailure(IKestrinDataErrorInterface* errors, int kind, const char* detail,
                                             const CString& message, bool log)
{
    if (errors)
        errors->ReportError(kind, detail ? detail : "");
    AddError(message);
    if (log)
        CXLOG_REPORT(CXLOG_ERROR, message.str().c_str());
    return false;
}

bool CKestrinDataUtility::MakeBodyFile(std::string& temp, IKestrinDataErrorInterface* errors)
{
    XFileSys fileSystem;
    if (fileSystem.MakeTempFileName("~qvc", XFileSys::GetTempPath().c_str(), temp))
        return true;
    return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eNoTempFile, "",
                              "Unable to create temp file file. Transcript import aborted.", true);
}

bool CKestrinDataUtility::ConvertToBody(CKestrinTextToSvxConverter& converter, const std::string& source,
                                        const std::string& temp, CTXAuxData& aux, IKestrinDataErrorInterface* errors)
{
    // No window: the converter asks nothing and takes the pre-parser's preset answers.
    converter.SetParentWindow(nullptr, false);
    converter.SetInputPath(source);
    converter.SetOutputPath(temp);
    converter.SetStructureTarget(true, &aux);
    CXLogPPInfo("About to convert...");
    if (converter.Convert())
        return true;
    return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eStageFailed, "KestrinTextToSvxConverter_Failed",
                              Format("Unable to convert file /'%s/'. Transcript import aborted.", source), true);
}

bool CKestrinDataUtility::AddAsciiTranscript(const char* sourcePath, const char* name, const char* noteText,
                                             uint32_t date, uint16_t time, std::string& transcriptPath,
                                             std::string& transcriptGuid, uint32_t& transcriptId,
                                             int32_t firstPageNumber, int32_t linesPerPage, const char* logPath,
                                             int progressRange, const char* progressText,
                                             IExhibitCollection* exhibits, IKestrinDataErrorInterface* errors,
                                             bool isQV8to10)
{
    const std::string source = sourcePath ? sourcePath : "";
    const std::string title = name ? name : "";
    CXLogPPDebugF("CKestrinDataUtility::AddAsciiTranscript(%s, %s, %u, %u, %d, %d, %d, %d)", source.c_str(),
                  title.c_str(), date, time, firstPageNumber, linesPerPage, progressRange, isQV8to10 ? 1 : 0);
    if (isQV8to10)
        return AddQV8to10Transcript(sourcePath, name, noteText, date, time, transcriptPath, transcriptGuid,
                                    transcriptId, firstPageNumber, linesPerPage, logPath, progressRange,
                                    progressText, exhibits, errors);
    CKestrinDB* database = GetDatabase();
    if (!database)
        return false;
    auto step = [&](int percent) { ReportProgress(Percent(progressRange, percent), nullptr, progressText); };

    step(0);
    XFile file;
    if (!file.Open(source.c_str(), XFile::modeRead | XFile::shareExclusive))
        return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eSourceNotFound, "",
                                  Format("Unable to locate file /'%s/'. Transcript import aborted.", source), false);
    file.Seek(0, XFile::begin);
    step(5);
    const std::string guid = NewGuidText();
    step(5);

    CTXPreParser examiner(false);
    int firstPage = 0, secondPage = 0, linesFound = linesPerPage, firstNumbered = 0, coverUnnumbered = 0,
        numbersPresent = 0;
    bool examined = examiner.Attach(&file);
    if (examined) {
        examiner.SetLinesPerPage(linesPerPage);
        examiner.SetFirstPageNumber(firstPageNumber);
        examined = examiner.Examine(firstPage, secondPage, linesFound, firstNumbered, coverUnnumbered, numbersPresent);
    }
    file.Close();
    if (!examined)
        return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eStageFailed, "TxPreParser_Failed",
                                  Format("Unable to preparse file /'%s/'. Transcript import aborted.", source), true);
    step(10);

    const std::string finalPath = database->GetTranscriptPath(guid, false);
    std::string temp;
    if (!MakeBodyFile(temp, errors))
        return false;
    step(10);

    CKestrinTextToSvxConverter converter(exhibits);
    converter.SetOptions(false, linesFound, firstPage, firstNumbered, 1, coverUnnumbered, numbersPresent, 2147483647,
                         0);
    CTXAuxData aux;
    if (!ConvertToBody(converter, source, temp, aux, errors))
        return false;
    step(30);
    SetAuxGuid(aux, guid);
    CXLogPPInfo("About to finalize transcript.");
    return FinishAsciiTranscript(temp, finalPath, guid, aux, title, noteText, TranscriptDate(date, time),
                                 transcriptPath, transcriptGuid, transcriptId, exhibits, errors, step, false);
}

bool CKestrinDataUtility::FinishAsciiTranscript(const std::string& temp, const std::string& finalPath,
                                                const std::string& guid, CTXAuxData& aux, const std::string& title,
                                                const char* noteText, const COleDateTime& date,
                                                std::string& transcriptPath, std::string& transcriptGuid,
                                                uint32_t& transcriptId, IExhibitCollection* exhibits,
                                                IKestrinDataErrorInterface* errors,
                                                const std::function<void(int)>& step, bool legacy)
{
    CKestrinDB* database = GetDatabase();
    CRawTXFile writer(GetThemeManager(false));
    if (!writer.FinalizeTranscript(temp.c_str(), finalPath.c_str(), 1, aux, false, nullptr, false)) {
        // Nothing half-written may stay under either name.
        RemoveQuietly(CRawTXFile::WorkingPath(finalPath.c_str()));
        return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eStageFailed, "RawTXFile_Failed",
                                  Format("Unable to finalize file /'%s/'. Transcript import aborted.", finalPath),
                                  true);
    }
    transcriptPath = finalPath;
    step(10);
    std::error_code removeError;
    if (!std::filesystem::remove(temp, removeError) && removeError)
        CXLogPPErrorF("Unable to delete the temporary file %s: %s", temp.c_str(), removeError.message().c_str());
    transcriptId = 0;
    transcriptGuid = guid;
    step(10);
    CXLogPPInfo(legacy ? "About to CTranscriptQuerySet..." : "About to add transcript record.");

    bool failed = false;
    CTranscriptQuerySet records(ContentFaceOf(database), CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll);
    if (legacy)
        records.UseDirectSQLUpdates();
    if (!records.OpenForInsert()) {
        failed = true;
        ReportAsciiFailure(errors, IKestrinDataErrorInterface::eRecordFailed, "",
                           Format("Unable to open database record for transcript /'%s/'. Transcript import aborted.",
                                  title),
                           legacy);
    } else {
        CTranscriptRecord record;
        record.SetTitle(title.c_str());
        record.SetGuid(guid.c_str());
        record.SetDate(date);
        if (!records.SetCurrentItem(record) || !records.AddNew()) {
            failed = true;
            ReportAsciiFailure(errors, IKestrinDataErrorInterface::eRecordFailed, "",
                               Format("Unable to save database record for transcript /'%s/'. Transcript import "
                                      "aborted.",
                                      title),
                               false);
        } else {
            transcriptId = records.m_nObjectId;
            SaveItemNote(noteText, transcriptId);
            if (exhibits)
                exhibits->OnTranscriptAdded(static_cast<int>(transcriptId), finalPath);
            RaiseItemEvent(0, transcriptId, guid.c_str());
        }
    }
    step(10);
    if (!failed) {
        if (!legacy)
            CXLogPPInfo("About to build entries.");
        CTranscriptLocationTranslator translator(transcriptId, finalPath.c_str(), ZelGetSessionMgr());
        if (!BuildEntriesFrom(aux.m_structItems, transcriptId, ContentFaceOf(database),
                              &CTranscriptLocationTranslator::TranslateCallback,
                              reinterpret_cast<uintptr_t>(&translator))) {
            failed = true;
            ReportAsciiFailure(errors, IKestrinDataErrorInterface::eRecordFailed, "",
                               Format("Unable to save structure entries for transcript /'%s/'.", title), true);
        }
    }
    step(10);
    return !failed;
}

bool CKestrinDataUtility::AddQV8to10Transcript(const char* sourcePath, const char* name, const char* noteText,
                                               uint32_t date, uint16_t time, std::string& transcriptPath,
                                               std::string& transcriptGuid, uint32_t& transcriptId,
                                               int32_t firstPageNumber, int32_t linesPerPage,
                                               const char* /*logPath*/, int /*progressRange*/,
                                               const char* progressText, IExhibitCollection* exhibits,
                                               IKestrinDataErrorInterface* errors)
{
    const std::string source = sourcePath ? sourcePath : "";
    const std::string title = name ? name : "";
    CXLogPPDebugF("CKestrinDataUtility::AddQV8to10Transcript(%s, %s, %u, %u, %d, %d)", source.c_str(), title.c_str(),
                  date, time, firstPageNumber, linesPerPage);
    CKestrinDB* database = GetDatabase();
    if (!database) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to get DB");
        return false;
    }
    ReportProgress(0, nullptr, progressText);
    auto step = [](int) {};

    XFile file;
    if (!file.Open(source.c_str(), XFile::modeRead | XFile::shareExclusive))
        return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eSourceNotFound, "",
                                  Format("Unable to locate file /'%s/'. Transcript import aborted.", source), true);
    const std::string guid = NewGuidText();
    CXLogPPInfo("About to examine...");
    file.Close();

    const std::string finalPath = database->GetTranscriptPath(guid, false);
    std::string temp;
    if (!MakeBodyFile(temp, errors))
        return false;
    CQV8to10TextToSvxConverter converter(exhibits);
    converter.SetOptions(false, linesPerPage, firstPageNumber, 0, 1, 0, 1, 2147483647, 0);
    converter.SetTranscriptName(title);
    CTXAuxData aux;
    if (!ConvertToBody(converter, source, temp, aux, errors))
        return false;
    SetAuxGuid(aux, guid);
    CXLogPPInfo("About to finalize...");
    return FinishAsciiTranscript(temp, finalPath, guid, aux, title, noteText, TranscriptDate(date, time),
                                 transcriptPath, transcriptGuid, transcriptId, exhibits, errors, step, true);
}
