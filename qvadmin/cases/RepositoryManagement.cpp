/*
 * Builds the word indexes of a list of cases and gathers the result messages of a bulk run in one
 * list. BuildWordIndexes takes the process's single run slot through CBulkRun, then hands the
 * cases one after another to BuildWordIndex and turns each outcome into a message. CaptureUserMsg
 * finds the list through g_currentList instead of being handed it, so code deep inside a build can
 * add to it. That pointer and the noise-word folder are shared between threads under g_mutex. What
 * goes to LogError reaches the log only, not the message list.
 */
#include "qvadmin/cases/RepositoryManagement.h"

#include "CorvantisDB/queryset/CCorvantisUpdateableQuerySet.h"
#include "CorvantisDB/queryset/CorvantisSQLValueExtractor.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/progress/IUIServices.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/services/CaseEventQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminDBUpgradeRules.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/document/IWordIndexEngine.h"
#include "wordindex/indexing/CBuildProgress.h"

#include <filesystem>
#include <mutex>

using namespace ProcInfoMgmt;

namespace {

// A bit tested in a case's m_nState: a state of 0x12 contains it and counts as locked, 0x0F does
// not.
constexpr uint32_t kVersionLockedCase = 0x10;

// Guards g_currentList and g_noiseWordFolder. It is not recursive, so nothing that locks it,
// CaptureUserMsg included, may be called while it is held.
std::mutex g_mutex;
// The current message list; owned by the bulk run that set it.
IProcessInformationMgr* g_currentList = nullptr;
std::string g_noiseWordFolder;

void LogError(const std::string& text)
{
    CXLOG_REPORT(CXLOG_ERROR, text);
}

// The word-index case event of a build: a new GUID as client, class 9200, number 16. The time
// stamp is left to the column's default.
void AddWordIndexCaseEvent(CKestrinDB& database)
{
    CCorvantisSQLValueExtractor<CCaseEventQuerySet> extractor(&database);
    extractor.ExcludeField(KestrinSchema::CASEEVENT, KestrinSchema::CE_TIMESTAMP);
    CString client;
    CCorvantisUpdateableQuerySet::NewGuidString(client);
    extractor.m_strClientID = client;
    extractor.m_nEventClass = 9200;
    extractor.m_nEvent = 16;
    CString insert;
    std::vector<_variant_t> values;
    std::string error;
    // No insert is tried when the statement cannot be made. Either failure is only logged: the
    // index is already built by then and the case still counts as a success.
    if (!extractor.GetInsertStatement(insert, values) || !database.ExecuteNoRecords(insert.str(), values, &error))
        LogError("Failed to add word index case event. czInsert=" + insert.str());
}

} // namespace

CRepositoryManagement::CBulkRun::CBulkRun()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Leaving m_pList null is what marks this run as refused. The test and the assignment below
    // share one lock, so two runs starting together cannot both take the slot.
    if (g_currentList)
        return;
    m_pList = std::make_unique<CCaseProcInfoMgr>();
    g_currentList = m_pList.get();
}

// The shared pointer is cleared in the body, before the member m_pList frees the list, so the
// pointer never outlasts the list. A refused run has a null m_pList and leaves the other run's
// pointer alone.
CRepositoryManagement::CBulkRun::~CBulkRun()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (m_pList && g_currentList == m_pList.get())
        g_currentList = nullptr;
}

IProcessInformationMgr* CRepositoryManagement::GetCurrentMessageList()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_currentList;
}

void CRepositoryManagement::CaptureUserMsg(const std::string& summary, const std::string& detail, EStdType type)
{
    {
        // Held during Add as well, since the run's destructor needs the same lock before its list
        // can go away. Logging waits until the lock is released.
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_currentList) {
            const CDetailedProcessInformation entry(summary, type, detail);
            g_currentList->Add(&entry);
        }
    }
    if (type == eFatalError || type == eError)
        CXLOG_REPORT(CXLOG_ERROR, detail);
    else if (type == eWarning)
        CXLOG_REPORT(CXLOG_WARN, detail);
    else
        CXLogPPInfo(detail.c_str());
}

void CRepositoryManagement::SetNoiseWordFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_noiseWordFolder = folder;
}

std::string CRepositoryManagement::GetNoiseWordFile()
{
    std::string folder;
    {
        // The folder is copied out so that the file search below runs without the lock.
        std::lock_guard<std::mutex> lock(g_mutex);
        folder = g_noiseWordFolder;
    }
    if (folder.empty()) {
        std::string path;
        if (Util::GetProgramFolderPath(path, "noise-words", "txt"))
            return path;
        // Nothing was found, so the path is put together from the program module's folder. The
        // file need not exist there; BuildWordIndex checks that before it builds.
        folder = std::filesystem::path(XFileSys::GetModulePath()).parent_path().string();
    }
    return (std::filesystem::path(folder) / "noise-words.txt").string();
}

void CRepositoryManagement::BuildWordIndexes(QVDB::SConnect* connect, std::vector<QVDB::SCaseEntry*>& cases,
                                             bool rebuildAll)
{
    // Holds the run slot until the function returns. The reference to its list, taken below, is
    // valid just as long, so the messages have to be shown before then.
    CBulkRun run;
    if (run.IsRefused()) {
        LogError("Another bulk operation is running: the search index build was not started.");
        return;
    }
    // Three cases with rebuildAll give "Rebuilding search indexes ..."; one case without it gives
    // "Updating search index ...".
    const std::string caption = std::string(rebuildAll ? "Rebuilding search " : "Updating search ") +
                                (cases.size() <= 1 ? "index ..." : "indexes ...");
    // Without a window port the build still runs: there is no progress window, and the messages
    // end in the list and the log without being shown.
    IAdminWindows* port = GetAdminWindows();
    std::unique_ptr<IWordIndexProgressWindow> window =
        port ? port->OpenWordIndexProgress(static_cast<int>(cases.size())) : nullptr;
    if (window)
        window->SetCaption(caption);
    CCaseProcInfoMgr& list = *run.GetList();

    for (QVDB::SCaseEntry* entry : cases) {
        if (!entry)
            continue;
        const std::string name = entry->m_strName;
        if (window)
            window->SetCaseName(name);
        // Has to come before the build, because BuildWordIndex can add messages of its own for
        // this case.
        list.SetCurrentCase(entry->m_strLocation, name);
        const std::optional<bool> built =
            BuildWordIndex(connect, entry->m_strCatalog.c_str(), entry->m_strLocation.c_str(), rebuildAll,
                           (static_cast<uint32_t>(entry->m_nState) & kVersionLockedCase) != 0,
                           window ? window->GetBuildProgress() : nullptr);
        // No value means cancelled, which ends the whole run and leaves the remaining cases
        // untried. A failed case only gets its message and the loop goes on.
        if (!built) {
            CaptureUserMsg("Process canceled.", "Process canceled at the user's request.", eInformation);
            break;
        }
        CString text;
        if (*built) {
            text.Format("The case named '%s' was indexed successfully.", name.c_str());
            CaptureUserMsg(text.str(), text.str(), eInformation);
        } else {
            text.Format("Failed to index the case named '%s'.", name.c_str());
            CaptureUserMsg(text.str(), text.str(), eError);
        }
    }

    // Reached after a cancel too, so the messages collected up to that point are still shown.
    if (window)
        window->Hide();
    if (port)
        port->ShowProcessInformation(list, "Messages");
}

// Opens the case database, takes the engine's session through its steps in order and maps the
// result code to the three outcomes. A step that fails ends the build with false, and its cause is
// mostly in the log alone; BuildWordIndexes adds the general failure message for the case.
std::optional<bool> CRepositoryManagement::BuildWordIndex(QVDB::SConnect* connect, const char* catalog,
                                                          const char* projectFileName, bool rebuildAll,
                                                          bool versionLocked, CBuildProgress* progress)
{
    // Null texts become empty ones, as a std::string must not be made from a null pointer.
    const std::string catalogText = catalog ? catalog : "";
    const std::string projectFile = projectFileName ? projectFileName : "";
    CXLogPPDebugF("Build word index:  pszDbCatalog=%s pszProjectFileName=%s bRebuildAll=%d", catalogText.c_str(),
                  projectFile.c_str(), rebuildAll ? 1 : 0);
    if (!connect) {
        LogError("Failed to open case database.");
        return false;
    }

    // Declared outside the try blocks to live through the whole build. Locals are destroyed in
    // reverse order, so the database goes before the callback and the rules it was opened with.
    std::shared_ptr<CAdminDBUpgradeRulesForLocalKestrinDBAccess> rules;
    std::shared_ptr<CAdminKestrinDBUpgradeImportCallBack_UI> callback;
    std::unique_ptr<CKestrinDB> database;
    try {
        rules = std::make_shared<CAdminDBUpgradeRulesForLocalKestrinDBAccess>();
        callback = std::make_shared<CAdminKestrinDBUpgradeImportCallBack_UI>(rules);
        // A locked case is not upgraded when it is opened.
        callback->SetVersionLocked(versionLocked);
        database = std::make_unique<CKestrinDB>(SKestrinDBParams());
    } catch (const std::exception& e) {
        // Failures while these objects are made go to the log, cut to 200 characters, and not to
        // the message list.
        LogError(std::string(e.what()).substr(0, 200));
        return false;
    }

    try {
        std::filesystem::path project(projectFile);
        // The case folder stands beside the project file: "/cases/a.qvs" gives "/cases/a.dir",
        // with "a.qvs" as the project name.
        const std::string caseFolder = std::filesystem::path(project).replace_extension(".dir").string();
        const std::string projectName = project.filename().string();

        UpgradeCallbackPtr upgrade = callback;
        const std::string host = connect->GetFormattedHost(true, true);
        const std::string password = connect->m_Password.GetClearText();
        if (!database->Open(connect->m_strUserName.c_str(), password.c_str(), catalogText.c_str(), host.c_str(), false,
                            caseFolder.c_str(), projectName.c_str(), true, upgrade)) {
            LogError("Failed to open case database.");
            return false;
        }
        // Read only after Open, which is given the callback. An empty text means there is no
        // upgrade to report.
        if (!callback->GetMessageText().empty())
            CaptureUserMsg("The case has been has been upgraded.", callback->GetMessageText(), eInformation);

        IUIServices* ui = GetUIServices();
        // A main window is required even when the caller passes no progress object.
        if (!ui || !ui->HasMainWindow()) {
            LogError("GetDesktopWindow() returned NULL.");
            return false;
        }
        IWordIndexEngine* engine = GetWordIndexEngine();
        // A missing engine and an engine that gives no session end in the same error below.
        std::unique_ptr<IWordIndexBuildSession> session = engine ? engine->BeginBuild(*database) : nullptr;
        if (!session) {
            LogError("No word index engine is installed.");
            return false;
        }
        if (!session->SyncDocuments()) {
            LogError("Failed to sync WIDocuments table.h");
            return false;
        }
        // The engine gets the folder with a trailing slash, as in "/cases/a.dir/words.ftr/".
        const std::string indexFolder = (std::filesystem::path(caseFolder) / "words.ftr").string() + "/";
        if (const int opened = session->OpenSearchClient(indexFolder); opened != 0) {
            LogError("OpenSearchClientRL() failed: " + std::to_string(opened));
            return false;
        }
        if (!session->PrepareContent()) {
            LogError("Failed to collect the case's content for its word index.");
            return false;
        }
        const std::string noiseWords = GetNoiseWordFile();
        std::error_code ec;
        // The error-code form does not throw: a path that cannot be examined is reported as a
        // missing file.
        if (!std::filesystem::exists(noiseWords, ec)) {
            LogError("Noise word file is missing: " + noiseWords);
            return false;
        }
        const int result = session->Build(progress, noiseWords, rebuildAll);
        // Ends the session before the case event is written through the same database object.
        session.reset();
        switch (result) {
        case eWordIndexBuilt:
            AddWordIndexCaseEvent(*database);
            return true;
        case eWordIndexCancelled:
            CXLogPPDebug("Word index build was canceled by the user.");
            // Kept apart from false because the caller stops the run for it instead of going on to
            // the next case.
            return std::nullopt;
        case eWordIndexLocked:
            // Goes to the list because the administrator can act on it. The caller's "Failed to
            // index" message follows it.
            CaptureUserMsg("Failed to lock the search index.",
                           "Another client may already be in the process of building the search index for this case.",
                           eError);
            return false;
        default:
            LogError("SearchClientBuildUI() failed. " + std::to_string(result));
            return false;
        }
    } catch (const CCXException& e) {
        // A refused upgrade of the case raises here.
        CaptureUserMsg("Failed to open the case.", e.Text(), eError);
    } catch (const std::exception& e) {
        CaptureUserMsg("Failed to open the case.", e.what(), eError);
    }
    // Both handlers above end here, so an exception counts as a failed case and the run goes on.
    return false;
}
