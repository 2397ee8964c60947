/*
 * Converts a Summation case into a Kestrin case, driven from start to end by Convert. It opens or
 * creates the case database, prepares the import user and the data folders, has the export source
 * fill an XML document, and then reads transcripts, issues and annotations from that document. The
 * order matters: annotations are tied to the transcript and issue ids that the two earlier steps
 * record in member maps. For a new case a creation intent notes files and folders before they are
 * made, so that Abort or the destructor can take them back. The database is closed before the
 * intent is finished or taken back.
 */
#include "legacyimport/projects/CSumProjectConverter.h"

#include "CorvantisDB/creation/CCreationIntent.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/core/ZelDbLinkFile.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/issues/AnnotationIssueNames.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "legacyimport/qvfiles/CTranscriptQVFileParser.h"
#include "legacyimport/qvfiles/QVFileTranscriptData.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/msxml/XmlDom.h"
#include "platform/win/StepHook.h"
#include "platform/win/Utf8.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Not among the platform's codes: the cryptographic "object not found".
constexpr HRESULT kNteNotFound = static_cast<HRESULT>(0x80090011u);

constexpr const char* kOpening = "Opening Kestrin Database";
constexpr const char* kInitializing = "Initializing";
constexpr const char* kUserStep = "Initializing Kestrin User";
constexpr const char* kFolders = "Creating Data Directories";
constexpr const char* kWaiting = "Waiting for Summation to Load";
constexpr int kWaitRounds = 60;

// A static inside a function is made on first use, so a maker can be registered while other
// globals are still being initialized.
std::mutex& MakerLock()
{
    static std::mutex lock;
    return lock;
}

SumExportSourceMaker& Maker()
{
    static SumExportSourceMaker maker;
    return maker;
}

// The maker runs with the lock held, so it must not call SetSumExportSourceMaker, which takes the
// same mutex. Without a registered maker the answer is null, and Convert gives up.
std::unique_ptr<ISumExportSource> MakeExportSource()
{
    std::lock_guard<std::mutex> hold(MakerLock());
    return Maker() ? Maker()() : nullptr;
}

bool IsDirectory(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// The entry itself is examined, not what it links to, so a dangling link still counts as a name
// already taken. An error while looking counts as not there.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

bool HasDudExtension(const std::string& path, bool caseBlind)
{
    const std::string ext = fs::path(path).extension().string();
    return caseBlind ? strcasecmp(ext.c_str(), ".dud") == 0 : ext == ".dud";
}

// Only the last extension changes: "A.B.dud" gives "A.B.mdb". OpenCaseDatabase and the in-use test
// both rely on this pairing.
std::string MdbOf(const std::string& path) { return fs::path(path).replace_extension(".mdb").string(); }

// The ".mdb" beside a link file, for a path whose extension is exactly ".dud".
bool MdbExists(const std::string& path) { return HasDudExtension(path, false) && Exists(MdbOf(path)); }

std::string Upper(std::string text)
{
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // have for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Text(const CString& text) { return text.str(); }

// An empty result comes back as null, just like a failed query. Callers therefore need one test
// only, and can divide their progress range by the length without meeting a zero.
IXMLDOMNodeListPtr Select(const IXMLDOMNodePtr& node, const char* xpath)
{
    if (!node)
        return nullptr;
    try {
        IXMLDOMNodeListPtr list = node->selectNodes(xpath);
        return list && list->length() > 0 ? list : nullptr;
    } catch (const CXmlDomError&) {
        return nullptr;
    }
}

IXMLDOMNodePtr SelectOne(const IXMLDOMNodePtr& node, const char* xpath)
{
    if (!node)
        return nullptr;
    try {
        return node->selectSingleNode(xpath);
    } catch (const CXmlDomError&) {
        return nullptr;
    }
}

} // namespace

// The position matters as well as the text: MapIssues takes entry 0 for the HotFact attribute and
// uses the Type attribute, 1 to 4, as the index of the others. Moving an entry would change which
// issue an annotation gets.
const CSumProjectConverter::SStandardIssue CSumProjectConverter::kStandardIssues[5] = {
    {"Hot Fact", 21}, {"Thought", 9}, {"Rebuttal", 0}, {"Revised testimony", 7}, {"Follow-up questions", 17}};

void SetSumExportSourceMaker(SumExportSourceMaker maker)
{
    std::lock_guard<std::mutex> hold(MakerLock());
    Maker() = std::move(maker);
}

// Keeps the code inside the 0x8004 range of interface errors, starting at 0x80040200. Code 86
// gives 0x80040256. The largest code that fits is 0xFDFF, which lands on 0x8004FFFF; anything
// above it is clamped to that value instead of running over into the next facility.
HRESULT MakeItfError(uint32_t code)
{
    const uint32_t low = code & 0xFFFFu;
    return low < 0xFE00u ? static_cast<HRESULT>(0x80040200u + low) : static_cast<HRESULT>(0x8004FFFFu);
}

CSumProjectConverter::CSumProjectConverter() = default;

// Reset comes first because it closes the database, whose files the intent may then have to
// remove. After a finished or aborted conversion there is no intent left, so nothing is taken
// back.
CSumProjectConverter::~CSumProjectConverter()
{
    Reset();
    if (m_pIntent)
        m_pIntent->TakeBack();
}

HRESULT CSumProjectConverter::Failure(const char* text)
{
    return SetComErrorInfo(E_UNEXPECTED, text, kErrorSource);
}

// Runs the steps in a fixed order, and each failure goes through Abort so that a partial new case
// does not stay. Where an error text is set with Failure, Abort usually comes first; extraction
// sets its own text and Abort follows. The case path is handed out only on success.
HRESULT CSumProjectConverter::Convert(const std::string& sourcePath, const std::string& target, bool createNewCase,
                                      bool targetIsFolder, const std::string& userName, const std::string& password,
                                      std::string& casePath, IProgressCX* progress)
{
    // Drops what an earlier run left and closes its database. It has to come before the
    // assignments, since it clears the same members and sets both flags to true.
    Reset();
    m_strSourcePath = sourcePath;
    m_strTarget = target;
    m_bCreateNewCase = createNewCase;
    m_bTargetIsFolder = targetIsFolder;
    m_strUserName = userName;
    m_strPassword = password;
    Start(progress);

    m_pExport = MakeExportSource();
    if (!m_pExport) {
        Abort();
        return Failure("206:Failed to creaete summation export object.");
    }
    bool ready = false;
    // A source that cannot say whether it is ready is treated as not ready.
    if (FAILED(m_pExport->IsReady(ready)) || !ready) {
        Abort();
        return Failure("300:Summation application must be closed before conversion.");
    }
    if (!OpenOrCreateCase()) {
        Abort();
        return kNteNotFound;
    }
    // OpenOrCreateCase answers true once it has settled on a path, whatever became of the
    // database. This test catches one that could not be made or opened.
    if (!m_pKestrinDB || !m_pKestrinDB->IsOpen())
        return Abort();
    if (!VerifyCaseUser()) {
        Abort();
        return MakeItfError(86);
    }
    if (!Initialize() || !InitCaseUser() || !CreateDataDirectories())
        return Abort();
    const HRESULT extracted = ExtractSummationData();
    if (extracted != S_OK) {
        Abort();
        Message(12, "Failed to retrieve data from summation.");
        return extracted;
    }
    if (!ImportTranscripts())
        return Abort();
    StepHook::Reached("summation transcripts");
    if (!ImportIssues())
        return Abort();
    StepHook::Reached("summation issues");
    if (!ImportAnnotations())
        return Abort();
    StepHook::Reached("summation annotations");

    // Both paths are copied out here because Reset clears the members, and the source is still
    // needed for the closing message.
    casePath = m_strCasePath;
    const std::string source = m_strSourcePath;
    Reset();
    // The case stands once its database is closed: the journal goes.
    if (m_pIntent)
        m_pIntent->Finish();
    m_pIntent.reset();
    // The theme manager, event sender and event hub are the program's: what the conversion
    // opened it gave back itself.
    Finish(("Successfully Imported Summation Case: " + source).c_str());
    return S_OK;
}

// Returns E_FAIL so that steps without a code of their own can pass it straight on; other callers
// ignore it and return their own. Reset closes the database before the intent removes files, and
// the intent is dropped afterwards, so the destructor does not try again.
HRESULT CSumProjectConverter::Abort()
{
    Message(7, "Summation Conversion Session has been prematurely aborted");
    Reset();
    // What a new case made goes with it; an existing case keeps what it had.
    if (m_pIntent && !m_pIntent->TakeBack())
        CXLogPPErrorF("The partial case %s could not be removed.", m_pIntent->Target().c_str());
    m_pIntent.reset();
    return E_FAIL;
}

// Closes the database before any object is released. The intent is deliberately not touched:
// Convert, Abort and the destructor each decide about it after this close.
void CSumProjectConverter::Reset()
{
    if (m_pKestrinDB)
        m_pKestrinDB->Close();
    m_pExport.reset();
    m_pKestrinDB.reset();
    m_pUser.reset();
    m_strSourcePath.clear();
    m_strTarget.clear();
    m_strUserName.clear();
    m_strPassword.clear();
    m_strCasePath.clear();
    m_strDataFolder.clear();
    m_strExhibitsFolder.clear();
    m_strTranscriptsFolder.clear();
    m_strCaseName.clear();
    m_issueIds.clear();
    m_bCreateNewCase = true;
    m_bTargetIsFolder = true;
    // The network project manager is the program's; this converter never takes it.
}

// Must follow the assignment of the source and target paths, which it shows. The steps share the
// 97500: opening the database takes 1000, the issues about 10000, and transcripts and annotations
// about 25000 each.
void CSumProjectConverter::Start(IProgressCX* progress)
{
    SetSinks(progress, nullptr);
    SetWeight(97500);
    Begin(("Importing Summation Project: " + m_strSourcePath).c_str(), 0, 97500);
    SetNames(m_strSourcePath.c_str(), m_strTarget.c_str());
}

// The intent becomes a member only once it was taken. On failure m_pIntent keeps its old value, so
// there is nothing new for Abort to take back.
bool CSumProjectConverter::TakeIntent(const std::string& casePath)
{
    auto intent = std::make_unique<CCreationIntent>(casePath);
    std::string error;
    if (!intent->TakeClear(CCreationIntent::STakeBack(), error)) {
        CXLogPPErrorF("The case %s cannot be created: %s", casePath.c_str(), error.c_str());
        return false;
    }
    m_pIntent = std::move(intent);
    return true;
}

// A folder that is there already is not noted, so the intent does not count it among what this
// conversion made. Without an intent, as for an existing case, there is nothing to note and the
// answer is true.
bool CSumProjectConverter::NoteFolder(const std::string& path)
{
    return !m_pIntent || IsDirectory(path) || m_pIntent->NoteFolder(path);
}

// Settles the path for three cases: a new case in a folder, a new case at a given file, and an
// existing case file. An existing case with a folder as its target is refused. A new case takes
// its intent before the last checks, because taking it can clear away leftovers that would
// otherwise look like a case.
bool CSumProjectConverter::OpenOrCreateCase()
{
    if (m_bCreateNewCase && m_bTargetIsFolder) {
        // The source's file name without its extension and its dots, nor anything that would
        // not stay one name in the folder.
        std::string name;
        // "Smith v. Jones.xyz" first loses its extension and then its dot, which gives "Smith v
        // Jones". Control characters are dropped as well; a name with nothing left is refused
        // below.
        for (char c : fs::path(m_strSourcePath).stem().string())
            if (c != '.' && c != '/' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
                name += c;
        if (name.empty() || !IsDirectory(m_strTarget))
            return false;
        CNNameConverter names;
        names.Reset(false);
        names.SetMaxLength(kMaxCaseName);
        names.m_strBase = name;
        // The names are tried in turn until one is free. The bound ends the search if the folder
        // holds a case under each name tried.
        for (int i = 0; i < 100000; ++i) {
            const std::string candidateName = names.GetNextName();
            const std::string candidate = (fs::path(m_strTarget) / (candidateName + ".dud")).string();
            // A case file a killed conversion left is taken back by the intent, not passed by.
            if (Exists(candidate) && !CCreationIntent::NamesLeftoverFile(candidate))
                continue;
            if (!TakeIntent(candidate))
                return false;
            // The intent has been taken by now, so an .mdb still here belongs to something else.
            // The conversion stops rather than going on to the next name.
            if (MdbExists(candidate))
                return false;
            m_strCaseName = candidateName;
            OpenCaseDatabase(candidate, true);
            return true;
        }
        return false;
    }
    if (m_bCreateNewCase) {
        if (m_strTarget.empty() || !HasDudExtension(m_strTarget, true) ||
            (Exists(m_strTarget) && !CCreationIntent::NamesLeftoverFile(m_strTarget)))
            return false;
        if (!TakeIntent(m_strTarget) || Exists(m_strTarget) || MdbExists(m_strTarget))
            return false;
        m_strCaseName = fs::path(m_strTarget).stem().string();
        OpenCaseDatabase(m_strTarget, true);
        return true;
    }
    // Both halves of a case are required: the link file and the database beside it.
    if (!m_bTargetIsFolder && Exists(m_strTarget) && MdbExists(m_strTarget)) {
        m_strCaseName = fs::path(m_strTarget).stem().string();
        OpenCaseDatabase(m_strTarget, false);
        return true;
    }
    return false;
}

// A new case gets its link file first, then its database, and each is noted with the intent before
// it is made, so a conversion killed in between leaves nothing unrecorded. New and existing cases
// then share the same open. On several early failures the database object stays closed or unset,
// which Convert tests.
bool CSumProjectConverter::OpenCaseDatabase(const std::string& path, bool create)
{
    try {
        Step(0, kOpening);
        SetNames(m_strSourcePath.c_str(), path.c_str());
        m_strCasePath = path;
        if (create && HasDudExtension(path, true)) {
            CZelDbInit link;
            link.Provider = CZelDbInit::eJet;
            link.Location = MdbOf(path);
            link.Create = 0;
            link.ZxlLink = 0;
            link.Replicable = 1;
            if (m_pIntent && !m_pIntent->NoteFile(path))
                return false;
            // A case whose link file is not there cannot be found again.
            if (!link.WriteLinkFile(path)) {
                CXLogPPErrorF("Failed to create %s", path.c_str());
                return false;
            }
            StepHook::Reached("summation link written");
        }
        Step(100, kOpening);
        m_pKestrinDB = std::make_unique<CKestrinDB>();
        Step(800, kOpening);
        CZelDbInit link;
        // The link is read back even when it was written a moment ago, so a new case opens through
        // the same file that later users will read.
        if (!link.ReadLinkFile(path) || link.Provider != CZelDbInit::eJet || link.Location.empty()) {
            m_pKestrinDB.reset();
            return false;
        }
        if (create) {
            // The case folder the database makes beside itself, then the engine's rollback
            // journal: one a killed write left must not meet a new database of that name.
            const std::string folder = fs::path(link.Location).replace_extension(".dir").string();
            if (!NoteFolder(folder))
                return false;
            if (m_pIntent && (!m_pIntent->NoteFile(link.Location) || !m_pIntent->NoteFile(link.Location + "-journal")))
                return false;
            if (!m_pKestrinDB->CreateDB(link.Location.c_str(), false, true, true, false)) {
                m_pKestrinDB.reset();
                return false;
            }
            // CreateDB and Open are separate steps: the new database is closed and then opened
            // like an existing one.
            m_pKestrinDB->Close();
            StepHook::Reached("summation database created");
        }
        if (!m_pKestrinDB->Open(link.Location.c_str(), false)) {
            m_pKestrinDB->Close();
            m_pKestrinDB.reset();
            return false;
        }
        Step(100, kOpening);
        return true;
    } catch (const CCXException& e) {
        CXLogPPErrorF("CSumProjectConverter::OpenCaseDatabase: %s", e.FullText().c_str());
    } catch (const std::exception& e) {
        CXLogPPErrorF("CSumProjectConverter::OpenCaseDatabase: %s", e.what());
    }
    if (m_pKestrinDB)
        m_pKestrinDB->Close();
    m_pKestrinDB.reset();
    return false;
}

bool CSumProjectConverter::VerifyCaseUser()
{
    if (m_bCreateNewCase)
        return true;
    // An existing case: no password rule of its users is known here, so none passes.
    return false;
}

// Only moves the progress by 5 times 20, 100 in all.
bool CSumProjectConverter::Initialize()
{
    try {
        Step(0, kInitializing);
        for (int i = 0; i < 5; ++i)
            Step(20, kInitializing);
        return true;
    } catch (const CCXException& e) {
        CXLogPPErrorF("CSumProjectConverter::Initialize: %s", e.FullText().c_str());
    }
    return false;
}

// Finds the import user by name or adds it, and keeps it in m_pUser, whose id ImportAnnotations
// writes as the owner of each annotation. Both ways step by 500 in all, so the progress does not
// depend on which one was taken.
bool CSumProjectConverter::InitCaseUser()
{
    Step(0, kUserStep);
    IKestrinDB* db = ContentFaceOf(m_pKestrinDB.get());
    if (!db)
        return false;
    try {
        CUserByNameQuerySet set(db, kImportUserName);
        if (!set.Open(true))
            return false;
        auto user = std::make_unique<CKestrinUser>();
        if (set.MoveFirst()) {
            set.CopyToUser(*user);
            user->SetUserId(static_cast<int32_t>(set.m_nObjectId));
            Step(500, kUserStep);
        } else {
            // The table's ids are the caller's: the next free one.
            _variant_t next;
            // With no users yet, COALESCE turns the null maximum into 0 and the id becomes 1; with
            // a highest id of 7 it becomes 8.
            if (!m_pKestrinDB->ExecuteScalar("SELECT COALESCE(MAX(UserId), 0) + 1 FROM QvUser", next) ||
                next.IsNullOrEmpty())
                return false;
            set.ResetCurrentRecord();
            set.SetFromUser(*user);
            set.m_nObjectId = static_cast<uint32_t>(next.ToInt64());
            set.m_nRepUserId = static_cast<int32_t>(set.m_nObjectId);
            set.m_strUserName = kImportUserName;
            set.m_strLastName = kImportUserName;
            set.m_strFirstName.clear();
            Step(250, kUserStep);
            if (!set.AddNew())
                return false;
            // The user is filled from the set after the row was added, so it carries the values as
            // stored, with the id set separately.
            set.CopyToUser(*user);
            user->SetUserId(static_cast<int32_t>(set.m_nObjectId));
            Step(250, kUserStep);
        }
        m_pUser = std::move(user);
        return true;
    } catch (const CCXException& e) {
        CXLogPPErrorF("CSumProjectConverter::InitCaseUser: %s", e.FullText().c_str());
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CSumProjectConverter::InitCaseUser: %s", e.what());
    }
    return false;
}

bool CSumProjectConverter::CreateDataDirectories()
{
    Step(0, kFolders);
    // For a target file the data folder lies beside it: "cases/Smith.dud" gives "cases/Smith.dir".
    // That is the same folder OpenCaseDatabase noted for the new database, so it may be here
    // already.
    const fs::path base = m_bTargetIsFolder ? fs::path(m_strTarget) : fs::path(m_strTarget).parent_path();
    m_strDataFolder = (base / (m_strCaseName + ".dir")).string();
    m_strExhibitsFolder = (fs::path(m_strDataFolder) / "Exhibits").string();
    m_strTranscriptsFolder = (fs::path(m_strDataFolder) / "Transcripts").string();
    std::error_code ec;
    if (m_bCreateNewCase) {
        const int steps[3] = {150, 150, 200};
        const std::string* folders[3] = {&m_strDataFolder, &m_strExhibitsFolder, &m_strTranscriptsFolder};
        for (int i = 0; i < 3; ++i) {
            if (!IsDirectory(*folders[i])) {
                // Only the data folder is noted, since the other two lie inside it.
                if (i == 0 && !NoteFolder(*folders[i]))
                    return false;
                // create_directory answers false when the folder appeared in the meantime, so a
                // second look decides whether that is a failure.
                if (!fs::create_directory(*folders[i], ec) && !IsDirectory(*folders[i])) {
                    CXLogPPErrorF("Failed to create folder %s. Error = %d", folders[i]->c_str(), ec.value());
                    return false;
                }
            }
            Step(steps[i], kFolders);
        }
        StepHook::Reached("summation folders created");
        return true;
    }
    // Only the exhibits folder is made up for an existing case. Without its data or transcripts
    // folder the step fails.
    if (!IsDirectory(m_strExhibitsFolder))
        fs::create_directory(m_strExhibitsFolder, ec);
    Step(500, kFolders);
    return IsDirectory(m_strDataFolder) && IsDirectory(m_strTranscriptsFolder);
}

// Waits for the export source to settle, then has it fill a local document. The document reaches
// m_xmlData only when both the call and its status are good, so the import steps do not see a
// half-filled one.
HRESULT CSumProjectConverter::ExtractSummationData()
{
    Step(0, kWaiting);
    if (!m_pExport)
        return Failure("105:Invalid datamember.");
    if (!GetComSink())
        return Failure("201:Failed to get Progress IDispatch interface.");
    CSumXmlData filled;
    if (!filled.CreateXmlParser())
        return Failure("201:Failed to get Progress IDispatch interface.");
    // The application opens the source case; on Windows through the shell.
    std::error_code ec;
    if (!fs::is_regular_file(m_strSourcePath, ec))
        return Failure("203:Failed to open summation.");
    bool loaded = false;
    // At most 60 rounds, each stepping 166 and sleeping before it asks, so there is a wait even
    // when the source is idle from the start. With 500 ms a round the limit would be about 30
    // seconds.
    for (int round = 0; round < kWaitRounds && !loaded; ++round) {
        Step(166, kWaiting);
        if (m_nRoundWaitMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_nRoundWaitMs));
        bool busy = false;
        // Only a clear "busy" keeps the loop going. A failed IsBusy call counts as loaded, and
        // Export then shows whether the source works.
        loaded = !(SUCCEEDED(m_pExport->IsBusy(busy)) && busy);
    }
    if (!loaded)
        return Failure("204:Failed to open summation. Summation did not respond.");

    Step(0, "Extracting Summation Data...");
    int32_t range = 25000;
    int32_t status = 0;
    const HRESULT exported = m_pExport->Export(filled, GetComSink(), range, status);
    if (SUCCEEDED(exported) && status == 0) {
        m_xmlData.TakeDocument(filled);
        return S_OK;
    }
    // This text serves a failed call and any status not listed below, such as -3.
    const char* text = "210:Failed to extract summation data.";
    if (SUCCEEDED(exported)) {
        switch (status) {
        case -1: text = "211:Failed to find summation script engine."; break;
        case -2: text = "212:Failed to find correct summation script engine version."; break;
        case -4: text = "214:Failed to create xml document element."; break;
        case -5: text = "215:Failed to extract summation issue data."; break;
        case -6: text = "216:Failed to extract summation annotation data."; break;
        case -7: text = "217:Failed to extract summation transcript data."; break;
        case -8: text = "218:Failed to add xml nodes to the export document."; break;
        default: break;
        }
    }
    return Failure(text);
}

// Having no transcripts is no error, and neither is a single bad entry: both are reported, and the
// answer is true. The path attribute names the folder that holds the exported files.
bool CSumProjectConverter::ImportTranscripts()
{
    IXMLDOMNodePtr root = m_xmlData.GetDocument();
    IXMLDOMNodePtr path = SelectOne(root, "BlazeExport/Transcripts/@Path");
    if (!path) {
        Message(3, "No transcripts found.  Failed to find transcripts path.");
        return true;
    }
    IXMLDOMNodeListPtr transcripts = Select(root, "BlazeExport/Transcripts/Transcript");
    if (!transcripts) {
        Message(3, "No transcripts found.");
        return true;
    }
    const std::string folder = Text(XMLDoc::GetNodeText(path));
    // The 25000 are shared out among the transcripts: with four of them each parser gets a weight
    // of 6250. Select gives no empty list, so the length is at least 1.
    m_nTranscriptWeight = static_cast<int>(25000 / transcripts->length());
    for (long i = 0; i < transcripts->length(); ++i) {
        IXMLDOMNodePtr transcript = transcripts->item(i);
        if (!XMLDoc::HasAttribute(transcript, "File")) {
            Message(3, "Invalid transcript entry.");
            continue;
        }
        ImportTranscript(folder, Text(XMLDoc::GetAttributeValue(transcript, "File")),
                         Text(XMLDoc::GetNodeText(transcript)));
    }
    return true;
}

bool CSumProjectConverter::ImportTranscript(const std::string& folder, const std::string& file,
                                            const std::string& name)
{
    // The exported file lies in the export's folder: a name that leaves it is not read.
    const fs::path fileName(file);
    if (file.empty() || fileName.has_parent_path() || file == "." || file == "..") {
        Message(3, ("Failed to import; " + file).c_str());
        return false;
    }
    QVFileTranscriptData record;
    record.m_strName = name;
    record.m_strDescription.clear();
    record.m_strTextFilePath = (fs::path(folder) / fileName).string();
    CTranscriptQVFileParser parser(m_pKestrinDB.get(), GetComSink(), GetPlainSink());
    parser.SetWeight(m_nTranscriptWeight);
    // The record goes in with the name and text path; its id and file name are read from it
    // afterwards, so the maps below are filled only after a successful conversion.
    if (parser.ConvertTranscript(record.m_strTextFilePath, m_strTranscriptsFolder, m_strCaseName, record, nullptr,
                                 false) != 0) {
        Message(3, ("Failed to import; " + file).c_str());
        return false;
    }
    // Annotations name their transcript by this exported file name. Both sides are raised to
    // capitals, so "Smith.txt" and "SMITH.TXT" meet. The second map leads from the id to the
    // converted file, which MakeAnnotationRange opens.
    m_transcriptIds[Upper(file)] = record.m_nCaseTranscriptId;
    m_transcriptFiles[record.m_nCaseTranscriptId] = record.m_strFileName + ".ptx";
    return true;
}

// Takes off a leading number with a colon and a space: "12: Damages" becomes "Damages", while
// "2020 budget" and "12:Damages" stay as they are. The text is cut to kMaxIssueName before that.
// ImportIssues and MapIssues both use this method, so an annotation's issue name comes out as the
// one stored.
std::string CSumProjectConverter::IssueNameOf(const std::string& text)
{
    std::string name = Utf8Left(text, kMaxIssueName);
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) {
        size_t digits = 0;
        while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
            ++digits;
        if (name.compare(digits, 2, ": ") == 0)
            name.erase(0, digits + 2);
    }
    return name;
}

// Names are compared in folded form, so two that differ only in case share one issue and the first
// one's color stays. A failed add is logged and still answers true; its name gets no entry in
// m_issueIds, so MapIssues does not link to it.
bool CSumProjectConverter::AddIssue(CBasicIssueQuerySet& issues, const std::string& name, int32_t color)
{
    const std::string folded = ado::FoldCase(name);
    // A name the case has already names that issue.
    if (m_issueIds.count(folded))
        return true;
    issues.ResetCurrentRecord();
    issues.m_strName = CString(name.c_str());
    issues.m_nColor = color;
    try {
        CTransaction one(ContentFaceOf(m_pKestrinDB.get()));
        if (issues.AddNew() && one.Commit()) {
            // The issue id is preferred; the object id is used where the set leaves the issue id
            // at 0.
            m_issueIds[folded] = issues.m_nIssueId ? issues.m_nIssueId : issues.m_nObjectId;
            return true;
        }
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CSumProjectConverter::AddIssue: %s", e.what());
    }
    CXLogPPErrorF("The issue \"%s\" could not be added.", name.c_str());
    return true;
}

// The five standard issues go in before the exported ones, so an exported "Hot Fact" keeps the
// standard color. They are added only when the export holds at least one issue. A table that
// cannot be opened does not stop the conversion; the progress still runs and the annotations stay
// without issues.
bool CSumProjectConverter::ImportIssues()
{
    Step(0, "Importing Issues");
    IXMLDOMNodeListPtr exported = Select(m_xmlData.GetDocument(), "BlazeExport//Issues/Issue");
    if (!exported) {
        Message(2, "No issues found");
        return true;
    }
    // The 5 stands for the standard issues: with 95 exported ones, each of the 100 steps counts
    // 100.
    const int step = static_cast<int>(10000 / (exported->length() + 5));
    IKestrinDB* db = ContentFaceOf(m_pKestrinDB.get());
    CTransaction writing(db);
    // One set adds them all; a table that cannot be opened gets none of them.
    CBasicIssueQuerySet issues(db);
    const bool open = issues.OpenForInsert();
    if (!open)
        CXLogPPError("Failed to open the issue table; no issues are imported.");
    for (const SStandardIssue& standard : kStandardIssues) {
        if (open)
            AddIssue(issues, standard.name, standard.color);
        Step(step, "Importing Issues");
    }
    for (long ordinal = 0; ordinal < exported->length(); ++ordinal) {
        const std::string name = IssueNameOf(Text(XMLDoc::GetNodeText(exported->item(ordinal))));
        // The colors repeat after kIssueColors entries. Blank names are not added but still use up
        // a place in that cycle.
        if (open && !name.empty())
            AddIssue(issues, name, static_cast<int32_t>(ordinal % kIssueColors));
        Step(step, ("Importing Issue: " + std::to_string(ordinal)).c_str());
    }
    issues.Close();
    return writing.Commit();
}

// Reads month/day/year into the same packed form the transcripts use: "3/15/2004" gives
// 0x07D4030F. A full date with a zero part is filled up, so "0/0/2004" becomes Jan 1, 2004 and
// "3/15/0" lands in 1900. "0/0/0" and texts under five characters give 0, which ImportAnnotations
// takes as no date.
uint32_t CSumProjectConverter::ParseSummationDate(const std::string& text)
{
    if (text.size() < 5)
        return 0;
    const uint32_t month = static_cast<uint32_t>(std::atol(text.c_str())) & 0xFF;
    const size_t first = text.find('/');
    if (first == std::string::npos)
        return month << 8;
    const uint32_t day = static_cast<uint32_t>(std::atol(text.c_str() + first + 1)) & 0xFF;
    const size_t second = text.find('/', first + 1);
    if (second == std::string::npos)
        return day | month << 8;
    uint32_t year = static_cast<uint32_t>(std::atol(text.c_str() + second + 1)) & 0xFFFF;
    if (month == 0 && day == 0 && year == 0)
        return 0;
    return (year ? year : 1900) << 16 | (month ? month : 1) << 8 | (day ? day : 1);
}

// An unknown name leaves the id at 0 and the file name empty; the caller takes id 0 as a
// transcript that was not imported.
void CSumProjectConverter::LookupTranscript(const std::string& name, uint32_t& id, std::string& file) const
{
    id = 0;
    file.clear();
    auto found = m_transcriptIds.find(Upper(name));
    if (found == m_transcriptIds.end())
        return;
    id = found->second;
    auto named = m_transcriptFiles.find(id);
    if (named != m_transcriptFiles.end())
        file = named->second;
}

// Looks for the index of the page that carries the given number, since numbering need not start at
// 1; the first match wins. Without a file, or without such a page, it assumes numbering from 1, so
// page 12 gives index 11. The pointer must be null or a CTXFile, because the cast does not check.
int CSumProjectConverter::FindPageIndex(void* transcript, int32_t page) const
{
    auto* file = static_cast<CTXFile*>(transcript);
    if (file) {
        const int count = file->GetPageCount();
        for (int i = 0; i < count; ++i)
            if (file->GetPageNumber(i) == page)
                return i;
    }
    return page - 1;
}

void CSumProjectConverter::MakeAnnotationRange(int32_t page, int32_t line, const std::string& range,
                                               uint32_t transcriptId, CTranscriptRange& out)
{
    int32_t startPage = page, startLine = line, endPage = page, endLine = line;
    if (range.size() >= 7) {
        startPage = static_cast<int32_t>(std::atol(range.c_str()));
        const size_t colon = range.find(':');
        const size_t comma = range.find(',', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && (comma == std::string::npos || colon < comma))
            startLine = static_cast<int32_t>(std::atol(range.c_str() + colon + 1));
        if (comma != std::string::npos) {
            endPage = static_cast<int32_t>(std::atol(range.c_str() + comma + 1));
            const size_t second = range.find(':', comma);
            if (second != std::string::npos)
                endLine = static_cast<int32_t>(std::atol(range.c_str() + second + 1));
        }
    }
    CTXFile* file = nullptr;
    CTXSessionMgr* sessions = CTXSessionMgr::GetInstance();
    auto named = m_transcriptFiles.find(transcriptId);
    if (sessions && named != m_transcriptFiles.end())
        file = sessions->FindOrOpen((fs::path(m_strTranscriptsFolder) / named->second).string().c_str(), "");
    const int startIndex = FindPageIndex(file, startPage);
    const int endIndex = FindPageIndex(file, endPage);
    // Both indexes are looked up while the file is held, and it is given back here. When it could
    // not be opened, FindPageIndex has used its fallback for both ends.
    if (file)
        sessions->Release(file);
    out.SetOrdered(CTranscriptPoint(static_cast<unsigned>(startIndex), static_cast<unsigned>(startLine), 0),
                   CTranscriptPoint(static_cast<unsigned>(endIndex), static_cast<unsigned>(endLine), 255));
}

bool CSumProjectConverter::MapIssues(std::vector<uint32_t>& list, const IXMLDOMNodePtr& annotation)
{
    // Answers 0 for a name without an issue and for one already in the list, so the callers below
    // can push whatever is not 0.
    auto idOf = [this, &list](const std::string& name) -> uint32_t {
        auto found = m_issueIds.find(ado::FoldCase(name));
        // An issue named twice is linked once.
        if (found == m_issueIds.end() || std::find(list.begin(), list.end(), found->second) != list.end())
            return 0;
        return found->second;
    };
    if (IXMLDOMNodeListPtr names = Select(annotation, "Issues/Issue")) {
        for (long i = 0; i < names->length(); ++i) {
            if (const uint32_t id = idOf(IssueNameOf(Text(XMLDoc::GetNodeText(names->item(i)))))) {
                list.push_back(id);
                // Only the first listed name that has an issue is taken. With the HotFact mark and
                // the Type an annotation can therefore have three links at most.
                break;
            }
        }
    }
    IXMLDOMNodePtr issues = SelectOne(annotation, "Issues");
    if (issues && std::atol(Text(XMLDoc::GetAttributeValue(issues, "HotFact")).c_str()) != 0)
        if (const uint32_t id = idOf(kStandardIssues[0].name))
            list.push_back(id);
    const long type = issues ? std::atol(Text(XMLDoc::GetAttributeValue(issues, "Type")).c_str()) : 0;
    // The bounds keep the index within the five standard issues: 2 gives "Rebuttal". An absent or
    // unreadable attribute reads as 0 and adds nothing.
    if (type >= 1 && type <= 4)
        if (const uint32_t id = idOf(kStandardIssues[type].name))
            list.push_back(id);
    // An annotation with no known issue gets no issue link: an id 0 would name no issue.
    return !list.empty();
}

// Must follow ImportTranscripts and ImportIssues, whose ids it looks up. An annotation of an
// unknown transcript is skipped, and a row that cannot be added is logged while the loop goes on.
// Unlike in ImportIssues, a table that cannot be opened is a failure and ends the conversion.
bool CSumProjectConverter::ImportAnnotations()
{
    Step(0, "Importing Annotations");
    IXMLDOMNodePtr root = m_xmlData.GetDocument();
    if (!SelectOne(root, "BlazeExport/Transcripts/@Path")) {
        Message(3, "Failed to find transcripts path.  No annotations imported.");
        return true;
    }
    IXMLDOMNodeListPtr annotations = Select(root, "BlazeExport/Annotations/Annotation");
    if (!annotations) {
        Message(3, "No annotations found.");
        return true;
    }
    const int step = static_cast<int>(25000 / annotations->length());
    IKestrinDB* db = ContentFaceOf(m_pKestrinDB.get());
    CTransaction writing(db);
    CBasicAnnotationQuerySet set(db, nullptr, true);
    if (!set.OpenForInsert())
        return false;
    const uint32_t owner = m_pUser ? static_cast<uint32_t>(m_pUser->GetUserId()) : 0;
    for (long i = 0; i < annotations->length(); ++i) {
        IXMLDOMNodePtr annotation = annotations->item(i);
        std::string note;
        // Brings line ends to one form: carriage returns are dropped and each line feed gets one
        // in front. "a\nb" and "a\r\nb" both end up as "a\r\nb", without doubling the carriage
        // return that was there.
        for (char c : Text(XMLDoc::GetTextContent(SelectOne(annotation, "Comment")))) {
            if (c == '\r')
                continue;
            if (c == '\n')
                note += '\r';
            note += c;
        }
        const std::string txId = Text(XMLDoc::GetAttributeValue(annotation, "TxID"));
        uint32_t transcriptId = 0;
        std::string file;
        LookupTranscript(txId, transcriptId, file);
        if (transcriptId == 0) {
            // A row without its transcript would break the case's keys.
            CXLogPPWarnF("The annotation %ld names the transcript %s, which was not imported; it is skipped.", i + 1,
                         txId.c_str());
            Step(step, ("Importing Annotation: " + std::to_string(i + 1)).c_str());
            continue;
        }
        std::vector<uint32_t> issues;
        if (!MapIssues(issues, annotation))
            CXLogPPWarnF("The annotation %ld of transcript %s names no issue of the case; it is linked to none.",
                         i + 1, txId.c_str());
        const uint32_t date = ParseSummationDate(Text(XMLDoc::GetNodeText(SelectOne(annotation, "Date"))));
        CTranscriptRange range;
        MakeAnnotationRange(static_cast<int32_t>(std::atol(Text(XMLDoc::GetAttributeValue(annotation, "Page")).c_str())),
                            static_cast<int32_t>(std::atol(Text(XMLDoc::GetAttributeValue(annotation, "Line")).c_str())),
                            Text(XMLDoc::GetAttributeValue(annotation, "Range")), transcriptId, range);

        CAnnotationData row;
        row.m_nUserId = owner;
        row.m_nTranscriptId = transcriptId;
        row.m_nRawLocation1 = range.GetStart().GetPacked();
        row.m_nRawLocation2 = range.GetEnd().GetPacked();
        row.m_nRawLocation3 = row.m_nRawLocation4 = row.m_nRawLocation5 = 0;
        row.m_nDisplayLocation = range.GetStart().GetPacked();
        row.m_strComments = CString(note.c_str());
        if (date != 0)
            row.SetDateFromCDate(date);
        try {
            CTransaction one(db);
            set.SetData(row);
            if (set.AddNew()) {
                // The id is known only after the row was added, so the issue links are written
                // after it. A failure to link them is logged, and the annotation itself is still
                // committed.
                const uint32_t annotationId = set.m_nObjectId;
                if (!issues.empty() && !CBasicIssueIdListQuerySet::AddIssuesToAnnotation(db, annotationId, issues))
                    CXLogPPErrorF("The issues of annotation %ld could not be linked.", i + 1);
                one.Commit();
            } else {
                CXLogPPErrorF("The annotation %ld could not be added.", i + 1);
            }
        } catch (const ado::ComError& e) {
            CXLogPPErrorF("The annotation %ld could not be added: %s", i + 1, e.what());
        }
        Step(step, ("Importing Annotation: " + std::to_string(i + 1)).c_str());
    }
    return writing.Commit();
}

// A file that cannot be opened for reading and writing counts as in use, and that includes one
// that does not exist. Otherwise an exclusive lock is tried without waiting; if it is granted,
// closing the descriptor gives it up again. Such locks are advisory, so only programs that take
// them are noticed.
bool CSumProjectConverter::IsFileInUse(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// A path without the .dud extension answers false and no file is looked at. The lock is tried on
// the database beside the link file, not on the link file itself.
bool CSumProjectConverter::IsDatabaseInUse(const std::string& casePath)
{
    return HasDudExtension(casePath, true) && IsFileInUse(MdbOf(casePath));
}

// Spaces become underscores one for one, so the length is the same when the name is then cut to
// kMaxCaseName.
void CSumProjectConverter::NormalizeCaseName()
{
    for (char& c : m_strCaseName)
        if (c == ' ')
            c = '_';
    m_strCaseName = Utf8Left(m_strCaseName, kMaxCaseName);
}

bool CSumProjectConverter::TestUserFlag()
{
    // The flag test of the user set: whether the import user carries the flag 256.
    return m_pUser && m_pUser->GetUserFlag();
}
