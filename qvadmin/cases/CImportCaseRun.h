#pragma once
// The import run of the import case wizard's last page: one case file (single import) or every
// case of the batch list, one after the other, turned into a case database and case file at the
// destination and entered in the repository, with one result entry per outcome.
//
// Two threads meet here. The worker (Start) runs ImportSingleCase or ImportBatch, the
// converters and the copy; it reaches the page only by calls posted to the user-interface
// thread through IUIServices, which hold the run weakly, so a call posted for a run already
// destroyed is dropped. Every question the worker needs (the owner of a case, the reading of a
// case file's details with its messages, the owner lookup, the duplicate-name message) is
// asked on the user-interface thread while the worker waits. The run state is one atomic word;
// the three status texts are kept under the text lock.
//
// Roads by the source's kind: ".qvp" (and any other) the local-case copy, ".qvt" the
// older-generation project converter, ".zxl" the Kestrin project conversion. A kind whose
// converter is not installed ends with a warning entry naming it; nothing is made and a batch
// goes on. On every road the new case's intent is held by the run from before the copy or
// conversion until the case's record is entered, so a case killed on the way is whole or taken
// back by the next import there or the program's next start.
#include "fileutil/files/FolderOp.h"
#include "fileutil/progress/IProgress.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "foundation/text/LIdent.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "platform/mfc/COleDateTime.h"
#include "qvadmin/cases/ImportCaseUsers.h"
#include "qvadmin/cases/ImportChoiceDlgLogic.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CCase;
class CCreationIntent;
struct SImportCaseWizState;

// The page as the run drives it. Every call is made on the user-interface thread.
class IImportCaseRunView {
public:
    virtual ~IImportCaseRunView() = default;
    virtual void SetProgressRange(int upper) = 0;
    virtual void SetProgressPos(int position) = 0;
    virtual void SetStatusLines(const std::string& line1, const std::string& line2) = 0;
    // True: the result list (its rows rebuilt) in place of the bar, the animation and the status
    // lines; false the opposite.
    virtual void ShowResults(bool shown) = 0;
    virtual void StopAnimation() = 0;
    virtual void SetSheetTitle(const std::string& title) = 0;
    virtual void EnableCancel(bool enabled) = 0;
    // The wizard's buttons become Finish alone; Cancel is enabled again and hidden.
    virtual void ShowFinishOnly() = 0;
    virtual void EnableReportCheck() = 0;
    // The owner dialog of one batch case over the users; false when it was closed without a
    // choice (owner and flag unchanged).
    virtual bool AskCaseOwner(const CBatchImport1ALogic::UserMap& users, const std::string& caseTitle,
                              QVFC::LIdent& owner, bool& applyToAll) = 0;
};

class CImportCaseRun : public uicore::IProgress, public FolderOpUser {
public:
    enum ERunState { eRunning = 0, eStopRequested = 1, eStoppedByFailure = 2 };
    // Result entry kinds: error, warning, information.
    enum EKind { eKindError = 1, eKindWarning = 2, eKindInformation = 3 };

    // String-table messages the run shows.
    static constexpr unsigned kStrCaseNameTaken = 61516;
    static constexpr unsigned kStrCannotWriteReport = 61566;
    // The repository's code of an object that exists already.
    static constexpr int kErrorExists = 11;

    // Neither is owned; both outlive the run.
    CImportCaseRun(SImportCaseWizState& state, IImportCaseRunView& view);
    // Asks a running worker to stop, answers a question it waits for with "no answer" and waits
    // for it to end.
    ~CImportCaseRun() override;
    CImportCaseRun(const CImportCaseRun&) = delete;
    CImportCaseRun& operator=(const CImportCaseRun&) = delete;

    // The page's start: running flag on, the worker started with the batch or the single
    // import. Once only.
    void Start();

    // ---- the page's handlers (user-interface thread) ----
    // Cancel ("Stop Import"): while running, asks the run to stop ("Canceling Import...",
    // "Please Wait...", Cancel disabled). Answers whether the wizard may close: true only once
    // the run has finished.
    bool OnQueryCancel();
    // The end: waits for the worker, shows the outcome and the results, refreshes the created
    // cases and users in the document, and sets the wizard's finished flag.
    void OnFinished();
    void OnSetRange(int upper);
    void OnStep();
    // Moves the status texts into the two lines.
    void OnUpdateTexts();
    // Asks for the report file in the destination folder and writes it; false when cancelled or
    // not written.
    bool SaveImportReport();
    // "Batch Case Import Report", an empty line, then the result list's text export, written
    // character for character; false (with message 61566) when the file cannot be written.
    bool WriteImportReport(const std::string& path);

    // ---- the run functions (worker thread) ----
    bool ImportSingleCase();
    bool ImportBatch();
    bool AddImportedCase(const std::string& databaseName);
    bool AddBatchCase(const CCase& theCase, const std::string& databaseName);
    // Each non-null text replaces its status text; the lines follow on the user-interface thread.
    void SetStatusTexts(const char* a, const char* b, const char* c);
    void ShowResults(bool shown);

    static std::string StoppedSummary(int succeeded);
    static std::string CompletedSummary(int succeeded, int failed);

    // ---- the progress face as the converters and the copy see it ----
    void Update(int lower, int upper) override;
    bool Step(int count) override;
    bool StepOne(const char* text) override;
    void SetTitle(const char* text) override;
    void SetMessage(const char* text) override;

    // The folder operations' call-back: the run state out, "Copying: " or "Deleting: " and the
    // file's name as status text B, one step.
    void OnFolderOpFile(const char* path, int* answer) override { OnFileOperation(path, answer); }
    void OnFileOperation(const char* path, int* state);

    int GetRunState() const { return m_nRunState.load(); }
    bool IsRunning() const { return m_bRunning; }
    int GetPosition() const { return m_nPosition; }
    ProcInfoMgmt::CCaseProcInfoMgr& Results() { return m_results; }
    const std::vector<QVFC::LIdent>& CreatedCases() const { return m_createdCases; }
    const std::vector<QVFC::LIdent>& CreatedUsers() const { return m_createdUsers; }
    // The two lines as OnUpdateTexts shows them.
    std::string StatusLine1() const;
    std::string StatusLine2() const;

private:
    struct SQuestion;
    // Runs the call on the user-interface thread and waits for it; false when it did not run
    // (no user-interface thread, or the run is closing).
    bool RunOnUIThread(std::function<void()> call);
    // Queues the call for the user-interface thread without waiting.
    void Post(std::function<void(CImportCaseRun&)> call);
    void AddResult(uint32_t kind, const std::string& text);
    void SignalDone();
    // The database name of the new case by its road; raises CCXException on failure.
    std::string ConvertOrCopy(const std::string& source, const std::string& destination, int caseType, bool batch,
                              const CKestrinUserBase& caseUser, const CImportCaseUsers& owners);
    std::string ConvertTranscriptCase(const std::string& source, const std::string& destination, bool batch,
                                      const CKestrinUserBase& caseUser, const CImportCaseUsers& owners);
    std::string ConvertKestrinProject(const std::string& source, const std::string& destination, bool batch);
    std::string CopyLocalCase(const std::string& source, const std::string& destination,
                              const CKestrinUserBase& caseUser);
    // A repository entry: written (identifier appended) or, on a repository exception, logged,
    // 61516 shown for a taken name, the close requested, run state 2 and what this import made
    // removed.
    bool EnterCase(const QVFC::LString& name, const std::string& location, const QVFC::LString& comment,
                   const QVFC::LString& clientMatter, const std::string& databaseName, bool withDate);
    // Removes the case database, project file and case folder this import made.
    void RemoveMadeCase(const std::string& projectPath, const std::string& databaseName);
    // Holds the intent of the new case at the destination until its record is entered, what a
    // killed import there left taken back first (on the user-interface thread); raises when it
    // cannot be held. Null when the destination's folder is not there.
    CCreationIntent* HoldIntent(const std::string& destination);
    // Takes back what the intent of the case under way names and removes it; an intent the
    // user-interface thread does not take back stays for the next import at its destination.
    void DropIntent();
    bool DefineOwner(const QVFC::LIdent& owner, CKestrinUserBase& record);
    CBatchImport1ALogic::UserMap OwnerChoices() const;

    SImportCaseWizState& m_state;
    IImportCaseRunView& m_view;
    ProcInfoMgmt::CCaseProcInfoMgr m_results;

    std::atomic<int> m_nRunState{eRunning};
    bool m_bRunning = false; // user-interface thread only
    int m_nPosition = 0;     // user-interface thread only
    int m_nUpper = 0;

    mutable std::mutex m_textLock;
    std::string m_strA, m_strB, m_strC;

    std::string m_strServer;
    COleDateTime m_creationDate; // valid and zero at the start
    // The intent of the case under way (CCreationIntent.h), held from its copy or conversion
    // until its record is entered; worker thread only.
    std::unique_ptr<CCreationIntent> m_pIntent;
    std::vector<QVFC::LIdent> m_createdCases;
    std::vector<QVFC::LIdent> m_createdUsers;

    // The completion event: set by the worker as its last action.
    std::mutex m_doneLock;
    std::condition_variable m_doneCv;
    bool m_bDone = false;

    // Questions waiting on the user-interface thread.
    std::mutex m_questionLock;
    std::condition_variable m_questionCv;
    bool m_bClosing = false;
    std::shared_ptr<SQuestion> m_pPending;

    std::thread m_worker;
    std::shared_ptr<CImportCaseRun*> m_self;
};
