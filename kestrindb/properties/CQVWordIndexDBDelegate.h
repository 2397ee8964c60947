#pragma once
// The word index's delegate over one case database: the three word-index tables (WIDocuments,
// WIBuildInfo, WIVersion), the texts and titles of the content the index reads without a file,
// and the index folders of the case.
//
// The case databases stand below the word index, so the delegate speaks in their terms: a set
// of document rows is a CQVDBWIDocumentsTableSet, the live ids of a kind come back as a sorted
// list, results are the word index's result codes as numbers, and the work on index files is
// handed to the IWordIndexFolderOps the word index gives it. The word index wraps the delegate
// into its own delegate interface.
#include "platform/mfc/CString.h"
#include "platform/ado/AdoVariant.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class IKestrinDB;
class CPageInfo;

namespace ado {
struct ResultSet;
}

// The index-file work of the word index: the files of a new build folder, the copy of a build,
// and the deletions that respect the folders' login lock.
class IWordIndexFolderOps {
public:
    virtual ~IWordIndexFolderOps() = default;
    virtual bool CreateIndexFiles(const std::string& buildFolder) = 0;
    virtual bool CreateBuildIndexFiles(const std::string& sourceFolder, const std::string& targetFolder, int rebuild) = 0;
    virtual bool DeleteIndexFolder(const std::string& folder) = 0;
    virtual bool DeleteFolderTree(const std::string& folder) = 0;
};

// An open set of WIDocuments rows, read whole when it opens (the sets are small next to the
// index and the build walks each once). Statuses set on its rows stay in the set until the
// delegate's UpdateDocumentsStatus writes them back. Columns a statement does not select read
// as 0 or empty.
class CQVDBWIDocumentsTableSet {
public:
    explicit CQVDBWIDocumentsTableSet(IKestrinDB* database) : m_pDB(database) {}
    virtual ~CQVDBWIDocumentsTableSet() = default;

    // Runs the statement with its values bound; false (the set closed) when it fails.
    bool OpenRows(const std::string& sql, const std::vector<_variant_t>& params);

    uint32_t GetDocId() const { return Value(0); }
    uint32_t GetLocalId() const { return Value(1); }
    uint32_t GetDocType() const { return Value(2); }
    uint32_t GetStatus() const { return Value(3); }
    void GetName(CString& out) const;
    void SetStatus(uint32_t status);
    bool IsValid() const { return m_bOpen && m_nCurrent < m_rows.size(); }
    bool MoveFirst();
    bool MoveNext();
    bool Close();
    uint32_t GetCount() const { return m_bOpen ? static_cast<uint32_t>(m_rows.size()) : 0; }
    bool IsOpen() const { return m_bOpen; }
    // The slot the engine keeps free; logged as unimplemented.
    bool Reserved();

private:
    struct SRow {
        uint32_t values[4] = {0, 0, 0, 0};
        CString name;
    };
    uint32_t Value(int column) const { return IsValid() ? m_rows[m_nCurrent].values[column] : 0; }

    IKestrinDB* m_pDB;
    std::vector<SRow> m_rows;
    size_t m_nCurrent = 0;
    bool m_bOpen = false;
};

class CQVWordIndexDBDelegate {
public:
    // The result codes the delegate answers (those of the word index).
    enum EResult : uint32_t {
        eOk = 0,
        eFolderFailed = 10,
        eDbError = 11,
        eQueryFailed = 14,
        eNoActiveBuild = 21,
        eVersionUnusable = 37,
    };

    // Neither is owned; both must outlive the delegate. Without folder operations the
    // operations that make or delete index files fail.
    explicit CQVWordIndexDBDelegate(IKestrinDB* database, IWordIndexFolderOps* folders = nullptr)
        : m_pDB(database), m_pFolders(folders)
    {
    }
    virtual ~CQVWordIndexDBDelegate() = default;

    // ---- builds and folders ----
    // Checks the database, gets (or with create makes) the current build and makes the main
    // folder, its word-wheel folder (renaming an older "wheel/"), "build.mtx" and the build
    // folder with its empty files. mainFolder ends in '/'.
    uint32_t Open(const std::string& mainFolder, bool create);
    bool Close() { return true; }
    // The build with the highest id among those of status 1, 4, 5 or 6: 0 with its ids and
    // status; with create a case without one gets a first build (status 4). 11 when the table
    // cannot be read, 21 when there is no build.
    uint32_t GetActiveBuildID(uint32_t& build, uint32_t& wordWheel, uint32_t& status, bool create = false);
    uint32_t GetMajorVersion(uint32_t& version);
    uint32_t GetMinorVersion(uint32_t& version);
    // A new build row (status 4 for a first build, else 0): a rebuild gets a word wheel of its
    // own (its own id), an update build shares the active build's. All or nothing.
    bool CreateBuild(uint32_t& build, uint32_t& wordWheel, bool rebuild, bool firstBuild);
    // Makes the build active and retires every other: 7 when it uses another word wheel, 2
    // when it shares this one. False, nothing changed, when the build has no row.
    bool ActivateBuild(uint32_t build, uint32_t wordWheel);
    // Makes the build the current one, with the status when useStatus is set (else 1),
    // inserting it under its id when it is missing; every other build gets status 2. All or
    // nothing.
    bool ForceActiveBuildID(uint32_t build, uint32_t wordWheel, bool useStatus, uint32_t status);
    // Deletes the folders of the builds of status 2 (the build folder) and 7 (also its word
    // wheel), marks each whose folders are gone as deleted, then deletes the deleted rows.
    // Folders and links are removed as they are: a link is never followed.
    bool RemoveRetiredBuilds(const std::string& mainFolder);
    // Retires the builds of status 0 (under construction): 7 when no current build (1, 4, 5
    // or 6) shares the build's word wheel, else 2. For a caller that holds the build lock.
    bool RetireUnfinishedBuilds();
    // One transaction over the word-index tables for a build's statuses and its activation; the
    // delegate's own statements nest in it as savepoints.
    bool BeginTransaction();
    bool CommitTransaction();
    bool RollbackTransaction();
    // The build's stored status (a failed build is retired so that its folders go).
    bool SetBuildStatus(uint32_t build, uint32_t status);
    bool CheckDatabase(uint32_t) { return true; }
    void Notify(uint32_t) {}

    // ---- document rows ----
    bool IsDocumentIndexed(uint32_t id, uint32_t type);
    // The doc id of the live row; 0 when none, 0xFFFFFFFF when the query cannot run.
    uint32_t GetDocumentId(uint32_t id, uint32_t type);
    // A queued row (status 1); no check for a live row.
    bool AddDocument(uint32_t id, uint32_t type, const std::string& name);
    // Queued rows of one kind, (LocalId, name), many to an INSERT with bound values. A statement
    // that fails wrote none of its rows: they are added one by one, so that only the rows that
    // fail alone are missing. True when every row was added.
    bool AddDocuments(uint32_t type, const std::vector<std::pair<uint32_t, std::string>>& rows);
    // The live row becomes removed (3); false when there is none.
    bool RemoveDocument(uint32_t id, uint32_t type);
    // The live row is retired (3) and a queued copy added, with the new name when given, in
    // one transaction; false, nothing changed, without a live row or when a statement fails.
    bool ReplaceDocument(uint32_t id, uint32_t type, const std::string* newName);
    // With either flag: removed and purged rows are deleted and indexed rows queued again; with
    // purge first the rows whose content is gone. True when every statement ran.
    bool ResetDocuments(bool reset, bool purge);
    // The live ids of the kind, ascending; true with an empty list for an empty kind.
    bool GetLocalIds(uint32_t type, std::vector<uint32_t>& ids);
    // The highest doc id, 0 when there are none or the query fails.
    uint32_t GetLastDocumentId();
    // Status 3 and 4 are set on any row; another status only on a row that is neither, so a
    // removed row never comes back. Answers whether the statement ran.
    bool SetDocumentStatus(uint32_t docId, uint32_t status);
    // Writes the status of every row of the set back; false at the first failure.
    bool UpdateDocumentsStatus(CQVDBWIDocumentsTableSet* set);
    // The real-time transcripts of the list become removed; true for an empty list, else
    // whether the statement ran.
    bool RemoveRealtimeDocumentsFromDatabase(const std::vector<uint32_t>& ids);
    // Deletes the rows whose content row is gone; every statement runs, true when all ran.
    bool DeleteOrphanRows();
    // Deletes the comment rows whose annotation is gone or belongs to no content item.
    bool DeleteOrphanAnnotationRows();
    // Adds the minor version column when it is missing and stores version 2.2.
    bool UpdateVersion();

    // ---- sets of rows ----
    // A new set on the case database; the caller deletes it.
    CQVDBWIDocumentsTableSet* CreateDocumentsTableSet();
    bool OpenDocumentsToIndex(CQVDBWIDocumentsTableSet* set, bool includeIndexed);
    bool GetRealtimeFilesToIndex(CQVDBWIDocumentsTableSet* set);
    bool GetRemovedDocuments(CQVDBWIDocumentsTableSet* set, std::set<uint32_t>& docIds);
    bool OpenLiveDocumentsByType(CQVDBWIDocumentsTableSet* set);
    uint32_t OpenIndexedDocument(CQVDBWIDocumentsTableSet* set, uint32_t type, uint32_t id);
    // The doc ids a search may return (see ComposeDocumentFilter); 0, or 14 when no statement
    // can be formed or it fails.
    uint32_t OpenDocumentFilter(CQVDBWIDocumentsTableSet* set, uint32_t ignored, const uint32_t* groupId,
                                const uint32_t* type, uint32_t kinds, uint32_t coveredKinds, bool filterListsInUse);
    uint32_t OpenAllDocuments(CQVDBWIDocumentsTableSet* set);
    // The case database's change stamp (CCorvantisDB::ChangeStamp): the filter reads the
    // documents table and the case's content and group views, any of which a change may touch.
    // Empty when the engine has none or it fails.
    std::string GetDocumentFilterStamp();

    // The statement of the search filter with its values: false when none can be formed
    // (no group, no type, and not every main kind asked for or covered).
    static bool ComposeDocumentFilter(const uint32_t* groupId, const uint32_t* type, uint32_t kinds,
                                      uint32_t coveredKinds, bool filterListsInUse, std::string& sql,
                                      std::vector<_variant_t>& params);
    // The alternatives of the kinds of the mask, joined by OR: the main kinds that are asked for
    // and not covered (with withMainKinds), then comments, key facts and item notes; "a.Type = 0"
    // for an empty mask. Empty when nothing is left.
    static std::string BuildKindCondition(uint32_t kinds, uint32_t coveredKinds, bool withMainKinds);

    // ---- content ----
    // The text of an annotation comment (8) or a key fact (10); true when it is not empty.
    bool GetDocumentText(uint32_t id, uint32_t type, std::string& text);
    bool GetDocumentTitle(uint32_t id, uint32_t type, std::string& title);
    // Annotations of the item whose location points into a page are given the location
    // without a page. Answers whether every changed annotation was saved.
    bool UpdateAnnotationPageData(uint32_t id, uint32_t type, const CPageInfo* pageInfo);
    // The case's data type of a content kind; -1 (logged) for a kind without one.
    static int ToDataType(uint32_t type);

    // ---- index files, through the word index ----
    bool CreateIndexFiles(const std::string& buildFolder);
    bool CreateBuildIndexFiles(const std::string& sourceFolder, const std::string& targetFolder, int rebuild);
    bool DeleteIndexFolder(const std::string& folder);
    bool DeleteFolderTree(const std::string& folder);

private:
    bool Usable() const;
    bool Run(const std::string& sql, const std::vector<_variant_t>& params, std::string* error = nullptr);
    bool Rows(const std::string& sql, const std::vector<_variant_t>& params, ado::ResultSet& rows);
    // The doc id of the live row: false when the query fails; 0 when there is none.
    bool LiveDocId(uint32_t id, uint32_t type, uint32_t& docId);

    IKestrinDB* m_pDB;
    IWordIndexFolderOps* m_pFolders;
};
