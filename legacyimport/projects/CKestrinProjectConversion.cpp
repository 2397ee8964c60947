/*
 * Imports an old project database into a newly created case. Convert sets the progress and the
 * converter and hands on to ConvertInternal, which creates the case, opens the project, chooses a
 * table layout by its version and runs the import steps in a fixed order; when one fails, the
 * databases are closed and the case is deleted. A project is opened through its link file, as a
 * server database, an SQLite file or a private SQLite copy of a Jet file, and two older versions
 * are first converted into a temporary project. The steps share that one connection and the maps
 * from old ids to case ids.
 */
#include "legacyimport/projects/CKestrinProjectConversion.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "fileutil/files/TempFile.h"
#include "fileutil/progress/IProgress.h"
#include "fileutil/progress/IProgressCXMimic.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/core/ZelDbLinkFile.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "legacyimport/projects/CKestrinConverterProxy.h"
#include "legacyimport/projects/KestrinProjectReads.h"
#include "platform/ado/AdoConnectionString.h"
#include "platform/ado/AdoDefs.h"
#include "platform/ado/AdoError.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/jet/JetCopy.h"
#include "platform/jet/JetFile.h"
#include "platform/win/StepHook.h"
#include "platform/win/WinTypes.h"

#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kestrinreads;

namespace {

// The HRESULT form of Win32 error 50, ERROR_NOT_SUPPORTED. CheckProjectVersion returns it instead
// of E_FAIL, so that a project of an unsupported version can be told from one that could not be
// read.
constexpr HRESULT kNotSupported = static_cast<HRESULT>(0x80070032u);

// The import's progress as the case import's progress window shows it.
class CProgressRelay : public IProgressCXMimic {
public:
    // The target is borrowed and not tested for null: Convert makes a relay only when it was given
    // a progress.
    explicit CProgressRelay(uicore::IProgress* target) : m_pTarget(target) {}
    void Begin(const char* title, int low, int high) override
    {
        m_pTarget->Update(low, high);
        m_pTarget->SetTitle(title ? title : "");
    }
    void SetNames(const char*, const char*) override {}
    void Step(int amount, const char* status) override
    {
        // A null status leaves the message shown before in place.
        if (status)
            m_pTarget->SetMessage(status);
        m_pTarget->Step(amount);
    }
    void Finish(const char* text) override { m_pTarget->SetMessage(text ? text : ""); }
    void Message(int, const char* text) override { m_pTarget->SetMessage(text ? text : ""); }
    // A step of 0 calls the target without moving its position.
    void Pump() override { m_pTarget->Step(0); }

private:
    uicore::IProgress* m_pTarget;
};

// stat follows symbolic links, so a link to a folder counts as one. An empty path or a failing
// stat answers false.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string GetUnsupportedVersionMessage()
{
    return "Projects created with Kestrin 4.x or earlier cannot be imported. You can upgrade the project using a "
           "newer version of Corvantis Kestrin and then import the project to Vorbex Tavrel.";
}

namespace {

using Tx = kestrin70::TranscriptCX;
using Doc = kestrin70::PubExhibitCX;
using Anno = kestrin70::AnnotationCX;
using Group = kestrin70::SearchGroupCX;
using Member = kestrin70::SearchGroupMemberCX;

// A table's rows but its placeholder (id 0).
std::string AllButPlaceholder(const char* table, const char* id)
{
    return Statement("select * from ", table, " where ", id, " <> 0");
}

// "Table.Column", as a statement over two tables names a column.
std::string Qualified(const char* table, const char* column) { return Statement(table, ".", column); }

} // namespace

// The initializers are positional and must keep the order of SLayout: the queries for transcripts,
// documents and annotations, four column names of the annotation table, then the query for group
// members. That last query joins on both group id and case id, so a member without a matching
// group row is left out, as are members of groups that are not visible or have an id of 5 or less.
const CKestrinProjectConversion::SLayout CKestrinProjectConversion::kLayoutA = {
    AllButPlaceholder(Tx::Name, Tx::TranscriptItemID),
    AllButPlaceholder(Doc::Name, Doc::PubExhibitItemID),
    AllButPlaceholder(Anno::Name, Anno::AnnotationItemID),
    Anno::AnnotationItemID,
    Anno::StartPoint,
    Anno::EndPoint,
    Anno::TranscriptItemID,
    Statement("SELECT ", Qualified(Member::Name, Member::CaseItemID), ", ",
              Qualified(Member::Name, Member::SearchGroupMemberID), ", ", Qualified(Member::Name, Member::ItemID), ", ",
              Qualified(Member::Name, Member::SearchGroupItemID), ", ", Qualified(Member::Name, Member::RefType),
              " FROM ", Group::Name, " INNER JOIN ", Member::Name, " ON (",
              Qualified(Group::Name, Group::SearchGroupItemID), " = ", Qualified(Member::Name, Member::SearchGroupItemID),
              ") AND (", Qualified(Group::Name, Group::CaseItemID), " = ", Qualified(Member::Name, Member::CaseItemID),
              ") WHERE (((", Qualified(Member::Name, Member::SearchGroupItemID), ")>5) AND ((",
              Qualified(Group::Name, Group::IsVisible), ")=True))"),
};

// The same order as kLayoutA, for tables with other names. Here a group member has separate
// transcript and exhibit columns, where the other layout has one ItemID with a RefType.
const CKestrinProjectConversion::SLayout CKestrinProjectConversion::kLayoutB = {
    "select * from TranscriptsCX where TranscriptItemID <> 0",
    "select * from DocumentsCX where PubExhibitItemID <> 0",
    "select * from AllAnnotCX where AnnotID <> 0",
    "AnnotID",
    "RawLocation1",
    "RawLocation2",
    "TranscriptID",
    "SELECT GroupMemberCX.CaseItemID, GroupMemberCX.SearchGroupMemberID, GroupMemberCX.TranscriptItemID, "
    "GroupMemberCX.PubExhibitItemID, GroupMemberCX.SearchGroupItemID FROM SearchGroupCX INNER JOIN GroupMemberCX ON "
    "(SearchGroupCX.SearchGroupItemID = GroupMemberCX.SearchGroupItemID) AND (SearchGroupCX.CaseItemID = "
    "GroupMemberCX.CaseItemID) WHERE (((GroupMemberCX.SearchGroupItemID)>5) AND ((SearchGroupCX.IsVisible)=True))",
};

CKestrinProjectConversion::CKestrinProjectConversion()
    : m_strConverterLibrary(CKestrinConverterProxy::DefaultLibraryPath())
{
}

// The body runs before the members are destroyed, so the private copy is unlinked while its
// temporary folder is still there.
CKestrinProjectConversion::~CKestrinProjectConversion() { CloseProject(); }

// An id without an entry gives 0. Rows that were skipped on import have no entry, so callers must
// be ready for it.
uint32_t CKestrinProjectConversion::Mapped(const std::map<uint32_t, uint32_t>& ids, uint32_t id)
{
    const auto found = ids.find(id);
    return found == ids.end() ? 0 : found->second;
}

// Without a converter every old user becomes user 1 of the case.
uint32_t CKestrinProjectConversion::GetCaseUserId(uint32_t oldUser)
{
    return m_pConverter ? m_pConverter->GetMappedUserId(oldUser) : 1;
}

// Without a converter this succeeds and does nothing, so ImportUsers still runs through.
bool CKestrinProjectConversion::ImportUser(uint32_t oldUser, const std::string& name)
{
    return m_pConverter ? m_pConverter->ImportUser(oldUser, name.c_str()) : true;
}

HRESULT CKestrinProjectConversion::Convert(CKestrinProjectConverter& converter, const std::string& source,
                                           const std::string& target, const std::string& server, bool repository,
                                           uicore::IProgress* progress)
{
    // The relay has to outlive the call below, which drops its sinks before it returns. The type
    // of relay.get() selects the overload for IProgressCXMimic, so this is no recursion; it is
    // null when no progress was given.
    std::unique_ptr<CProgressRelay> relay = progress ? std::make_unique<CProgressRelay>(progress) : nullptr;
    return Convert(converter, source, target, server, repository, relay.get());
}

HRESULT CKestrinProjectConversion::Convert(CKestrinProjectConverter& converter, const std::string& project,
                                           const std::string& caseFile, const std::string& server, bool repository,
                                           IProgressCXMimic* progress)
{
    // Borrowed for this one conversion, like the progress sink; both are dropped again below,
    // before the caller can destroy them.
    m_pConverter = &converter;
    SetSinks(nullptr, progress);
    SetWeight(100);
    m_strProjectPath = project;
    m_strLinkFile = caseFile;
    Begin(("Importing Kestrin Project: " + project).c_str(), 0, 100);
    SetNames(project.c_str(), caseFile.c_str());
    const HRESULT result = ConvertInternal(project, caseFile, server, repository);
    UseCallerIntent(nullptr);
    SetSinks(nullptr, nullptr);
    m_pConverter = nullptr;
    return result;
}

HRESULT CKestrinProjectConversion::ConvertInternal(const std::string& project, const std::string& caseFile,
                                                   const std::string& server, bool repository)
{
    CXLogPPDebug("CKestrinProjectConversion::ConvertInternal(project, caseFile, server, repository)");
    SetSeeLogMessage();
    m_strProjectPath = project;
    m_strLinkFile = caseFile;
    // State of an earlier conversion on the same object goes first; otherwise old ids of that
    // project would still be found in the maps.
    RemoveTempFolder();
    m_issueMap.clear();
    m_transcriptMap.clear();
    m_annotationIssueRows.clear();
    m_bAnnotationIssuesRead = false;
    m_documentMap.clear();

    Step(0, "Creating New Case for Import");
    if (!CreateEmptyCase(server, repository)) {
        // What the creation made before it failed goes; a link file that was there before stays.
        if (GetCaseDatabase())
            DeleteCase();
        return E_FAIL;
    }
    // Stands for every failure that has no code of its own; only the version check puts another
    // value here.
    HRESULT result = E_FAIL;
    bool ok = false;
    // Runs once: each break leads to the common ending below, where ok is still false.
    do {
        Step(10, "Opening Kestrin Project");
        if (!OpenKestrinProject())
            break;
        // This has to come before the version check, which may open a converted project and so
        // change m_strProjectDatabasePath, while the folders stay those of the project as given.
        // The answer is not needed: without a data folder the import goes on with empty folder
        // paths.
        InitProjectFolders();
        Step(10, "Checking Kestrin Project Version");
        result = CheckProjectVersion();
        if (result != 0)
            break;
        // The version check left 0 here, which would report a failing step as success.
        result = E_FAIL;
        struct SStep {
            const char* text;
            bool (CKestrinProjectConversion::*run)();
            const char* hook;
            // The steps that only write rows through the case's own connection run in one
            // transaction: not one commit (and, on SQLite, one write of the file) per row.
            bool oneTransaction;
        };
        // The order counts: ImportIssues and ImportTranscripts fill the id maps, so whatever looks
        // up a mapped issue or transcript has to run after them.
        static const SStep steps[] = {
            {"Importing Users", &CKestrinProjectConversion::ImportUsers, "kestrin users", false},
            {"Importing Issues", &CKestrinProjectConversion::ImportIssues, "kestrin issues", false},
            {"Importing Transcripts", &CKestrinProjectConversion::ImportTranscripts, "kestrin transcripts", false},
            {"Importing Documents", &CKestrinProjectConversion::ImportDocuments, "kestrin documents", false},
            {"Importing Transcript Structure", &CKestrinProjectConversion::ImportStructureTable, "kestrin structure", true},
            {"Importing Annotations", &CKestrinProjectConversion::ImportAnnotations, "kestrin annotations", true},
            {"Importing Search Groups", &CKestrinProjectConversion::ImportSearchGroups, "kestrin search groups", true},
        };
        bool all = true;
        for (const SStep& step : steps) {
            // With the two steps of 10 above, these seven bring the progress to 90 of 100.
            Step(10, step.text);
            std::unique_ptr<CTransaction> writing;
            if (step.oneTransaction)
                writing = std::make_unique<CTransaction>(ContentFaceOf(GetCaseDatabase()));
            // Commit is reached only when the step succeeded, and a failing commit counts as a
            // failing step. The transaction object ends with this turn of the loop, before the
            // next step begins.
            if (!(this->*step.run)() || (writing && !writing->Commit())) {
                all = false;
                break;
            }
            StepHook::Reached(step.hook);
        }
        ok = all;
    } while (false);
    // Everything of the case on the disk before the intent that would take it back goes.
    if (ok) {
        StepHook::Reached("kestrin to disk");
        // When this fails the case is deleted like after a failing step, and result is still
        // E_FAIL.
        ok = PutCaseOnDisk();
    }

    if (ok) {
        Finish(("Successfully Imported Kestrin Project: " + m_strProjectPath).c_str());
        if (m_pConverter)
            m_pConverter->CloseDatabases();
        // Closed before the temporary folder is removed, because the open project may be a file
        // inside it.
        CloseDatabases();
        RemoveTempFolder();
        FinishCase();
        return 0;
    }
    if (m_pConverter)
        m_pConverter->CloseDatabases();
    CloseDatabases();
    DeleteCase();
    RemoveTempFolder();
    // Not 0 on any path to here: either E_FAIL or the code of the version check.
    return result;
}

// Can be called again at any time, and OpenKestrinProject does so first. A failing close is only
// logged. The connection is released before the private copy is unlinked, and the cleared path
// keeps a second call from unlinking again.
void CKestrinProjectConversion::CloseProject()
{
    if (m_pProjectDB && m_pProjectDB->IsOpen() && !m_pProjectDB->Close())
        CXLogPPWarn("Failed to close Kestrin database.");
    m_pProjectDB.reset();
    if (!m_strPrivateCopy.empty()) {
        ::unlink(m_strPrivateCopy.c_str());
        m_strPrivateCopy.clear();
    }
}

void CKestrinProjectConversion::CloseDatabases() { CloseProject(); }

// Makes the folder at first use and gives the same one afterwards, so the Jet copy and a converted
// project lie side by side. The answer is empty on failure; the member is then left unset, and the
// next call tries again.
std::string CKestrinProjectConversion::PrivateFolder()
{
    if (!m_pTempFolder) {
        auto folder = std::make_unique<CTempFolder>();
        if (folder->m_strPath.empty()) {
            CXLogPPError("Failed to create a temporary folder for the conversion.");
            return {};
        }
        m_pTempFolder = std::move(folder);
    }
    return m_pTempFolder->m_strPath;
}

void CKestrinProjectConversion::RemoveTempFolder()
{
    // The folder goes with everything in it, then its journal.
    m_pTempFolder.reset();
}

// Opens whatever m_strProjectPath names at the moment, so it serves both for the project as given
// and for the converted one. A project that is already open is closed first.
bool CKestrinProjectConversion::OpenKestrinProject()
{
    CXLogPPDebug("CKestrinProjectConversion::OpenKestrinProject()");
    CloseProject();
    m_pProjectDB = std::make_unique<CCorvantisDB>();
    CZelDbInit link;
    // Any answer but 1 is a failure. The connection object made above then stays unopened, which
    // CloseProject allows for.
    if (link.ReadLinkFile(m_strProjectPath) != 1) {
        CXLogPPErrorF("Failed to open DUD file %s", m_strProjectPath.c_str());
        return false;
    }
    bool opened = false;
    std::string error;
    if (link.Provider == CZelDbInit::eMSSQL) {
        // Each value is quoted on its own, so that a semicolon in a password, for example, does
        // not begin a new keyword.
        const std::string text = "Provider=SQLOLEDB;Data Source=" + ado::QuoteConnectionValue(link.Location) +
                                 ";Initial Catalog=" + ado::QuoteConnectionValue(link.Catalog) +
                                 ";User ID=" + ado::QuoteConnectionValue(link.User) +
                                 ";Password=" + ado::QuoteConnectionValue(link.Pass);
        opened = m_pProjectDB->OpenGeneric(text.c_str(), &error);
    } else {
        switch (jet::SniffFile(link.Location)) {
        case jet::FileKind::Sqlite:
            opened = m_pProjectDB->Open(link.Location.c_str(), &error);
            break;
        case jet::FileKind::Jet: {
            // A Jet file cannot be read here as it is: a private copy, read only.
            const std::string folder = PrivateFolder();
            if (folder.empty())
                break;
            const std::string copy = folder + "/project.jet.sqlite";
            ::unlink(copy.c_str());
            if (jet::CopyJetToSqlite(link.Location, copy, error) != jet::CopyResult::Copied) {
                CXLogPPErrorF("The Jet database %s cannot be read: %s", link.Location.c_str(), error.c_str());
                break;
            }
            // Set only after a complete copy, and from here on CloseProject unlinks it. What a
            // failed copy leaves behind goes with the temporary folder.
            m_strPrivateCopy = copy;
            ::chmod(copy.c_str(), 0400);
            opened = m_pProjectDB->Open(copy.c_str(), &error);
            break;
        }
        default:
            CXLogPPErrorF("The file %s is no database", link.Location.c_str());
            break;
        }
        // The project is never written. Its reads keep the shared lock their first takes until the
        // project is closed (one consistent project, and no lock taken and dropped, nor journal
        // looked for, at each of them); writers of the file wait for the conversion's end.
        if (opened)
            opened = m_pProjectDB->ExecuteNoRecords("PRAGMA query_only = 1", {}, &error) &&
                     m_pProjectDB->ExecuteNoRecords("PRAGMA locking_mode = EXCLUSIVE", {}, &error);
    }
    if (!opened) {
        CloseProject();
        CXLogPPError("Failed to open Kestrin database.");
        return false;
    }
    m_strProjectDatabasePath = link.Location;
    return true;
}

// Derives the folders from the database's path: /p/x.mdb gives the data folder /p/x.dir and the
// project folder /p. Without the data folder it answers false and all paths are empty.
bool CKestrinProjectConversion::InitProjectFolders()
{
    m_strProjectFolder.clear();
    m_strTranscriptsFolder.clear();
    m_strVideoFolder.clear();
    m_strExhibitsFolder.clear();
    m_strOCRFolder.clear();
    const std::string data = fs::path(m_strProjectDatabasePath).replace_extension(".dir").string();
    if (!FileExists(data))
        return false;
    m_strProjectFolder = fs::path(data).parent_path().string();
    m_strTranscriptsFolder = data + "/Transcripts";
    // Without a Transcripts folder the video, exhibit and OCR paths stay empty, even if such
    // folders exist, and the answer is still true.
    if (!IsDirectory(m_strTranscriptsFolder))
        return true;
    m_strVideoFolder = data + "/Video";
    m_strExhibitsFolder = data + "/Exhibits";
    m_strOCRFolder = data + "/OCR";
    return true;
}

// On failure the reason is left in m_strLastDBError, which the callers log. A project that is not
// open is noticed first, and the query is then not touched.
bool CKestrinProjectConversion::OpenQuery(CSimpleQuerySet& query, const std::string& sql)
{
    CString error;
    if (!m_pProjectDB || !query.Open(CString(sql.c_str()), error)) {
        m_strLastDBError = m_pProjectDB ? error.str() : "The project is not open.";
        return false;
    }
    return true;
}

// Chooses m_pLayout and m_bLayoutA, so it has to succeed before the import steps run:
// ImportTranscripts uses the layout without testing it.
HRESULT CKestrinProjectConversion::CheckProjectVersion()
{
    long version = 0;
    HRESULT failure = S_OK;
    std::string error;
    using Case = kestrin70::CaseCX;
    if (!ReadFirstNumber(*m_pProjectDB, Statement("select ", Case::Version, " from ", Case::Name), Case::Version,
                         version, failure, error)) {
        // A database without this table is taken as an unsupported version and not as a read
        // error, so nothing is logged.
        if (failure == ado::DB_E_NOTABLE)
            return kNotSupported;
        m_strLastDBError = error;
        CXLogPPErrorF("Failed to open CaseCX table. %s", error.c_str());
        return E_FAIL;
    }
    switch (static_cast<uint32_t>(version)) {
    case kVersion50:
    case kVersion55:
        if (!ConvertPre6Project(static_cast<uint32_t>(version)))
            return E_FAIL;
        // The converted project is open by now and is taken to have layout A; its version is not
        // read again.
        [[fallthrough]];
    case kVersionA:
        m_pLayout = &kLayoutA;
        m_bLayoutA = true;
        return 0;
    case kVersionB:
        m_pLayout = &kLayoutB;
        m_bLayoutA = false;
        return 0;
    default:
        return kNotSupported;
    }
}

// Converts the project into a temporary one and leaves that open in its place. After a failed
// conversion the project is closed and m_strProjectPath still names the source.
bool CKestrinProjectConversion::ConvertPre6Project(uint32_t version)
{
    if (version != kVersion50 && version != kVersion55)
        return false;
    const std::string folder = PrivateFolder();
    if (folder.empty())
        return false;
    const std::string target = folder + "/temp.dud";
    // The source must not be open while it is converted.
    CloseProject();
    // Lives for this call only, so the library is unloaded again on return.
    CKestrinConverterProxy proxy(m_strConverterLibrary);
    const std::string source = m_strProjectPath;
    const auto convert = [&] { return proxy.Convert(nullptr, version, source.c_str(), target.c_str()); };
    // When m_libraryCall is set, it is given the conversion to run and its answer counts. The
    // lambda refers to locals of this method, so it must not be kept for later.
    if (!(m_libraryCall ? m_libraryCall(convert) : convert())) {
        CXLogPPError("Convert() function to KestrinConverter.dll failed.");
        return false;
    }
    // OpenKestrinProject reads its link file from this member, so it has to change before the
    // project is opened again.
    m_strProjectPath = target;
    return OpenKestrinProject();
}

bool CKestrinProjectConversion::ImportUsers()
{
    CSimpleQuerySet query(m_pProjectDB.get());
    using User = kestrin70::UserCX;
    if (!OpenQuery(query, Statement("select * from ", User::Name))) {
        CXLogPPErrorF("Failed to open Kestrin user table. %s", m_strLastDBError.c_str());
        return false;
    }
    // A project without users is no failure, and the import goes on.
    if (query.IsEOF()) {
        CXLogPPInfo("Kestrin project contains no users.");
        return true;
    }
    for (; !query.IsEOF(); query.MoveNext()) {
        uint32_t id = 0;
        std::string name;
        // One unreadable column fails the step, and with it the whole import.
        if (!KREAD_NUMBER(query, User::UserID, id) || !KREAD_TEXT(query, User::UserNameShort, name))
            return false;
        if (!ImportUser(id, name))
            return false;
    }
    return true;
}

// Works in two stages: AddIssue is called for each row, then WriteIssues once for all of them. The
// map from old to case ids is taken only after that has succeeded; with no issues it stays empty.
bool CKestrinProjectConversion::ImportIssues()
{
    CSimpleQuerySet query(m_pProjectDB.get());
    using Issue = kestrin70::IssueCX;
    if (!OpenQuery(query, Statement("select * from ", Issue::Name))) {
        CXLogPPErrorF("Failed to open Kestrin issue table. %s", m_strLastDBError.c_str());
        return false;
    }
    if (query.IsEOF()) {
        CXLogPPInfo("Kestrin project has no issues.");
        return true;
    }
    for (; !query.IsEOF(); query.MoveNext()) {
        std::string name;
        uint32_t colorIndex = 0, id = 0;
        if (!KREAD_TEXT(query, Issue::IssueName, name) || !KREAD_NUMBER(query, Issue::ColorIndex, colorIndex))
            return false;
        // The project stores an index into a colour table, while AddIssue takes the colour itself.
        const auto color = static_cast<int32_t>(GetIssueColorRGB(static_cast<int32_t>(colorIndex)));
        if (!KREAD_NUMBER(query, Issue::IssueItemID, id))
            return false;
        if (!AddIssue(id, name, color))
            return false;
    }
    if (!WriteIssues()) {
        CXLogPPError("Failed to add issues to case database.");
        return false;
    }
    m_issueMap = GetIssueIdMap();
    return true;
}

// The date holds the year in its upper 16 bits, then a byte each for month and day; the time holds
// the hour in its second byte and the minute in its lowest. 0x07E6030F with 0x0E1E gives 15 March
// 2022, 14:30.
COleDateTime CKestrinProjectConversion::PackedDate(uint32_t date, uint32_t time)
{
    const int year = static_cast<int>(date >> 16), month = static_cast<int>((date >> 8) & 0xFF),
              day = static_cast<int>(date & 0xFF);
    auto make = [&](int hour, int minute) {
        COleDateTime value(year, month, day, hour, minute, 0);
        // A date counts only if it gives back the very fields it was made from, so a value that
        // was shifted to another day or hour is marked invalid.
        const bool same = value.GetStatus() == COleDateTime::valid && value.GetYear() == year &&
                          value.GetMonth() == month && value.GetDay() == day && value.GetHour() == hour &&
                          value.GetMinute() == minute && value.GetSecond() == 0;
        if (!same)
            value.SetStatus(COleDateTime::invalid);
        return value;
    };
    COleDateTime first = make(0, 0);
    // 0xFFFF means that no time was stored, and the date stands at midnight.
    if (time == 0xFFFF)
        return first;
    // A bad time spoils the whole value and is not reduced to the date alone: 0x1900 would be hour
    // 25, so the result is invalid.
    COleDateTime rebuilt = make(static_cast<int>((time >> 8) & 0xFF), static_cast<int>(time & 0xFF));
    if (first.GetStatus() != COleDateTime::valid)
        rebuilt.SetStatus(COleDateTime::invalid);
    return rebuilt;
}

// With layout A the file alone decides. With layout B the row's VideoPresent must be set as well,
// and a flag that cannot be read means no video and not a failed import.
bool CKestrinProjectConversion::TxHasVideo(CSimpleQuerySet& query, const std::string& videoPath)
{
    if (m_bLayoutA)
        return FileExists(videoPath);
    bool present = false;
    if (!KREAD_BOOL(query, "VideoPresent", present))
        return false;
    return present && FileExists(videoPath);
}

// A row that cannot be read or added fails the step, while a duplicate, a GUID that is no plain
// file name or a missing transcript file only skips the row. Skipped rows get no entry in
// m_transcriptMap, so their old id maps to 0.
bool CKestrinProjectConversion::ImportTranscripts()
{
    CSimpleQuerySet query(m_pProjectDB.get());
    if (!OpenQuery(query, m_pLayout->transcriptQuery)) {
        CXLogPPErrorF("Failed to open Kestrin transcript table. %s", m_strLastDBError.c_str());
        return false;
    }
    if (query.IsEOF()) {
        CXLogPPInfo("Kestrin project has no transcripts.");
        return true;
    }
    std::set<std::string> imported;
    for (; !query.IsEOF(); query.MoveNext()) {
        std::string guid;
        if (!KREAD_TEXT(query, Tx::szGUID, guid))
            return false;
        // In upper case, GUIDs that differ only in case count as duplicates; the file names below
        // are built from this form too. The cast is needed because toupper is undefined for
        // negative char values.
        for (char& c : guid)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (imported.count(guid)) {
            std::string description;
            if (!KREAD_TEXT(query, Tx::szDescription, description))
                return false;
            CXLogPPWarnF("Found duplicate transcript: %s", description.c_str());
            continue;
        }
        // Entered before the checks below, so a later row with the same GUID is passed over even
        // if this one is skipped.
        imported.insert(guid);
        CTranscriptRecord record;
        record.SetGuid(CString(guid.c_str()));
        uint32_t type = 0, flags = 0, date = 0, time = 0;
        std::string deponent, volume, description, attorney, party, notes;
        if (!KREAD_NUMBER(query, Tx::dwDocType, type) || !KREAD_NUMBER(query, Tx::dwFlags, flags) ||
            !KREAD_TEXT(query, Tx::szDeponent, deponent) || !KREAD_TEXT(query, Tx::szVolume, volume) ||
            !KREAD_NUMBER(query, Tx::dwDate, date) || !KREAD_NUMBER(query, Tx::dwTime, time) ||
            !KREAD_TEXT(query, Tx::szDescription, description) || !KREAD_TEXT(query, Tx::szDepoAttorney, attorney) ||
            !KREAD_TEXT(query, Tx::szDepoParty, party) || !KREAD_TEXT(query, Tx::szNotes, notes))
            return false;
        record.SetDocumentType(static_cast<int>(type));
        // Two separate bits of the flags: 0x21 would be both a draft and signed.
        record.SetIsDraft((flags & 0x1) != 0);
        record.SetIsSigned((flags & 0x20) != 0);
        record.SetDeponent(CString(deponent.c_str()));
        record.SetVolume(CString(volume.c_str()));
        record.SetDate(PackedDate(date, time));
        record.SetTitle(CString(description.c_str()));
        record.SetDepoAttorney(CString(attorney.c_str()));
        record.SetDepoParty(CString(party.c_str()));
        // The GUID becomes part of the paths below, so this test has to come before any path is
        // made from it.
        if (!IsPlainFileName(guid)) {
            CXLogPPWarnF("Skipping transcript %s: its GUID names no plain file.", description.c_str());
            continue;
        }
        const std::string video = JoinName(m_strVideoFolder, guid, ".xml");
        const bool hasVideo = TxHasVideo(query, video);
        record.SetHasVideo(hasVideo);
        const std::string transcript = JoinName(m_strTranscriptsFolder, guid, ".ptx");
        if (!FileExists(transcript)) {
            CXLogPPInfoF("Source transcript file not found; %s", transcript.c_str());
            continue;
        }
        uint32_t caseId = 0;
        // The path of the video is handed over only when TxHasVideo found one; otherwise the
        // pointer is null.
        if (!AddTranscript(transcript, hasVideo ? &video : nullptr, record, &caseId))
            return false;
        uint32_t itemId = 0;
        if (!KREAD_NUMBER(query, Tx::TranscriptItemID, itemId))
            return false;
        // Recorded only after the transcript was added, so each entry leads to an id that
        // AddTranscript gave.
        m_transcriptMap[itemId] = caseId;
    }
    return true;
}

// ---- the case import's maker ----

namespace {

std::unique_ptr<IKestrinProjectConversion> MakeConversion()
{
    return std::make_unique<CKestrinProjectConversion>();
}

} // namespace

// Passing false sets an empty maker, which takes back an earlier installation.
void InstallKestrinProjectConversion(bool install)
{
    SetKestrinProjectConversionMaker(install ? KestrinProjectConversionMaker(MakeConversion)
                                             : KestrinProjectConversionMaker());
}
