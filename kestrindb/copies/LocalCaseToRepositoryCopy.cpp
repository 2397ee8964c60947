#include "kestrindb/copies/LocalCaseToRepositoryCopy.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "CorvantisDB/connection/CSQLServerUtils.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "fileutil/files/FileCopyPrimitives.h"
#include "fileutil/files/XFile.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/copies/CLocalToRepDatabaseCloner.h"
#include "kestrindb/content/CaseTblQuerySet.h"
#include "kestrindb/database/KestrinDBVersionCheck.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr const char* kSourceFile = "LocalCaseToRepositoryCopy";
constexpr int kCopySteps = 14;

[[noreturn]] void __attribute__((format(printf, 2, 3))) Raise(int kind, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    throw CCXException(kind, text, "", kSourceFile, 0);
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// The stored SQL Server login of a server.
constexpr size_t kMaxCatalogBytes = IDbEngineAdmin::kMaxCatalogBytes;

struct SLogin {
    explicit SLogin(const std::string& server)
    {
        CSqlServerPasswordReader reader;
        name = reader.GetLoginName(server);
        password = reader.GetPassword(server);
    }
    std::string name, password;
};

bool OpenMaster(CCorvantisDB& master, const std::string& server, std::string& error)
{
    const SLogin login(server);
    ISQLServerDBConnParams params;
    params.SetMasterLogin(server, login.name, login.password);
    return master.Open(&params, &error);
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

CLocalCaseToRepositoryCopy::CLocalCaseToRepositoryCopy(const std::string& repositoryInstance,
                                                       const std::string& secureCasePath,
                                                       const std::string& localCasePath, const CKestrinUserBase& user,
                                                       uicore::IProgress* progress)
    : m_strRepositoryInstance(repositoryInstance), m_strSecureCasePath(secureCasePath),
      m_strLocalCasePath(localCasePath), m_user(user), m_pProgress(progress)
{
}

CLocalCaseToRepositoryCopy::~CLocalCaseToRepositoryCopy()
{
    if (m_pNewDB)
        m_pNewDB->Close();
    if (m_pLocalDB)
        m_pLocalDB->Close();
}

bool CLocalCaseToRepositoryCopy::FileExists(const std::string& path)
{
    XFileStatus status;
    return XFile::GetStatus(path.c_str(), status) && (status.m_attribute & 0x10) == 0 &&
           (status.m_attribute & 0x08) == 0;
}

void CLocalCaseToRepositoryCopy::ProgressBegin()
{
    if (m_pProgress)
        m_pProgress->Reserved1();
}

void CLocalCaseToRepositoryCopy::ProgressStart(const char* title, int steps)
{
    if (!m_pProgress)
        return;
    m_pProgress->Update(0, steps);
    m_pProgress->SetTitle(title);
}

bool CLocalCaseToRepositoryCopy::ProgressStep(int steps)
{
    return m_pProgress ? m_pProgress->Step(steps) : true;
}

void CLocalCaseToRepositoryCopy::ProgressStatus(const char* text)
{
    if (m_pProgress)
        m_pProgress->SetTitle(text);
}

void CLocalCaseToRepositoryCopy::ProgressDetail(const char* text)
{
    if (m_pProgress)
        m_pProgress->SetMessage(text);
}

void CLocalCaseToRepositoryCopy::StepOrCancel(int steps)
{
    if (ProgressStep(steps))
        return;
    CXLogPPInfo("Import of local case into repository cancelled.");
    Raise(7, "Operation cancelled.");
}

void CLocalCaseToRepositoryCopy::DoCopy(bool nameFromFile, UpgradeCallbackPtr callback, CCreationIntent* intent)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    CXLogPPDebugF("Repository instance: %s", m_strRepositoryInstance.c_str());
    CXLogPPDebugF("Secure case: %s", m_strSecureCasePath.c_str());
    CXLogPPDebugF("Local case: %s", m_strLocalCasePath.c_str());
    CXLogPPDebugF("Username: %s", m_user.GetUserName().c_str());
    CXLogPPDebugF("User Id: %d", m_user.GetUserId());

    if (!FileExists(m_strLocalCasePath))
        Raise(2, "Could not find case '%s'.", m_strLocalCasePath.c_str());
    m_strSecureCaseFolder = fs::path(m_strSecureCasePath).parent_path().string();
    if (!IsFolder(m_strSecureCaseFolder))
        Raise(2, "Could not find directory '%s'.", m_strSecureCaseFolder.c_str());
    m_pIntent = intent;
    if (!m_pIntent) {
        // What a killed copy into this case file left goes before an existing case is refused.
        m_ownIntent = std::make_unique<CCreationIntent>(m_strSecureCasePath);
        std::string error;
        if (!m_ownIntent->TakeClear(CCreationIntent::STakeBack(), error))
            Raise(2, "%s", error.c_str());
        m_pIntent = m_ownIntent.get();
    }
    if (FileExists(m_strSecureCasePath))
        Raise(2, "Case '%s' already exists.", m_strSecureCasePath.c_str());
    const std::string displayName =
        nameFromFile ? fs::path(m_strLocalCasePath).filename().string() : m_strLocalCasePath;
    if (!IsSQLServerInstanceInstalled(GetLocalSQLInstance().c_str()))
        Raise(3, "Could not find a local SQL Server database to open the local case. Vorbex Tavrel must be installed "
                 "to import local cases. Case import could not continue.");
    // The database code needs no per-thread start-up here (on Windows this initialised OLE).

    ProgressStart("Importing case...", kCopySteps);
    ProgressBegin();
    char status[1200];
    std::snprintf(status, sizeof status, "Importing case '%s'.", displayName.c_str());
    ProgressStatus(status);
    try {
        ProgressDetail("Opening local case...");
        OpenLocalCase(callback);
        StepOrCancel(1);
        ProgressDetail("Creating case in Repository...");
        CreateRepCase();
        StepOrCancel(1);
        ProgressDetail("Copying data...");
        CopyDatabase();
        CCorvantisDBCreator::ReachedStep("import rows");
        StepOrCancel(5);
        ProgressDetail("Copying files...");
        CopyFiles();
        CCorvantisDBCreator::ReachedStep("import files");
    } catch (...) {
        RemoveWhatWasMade();
        if (m_ownIntent)
            m_ownIntent->TakeBack();
        throw;
    }
    if (m_ownIntent)
        m_ownIntent->Finish();
    ProgressStep(1); // the copy is complete: a cancel now has nothing left to stop
    CXLogPPDebug("Import of local case into repository succeeded.");
}

void CLocalCaseToRepositoryCopy::OpenLocalCase(UpgradeCallbackPtr& callback)
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    if (!m_localProject.Read(m_strLocalCasePath))
        Raise(2, "Case file '%s' does not appear to be valid.", m_strLocalCasePath.c_str());
    XFileStatus status;
    const std::string dataDir = m_localProject.GetDataDir();
    if (!XFile::GetStatus(dataDir.c_str(), status) && !XFile::GetStatus((dataDir + ".").c_str(), status))
        Raise(2, "Unable to access local files '%s'.", dataDir.c_str());

    SKestrinDBParams params;
    params.strRegistryKey = "SOFTWARE\\Quorvane\\Talmer Quorvane";
    m_pLocalDB = std::make_unique<CKestrinDB>(params);
    const auto* source = dynamic_cast<const CQVDataSqlServer*>(m_localProject.GetDataSource());
    bool opened = false;
    if (source) {
        const SLogin login(source->GetServer());
        opened = m_pLocalDB->Open(login.name.c_str(), login.password.c_str(), source->GetCatalog().c_str(),
                                  source->GetServer().c_str(), source->GetLocal(), m_strLocalCasePath.c_str(),
                                  m_localProject.GetCaseName().c_str(), true, callback);
    }
    if (!opened)
        Raise(2, "Case file '%s' could not be opened.", m_strLocalCasePath.c_str());

    CCaseQuerySet caseInfo(m_pLocalDB.get(), false);
    // A status that does not decode says nothing about the case being offline or secure.
    if (!caseInfo.Open(false) || !caseInfo.MoveFirst() || !caseInfo.IsStatusKnown())
        Raise(3, "Could not open case info for local case.");
    const char* path = m_strLocalCasePath.c_str();
    if (caseInfo.TestStatusFlag(eOfflineCase))
        Raise(3, "Case '%s' is an offline case and cannot be imported.", path);
    if (caseInfo.TestStatusFlag(eSecureCase))
        Raise(3, "Case '%s' is a secure case and cannot be imported.", path);
    if (!CKestrinDBVersionCheck::IsVersionCurrent(m_pLocalDB.get())) {
        if (!CKestrinDBVersionCheck::IsVersionAtLeastCurrent(m_pLocalDB.get()))
            Raise(3, "Case '%s' was created with an older version of the software and cannot be imported.", path);
        Raise(3, "Case '%s' was created with a newer version of the software and cannot be imported.", path);
    }
}

void CLocalCaseToRepositoryCopy::CreateRepCase()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    const SLogin login(m_strRepositoryInstance);
    const std::string stem = fs::path(m_strSecureCasePath).stem().string();
    m_strCaseFolder = (fs::path(m_strSecureCaseFolder) / (stem + ".dir")).string();
    std::error_code ec;
    m_bMadeCaseFolder = !fs::exists(fs::symlink_status(m_strCaseFolder, ec));

    // The creator gives the database a name of its own when the one asked for is too long or
    // taken: the first free one after shortening, which is noted before the creation.
    const std::string shortened =
        stem.size() > kMaxCatalogBytes ? CCorvantisDBCreator::EnsuredSQLCatalog(stem.c_str()).str() : stem;
    std::string planned;
    try {
        planned = CKestrinDB::PlannedSqlServerCatalog(stem, m_strRepositoryInstance.c_str());
    } catch (const CCXException&) {
        Raise(2, "Could not create new database on '%s'.", m_strRepositoryInstance.c_str());
    }
    if (m_bMadeCaseFolder)
        NoteIntent(CCreationIntent::kFolder, m_strCaseFolder);
    NoteIntent(CCreationIntent::kCatalog, planned);
    SKestrinDBParams params;
    params.strRegistryKey = "SOFTWARE\\Quorvane\\Talmer Quorvane";
    m_pNewDB = std::make_unique<CKestrinDB>(params);
    CString catalog(stem);
    // A name the server held before the creation is never this copy's to remove.
    auto ours = [&] { return catalog.str() == planned || (catalog.str() != stem && catalog.str() != shortened); };
    // A name taken since it was planned makes the database under another, noted before it is made.
    if (m_pIntent)
        m_pNewDB->SetCatalogNote([&](const std::string& name) {
            return name == planned || m_pIntent->NoteCatalog(m_strRepositoryInstance, name);
        });
    try {
        m_pNewDB->CreateSqlServerDatabase(catalog, m_strRepositoryInstance.c_str(), m_strSecureCasePath.c_str(),
                                          false, true, true, nullptr);
    } catch (...) {
        m_strDatabaseName = catalog.str();
        m_bMadeDatabase = ours();
        throw;
    }
    m_bMadeDatabase = true;
    m_strDatabaseName = catalog.str();
    if (!m_pNewDB->Open(login.name.c_str(), login.password.c_str(), m_strDatabaseName.c_str(),
                        m_strRepositoryInstance.c_str(), false, m_strSecureCasePath.c_str(),
                        m_strSecureCasePath.c_str()))
        Raise(2, "Could not create new database on '%s'.", m_strRepositoryInstance.c_str());

    m_newProject.SetDateCreated(m_localProject.GetDateCreated());
    m_newProject.SetDataDir(m_strCaseFolder);
    m_newProject.SetName(m_strDatabaseName);
    auto* source = new CQVDataSqlServer;
    source->SetCatalog(m_strDatabaseName);
    source->SetServer(m_strRepositoryInstance);
    source->SetLocal(false);
    m_newProject.SetDataSource(source);
    // Written without replacing: what is there at the path is not this copy's.
    std::error_code present;
    if (!fs::exists(fs::symlink_status(m_strSecureCasePath, present))) {
        NoteIntent(CCreationIntent::kFile, m_strSecureCasePath + ".writing");
        NoteIntent(CCreationIntent::kFile, m_strSecureCasePath);
    }
    const bool written = m_newProject.Write(m_strSecureCasePath, false);
    m_bWroteProject = written;
    if (!written)
        Raise(2, "Could not create new case file at '%s'.", m_strSecureCasePath.c_str());
    CCorvantisDBCreator::ReachedStep("import project file");
}

void CLocalCaseToRepositoryCopy::NoteIntent(const std::string& key, const std::string& value)
{
    const bool noted = !m_pIntent || (key == CCreationIntent::kCatalog
                                          ? m_pIntent->NoteCatalog(m_strRepositoryInstance, value)
                                          : m_pIntent->Note(key, value));
    if (!noted)
        Raise(2, "Could not note the new case beside '%s'.", m_strSecureCasePath.c_str());
}

void CLocalCaseToRepositoryCopy::CopyDatabase()
{
    CXLogPPDebug(__PRETTY_FUNCTION__);
    CXLogPPDebug("Copying database...");
    CDummyCloneProgress progress;
    CLocalToRepDatabaseCloner cloner(m_user);
    cloner.CloneKestrinDatabase(m_pLocalDB.get(), m_pNewDB.get(), &progress, nullptr);

    CCaseQuerySet caseInfo(m_pNewDB.get(), false);
    if (!caseInfo.Open(false) || !caseInfo.MoveFirst() || !caseInfo.IsStatusKnown())
        Raise(3, "Unable to open new secure case.");
    CXLogPPDebug("Modifying case table.");
    caseInfo.SetStatusFlags(caseInfo.GetStatusFlags() | eSecureCase);
    if (!caseInfo.Update())
        Raise(3, "Unable to write to new secure case.");
}

void CLocalCaseToRepositoryCopy::CopyFiles()
{
    struct SFolder {
        const char* text;
        std::string (*folder)(const CKestrinDB&);
        bool step;
    };
    // The star annotations and annotation attachments go with the rows that name them; they
    // add no step to the announced count.
    static const SFolder kFolders[] = {
        {"Copying transcripts...", [](const CKestrinDB& db) { return db.GetTranscriptsFolder(); }, true},
        {"Copying documents...", [](const CKestrinDB& db) { return db.GetExhibitsFolder(); }, true},
        {"Copying research...", [](const CKestrinDB& db) { return db.GetResearchFolder(); }, true},
        {"Copying pleadings...", [](const CKestrinDB& db) { return db.GetPleadingsFolder(); }, true},
        {"Copying Outlines...", [](const CKestrinDB& db) { return db.GetOutlinesFolder(); }, true},
        {"Copying OCR...", [](const CKestrinDB& db) { return db.GetOCRFolder(); }, false},
        {"Copying Video...", [](const CKestrinDB& db) { return db.GetVideoFolder(); }, true},
        {"Copying Word Index files...", [](const CKestrinDB& db) { return db.GetWordIndexFolder(); }, false},
        {"Copying star annotations...",
         [](const CKestrinDB& db) { return WithSlash(db.GetCaseFolder()) + "StarAnnotations/"; }, false},
        {"Copying annotation attachments...",
         [](const CKestrinDB& db) { return WithSlash(db.GetCaseFolder()) + "AnnotAttachments/"; }, false},
    };
    for (const SFolder& f : kFolders) {
        CXLogPPDebug(f.text);
        ProgressDetail(f.text);
        const std::string from = f.folder(*m_pLocalDB), to = f.folder(*m_pNewDB);
        if (from.empty() || to.empty())
            Raise(2, "Could not copy the case folder of '%s'.", m_strLocalCasePath.c_str());
        CopyAllFilesFromDirToDir(from, to);
        if (f.step)
            StepOrCancel(1);
    }
}

void CLocalCaseToRepositoryCopy::CopyAllFilesFromDirToDir(const std::string& sourceFolder,
                                                          const std::string& targetFolder)
{
    CXLogPPDebugF("Copying from %s to %s", sourceFolder.c_str(), targetFolder.c_str());
    std::error_code ec;
    const fs::file_status target = fs::symlink_status(targetFolder, ec);
    if (fs::is_symlink(target)) {
        // Files are never written through a link to somewhere else.
        CXLogPPWarnF("Not copying into '%s': it is a symbolic link.", targetFolder.c_str());
        return;
    }
    if (!fs::is_directory(target) && fs::create_directory(targetFolder, ec))
        m_made.push_back(targetFolder);

    fs::directory_iterator it(sourceFolder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == "." || name == "..")
            continue;
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        const std::string from = WithSlash(sourceFolder) + name;
        const std::string to = WithSlash(targetFolder) + name;
        if (statusError || fs::is_symlink(status)) {
            CXLogPPWarnF("Not copying '%s': it is a symbolic link.", from.c_str());
            continue;
        }
        if (fs::is_directory(status)) {
            CopyAllFilesFromDirToDir(from + "/", to + "/");
            continue;
        }
        if (!fs::is_regular_file(status))
            continue;
        CXLogPPDebugF("Copying file '%s' to '%s'.", from.c_str(), to.c_str());
        std::error_code existsError;
        if (fs::exists(fs::symlink_status(to, existsError)))
            continue; // a file already there is kept as it is
        if (!CopyFileNoReplace(from, to)) {
            char text[2048];
            std::snprintf(text, sizeof text, "Could not copy file '%s' to '%s'. Copy aborted.", from.c_str(),
                          to.c_str());
            CXLogPPError(text);
            Raise(2, "%s", text);
        }
        m_made.push_back(to);
    }
}

void CLocalCaseToRepositoryCopy::RemoveWhatWasMade()
{
    if (m_pNewDB)
        m_pNewDB->Close();
    std::error_code ec;
    if (m_bMadeDatabase && !m_strDatabaseName.empty()) {
        CCorvantisDB master;
        std::string error;
        if (!OpenMaster(master, m_strRepositoryInstance, error) ||
            !master.GetDialect().Admin(master)->DropDatabase(m_strDatabaseName, error))
            CXLogPPErrorF("Could not remove the new case database '%s': %s", m_strDatabaseName.c_str(),
                          error.c_str());
        m_bMadeDatabase = false;
    }
    if (m_bWroteProject && !fs::remove(m_strSecureCasePath, ec))
        CXLogPPErrorF("Could not remove the new case file '%s'.", m_strSecureCasePath.c_str());
    m_bWroteProject = false;
    if (m_bMadeCaseFolder && !m_strCaseFolder.empty()) {
        fs::remove_all(m_strCaseFolder, ec); // removes links, never what they point to
        if (ec)
            CXLogPPErrorF("Could not remove the new case folder '%s'.", m_strCaseFolder.c_str());
    } else {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
            fs::remove(*it, ec); // a folder that holds files of others stays
    }
    m_made.clear();
    m_bMadeCaseFolder = false;
}
