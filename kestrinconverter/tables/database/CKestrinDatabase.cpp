#include "kestrinconverter/tables/database/CKestrinDatabase.h"

#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileName.h"
#include "kestrindb/core/CNetProjectMgr.h"
#include "kestrinconverter/tables/CAnnotationTable.h"
#include "kestrinconverter/tables/CBundleTable.h"
#include "kestrinconverter/tables/CCaseTable.h"
#include "kestrinconverter/tables/CExhibitAnnotationTable.h"
#include "kestrinconverter/tables/CExhibitListTable.h"
#include "kestrinconverter/tables/CExhibitTable.h"
#include "kestrinconverter/tables/CFolderTable.h"
#include "kestrinconverter/tables/CIssueSettingsTable.h"
#include "kestrinconverter/tables/CIssueTable.h"
#include "kestrinconverter/tables/CIssuesListTable.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/COfflineExTable.h"
#include "kestrinconverter/tables/CProperIssueListTable.h"
#include "kestrinconverter/tables/CPubExhibitFileTable.h"
#include "kestrinconverter/tables/CPubExhibitTable.h"
#include "kestrinconverter/tables/CReportTable.h"
#include "kestrinconverter/tables/CResultTable.h"
#include "kestrinconverter/tables/CSearchGroupMemberTable.h"
#include "kestrinconverter/tables/CSearchGroupSettingsTable.h"
#include "kestrinconverter/tables/CSearchGroupTable.h"
#include "kestrinconverter/tables/CTOCEntryTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tables/CUserListTable.h"
#include "kestrinconverter/tables/CUserTable.h"
#include "kestrinconverter/tables/database/KestrinDatabaseTables.h"
#include "platform/win/WinHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace KestrinConv {

const char* CKestrinDatabase::TableName(ETable table) { return RecordSetKinds()[static_cast<size_t>(table) - 1].name; }

CKestrinDatabase::CKestrinDatabase(uint32_t expectedVersion, const char* registryRoot)
    : m_projectIds(registryRoot), m_expectedVersion(expectedVersion)
{
    // The process's manager: the one made first, whatever root it was made with.
    m_projectManager = CNetProjectMgr::GetInstance(registryRoot);
}

CKestrinDatabase::~CKestrinDatabase() { Close(); }

bool CKestrinDatabase::SetLocation(const char* text)
{
    ClearLocation();
    m_locationText = text ? text : "";
    m_locationSet = m_locationFlag = true;
    return true;
}

bool CKestrinDatabase::ClearLocation()
{
    Close();
    m_locationSet = m_locationFlag = false;
    m_locationText.clear();
    return true;
}

bool CKestrinDatabase::Connect(const CZelDbInit& link)
{
    Close();
    m_location = link.Location;
    m_conflictMode = m_legacyNames = false;
    m_offline = m_projectManager && m_projectManager->UpdateOfflineFlag(nullptr);
    switch (link.Provider) {
    case CZelDbInit::eJet:
        // A file whose creation was broken off is no database: what it holds goes.
        return TakeBackCreation(m_location) && m_connection.OpenJet(m_location);
    case CZelDbInit::eMSSQL:
        return m_connection.OpenSqlServer(m_location, link.Catalog, link.User, link.Pass);
    default:
        return false;
    }
}

bool CKestrinDatabase::Open(const CZelDbInit& link, bool conflictMode)
{
    if (!Connect(link))
        return false;
    m_conflictMode = conflictMode;
    return OpenTables(link.ProjectID, nullptr);
}

bool CKestrinDatabase::OpenWithoutVersionCheck(const CZelDbInit& link, bool conflictMode)
{
    if (!Connect(link))
        return false;
    m_conflictMode = conflictMode;
    return OpenTablesWithoutVersionCheck(link.ProjectID, nullptr);
}

bool CKestrinDatabase::OpenLegacy(const CZelDbInit& link)
{
    if (!Connect(link))
        return false;
    m_conflictMode = false;
    return OpenLegacyTables(link.ProjectID, nullptr);
}

bool CKestrinDatabase::OpenTables(uint32_t projectId, CKestrinUserRecord* user)
{
    return OpenTablesChecked(projectId, user, ECheck::eVersion);
}

bool CKestrinDatabase::OpenTablesWithoutVersionCheck(uint32_t projectId, CKestrinUserRecord* user)
{
    return OpenTablesChecked(projectId, user, ECheck::eNone);
}

bool CKestrinDatabase::OpenLegacyTables(uint32_t projectId, CKestrinUserRecord* user)
{
    m_legacyNames = true;
    m_legacyTranscriptVersion =
        m_connection.TableExists("Transcipts") ? kLegacyTranscriptsMisspelt : kLegacyTranscripts;
    return OpenTablesChecked(projectId, user, ECheck::eLegacy);
}

bool CKestrinDatabase::OpenTablesChecked(uint32_t projectId, CKestrinUserRecord* user, ECheck check)
{
    CreateRecordSets();
    if (!m_conflictMode || check == ECheck::eLegacy) {
        m_versionRow = std::make_unique<CCaseRow>();
        CCaseTable* cases = GetCaseTable();
        if (!cases || !cases->Load(projectId, m_versionRow.get())) {
            // The older layout keeps its case in "Projects": a database of another version.
            if (check != ECheck::eLegacy && !m_connection.TableExists(GetTableName("CaseCX")) &&
                m_connection.TableExists(CCaseTable::kOlderName))
                XSetError("BPS_E_DIFFVERSION", "4");
            Close();
            return false;
        }
        const uint32_t version = m_versionRow->dwVersion;
        if (check != ECheck::eNone && (version > kVersion70 || version != m_expectedVersion)) {
            XSetError("BPS_E_DIFFVERSION", std::to_string(version).c_str());
            Close();
            return false;
        }
    }
    if (user) {
        if (!LoginUser(user)) {
            Close();
            return false;
        }
        m_user = std::make_unique<CKestrinUserRecord>(*user);
    }
    m_open = true;
    return true;
}

bool CKestrinDatabase::LoginUser(CKestrinUserRecord* user)
{
    CUserTable* users = GetUserTable();
    if (!user || !users)
        return false;
    CKestrinUserRecord stored;
    if (!users->LoadByShortName(GetProjectId(), user->ShortName, &stored))
        return false;
    // The placeholder opens with no digest, whichever side carries its flag.
    if (stored.HasFlag(CKestrinUserRecord::kFlagPlaceholder))
        return false;
    bool refused = false;
    if (!user->CheckDigestText(stored.GetDigestText(), refused))
        return false;
    *user = stored;
    return true;
}

bool CKestrinDatabase::SelectProject(const char* name)
{
    CString path;
    if (!name || !m_projectIds.GetProjectPath(name, path))
        return false;
    return SetLocation(path.GetString());
}

void CKestrinDatabase::Close()
{
    m_open = false;
    m_versionRow.reset();
    m_user.reset();
    DestroyRecordSets();
    m_connection.Close();
}

void CKestrinDatabase::DestroyRecordSets()
{
    // Latest first: a record set may reach its siblings while it goes.
    for (auto table = m_tables.rbegin(); table != m_tables.rend(); ++table)
        table->reset();
}

bool CKestrinDatabase::CreateRecordSets()
{
    DestroyRecordSets();
    const std::vector<SRecordSetKind>& kinds = RecordSetKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].make)
            m_tables[i] = kinds[i].make(m_connection, GetTableName(kinds[i].name), this);
    // The results folder follows the project path of the converter's settings, which the
    // result table reads itself.
    return true;
}

bool CKestrinDatabase::ReopenRecordSets() { return CreateRecordSets(); }

bool CKestrinDatabase::Compact(const std::string& path)
{
    if (GetProvider() != kProviderJet || !m_connection.CompactJet(path))
        return false;
    return ReopenRecordSets();
}

bool CKestrinDatabase::CreateReplica(const std::string& replicaPath)
{
    if (GetProvider() != kProviderJet || !m_connection.CreateReplica(m_location, replicaPath))
        return false;
    return ReopenRecordSets();
}

bool CKestrinDatabase::Synchronize(const std::string& path, const std::string& target, int syncType,
                                   std::list<std::string>& conflictTables)
{
    return GetProvider() == kProviderJet && m_connection.Synchronize(path, target, syncType, conflictTables);
}

bool CKestrinDatabase::MakeReplicable()
{
    return GetProvider() == kProviderJet && m_connection.MakeReplicable(m_location);
}

bool CKestrinDatabase::IsReadOnly() const
{
    return m_versionRow && m_open && m_user && !m_user->HasFlag(kUserMayChange);
}

bool CKestrinDatabase::TestProjectFlag(uint32_t bit) const
{
    return m_versionRow && m_open && (m_versionRow->dwFlags & bit) != 0;
}

bool CKestrinDatabase::SetProjectFlag(bool on, uint32_t bit)
{
    if (!m_versionRow || !m_open || IsReadOnly())
        return false;
    const uint32_t flags = on ? (m_versionRow->dwFlags | bit) : (m_versionRow->dwFlags & ~bit);
    if (flags == m_versionRow->dwFlags)
        return true;
    CCaseTable* cases = GetCaseTable();
    if (!cases)
        return false;
    CCaseRow row = *m_versionRow;
    row.dwFlags = flags;
    if (!cases->Save(&row))
        return false;
    *m_versionRow = row;
    return true;
}

std::string CKestrinDatabase::DumpTables(const char* suffix)
{
    XFileName name(m_location.c_str());
    std::string base = name.GetBaseName();
    if (m_conflictMode)
        base += "_Conflict";
    if (suffix)
        base += suffix;
    name.SetBaseName(base.c_str());
    name.SetExtension(".txt");
    const std::string path = name.GetFullName();
    // The dump holds every user's digest: the file is its owner's alone, and never reached
    // through a link.
    {
        WinFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
        struct stat st {};
        if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            ::fchmod(fd.Get(), 0600) != 0)
            return path;
    }
    static const ETable kOrder[] = {eReport,      eExhibit,         eExhibitList,     eSearchGroupMember, eOfflineDoc,
                                    eSearchGroup, eSearchGroupSettings, eCase,        eNextIds,           eAnnotation,
                                    eIssue,       eIssuesList,      eIssueSettings,   eTOCEntry,          eFolder,
                                    eTranscript,  eUser,            eResult,          ePubExhibit,        ePubExhibitFile,
                                    eBundle,      eOfflineEx,       eUserList,        eProperIssueList,   eExhibitAnnotation};
    for (ETable table : kOrder)
        if (CKestrinTable* recordSet = GetTable(table))
            recordSet->Dump(path, GetProjectId());
    return path;
}

std::string CKestrinDatabase::GetTableName(const std::string& name) const
{
    if (m_legacyNames) {
        static const std::map<std::string, std::string> older = {
            {kestrin70::CaseCX::Name, "Projects"},
            {kestrin70::NextIds::Name, "NextIds"},
            {kestrin70::AnnotationCX::Name, "Annotations"},
            {kestrin70::IssueCX::Name, "Issues"},
            {kestrin70::IssueSettingsCX::Name, "IssueSettings"},
            {kestrin70::IssuesListCX::Name, "IssuesLists"},
            {kestrin70::TranscriptTOCEntryCX::Name, "Entries"},
            {kestrin70::FolderCX::Name, "Folders"},
            {kestrin70::UserCX::Name, "Users"},
            {kestrin70::SearchGroupCX::Name, "Groups"},
            {kestrin70::SearchGroupSettingsCX::Name, "GroupSettings"},
            {kestrin70::SearchGroupMemberCX::Name, "DocRefs"},
            {kestrin70::ExhibitCX::Name, "Exhibits"},
            {kestrin70::ExhibitListCX::Name, "ExhibitLists"},
            {kestrin70::ReportCX::Name, "Reports"},
        };
        if (name == kestrin70::TranscriptCX::Name)
            return m_legacyTranscriptVersion == kLegacyTranscriptsMisspelt ? "Transcipts" : "Transcripts";
        const auto found = older.find(name);
        return found == older.end() ? name : found->second;
    }
    if (m_conflictMode)
        return name + "_Conflict";
    return name;
}

// Record sets ------------------------------------------------------------------------------

template <typename T>
static T* As(CKestrinTable* table)
{
    return static_cast<T*>(table);
}

CCaseTable* CKestrinDatabase::GetCaseTable() const { return As<CCaseTable>(GetTable(eCase)); }
CNextIdsTable* CKestrinDatabase::GetNextIdsTable() const { return As<CNextIdsTable>(GetTable(eNextIds)); }
CResultTable* CKestrinDatabase::GetResultTable() const { return As<CResultTable>(GetTable(eResult)); }
CExhibitListTable* CKestrinDatabase::GetExhibitListTable() const
{
    return As<CExhibitListTable>(GetTable(eExhibitList));
}
CExhibitTable* CKestrinDatabase::GetExhibitTable() const { return As<CExhibitTable>(GetTable(eExhibit)); }
CReportTable* CKestrinDatabase::GetReportTable() const { return As<CReportTable>(GetTable(eReport)); }
CPubExhibitTable* CKestrinDatabase::GetPubExhibitTable() const { return As<CPubExhibitTable>(GetTable(ePubExhibit)); }
CPubExhibitFileTable* CKestrinDatabase::GetPubExhibitFileTable()
{
    return As<CPubExhibitFileTable>(GetTable(ePubExhibitFile));
}
CBundleTable* CKestrinDatabase::GetBundleTable() const { return As<CBundleTable>(GetTable(eBundle)); }
COfflineExTable* CKestrinDatabase::GetOfflineExTable() { return As<COfflineExTable>(GetTable(eOfflineEx)); }
CProperIssueListTable* CKestrinDatabase::GetProperIssueListTable()
{
    return As<CProperIssueListTable>(GetTable(eProperIssueList));
}
CUserTable* CKestrinDatabase::GetUserTable() { return As<CUserTable>(GetTable(eUser)); }
CIssuesListTable* CKestrinDatabase::GetIssuesListTable() { return As<CIssuesListTable>(GetTable(eIssuesList)); }
CUserListTable* CKestrinDatabase::GetUserListTable() { return As<CUserListTable>(GetTable(eUserList)); }
CSearchGroupSettingsTable* CKestrinDatabase::GetSearchGroupSettingsTable()
{
    return As<CSearchGroupSettingsTable>(GetTable(eSearchGroupSettings));
}
CIssueSettingsTable* CKestrinDatabase::GetIssueSettingsTable()
{
    return As<CIssueSettingsTable>(GetTable(eIssueSettings));
}
CTranscriptTable* CKestrinDatabase::GetTranscriptTable() { return As<CTranscriptTable>(GetTable(eTranscript)); }
CAnnotationTable* CKestrinDatabase::GetAnnotationTable() const { return As<CAnnotationTable>(GetTable(eAnnotation)); }
CSearchGroupTable* CKestrinDatabase::GetSearchGroupTable() const
{
    return As<CSearchGroupTable>(GetTable(eSearchGroup));
}
CSearchGroupMemberTable* CKestrinDatabase::GetSearchGroupMemberTable() const
{
    return As<CSearchGroupMemberTable>(GetTable(eSearchGroupMember));
}
CTOCEntryTable* CKestrinDatabase::GetTOCEntryTable() const { return As<CTOCEntryTable>(GetTable(eTOCEntry)); }
CIssueTable* CKestrinDatabase::GetIssueTable() const { return As<CIssueTable>(GetTable(eIssue)); }
CFolderTable* CKestrinDatabase::GetFolderTable() const { return As<CFolderTable>(GetTable(eFolder)); }
CExhibitAnnotationTable* CKestrinDatabase::GetExhibitAnnotationTable() const
{
    return As<CExhibitAnnotationTable>(GetTable(eExhibitAnnotation));
}
COfflineDocTable* CKestrinDatabase::GetOfflineDocTable() { return As<COfflineDocTable>(GetTable(eOfflineDoc)); }

bool CKestrinDatabase::LoadUsers(CKestrinUserList& users)
{
    return TableRead(GetUserTable(), [&](CUserTable& t, uint32_t c) { return t.LoadAll(c, &users); });
}

std::unique_ptr<CKestrinUserRecord> CKestrinDatabase::GetUser(uint32_t id)
{
    return TableRead(GetUserTable(), [&](CUserTable& t, uint32_t c) {
        auto user = std::make_unique<CKestrinUserRecord>();
        return t.Load(c, id, user.get()) ? std::move(user) : nullptr;
    });
}

std::string CKestrinDatabase::GetComputerName() const
{
    return m_projectManager ? m_projectManager->GetComputerName() : std::string();
}

int CKestrinDatabase::TableOfQueryTable(int32_t tableId)
{
    // By the counter: each schema table draws from the 7.0 table whose counter the schema's
    // NextIds names for it.
    switch (tableId) {
    case 1: return eTranscript;
    case 2: return eTOCEntry;
    case 4: return eIssueSettings;
    case 5: return eAnnotation;
    case 6: return eIssue;
    case 7: return eIssuesList;
    case 8: return eSearchGroup;
    case 9: return eSearchGroupMember;
    case 10: return eReport;
    case 11: return eUser;
    case 12: return eOfflineDoc;
    case 13: return ePubExhibit;
    case 14: return eBundle;
    case 15: return eOfflineEx;
    case 16: return eUserList;
    default: return 0;
    }
}

bool CKestrinDatabase::AllocateId(int32_t tableId, uint32_t& id)
{
    const int table = TableOfQueryTable(tableId);
    if (table == 0)
        return false;
    return TableChange(GetTable(static_cast<ETable>(table)),
                       [&](CKestrinTable& t, uint32_t c) { return t.AllocateId(c, id); });
}

} // namespace KestrinConv
