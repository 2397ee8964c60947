// The plain-text transcript imports: a text (or the text of a legacy version 8 to 10 transcript)
// converted into a transcript body, finished whole under a working name in the case's
// transcript folder, registered with its record, structure entries and note in one
// transaction, and only then renamed into place, with its item event. A journal names what the
// import makes before it makes it (see CTranscriptImportJournal).
#include "fileutil/text/GuidText.h"
#include "fileutil/files/XFile.h"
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
#include "casedata/CTranscriptImportJournal.h"
#include "CorvantisDB/schema/IDbStatements.h"

#include <cstring>

// Brings a text transcript into the case along one of two entry routes that share their later
// stages. AddAsciiTranscript first examines the source for its page and line layout, or hands over
// to AddQV8to10Transcript, which takes the layout as given. Both then run BeginAsciiImport,
// ConvertToBody and FinishAsciiTranscript in that order. The journal carries the temporary and
// working paths between these stages, and the CTXAuxData carries the structure items from the
// conversion to the entries. Both objects belong to the entry method and must live until the
// finish returns.
static_assert(std::is_same_v<decltype(&CTranscriptLocationTranslator::TranslateCallback), pDisplayLocCallback>,
              "the translator's call-back is the structure-entry writer's");

namespace {

// The format must take exactly one string argument, since value is all that is passed.
CString Format(const char* format, const std::string& value)
{
    CString text;
    text.Format(format, value.c_str());
    return text;
}

// 15 March 2002 14:30 from 0x07D2030F and 0x0E1E; an impossible date keeps the invalid status.
COleDateTime TranscriptDate(uint32_t date, uint16_t time)
{
    // The date holds the year in its high 16 bits, then month and day in one byte each; the time
    // holds the hour in its high byte and the minute in its low byte. Seconds are set to 0.
    return COleDateTime(static_cast<int>(date >> 16), static_cast<int>((date >> 8) & 0xFF),
                        static_cast<int>(date & 0xFF), time >> 8, time & 0xFF, 0);
}

// Parses into a local GUID first, so text that is no GUID returns false and leaves aux as it was.
bool SetAuxGuid(CTXAuxData& aux, const std::string& text)
{
    GUID guid{};
    if (!TextToGuid(text.c_str(), &guid))
        return false;
    static_assert(sizeof guid == 16);
    // The byte count is the target's size, so m_guid must not grow beyond the 16 bytes asserted
    // for GUID.
    std::memcpy(aux.m_guid.data(), &guid, aux.m_guid.size());
    return true;
}

} // namespace

// The product is formed in double, so a large range can't overflow int, and the result is cut
// toward zero: 5 percent of 50 is 2.5 and gives 2.
int CKestrinDataUtility::Percent(int progressRange, int percent) const
{
    return static_cast<int>(static_cast<double>(progressRange) * percent / 100.0);
}

// Returns false in every case, so a failing stage can report and leave in one return statement.
// The message goes to AddError even when errors is null; log decides only whether it is written to
// the log as well.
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

// guid is both input and output: the caller passes a fresh one, and it is replaced when this
// import continues a killed one. The database is dereferenced unchecked, so callers must have
// tested it.
bool CKestrinDataUtility::BeginAsciiImport(CTranscriptImportJournal& journal, const std::string& source,
                                           std::string& guid, bool& retried, IKestrinDataErrorInterface* errors)
{
    std::vector<CTranscriptImportJournal::SFinished> finished;
    CTranscriptImportJournal::TakeBackBroken(*GetDatabase(), finished);
    // A retry of an import that was killed after its commit: it takes over that import's GUID,
    // finds its transcript in the case and adds no second one.
    retried = false;
    const std::string stamp = CTranscriptImportJournal::StampOf(source);
    // Both the path and the stamp must match, so a finished import of the same path with another
    // stamp is not taken for this one. The loop doesn't stop at a match; with several, the last
    // one's GUID stays.
    for (const auto& killed : finished)
        if (killed.source == source && killed.stamp == stamp) {
            guid = killed.guid;
            retried = true;
        }
    std::string body;
    // Begin comes after the search so that the journal is opened under the GUID finally chosen,
    // which may be the killed import's.
    bool made = journal.Begin(guid, source);
    if (made) {
        ImportStep("body");
        // The path returned in body isn't needed here; the callers read it back through
        // GetTempPath.
        made = journal.MakeTemp("~qv", body);
    }
    if (made)
        return true;
    return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eNoTempFile, "",
                              "Unable to create temp file file. Transcript import aborted.", true);
}

// Takes the converter by its base type, so both import routes share this stage. On failure the
// error is already reported, but ending the journal is left to the caller.
bool CKestrinDataUtility::ConvertToBody(CKestrinTextToSvxConverter& converter, const std::string& source,
                                        const std::string& temp, CTXAuxData& aux, IKestrinDataErrorInterface* errors)
{
    // No window: the converter asks nothing and takes the pre-parser's preset answers.
    ImportStep("conversion");
    converter.SetParentWindow(nullptr, false);
    converter.SetInputPath(source);
    converter.SetOutputPath(temp);
    // The conversion puts the structure items into aux, from which FinishAsciiTranscript later
    // builds the entries.
    converter.SetStructureTarget(true, &aux);
    converter.KeepWrittenLines(m_pWrittenLines);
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
    // The hand-over comes before any other work, so the legacy route makes its own database check
    // and opens the source itself.
    if (isQV8to10)
        return AddQV8to10Transcript(sourcePath, name, noteText, date, time, transcriptPath, transcriptGuid,
                                    transcriptId, firstPageNumber, linesPerPage, logPath, progressRange,
                                    progressText, exhibits, errors);
    CKestrinDB* database = GetDatabase();
    if (!database)
        return false;
    // The percentages on a successful run add up to 100: 0, 5, 5, 10, 10 and 30 in this method
    // make 60, and FinishAsciiTranscript adds four times 10. A step added or dropped in one place
    // needs balancing in the other.
    auto step = [&](int percent) { ReportProgress(Percent(progressRange, percent), nullptr, progressText); };

    step(0);
    XFile file;
    if (!file.Open(source.c_str(), XFile::modeRead | XFile::shareExclusive))
        return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eSourceNotFound, "",
                                  Format("Unable to locate file /'%s/'. Transcript import aborted.", source), false);
    file.Seek(0, XFile::begin);
    step(5);
    step(5);

    CTXPreParser examiner(false);
    // linesFound starts from the caller's linesPerPage; the examination then gets it with the
    // other layout values, and all six go on to the converter.
    int firstPage = 0, secondPage = 0, linesFound = linesPerPage, firstNumbered = 0, coverUnnumbered = 0,
        numbersPresent = 0;
    // The examiner is set up and run only once it is attached to the file; a failed attach and a
    // failed examination end in the same report.
    bool examined = examiner.Attach(&file);
    if (examined) {
        examiner.SetLinesPerPage(linesPerPage);
        examiner.SetFirstPageNumber(firstPageNumber);
        examined = examiner.Examine(firstPage, secondPage, linesFound, firstNumbered, coverUnnumbered, numbersPresent);
    }
    // The file was opened exclusively and the converter is given the path, not this object, so it
    // must be closed before the conversion. Closing ahead of the test covers the failure as well.
    file.Close();
    if (!examined)
        return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eStageFailed, "TxPreParser_Failed",
                                  Format("Unable to preparse file /'%s/'. Transcript import aborted.", source), true);
    step(10);

    // Created only after the source was opened and examined, so an unusable source fails before
    // anything is journalled.
    CTranscriptImportJournal journal(*database, m_pDeferredSyncs);
    std::string guid = NewGuidText();
    bool retried = false;
    if (!BeginAsciiImport(journal, source, guid, retried, errors))
        return false;
    step(10);

    CKestrinTextToSvxConverter converter(exhibits);
    converter.SetOptions(false, linesFound, firstPage, firstNumbered, 1, coverUnnumbered, numbersPresent, 2147483647,
                         0);
    CTXAuxData aux;
    if (!ConvertToBody(converter, source, journal.GetTempPath(), aux, errors)) {
        // The argument true keeps the temporary body of the failed conversion instead of removing
        // it.
        journal.End(true);
        return false;
    }
    step(30);
    // Must come before the finish, which passes aux to FinalizeTranscript: the file is then
    // written with the same GUID that names its path and its record.
    SetAuxGuid(aux, guid);
    CXLogPPInfo("About to finalize transcript.");
    return FinishAsciiTranscript(journal, guid, retried, aux, title, noteText, TranscriptDate(date, time),
                                 transcriptPath, transcriptGuid, transcriptId, exhibits, errors, step, false);
}

// Ends both import routes. Either the transcript of a killed import is found and adopted, or a new
// one is written, recorded and put into place; the two branches then meet to fill the results,
// tell the exhibits and raise the event. The database isn't tested here, so callers must have done
// it.
bool CKestrinDataUtility::FinishAsciiTranscript(CTranscriptImportJournal& journal, const std::string& guid,
                                                bool retried, CTXAuxData& aux, const std::string& title,
                                                const char* noteText, const COleDateTime& date,
                                                std::string& transcriptPath, std::string& transcriptGuid,
                                                uint32_t& transcriptId, IExhibitCollection* exhibits,
                                                IKestrinDataErrorInterface* errors,
                                                const std::function<void(int)>& step, bool legacy)
{
    CKestrinDB* database = GetDatabase();
    const std::string finalPath = database->GetTranscriptPath(guid, false);
    // Zeroed at the start and set only when a branch has succeeded, so a caller sees 0 after any
    // failure.
    transcriptId = 0;
    using EFound = CTranscriptImportJournal::EFound;
    uint32_t existing = 0;
    // retried alone isn't enough, since the transcript must also still be in the case. If it isn't
    // found, the other branch makes it anew under the GUID taken over.
    if (retried && CTranscriptImportJournal::FindTranscript(*database, guid, &existing) == EFound::eFound) {
        // The killed import's record was committed, and its file put into place since.
        CXLogPPInfoF("The transcript %s of an interrupted import is in the case already.", guid.c_str());
        if (m_pWrittenLines) // the file in the case is the killed import's, not the pages just written
            *m_pWrittenLines = SWrittenLines();
        transcriptId = existing;
        // These three steps stand for the three of the other branch, so the progress total is the
        // same on both ways.
        step(10);
        step(10);
        step(10);
    } else {
        if (!journal.NoteTranscript(guid))
            return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eNoTempFile, "",
                                      "Unable to create temp file file. Transcript import aborted.", true);
        // The transcript is made whole under its working name; only a committed record gives it
        // its own name.
        ImportStep("working file");
        CRawTXFile writer(GetThemeManager(false));
        // The journal seals the working file: synced there, or with the creation's files.
        writer.LeaveSyncToCaller();
        // SealWorking runs only if the file was finalized, so an incomplete working file is never
        // sealed.
        if (!writer.FinalizeTranscript(journal.GetTempPath().c_str(), journal.GetWorkingPath().c_str(), 1, aux, false,
                                       nullptr, false) ||
            !journal.SealWorking())
            return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eStageFailed, "RawTXFile_Failed",
                                      Format("Unable to finalize file /'%s/'. Transcript import aborted.", finalPath),
                                      true);
        step(10);
        step(10);
        CXLogPPInfo(legacy ? "About to CTranscriptQuerySet..." : "About to add transcript record.");
        // The record, its structure entries and its note: all of them or none.
        CTransaction transaction(database);
        ImportStep("record");
        CTranscriptQuerySet records(ContentFaceOf(database), CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll);
        if (legacy)
            records.UseDirectSQLUpdates();
        // From here to Commit, each failure returns with the transaction uncommitted, so no record
        // is left without its entries and note.
        if (!records.OpenForInsert())
            return ReportAsciiFailure(
                errors, IKestrinDataErrorInterface::eRecordFailed, "",
                Format("Unable to open database record for transcript /'%s/'. Transcript import aborted.", title),
                legacy);
        CTranscriptRecord record;
        record.SetTitle(title.c_str());
        record.SetGuid(guid.c_str());
        record.SetDate(date);
        // Built once because the insert, the note and the commit all report their failure with
        // this text.
        const CString unsaved =
            Format("Unable to save database record for transcript /'%s/'. Transcript import aborted.", title);
        if (!records.SetCurrentItem(record) || !records.AddNew())
            return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eRecordFailed, "", unsaved, false);
        // The id exists only after AddNew and is read before Close; the translator, the entries
        // and the note all depend on it.
        const uint32_t id = records.m_nObjectId;
        records.Close();
        ImportStep("entries");
        if (!legacy)
            CXLogPPInfo("About to build entries.");
        // Reads the working file, because nothing stands under the final name until PlaceFile. The
        // call-back receives this object's address as an integer, so the translator must stay
        // alive through BuildEntriesFrom.
        CTranscriptLocationTranslator translator(id, journal.GetWorkingPath().c_str(), ZelGetSessionMgr());
        if (!BuildEntriesFrom(aux.m_structItems, id, ContentFaceOf(database),
                              &CTranscriptLocationTranslator::TranslateCallback,
                              reinterpret_cast<uintptr_t>(&translator)))
            return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eRecordFailed, "",
                                      Format("Unable to save structure entries for transcript /'%s/'.", title), true);
        ImportStep("note");
        // SaveItemNote answers true for null or empty text, so a transcript without a note passes
        // this step.
        if (!SaveItemNote(noteText, id))
            return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eRecordFailed, "", unsaved, false);
        ImportStep("commit");
        if (!transaction.Commit())
            return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eRecordFailed, "", unsaved, true);
        // Told between the commit and the placing of the file: from here on, an import that is
        // killed is finished by a later one instead of taken back.
        journal.Committed();
        step(10);
        ImportStep("file");
        // A failure here returns false although the record is already committed, and transcriptId
        // stays 0.
        if (!journal.PlaceFile())
            return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eStageFailed, "RawTXFile_Failed",
                                      Format("Unable to finalize file /'%s/'. Transcript import aborted.", finalPath),
                                      true);
        transcriptId = id;
    }
    transcriptPath = finalPath;
    transcriptGuid = guid;
    // Called only now, when the file stands under finalPath on both branches; exhibits may be
    // null.
    if (exhibits)
        exhibits->OnTranscriptAdded(static_cast<int>(transcriptId), finalPath);
    RaiseItemEvent(0, transcriptId, guid.c_str());
    ImportStep("end");
    // The journal ends last. A run killed between Committed and this point is still listed as
    // finished, so importing the same unchanged source again adopts its transcript.
    journal.End();
    step(10);
    return true;
}

// Differs from the plain route in that nothing is examined: firstPageNumber and linesPerPage go to
// the converter as the caller gave them. The log path and the progress range are ignored, and
// progress is reported once, as 0.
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
    // FinishAsciiTranscript calls step without testing it, so it gets a function that does
    // nothing.
    auto step = [](int) {};

    XFile file;
    // Nothing is read through this object. Opening it only proves that the source exists and can
    // be had exclusively, before a journal is begun; it is closed again for the converter.
    if (!file.Open(source.c_str(), XFile::modeRead | XFile::shareExclusive))
        return ReportAsciiFailure(errors, IKestrinDataErrorInterface::eSourceNotFound, "",
                                  Format("Unable to locate file /'%s/'. Transcript import aborted.", source), true);
    CXLogPPInfo("About to examine...");
    file.Close();

    CTranscriptImportJournal journal(*database, m_pDeferredSyncs);
    std::string guid = NewGuidText();
    bool retried = false;
    if (!BeginAsciiImport(journal, source, guid, retried, errors))
        return false;
    CQV8to10TextToSvxConverter converter(exhibits);
    // Same argument order as in AddAsciiTranscript, with fixed values where that method passes
    // examined ones: 0 for firstNumbered, 0 for coverUnnumbered and 1 for numbersPresent.
    converter.SetOptions(false, linesPerPage, firstPageNumber, 0, 1, 0, 1, 2147483647, 0);
    converter.SetTranscriptName(title);
    CTXAuxData aux;
    if (!ConvertToBody(converter, source, journal.GetTempPath(), aux, errors)) {
        journal.End(true);
        return false;
    }
    SetAuxGuid(aux, guid);
    CXLogPPInfo("About to finalize...");
    // The final true selects direct SQL updates for the record, logs a failure to open it, and
    // changes some log lines; the rest of the finish is the same for both routes.
    return FinishAsciiTranscript(journal, guid, retried, aux, title, noteText, TranscriptDate(date, time),
                                 transcriptPath, transcriptGuid, transcriptId, exhibits, errors, step, true);
}
