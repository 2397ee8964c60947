#include "legacyimport/projects/CQVCaseImportBase.h"

#include "CorvantisDB/creation/CCreationIntent.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/content/DocumentAdapter.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/content/UserTblQuerySets.h"
#include "kestrindb/core/CKestrinDBRaw.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/entries/EntryTblQuerySets.h"
#include "kestrindb/groups/GroupMemberTblQuerySets.h"
#include "kestrindb/groups/GroupTblQuerySets.h"
#include "kestrindb/issues/AnnotationIssueNames.h"
#include "kestrindb/issues/CIssueDbWriter.h"
#include "kestrindb/issues/CIssueMerger.h"
#include "kestrindb/issues/IssueIdListTblQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/StepHook.h"
#include "transcripts/file/CTXFile.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <cerrno>
#include <ctime>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool Present(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

namespace KS = KestrinSchema;

// Every column of the document row, without the item join: the set writes the row itself (the
// item row follows from the table's trigger).
const int kDocumentColumns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
const SQueryArgs kDocumentRowArgs{KS::DOCUMENT, kDocumentColumns, 18, 0, nullptr, 0};

// The part of the path after its folder; empty when it has no folder part.
std::string FileNameAfterFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 >= path.size())
        return {};
    return path.substr(slash + 1);
}

} // namespace

CQVCaseImportBase::CQVCaseImportBase() : m_pIssueMerger(std::make_unique<CIssueMerger>()) {}

// The case's record sets go before its database closes; its sessions end with them.
void CQVCaseImportBase::ReleaseSets()
{
    m_pTranscripts.reset();
    m_pUsersById.reset();
    m_pDocuments.reset();
    m_pAnnotations.reset();
    m_pAnnotationLinks.reset();
    m_pEntries.reset();
    m_pGroups.reset();
    m_pGroupMembers.reset();
    m_pUsers.reset();
    if (m_pSessions)
        m_pSessions->CloseAll();
}

CQVCaseImportBase::~CQVCaseImportBase()
{
    ReleaseSets();
    m_pSessions.reset();
    m_pIssueMerger.reset();
    if (m_pDatabase)
        m_pDatabase->Close();
    m_pDatabase.reset();
}

void CQVCaseImportBase::SetSeeLogMessage() { m_strLastUserMessage = "See application log for more information."; }

void CQVCaseImportBase::InitProjectFile(CQVProjectFile& file)
{
    const fs::path link(m_strLinkFile);
    const std::string base = link.stem().string();
    const std::string folder = (link.parent_path() / (base + ".dir")).string();
    CXLogPPInfoF("New case file folder: %s", folder.c_str());
    file.SetDataDir(folder);
    file.SetName(base);
    file.SetCaseName(base);
    const std::time_t clock = std::time(nullptr);
    std::tm local {};
    localtime_r(&clock, &local);
    file.SetDateCreated(COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                     local.tm_sec));
}

bool CQVCaseImportBase::CreateEmptyCase(const std::string& server, bool repository)
{
    // A creation killed at this link file left its journal: what it names goes first, so its
    // leftover link file is not taken for a case that exists. The caller's intent was cleared
    // so by the caller.
    std::unique_ptr<CCreationIntent> own;
    CCreationIntent* intent = m_pCallerIntent;
    std::string error;
    if (intent && (intent->Target() != m_strLinkFile || !intent->IsTaken())) {
        m_strLastUserMessage = "The intent handed in is not held for " + m_strLinkFile + ".";
        CXLogPPErrorF("%s", m_strLastUserMessage.c_str());
        return false;
    }
    if (!intent) {
        own = std::make_unique<CCreationIntent>(m_strLinkFile);
        if (!own->TakeClear(CCreationIntent::STakeBack(), error)) {
            m_strLastUserMessage = error;
            CXLogPPErrorF("%s", error.c_str());
            return false;
        }
        intent = own.get();
    }
    if (Present(m_strLinkFile)) {
        char text[4200];
        std::snprintf(text, sizeof text, "File %s already exists. Cannot create case.", m_strLinkFile.c_str());
        m_strLastUserMessage = text;
        CXLogPPInfoF("%s", text);
        return false;
    }
    CQVProjectFile project;
    InitProjectFile(project);
    const std::string local = GetLocalSQLInstance();
    m_strServer = server.empty() ? local : server;
    const bool isLocal = !repository && strcasecmp(m_strServer.c_str(), local.c_str()) == 0;
    auto* source = new CQVDataSqlServer;
    project.SetDataSource(source);
    source->SetServer(m_strServer);
    source->SetLocal(isLocal);

    m_strCatalog = fs::path(m_strLinkFile).stem().string();
    m_pDatabase = std::make_unique<CKestrinDB>();
    CCaseLocations locations;
    std::string casesFolder;
    const bool haveCasesFolder = locations.GetCasesLocation(casesFolder) && !casesFolder.empty();
    // Read once for the plan, the creation and the open below.
    const SServerLogin stored = CSqlServerPasswordReader().GetLogin(m_strServer);
    const std::string& login = stored.login;
    const std::string& password = stored.password;

    const std::string folder = project.GetDataDir();
    try {
        CString catalog(m_strCatalog.c_str());
        // The catalog is noted under the name the server will give it before it is made; with
        // the folder and the link file, which are made after it, in one write.
        const std::string planned = CKestrinDB::PlannedSqlServerCatalog(m_strCatalog, m_strServer.c_str(), &stored);
        CCreationIntent::Entries notes = intent->CatalogEntries(m_strServer, planned);
        if (!Present(folder))
            notes.emplace_back(CCreationIntent::kFolder, folder);
        notes.emplace_back(CCreationIntent::kFile, m_strLinkFile);
        if (!intent->Note(notes)) {
            CXLogPPErrorF("Failed to note the new case beside %s.", m_strLinkFile.c_str());
            return false;
        }
        m_ownIntent = std::move(own);
        m_pIntent = intent;
        // A name taken on the server since it was planned makes the database under another,
        // which is noted before it is made.
        m_pDatabase->SetCatalogNote(
            [&](const std::string& name) { return name == planned || intent->NoteCatalog(m_strServer, name); });
        // A case on a server stays open for the steps below (a local one is attached by its open).
        // Whole under its intent, a case on a server reaches the disk at the end in one go
        // (PutCaseOnDisk).
        m_pDatabase->SetCreationLogin(stored);
        m_pDatabase->CreateSqlServerDatabase(catalog, m_strServer.c_str(), m_strLinkFile.c_str(), isLocal, true,
                                             repository, haveCasesFolder ? casesFolder.c_str() : nullptr, !isLocal,
                                             !isLocal);
        // The issue links go in under one savepoint whose undo passes what SQLite keeps in
        // memory by default (a temporary file made and removed each conversion).
        if (!isLocal && m_pDatabase->IsOpen())
            m_pDatabase->KeepUndoInMemory();
        m_strCatalog = catalog.str();
        source->SetCatalog(m_strCatalog);
    } catch (const CCXException& e) {
        CXLogPPErrorF("Failed to create the case database %s: %s", m_strCatalog.c_str(), e.what());
        return false;
    }
    StepHook::Reached("import case created");
    if (!project.Write(m_strLinkFile, false)) {
        CXLogPPErrorF("Failed to create %s", m_strLinkFile.c_str());
        return false;
    }
    StepHook::Reached("import link written");
    const bool opened = m_pDatabase->IsOpen()
                            ? m_pDatabase->CheckCreatedCase(m_strLinkFile.c_str())
                            : m_pDatabase->Open(login.c_str(), password.c_str(), m_strCatalog.c_str(),
                                                m_strServer.c_str(), isLocal, m_strLinkFile.c_str(), "");
    if (!opened) {
        CXLogPPError("Failed to open new database.");
        return false;
    }
    OnCaseCreated();
    return true;
}

bool CQVCaseImportBase::AddUser(uint32_t userId, const std::string& userName)
{
    if (!m_pUsers) {
        auto users = std::make_unique<CUserQuerySet>(ContentFaceOf(m_pDatabase.get()), nullptr);
        if (!m_pDatabase || !users->OpenForInsert()) {
            CXLogPPError("Failed to open VXN user table.");
            return false;
        }
        m_pUsers = std::move(users);
    }
    if (m_pUsers->UserExists(static_cast<int32_t>(userId)))
        return true;
    m_pUsers->ResetCurrentRecord();
    m_pUsers->m_strUserName = userName;
    if (!m_pUsers->EnsureUserExists(static_cast<int32_t>(userId))) {
        CXLogPPError("Failed to add new user to case database.");
        return false;
    }
    return true;
}

bool CQVCaseImportBase::CopyInto(const std::string& path, const std::string& folder, const char* nameFailure,
                                 std::string& target)
{
    const std::string name = FileNameAfterFolder(path);
    if (name.empty() || name == "." || name == "..") {
        CXLogPPError(nameFailure);
        return false;
    }
    if (folder.empty()) {
        CXLogPPErrorF("Failed to append %s to %s.", name.c_str(), folder.c_str());
        return false;
    }
    target = folder + (folder.back() == '/' ? "" : "/") + name;
    return CopyFile(path, target);
}

bool CQVCaseImportBase::AddTranscript(const std::string& path, const std::string* secondPath,
                                      const CTranscriptRecord& record, uint32_t* id)
{
    if (!m_pDatabase)
        return false;
    std::string target, second;
    if (!CopyInto(path, m_pDatabase->GetTranscriptsFolder(), "Failed to extract PTX file name from source PTX file.",
                  target))
        return false;
    if (secondPath && !CopyInto(*secondPath, m_pDatabase->GetVideoFolder(),
                                "Failed to extract PEX file name from source PEX file.", second))
        return false;
    if (!m_pTranscripts) {
        auto set = std::make_unique<CTranscriptQuerySet>(ContentFaceOf(m_pDatabase.get()),
                                                         CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll);
        if (!set->Open(true)) {
            CXLogPPError("Failed to open CBasicTranscriptQuerySet.");
            return false;
        }
        m_pTranscripts = std::move(set);
    }
    if (!m_pTranscripts->SetCurrentItem(record) || !m_pTranscripts->AddNew()) {
        CXLogPPError("Failed to create new record using CBasicTranscriptQuerySet.");
        return false;
    }
    const uint32_t newId = m_pTranscripts->m_nObjectId;
    m_transcriptPaths[newId] = target;
    if (id)
        *id = newId;
    return true;
}

bool CQVCaseImportBase::AddDocument(const std::string& path, const std::string* secondPath, const CDocumentData& data,
                                    uint32_t* id)
{
    if (!m_pDatabase)
        return false;
    std::string target, second;
    if (!CopyInto(path, m_pDatabase->GetExhibitsFolder(), "Failed to extract PEX file name from source PEX file.",
                  target))
        return false;
    if (secondPath && !CopyInto(*secondPath, m_pDatabase->GetOCRFolder(),
                                "Failed to extract PEX file name from source PEX file.", second))
        return false;
    if (!m_pDocuments) {
        auto set = std::make_unique<CDocumentQuerySet>(ContentFaceOf(m_pDatabase.get()), kDocumentRowArgs);
        if (!set->Open(true)) {
            CXLogPPError("Failed to open VXN document table!");
            return false;
        }
        m_pDocuments = std::move(set);
    }
    if (!m_pDocuments->SetCurrentItem(data) || !m_pDocuments->AddNew()) {
        CXLogPPError("Failed to insert new record into VXN document table.");
        return false;
    }
    if (id)
        *id = m_pDocuments->m_nObjectId;
    return true;
}

bool CQVCaseImportBase::AddAnnotation(const CAnnotationData& annotation, const std::vector<uint32_t>& issueIds,
                                      uint32_t* id)
{
    if (!m_pAnnotations) {
        auto set = std::make_unique<CBasicAnnotationQuerySet>(ContentFaceOf(m_pDatabase.get()));
        // Rows are only added: one prepared INSERT a row, not a record set that keeps each row.
        if (!m_pDatabase || !set->UseInsertOnlyWrites() || !set->OpenForInsert()) {
            CXLogPPError("Failed to open VXN annotation table.");
            return false;
        }
        m_pAnnotations = std::move(set);
    }
    m_pAnnotations->ResetCurrentRecord();
    m_pAnnotations->SetData(annotation);
    if (!m_pAnnotations->AddNew()) {
        CXLogPPError("Failed to insert record into VXN annotation table.");
        return false;
    }
    const uint32_t newId = m_pAnnotations->GetInsertedObjectId();
    if (!issueIds.empty()) {
        if (!m_pAnnotationLinks)
            m_pAnnotationLinks = std::make_unique<CNewAnnotationIssueLinks>(*m_pDatabase);
        if (!m_pAnnotationLinks->Add(newId, issueIds))
            return false;
    }
    if (id)
        *id = newId;
    return true;
}

bool CQVCaseImportBase::WriteAnnotationLinks()
{
    return !m_pAnnotationLinks || m_pAnnotationLinks->Flush();
}

bool CQVCaseImportBase::AddGroupRecord(const std::string& name, uint32_t* id)
{
    if (!m_pGroups) {
        auto set = std::make_unique<CBasicGroupQuerySet>(ContentFaceOf(m_pDatabase.get()));
        if (!m_pDatabase || !set->OpenForInsert()) {
            CXLogPPError("Failed to open VXN group table.");
            return false;
        }
        m_pGroups = std::move(set);
    }
    m_pGroups->ResetCurrentRecord();
    m_pGroups->m_strName = name;
    if (!m_pGroups->AddNew()) {
        CXLogPPError("Failed to insert new record into VXN group table.");
        return false;
    }
    if (id)
        *id = m_pGroups->GetInsertedObjectId();
    return true;
}

bool CQVCaseImportBase::AddGroupMemberRecord(uint32_t group, uint32_t transcript, uint32_t document)
{
    if (!m_pGroupMembers) {
        auto set = std::make_unique<CBasicGroupMemberQuerySet>(ContentFaceOf(m_pDatabase.get()));
        if (!m_pDatabase || !set->OpenForInsert()) {
            CXLogPPError("Failed to open VXN group member table.");
            return false;
        }
        m_pGroupMembers = std::move(set);
    }
    m_pGroupMembers->ResetCurrentRecord();
    m_pGroupMembers->m_nGroupId = group;
    m_pGroupMembers->m_nTranscriptId = transcript;
    m_pGroupMembers->m_nDocumentId = document;
    if (!m_pGroupMembers->AddNew()) {
        CXLogPPError("Failed to insert record into VXN group member table.");
        return false;
    }
    return true;
}

bool CQVCaseImportBase::AddStructureRecord(const CEntryData& entry, bool keepIdentity)
{
    if (!m_pEntries) {
        auto set = std::make_unique<CBasicEntryQuerySet>(ContentFaceOf(m_pDatabase.get()));
        if (!m_pDatabase || !set->OpenForInsert()) {
            CXLogPPError("Failed to open VXN structure table.");
            return false;
        }
        m_pEntries = std::move(set);
    }
    m_pEntries->ResetCurrentRecord();
    m_pEntries->SetEntryData(entry);
    // The set's own identity switch keeps the entry's id for this insert only.
    m_pEntries->m_bWriteId = keepIdentity;
    const bool added = m_pEntries->AddNew();
    m_pEntries->m_bWriteId = false;
    if (!added) {
        CXLogPPError("Failed to insert record into VXN structure table.");
        return false;
    }
    return true;
}

bool CQVCaseImportBase::AddIssue(uint32_t id, const std::string& name, int32_t color)
{
    m_pIssueMerger->AddIncomingIssue(id, name, color);
    m_incomingIssues.push_back(id);
    return true;
}

bool CQVCaseImportBase::WriteIssues()
{
    if (!m_pDatabase)
        return false;
    m_pIssueMerger->MergeIssues();
    CIssueDbWriter writer;
    return writer.AddIssues(*ContentFaceOf(m_pDatabase.get()), m_pIssueMerger->GetNewIssues());
}

std::map<uint32_t, uint32_t> CQVCaseImportBase::GetIssueIdMap() const
{
    std::map<uint32_t, uint32_t> ids;
    m_pIssueMerger->GetNewIssueIdMap(ids);
    // A duplicate name was merged into the issue of its first holder: its id leads there too.
    for (const uint32_t incoming : m_incomingIssues) {
        if (ids.count(incoming))
            continue;
        bool matched = false;
        const uint32_t merged = m_pIssueMerger->LookupMergedId(incoming, matched);
        if (merged != CIssueMerger::kUnsavedId && merged != 0)
            ids[incoming] = merged;
    }
    return ids;
}

bool CQVCaseImportBase::AddAttachment(std::string& path)
{
    if (!m_pDatabase)
        return false;
    if (m_strAttachmentsFolder.empty()) {
        const std::string folder = m_pDatabase->GetCaseFolder() + "/Attachments";
        std::error_code ec;
        if (!fs::is_directory(folder, ec) && !fs::create_directory(folder, ec)) {
            CXLogPPErrorF("Failed to create folder %s. Error = %d", folder.c_str(), ec.value());
            return false;
        }
        m_strAttachmentsFolder = folder;
    }
    const std::string name = fs::path(path).filename().string();
    const std::string target = m_strAttachmentsFolder + "/" + name;
    if (!Present(target)) {
        std::error_code ec;
        if (name.empty() || !ContentFile::Copy(path, target, false, ec)) {
            CXLogPPErrorF("Failed to copy %s to %s. Error = %d", path.c_str(), target.c_str(), ec.value());
            return false;
        }
    }
    path = fs::path(target).lexically_relative(fs::path(m_strLinkFile).parent_path()).string();
    return true;
}

bool CQVCaseImportBase::FileExists(const std::string& path)
{
    if (Present(path))
        return true;
    CXLogPPInfoF("File or directory not found. %s", path.c_str());
    return false;
}

bool CQVCaseImportBase::CopyFile(const std::string& source, const std::string& target)
{
    std::error_code ec;
    if (!ContentFile::Copy(source, target, false, ec)) {
        CXLogPPErrorF("Failed to copy file from %s to %s. GetLastError() = %d", source.c_str(), target.c_str(),
                      ec.value());
        return false;
    }
    return true;
}

void CQVCaseImportBase::DeleteCase()
{
    ReleaseSets();
    if (m_pDatabase)
        m_pDatabase->Close();
    if (m_strLinkFile.empty())
        return;
    if (Present(m_strLinkFile)) {
        CQVProjectFile project(m_strLinkFile);
        const int detached = project.DetachDatabase(m_strLinkFile, true);
        if (detached != 0)
            CXLogPPWarnF("Failed to detach database for %s. Error = %d.", m_strLinkFile.c_str(), detached);
        if (::unlink(m_strLinkFile.c_str()) != 0)
            CXLogPPWarnF("Failed to delete file %s. GetLastError() = %d.", m_strLinkFile.c_str(), errno);
    }
    const std::string folder = (fs::path(m_strLinkFile).parent_path() /
                                (fs::path(m_strLinkFile).stem().string() + ".dir")).string();
    // Only the folder this creation made: one that was there before it is never removed.
    const bool made = m_pIntent && [&] {
        for (const auto& [key, value] : m_pIntent->Noted())
            if (key == CCreationIntent::kFolder && value == folder)
                return true;
        return false;
    }();
    if (made && Present(folder)) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        if (ec)
            CXLogPPWarnF("Failed to delete project folder %s. Error = %d", folder.c_str(), ec.value());
    }
    // What the steps above could not remove (a catalog no link file named) goes with the journal;
    // the caller's journal the caller takes back.
    if (m_ownIntent && !m_ownIntent->TakeBack())
        CXLogPPWarnF("What the import into %s made stays for the next import there.", m_strLinkFile.c_str());
    m_ownIntent.reset();
    m_pIntent = nullptr;
}

bool CQVCaseImportBase::PutCaseOnDisk()
{
    if (m_pDatabase && m_pDatabase->IsOpen() && m_pDatabase->WaitForDisk())
        return true;
    m_strLastUserMessage = "The case could not be written to the disk.";
    CXLogPPErrorF("%s (%s)", m_strLastUserMessage.c_str(), m_strLinkFile.c_str());
    return false;
}

void CQVCaseImportBase::FinishCase()
{
    if (m_ownIntent)
        m_ownIntent->Finish();
    m_ownIntent.reset();
    m_pIntent = nullptr;
}

bool CQVCaseImportBase::GetTranscriptDisplayPage(uint32_t transcriptId, const CTranscriptPoint& point,
                                                 uint32_t& displayPage)
{
    if (!m_pSessions)
        m_pSessions = std::make_unique<CTXSessionMgr>();
    const auto found = m_transcriptPaths.find(transcriptId);
    const std::string path = found == m_transcriptPaths.end() ? std::string() : found->second;
    CTXFile* file = path.empty() ? nullptr : m_pSessions->FindOrOpen(path.c_str(), nullptr);
    if (!file)
        return false;
    const int32_t printed = file->GetPageNumber(static_cast<int>(point.GetPage()));
    displayPage = CTranscriptPoint(static_cast<unsigned>(printed), point.GetLine(), 0).GetPacked();
    m_pSessions->Release(file);
    return true;
}
