/*
 * Brings a case database up to the current version pair while holding the case lock taken through
 * the call-back. Control goes from Upgrade, which owns the lock, to UpgradeLocked, which runs
 * backup, cleansing, version steps and finalizing in that order and stops at the first part that
 * answers false. The version steps get this object as their context and reach the database, a
 * lazily opened creator and a content indexer through it. The new version pair is written only
 * after the last step, so a failed step never gets that far. The indexer factory is shared by the
 * whole process and guarded by a mutex.
 */
#include "kestrindb/upgrade/KestrinDBUpgrader.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinDBUpgradeCallBacks.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/PathMap.h"

#include <filesystem>
#include <mutex>

namespace KS = KestrinSchema;
using namespace KestrinCaseUpgrade;

namespace {
constexpr const char* kNoCatalog =
    "Failed to create backup during the upgrade process. Unable to acquire the proper database catalog. ";
constexpr const char* kStepFailure = "A failure occurred while attempting to upgrade the case database.";
constexpr const char* kFinalizeFailure = "A failure occurred while attempting to finalize the case database upgrade.";

// Guards g_indexerFactory, which can be set on one thread while an upgrade on another asks for an
// indexer.
std::mutex g_indexerMutex;
ContentIndexerFactory g_indexerFactory;

void SetText(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}
} // namespace

// Keeps plain pointers and owns none of them, so database, call-back and progress must outlive the
// upgrader. Nothing is opened or locked here.
CKestrinDBUpgrader::CKestrinDBUpgrader(IKestrinDB* database, _IVersionUpgrade::IVersionUpgradeCallback* callback,
                                       ICXCloneProgress* progress, bool suppressMarkup,
                                       const std::vector<SCaseUpgradeStep>* steps)
    : m_pProgress(progress), m_bSuppressMarkup(suppressMarkup), m_pDB(database), m_pCallback(callback),
      m_pSteps(steps)
{
}

// Defined here because the header only forward-declares CCorvantisDBCreator, and destroying the
// unique_ptr needs the complete type.
CKestrinDBUpgrader::~CKestrinDBUpgrader() = default;

void CKestrinDBUpgrader::SetContentIndexerFactory(ContentIndexerFactory factory)
{
    std::lock_guard<std::mutex> lock(g_indexerMutex);
    g_indexerFactory = std::move(factory);
}

std::unique_ptr<ICaseContentIndexer> CKestrinDBUpgrader::NewContentIndexer()
{
    // The factory is copied under the lock and called after it is released, so a factory that is
    // slow, or that itself sets a new factory, cannot block on the mutex.
    ContentIndexerFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_indexerMutex);
        factory = g_indexerFactory;
    }
    return factory ? factory() : nullptr;
}

// ---- progress: every report is skipped without a progress ----

void CKestrinDBUpgrader::StartProgress(int total)
{
    if (m_pProgress)
        m_pProgress->StartProgress(total);
}
void CKestrinDBUpgrader::FinishProgress()
{
    if (m_pProgress)
        m_pProgress->FinishProgress();
}
void CKestrinDBUpgrader::SetStatus(const std::string& text)
{
    if (m_pProgress)
        m_pProgress->SetStatus(text);
}
void CKestrinDBUpgrader::StepProgress(int steps)
{
    if (m_pProgress)
        m_pProgress->StepProgress(steps);
}
void CKestrinDBUpgrader::StartSubProgress(int total)
{
    if (m_pProgress)
        m_pProgress->StartSubProgress(total);
}
void CKestrinDBUpgrader::SetSubTaskStatus(const std::string& text)
{
    if (m_pProgress)
        m_pProgress->SetSubTaskStatus(text);
}
void CKestrinDBUpgrader::StepSubProgress(int steps)
{
    if (m_pProgress)
        m_pProgress->StepSubProgress(steps);
}

// ---- the pass ----

bool CKestrinDBUpgrader::Fail(std::string*)
{
    // The error argument is left unnamed because whoever failed has already set the text; this
    // only ends the progress and gives the lock back. Call it only while the lock is held.
    FinishProgress();
    m_pCallback->ReleaseLock();
    return false;
}

bool CKestrinDBUpgrader::Upgrade(unsigned version, unsigned minorVersion, std::string* error)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    // Nothing has been acquired when this returns, so nothing is released, and the error text
    // stays untouched. AcquireLock comes last so that a missing database never leaves a lock
    // behind.
    if (!m_pCallback || !m_pDB || !m_pCallback->AcquireLock()) {
        CXLogPPWarn("Failed to acquire case lock");
        return false;
    }
    // The lock is given back on every way out; the ordinary ones do it themselves.
    try {
        return UpgradeLocked(version, minorVersion, error);
    } catch (...) {
        FinishProgress();
        m_pCallback->ReleaseLock();
        throw;
    }
}

bool CKestrinDBUpgrader::UpgradeLocked(unsigned version, unsigned minorVersion, std::string* error)
{
    // The 14 overall steps are one after the backup stage, one after cleansing, ten for the
    // version steps, one before finalizing and one after it. Adding a version step to the chain
    // means raising this number too.
    StartProgress(14);

    const auto& rules = m_pCallback->GetRules();
    // Without rules there is no backup.
    bool backup = rules && rules->HasFlag(_IVersionUpgrade::IVersionUpgradeRules::eBackupFirst);
    // Only the publishing program's rules carry a client context; its mode 1 leaves the backup out.
    if (backup) {
        // For any other kind of rules the cast gives null and the backup flag stands as it was.
        if (auto* dravon = dynamic_cast<KestrinDBUpgradeCallBacks::CDBUpgradeRulesForDravonClients*>(rules.get()))
            if (const auto* descriptor = dravon->Descriptor())
                backup = descriptor->mode != 1;
    }
    if (backup) {
        // True can also mean that the backup failed but the call-back allowed the upgrade to go
        // on.
        if (!Backup(error))
            return Fail(error);
        StepSubProgress(1);
    }

    StepProgress(1);
    StartSubProgress(0);
    SetStatus("Cleansing Database...");
    // Neither cleansing call can stop the upgrade: a failed delete is only logged.
    ResetCaseEvents();
    CleanReportResults();
    StepProgress(1);

    SetStatus("Performing Upgrade...");
    if (!RunSteps(version, minorVersion, error))
        return Fail(error);

    StartSubProgress(0);
    StepProgress(1);
    StartSubProgress(0);
    SetStatus("Finalizing Upgrade...");
    if (!FinalizeUpgrade(error))
        return Fail(error);
    StepProgress(1);
    StartSubProgress(0);
    FinishProgress();
    m_pCallback->ReleaseLock();
    CXLogPPDebug("return true");
    return true;
}

bool CKestrinDBUpgrader::Backup(std::string* error)
{
    const auto& rules = m_pCallback->GetRules();
    std::string name = rules ? rules->GetBackupFile() : std::string();
    SetStatus("Creating Database Backup...");
    StartSubProgress(1);
    SetSubTaskStatus(name);

    std::string failure;
    IDBConnParamsInterface* params = m_pDB->GetConnParams();
    std::string catalog = params ? params->GetInitialCatalog() : std::string();
    // On Windows a local case file was attached to the server under a catalog; here it is
    // opened as its file, which names the database to copy.
    if (catalog.empty() && m_pDB->IsAttachedLocalFile())
        catalog = m_pDB->GetDatabasePath();
    bool made = false;
    // The log suffix tells the two causes apart: (1) for no connection parameters, (2) for
    // parameters without a usable catalog.
    if (!params || catalog.empty()) {
        failure = kNoCatalog;
        CXLogPPErrorF("%s%s", kNoCatalog, params ? "(2)" : "(1)");
    } else if (PathMap::IsWindowsForm(name)) {
        // A Windows location the path map does not cover names no folder here; written as it
        // is, it would land relative to the working folder.
        failure = "The backup location " + name + " maps to no folder on this machine.";
        CXLogPPErrorF("Failed to create backup for %s @ %s: %s", catalog.c_str(), name.c_str(), failure.c_str());
    } else {
        std::string target = name;
        CString folder;
        if (!m_pDB->IsAttachedLocalFile() && std::filesystem::path(name).is_relative()) {
            // A server puts a backup given by name alone into its backup folder.
            CString folderError;
            if (CSQLServerUtils().FindSQLBackupFolder(m_pDB, folder, folderError) && !folder.IsEmpty()) {
                std::error_code ec;
                // The error-code overload does not throw; if the folder could not be made, it is
                // left to the backup call to fail and report it.
                std::filesystem::create_directories(folder.str(), ec);
                target = (std::filesystem::path(folder.str()) / name).string();
            } else {
                folder.Empty();
            }
        }
        std::string text;
        // Still relative when a local case file was given a bare name, or when the server's backup
        // folder was not found.
        if (std::filesystem::path(target).is_relative()) {
            text = "The backup location " + target + " is not a full path.";
            CXLogPPErrorF("Failed to create backup for %s @ %s: %s", catalog.c_str(), name.c_str(), text.c_str());
        } else if (m_pDB->Backup(catalog, target, &text, true)) {
            made = true;
            m_pCallback->OnBackupCreated(target.c_str(), m_pDB);
        } else {
            CXLogPPErrorF("Failed to create backup for %s @ %s: %s", catalog.c_str(), name.c_str(), text.c_str());
        }
        if (!made)
            failure = text;
    }
    if (made)
        return true;
    SetText(error, failure);
    // The text is set before the call-back is asked, so a caller can find it filled after a
    // successful upgrade and must go by the return value.
    return m_pCallback->CanContinueOnBackupFailure(failure.c_str(), name.c_str());
}

bool CKestrinDBUpgrader::RunSteps(unsigned version, unsigned minorVersion, std::string* error)
{
    const std::vector<SCaseUpgradeStep>& steps = m_pSteps ? *m_pSteps : CaseUpgradeSteps();
    for (const SCaseUpgradeStep& step : steps) {
        bool ok = true;
        if (version <= step.lastMajor) {
            // With a stored 3.2, a step whose lastMajor is 2 is skipped, the one with 3 gets minor
            // 2, and the one with 4 gets minor 0 and so does all its work.
            const SStoredVersion stored{version, minorVersion, version == step.lastMajor ? minorVersion : 0};
            StartSubProgress(step.subTaskCount);
            SetSubTaskStatus(step.statusText);
            CStepProgress progress(m_pProgress);
            // A step without a function counts as failed; calling the empty std::function would
            // throw instead.
            ok = step.run && step.run(*this, stored, progress);
            // A step with a count of 5 that took 3 gets the other 2 added here; one that took more
            // than its count gets nothing added.
            if (ok && progress.Taken() < step.subTaskCount)
                StepSubProgress(step.subTaskCount - progress.Taken());
        }
        if (!ok) {
            SetText(error, kStepFailure);
            CXLogPPError(("Failed at " + step.failedAtName).c_str());
            return false;
        }
        // Skipped steps come through here as well, so the overall progress advances equally
        // whatever version was stored.
        CCorvantisDBCreator::ReachedStep(step.name.c_str());
        StepProgress(1);
    }
    return true;
}

bool CKestrinDBUpgrader::FinalizeUpgrade(std::string* error)
{
    // The tests run in order and stop at the first problem, so the row is changed only when the
    // set opened and holds exactly one record.
    CCaseQuerySet set(m_pDB, false);
    const char* problem = nullptr;
    if (!set.Open(false))
        problem = "Failed to open case query set.";
    else if (!set.MoveFirst())
        problem = "Failed to find first case query set record.";
    else if (set.GetCount() != 1)
        problem = "Case query set has more than 1 record.";
    if (!problem) {
        set.SetVersion(static_cast<int32_t>(IKestrinDB::GetCurrentVersion()));
        set.SetMinorVersion(static_cast<int32_t>(IKestrinDB::GetCurrentMinorVersion()));
        if (set.Update()) {
            // Done only after the row was saved, so the database object is not given a version
            // that the table failed to take.
            m_pDB->SetResourceVersion(IKestrinDB::GetCurrentVersion(), IKestrinDB::GetCurrentMinorVersion());
            return true;
        }
        SetText(error, kFinalizeFailure);
        CXLogPPError("Failed to save case info record.");
        return false;
    }
    // The log gets the exact problem, while the caller gets only the general text.
    CXLogPPError(problem);
    SetText(error, kFinalizeFailure);
    CXLogPPError(kFinalizeFailure);
    return false;
}

void CKestrinDBUpgrader::ResetCaseEvents()
{
    // Without a call-back it cannot be known whether the case is offline, so the events are kept
    // then too.
    if (!m_pCallback || m_pCallback->IsOfflineCase())
        return;
    // A delete, not a truncate with a reseed: the id counter goes on from where it was, so a
    // client that remembers the last event id it saw still sees every newer event.
    std::string error;
    if (!m_pDB->ExecuteNoRecords("DELETE FROM " + m_pDB->GetTableName(KS::CASEEVENT), &error))
        CXLogPPError(("Failed to clean case events table: " + error).c_str());
}

void CKestrinDBUpgrader::CleanReportResults()
{
    std::string error;
    // Unlike the events, these rows are deleted for an offline case as well.
    if (!m_pDB->ExecuteNoRecords("DELETE FROM " + m_pDB->GetTableName(KS::QVREPORTRESULTITEMS), &error))
        CXLogPPError(("Failed to clean the report results table: " + error).c_str());
}

CCorvantisDBCreator* CKestrinDBUpgrader::GetDBCreator()
{
    // Opened on first use and then shared by later callers; the upgrader keeps ownership, so the
    // pointer must not be deleted or kept beyond it.
    if (m_pCreator)
        return m_pCreator.get();
    auto creator = std::make_unique<CCorvantisDBCreator>();
    const _ConnectionPtr connection = m_pDB->GetConnection();
    const std::string text = connection ? connection->GetConnectionString() : std::string();
    // A missing connection gives an empty string and ends here too. The member stays unset after a
    // failure, so the next call tries again.
    if (text.empty() || !creator->OpenDataSource(text.c_str())) {
        CXLogPPError("Failed to open CCorvantisDBCreator connection to case database");
        return nullptr;
    }
    m_pCreator = std::move(creator);
    return m_pCreator.get();
}

bool CKestrinDBUpgrader::SyncIssueRelationshipTable()
{
    // Needs only the database: no call-back, progress or lock is used, and a null database answers
    // false.
    return m_pDB && KestrinCaseUpgrade::SyncIssueRelationshipTable(*m_pDB);
}
