// An existing portable transcript file (".ptx", or one inside an ".exe" envelope) into the case:
// checked and extracted into a temporary copy (a protected one after the password question),
// refused when the case holds its GUID, its video synchronisation file copied, the file made
// whole under its working name in the case, its record, structure entries (derived again from
// its text) and note written in one transaction, and only then the file renamed into place and
// its item event queued. A journal names what the import makes before it makes it (see
// CTranscriptImportJournal). The deciphered copy never outlives the import.
#include "fileutil/text/GuidText.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFile.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/PubExhibitQuerySets.h"
#include "kestrindb/entries/StructureEntries.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/COleDateTime.h"
#include "platform/msxml/XmlFolders.h"
#include "platform/win/ContentFileMode.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/textimport/CTXParseFile.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptLocationTranslator.h"
#include "transcripts/textimport/CTranscriptStructureAnalyzer.h"
#include "transcripts/textimport/CTxImportLocale.h"
#include "casedata/CKestrinDataUtility.h"
#include "casedata/CTranscriptImportJournal.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/core/KestrinDBHelpers.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kGuidField = 1;

CString Format(const char* format, const std::string& value)
{
    CString text;
    text.Format(format, value.c_str());
    return text;
}

bool IsRegularFile(const char* path)
{
    std::error_code ec;
    return path && *path && fs::is_regular_file(path, ec);
}

std::string LowerExtension(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Gives the opened transcript back on every way out.
class CHeldTranscript {
public:
    explicit CHeldTranscript(CTXSessionMgr* manager) : m_manager(manager) {}
    ~CHeldTranscript() { Release(); }
    void Open(const std::string& path) { m_file = m_manager->FindOrOpen(path.c_str(), nullptr); }
    CTXFile* Get() const { return m_file; }
    void Release()
    {
        if (m_file)
            m_manager->Release(m_file);
    }

private:
    CTXSessionMgr* m_manager;
    CTXFile* m_file = nullptr;
};

void ClearPassword(std::string& password)
{
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
}

} // namespace

bool CKestrinDataUtility::AddTranscript(const char* sourcePath, const char* videoPath,
                                        ITranscriptPasswordQuery* passwordQuery, const char* name,
                                        const COleDateTime* date, uint32_t* /*reserved*/, std::string* guidName,
                                        uint32_t* transcriptId)
{
    const std::string source = sourcePath ? sourcePath : "";
    CKestrinDB* database = GetDatabase();
    CTXSessionMgr* manager = ZelGetSessionMgr();
    CTXAuxData aux;
    const CString notValid = Format("Sorvet file \"%s\" does not appear to be a valid file. Transcript not imported.",
                                    source);
    const CString notCopied = Format("Sorvet file \"%s\" could not be copied. Possible disk space problem or file "
                                     "missing from bundle.",
                                     source);
    const char* const notWritten = "Unable to write transcript data to database.";
    const CString already = Format("Sorvet file \"%s\" is already in the case. Transcript not imported.", source);

    XFileStatus status;
    if (source.empty() || !XFile::GetStatus(source.c_str(), status)) {
        AddError(Format("Unable to find Sorvet file \"%s.\" Transcript not imported.", source));
        return true;
    }
    if (status.m_attribute & (XFILE_ATTR_DIRECTORY | 0x08)) {
        AddError(notValid);
        return true;
    }
    const std::string extension = LowerExtension(source);
    if (extension != ".ptx" && extension != ".exe") {
        AddError(notValid);
        return true;
    }
    if (extension == ".exe" && !CTXSessionMgr::IsEnvelope(source.c_str())) {
        AddError(Format("Sorvet file \"%s\" has an invalid exe envelope. Transcript not imported.", source));
        return true;
    }
    if (!database)
        return false;

    // What killed imports left in the case is finished or taken back before this one looks.
    std::vector<CTranscriptImportJournal::SFinished> finished;
    CTranscriptImportJournal::TakeBackBroken(*database, finished);
    // Every way out takes back what the journal names, the copy included.
    CTranscriptImportJournal journal(*database);
    std::string temp;
    bool copied = journal.Begin(NewGuidText(), source);
    if (copied) {
        ImportStep("copy");
        std::error_code copyError;
        copied = journal.MakeTemp("~Ks", temp) &&
                 ContentFile::Copy(source, temp, true, copyError);
    }
    if (!copied) {
        AddError(notCopied);
        return true;
    }
    std::string password;
    bool passwordRequired = false;
    // Where the import stops, an unprotected copy stays in the temporary folder for the person
    // to look at; a deciphered one never does.
    bool deciphered = false;
    auto endKeepingUnlessDeciphered = [&] { journal.End(!deciphered); };
    CTXSessionMgr extractor;
    while (!extractor.ExtractTranscript(temp.c_str(), source.c_str(), &passwordRequired, nullptr,
                                        password.empty() ? nullptr : password.c_str(), nullptr, false)) {
        if (!passwordRequired || !passwordQuery) {
            ClearPassword(password);
            // A damaged transcript says so itself; the person sees that reason, not a guess.
            const std::string reason = !passwordRequired && XHasError() ? XGetErrorText() : std::string();
            XClearError();
            AddError(reason.empty() ? notCopied : CString(reason.c_str()));
            return true;
        }
        bool flag = false;
        deciphered = true;
        std::string refused;
        refused.swap(password);
        // A query that gives back the password just refused would be asked for ever.
        const bool given = passwordQuery->QueryPassword(temp.c_str(), password, flag, name ? name : source.c_str()) &&
                           !password.empty() && (refused.empty() || password != refused);
        ClearPassword(refused);
        if (!given) {
            ClearPassword(password);
            AddError(Format("Sorvet file \"%s\" is password protected, and the correct password was not supplied. "
                            "Transcript not imported.",
                            source));
            return true;
        }
    }
    ClearPassword(password);
    if (!manager) {
        AddError("Session Manager could not be created. Please contact technical support.");
        endKeepingUnlessDeciphered();
        return true;
    }

    CHeldTranscript file(manager);
    file.Open(temp);
    if (!file.Get() || !file.Get()->ReadAuxData(aux, nullptr, false, false, false, nullptr)) {
        AddError(notValid);
        return true;
    }
    aux.InstantiateFieldsInto(aux, nullptr);
    const std::string title = name ? std::string(name) : aux.m_pszTxTitle;
    GUID guid{};
    static_assert(sizeof guid == 16);
    std::memcpy(&guid, aux.m_guid.data(), sizeof guid);
    const std::string guidText = GuidText(guid, true);
    if (guidName)
        *guidName = guidText;

    SBundleTranscriptItem* bundleItem =
        m_pBundleItems && m_nBundleItem >= 0 && static_cast<size_t>(m_nBundleItem) < m_pBundleItems->size()
            ? &(*m_pBundleItems)[static_cast<size_t>(m_nBundleItem)]
            : nullptr;
    if (bundleItem) {
        int first = 0, pages = bundleItem->pageCount, lines = 0;
        if (GetTranscriptStatistics(file.Get(), first, pages, lines)) {
            bundleItem->firstPageNumber = first;
            bundleItem->linesPerPage = lines;
            bundleItem->pageCount = pages;
            bundleItem->name = title;
        }
    }

    // A transcript is in a case once, by its GUID: an import of the GUID that runs already is
    // waited for, and then its transcript is found.
    if (!journal.HoldTranscript(guidText)) {
        AddError(notCopied);
        return true;
    }
    uint32_t existingId = 0;
    CTranscriptRecord existing;
    const auto found = CTranscriptImportJournal::FindTranscript(*database, guidText, &existingId, &existing);
    if (found == CTranscriptImportJournal::EFound::eFailed) {
        endKeepingUnlessDeciphered();
        return false;
    }
    if (found == CTranscriptImportJournal::EFound::eFound) {
        file.Release();
        const bool retried = std::any_of(finished.begin(), finished.end(),
                                         [&](const auto& killed) { return killed.guid == guidText; });
        if (retried) {
            // A retry of an import killed after its commit, whose file the sweep put into place:
            // it answers as that import would have.
            QueueTranscriptEvent(existing, existingId, guidText, existing.HasVideo());
            if (transcriptId)
                *transcriptId = existingId;
            journal.End();
            return true;
        }
        journal.End();
        if (bundleItem) {
            bundleItem->resultCode = "ADDITEMEXISTS";
            const bool videoAdded = IsRegularFile(videoPath) && AddTranscriptVideo(videoPath, guidText.c_str());
            return UpdateTranscriptVideoFlag(guidText.c_str(), videoAdded);
        }
        AddError(already);
        // An import that waited for another import of the same transcript, which then added it,
        // imported nothing: that is its answer, not only a message.
        return !journal.WaitedForAnother();
    }

    if (!journal.NoteTranscript(guidText)) {
        AddError(notCopied);
        return true;
    }
    ImportStep("video");
    const std::string videoTarget = IsRegularFile(videoPath) ? VideoTarget(guidText.c_str()) : std::string();
    const bool videoAdded = !videoTarget.empty() && journal.NoteVideo(videoTarget) &&
                            AddTranscriptVideo(videoPath, guidText.c_str());
    // The transcript is made whole under its working name in the case; only a committed record
    // gives it its own name.
    ImportStep("working file");
    if (!journal.CopyToWorking(temp)) {
        AddError(notCopied);
        return true;
    }
    m_pCurrentAuxData = &aux;
    ImportStructure(file.Get(), journal.GetWorkingPath().c_str(), title.c_str());
    m_pCurrentAuxData = nullptr;

    // The record, its structure entries and its note: all of them or none.
    CTransaction transaction(database);
    ImportStep("record");
    // Another writer of the case database may have put the GUID in meanwhile (from a machine
    // whose share carries no file locks).
    const auto claimed = CTranscriptImportJournal::ClaimRecord(*database, guidText, nullptr);
    if (claimed != CTranscriptImportJournal::EFound::eAbsent) {
        // Found now, another writer's import of the transcript won meanwhile: nothing imported.
        if (claimed == CTranscriptImportJournal::EFound::eFound && bundleItem) {
            bundleItem->resultCode = "ADDITEMEXISTS";
            return true;
        }
        AddError(claimed == CTranscriptImportJournal::EFound::eFound ? already : CString(notWritten));
        return claimed != CTranscriptImportJournal::EFound::eFound;
    }
    CTranscriptQuerySet records(ContentFaceOf(database), CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll);
    records.UseDirectSQLUpdates();
    if (!records.OpenForInsert()) {
        endKeepingUnlessDeciphered();
        return false;
    }
    CTranscriptRecord record;
    SetTranscriptRecordFromAuxData(&aux, record);
    record.SetTitle(title.c_str());
    if (date) {
        COleDateTime value = *date;
        if (value.GetStatus() != COleDateTime::valid)
            value.SetStatus(COleDateTime::null);
        record.SetDate(value);
    }
    record.SetIsRealtime(false);
    record.SetIsDraft((aux.m_nStatus & 0x1) != 0);
    record.SetIsSigned((aux.m_nStatus & 0x10) != 0);
    record.SetHasVideo(videoAdded);
    record.SetGuid(guidText.c_str());
    if (!records.SetCurrentItem(record) || !records.AddNew()) {
        AddError(notWritten);
        return true;
    }
    const uint32_t newId = records.m_nObjectId;
    records.Close();

    ImportStep("entries");
    CTranscriptLocationTranslator translator(newId, file.Get());
    if (!BuildEntriesFrom(aux.m_structItems, newId, ContentFaceOf(database),
                          &CTranscriptLocationTranslator::TranslateCallback,
                          reinterpret_cast<uintptr_t>(&translator))) {
        CXLogPPErrorF("Unable to write structure data to database. TxID: %u", newId);
        AddError("Unable to write structure data to database.");
        return true;
    }
    file.Release();
    ImportStep("note");
    if (!SaveItemNote(aux.m_pszDocLevelNote.c_str(), newId)) {
        AddError(notWritten);
        return true;
    }
    ImportStep("commit");
    if (!transaction.Commit()) {
        AddError(notWritten);
        return true;
    }
    journal.Committed();
    ImportStep("file");
    if (!journal.PlaceFile()) {
        // The record is the case's; the next import puts the whole working file into place.
        AddError(notCopied);
        return true;
    }

    QueueTranscriptEvent(record, newId, guidText, videoAdded);
    if (transcriptId)
        *transcriptId = newId;
    ImportStep("end");
    journal.End();
    return true;
}

void CKestrinDataUtility::QueueTranscriptEvent(const CTranscriptRecord& record, uint32_t id, const std::string& guid,
                                               bool videoAdded)
{
    CKestrinDataUtilityEvent event(kEventClass, kItemAdded, 0, static_cast<int32_t>(id), guid.c_str());
    event.m_strText = record.GetTitle();
    const COleDateTime stored = record.GetDate();
    event.m_dtDate = stored.GetStatus() == COleDateTime::valid
                         ? COleDateTime(stored.GetYear(), stored.GetMonth(), stored.GetDay(), 0, 0, 0)
                         : COleDateTime();
    if (stored.GetStatus() != COleDateTime::valid)
        event.m_dtDate.SetStatus(COleDateTime::invalid);
    event.m_bFlag1 = false;
    event.m_strLast = record.GetType();
    event.m_nTranscriptByte = 0;
    event.m_nVideoAdded = videoAdded ? 1 : 0;
    QueueEvent(event);
}

bool CKestrinDataUtility::ImportStructure(CTXFile* transcriptFile, const char* transcriptPath, const char* name)
{
    if (!m_pCurrentAuxData || !transcriptFile)
        return false;
    const std::string path = transcriptPath ? transcriptPath : "";
    CTxImportLocale locale;
    CTXParseFile parse;
    if (!parse.Open(path.c_str(), XFile::modeRead | XFile::shareDenyWrite)) {
        XShowError();
        AddError(Format("Unable to find Sorvet file \"%s.\" Structure not imported.", path));
        return false;
    }
    std::vector<STextToken> tokens;
    tokens.reserve(40);
    CTranscriptStructureAnalyzer analyzer(&CKestrinDataUtility::OnStructureItem, this);
    int assumeDos = 0;
    ReadInt("AssumeDOSASCII", assumeDos, 0);
    CTXSessionMgr* manager = ZelGetSessionMgr();
    int page = parse.GetPageIndex();
    for (;;) {
        CTranscriptTokenizer tokenizer;
        int tokenCount = 0, wordCount = 0;
        if (tokenizer.Attach(&parse, assumeDos != 0))
            ReadTokenLine(tokenizer, tokens, tokenCount, wordCount);
        const bool indented = tokenCount > 0 && tokens[0].kind == TK_BLANKS;
        analyzer.AddLine(parse.GetLineNumber(), tokens.data(), tokenCount, indented ? 1 : 0,
                         indented ? static_cast<int>(tokens[0].text.size()) : 0);
        const int lineNumber = parse.GetLineNumber();
        if (!parse.NextLine())
            break;
        if (parse.GetPageIndex() != page) {
            analyzer.EndPage(page);
            page = parse.GetPageIndex();
        }
        char caption[512];
        std::snprintf(caption, sizeof caption, "  Transcript: %s Page: %d Line: %d", name ? name : "",
                      manager ? manager->GetPageNumber(path.c_str(), page) : page, lineNumber);
        ReportProgress(GetStructureLineProgress(), caption, nullptr);
    }
    analyzer.EndPage(page);
    // The analyser reports a page once the next one was read: the last page goes out here.
    analyzer.Finish();
    return true;
}

bool CKestrinDataUtility::OnStructureItem(uint16_t page, uint8_t line, int kind, int level, const std::string& text,
                                          const std::string* secondText, void* user)
{
    auto* self = static_cast<CKestrinDataUtility*>(user);
    if (!self || !self->m_pCurrentAuxData)
        return true;
    auto item = std::make_unique<SStructureItem>();
    item->m_nPage = static_cast<int16_t>(page);
    item->m_nLine = line;
    item->m_nKind = static_cast<int16_t>(kind);
    item->m_nLevel = static_cast<int16_t>(level);
    item->m_pszItemName = text.substr(0, 255);
    if (secondText)
        item->m_pszSecond = secondText->substr(0, 255);
    self->m_pCurrentAuxData->m_structItems.Add(std::move(item));
    return true;
}

std::string CKestrinDataUtility::VideoTarget(const char* guidName) const
{
    const std::string& transcripts = m_strTranscriptsFolder;
    size_t at = transcripts.find("\\Transcripts");
    const size_t slashAt = transcripts.find("/Transcripts");
    if (at == std::string::npos || (slashAt != std::string::npos && slashAt < at))
        at = slashAt;
    if (at == std::string::npos || !guidName)
        return {};
    const char separator = transcripts[at];
    return transcripts.substr(0, at) + separator + "Video" + separator + guidName + ".xml";
}

bool CKestrinDataUtility::AddTranscriptVideo(const char* videoPath, const char* guidName)
{
    if (!IsRegularFile(videoPath) || !guidName)
        return false;
    const std::string target = VideoTarget(guidName);
    if (target.empty())
        return false;
    // The target's folder, in the separator form the transcripts folder has.
    const std::string videoFolder = target.substr(0, target.size() - std::strlen(guidName) - 5);
    std::error_code ec;
    if (!fs::is_directory(videoFolder, ec)) {
        if (!fs::create_directory(videoFolder, ec))
            return false;
        const fs::path dtd = fs::path(XmlFolders::FindOrProgramSub("XML")) / "kstr2001_02_12.dtd";
        if (fs::is_regular_file(dtd, ec))
            ContentFile::Copy(dtd.string(), (fs::path(videoFolder) / dtd.filename()).string(), true, ec);
    }
    // Written whole with the content file mode; a link at the target's name is refused.
    CKestrinDB* database = GetDatabase();
    return database && database->CopyFile(videoPath, target);
}

bool CKestrinDataUtility::UpdateTranscriptVideoFlag(const char* guidName, bool hasVideo)
{
    CKestrinDB* database = GetDatabase();
    if (!database || !guidName)
        return true;
    CTranscriptQuerySet set(ContentFaceOf(database), CString(guidName), CTranscriptQuerySet::RowArgs(),
                            CTranscriptQuerySet::eAll, kGuidField, rkTextEquals);
    if (!set.Open(true) || !set.MoveFirst())
        return true;
    CTranscriptRecord* row = set.GetCurrentItem();
    if (row) {
        row->SetHasVideo(row->HasVideo() || hasVideo);
        set.Update();
    }
    return true;
}

bool CKestrinDataUtility::GetTranscriptStatistics(CTXFile* file, int& firstPageNumber, int& pageCount,
                                                  int& linesPerPage)
{
    if (!file) {
        firstPageNumber = 1;
        linesPerPage = 25;
        return false;
    }
    pageCount = file->GetPageCount();
    if (pageCount <= 0) {
        firstPageNumber = 1;
        linesPerPage = 25;
        return false;
    }
    firstPageNumber = file->GetPageNumber(0);
    linesPerPage = 25;
    if (CTXFile::CTranscriptPage* page = file->GetPage(pageCount / 2)) {
        int lines = 0;
        for (const CTXFile::CNumberedLine* line = page->GetFirstLine(); line; line = line->GetNext())
            ++lines;
        linesPerPage = lines;
        file->ReleasePage(page);
    }
    return true;
}
