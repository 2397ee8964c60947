/*
 * Opens, holds and lets go the case database that imports write into, derives the content folders
 * from its path, and passes events and progress on. An instance either owns its project, whose
 * database SetInterfaces opens through OpenProject, or works on one handed to a constructor, so
 * SetInterfaces has to come before work that needs the folders or an owned database. The base
 * class holds just a raw pointer to the database, while m_ownedDb or m_sharedDb keeps the object
 * alive. Failures to open a project go to the error texts, and item events wait in m_events until
 * FlushEvents.
 */
#include "casedata/CKestrinDataUtility.h"

#include "fileutil/files/XFile.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <filesystem>

namespace {

const char* const kProjectDamaged = "The selected project could not be opened. The project has been deleted or is "
                                    "damaged. Bundle import was aborted.";
const char* const kProjectVersion = "The selected project could not be opened. The project may need to be upgraded to "
                                    "the latest version of Kestrin, or is from a later version of Kestrin. Bundle "
                                    "import was aborted.";
const char* const kProjectNotOpened = "The selected project could not be opened. Bundle import was aborted.";

// The path with its extension (after the last separator) replaced; appended when it has none.
std::string ReplaceExtension(const std::string& path, const char* extension)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot counts only after the last separator: "C:\a.b\case" has its dot at 4 and its separator
    // at 6, so "dud" is appended, giving "C:\a.b\case.dud".
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? path.substr(0, dot)
                                 : path;
    return stem + "." + extension;
}

// A Windows form (backslashes, no slash) keeps its separator; any other path takes "/".
char SeparatorOf(const std::string& path)
{
    return path.find('\\') != std::string::npos && path.find('/') == std::string::npos ? '\\' : '/';
}

// Why a case database file did not open: 2 older than this program, 3 newer, 4 a version
// outside the range this program opens; 0 when the version is this program's.
int VersionProblem(CKestrinDB& database)
{
    CCaseQuerySet set(&database, false);
    // An unreadable or empty case table also gives 0, which leaves the decision to
    // VerifyAndUpgrade in OpenProject.
    if (!set.Open(false) || !set.MoveFirst())
        return 0;
    const auto major = static_cast<unsigned>(set.GetVersion());
    const auto minor = static_cast<unsigned>(set.GetMinorVersion());
    set.Close();
    // The range is tested first, so a major version outside it gives 4 and not 2 or 3.
    if (major < IKestrinDB::kMinimumVersion || major > IKestrinDB::kMaximumVersion)
        return 4;
    if (major < IKestrinDB::kCurrentVersion ||
        (major == IKestrinDB::kCurrentVersion && minor < IKestrinDB::kCurrentMinorVersion))
        return 2;
    // The major version is at least the current one here, so the minor comparison decides only
    // when the majors are equal.
    if (major > IKestrinDB::kCurrentVersion || minor > IKestrinDB::kCurrentMinorVersion)
        return 3;
    return 0;
}

CKestrinDataUtility::ImportStepHook& StepHook()
{
    // One hook serves the whole process; being a local static, it is constructed at the first
    // call, whatever the initialisation order of other files.
    static CKestrinDataUtility::ImportStepHook hook;
    return hook;
}

} // namespace

void CKestrinDataUtility::SetImportStepHook(ImportStepHook hook)
{
    StepHook() = std::move(hook);
}

void CKestrinDataUtility::ImportStep(const char* step)
{
    // Calling an empty std::function throws, so the hook is tested first; setting a null hook
    // turns the steps off.
    if (StepHook())
        StepHook()(step);
}

// Only notes the path; no database is opened until SetInterfaces.
CKestrinDataUtility::CKestrinDataUtility(const char* projectPath)
    : m_bOwnsProject(true), m_strProjectPath(projectPath ? projectPath : "")
{
}

CKestrinDataUtility::CKestrinDataUtility(CKestrinDB* database) : CKestrinDBShell(database)
{
    Init();
}

CKestrinDataUtility::CKestrinDataUtility(std::shared_ptr<CKestrinDB> database)
    : CKestrinDBShell(database.get()), m_sharedDb(std::move(database))
{
    Init();
}

void CKestrinDataUtility::Init()
{
    m_addedExhibitGuids.clear();
    m_bOwnsProject = false;
    m_strProjectPath.clear();
    m_bReady = false;
    m_strExhibitsFolder.clear();
    m_strTranscriptsFolder.clear();
    m_strOcrFolder.clear();
    m_pCurrentAuxData = nullptr;
    m_pQuery = nullptr;
    m_pProgress = nullptr;
    m_events.clear();
    m_pBundleItems = nullptr;
    m_nBundleItem = 0;
    // The project path kept here is the link file's, not the database's: "demo.mdb" is stored as
    // "demo.dud".
    if (CKestrinDB* database = GetDatabase(); database && database->IsOpen())
        m_strProjectPath = LinkFilePath(database->GetDatabasePath());
    for (int number : {kItemAdded, 41})
        if (!IsEventRegistered(kEventClass, number))
            RegisterEvent(kEventClass, number);
}

CKestrinDataUtility::~CKestrinDataUtility()
{
    DropDatabase();
    m_events.clear();
    m_addedExhibitGuids.clear();
    UnregisterAll();
    m_sharedDb.reset();
}

void CKestrinDataUtility::DropDatabase()
{
    if (m_ownedDb) {
        if (m_ownedDb->IsOpen())
            m_ownedDb->Close();
        m_ownedDb.reset();
    }
    SetDB(nullptr);
    // Released only after the base has let go of its raw pointer, because this may be the last
    // reference to the database.
    m_sharedDb.reset();
}

std::string CKestrinDataUtility::LinkFilePath(const std::string& databasePath)
{
    return databasePath.empty() ? std::string() : ReplaceExtension(databasePath, "dud");
}

void CKestrinDataUtility::SetInterfaces(IDataUtilityQueryInterface* query, IDataUtilityProgressInterface* progress)
{
    if (m_bOwnsProject) {
        OpenProject(ReplaceExtension(GetProjectDatabasePath(m_strProjectPath), "mdb").c_str());
        SetContentFolders(m_strProjectPath.c_str());
    } else {
        SetContentFolders(nullptr);
    }
    m_pQuery = query;
    m_pProgress = progress;
    // Set even when OpenProject failed, so it tells that the interfaces were given, not that a
    // database is open; the error texts tell that.
    m_bReady = true;
}

void CKestrinDataUtility::SetContentFolders(const char* base)
{
    std::string from = base ? base : "";
    // Null asks for the database's own path, whereas an empty string goes straight to clearing the
    // folders.
    if (!base) {
        CKestrinDB* database = GetDatabase();
        from = database ? LinkFilePath(database->GetDatabasePath()) : std::string();
    }
    if (from.empty()) {
        m_strExhibitsFolder.clear();
        m_strTranscriptsFolder.clear();
        m_strOcrFolder.clear();
        return;
    }
    // For a database "C:\Cases\demo.mdb", from is "C:\Cases\demo.dud" and folder becomes
    // "C:\Cases\demo.dir\", so exhibits go to "C:\Cases\demo.dir\Exhibits". Nothing is created on
    // disk here.
    const std::string folder = ReplaceExtension(from, "dir") + SeparatorOf(from);
    m_strExhibitsFolder = folder + "Exhibits";
    m_strTranscriptsFolder = folder + "Transcripts";
    m_strOcrFolder = folder + "OCR";
}

bool CKestrinDataUtility::OpenProject(const char* path)
{
    // The previous database goes before the new path is even checked, so a failed call does not
    // fall back to it.
    DropDatabase();
    XFileStatus status;
    if (!path || !XFile::GetStatus(path, status) || (status.m_attribute & (XFILE_ATTR_DIRECTORY | 0x08))) {
        AddError(kProjectDamaged);
        return false;
    }
    SKestrinDBParams params;
    params.strRegistryKey = "SOFTWARE\\Quorvane\\Talmer Quorvane";
    params.bRaiseEvents = RaisesDatabaseEvents();
    // Stays local until every check has passed; the failure path closes it and the unique_ptr
    // deletes it, with the members untouched.
    auto database = std::make_unique<CKestrinDB>(params);
    // The version is asked first, so that a case of another version is refused, not upgraded.
    int problem = 0;
    bool opened = database->Open(path, false);
    if (opened) {
        problem = VersionProblem(*database);
        UpgradeCallbackPtr none;
        opened = problem == 0 && database->VerifyAndUpgrade(none);
    }
    if (!opened) {
        // Problem is still 0 when Open or VerifyAndUpgrade itself failed, which selects the
        // general text instead of the version one.
        AddError(problem >= 2 && problem <= 4 ? kProjectVersion : kProjectNotOpened);
        if (database->IsOpen())
            database->Close();
        return false;
    }
    m_ownedDb = std::move(database);
    // The base gets a raw pointer only, so m_ownedDb must keep the database until DropDatabase
    // resets both.
    SetDB(m_ownedDb.get());
    return true;
}

bool CKestrinDataUtility::ValidateCaseUser(const char* name, const char* /*password*/)
{
    CKestrinDB* database = GetDatabase();
    if (!database && !m_bReady)
        return false;
    CUserByNameQuerySet users(ContentFaceOf(database), name ? name : "");
    // A name without a user record is refused; a null name is looked up as an empty one.
    if (!users.Open(false) || !users.MoveFirst())
        return false;
    CKestrinUser user;
    users.CopyToUser(user);
    // The case user has no password test here (it answers false), so only the right counts.
    return user.PreferenceBit256();
}

void CKestrinDataUtility::FlushEvents()
{
    CKestrinMultipleDataUtilityEvent all;
    for (size_t i = 0; i < m_events.size(); ++i) {
        // Set before the event is sent and copied, so the copy in the batch carries the same flag:
        // with three queued events the flags are false, false, true.
        m_events[i].m_bFlag2 = i + 1 == m_events.size();
        SendEvent(m_events[i]);
        all.m_events.push_back(m_events[i]);
    }
    SendEvent(all);
    m_events.clear();
}

void CKestrinDataUtility::RaiseItemEvent(int32_t contentType, uint32_t itemId, const CString& guid)
{
    // Bypasses m_events, so this event does not appear in the batch that FlushEvents sends.
    CKestrinDataUtilityEvent event(kEventClass, kItemAdded, contentType, static_cast<int32_t>(itemId), guid);
    SendEvent(event);
}

void CKestrinDataUtility::ReportProgressValues(int a, int b, int c, int d)
{
    // Progress is optional: without an interface the three reporting methods do nothing, so
    // imports can call them unconditionally.
    if (m_pProgress)
        m_pProgress->SetValues(a, b, c, d);
}

void CKestrinDataUtility::ReportProgress(int amount, const char* caption, const char* text)
{
    if (m_pProgress)
        m_pProgress->Step(amount, caption, text);
}

void CKestrinDataUtility::EndProgress()
{
    if (m_pProgress)
        m_pProgress->Done();
}
