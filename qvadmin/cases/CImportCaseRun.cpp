/*
 * Imports one case or a list of cases on a worker thread, under the control of a wizard page.
 * Start launches ImportSingleCase or ImportBatch; each converts or copies the files, enters the
 * new case in the repository through EnterCase and ends with a posted OnFinished and SignalDone.
 * The worker reaches the page through Post, which does not wait, and RunOnUIThread, which does.
 * m_nRunState carries a stop request or a failure between the threads, and m_pIntent stands for
 * what has been made but not yet entered, so that DropIntent can take it back.
 */
#include "qvadmin/cases/CImportCaseRun.h"

#include "foundation/text/TextHelpers.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/Utf8.h"
#include "qvadmin/cases/CImportCaseWizPages.h"

#include "qvadmin/base/AdminCommandLog.h"
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "fileutil/progress/CMsgBoxPrompt.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/progress/ReportException.h"
#include "foundation/text/CStopWatch.h"
#include "foundation/text/LDate.h"
#include "foundation/text/TextHelpers.h"
#include "kestrindb/copies/LocalCaseToRepositoryCopy.h"
#include "legacyimport/projects/CKestrinProjectConverter.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"
#include "qvadmin/base/AdminDBUpgradeRules.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "qvadmin/cases/CaseCreationIntent.h"
#include "qvadmin/cases/CRepKestrinProjectConverter.h"
#include "qvadmin/cases/LegacyCaseDetails.h"
#include "qvadmin/cases/SImportCaseWizState.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbException.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

constexpr const char* kSourceName = "ImportCaseWizPage4";
constexpr const char* kSucceeded = "The case was successfully imported.";
constexpr const char* kUnknownError = "Unknown error.";
constexpr int kCancelledKind = 7; // the copy's "Operation cancelled."
constexpr size_t kFrameworkTextLimit = 2047;

// Gives the extension in lower case without its dot, or an empty text. A dot before the last
// separator belongs to a folder: "/old.d/Smith" gives nothing, "/old.d/Smith.QVT" gives "qvt".
// ImportSingleCase chooses its road by comparing the result with lower-case texts.
std::string ExtensionOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return {};
    return QVFC::LowerCase(path.substr(dot + 1));
}

// The file's name without folder and extension; either separator counts.
std::string BaseNameOf(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    // A dot in first place does not start an extension: ".qvs" stays whole, while "Smith.v2.qvt"
    // becomes "Smith.v2".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// Ends a conversion with a text meant for the person. The exception leaves the road method and is
// caught in ImportSingleCase or ImportBatch, which add a result for it and then call DropIntent.
[[noreturn]] void Raise(const std::string& text)
{
    ThrowCXExceptionFn(3, text.c_str(), kSourceName, __LINE__, "%s", "");
}

// "[ <path> ]" followed by the rest; the path stays data.
std::string Bracketed(const std::string& path, const char* rest)
{
    return "[ " + path + " ]" + rest;
}

// The import's upgrade call-back: it never asks, and the upgrade's progress goes to the run's
// detail text, since the worker opens no window.
class CImportRunUpgradeCallBack : public CAdminKestrinDBUpgradeImportCallBack_UI {
public:
    CImportRunUpgradeCallBack(std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules, CImportCaseRun& run)
        : CAdminKestrinDBUpgradeImportCallBack_UI(std::move(rules)), m_run(run)
    {
    }
    // Goes past the direct parent to CBaseKestrinDBUpgradeCallBack, as StartProgress, SetStatus
    // and SetSubTaskStatus below do, so the parent's own versions do not run on the worker. An
    // exception is logged and becomes false here, so it does not travel further through the
    // upgrade.
    bool Upgrade(KestrinDBUpgradeCallBacks::ICaseDatabaseForUpgrade* database) override
    {
        try {
            return KestrinDBUpgradeCallBacks::CBaseKestrinDBUpgradeCallBack::Upgrade(database);
        } catch (const CCXException& e) {
            LogCXException(e, __FILE__, __LINE__);
        } catch (const std::exception& e) {
            LogMFCException(e, __FILE__, __LINE__);
        }
        return false;
    }
    void StartProgress(const int total) override
    {
        KestrinDBUpgradeCallBacks::CBaseKestrinDBUpgradeCallBack::StartProgress(total);
    }
    void SetStatus(const std::string& text) override
    {
        KestrinDBUpgradeCallBacks::CBaseKestrinDBUpgradeCallBack::SetStatus(text);
        // The nulls leave the first two lines as the run set them. Status and sub-task status
        // share the third, so the later of the two replaces the earlier.
        m_run.SetStatusTexts(nullptr, nullptr, text.c_str());
    }
    // The run's bar has a range of its own, so the upgrade's steps do not move it.
    void StepProgress(int) override {}
    void SetSubTaskStatus(const std::string& text) override
    {
        KestrinDBUpgradeCallBacks::CBaseKestrinDBUpgradeCallBack::SetSubTaskStatus(text);
        m_run.SetStatusTexts(nullptr, nullptr, text.c_str());
    }

private:
    // Not owned. CopyLocalCase makes the call-back on the worker, which the run's destructor
    // joins, so the run is still there while the copy uses it.
    CImportCaseRun& m_run;
};

} // namespace

// One question asked on the user-interface thread. The posted call holds a guard whose end
// marks the question answered, so a call that is dropped unrun never leaves the worker waiting.
struct CImportCaseRun::SQuestion {
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    // True only when the call came to its end; done without ran means that it was dropped or that
    // the run is closing.
    bool ran = false;
    // The first answer stands. After a call that ran, the guard's end calls Finish(false) as well,
    // and without the check of done that could turn ran back to false before the worker reads it.
    void Finish(bool hasRun)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (done)
            return;
        ran = hasRun;
        done = true;
        cv.notify_all();
    }
};

// m_self holds a pointer to the run, not the run itself. Posted calls carry a weak reference to it
// and find it expired once the destructor has reset it.
CImportCaseRun::CImportCaseRun(SImportCaseWizState& state, IImportCaseRunView& view)
    : m_state(state), m_view(view), m_self(std::make_shared<CImportCaseRun*>(this))
{
}

// The order matters. The run state tells a copy or converter to stop at its next step; m_bClosing
// refuses new questions, and finishing the pending one frees a worker that waits for an answer.
// Only then can the join end. m_self goes last, because the worker still reads it in Post and
// RunOnUIThread until it has been joined.
CImportCaseRun::~CImportCaseRun()
{
    m_nRunState = eStopRequested;
    {
        std::lock_guard<std::mutex> hold(m_questionLock);
        m_bClosing = true;
        if (m_pPending)
            m_pPending->Finish(false);
    }
    if (m_worker.joinable())
        m_worker.join();
    m_self.reset();
}

// Does nothing while an earlier worker has not been joined, which OnFinished or the destructor
// does. The flags are set before the thread exists, so that OnFinished cannot take an old m_bDone
// for the end of this run.
void CImportCaseRun::Start()
{
    if (m_worker.joinable())
        return;
    m_bRunning = true;
    {
        std::lock_guard<std::mutex> hold(m_doneLock);
        m_bDone = false;
    }
    const bool batch = m_state.batch;
    m_worker = std::thread([this, batch] {
        if (batch)
            ImportBatch();
        else
            ImportSingleCase();
    });
}

// ---- threads ----

void CImportCaseRun::Post(std::function<void(CImportCaseRun&)> call)
{
    // The call is sent off without waiting and is dropped when there is no user interface. One
    // that comes up after the run has ended finds the weak reference expired and does nothing.
    // Locking that reference shows that the run exists but does not keep it alive, so the run must
    // be destroyed on the thread that runs these calls.
    IUIServices* ui = GetUIServices();
    if (!ui)
        return;
    std::weak_ptr<CImportCaseRun*> weak = m_self;
    ui->PostToUIThread([weak, call = std::move(call)] {
        if (auto self = weak.lock())
            call(**self);
    });
}

// Runs call on the user-interface thread and blocks the worker until the question is answered.
// True means that call ran to its end. False means no user interface, a failed post, a dropped
// call or a closing run, and what call should have filled in then keeps its starting value, so
// callers initialise it to the failing case. The blocking is what lets them capture their locals
// by reference.
bool CImportCaseRun::RunOnUIThread(std::function<void()> call)
{
    IUIServices* ui = GetUIServices();
    if (!ui)
        return false;
    auto question = std::make_shared<SQuestion>();
    {
        // The destructor sets m_bClosing under this same lock, so either it finds the question in
        // m_pPending and finishes it, or the question is not asked at all.
        std::lock_guard<std::mutex> hold(m_questionLock);
        if (m_bClosing)
            return false;
        m_pPending = question;
    }
    struct SGuard {
        explicit SGuard(std::shared_ptr<SQuestion> asked) : question(std::move(asked)) {}
        SGuard(const SGuard&) = delete;
        SGuard& operator=(const SGuard&) = delete;
        ~SGuard() { question->Finish(false); }
        std::shared_ptr<SQuestion> question;
    };
    auto guard = std::make_shared<SGuard>(question);
    std::weak_ptr<CImportCaseRun*> weak = m_self;
    const bool posted = ui->PostToUIThread([weak, guard, call = std::move(call)] {
        // The destructor may have released the worker already, and the locals that call refers to
        // may be gone with it. So call must not run when the run has expired or is closing.
        auto self = weak.lock();
        if (!self)
            return;
        {
            std::lock_guard<std::mutex> hold((*self)->m_questionLock);
            if ((*self)->m_bClosing)
                return;
        }
        call();
        guard->question->Finish(true);
    });
    // From here the posted function holds the only guard. If it is thrown away unrun, the guard's
    // destructor finishes the question and ends the wait below; a reference kept here would leave
    // the worker waiting for ever.
    guard.reset();
    bool ran = false;
    if (posted) {
        std::unique_lock<std::mutex> wait(question->lock);
        question->cv.wait(wait, [&] { return question->done; });
        ran = question->ran;
    }
    // The question's own lock has been released by now. The destructor takes m_questionLock first
    // and the question's lock inside it, so holding them here in the opposite order could
    // deadlock.
    std::lock_guard<std::mutex> hold(m_questionLock);
    if (m_pPending == question)
        m_pPending.reset();
    return ran;
}

// The worker's last act in both runs. OnFinished waits for the flag before it joins; setting it
// under m_doneLock makes sure that the waiting thread does not miss the change.
void CImportCaseRun::SignalDone()
{
    std::lock_guard<std::mutex> hold(m_doneLock);
    m_bDone = true;
    m_doneCv.notify_all();
}

// ---- texts and progress ----

void CImportCaseRun::SetStatusTexts(const char* a, const char* b, const char* c)
{
    {
        // A null keeps a line as it is and an empty text clears it: (nullptr, "Success.", nullptr)
        // changes only the second. The three are stored together, so the reader does not see half
        // of a change.
        std::lock_guard<std::mutex> hold(m_textLock);
        if (a)
            m_strA = a;
        if (b)
            m_strB = b;
        if (c)
            m_strC = c;
    }
    // The posted call carries no text. It reads what is stored when it runs, so after a quick
    // series of changes the page shows the latest.
    Post([](CImportCaseRun& run) { run.OnUpdateTexts(); });
}

std::string CImportCaseRun::StatusLine1() const
{
    std::lock_guard<std::mutex> hold(m_textLock);
    return m_strA;
}

// Joins the second text and the detail into one line: "Copying: Smith" with the detail "page 2"
// gives "Copying: Smith (page 2)", and without a detail the second text stands alone.
std::string CImportCaseRun::StatusLine2() const
{
    std::lock_guard<std::mutex> hold(m_textLock);
    return m_strC.empty() ? m_strB : m_strB + " (" + m_strC + ")";
}

void CImportCaseRun::OnUpdateTexts()
{
    m_view.SetStatusLines(StatusLine1(), StatusLine2());
}

void CImportCaseRun::ShowResults(bool shown)
{
    Post([shown](CImportCaseRun& run) { run.m_view.ShowResults(shown); });
}

// Runs on the user-interface thread. In a running import a new range starts the bar at 0. Once a
// stop or failure is noted, the view's range is left alone and the bar is put at upper, from where
// OnStep counts down: a range of 5 then goes 5, 4, 3 and so on, and stops at 0.
void CImportCaseRun::OnSetRange(int upper)
{
    if (m_nRunState == eRunning) {
        m_nUpper = upper;
        m_view.SetProgressRange(upper);
        m_nPosition = 0;
    } else {
        m_nPosition = upper;
    }
    m_view.SetProgressPos(m_nPosition);
}

void CImportCaseRun::OnStep()
{
    // While a stop is under way the bar runs back.
    if (m_nRunState == eRunning)
        ++m_nPosition;
    else if (m_nPosition > 0)
        --m_nPosition;
    m_view.SetProgressPos(m_nPosition);
}

// A batch ignores the range of a single copy or conversion, because ImportBatch has set the bar to
// the number of cases.
void CImportCaseRun::Update(int, int upper)
{
    if (!m_state.batch)
        Post([upper](CImportCaseRun& run) { run.OnSetRange(upper); });
}

// The result is how a converter or copy learns of a stop: false as soon as the state is no longer
// eRunning, whether the person cancelled or an entry failed. A batch gets the same answer, only
// its bar is not moved from here.
bool CImportCaseRun::Step(int count)
{
    if (m_nRunState != eRunning)
        return false;
    // One posted call for the whole count: a converter may step by many at once.
    if (!m_state.batch && count > 0)
        Post([count](CImportCaseRun& run) {
            for (int i = 0; i < count; ++i)
                run.OnStep();
        });
    return true;
}

bool CImportCaseRun::StepOne(const char*)
{
    return Step(1);
}

// In a batch the first line holds the total number of cases, so the title goes one line lower and
// clears the detail. In a single import it takes the first line and clears the other two.
void CImportCaseRun::SetTitle(const char* text)
{
    const char* shown = text ? text : "";
    if (m_state.batch)
        SetStatusTexts(nullptr, shown, "");
    else
        SetStatusTexts(shown, "", "");
}

// One level below SetTitle: the detail in a batch, the second line in a single import, where the
// first line is blanked as well.
void CImportCaseRun::SetMessage(const char* text)
{
    const char* shown = text ? text : "";
    if (m_state.batch)
        SetStatusTexts(nullptr, nullptr, shown);
    else
        SetStatusTexts("", shown, "");
}

void CImportCaseRun::OnFileOperation(const char* path, int* state)
{
    // Read once, so that the state handed back and the text shown agree even when a stop is
    // requested in between. After a stop the file operations are those that undo the copy, hence
    // "Deleting: ".
    const int runState = m_nRunState;
    if (state)
        *state = runState;
    const std::string text =
        (runState == eRunning ? "Copying: " : "Deleting: ") + BaseNameOf(path ? path : "");
    SetStatusTexts(nullptr, text.c_str(), nullptr);
    Post([](CImportCaseRun& run) { run.OnStep(); });
}

void CImportCaseRun::AddResult(uint32_t kind, const std::string& text)
{
    const ProcInfoMgmt::CDetailedProcessInformation entry(text, kind, text);
    m_results.Add(&entry);
}

// ---- the roads ----

std::string CImportCaseRun::ConvertOrCopy(const std::string& source, const std::string& destination, int caseType,
                                          bool batch, const CKestrinUserBase& caseUser,
                                          const CImportCaseUsers& owners)
{
    // Anything that is neither a transcript case nor a project counts as a local case and is
    // copied. Each road gives the name of the new database, which EnterCase stores as the catalog,
    // and reports failure by an exception.
    switch (caseType) {
    case CCase::eTranscript: return ConvertTranscriptCase(source, destination, batch, caseUser, owners);
    case CCase::eKestrinProject: return ConvertKestrinProject(source, destination, batch);
    default: return CopyLocalCase(source, destination, caseUser);
    }
}

// Makes a case from a transcript-based one and keeps its creation date for EnterCase. m_strServer
// must have been set by the calling run. Each failure code becomes a text for the person; where
// the wording differs, a batch names the source, since several cases share one list of results,
// and a single import names the destination.
std::string CImportCaseRun::ConvertTranscriptCase(const std::string& source, const std::string& destination,
                                                  bool batch, const CKestrinUserBase& caseUser,
                                                  const CImportCaseUsers& owners)
{
    std::unique_ptr<IQVProjectConverter> converter =
        NewQVProjectConverter(kProjectConverterDtd, kProjectConverterDtdType, &m_results);
    if (!converter)
        Raise("Transcript-based cases (\".qvt\") cannot be imported: no converter for them is installed.");
    // HoldIntent gives null when the destination's folder is missing, and the converter then
    // refuses the destination itself. If the converter does not accept the run's intent, m_pIntent
    // is empty from here on, and EnterCase removes a case it could not enter through
    // RemoveMadeCase instead.
    if (CCreationIntent* intent = HoldIntent(destination); intent && !converter->SetCreationIntent(intent))
        DropIntent(); // a converter that keeps an intent of its own
    std::string projectFile;
    const HRESULT result = converter->ConvertSecure(m_strServer, source, destination, true, false, "", "", projectFile,
                                                    nullptr, owners.Map(), owners.Users(),
                                                    static_cast<uint32_t>(caseUser.GetUserId()), true, nullptr, this);
    if (result < 0) {
        // Checked before the general text at the end, as are the codes below: what is not
        // recognised ends as "Unknown Error".
        if (result == CS_E_INVALID_VERSION)
            Raise(Bracketed(source, " is an invalid or unexpected version."));
        if (batch && result == HRESULT_FROM_WIN32(ERROR_FILE_EXISTS))
            Raise(Bracketed(source, " has the same name as a case already in the destination. Import the case "
                                    "individually and change the destination case file name."));
        // A case made at the destination after the wizard checked it.
        if (result == HRESULT_FROM_WIN32(ERROR_FILE_EXISTS))
            Raise("A case already stands at " + Bracketed(destination, ". Choose another destination or case file "
                                                                         "name."));
        if (result == NTE_NOT_FOUND)
            Raise(batch ? Bracketed(source, " does not exist")
                        : "The file " + Bracketed(destination, " could not be accessed."));
        Raise("Unknown Error");
    }
    m_creationDate = converter->GetCreationDate();
    return converter->GetCatalog();
}

// Makes a case from a project through the installed conversion. Unlike the transcript road it
// takes no case user, as the project brings users of its own; the converter may add them to the
// repository. It sets no creation date.
std::string CImportCaseRun::ConvertKestrinProject(const std::string& source, const std::string& destination, bool batch)
{
    std::unique_ptr<IKestrinProjectConversion> conversion = NewKestrinProjectConversion();
    if (!conversion)
        Raise("Kestrin projects (\".zxl\") cannot be imported: no converter for them is installed.");
    if (CCreationIntent* intent = HoldIntent(destination); intent && !conversion->SetCreationIntent(intent))
        DropIntent(); // a conversion that keeps an intent of its own
    CAdminDoc* doc = m_state.document;
    // Without an open document the converter gets an empty factory builder and an empty business
    // id instead of a null access.
    CRepKestrinProjectConverter converter(doc ? doc->GetFactoryBuilder() : QVFC::TPtr<QVDB::IFactoryBuilder>(),
                                          doc ? doc->m_businessId : QVFC::LIdent(), conversion->GetCaseUsers());
    // The library's dialog runs on the user-interface thread; asked through the run's questions,
    // a wizard closed meanwhile releases this thread instead of waiting on it.
    conversion->SetLibraryCall([this](const std::function<bool()>& call) {
        // Without user-interface services there is no thread to ask, so the call runs right here.
        if (!GetUIServices())
            return call();
        bool converted = false;
        // Both parts are needed: a call that was dropped counts as not converted, and one that ran
        // counts by its own answer.
        return RunOnUIThread([&] { converted = call(); }) && converted;
    });
    const HRESULT result = conversion->Convert(converter, source, destination, m_strServer, true, this);
    // The users it added stay, also when the conversion failed afterwards.
    for (const QVFC::LIdent& user : converter.GetCreatedUsers())
        m_createdUsers.push_back(user);
    if (result < 0) {
        if (result == HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED))
            Raise(conversion->GetNotSupportedText());
        if (batch)
            Raise(conversion->GetErrorText());
        if (result == CS_E_INVALID_VERSION)
            Raise(Bracketed(source, " is an invalid or unexpected version."));
        if (result == NTE_NOT_FOUND)
            Raise("The file " + Bracketed(destination, " could not be accessed."));
        Raise("Unknown Error");
    }
    return conversion->GetCatalog();
}

// Copies a local case to the server, upgrading its database on the way if the rules ask for it.
// The run itself is the copy's progress, so a false from Step can end it; a cancelled copy reaches
// ImportBatch as an exception of kind kCancelledKind.
std::string CImportCaseRun::CopyLocalCase(const std::string& source, const std::string& destination,
                                          const CKestrinUserBase& caseUser)
{
    HoldIntent(destination);
    auto rules = std::make_shared<CAdminDBUpgradeRulesForLocalKestrinDBAccess>();
    auto callback = std::make_shared<CImportRunUpgradeCallBack>(rules, *this);
    CLocalCaseToRepositoryCopy copy(m_strServer, destination, source, caseUser, this);
    // The intent may be null here, when HoldIntent found no destination folder.
    copy.DoCopy(true, callback, m_pIntent.get());
    m_creationDate = copy.GetCreationDate();
    // What the upgrade had to say becomes a warning beside the case's result; it does not make the
    // import fail.
    if (!callback->GetMessageText().empty())
        AddResult(eKindWarning, callback->GetMessageText());
    return copy.GetDatabaseName();
}

// Prepares the destination and notes the import there before anything is made. Each road calls it
// first. The result is owned by m_pIntent; null is no failure but means that the destination's
// folder, such as "/cases" for "/cases/Smith.qvs", does not exist.
CCreationIntent* CImportCaseRun::HoldIntent(const std::string& destination)
{
    // What an import killed at this destination left (a database, a case file, a folder, a
    // record) goes before the destination can be refused for it. A destination folder that is
    // not there the copy and the converters refuse.
    std::error_code present;
    if (!std::filesystem::is_directory(std::filesystem::path(destination).parent_path(), present))
        return nullptr;
    auto intent = std::make_unique<CCreationIntent>(destination);
    std::string error;
    bool cleared = false;
    CAdminDoc* doc = m_state.document;
    // Clearing uses the document, so it runs on its thread. The intent is still a local here: if
    // the question is dropped or the clearing fails, Raise leaves m_pIntent untouched, and the
    // DropIntent that follows has nothing to take back.
    if (!RunOnUIThread([&] { cleared = CaseCreationIntent::TakeAndClear(*intent, doc, error); }))
        Raise("The import was closed before its case was made.");
    if (!cleared)
        Raise(error);
    m_pIntent = std::move(intent);
    return m_pIntent.get();
}

// Fills record for the given user. A question that was not asked leaves defined false, so a
// closing run looks like an unknown owner and the caller does not use the record.
bool CImportCaseRun::DefineOwner(const QVFC::LIdent& owner, CKestrinUserBase& record)
{
    // The lookup goes through the document's cache, which belongs to the user-interface thread.
    bool defined = false;
    CAdminDoc* doc = m_state.document;
    RunOnUIThread([&] { defined = ImportCaseUsers::DefineKestrinUser(doc, owner, &record); });
    return defined;
}

// Reads the document's user map, so ImportBatch calls it through RunOnUIThread. Without a document
// the choice is empty.
CBatchImport1ALogic::UserMap CImportCaseRun::OwnerChoices() const
{
    CBatchImport1ALogic::UserMap users;
    if (CAdminDoc* doc = m_state.document)
        for (const auto& [ident, entry] : doc->m_mapUsers)
            users.emplace(ident, ImportChoice::SOwnerChoice{ident, std::string(entry.m_strDisplayName.c_str())});
    return users;
}

// ---- the repository entry ----

bool CImportCaseRun::EnterCase(const QVFC::LString& name, const std::string& location, const QVFC::LString& comment,
                               const QVFC::LString& clientMatter, const std::string& databaseName, bool withDate)
{
    // Enters a finished case in the repository and settles its intent. The steps keep to one
    // order: note the record in the intent, create the record, finish the intent. An import that
    // dies between them thus leaves an intent from which the next import at the same place can
    // clear up. On a repository failure the files and database are taken back and the whole run is
    // stopped; other exceptions go on to the caller.
    CAdminDoc* doc = m_state.document;
    QVDB::SCaseEntry entry;
    entry.m_strName = name;
    entry.m_strLocation = location;
    entry.m_strComment = comment;
    entry.m_strClientRef = clientMatter;
    entry.m_nState = m_state.managed ? 0 : QVDB::ICase::kOpenToAll;
    entry.m_strCatalog = databaseName;
    QVFC::LDate created(static_cast<int64_t>(0));
    // The date is turned to years since 1900 and months from 0, so 9 March 2015 becomes 115, 2, 9.
    // An earlier year would be negative and is passed over, as is an invalid date; created then
    // stays at zero.
    if (withDate && m_creationDate.GetStatus() == COleDateTime::valid && m_creationDate.GetYear() >= 1900)
        created = QVFC::LDate(m_creationDate.GetYear() - 1900, m_creationDate.GetMonth() - 1, m_creationDate.GetDay(),
                              m_creationDate.GetHour(), m_creationDate.GetMinute(), m_creationDate.GetSecond());
    try {
        if (!doc)
            QVDB::ThrowMiscEx("CImportCaseRun::EnterCase", 0, "No repository is open.");
        // The document's connection and caches belong to the user-interface thread (its list
        // refresh runs there, also under the wizard's modal loop), so the entry is written there.
        QVFC::LIdent id;
        // An exception must not leave the posted call, where the worker could not catch it. It is
        // kept here and thrown again on the worker, so that the catch below sees the repository's
        // own error.
        std::exception_ptr failure;
        // The case is made, its record not yet entered: the intent still names all of it.
        CCorvantisDBCreator::ReachedStep("import made");
        if (m_pIntent && !CaseCreationIntent::NoteRecord(*m_pIntent, name, location))
            QVDB::ThrowMiscEx("CImportCaseRun::EnterCase", 0, "The new case could not be noted.");
        const bool entered = RunOnUIThread([&] {
            try {
                id = doc->CreateCase(entry, withDate, created);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        // Tested before entered, because a call that caught an exception still ran to its end and
        // counts as entered.
        if (failure)
            std::rethrow_exception(failure);
        if (!entered)
            QVDB::ThrowMiscEx("CImportCaseRun::EnterCase", 0, "The import was closed before its case was entered.");
        if (id.IsEmpty())
            QVDB::ThrowMiscEx("CImportCaseRun::EnterCase", 0, "The repository gave no new case.");
        // Remembered for OnFinished, which refreshes these cases in the document on the
        // user-interface thread.
        m_createdCases.push_back(id);
        CCorvantisDBCreator::ReachedStep("import record");
        // The case is now in the repository. Finishing and dropping the intent here turns the
        // DropIntent at the end of the run into a no-op, which would otherwise remove a good case.
        if (m_pIntent) {
            m_pIntent->Finish();
            m_pIntent.reset();
        }
        return true;
    } catch (const QVDB::Exception& e) {
        CXLogPPErrorF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
        if (e.ErrorCode() == kErrorExists)
            RunOnUIThread([] { CMsgBoxPrompt(kStrCaseNameTaken, XMB_OK | XMB_ICONEXCLAMATION).Show(); });
        if (doc)
            doc->RequestClose();
        // Also ends a batch: ImportBatch leaves its loop after this case, and OnFinished reports
        // the import as stopped.
        m_nRunState = eStoppedByFailure;
        // Without its entry the case would only block the next import of the same file.
        if (m_pIntent)
            DropIntent();
        else
            RemoveMadeCase(location, databaseName);
        return false;
    }
}

// Takes back what the current import has made. The runs call it after each road, whatever the
// outcome, since EnterCase has already let go of the intent of a case that was entered.
void CImportCaseRun::DropIntent()
{
    if (!m_pIntent)
        return;
    // The record's removal and the catalog's check go through the document, on its thread.
    CAdminDoc* doc = m_state.document;
    bool gone = false;
    // When the question is dropped, gone stays false. The leftovers are then only logged, and the
    // next HoldIntent at the same destination clears them. The intent object goes in either case,
    // so the next case of a batch starts without one.
    RunOnUIThread([&] { gone = m_pIntent->TakeBack(CaseCreationIntent::ThroughDocument(doc)); });
    if (!gone)
        CXLogPPErrorF("What the import into '%s' made stays for the next import there.", m_pIntent->Target().c_str());
    m_pIntent.reset();
}

// The way back for a case without an intent of the run, when a converter kept its own or
// HoldIntent gave none. It needs the database's name, which EnterCase has from the road.
void CImportCaseRun::RemoveMadeCase(const std::string& projectPath, const std::string& databaseName)
{
    // The removal may report to the person, so it runs on the user-interface thread.
    const std::string server = m_strServer;
    if (!RunOnUIThread([&] {
            CCaseManagement::DeleteQuorvaneProject(projectPath.c_str(), databaseName.c_str(), server.c_str());
        }))
        CXLogPPErrorF("The imported case '%s' could not be removed.", projectPath.c_str());
}

// The single import uses what was chosen in the wizard, name, comment and client matter included,
// and passes on the creation date that the road has found.
bool CImportCaseRun::AddImportedCase(const std::string& databaseName)
{
    return EnterCase(m_state.finalName, m_state.destination, m_state.finalComments, m_state.finalClientMatter,
                     databaseName, true);
}

// Takes its texts from the target case that ImportBatch has put together, not from the wizard, and
// enters no creation date.
bool CImportCaseRun::AddBatchCase(const CCase& theCase, const std::string& databaseName)
{
    return EnterCase(theCase.GetDisplayName(), theCase.GetSourcePath(), theCase.GetComment(),
                     theCase.GetClientMatter(), databaseName, false);
}

// ---- the runs ----

bool CImportCaseRun::ImportSingleCase()
{
    // The worker's body for one case. The owner is looked up first, then the road is chosen by the
    // file's extension, and the new database is entered. Each way out posts OnFinished and calls
    // SignalDone, because OnFinished waits for that signal.
    const std::string source = m_state.sourcePath;
    const std::string destination = m_state.destination;
    ShowResults(false);
    // A Kestrin project's case file holds no name: its case is named on the destination's page.
    const std::string caseName = m_state.caseName.empty() ? m_state.finalName : m_state.caseName;
    m_results.SetCurrentCase(source, caseName);
    QVFC::CStopWatch watch("Project Import for " + source, true);
    AdminLog::CCommandLine line("Import case", {caseName, source});
    m_nRunState = eRunning;
    CAdminDoc* doc = m_state.document;
    QVDB::SConnect* connect = doc ? doc->GetSConnect() : nullptr;
    m_strServer = connect ? connect->GetFormattedHost(true, true) : std::string();

    const std::string kind = ExtensionOf(source);
    const bool converted = kind == "qvt" || kind == "zxl";
    CKestrinUserBase caseUser;
    // A project needs no owner from the wizard, as its conversion handles the users. For the other
    // kinds an unknown owner ends the run before anything is made, so there is nothing to take
    // back.
    if (kind != "zxl" && !DefineOwner(m_state.owner, caseUser)) {
        m_nRunState = eStoppedByFailure;
        Post([](CImportCaseRun& run) { run.OnFinished(); });
        SignalDone();
        return false;
    }

    bool result = false;
    try {
        m_createdCases.clear();
        m_createdUsers.clear();
        CImportCaseUsers owners;
        std::string databaseName;
        if (converted) {
            SetStatusTexts(("Importing case '" + caseName + "'").c_str(), "", "");
            // The run's own three steps: begun, converted, entered. A plain copy skips them, and
            // its progress comes from Update and Step.
            Post([](CImportCaseRun& run) { run.OnSetRange(3); });
            Post([](CImportCaseRun& run) { run.OnStep(); });
            owners.Add(caseUser);
            const int caseType = kind == "zxl" ? CCase::eKestrinProject : CCase::eTranscript;
            databaseName = ConvertOrCopy(source, destination, caseType, false, caseUser, owners);
            Post([](CImportCaseRun& run) { run.OnStep(); });
            SetStatusTexts(nullptr, "Writing case information in the repository.", nullptr);
        } else {
            databaseName = CopyLocalCase(source, destination, caseUser);
        }
        // EnterCase has set the run state when this is false, so OnFinished shows "Import Stopped"
        // without further work here.
        result = AddImportedCase(databaseName);
        if (result) {
            if (converted) {
                Post([](CImportCaseRun& run) { run.OnStep(); });
                SetStatusTexts(nullptr, "Success.", nullptr);
            }
            AddResult(eKindInformation, kSucceeded);
            line.Done();
        }
    } catch (const CCXException& e) {
        AddResult(eKindWarning, e.Text());
        result = false;
    } catch (...) {
        AddResult(eKindWarning, kUnknownError);
        result = false;
    }
    // A case that was not entered is taken back.
    DropIntent();
    ShowResults(true);
    // May run before SignalDone below. That does no harm, because OnFinished waits for m_bDone and
    // joins the worker before it reads the results.
    Post([](CImportCaseRun& run) { run.OnFinished(); });
    SignalDone();
    return result;
}

// The worker's body for a list of cases, taken in order. Each case has its own try block, so a
// failed conversion is noted in the list and the next case follows; only a stop request, a failed
// repository entry or a closing page ends the loop early. A case that a stop left undone gets no
// status and so counts neither as succeeded nor as failed.
bool CImportCaseRun::ImportBatch()
{
    CBatchImportStatus& list = m_state.batchStatus;
    const int count = list.GetCount();
    ShowResults(false);
    const std::string total = count == 1
                                  ? std::string("There is just one case to be batch imported.")
                                  : "There are a total of " + std::to_string(count) + " cases to be batch imported.";
    SetStatusTexts(total.c_str(), "", "");
    Post([count](CImportCaseRun& run) { run.OnSetRange(count); });
    m_nRunState = eRunning;
    // Turns false when the person applies one owner to all remaining cases; owner and caseUser
    // then keep that choice.
    bool prompt = true;
    m_createdCases.clear();
    m_createdUsers.clear();
    CAdminDoc* doc = m_state.document;
    QVDB::SConnect* connect = doc ? doc->GetSConnect() : nullptr;
    m_strServer = connect ? connect->GetFormattedHost(true, true) : std::string();

    CKestrinUserBase caseUser;
    CImportCaseUsers owners;
    // One owner for all is looked up once, before the loop. With a question for each case the
    // lookup waits for the answer.
    if (m_state.ownerMode == SImportCaseWizState::eOneOwnerForAll && DefineOwner(m_state.owner, caseUser))
        owners.Add(caseUser);
    QVFC::LIdent owner = m_state.owner;
    // The choices are read once for the whole batch, so each question offers the same users. In
    // the other owner modes the map stays empty and the user-interface thread is not asked.
    const CBatchImport1ALogic::UserMap choices = m_state.ownerMode == SImportCaseWizState::ePromptEachCase
                                                     ? [&] {
                                                           CBatchImport1ALogic::UserMap users;
                                                           RunOnUIThread([&] { users = OwnerChoices(); });
                                                           return users;
                                                       }()
                                                     : CBatchImport1ALogic::UserMap();

    for (int i = 0; i < count; ++i) {
        try {
            const std::string path = list.GetPathAt(i);
            CCase theCase(path);
            theCase.SetDocument(doc);
            const std::string number = std::to_string(i + 1);
            const std::string current =
                "Currently importing case number " + number + ": '" + theCase.GetFileTitle() + "'";
            SetStatusTexts(nullptr, current.c_str(), "Translating case properties.");
            m_results.SetCurrentCase(theCase.GetFolder(), theCase.GetFileTitle());

            // The reading may tell the person about the file, so it runs on the user-interface
            // thread.
            bool read = false;
            // Two answers are kept apart: asked tells whether the reading took place, read whether
            // it succeeded. Only a reading that took place may mark the case as failed.
            const bool asked = RunOnUIThread([&] {
                try {
                    read = LegacyCaseDetails::ReadCaseDetails(theCase);
                } catch (...) {
                    ReportCurrentException();
                }
            });
            if (!asked) {
                // The page is closing (or there is no user-interface thread): the rest stays
                // as it was, to be offered again.
                break;
            }
            // No intent is held yet at this point, so going on to the next case leaves nothing
            // behind.
            if (!read) {
                list.SetStatusAt(i, CBatchImportStatus::eFailed, "Unable to translate case properties.");
                AddResult(eKindError, "Unable to translate case properties.");
                Post([](CImportCaseRun& run) { run.OnStep(); });
                continue;
            }

            if (prompt && theCase.GetCaseType() != CCase::eKestrinProject &&
                m_state.ownerMode == SImportCaseWizState::ePromptEachCase) {
                // The question starts from the owner of the case before. Without an answer that
                // owner stays.
                QVFC::LIdent chosen = owner;
                bool applyToAll = false;
                bool answered = false;
                RunOnUIThread(
                    [&] { answered = m_view.AskCaseOwner(choices, theCase.GetFileTitle(), chosen, applyToAll); });
                if (answered) {
                    if (applyToAll)
                        prompt = false;
                    owner = chosen;
                    if (DefineOwner(owner, caseUser))
                        owners.Add(caseUser);
                }
            }

            QVFC::CStopWatch watch("Project Import for " + theCase.GetDisplayName(), true);
            AdminLog::CCommandLine line("Import case", {theCase.GetDisplayName(), path});
            // The case file keeps the source's title: a case titled "Smith" goes to "Smith.qvs" in
            // the destination folder, also when its display name gets a number. Two sources with
            // the same title therefore meet at the same path.
            CCase target(m_state.destination, theCase.GetFileTitle() + ".qvs");
            target.SetDocument(doc);
            // Named as a single import names it: the name the project keeps (else its file's),
            // cut as the name field cuts it; nobody is there to choose another, so a taken name
            // gets the next free number.
            const std::string stored = QVFC::TrimmedBlanks(theCase.GetDisplayName());
            target.SetDisplayName(Utf8Left(stored.empty() ? theCase.GetFileTitle() : stored,
                                           CImportCaseWizPage3Single::kNameLimit));
            // After the cut, not before it: shortening a name that is already numbered could take
            // the number off again.
            target.MakeUniqueName();
            // From here the results name the case as the cases list will show it.
            m_results.SetCurrentCase(theCase.GetFolder(), target.GetDisplayName());
            target.SetComment(theCase.GetComment());
            target.SetClientMatter(theCase.GetClientMatter());
            SetStatusTexts(nullptr, nullptr, "Copying case files.");

            const std::string databaseName =
                ConvertOrCopy(path, target.GetSourcePath(), theCase.GetCaseType(), true, caseUser, owners);
            SetStatusTexts(nullptr, nullptr, "Updating repository information.");
            // A stop may come when the conversion is already complete. The case is then not
            // entered, and DropIntent below takes back what the run's intent names. Its status in
            // the list stays as it was.
            if (m_nRunState == eStopRequested) {
                AddResult(eKindWarning, "Import was canceled by the user");
                line.Result("cancelled");
            } else if (AddBatchCase(target, databaseName)) {
                list.SetStatusAt(i, CBatchImportStatus::eSucceeded, kSucceeded);
                AddResult(eKindInformation, kSucceeded);
                line.Result("imported as \"" + target.GetDisplayName() + "\"");
            } else {
                list.SetStatusAt(i, CBatchImportStatus::eFailed, "Unable to write case information to the repository.");
                AddResult(eKindWarning, "Unable to write case information to the repository.");
            }
        } catch (const CCXException& e) {
            // Both conditions are needed: without a stop request an exception of this kind is a
            // failure like the others, and after a stop request a different exception still tells
            // of a real error.
            if (m_nRunState == eStopRequested && e.Kind() == kCancelledKind) {
                // The copy stopped at the person's request: no failure of the case.
                AddResult(eKindWarning, "Import was canceled by the user");
            } else {
                AddResult(eKindWarning, e.Text());
                list.SetStatusAt(i, CBatchImportStatus::eFailed, e.Text());
            }
        } catch (const std::exception& e) {
            std::string text = e.what();
            // A longer text is cut: 3000 characters become 2047. An empty one would show a failure
            // without a reason, so it is replaced.
            if (text.size() > kFrameworkTextLimit)
                text.resize(kFrameworkTextLimit);
            if (text.empty())
                text = kUnknownError;
            AddResult(eKindWarning, text);
            list.SetStatusAt(i, CBatchImportStatus::eFailed, text);
        } catch (...) {
            AddResult(eKindWarning, kUnknownError);
            list.SetStatusAt(i, CBatchImportStatus::eFailed, kUnknownError);
        }
        // A case that was not entered (a stop, a failure) is taken back.
        DropIntent();
        // Comes after DropIntent, so the last case is settled before the loop ends. The bar's step
        // is left out for a case that ended the batch.
        if (m_nRunState == eStopRequested || m_nRunState == eStoppedByFailure)
            break;
        Post([](CImportCaseRun& run) { run.OnStep(); });
    }

    SetStatusTexts(nullptr, nullptr, "Recording the outcome of the import in our log file");
    // Written while the worker still has the list to itself. OnFinished reads it only after the
    // join.
    list.SaveToLog();
    ShowResults(true);
    Post([](CImportCaseRun& run) { run.OnFinished(); });
    SignalDone();
    return true;
}

// ---- the page's handlers ----

bool CImportCaseRun::OnQueryCancel()
{
    // Only asks for the stop and returns at once; the worker notices it at its next Step or file
    // operation, or when ImportBatch tests the state. The Cancel button goes off so that the
    // request is not repeated. The wizard may close only when the result is true, which takes
    // OnFinished.
    if (m_bRunning) {
        m_nRunState = eStopRequested;
        SetStatusTexts("Canceling Import...", "Please Wait...", "");
        m_view.EnableCancel(false);
    }
    return m_state.finished;
}

// Any count but 1 takes the plural, so 0 gives "0 cases were imported successfully."
std::string CImportCaseRun::StoppedSummary(int succeeded)
{
    if (succeeded == 1)
        return "One case was imported successfully.";
    return std::to_string(succeeded) + " cases were imported successfully.";
}

// The mixed result is tested first, so the two last texts are for runs without a failure. (1, 2)
// gives "1 case was imported successfully, 2 cases could not be imported.", (0, 2) "None of the
// cases could be imported." and (3, 0) "All 3 cases were imported successfully."
std::string CImportCaseRun::CompletedSummary(int succeeded, int failed)
{
    if (succeeded >= 1 && failed >= 1)
        return std::to_string(succeeded) + " case" + (succeeded == 1 ? " was" : "s were") + " imported successfully, " +
               std::to_string(failed) + " case" + (failed == 1 ? "" : "s") + " could not be imported.";
    if (succeeded == 0 && failed == 1)
        return "Failed to import the case.";
    if (succeeded == 0 && failed >= 2)
        return "None of the cases could be imported.";
    if (succeeded == 1)
        return "The case was imported successfully.";
    return "All " + std::to_string(succeeded) + " cases were imported successfully.";
}

// Closes the run on the user-interface thread: waits for the worker, shows the outcome and brings
// the document up to date. The join comes before the list, the state and the created ids are read,
// since the worker writes them without a lock.
void CImportCaseRun::OnFinished()
{
    if (m_bRunning) {
        m_bRunning = false;
        std::unique_lock<std::mutex> wait(m_doneLock);
        m_doneCv.wait(wait, [this] { return m_bDone; });
    }
    if (m_worker.joinable())
        m_worker.join();
    m_view.StopAnimation();
    const CBatchImportStatus& list = m_state.batchStatus;
    std::string title, lineA, lineB;
    // Covers the person's stop as well as a failure; both give the "Stopped" titles.
    if (m_nRunState != eRunning) {
        if (m_state.batch) {
            title = "Batch Import Stopped";
            lineB = StoppedSummary(list.CountSucceeded());
            m_view.EnableReportCheck();
        } else {
            title = "Import Stopped";
        }
        lineA = title;
    } else if (m_state.batch) {
        title = "Batch Import Completed";
        // Cases without an outcome are not counted, so the total can be smaller than the list.
        const int cases = list.CountSucceeded() + list.CountFailed();
        lineA = "Batch import of " + std::to_string(cases) + " case" + (cases == 1 ? "" : "s") + " completed.";
        lineB = CompletedSummary(list.CountSucceeded(), list.CountFailed());
        m_view.EnableReportCheck();
    } else {
        title = "Import Completed";
        lineA = title;
    }
    m_view.SetSheetTitle(title);
    {
        // The block ends before OnUpdateTexts, because StatusLine1 and StatusLine2 take the same
        // lock and would deadlock on it. Clearing the detail keeps a last "(...)" off the summary.
        std::lock_guard<std::mutex> hold(m_textLock);
        m_strA = lineA;
        m_strB = lineB;
        m_strC.clear();
    }
    OnUpdateTexts();
    m_view.ShowFinishOnly();

    if (CAdminDoc* doc = m_state.document) {
        // Each refresh has its own try block: one case or user that cannot be read is logged and
        // the others are still refreshed.
        for (const QVFC::LIdent& created : m_createdCases) {
            try {
                doc->RefreshCase(created);
            } catch (const QVDB::Exception& e) {
                CXLogPPDebugF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
            }
        }
        for (const QVFC::LIdent& created : m_createdUsers) {
            try {
                doc->RefreshUser(created);
            } catch (const QVDB::Exception& e) {
                CXLogPPDebugF("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
            }
        }
    }
    // Set last. From here OnQueryCancel lets the wizard close.
    m_state.finished = true;
}

// False when there are no windows to ask with, when the person cancels or when the writing fails.
// path goes in as the starting folder and comes back as the chosen file.
bool CImportCaseRun::SaveImportReport()
{
    IAdminWindows* windows = GetAdminWindows();
    if (!windows)
        return false;
    // The dialog starts in the destination folder (a single import's destination is its case
    // file).
    std::string path = m_state.destination;
    if (!m_state.batch) {
        const size_t separator = path.find_last_of("/\\");
        // The separator is kept: "/cases/Smith.qvs" becomes "/cases/". A path without a separator
        // gives no starting folder.
        path = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    }
    if (!windows->ChooseFile(true, "Save the list of files that did not import to...", "Text File (*.txt)|*.txt", "txt",
                             path))
        return false;
    return WriteImportReport(path);
}

bool CImportCaseRun::WriteImportReport(const std::string& path)
{
    FILE* file = ContentFile::OpenStream(path, "w");
    if (!file) {
        CMsgBoxPrompt(kStrCannotWriteReport, XMB_OK | XMB_ICONEXCLAMATION).Show();
        return false;
    }
    const std::string text = "Batch Case Import Report\n\n" + m_results.GetReportText();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closed before the result of the writing is tested, so the file does not stay open after a
    // short write. The close counts too, since buffered text may reach the disk only then and a
    // full disk shows up here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        CMsgBoxPrompt(kStrCannotWriteReport, XMB_OK | XMB_ICONEXCLAMATION).Show();
        return false;
    }
    return true;
}
