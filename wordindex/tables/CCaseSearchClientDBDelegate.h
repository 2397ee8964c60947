/*
 * Joins the search engine's delegate interface to a case database. Most calls go unchanged to the
 * case database's delegate, held here by value; the index-file calls go to the file functions of
 * this area. The engine asks for a documents set, has one of the opening calls fill it, and then
 * walks it with MoveFirst and MoveNext. Such a set wraps the case database's rows, and the
 * delegate reaches through the wrapper for them, so a set must be handed to this kind of delegate.
 * Sets and delegate use the same database, which must outlive them.
 */
#pragma once
// The word index's delegate over a case database: the case database's own delegate
// (CQVWordIndexDBDelegate, which keeps the word-index tables) seen through the engine's delegate
// interface, with the index-file work of this area handed to it. The sets it makes are sets of
// the case database's rows; the lookup of live ids is written from their list.
#include "kestrindb/properties/CQVWordIndexDBDelegate.h"
#include "wordindex/tables/ISearchClientDBDelegate.h"

class IKestrinDB;

// A set of WIDocuments rows of the case database as the engine walks it.
class CCaseDocumentsTableSet : public IDocumentsTableSet {
public:
    // The rows are bound to the database here but not opened; one of the delegate's opening calls
    // has to fill the set before it is walked.
    explicit CCaseDocumentsTableSet(IKestrinDB* database) : m_rows(database) {}
    uint32_t GetDocId() override { return m_rows.GetDocId(); }
    uint32_t GetLocalId() override { return m_rows.GetLocalId(); }
    uint32_t GetDocType() override { return m_rows.GetDocType(); }
    uint32_t GetStatus() override { return m_rows.GetStatus(); }
    void GetName(CString& out) override { m_rows.GetName(out); }
    void SetStatus(uint32_t status) override { m_rows.SetStatus(status); }
    bool IsValid() override { return m_rows.IsValid(); }
    // UpdateDocumentsStatus takes false from here as an empty set and reports success without
    // updating anything.
    bool MoveFirst() override { return m_rows.MoveFirst(); }
    bool MoveNext() override { return m_rows.MoveNext(); }
    bool Close() override { return m_rows.Close(); }
    uint32_t GetCount() override { return m_rows.GetCount(); }
    bool Reserved() override { return m_rows.Reserved(); }

    // For the delegate, whose case database calls take this type and not the engine's interface.
    // The reference is good only as long as the set itself.
    CQVDBWIDocumentsTableSet& Rows() { return m_rows; }

private:
    // Held by value, so the rows go when the set is deleted.
    CQVDBWIDocumentsTableSet m_rows;
};

// The folder interface is a private base: the delegate can pass itself to m_delegate as the one
// who does the folder work, while outside callers cannot use it as such.
class CCaseSearchClientDBDelegate : public ISearchClientDBDelegate, private IWordIndexFolderOps {
public:
    // The database is not owned and must outlive the delegate.
    explicit CCaseSearchClientDBDelegate(IKestrinDB* database) : m_pDB(database), m_delegate(database, this) {}

    // Results of the case delegate are turned into ESCResult by number, which is why this and the
    // next three calls that return a code are not plain forwards in the class body.
    ESCResult Open(const std::string& mainFolder, bool create) override;
    bool Close() override { return m_delegate.Close(); }
    ESCResult GetActiveBuildID(uint32_t& build, uint32_t& wordWheelBuild, uint32_t& status, bool create) override;
    ESCResult GetMajorVersion(uint32_t& version) override;
    ESCResult GetMinorVersion(uint32_t& version) override;
    bool IsDocumentIndexed(uint32_t id, uint32_t type) override { return m_delegate.IsDocumentIndexed(id, type); }
    uint32_t GetDocumentId(uint32_t id, uint32_t type) override { return m_delegate.GetDocumentId(id, type); }
    bool AddDocument(uint32_t id, uint32_t type, const std::string& name) override
    {
        return m_delegate.AddDocument(id, type, name);
    }
    bool AddDocuments(uint32_t type, const std::vector<std::pair<uint32_t, std::string>>& rows) override
    {
        return m_delegate.AddDocuments(type, rows);
    }
    bool RemoveDocument(uint32_t id, uint32_t type) override { return m_delegate.RemoveDocument(id, type); }
    bool ResetDocuments(bool reset, bool purge) override { return m_delegate.ResetDocuments(reset, purge); }
    bool ReplaceDocument(uint32_t id, uint32_t type, const std::string* newName) override
    {
        return m_delegate.ReplaceDocument(id, type, newName);
    }
    // An empty kind leaves the table untouched; otherwise the table is written on a new
    // temporary file and opened for reading.
    bool GetLocalIds(uint32_t type, TLookupTable<SLookDocIdRow>& table) override;
    uint32_t GetLastDocumentId() override { return m_delegate.GetLastDocumentId(); }
    bool CheckDatabase(uint32_t value) override { return m_delegate.CheckDatabase(value); }
    // Both build numbers come back through the references; ActivateBuild takes the same pair.
    bool CreateBuild(uint32_t& build, uint32_t& wordWheelBuild, bool rebuild, bool firstBuild) override
    {
        return m_delegate.CreateBuild(build, wordWheelBuild, rebuild, firstBuild);
    }
    bool ActivateBuild(uint32_t build, uint32_t wordWheelBuild) override
    {
        return m_delegate.ActivateBuild(build, wordWheelBuild);
    }
    bool ForceActiveBuildID(uint32_t build, uint32_t wordWheelBuild, bool useStatus, uint32_t status) override
    {
        return m_delegate.ForceActiveBuildID(build, wordWheelBuild, useStatus, status);
    }
    // A null or empty set counts as done and gives true; a filled set of another delegate gives
    // false.
    bool UpdateDocumentsStatus(IDocumentsTableSet* set) override;
    bool RemoveRetiredBuilds(const std::string& mainFolder) override { return m_delegate.RemoveRetiredBuilds(mainFolder); }
    bool RetireUnfinishedBuilds() override { return m_delegate.RetireUnfinishedBuilds(); }
    // Each call makes a new, independent set. The delegate keeps no hold on it, so the caller must
    // delete it, and do so before the database goes.
    IDocumentsTableSet* CreateDocumentsTableSet() override { return new CCaseDocumentsTableSet(m_pDB); }
    // This and the next three calls fill a set made by CreateDocumentsTableSet; for null or a set
    // of another type they log or skip nothing further and simply return false.
    bool OpenDocumentsToIndex(IDocumentsTableSet* set, bool includeIndexed) override;
    bool GetRealtimeFilesToIndex(IDocumentsTableSet* set) override;
    bool GetRemovedDocuments(IDocumentsTableSet* set, std::set<uint32_t>& docIds) override;
    bool OpenLiveDocumentsByType(IDocumentsTableSet* set) override;
    // Returns a code instead of a bool, so a set that cannot be unwrapped gives
    // ESCR_DB_QUERY_FAILED here and in the other opening calls that return ESCResult.
    ESCResult OpenIndexedDocument(IDocumentsTableSet* set, uint32_t type, uint32_t id) override;
    std::string GetDocumentFilterStamp() override { return m_delegate.GetDocumentFilterStamp(); }
    // groupId and type are pointers so that null can mean "not given", apart from a value of 0.
    // The filter's lists count only when at least one of the two is given; otherwise rows come as
    // if no lists were in use.
    ESCResult OpenDocumentFilter(IDocumentsTableSet* set, uint32_t ignored, const uint32_t* groupId,
                                 const uint32_t* type, uint32_t kinds, uint32_t coveredKinds,
                                 const SDocumentFilterLists* filter) override;
    ESCResult OpenAllDocuments(IDocumentsTableSet* set) override;
    bool GetDocumentText(uint32_t id, uint32_t type, std::string& text) override
    {
        return m_delegate.GetDocumentText(id, type, text);
    }
    bool GetDocumentTitle(uint32_t id, uint32_t type, std::string& title) override
    {
        return m_delegate.GetDocumentTitle(id, type, title);
    }
    bool SetDocumentStatus(uint32_t docId, uint32_t status) override { return m_delegate.SetDocumentStatus(docId, status); }
    bool UpdateAnnotationPageData(uint32_t id, uint32_t type, const CPageInfo* pageInfo) override
    {
        return m_delegate.UpdateAnnotationPageData(id, type, pageInfo);
    }
    // These four calls work on folders by path and are not passed to m_delegate, so the
    // transaction calls below, which are, do not cover them.
    bool CreateIndexFiles(const std::string& buildFolder) override;
    bool CreateBuildIndexFiles(const std::string& sourceFolder, const std::string& targetFolder, int rebuild) override;
    bool DeleteIndexFolder(const std::string& folder) override;
    bool DeleteFolderTree(const std::string& folder) override;
    void Notify(uint32_t value) override { m_delegate.Notify(value); }
    bool BeginTransaction() override { return m_delegate.BeginTransaction(); }
    bool CommitTransaction() override { return m_delegate.CommitTransaction(); }
    bool RollbackTransaction() override { return m_delegate.RollbackTransaction(); }
    bool SetBuildStatus(uint32_t build, uint32_t status) override { return m_delegate.SetBuildStatus(build, status); }

    // The same delegate the engine's calls go through, not a copy: what is opened, closed or
    // changed through it holds for the engine too.
    CQVWordIndexDBDelegate& Case() { return m_delegate; }

private:
    // The case database's rows behind a set this delegate made; null for another set.
    static CQVDBWIDocumentsTableSet* RowsOf(IDocumentsTableSet* set);

    // Kept for the sets made later; m_delegate was given the same pointer when it was constructed.
    IKestrinDB* m_pDB;
    // Constructed with a pointer to this object for the folder work, so the two belong together
    // for life.
    CQVWordIndexDBDelegate m_delegate;
};
