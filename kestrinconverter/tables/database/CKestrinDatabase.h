#pragma once
// The one object through which the converter reaches a Kestrin database, old or new: it opens
// the database of a link record and checks its layout version, holds the connection and one
// record set per table, logs a user in, keeps the project flags of the case's version row, and
// creates a new 7.0 database with every table, key, placeholder and default row. Its table
// operations follow one rule (TableRead, TableChange): nothing is answered unless the
// database is open and the table's record set exists, nothing is changed for a read-only user,
// and the record set is called with the case's id first. The data sets stand on it as on any
// query database and draw their new ids through its table record sets.
#include "kestrindb/core/CProjectIdManager.h"
#include "kestrindb/core/ZelDbLinkFile.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/support/KestrinProjectEnvironment.h"
#include "kestrinconverter/tables/CKestrinConnection.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"
#include "kestrinconverter/tables/CKestrinTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

#include <array>
#include <functional>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CNetProjectMgr;

namespace KestrinConv {

class CAnnotationSet;
class CAnnotationTable;
class CKestrinAnnotation;
class CKestrinAnnotationBase;
class CBundleTable;
class CCaseTable;
class CContentsResult;
class CExhibitAnnotationTable;
class CExhibitListTable;
class CExhibitTable;
class CFolderTable;
class CIssueList;
class CIssueTable;
class CKestrinFolder;
class CKestrinIssue;
class CKestrinBundle;
class CKestrinExhibitAnnotation;
class CKestrinBundleList;
class CKestrinOfflineDoc;
class CKestrinOfflinePubExhibit;
class CKestrinPubExhibit;
class CKestrinPubExhibitFile;
class CKestrinReport;
class CKestrinTranscript;
using CKestrinTranscriptChain = std::vector<std::unique_ptr<CKestrinTranscript>>;
class CNextIdsTable;
class COfflineDocTable;
class COfflineExTable;
class CPubExhibitFileList;
class CPubExhibitFileTable;
class CPubExhibitList;
class CPubExhibitTable;
class CProperIssueListTable;
class CReportTable;
class CResultTable;
class CKestrinTOCEntry;
class CTOCEntryRowCache;
class CTranscriptRowCache;
class CTOCEntryTable;
class ITOCEntryReceiver;
class CKestrinGroupMember;
class CKestrinSearchGroup;
class CSearchGroupMemberTable;
class CSearchGroupTable;
using CKestrinSearchGroupChain = std::vector<std::unique_ptr<CKestrinSearchGroup>>;
class CTranscriptTable;
class CKestrinNode;
class CKestrinQueryDatabase;

class CKestrinDatabase : public IKestrinTableOwner, public CKestrinQueryDatabase {
public:
    // Layout versions, as the Version column of CaseCX holds them.
    static constexpr uint32_t kVersion50 = 0x40000;
    static constexpr uint32_t kVersion55 = 0x80000;
    static constexpr uint32_t kVersion70 = kestrin70::kVersion;
    // The older layout's transcript table: "Transcipts", or "Transcripts" in later files.
    static constexpr uint32_t kLegacyTranscriptsMisspelt = 0x10000;
    static constexpr uint32_t kLegacyTranscripts = 0x10001;
    // The user flag that lets a user change the database.
    static constexpr uint32_t kUserMayChange = 2;

    // The tables in the order their record sets are made (1 to 25).
    enum ETable : int {
        eCase = 1, eNextIds, eAnnotation, eIssue, eIssuesList, eIssueSettings, eTOCEntry, eFolder, eResult,
        eSearchGroup, eSearchGroupSettings, eSearchGroupMember, eOfflineDoc, eTranscript, eUser, eExhibitList,
        eExhibit, eReport, ePubExhibit, ePubExhibitFile, eBundle, eOfflineEx, eUserList, eProperIssueList,
        eExhibitAnnotation
    };
    static constexpr int kTableCount = 25;
    // The 7.0 name of a table.
    static const char* TableName(ETable table);

    // The expected version: kVersion70 for a new database, kVersion55 or kVersion50 for a source.
    explicit CKestrinDatabase(uint32_t expectedVersion, const char* registryRoot = kConverterRegistryRoot);
    ~CKestrinDatabase();
    CKestrinDatabase(const CKestrinDatabase&) = delete;
    CKestrinDatabase& operator=(const CKestrinDatabase&) = delete;

    // The project path (the link file's): closes first.
    bool SetLocation(const char* text);
    bool ClearLocation();
    const std::string& GetLocationText() const { return m_locationText; }
    bool HasLocation() const { return m_locationSet; }
    int GetKind() const { return 2; }

    // Connects to the link's database (provider 1 or 2; any other is refused) and opens its
    // tables for the link's case, checking its version. A database file whose creation was
    // broken off is taken back first and does not open.
    bool Open(const CZelDbInit& link, bool conflictMode);
    bool OpenWithoutVersionCheck(const CZelDbInit& link, bool conflictMode);
    // The older layout's table names.
    bool OpenLegacy(const CZelDbInit& link);
    // The record sets, the case's version row (a wrong version reported as "BPS_E_DIFFVERSION"
    // to the error handler, nothing shown) and, with a user, its login. False leaves the object
    // closed.
    bool OpenTables(uint32_t projectId, CKestrinUserRecord* user);
    bool OpenTablesWithoutVersionCheck(uint32_t projectId, CKestrinUserRecord* user);
    bool OpenLegacyTables(uint32_t projectId, CKestrinUserRecord* user);
    // True when the case holds a user of the short name whose stored digest the user's own
    // matches; never for the placeholder (flag 256), given or stored. The stored record is
    // copied into the user.
    bool LoginUser(CKestrinUserRecord* user);
    // The location of a registered project.
    bool SelectProject(const char* name);

    // Harmless on a closed object.
    void Close();
    bool ReopenRecordSets();
    bool Compact(const std::string& path);
    bool CreateReplica(const std::string& replicaPath);
    bool Synchronize(const std::string& path, const std::string& target, int syncType,
                     std::list<std::string>& conflictTables);
    bool MakeReplicable();

    int GetProvider() const { return m_connection.GetProvider(); }
    bool IsOpen() const { return m_open; }
    const CCaseRow* GetVersionRow() const { return m_versionRow.get(); }
    uint32_t GetVersion() const { return m_versionRow ? m_versionRow->dwVersion : 0; }
    std::string GetProjectGuid() const { return m_versionRow ? m_versionRow->szGUID : std::string(); }
    uint32_t GetProjectId() const { return m_versionRow ? m_versionRow->dwID : 0; }
    const CKestrinUserRecord* GetUser() const { return m_user.get(); }
    bool IsOffline() const { return m_offline; }
    bool IsConflictMode() const { return m_conflictMode; }
    // A user is logged in whose flags lack kUserMayChange.
    bool IsReadOnly() const;
    bool TestProjectFlag(uint32_t bit) const;
    // A flag already as asked writes nothing.
    bool SetProjectFlag(bool on, uint32_t bit);

    // Every table's rows of the case, appended to "<location without extension>[_Conflict]
    // [suffix].txt", readable by its owner only (it holds the users' digests); the path.
    std::string DumpTables(const char* suffix);

    // The 25 record sets under their names; a table whose record set cannot be made stays
    // without one.
    bool CreateRecordSets();
    // "_Conflict" appended in conflict mode; the older names with legacy names (which win).
    std::string GetTableName(const std::string& name) const;
    // The query schema's name of a table id.
    using CKestrinQueryDatabase::GetTableName;

    // Creation of a new 7.0 database at the link's location (a new Jet file, or a PostgreSQL
    // catalog that exists): its tables, keys, version row, placeholders and default rows in
    // one transaction, then replication, which only a Jet file has. Ends closed. A file whose
    // creation was broken off is taken back first; a file that is there otherwise is refused.
    bool Create(const CZelDbInit& link, bool noSynchronisation, bool registerProject);
    // Each table that does not exist (by its 7.0 name), in creation order; the first that
    // cannot be made ends with false.
    bool CreateMissingTables();
    bool BuildNewDatabase(const char* projectPath, CKestrinUserRecord* user, bool replicable, bool noSynchronisation,
                          bool registerProject);

    CKestrinConnection& GetKestrinConnection() { return m_connection; }

    // CKestrinQueryDatabase
    std::shared_ptr<ado::Connection> GetConnection() const override { return m_connection.GetAdoConnection(); }
    const CDbDialect& GetDialect() const override { return m_connection.GetDialect(); }
    int32_t GetOpenState() const override { return m_open ? 1 : 0; }
    uint32_t GetCaseId() const override { return GetProjectId(); }
    std::string GetCaseGuid() const override { return GetProjectGuid(); }
    // The data sets' new ids come from the counter of the 7.0 table that holds their rows
    // (CKestrinTable::AllocateId), under the rule of the changing table operations; a schema
    // table without such a counter (0, 3, 17, 18, 19 and above) gets none.
    bool HasIdAllocator() const override { return true; }
    bool AllocateId(int32_t tableId, uint32_t& id) override;
    // The table whose counter gives the ids of a query schema table, or 0.
    static int TableOfQueryTable(int32_t tableId);
    CKestrinTable* GetTable(ETable table) const { return m_tables[static_cast<size_t>(table) - 1].get(); }
    CCaseTable* GetCaseTable() const;
    CNextIdsTable* GetNextIdsTable() const;
    CResultTable* GetResultTable() const;
    CExhibitListTable* GetExhibitListTable() const;
    CExhibitTable* GetExhibitTable() const;
    CReportTable* GetReportTable() const;
    CPubExhibitTable* GetPubExhibitTable() const;
    CBundleTable* GetBundleTable() const;

    // IKestrinTableOwner
    CUserTable* GetUserTable() override;
    CIssuesListTable* GetIssuesListTable() override;
    CUserListTable* GetUserListTable() override;
    CSearchGroupSettingsTable* GetSearchGroupSettingsTable() override;
    CIssueSettingsTable* GetIssueSettingsTable() override;
    CTranscriptTable* GetTranscriptTable() override;
    COfflineDocTable* GetOfflineDocTable() override;
    CPubExhibitFileTable* GetPubExhibitFileTable() override;
    COfflineExTable* GetOfflineExTable() override;
    CProperIssueListTable* GetProperIssueListTable() override;
    CExhibitAnnotationTable* GetExhibitAnnotationTable() const;
    CAnnotationTable* GetAnnotationTable() const;
    CIssueTable* GetIssueTable() const;
    CTOCEntryTable* GetTOCEntryTable() const;
    CSearchGroupTable* GetSearchGroupTable() const;
    CSearchGroupMemberTable* GetSearchGroupMemberTable() const;
    CFolderTable* GetFolderTable() const;
    uint32_t GetCurrentCaseId() const override { return GetProjectId(); }
    bool LoadUsers(CKestrinUserList& users) override;
    std::unique_ptr<CKestrinUserRecord> GetUser(uint32_t id) override;
    uint32_t GetCurrentUserId() const override { return m_user ? m_user->ID : 0; }
    std::string GetComputerName() const override;

    // Table operations --------------------------------------------------------------------
    // Users.
    std::unique_ptr<CKestrinUserRecord> GetUserByShortName(const std::string& shortName);
    bool FindUserId(const std::string& shortName);
    bool DeleteUser(CKestrinUserRecord* user);
    bool SaveUser(CKestrinUserRecord* user);
    bool RaiseUserId(uint32_t value);
    // Annotations: the set's own transcript's or the case's, in offline use those offline here;
    // with the exhibit annotations after them (of the set's file or of the case).
    bool LoadAllAnnotations(CAnnotationSet* set, bool ofSetTranscript, bool exhibitsOfFile);
    bool LoadAnnotations(CAnnotationSet* set, bool ofSetTranscript);
    // The annotations of one transcript: the annotation table's load of the kind that takes a
    // value, the transcript's id.
    bool LoadAnnotationsOfKind(uint32_t value, CAnnotationSet* set);
    bool LoadAnnotationsOfTranscript(uint32_t transcriptId, CAnnotationSet* set);
    bool CountAnnotations(uint32_t* count);
    // A transcript's annotation or an exhibit annotation, each to its own table.
    bool DeleteAnyAnnotation(CKestrinAnnotationBase* annotation);
    bool DeleteAnnotation(CKestrinAnnotation* annotation);
    bool SaveAnyAnnotation(CKestrinAnnotationBase* annotation);
    bool SaveAnnotation(CKestrinAnnotation* annotation);
    bool RaiseAnnotationId(uint32_t value);
    // The one value the annotation table updates on the rows of an id: the transcript, so
    // every annotation of transcript `id` goes to transcript `value`.
    bool SetAnnotationValue(uint32_t id, uint32_t value);
    // Issues, the default issue 0 among them.
    bool LoadIssues(CIssueList* list);
    bool DeleteIssue(CKestrinIssue* issue);
    bool SaveIssue(CKestrinIssue* issue);
    bool RaiseIssueId(uint32_t value);
    // Folders; a new folder is the caller's, under no parent.
    std::unique_ptr<CKestrinFolder> GetFolderByName(const std::string& name);
    std::unique_ptr<CKestrinFolder> GetFolder(uint32_t id);
    bool SaveFolder(CKestrinFolder* folder);
    bool DeleteFolder(CKestrinFolder* folder);
    bool RaiseFolderId(uint32_t value);
    // Table-of-contents entries: a transcript's tree (from a cache of the case's rows when one is
    // given), the exhibit entries (type 4) handed to a receiver.
    bool LoadTocEntries(CKestrinTranscript* transcript, CTOCEntryRowCache* cache = nullptr);
    bool LoadTocEntriesOfType(ITOCEntryReceiver* receiver);
    bool LoadTocEntriesOfExhibit(ITOCEntryReceiver* receiver, uint32_t exhibitId);
    // The same entries as the node's last children.
    bool LoadTocEntryNodes(CKestrinNode* node, uint32_t exhibitId);
    bool LoadTocEntriesOfTranscript(ITOCEntryReceiver* receiver, uint32_t transcriptId);
    bool DeleteTocEntriesOfExhibit(uint32_t exhibitId);
    bool DeleteTocEntriesOfTranscript(CKestrinTranscript* transcript);
    // Each in turn; the first that cannot be saved ends it.
    bool SaveTocEntries(const std::vector<CKestrinTOCEntry*>& entries);
    bool DeleteTocEntry(CKestrinTOCEntry* entry);
    bool SaveTocEntry(CKestrinTOCEntry* entry);
    bool DeleteTocEntryTree(CKestrinTOCEntry* entry);
    bool RaiseTocEntryId(uint32_t value);
    bool TocEntryExists(CKestrinTOCEntry* entry);
    // As SetAnnotationValue: every entry of transcript `id` goes to transcript `value`.
    bool SetTocEntryValue(uint32_t id, uint32_t value);
    // Transcripts; a new transcript is the caller's, under no parent.
    bool LoadTranscripts(CKestrinTranscriptChain& chain);
    // The case's transcripts as the node's last children.
    bool LoadTranscriptsInto(CKestrinNode* node);
    // The case's transcripts, table-of-contents entries and folders, each under its node (a
    // missing node, or a table that cannot be read, leaves that one out). True whenever the
    // database is open with the three tables.
    bool LoadContents(CKestrinNode* transcripts, CKestrinNode* entries, CKestrinNode* folders);
    // With a cache of the case's transcripts by file name, from the cache (the GUID's file of
    // either extension); without one, the
    // id found by the GUID and the row loaded by it. The new transcript records the parent.
    std::unique_ptr<CKestrinTranscript> GetTranscriptByGuid(CKestrinNode* parent, const std::string& guid,
                                                            const CTranscriptRowCache* owner);
    // The row of the GUID loaded at once.
    std::unique_ptr<CKestrinTranscript> GetTranscriptByGuidOnly(CKestrinNode* parent, const std::string& guid);
    // The same under no parent.
    std::unique_ptr<CKestrinTranscript> GetTranscriptByGuid(const std::string& guid);
    // Fills the transcript from the row of its id.
    bool LoadTranscript(CKestrinTranscript* transcript);
    std::unique_ptr<CKestrinTranscript> GetTranscript(uint32_t id);
    bool FindTranscriptId(const std::string& guid);
    bool DeleteTranscript(CKestrinTranscript* transcript);
    bool SaveTranscript(CKestrinTranscript* transcript);
    bool RaiseTranscriptId(uint32_t value);
    bool TranscriptGuidExists(const std::string& guid);
    // Search groups and their members.
    bool LoadSearchGroups(CKestrinSearchGroupChain& chain);
    bool LoadSearchGroupsInto(CKestrinNode* node);
    bool SaveSearchGroup(CKestrinSearchGroup* group);
    bool DeleteSearchGroup(CKestrinSearchGroup* group);
    // A member without a group takes the group of its parent group's description; one without
    // an item only a transcript's, by its GUID. A membership there already answers false.
    bool AddSearchGroupMember(CKestrinGroupMember* member);
    bool DeleteSearchGroupMember(CKestrinGroupMember* member);
    // The group's members as its last children.
    bool LoadSearchGroupContents(CKestrinSearchGroup* group);
    bool DeleteMembersOfItem(uint32_t itemId, uint32_t refType);
    // Results: a result's row with the results folder, a GUID when it has none and the time of
    // this save (its document is written by its own owner).
    bool SaveResult(CContentsResult* result);
    // The same, then the result's document written with the database's issues when one is given.
    bool SaveResult(CContentsResult* result, CKestrinQueryDatabase* database);
    std::unique_ptr<CContentsResult> GetResult(uint32_t id);
    bool DeleteResult(CContentsResult* result);
    bool RaiseResultId(uint32_t value);
    bool LoadReportResults(CKestrinReport* report);
    // Offline transcripts. An entry without its transcript's id takes it from its GUID.
    bool SaveOfflineDoc(CKestrinOfflineDoc* offlineDoc);
    // The computer's active entries whose transcripts are there, as the node's last children.
    bool LoadOfflineTranscripts(CKestrinNode* node, const std::string& computer);
    bool DeactivateOfflineDoc(CKestrinOfflineDoc* offlineDoc);
    bool DeleteOfflineDocsOfTranscript(uint32_t transcriptId);
    bool IsOfflineDocActive(uint32_t transcriptId);
    bool HasOfflineDoc(uint32_t transcriptId);
    bool AnyOfflineDocActive();
    bool NoOfflineDocInactive();
    // Reports, each with its results.
    bool LoadReports(CKestrinNode* container);
    std::unique_ptr<CKestrinReport> GetReport(uint32_t id);
    bool SaveReport(CKestrinReport* report);
    bool DeleteReport(CKestrinReport* report);
    // Published exhibits and their files.
    std::unique_ptr<CKestrinPubExhibit> GetPubExhibitByGuid(const std::string& guid);
    std::unique_ptr<CKestrinPubExhibit> GetPubExhibit(uint32_t id);
    bool LoadPubExhibits(CPubExhibitList* list);
    bool SavePubExhibit(CKestrinPubExhibit* exhibit);
    bool DeletePubExhibit(CKestrinPubExhibit* exhibit);
    bool LoadPubExhibitsInto(CKestrinNode* node);
    bool PubExhibitGuidExists(const std::string& guid);
    std::unique_ptr<CKestrinPubExhibitFile> GetPubExhibitFile(uint32_t id);
    bool LoadFilesOfExhibit(CPubExhibitFileList* list, uint32_t exhibitId);
    bool LoadPubExhibitFiles(CPubExhibitFileList* list);
    bool SavePubExhibitFile(CKestrinPubExhibitFile* file);
    bool DeleteFilesOfExhibit(uint32_t exhibitId);
    bool DeletePubExhibitFile(CKestrinPubExhibitFile* file);
    // Bundles.
    std::unique_ptr<CKestrinBundle> GetBundleByGuid(const std::string& guid);
    std::unique_ptr<CKestrinBundle> GetBundle(uint32_t id);
    bool LoadBundles(CKestrinBundleList* list);
    bool SaveBundle(CKestrinBundle* bundle);
    bool DeleteBundle(CKestrinBundle* bundle);
    // Exhibit annotations: of a file (the set's filter) or of the case; in offline use only
    // those on exhibits active here.
    bool LoadAnnotationsOfFileWithIssues(uint32_t fileId, CAnnotationSet* set);
    bool LoadExhibitAnnotations(CAnnotationSet* set, bool ofFile);
    bool DeleteExhibitAnnotation(CKestrinExhibitAnnotation* annotation);
    bool SaveExhibitAnnotation(CKestrinExhibitAnnotation* annotation);
    bool RaiseExhibitAnnotationId(uint32_t value);
    bool MoveExhibitAnnotationsToFile(uint32_t fromFileId, uint32_t toFileId);
    // Offline published exhibits.
    bool SaveOfflineEx(CKestrinOfflinePubExhibit* entry);
    bool DeactivateOfflineEx(CKestrinOfflinePubExhibit* entry);
    std::unique_ptr<CKestrinOfflinePubExhibit> FindOfflineEx(uint32_t exhibitId, const std::string& computer);
    bool DeleteOfflineExOfExhibit(uint32_t exhibitId);
    bool NoOfflineExInactive(const std::string& computer);

protected:
    // The rule of every table operation: the default answer (false, 0, null) unless the
    // database is open and the table's record set exists, else the work with the case's id.
    template <typename Table, typename Work>
    auto TableRead(Table* table, Work work) -> decltype(work(*table, 0u))
    {
        if (!m_open || !table)
            return {};
        return work(*table, GetProjectId());
    }
    // The same for an operation that changes the database: also nothing for a read-only user.
    template <typename Table, typename Work>
    auto TableChange(Table* table, Work work) -> decltype(work(*table, 0u))
    {
        if (!m_open || !table || IsReadOnly())
            return {};
        return work(*table, GetProjectId());
    }

private:
    // Work that writes several tables, in one transaction (a savepoint inside an open one):
    // kept when it answers true, else undone.
    bool InOneTransaction(const std::function<bool()>& work);
    // A member's transcript or published exhibit, when it is there (offline: active here).
    bool FillGroupMember(uint32_t caseId, CKestrinGroupMember& member);
    bool Connect(const CZelDbInit& link);
    enum class ECheck { eVersion, eNone, eLegacy };
    bool OpenTablesChecked(uint32_t projectId, CKestrinUserRecord* user, ECheck check);
    void DestroyRecordSets();
    bool BuildTables(const char* projectPath, CKestrinUserRecord* user, bool replicable, bool noSynchronisation,
                     bool registerProject);
    // Takes back what a killed creation at the location left (its file, by its journal); false
    // while a creation runs there or when the journal is not this user's.
    static bool TakeBackCreation(const std::string& location);

    std::string m_locationText;
    bool m_locationSet = false;
    bool m_locationFlag = false;
    CNetProjectMgr* m_projectManager = nullptr;
    CKestrinConnection m_connection;
    CProjectIdManager m_projectIds;
    std::array<std::unique_ptr<CKestrinTable>, kTableCount> m_tables;
    bool m_open = false;
    std::unique_ptr<CKestrinUserRecord> m_user;
    std::unique_ptr<CCaseRow> m_versionRow;
    std::string m_location;
    uint32_t m_expectedVersion;
    bool m_conflictMode = false;
    bool m_legacyNames = false;
    uint32_t m_legacyTranscriptVersion = kLegacyTranscripts;
    bool m_offline = false;
};

} // namespace KestrinConv
