/*
 * Converts a Quorvane project file into a new Kestrin case. The public entry points end in
 * _Convert, which parses the project, creates the case database with its link file and folders,
 * and then runs one importer after another on that database. A creation intent is held meanwhile
 * and names what the run makes before it is made, so AbortConversion can take it back, while
 * success ends the intent only after everything is on the disk. The parsers share the open
 * database, the progress sinks, the issue map and the transcript list as members; Clean empties
 * these between runs, so one object converts one project at a time.
 */
#include "legacyimport/projects/CQVProjectConverter.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "contentfiles/CBundleImporter.h"
#include "fileutil/progress/CIProgressAdapter.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "kestrindb/core/CKestrinDBRaw.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/database/CKestrinDB.h"
#include "legacyimport/qvfiles/CAnnotationQVFileParser.h"
#include "legacyimport/qvfiles/CExhibitQVFileParser.h"
#include "legacyimport/qvfiles/CIssuesQVFileParser.h"
#include "legacyimport/qvfiles/CNNameConverter.h"
#include "legacyimport/qvfiles/CQVTCaseIniQVFileParser.h"
#include "legacyimport/qvfiles/CQVTCaseQVFileParser.h"
#include "legacyimport/qvfiles/CTranscriptQVFileParser.h"
#include "legacyimport/qvfiles/CXGroupsQVFileParser.h"
#include "legacyimport/qvfiles/CXscriptQVFileParser.h"
#include "legacyimport/qvfiles/CaptureUserMsg.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/mfc/CString.h"
#include "platform/resources/Resources.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/MsFormat.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <strings.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kSource = "CQVProjectConverter";
// The transcripts' lines kept from their imports for the annotation step (about 100 KB a
// transcript of 1,000 lines); past it the step decodes the transcripts' pages again.
constexpr size_t kKeptLinesBudget = size_t(64) << 20;
const char* const kImporting = "Importing Quorvane Project: ";
// Each step text is passed again with every Step call of its part, so the progress display keeps
// one caption while the amount grows.
const char* const kOpening = "Opening Kestrin Database";
const char* const kInitializing = "Initializing";
const char* const kUserStep = "Initializing Kestrin User";
const char* const kDirectories = "Creating Data Directories";

// The folder has no trailing slash: "/in/Smith.dud" gives "/in", and a bare file name gives an
// empty string.
std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }
// Cuts just the last extension, so "/in/Smith.v2.dud" gives "Smith.v2".
std::string BaseNameOf(const std::string& path) { return fs::path(path).stem().string(); }

// The conversion's steps as a kill test stops them.
void Reached(const char* step) { CCorvantisDBCreator::ReachedStep(step); }

// Runs a step that may raise; a framework exception is logged and answers false.
template <class Step> bool Guarded(const char* where, Step step)
{
    // A step that answers false and one that throws look the same to the caller, so a single test
    // of the result covers both. An exception that derives from neither type still passes through.
    try {
        return step();
    } catch (const CCXException& e) {
        CXLogPPErrorF("Exception caught @ CQVProjectConverter::%s: %s", where, e.FullText().c_str());
    } catch (const std::exception& e) {
        CXLogPPErrorF("Exception caught @ CQVProjectConverter::%s: %s", where, e.what());
    }
    // Reached only after a catch; the step's own answer has already been returned.
    return false;
}

} // namespace

// The resource id and type are kept for WriteDTD, which looks the DTD up late in the conversion. A
// null type is stored as empty text.
CQVProjectConverter::CQVProjectConverter(int dtdResource, const char* dtdType,
                                         ProcInfoMgmt::IProcessInformationMgr* results)
    : m_pProcInfoMgr(results), m_nDtdResource(dtdResource), m_strDtdType(dtdType ? dtdType : "")
{
    // A default date would pass for a real one, so it is marked invalid until a project file
    // supplies it.
    m_creationDate.SetStatus(COleDateTime::invalid);
}

// Clean comes first: it destroys the parsers, which were given the sinks, and takes back what an
// intent of the converter's own still names. Then the sinks can be detached.
CQVProjectConverter::~CQVProjectConverter()
{
    Clean();
    SetSinks(nullptr, nullptr);
}

// Runs _Convert with the caller's users, owner and repository choice, and with progress going
// through an adapter that lives as long as this call. Clearing up comes after the result is
// stored, so it happens for success and failure alike.
HRESULT CQVProjectConverter::ConvertSecure(const std::string& server, const std::string& source,
                                           const std::string& target, bool createNew, bool targetIsFolder,
                                           const std::string& login, const std::string& password,
                                           std::string& projectFile, uicore::IProgress* progress,
                                           const std::map<QVFC::LIdent, uint32_t>& userMap,
                                           const std::vector<CMiniUser>& users, uint32_t owner, bool repository,
                                           std::map<uint32_t, uint32_t>* itemMap, uicore::IProgress* secondProgress)
{
    // The login and password are never logged.
    CXLogPPDebugF("CQVProjectConverter::ConvertSecure(%s, %s, %s, %d, %d, %zu users, owner %u, repository %d)",
                  server.c_str(), source.c_str(), target.c_str(), createNew, targetIsFolder, users.size(), owner,
                  repository);
    // The second progress wins when both are given; with neither, the conversion runs with a null
    // sink.
    uicore::IProgress* shown = secondProgress ? secondProgress : progress;
    m_pAdapter = shown ? std::make_unique<CIProgressAdapter>(shown) : nullptr;
    const HRESULT result = _Convert(server, source, target, createNew, targetIsFolder, login, password, projectFile,
                                    nullptr, m_pAdapter.get(), &userMap, &users, owner, repository, itemMap);
    // The caller's intent serves a single conversion. Were it kept, the next one would be refused
    // in TakeIntent as soon as its link path differed.
    m_pCallerIntent = nullptr;
    // The plain sink is the adapter itself, so it is detached before the adapter is destroyed.
    SetSinks(nullptr, nullptr);
    m_pAdapter.reset();
    return result;
}

// Passes no users, no owner and no repository flag, so CreateKestrinUser falls back to the default
// user and MigrateTopIssues runs at the end.
HRESULT CQVProjectConverter::Convert(const std::string& server, const std::string& source, const std::string& target,
                                     bool createNew, bool targetIsFolder, const std::string& login,
                                     const std::string& password, std::string& projectFile, IProgressCX* com,
                                     IProgressCXMimic* plain)
{
    CXLogPPDebug("CQVProjectConverter::Convert");
    return _Convert(server, source, target, createNew, targetIsFolder, login, password, projectFile, com, plain,
                    nullptr, nullptr, 0, false, nullptr);
}

HRESULT CQVProjectConverter::ConvertLocal(const std::string& source, const std::string& target, bool createNew,
                                          bool targetIsFolder, const std::string& login, const std::string& password,
                                          std::string& projectFile, IProgressCX* com, IProgressCXMimic* plain)
{
    // The empty server name makes OpenZelDb choose the local SQL instance.
    return Convert("", source, target, createNew, targetIsFolder, login, password, projectFile, com, plain);
}

// Runs the whole conversion as a chain of steps, each relying on the ones before it. A failing
// step shows its message and leaves through AbortConversion, so the cleanup is the same wherever
// the run stops. Users, user map and item map may be null.
HRESULT CQVProjectConverter::_Convert(const std::string& server, const std::string& source, const std::string& target,
                                      bool createNew, bool targetIsFolder, const std::string& login,
                                      const std::string& password, std::string& projectFile, IProgressCX* com,
                                      IProgressCXMimic* plain, const std::map<QVFC::LIdent, uint32_t>* userMap,
                                      const std::vector<CMiniUser>* users, uint32_t owner, bool repository,
                                      std::map<uint32_t, uint32_t>* itemMap)
{
    // Must come before the members are filled from the arguments, since it empties the same ones.
    // It leaves the catalog name and the creation date alone, so those are reset separately.
    Clean();
    m_strCatalog.clear();
    m_creationDate = COleDateTime();
    m_creationDate.SetStatus(COleDateTime::invalid);
    m_strServerName = server;
    m_strProjectFile = source;
    m_strTarget = target;
    m_strLoginName = login;
    m_strPassword = password;
    m_bCreateNew = createNew;
    m_bTargetIsFolder = targetIsFolder;
    SetSinks(com, plain);
    const std::string title = kImporting + m_strProjectFile;
    Begin(title.c_str(), 0, 14);
    SetNames(m_strProjectFile.c_str(), m_strTarget.c_str());
    Begin(title.c_str(), 0, 10);
    CXLogPPInfo(title.c_str());

    // A missing file and a wrong version have result codes of their own; an open error and the
    // remaining failures end as the E_FAIL of AbortConversion.
    switch (ImportQVTCaseFile()) {
    case eQVParseSuccess: break;
    case eFileOpenError: {
        // The text is put together before AbortConversion, whose Clean empties m_strProjectFile.
        const std::string text = FormatString("The project %s could not be opened.", m_strProjectFile.c_str());
        Capture(text, text, 1);
        return AbortConversion();
    }
    case eFileDoesNotExistError:
        Capture("The project file could not be found.", "The project file could not be found.", 1);
        // The E_FAIL it answers is dropped here in favour of the more telling code below.
        AbortConversion();
        return NTE_NOT_FOUND;
    case eVersionCheckError: {
        const char* text =
            "The project could not be parsed because the project version is incompatible the parser version.";
        Capture(text, text, 1);
        AbortConversion();
        return CS_E_INVALID_VERSION;
    }
    default: return AbortConversion();
    }
    // The creation date is the caller's once the project file gave it.
    const COleDateTime created = m_creationDate;

    Pump();
    Begin(title.c_str(), 0, 10);
    // Stays S_OK unless OpenProject finds the link file already there. That code is negative and
    // is returned as it is; a failure without a code becomes NTE_NOT_FOUND.
    HRESULT code = S_OK;
    if (!OpenProject(repository, &code)) {
        const std::string text = FormatString("The project %s could not be opened.", m_strTarget.c_str());
        Capture(text, text, 1);
        AbortConversion();
        return code < 0 ? code : NTE_NOT_FOUND;
    }
    // Shows the text as both title and detail before the cleanup and answers E_FAIL, so a step can
    // return its result directly.
    auto failed = [&](const char* text, int type) {
        Capture(text, text, type);
        return AbortConversion();
    };
    // OpenProject answers true for an existing case although nothing was opened, so a missing
    // database has to stop the run here, before the steps that use it.
    if (!m_pKestrinDB)
        return failed("The import process was unable to access the database.", 1);
    Pump();
    if (!CheckPassword()) {
        // The result of the lambda is ignored because a refused password has its own code for the
        // caller.
        failed("The import process was unable to access the database due to an invalid password.", 1);
        return kPasswordRefused;
    }
    Pump();
    // Whole under its intent, the new case reaches the disk at the end in one go. Nothing else
    // opens the new case before then (the transcript imports and the other steps write through
    // this connection), so it is held alone meanwhile.
    if (m_pIntent && !m_pKestrinDB->CommitWithoutWaiting(true))
        CXLogPPInfo("The conversion's commits wait for the disk one by one.");
    // Creates the parsers and shared lists that the import table below calls through, so it has to
    // follow the opening of the database.
    if (!Initialize())
        return failed("The import process could not be initialized.", 1);
    Pump();
    if (!CreateKestrinUser(users, owner))
        return failed("The database user needed for the import process could not be created.", 1);
    Pump();
    {
        // The project's content lies beside it in a folder of the same base name: "/in/Smith.abc"
        // gives "/in/Smith.dir/". A file directly under the root has "/" as its folder, which is
        // why the slash is added only when lacking.
        std::string folder = FolderOf(m_strProjectFile);
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        m_strProjectDataFolder = folder + BaseNameOf(m_strProjectFile) + ".dir/";
    }
    if (!CreateDataDirectories())
        return failed("The directories for the case data could not be created.", 1);
    Pump();
    // Uses m_strCaseDataFolder, which CreateDataDirectories has just set.
    if (!WriteDTD())
        return failed("The video data could not be written.", 1);
    Pump();
    Reached("conversion imports");

    // One row per import: the name used for the kill test and the exception log, the message for
    // the user, and the call itself.
    struct SImport {
        const char* step;
        const char* failure;
        std::function<bool()> run;
    };
    // The order matters: annotations are aligned with the lines that the transcript import kept,
    // so the transcripts have to come first. The user map is null when the conversion was started
    // without one.
    const SImport imports[] = {
        {"conversion issues", "The issues could not be imported.", [&] { return ImportIssuesFile(); }},
        {"conversion xscripts", "The Xscripts could not be imported.", [&] { return ImportXscriptsFile(); }},
        {"conversion transcripts", "The transcript files could not be imported.",
         [&] { return ImportTranscriptFiles(); }},
        {"conversion annotations", "The annotations could not be imported.",
         [&] { return ImportAnnotationFiles(userMap); }},
        {"conversion case ini", "The case.ini file could not be imported.", [&] { return ImportCaseINI(); }},
        {"conversion groups", "The X groups could not be imported.", [&] { return ImportXgroupsFile(); }},
    };
    // The first import that fails ends the conversion, and the rows after it are not run. Going
    // through Guarded turns an exception in a parser into the same failure.
    for (const SImport& import : imports) {
        Reached(import.step);
        if (!Guarded(import.step, import.run))
            return failed(import.failure, 2);
        Pump();
    }

    // The issue map has to be copied out before Clean destroys it. A repository conversion hands
    // it to the caller, and any other conversion migrates the top issues instead.
    if (repository) {
        if (itemMap && m_pIssueMap)
            *itemMap = *m_pIssueMap;
    } else {
        MigrateTopIssues();
    }
    // Everything of the case on the disk before the intent that would take it back goes.
    Reached("conversion to disk");
    // The files whose sync was put off go first, then the database's commits. If either fails, the
    // intent is still held and AbortConversion can take the case back.
    if (!m_deferredSyncs.SyncAll() || !m_pKestrinDB->WaitForDisk())
        return failed("The case could not be written to the disk.", 1);
    Reached("conversion finished");
    // Only now is the case whole: the intent goes (a caller's once it has registered the case),
    // and the case stays.
    EndIntent(true);
    // Copied out before Clean empties m_strLinkPath; the caller's string is left untouched by
    // every failing path.
    projectFile = m_strLinkPath;
    const std::string catalog = m_strCatalog;
    // With the intent already ended, the EndIntent(false) inside Clean finds nothing to take back,
    // so the finished case stays.
    Clean();
    m_strCatalog = catalog;
    m_creationDate = created;
    // The process-wide theme manager, event sender and event hub stay: Admin holds them, and the
    // conversion made none of its own.
    const std::string done = "Successfully Imported Quorvane Project: " + source;
    // The text uses the source argument, because m_strProjectFile is empty after Clean.
    Finish(done.c_str());
    CXLogPPInfo(done.c_str());
    return S_OK;
}

// Undoes a failed conversion and always answers E_FAIL. The order is fixed: the database is
// closed, the parsers go, the intent takes back what it names, and Clean resets the rest. With a
// caller's intent the journal stays for the caller to settle.
HRESULT CQVProjectConverter::AbortConversion()
{
    CXLogPPDebug("HRESULT CQVProjectConverter::AbortConversion()");
    Message(7, "Quorvane Conversion Session has been prematurely aborted");
    // What this conversion made goes again; what was there before it was never noted.
    if (m_pKestrinDB)
        m_pKestrinDB->Close();
    m_pKestrinDB.reset();
    // The parsers hold the case's database; they go before what they wrote into.
    const bool made = m_pIntent && !m_pIntent->Noted().empty();
    m_pCaseParser.reset();
    m_pIssuesParser.reset();
    m_pXscriptParser.reset();
    m_pTranscriptParser.reset();
    m_pAnnotationParser.reset();
    m_pCaseIniParser.reset();
    m_pExhibitParser.reset();
    m_pXGroupsParser.reset();
    // Leaves m_pIntent null, which is why the test for noted items was made further up.
    EndIntent(false);
    if (made)
        m_strCatalog.clear();
    Clean();
    return E_FAIL;
}

// Returns the converter to its idle state. It runs before and after each conversion and from the
// destructor, and repeating it does no harm, since each reset accepts an empty member. The catalog
// name, the creation date and the caller's intent are not touched.
void CQVProjectConverter::Clean()
{
    if (m_pKestrinDB)
        m_pKestrinDB->Close();
    // The parsers go before the database object because they were given its raw pointer.
    m_pCaseParser.reset();
    m_pIssuesParser.reset();
    m_pXscriptParser.reset();
    m_pTranscriptParser.reset();
    m_pAnnotationParser.reset();
    m_pCaseIniParser.reset();
    m_pExhibitParser.reset();
    m_pXGroupsParser.reset();
    m_pKestrinDB.reset();
    m_pIssueMap.reset();
    m_pTranscripts.reset();
    m_pImportingUser.reset();
    // Replaced only after the transcript parser is gone, which was given its address. No sync put
    // off by one run is carried into the next.
    m_deferredSyncs = CDeferredSyncs();
    // A journal still held names what a conversion that ended without a word made.
    EndIntent(false);
    m_strServerName.clear();
    m_strProjectFile.clear();
    m_strTarget.clear();
    m_strLoginName.clear();
    m_strPassword.clear();
    m_strLinkPath.clear();
    m_strCaseDataFolder.clear();
    m_strExhibitsFolder.clear();
    m_strTranscriptsFolder.clear();
    m_strVideoFolder.clear();
    m_strProjectDataFolder.clear();
    m_strCaseName.clear();
    m_strParsedCaseName.clear();
    m_strClientMatter.clear();
    m_strComments.clear();
    m_bCreateNew = true;
    m_bTargetIsFolder = true;
}

void CQVProjectConverter::Capture(const std::string& title, const std::string& detail, int type)
{
    CaptureUserMsg(m_pProcInfoMgr, title, detail, type, kSource);
}

// Replaces each space with an underscore and then cuts to kMaxCaseName bytes: "Smith v Jones"
// becomes "Smith_v_Jones". The replacement keeps the length, so the order of the two steps makes
// no difference.
std::string CQVProjectConverter::ModifyCaseName(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (c == ' ')
            c = '_';
    if (out.size() > static_cast<size_t>(kMaxCaseName))
        out.resize(kMaxCaseName);
    return out;
}

// Reduces a name to something usable as one path component. "../Smith: A/B" first loses its
// slashes and colon, giving "..Smith AB", and then the double dot, giving "Smith AB". The result
// can be empty, so callers need a fallback.
std::string CQVProjectConverter::SafeFileName(const std::string& name)
{
    std::string out;
    // Read as unsigned so that the bytes of UTF-8 characters, 0x80 and above, do not turn negative
    // and fall under the control character test.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|')
            continue;
        out += static_cast<char>(c);
    }
    // Each pass removes two dots, so the loop ends: "a...b" becomes "a.b", and "a....b" becomes
    // "ab".
    for (size_t at; (at = out.find("..")) != std::string::npos;)
        out.erase(at, 2);
    // A leading dot would make the file hidden. Dots and spaces are taken off together, so a mixed
    // start such as ". ." goes completely.
    while (!out.empty() && (out.front() == '.' || out.front() == ' '))
        out.erase(out.begin());
    return out;
}

// Sets m_pIntent for the link file and must succeed before anything of the case is made. An intent
// of the converter's own is stored in m_ownIntent as well, and that is how EndIntent tells it from
// a caller's.
bool CQVProjectConverter::TakeIntent(const std::string& linkPath)
{
    if (m_pCallerIntent) {
        // The paths are compared as plain text, so the caller has to name the link file exactly as
        // the conversion does. A mismatch is refused rather than replaced by an own intent, which
        // would leave the caller's journal without the new case.
        if (m_pCallerIntent->Target() != linkPath || !m_pCallerIntent->IsTaken()) {
            CXLogPPErrorF("The conversion into '%s' cannot begin: the intent handed in is not held for it.",
                          linkPath.c_str());
            return false;
        }
        m_pIntent = m_pCallerIntent;
        return true;
    }
    // Held in a local until it is taken, so a failure leaves both intent members as they were.
    auto intent = std::make_unique<CCreationIntent>(linkPath);
    std::string error;
    if (!intent->TakeClear(CCreationIntent::STakeBack(), error)) {
        CXLogPPErrorF("The conversion into '%s' cannot begin: %s", linkPath.c_str(), error.c_str());
        return false;
    }
    m_ownIntent = std::move(intent);
    m_pIntent = m_ownIntent.get();
    return true;
}

// Finishes the converter's own intent when the case is whole and otherwise takes back what it
// names. A caller's intent is merely let go, its journal left as it stands. A second call does
// nothing, as both members are empty by then.
void CQVProjectConverter::EndIntent(bool whole)
{
    if (m_ownIntent) {
        if (whole)
            m_ownIntent->Finish();
        else if (!m_ownIntent->TakeBack())
            CXLogPPErrorF("What the conversion into '%s' made stays for the next conversion there.",
                          m_ownIntent->Target().c_str());
        m_ownIntent.reset();
    }
    m_pIntent = nullptr;
}

// Answers true when the folder may be created, which includes the cases where no note is needed. A
// folder that already exists is left out of the journal, because taking back the conversion would
// otherwise remove something it did not make.
bool CQVProjectConverter::NoteFolder(const std::string& path)
{
    if (!m_pIntent || DoesDirectoryExist(path))
        return true;
    // OpenZelDb and CreateDataDirectories both ask for the case folder, and it may not exist yet
    // at the second call; this keeps it from being noted twice.
    for (const auto& [key, value] : m_pIntent->Noted())
        if (key == CCreationIntent::kFolder && value == path)
            return true;
    return m_pIntent->NoteFolder(path);
}

// Chooses the link path from the two target flags: a new case at a given file, a new case under a
// free name in a given folder, or an existing case. A new folder target cannot be combined with an
// existing case. The code is set only when the given link file is already there.
bool CQVProjectConverter::OpenProject(bool repository, HRESULT* code)
{
    CXLogPPDebug("bool CQVProjectConverter::OpenProject(bool, HRESULT*)");
    if (m_bCreateNew && !m_bTargetIsFolder) {
        m_strCaseName = BaseNameOf(m_strTarget);
        if (m_strCaseName.empty() || !fs::path(m_strTarget).has_filename()) {
            CXLogPPError("Unable to validate file name");
            return false;
        }
        // A link file that a killed conversion left is no case: its journal takes it back first.
        if (!TakeIntent(m_strTarget))
            return false;
        if (DoesFileExist(m_strTarget)) {
            // ERROR_FILE_EXISTS is 80, so the result is 0x80070050, which is negative and reaches
            // the caller of _Convert unchanged.
            if (code)
                *code = HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
            EndIntent(true); // nothing noted: only the journal goes
            return false;
        }
        if (!OpenZelDb(m_strTarget, true, repository)) {
            CXLogPPError("Unable to OpenZelDb");
            return false;
        }
        return true;
    }
    if (m_bCreateNew && m_bTargetIsFolder) {
        // The target folder itself is not created here; it must exist beforehand.
        if (!DoesDirectoryExist(m_strTarget))
            return false;
        CNNameConverter names;
        names.SetMaxLength(kMaxCaseName);
        // The case name is preferred, then the base name of the source file, then "Case". Each is
        // tested after SafeFileName, since a name made up of forbidden characters alone ends up
        // empty.
        std::string base = SafeFileName(m_strCaseName);
        if (base.empty())
            base = SafeFileName(BaseNameOf(m_strProjectFile));
        names.m_strBase = base.empty() ? "Case" : base;
        for (int i = 0; i < kMaxCandidates; ++i) {
            const std::string name = names.GetNextName();
            const std::string candidate = (fs::path(m_strTarget) / (name + ".dud")).string();
            // A link file left by a killed creation counts as free, because TakeIntent below takes
            // the leftover back. Any other existing file moves the search to the next name.
            if (DoesFileExist(candidate) && !CCreationIntent::NamesLeftoverFile(candidate))
                continue;
            // Kept because CreateDataDirectories builds the folder name from it, and that has to
            // match the data folder written into the link file.
            m_strCaseName = name;
            // A data file without its link file stops the conversion instead of trying another
            // name.
            if (DoesMDBFileExist(candidate)) {
                CXLogPPError("Unable to ensure data file exists");
                return false;
            }
            if (!TakeIntent(candidate))
                return false;
            OpenZelDb(candidate, true, repository);
            return true;
        }
        CXLogPPError("Unable to ensure file exists");
        return false;
    }
    if (!m_bCreateNew && m_bTargetIsFolder) {
        CXLogPPError("this is an error ... impossible situation");
        return false;
    }
    // An existing case needs both its link file and the .mdb file of the same name beside it.
    if (!DoesFileExist(m_strTarget)) {
        CXLogPPError("Unable to DoesFileExist");
        return false;
    }
    if (!DoesMDBFileExist(m_strTarget)) {
        CXLogPPError("Unable to DoesMDBFileExist");
        return false;
    }
    m_strCaseName = BaseNameOf(m_strTarget);
    OpenZelDb(m_strTarget, false, repository);
    return true;
}

// Creates the case in a set order: the project data is filled in, the database is made, the link
// file is written with the catalog name the database really got, and the database is opened. An
// exception is logged and answered as false; items already noted are left for AbortConversion.
bool CQVProjectConverter::OpenZelDb(const std::string& linkPath, bool create, bool repository)
{
    CXLogPPDebug("bool CQVProjectConverter::OpenZelDb(const std::string&, bool, bool)");
    try {
        Step(0, kOpening);
        SetNames(m_strProjectFile.c_str(), linkPath.c_str());
        m_strLinkPath = linkPath;
        if (!create) {
            // Converting into a case that exists is not done: nothing is opened.
            CXLogPPErrorF("UNIMPLEMENTED CODE section.\nFile: %s\nLine: %d\n", __FILE__, __LINE__);
            Step(10, kOpening);
            return true;
        }
        CQVProjectFile project;
        // The data folder lies beside the link file: "/cases/Smith.dud" gets "/cases/Smith.dir".
        project.SetDataDir((fs::path(FolderOf(linkPath)) / (BaseNameOf(linkPath) + ".dir")).string());
        project.SetName(BaseNameOf(linkPath));
        project.SetCaseName(m_strParsedCaseName);
        project.SetClientMatter(m_strClientMatter);
        project.SetComments(m_strComments);
        project.SetDateCreated(m_creationDate);

        const std::string localInstance = GetLocalSQLInstance();
        // An empty server name stands for the local instance. The comparison ignores case, and a
        // repository case is never treated as local, even on that same instance.
        const std::string server = m_strServerName.empty() ? localInstance : m_strServerName;
        const bool local = !repository && strcasecmp(server.c_str(), localInstance.c_str()) == 0;
        // Read once for the plan, the creation and the open below.
        const SServerLogin stored = CSqlServerPasswordReader().GetLogin(server);
        const std::string& login = stored.login;
        const std::string& password = stored.password;
        // The pointer is kept because the catalog name can be filled in only after the database
        // exists.
        auto* source = new CQVDataSqlServer;
        project.SetDataSource(source);
        source->SetServer(server);
        source->SetLocal(local);

        std::string catalogName = BaseNameOf(linkPath);
        SKestrinDBParams params;
        params.strRegistryKey = kSettingsKey;
        m_pKestrinDB = std::make_unique<CKestrinDB>(params);
        std::string casesFolder;
        CCaseLocations locations;
        const bool hasCasesFolder = locations.GetCasesLocation(casesFolder) && !casesFolder.empty();

        // Noted before each is made: the catalog as the server will name it, the case folder,
        // then the link file.
        if (m_pIntent) {
            // A local case is journaled through its folder and link file alone; a catalog on
            // another server has to be named separately.
            if (!local) {
                const std::string planned = CKestrinDB::PlannedSqlServerCatalog(catalogName, server.c_str(), &stored);
                if (!m_pIntent->NoteCatalog(server, planned))
                    return false;
                // A name taken since it was planned makes the database under another, noted
                // before it is made.
                m_pKestrinDB->SetCatalogNote([this, planned, server](const std::string& name) {
                    // The planned name is already in the journal and passes at once; any other
                    // name must be noted first.
                    return name == planned || m_pIntent->NoteCatalog(server, name);
                });
            }
            if (!NoteFolder(project.GetDataDir()))
                return false;
        }
        // Goes in as the wished name and is read back after the creation, since the database may
        // have been made under a different one.
        CString catalog(catalogName.c_str());
        Reached("conversion database");
        m_pKestrinDB->SetCreationLogin(stored);
        m_pKestrinDB->CreateSqlServerDatabase(catalog, server.c_str(), linkPath.c_str(), local, true, repository,
                                              hasCasesFolder ? casesFolder.c_str() : nullptr);
        m_strCatalog = catalog.str();
        source->SetCatalog(m_strCatalog);
        Reached("conversion link file");
        // Noted after the database exists but before the file is written, so a link file cannot
        // appear without a journal entry.
        if (m_pIntent && !m_pIntent->NoteFile(linkPath))
            return false;
        // A case whose link file could not be written cannot be found again.
        if (!project.Write(linkPath, false)) {
            CXLogPPError("Unable to write the link file");
            m_pKestrinDB.reset();
            return false;
        }
        UpgradeCallbackPtr none;
        // Opens with the login stored for the server, the same one used for the creation, and not
        // with m_strLoginName and m_strPassword.
        if (!m_pKestrinDB->Open(login.c_str(), password.c_str(), m_strCatalog.c_str(), server.c_str(), local,
                                linkPath.c_str(), "", true, none)) {
            m_pKestrinDB.reset();
            CXLogPPError("Unable to open DB");
            return false;
        }
        Step(10, kOpening);
        return true;
    } catch (const CCXException& e) {
        CXLogPPErrorF("Exception caught @ CQVProjectConverter::OpenZelDb: %s", e.FullText().c_str());
    } catch (const std::exception& e) {
        CXLogPPErrorF("Exception caught @ CQVProjectConverter::OpenZelDb: %s", e.what());
    }
    // Both handlers arrive here. Dropping the half-made object leaves m_pKestrinDB null, which
    // _Convert checks before it goes on.
    m_pKestrinDB.reset();
    return false;
}

// Tests for existence alone, so a directory answers true as well. A path that cannot be reached
// answers false.
bool CQVProjectConverter::DoesFileExist(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool CQVProjectConverter::DoesDirectoryExist(const std::string& path)
{
    // With the error code overload, an unreadable path answers false instead of throwing.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Takes the path of the link file and looks for the data file beside it: "/c/Smith.dud" leads to
// "/c/Smith.mdb". The extension is compared exactly, including case.
bool CQVProjectConverter::DoesMDBFileExist(const std::string& path)
{
    if (fs::path(path).extension() != ".dud") {
        CXLogPPError(("Unable to find data file: " + path).c_str());
        return false;
    }
    return DoesFileExist(fs::path(path).replace_extension(".mdb").string());
}

// Tries to take an exclusive lock without waiting. A file that cannot be opened for reading and
// writing counts as open, and so does a missing one. Such locks are advisory, so a program that
// holds the file without one goes unnoticed.
bool CQVProjectConverter::IsFileOpen(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    // Closing also gives up the lock if it was obtained, so the test leaves nothing held.
    close(fd);
    return held;
}

bool CQVProjectConverter::IsMDBFileOpen(const std::string& path)
{
    if (fs::path(path).extension() != ".dud") {
        CXLogPPError("Extension is not correct");
        return false;
    }
    return IsFileOpen(fs::path(path).replace_extension(".mdb").string());
}

bool CQVProjectConverter::CheckPassword()
{
    CXLogPPDebug("bool CQVProjectConverter::CheckPassword()");
    if (!m_pKestrinDB)
        return false;
    // A case created by this run has no earlier password to check.
    if (m_bCreateNew)
        return true;
    // An existing case: no password rule is known, so none passes.
    return false;
}

// Builds the parsers around the open database and the current sinks. They get raw pointers, so
// they must be destroyed before the database, as Clean and AbortConversion do. An exception from
// any constructor ends up as false through Guarded.
bool CQVProjectConverter::Initialize()
{
    CXLogPPDebug("bool CQVProjectConverter::Initialize()");
    return Guarded("Initialize", [&] {
        Step(0, kInitializing);
        IProgressCX* com = GetComSink();
        IProgressCXMimic* plain = GetPlainSink();
        CKestrinDB* db = m_pKestrinDB.get();
        m_pIssuesParser = std::make_unique<CIssuesQVFileParser>(db, com, plain);
        m_pIssuesParser->SetWeight(100);
        Step(2, kInitializing);
        m_pXscriptParser = std::make_unique<CXscriptQVFileParser>(db, com, plain);
        m_pXscriptParser->SetWeight(50);
        Step(2, kInitializing);
        // While an intent is held, the syncs of its files are gathered in m_deferredSyncs and
        // settled together at the end of _Convert. Without an intent, nothing could take back a
        // case whose files had not reached the disk.
        m_pTranscriptParser = std::make_unique<CTranscriptQVFileParser>(db, com, plain);
        if (m_pIntent)
            m_pTranscriptParser->SetDeferredSyncs(&m_deferredSyncs);
        // The annotation step aligns each transcript's lines as its import wrote them.
        m_pTranscriptParser->KeepCaseTranscriptLines(kKeptLinesBudget);
        Step(2, kInitializing);
        m_pAnnotationParser = std::make_unique<CAnnotationQVFileParser>(db, com, plain, m_pProcInfoMgr);
        m_pCaseIniParser = std::make_unique<CQVTCaseIniQVFileParser>(db, com, plain, m_pProcInfoMgr);
        Step(2, kInitializing);
        m_pExhibitParser = std::make_unique<CExhibitQVFileParser>(db, com, plain, m_pProcInfoMgr);
        m_pXGroupsParser = std::make_unique<CXGroupsQVFileParser>(db, com, plain);
        m_pXGroupsParser->SetWeight(25);
        Step(2, kInitializing);
        // Both start empty for each conversion, so nothing of an earlier case's issues or
        // transcripts is mixed in.
        m_pIssueMap = std::make_unique<std::map<uint32_t, uint32_t>>();
        m_pTranscripts = std::make_unique<QVFileTranscriptList>();
        return true;
    });
}

// Fills the user table and chooses m_pImportingUser. Given a list, it writes a row per user under
// the caller's numbers; without one, it looks for the default user and adds it if missing. Any
// failing query ends the step.
bool CQVProjectConverter::CreateKestrinUser(const std::vector<CMiniUser>* users, uint32_t owner)
{
    CXLogPPDebug("bool CQVProjectConverter::CreateKestrinUser(const std::vector<CMiniUser>*, uint32_t)");
    if (!m_pKestrinDB)
        return false;
    IKestrinDB* db = ContentFaceOf(m_pKestrinDB.get());
    return Guarded("CreateKestrinUser", [&] {
        if (users && !users->empty()) {
            m_pImportingUser = std::make_unique<CKestrinUser>();
            bool first = true;
            for (const CMiniUser& user : *users) {
                const int32_t id = static_cast<int32_t>(user.GetUserNumber());
                CUserByIdQuerySet set(db, id);
                if (!set.Open(true)) {
                    CXLogPPError("Unable to open user query");
                    return false;
                }
                // Decides between updating and adding: a row with this id is overwritten with the
                // caller's data, and otherwise a blank record is filled and inserted.
                const bool found = set.MoveFirst();
                if (!found)
                    set.ResetCurrentRecord();
                set.m_nObjectId = static_cast<uint32_t>(id);
                set.m_nRepUserId = id;
                set.m_strUserName = user.GetUserName();
                set.m_strFirstName = user.GetFirstName();
                set.m_strLastName = user.GetLastName();
                // An empty unique text is given a new GUID by the set.
                set.m_strGuid = user.GetLegacyName();
                if (found && !set.Update()) {
                    CXLogPPError("Unable to save user query");
                    return false;
                }
                if (!found && !set.AddNew()) {
                    CXLogPPError("Unable to open user query as new");
                    return false;
                }
                // The first user is taken provisionally and replaced when the owner turns up. With
                // users 4, 7 and 9 and owner 7, user 4 is copied, then 7, and 9 changes nothing.
                // If the owner is not in the list, the first user stays.
                if (first || user.GetUserNumber() == owner) {
                    set.CopyToUser(*m_pImportingUser);
                    m_pImportingUser->SetUserId(id);
                    m_pImportingUser->SetUserFlag(false);
                }
                first = false;
            }
            Step(50, kUserStep);
            return true;
        }
        CUserByNameQuerySet set(db, kDefaultUserName);
        if (!set.Open(true)) {
            CXLogPPError("Unable to acquire user");
            return false;
        }
        m_pImportingUser = std::make_unique<CKestrinUser>();
        // The default user may already be in the new database, in which case its row is used as it
        // is.
        if (set.MoveFirst()) {
            set.CopyToUser(*m_pImportingUser);
            m_pImportingUser->SetUserId(static_cast<int32_t>(set.m_nObjectId));
            Step(50, kUserStep);
            return true;
        }
        // A user of the next free number: the table's ids are the caller's.
        _variant_t next;
        // COALESCE covers the empty table, where MAX gives null: the first id is then 1. With ids
        // 3 and 8 present, the next is 9.
        if (!m_pKestrinDB->ExecuteScalar("SELECT COALESCE(MAX(UserId), 0) + 1 FROM QvUser", next) ||
            next.IsNullOrEmpty()) {
            CXLogPPError("Unable to acquire user");
            return false;
        }
        set.ResetCurrentRecord();
        set.m_nObjectId = static_cast<uint32_t>(next.ToInt64());
        set.m_nRepUserId = static_cast<int32_t>(set.m_nObjectId);
        set.m_strUserName = kDefaultUserName;
        set.m_strLastName = kDefaultUserName;
        set.m_strFirstName.clear();
        // The two steps of 25 add up to the 50 that the other paths report in one go.
        Step(25, kUserStep);
        if (!set.AddNew()) {
            CXLogPPError("Unable to acquire user");
            return false;
        }
        set.CopyToUser(*m_pImportingUser);
        m_pImportingUser->SetUserId(static_cast<int32_t>(set.m_nObjectId));
        Step(25, kUserStep);
        return true;
    });
}

// Works out the case's folder paths and creates the case folder with Exhibits and Transcripts in
// it. The later steps read these members, so it must run before WriteDTD and the imports.
bool CQVProjectConverter::CreateDataDirectories()
{
    CXLogPPDebug("bool CQVProjectConverter::CreateDataDirectories()");
    Step(0, kDirectories);
    // For a file target the folder comes from the link file's location, so the data folder lands
    // beside the link file in both modes.
    const std::string parent = m_bTargetIsFolder ? m_strTarget : FolderOf(m_strLinkPath.empty() ? m_strTarget : m_strLinkPath);
    m_strCaseDataFolder = (fs::path(parent) / (m_strCaseName + ".dir")).string();
    m_strExhibitsFolder = m_strCaseDataFolder + "/Exhibits";
    m_strTranscriptsFolder = m_strCaseDataFolder + "/Transcripts";
    m_strVideoFolder = m_strCaseDataFolder + "/Video";
    // The note precedes the creation, so a run killed in between still has the folder in its
    // journal. The subfolders need no note, as they lie inside it.
    if (!NoteFolder(m_strCaseDataFolder) || !CreateDir(m_strCaseDataFolder))
        return false;
    Step(15, kDirectories);
    if (!CreateDir(m_strExhibitsFolder))
        return false;
    Step(15, kDirectories);
    if (!CreateDir(m_strTranscriptsFolder))
        return false;
    Step(20, kDirectories);
    return true;
}

bool CQVProjectConverter::CreateDir(const std::string& path)
{
    std::error_code ec;
    // create_directory answers false without an error when the folder is already there, and that
    // counts as success. It makes a single level, so the parent must exist.
    if (fs::create_directory(path, ec) || (!ec && DoesDirectoryExist(path)))
        return true;
    const std::string text = FormatString("The directory %s could not be created.", path.c_str());
    Capture(text, text, 1);
    return false;
}

// Writes the DTD from the program's resources into the case's Video folder. A file already there
// is kept unchanged.
bool CQVProjectConverter::WriteDTD()
{
    CXLogPPDebug("bool CQVProjectConverter::WriteDTD()");
    const std::string path = m_strCaseDataFolder + "/Video/kstr2001_02_12.dtd";
    if (DoesFileExist(path))
        return true;
    // Looked up by the type and id given to the constructor; without that resource the conversion
    // fails.
    ResourceBlock block;
    if (!FindResourceBlock(m_strDtdType.c_str(), static_cast<unsigned>(m_nDtdResource), block))
        return false;
    FILE* file = ContentFile::OpenStream(path, "wb");
    if (!file)
        return false;
    const size_t written = std::fwrite(block.data, 1, block.size, file);
    // Buffered data may first be written at the close, so its result counts as much as that of
    // fwrite. The close comes before the comparison, so the stream is released after a short write
    // too.
    const bool closed = std::fclose(file) == 0;
    return written == block.size && closed;
}
