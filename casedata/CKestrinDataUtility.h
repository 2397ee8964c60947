#pragma once
// The object through which imports put content into an open case database: plain-text and
// legacy transcripts, portable transcript files with their video synchronisation files,
// published exhibits with their marked entries, and item notes. It collects the error texts
// meant for the person, forwards progress, and queues the item events until FlushEvents.
#include "CorvantisDB/connection/CEventHub.h"
#include "foundation/settings/CZelSettings.h"
#include "kestrindb/core/CKestrinDBShell.h"
#include "kestrindb/events/CaseChangeEvents.h"
#include "casedata/CErrorStringArrayHelper.h"
#include "casedata/DataUtilityInterfaces.h"
#include "casedata/IPublishedExhibitImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CDeferredSyncs;
struct SWrittenLines;
class CKestrinDB;
class CKestrinTextToSvxConverter;
class CTXAuxData;
class CTXFile;
class CTranscriptImportJournal;
class CTranscriptRecord;
class COleDateTime;
class IExhibitCollection;

// 3900/41: copies of every item event of one flush, in queue order.
class CKestrinMultipleDataUtilityEvent : public CZelEvent {
public:
    static constexpr int kClass = 3900;
    static constexpr int kNumber = 41;
    CKestrinMultipleDataUtilityEvent() : CZelEvent(kClass, kNumber) {}
    CZelEvent* Clone() const override { return new CKestrinMultipleDataUtilityEvent(*this); }
    std::vector<CKestrinDataUtilityEvent> m_events;
};

// The exhibit an import marks in a transcript.
struct CPubExhibitData {
    uint32_t m_nDocumentId = 0;
    CString m_strName;
    CString m_strGuid;
};

// What the bundle import keeps of one of its transcripts: the transcript import fills the
// name, the numbers of its pages and a result code; the bundle import reads them with the
// flags, update GUID, replacement path and values it keeps itself.
struct SBundleTranscriptItem {
    std::string name;
    int pageCount = 0;
    int linesPerPage = 0;
    int firstPageNumber = 0;
    std::string resultCode;
    uint32_t flags = 0;
    std::string updateGuid;
    std::string replacementPath;
    std::vector<std::string> values;
};

class CKestrinDataUtility : public CErrorStringArrayHelper,
                            public CKestrinDBShell,
                            public CEventProducer,
                            public CZelSettings {
public:
    static constexpr int kEventClass = 3900;
    static constexpr int kItemAdded = 11;
    static constexpr int kItemUpdated = 13;

    // Opens the project's database itself in SetInterfaces, and closes and deletes it when
    // destroyed.
    explicit CKestrinDataUtility(const char* projectPath);
    // Works on a database that stays the caller's.
    explicit CKestrinDataUtility(CKestrinDB* database);
    explicit CKestrinDataUtility(std::shared_ptr<CKestrinDB> database);
    ~CKestrinDataUtility() override;
    CKestrinDataUtility(const CKestrinDataUtility&) = delete;
    CKestrinDataUtility& operator=(const CKestrinDataUtility&) = delete;

    std::string GetName() const override { return "KestrinDataUtility"; }
    const char* GetSectionName() override { return "ImportWiz"; }

    // Before any add operation: opens an owned project and derives the content folders.
    virtual void SetInterfaces(IDataUtilityQueryInterface* query, IDataUtilityProgressInterface* progress);
    // False in this system: a case user is never given the right or a password test here.
    virtual bool ValidateCaseUser(const char* name, const char* password);

    // A plain-text transcript (or, with isQV8to10, the text of a legacy one) converted and
    // finished into the case's transcript folder, with its record, note and structure entries.
    // A retry of the same, unchanged source after an import killed after its commit answers
    // with that import's transcript and adds no second one.
    virtual bool AddAsciiTranscript(const char* sourcePath, const char* name, const char* noteText, uint32_t date,
                                    uint16_t time, std::string& transcriptPath, std::string& transcriptGuid,
                                    uint32_t& transcriptId, int32_t firstPageNumber, int32_t linesPerPage,
                                    const char* logPath, int progressRange, const char* progressText,
                                    IExhibitCollection* exhibits, IKestrinDataErrorInterface* errors,
                                    bool isQV8to10);
    // An existing transcript file (".ptx" or an ".exe" envelope) with its video file. A
    // transcript whose GUID the case holds is refused and nothing is added (a bundle's import
    // only sets its video flag), unless this is the retry of an import killed after its commit:
    // that one answers with the transcript. False when the transcript records cannot be opened,
    // and (outside a bundle) when another import of the same transcript ran at the same time and
    // added it, so this one imported nothing; the other failures go to the error texts.
    virtual bool AddTranscript(const char* sourcePath, const char* videoPath, ITranscriptPasswordQuery* passwordQuery,
                               const char* name, const COleDateTime* date, uint32_t* reserved, std::string* guidName,
                               uint32_t* transcriptId);
    virtual bool AddQV8to10Transcript(const char* sourcePath, const char* name, const char* noteText, uint32_t date,
                                      uint16_t time, std::string& transcriptPath, std::string& transcriptGuid,
                                      uint32_t& transcriptId, int32_t firstPageNumber, int32_t linesPerPage,
                                      const char* logPath, int progressRange, const char* progressText,
                                      IExhibitCollection* exhibits, IKestrinDataErrorInterface* errors);

    // A published exhibit built from the files of a bundle exhibit (reserved is not used):
    // false only without a case database or without the exhibit; true otherwise, also after
    // failures reported with AddError. The exhibit id is 0 until a row is written.
    virtual bool AddBundleExhibit(const std::vector<std::string>& files, CPexAuxData* exhibit, uint32_t& exhibitId,
                                  bool ocr, const char* ocrPath, const uint32_t* reserved, const char* transcriptGuid,
                                  int page, int line);
    // A published exhibit from an existing PEX file: false when it cannot be found, opened or
    // read; true otherwise, also after failures reported with AddError.
    virtual bool AddPortableExhibit(const char* pexPath, uint32_t& exhibitId, const uint32_t* reserved);
    // The content-file layer that builds and reads the exhibits' PEX files; it stays the
    // caller's. Without one both add operations report the write-document text.
    void SetPublishedExhibitImport(IPublishedExhibitImport* import) { m_pExhibitImport = import; }
    IPublishedExhibitImport* GetPublishedExhibitImport() const { return m_pExhibitImport; }
    // The GUIDs of the exhibits AddPortableExhibit added (not updated) since the set was emptied.
    const std::set<std::string>& GetAddedExhibitGuids() const { return m_addedExhibitGuids; }
    void NoteAddedExhibit(const std::string& guid) { m_addedExhibitGuids.insert(guid); }
    void ClearAddedExhibits() { m_addedExhibitGuids.clear(); }

    // The entry of the place (page, line) of the transcript where the exhibit was marked; false
    // only without a case database.
    virtual bool AddExhibitMarkedEntry(const char* transcriptGuid, int page, int line, const CPubExhibitData& exhibit);
    // The note of the item (none for an empty text); false when it could not be stored.
    virtual bool SaveItemNote(const char* text, uint32_t itemId);

    // The video synchronisation file as Video/<guid>.xml beside the transcripts folder.
    virtual bool AddTranscriptVideo(const char* videoPath, const char* guidName);
    // Where AddTranscriptVideo puts the video file of the GUID; empty without a transcripts folder.
    std::string VideoTarget(const char* guidName) const;
    // Sets HasVideo of the transcript with that GUID when asked (it is never cleared); true.
    virtual bool UpdateTranscriptVideoFlag(const char* guidName, bool hasVideo);
    // The first printed page, the page count and the lines of the middle page; false without pages.
    bool GetTranscriptStatistics(CTXFile* file, int& firstPageNumber, int& pageCount, int& linesPerPage);
    // The structure items of the transcript's text, added to the current auxiliary data.
    bool ImportStructure(CTXFile* transcriptFile, const char* transcriptPath, const char* name);
    static bool OnStructureItem(uint16_t page, uint8_t line, int kind, int level, const std::string& text,
                                const std::string* secondText, void* user);

    virtual void QueueEvent(const CKestrinDataUtilityEvent& event) { m_events.push_back(event); }
    // Sends the queued events, only the last marked last in its batch, then one 3900/41 with
    // copies of them all (also when none is queued), and empties the queue.
    virtual void FlushEvents();
    // The content folders: the base (else the database's link file) with its extension made
    // "dir" and Exhibits, Transcripts and OCR below it.
    virtual void SetContentFolders(const char* base);
    virtual std::string GetProjectDatabasePath(const std::string& path) { return path; }
    // Opens the case database file; on failure the reason goes to the error texts and the
    // utility is left without a database. A database the caller gave is let go, not closed.
    virtual bool OpenProject(const char* path);

    virtual int GetQueriedCount() { return m_pQuery ? m_pQuery->GetQueriedCount() : 0; }
    virtual bool IsOcrRescaleEnabled() { return false; }
    virtual double GetOcrRescaleDenominator() { return 300.0; }
    virtual double GetOcrRescaleNumerator() { return 300.0; }
    virtual bool RaisesDatabaseEvents() { return false; }
    virtual void ReportProgressValues(int a, int b, int c, int d);
    virtual void ReportProgress(int amount, const char* caption, const char* text);
    virtual void EndProgress();
    virtual int GetOldVersionCheckProgress() { return 100; }
    virtual int GetBundleInfoProgress() { return 100; }
    virtual int GetTranscriptProgress() { return 100; }
    virtual int GetStructureLineProgress() { return 1; }
    virtual int GetExhibitProgress() { return 1000; }
    virtual int GetFinishProgress() { return 200; }

    // Sends a 3900/11 for the item at once.
    void RaiseItemEvent(int32_t contentType, uint32_t itemId, const CString& guid);

    CKestrinDB* GetDatabase() { return GetDB(eDefaultUsage); }
    const std::string& GetProjectPath() const { return m_strProjectPath; }
    const std::string& GetExhibitsFolder() const { return m_strExhibitsFolder; }
    const std::string& GetTranscriptsFolder() const { return m_strTranscriptsFolder; }
    const std::string& GetOcrFolder() const { return m_strOcrFolder; }
    bool IsReady() const { return m_bReady; }
    size_t GetQueuedEventCount() const { return m_events.size(); }
    void SetBundleItems(std::vector<SBundleTranscriptItem>* items, int current)
    {
        m_pBundleItems = items;
        m_nBundleItem = current;
    }

    // The text imports (AddAsciiTranscript) run inside a creation of the whole case that puts
    // the transcripts' files on the disk itself before its last commit (see
    // CTranscriptImportJournal): null (the default) syncs each import's journal and file.
    void SetDeferredSyncs(CDeferredSyncs* deferred) { m_pDeferredSyncs = deferred; }
    // The pages each text import writes, kept there for a reader of the new transcript straight
    // after it; whole only when the case's file is the one this import wrote. Null keeps none.
    void KeepWrittenLines(SWrittenLines* into) { m_pWrittenLines = into; }

    // The database's link file: its path with the extension ".dud"; empty without a path.
    static std::string LinkFilePath(const std::string& databasePath);

    // For the tests of an import broken off: called with the name of each step of the
    // transcript imports before it begins ("body" or "copy", "conversion", "video", "working
    // file", "record", "entries", "note", "commit", "file", "end"). Null for none.
    using ImportStepHook = std::function<void(const char* step)>;
    static void SetImportStepHook(ImportStepHook hook);

protected:
    std::set<std::string> m_addedExhibitGuids;
    bool m_bOwnsProject = false;
    std::string m_strProjectPath;
    bool m_bReady = false;
    std::string m_strExhibitsFolder, m_strTranscriptsFolder, m_strOcrFolder;
    CTXAuxData* m_pCurrentAuxData = nullptr;
    IDataUtilityQueryInterface* m_pQuery = nullptr;
    IDataUtilityProgressInterface* m_pProgress = nullptr;
    std::vector<CKestrinDataUtilityEvent> m_events;
    std::vector<SBundleTranscriptItem>* m_pBundleItems = nullptr;
    int m_nBundleItem = 0;
    IPublishedExhibitImport* m_pExhibitImport = nullptr;
    CDeferredSyncs* m_pDeferredSyncs = nullptr;
    SWrittenLines* m_pWrittenLines = nullptr;

private:
    static void ImportStep(const char* step);
    // The item event of a transcript added from a file, queued until FlushEvents.
    void QueueTranscriptEvent(const CTranscriptRecord& record, uint32_t id, const std::string& guid, bool videoAdded);
    void Init();
    // The database this utility opened, closed and deleted; one it was given is only let go.
    void DropDatabase();
    int Percent(int progressRange, int percent) const;
    // The start of a text import: the imports that killed runs left in the case finished or
    // taken back, this one's journal made and its empty body file named and made in the user's
    // temporary folder. A retry of a killed import whose record was committed takes over its
    // GUID (retried). False (reported) when the journal or the body file cannot be made.
    bool BeginAsciiImport(CTranscriptImportJournal& journal, const std::string& source, std::string& guid,
                          bool& retried, IKestrinDataErrorInterface* errors);
    // Converts the text into the body file with the structure going to the auxiliary data; the
    // options are the caller's. False (reported) when the conversion fails.
    bool ConvertToBody(CKestrinTextToSvxConverter& converter, const std::string& source, const std::string& temp,
                       CTXAuxData& aux, IKestrinDataErrorInterface* errors);
    // The steps after the conversion that both text imports share: the transcript file made
    // whole under its working name, its record, structure entries and note in one
    // transaction, the file renamed into place, the item event. A retried import whose
    // transcript is in the case already only answers with it.
    bool FinishAsciiTranscript(CTranscriptImportJournal& journal, const std::string& guid, bool retried,
                               CTXAuxData& aux, const std::string& title, const char* noteText,
                               const COleDateTime& date, std::string& transcriptPath, std::string& transcriptGuid,
                               uint32_t& transcriptId, IExhibitCollection* exhibits,
                               IKestrinDataErrorInterface* errors, const std::function<void(int)>& step,
                               bool legacy);
    bool ReportAsciiFailure(IKestrinDataErrorInterface* errors, int kind, const char* detail, const CString& message,
                            bool log);

    std::shared_ptr<CKestrinDB> m_sharedDb;
    std::unique_ptr<CKestrinDB> m_ownedDb;
};
