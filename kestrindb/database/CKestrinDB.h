#pragma once
// The object of one case database: opens it (a catalog on a server, attached from a local data
// file when asked, or a database file by path), verifies its single case information row and
// schema version and hands an out-of-date one to the upgrade call-back, answers the query sets'
// schema questions from the case schema, knows where the case's content files live, keeps a
// cache of XSL documents and raises the database's change events. Other code holds it through
// its IKestrinDBManager face; its query sets, upgrader and upgrade steps take its IKestrinDB face.
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/core/KestrinDBEvents.h"
#include "kestrindb/core/KestrinDBUpgradeCallBacks.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "kestrindb/core/KestrinPortableExhibits.h"
#include "kestrindb/database/CKestrinXMLDoc.h"
#include "platform/devkitcx/ObjectRegistry.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CKestrinDB;
class CProjectIdManager;
class CQVDataSqlServer;
class CQVProjectFile;
class DB_SCHEMA;
class CContentId;
struct SOutlineLockRef;
struct SServerLogin;

// The colours a program gives annotation views and one upgrade step.
class IKestrinColorProvider {
public:
    virtual ~IKestrinColorProvider() = default;
    virtual uint32_t GetColor1() const = 0;
    virtual uint32_t GetColor2() const = 0;
    virtual uint32_t GetColor3() const = 0;
};

struct SKestrinDBParams {
    std::string strRegistryKey = "SOFTWARE\\Quorvane\\Talmer Quorvane";
    bool bRaiseEvents = false;
    IKestrinColorProvider* pColorProvider = nullptr;
};

// One move or copy of a content file between two cases.
struct CopyContentParams {
    std::string strNewName;
    bool bCopyOCR = false;
    std::string strSourcePath, strTargetPath;
    std::string strOCRSourcePath, strOCRTargetPath;
};

using ReportCallback = void (*)(uint32_t userValue, int code, int32_t* value, const char* text1, const char* text2);

class CKestrinDB : public IKestrinDB,
                   public CKestrinDataTypes,
                   public IKestrinDBManager,
                   public KestrinDBUpgradeCallBacks::ICaseDatabaseForUpgrade {
public:
    explicit CKestrinDB(const SKestrinDBParams& params = SKestrinDBParams());
    ~CKestrinDB() override;

    // ---- IKestrinDBManager ----
    CKestrinDB* GetDB(EDBUsageType) override { return this; }
    bool IsOpen() override { return CCorvantisDB::IsOpen(); }

    // ---- connection ----
    bool Close() override;
    bool IsRemoteAccess() override { return false; }
    bool IsRemoteAccess(int, int) { return IsRemoteAccess(); }

    using CKestrinDBRaw::Open;
    bool Open(const char* login, const char* password, const char* catalog, const char* server, bool attach,
              const char* dataPath, const char* name, bool check, UpgradeCallbackPtr& callback) override;
    bool Open(const char* login, const char* password, const char* catalog, const char* server, bool attach,
              const char* dataPath, const char* name) override;
    // Opens a database file by path. With check the case information and version are verified:
    // a database that fails the check answers false (and stays open for the caller to close).
    virtual bool Open(const char* databasePath, bool check);
    virtual bool Open(const char* databasePath) { return Open(databasePath, true); }

    // ---- making a new case database (CaseDatabaseCreation.cpp) ----
    // Path check codes: 0 accepted, 1 the project link name too long, 2 a content path too long,
    // 3 the case folder exists, 4 a project link or database file of that name exists.
    static bool CheckCreatePath(const char* path, int& code);
    static bool CheckCreateProjectPath(const char* path, int& code);
    // A SQLite case file at the path with its initial rows, keys and case folder. A database
    // whose initial rows could not all be written is not reported as made. Unless unregistered,
    // the project settings of the case's project link (the path as ".dud") are filled in with
    // synch when the settings know that project.
    bool CreateDB(const char* path, bool synch, bool unregistered, bool spare, bool secure);
    // A case database on the server with the login stored for it; raises a CCXException on
    // failure. A catalog longer than the engine allows is given a unique shorter name, returned
    // through catalog.
    // On an engine that keeps database images (the embedded server) the tables of every new case
    // after the process's first are that first case's tables and keys as they stood before any
    // row, written page for page.
    // With keepOpen the new case stays open for the caller, who then checks it by
    // CheckCreatedCase instead of opening it again (one read of its whole schema fewer). With
    // unsynced too, the case's commits from its keys and initial rows on stop waiting for the
    // disk (CommitWithoutWaiting) until the caller's WaitForDisk: for a caller whose synced
    // intent takes the whole case back after a crash of the machine, and which alone opens the
    // case until then (the engine may keep it to the caller's connection).
    void CreateSqlServerDatabase(CString& catalog, const char* server, const char* dataPath, bool local,
                                 bool spare, bool secure, const char* caseFolder, bool keepOpen = false,
                                 bool unsynced = false);
    // The case CreateSqlServerDatabase kept open, checked as an open of the case checks it;
    // false when it is not open or fails the check. Made a moment ago from the current schema,
    // with no issue yet, it needs no upgrade: its case row is read; and folders made by its
    // creation hold no leftovers to take back.
    bool CheckCreatedCase(const char* dataPath);
    // The next CreateSqlServerDatabase makes its tables by the schema's statements and keeps
    // their image again (the tests compare cases made both ways).
    static void ForgetCaseTablesImage();
    // The name CreateSqlServerDatabase gives a new database of a server (not local) asked for as
    // catalog, as the server answers now: the catalog shortened when too long, then the first of
    // it and it with 1, 2, ... that names no database. Raises a CCXException when the server
    // cannot be asked. With login, the server is asked with it rather than with the login
    // stored for it read again.
    static std::string PlannedSqlServerCatalog(const std::string& catalog, const char* server,
                                               const SServerLogin* login = nullptr);
    // The next CreateSqlServerDatabase uses the server's login as its caller read it, not the
    // stored one read again.
    void SetCreationLogin(const SServerLogin& login);
    // The next CreateSqlServerDatabase of a case on a server hands the name it is about to
    // make the database under to note first (the caller's intent: the name it planned may be
    // taken in between); false from the note makes nothing and raises.
    void SetCatalogNote(std::function<bool(const std::string& catalog)> note) { m_catalogNote = std::move(note); }
    // The initial rows; false (the failing table logged) when any could not be written.
    bool AddInitialRecords(bool spare, bool secure);
    // The case folder beside the database and its sub-folders, with the DTDs of its OCR and
    // Video folders copied from the program's DTD folder (CBundleXMLDoc::FindDtdFolder). A
    // folder that cannot be made is raised and logged at error level, a DTD that cannot be
    // copied raised and logged as a warning; either answers false, and the rest is made all
    // the same. madeNow, when given, tells whether the case folder itself was made here (it
    // was not there before).
    static bool CreateCaseFolders(const char* path, bool* madeNow = nullptr);
    // The default user's no-password marker and GUID (kept by case databases as they are).
    static void SetDefaultUserPasswordMarker(const std::string& marker);
    static void SetDefaultUserGuid(const std::string& guid);

    // ---- projects on a server, and a copy of this case through a backup (CaseProjectCopy.cpp) ----
    // A project with a new, empty case database; a null server is the local instance. Raises
    // what the database creation raises.
    bool CreateNewQuorvaneProject(const char* projectPath, const char* server);
    // Copies this open case into a new project through a backup of its database, restored into
    // the destination's new database; the project file is written last, after the new GUID.
    // Raises a CCXException on failure, leaving neither backup nor database behind; what a
    // killed copy into the same project left is cleared first. An existing project is refused.
    bool CreateNewQuorvaneProjectFromThisUsingBAK(const char* projectPath, CKestrinDB* destination, const char* server,
                                                  bool keepOpen, bool newGuid, ICXCloneProgress* progress,
                                                  bool skipOpen);
    // The restoring half, run on the destination: false with the error text on failure.
    bool CreateNewQuorvaneProjectUsingBAK(const char* projectPath, const char* backupPath, const char* dataName,
                                          const char* logName, const char* server, std::string* error,
                                          ICXCloneProgress* progress);
    bool PrepProjFileForQuorvaneProject(CQVProjectFile* projectFile, const char* projectPath);
    bool PrepDataSourceForQuorvaneProject(CQVDataSqlServer* dataSource, const char* server);
    // The backup file of a copy into the project: beside the new project, never in the source.
    static std::string GetCopyBackupPath(const std::string& projectPath);
    std::string GetPreferredCaseFolder();

    // ---- schema answers from the case schema ----
    std::string GetTableAlias(unsigned long tableId) override;
    std::string GetTableName(unsigned long tableId) override;
    std::string GetFieldName(unsigned long tableId, unsigned long fieldId) override;
    int GetFieldKind(unsigned long tableId, unsigned long fieldId) override;
    int GetFieldSize(unsigned long tableId, unsigned long fieldId) override;
    uint32_t GetFieldDefault(unsigned long tableId, unsigned long fieldId) override;
    const DB_TABLE* GetTableDef(unsigned long tableId) override;
    const DB_FIELD* GetFieldDef(unsigned long tableId, unsigned long fieldId) override;
    std::string GetFieldNameString(unsigned long tableId, unsigned long fieldId) { return GetFieldName(tableId, fieldId); }
    std::string GetTableNameString(unsigned long tableId) { return GetTableName(tableId); }
    const DB_SCHEMA& GetSchema() const override;
    int GetTableCountWithReports() const { return 70; }
    int GetCaseTableCount() const { return 68; }
    int GetFieldIndexBound() const { return 35; }
    int GetTableId(const std::string& tableName) const;
    int GetFieldIndex(unsigned long tableId, const std::string& columnName) const;
    int GetFirstKeyField(unsigned long tableId) const;

    // ---- verification and version ----
    bool CheckDatabaseVersion(UpgradeCallbackPtr& callback);
    bool Upgrade(unsigned major, unsigned minor, UpgradeCallbackPtr& callback);
    bool VerifyAndUpgrade(UpgradeCallbackPtr& callback);
    bool EnsureMinorVersion();
    virtual bool SetCaseInfo();
    bool HasFlag(uint32_t mask);
    bool SetFlag(bool set, uint32_t mask) override;
    bool ExecuteSQL(const std::string& statement) override;
    // Runs a statement with values bound to its "?" markers and gives its rows; a failure is
    // logged with the statement and answers false with the engine's error text.
    bool QueryRows(const std::string& sql, const std::vector<_variant_t>& params, ado::ResultSet& rows,
                   std::string* error) override;

    // ---- the case upgrade seam ----
    bool IsOpenedFromCopy() const override { return m_bOpenedFromCopy; }
    void SetOpenedFromPath(const std::string& path) override { m_strOpenedFromPath = path; }
    void SetOpenedFromCopy(bool fromCopy) { m_bOpenedFromCopy = fromCopy; }
    const std::string& GetOpenedFromPath() const { return m_strOpenedFromPath; }
    bool RunUpgrader(_IVersionUpgrade::IVersionUpgradeCallback* callback, ICXCloneProgress* progress, bool flag,
                     unsigned major, unsigned minor, std::string* error) override;

    // ---- state ----
    const std::string& GetDatabaseName() const { return m_strDatabaseName; }
    const std::string& GetCaseGuid() const { return m_strCaseGuid; }
    int32_t GetCaseId() const override { return m_nCaseId; }
    uint32_t GetAutoTagColor() const override { return m_nAutoTagColor; }
    bool GetRaiseEvents() const { return m_bRaiseEvents; }
    bool IsRealtimeCase() const override { return m_bRealtime; }
    void SetRealtimeCase(bool realtime) { m_bRealtime = realtime; }
    const std::string& GetRegistryKey() const { return m_strRegistryKey; }
    CProjectIdManager& GetProjectIdManager() { return *m_pProjectIdManager; }
    void SetName(const std::string& name);
    const std::string& GetName() const { return m_strDisplayName; }
    bool IsCaseOffline();
    uint32_t GetDefaultColor1() const override;
    uint32_t GetDefaultColor2() const override;
    uint32_t GetDefaultColor3() const;

    // ---- events and reports ----
    void RaiseEvent(CZelEvent& event);
    void SendEvent(CZelEvent& event) override { RaiseEvent(event); }
    bool SendsEvents() const override;
    void SetReportCallback(ReportCallback callback, uint32_t userValue);
    void CallReportCallback(int code, int32_t* value, const char* text1, const char* text2) override;

    // ---- lookups by content ----
    std::string GetGuidFromId(int contentKind, int32_t id);
    std::string GetGuidAndIdFromName(int contentKind, const std::string& name, int32_t& id);
    bool TranscriptHasVideo(const std::string& transcriptGuid);
    bool GetCategoryFolder(const std::string& categoryId, std::string& folder);
    std::string GetPathToCustomNavigationCateogryContent(const std::string& categoryId);
    std::string GetCustomNavigationCategoryContentFile(const std::string& categoryId, const std::string& name);
    bool UsesOCROptionTwo();

    // ---- content files and paths (CKestrinDBContent.cpp) ----
    std::string GetCaseFolder() const;
    std::string GetCaseIniPath() const;
    std::string GetExhibitsFolder() const override { return KindFolder("Exhibits"); }
    std::string GetOCRFolder() const override { return KindFolder("OCR"); }
    std::string GetOutlinesFolder() const override { return KindFolder("Outlines"); }
    std::string GetPleadingsFolder() const override { return KindFolder("Pleadings"); }
    std::string GetResearchFolder() const override { return KindFolder("Research"); }
    std::string GetTranscriptsFolder() const override { return KindFolder("Transcripts"); }
    std::string GetVideoFolder() const { return KindFolder("Video"); }
    std::string GetWordIndexFolder() const { return KindFolder("words.ftr"); }

    virtual std::string GetTranscriptPath(const std::string& name, bool raw, int unused = 0);
    virtual std::string GetVideoPath(const std::string& name);
    virtual std::string GetDocumentPath(const std::string& name);
    virtual std::string GetExhibitPath(const std::string& name) { return GetDocumentPath(name); }
    virtual std::string GetOCRPath(const std::string& name);
    virtual std::string GetResearchPath(const std::string& name);
    virtual std::string GetResearchItemPath(const std::string& name) { return GetResearchPath(name); }
    virtual std::string GetPleadingPath(const std::string& name);
    virtual std::string GetPleadingItemPath(const std::string& name) { return GetPleadingPath(name); }
    virtual std::string GetOutlinePath(const std::string& name);
    virtual std::string GetStarAnnotationPath(const std::string& name);
    // The content file of a kind; empty (and logged) for a kind without files, and for a name
    // that would leave its folder (separators, "..").
    std::string GetContentPath(int dataType, const std::string& name) override;

    // What killed content writes left in the case's folders, finished or taken back
    // (kestrindb/database/CaseLeftovers.h, and the temporary folders of killed writers); every
    // open runs it. Without caseFolders only the temporary folders are looked at.
    void TakeBackLeftovers(bool caseFolders = true);
    // A content file is written whole beside its name and renamed over it (the old one readable
    // until then), with the content file mode; a link at its name is removed and refused.
    virtual bool PutFile(int dataType, const std::string& source, const CContentId& id);
    virtual bool CopyFile(const std::string& source, const std::string& target);
    virtual bool DeleteContentFile(int dataType, const CContentId& id);
    virtual bool DeleteFile(bool mustExist, const std::string& path);
    virtual bool ContentFileExists(int dataType, const std::string& name);
    virtual bool CopyContentFiles(const CopyContentParams& params, std::string& error);
    virtual bool CleanUpFromCopy(bool deleteSource, const CopyContentParams& params, std::string& message);
    virtual int UpdateOutlineReferencesinFile(const SOutlineLockRef& ref, std::string& backupFolder);
    std::string GetDatabaseBackupPath(unsigned major, unsigned minor, bool createFolder);

    // The pause between two attempts of PutFile (500 ms unless set), for every case database.
    static void SetPutFileRetryPause(std::chrono::milliseconds pause);

    std::string GetResultsFolder() const;
    std::string GetResultXmlPath(const std::string& name) const;
    std::string GetResultDataAuxPath(const std::string& name) const;
    std::string GetPathToReportItems(const std::string& name);
    bool DeleteReportFiles(const std::string& name);
    std::string GetExistingTranscriptPath(const std::string& name);
    std::string GetDWIPath(const char* name);

    virtual CKestrinXMLDoc* GetXSLDocument(const std::string& name, const std::string& folder);
    virtual bool ReleaseXSLCache();

    // The portable-exhibit services the content copy uses (none until a program gives them).
    static void SetPortableExhibitFiles(std::shared_ptr<IPortableExhibitFiles> files);
    // A registry made for this case by the program that opened it: the case keeps it (its hint
    // alone holds none) as long as the object lives.
    void KeepObjectRegistry(std::shared_ptr<ObjReg::CObjectRegistry> registry)
    {
        m_keptRegistry = std::move(registry);
        SetObjectRegistry(m_keptRegistry);
    }

    // ---- the rest of the connection layer's layout ----
    virtual void UnimplementedWithList(const std::vector<int32_t>&);
    virtual std::string TextIdentity(const std::string& text) { return text; }
    virtual bool ConstantQuery() { return true; }
    virtual std::string TextQuery() { return {}; }

private:
    // What an open on the server does once the connection is there: the version checked with
    // check, leftovers taken back, the opening raised. A case made just now from the current
    // schema has its minor version's column. Handed on by its creation, before its folders, it
    // has nothing to take back: the creation's caller opens it or checks it (CheckCreatedCase),
    // where its check reads its case row (it needs no upgrade) and its folders are looked at
    // when they were there before the creation.
    enum class EMadeNow { kNo, kHandedOn, kChecked };
    bool OpenedOnServer(const char* dataPath, const char* name, bool check, UpgradeCallbackPtr& callback,
                        EMadeNow made = EMadeNow::kNo);
    std::string KindFolder(const char* folder) const;
    bool RefuseRemoteAccess(const char* signature);
    // The one case information row, or false with the "no case table" or "multiple records"
    // message logged.
    template <class Fn>
    bool WithCaseRow(const char* signature, Fn&& fn);

    std::function<bool(const std::string&)> m_catalogNote;
    std::unique_ptr<SServerLogin> m_creationLogin; // SetCreationLogin, for the next creation only
    std::string m_strCaseGuid;
    std::string m_strDatabaseName;
    int32_t m_nCaseId = 0;
    std::string m_strDisplayName;
    uint32_t m_nAutoTagColor = 0;
    std::unique_ptr<CProjectIdManager> m_pProjectIdManager;
    std::string m_strRegistryKey;
    ReportCallback m_pReportCallback = nullptr;
    uint32_t m_nReportUserValue = 0;
    IKestrinColorProvider* m_pColorProvider = nullptr;
    bool m_bRaiseEvents = false;
    bool m_bRealtime = false;
    std::map<std::string, std::unique_ptr<CKestrinXMLDoc>> m_xslCache;
    // Documents loaded again after their cached file had gone: kept until the cache is
    // released, as callers still hold the earlier ones.
    std::vector<std::unique_ptr<CKestrinXMLDoc>> m_xslReloaded;
    bool m_bOpenedFromCopy = false;
    // The case folder was made by CreateSqlServerDatabase, not found there (CheckCreatedCase).
    bool m_bCaseFolderMadeNow = false;
    std::string m_strOpenedFromPath;
    std::shared_ptr<ObjReg::CObjectRegistry> m_keptRegistry;
};
