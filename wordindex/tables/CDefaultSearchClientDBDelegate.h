/*
 * Lets a search client make its usual calls for a single document without a database. Notify
 * stores a document type, CreateDocumentsTableSet copies it into a new set, and that set then
 * presents its one row. Calls that add, replace or remove documents report success and change
 * nothing, while those for texts, titles and index folders return false. The stored type is the
 * only state, so Notify has to come before the set is made.
 */
#pragma once
// The delegate of a search client made without one: fixed answers and no tables, so that the
// client serves a stand-alone index of build 0 and word-wheel build 0 (the one-document index
// of a single-file build). Its documents sets stand for one document, WIDocId 1 and LocalId 1.
#include "wordindex/tables/ISearchClientDBDelegate.h"

// A set of one row that keeps no position. The usual walk reads it once: MoveFirst gives true, the
// row is read, MoveNext gives false. The getters answer the same before, during and after the
// walk, and the walk can be repeated.
class CDefaultDocTableSet : public IDocumentsTableSet {
public:
    explicit CDefaultDocTableSet(uint32_t docType) : m_nDocType(docType) {}
    uint32_t GetDocId() override { return 1; }
    uint32_t GetLocalId() override { return 1; }
    uint32_t GetDocType() override { return m_nDocType; }
    // A live status, since rows of status 1 or 2 count as live. It stays 1 whatever SetStatus is
    // given.
    uint32_t GetStatus() override { return 1; }
    void GetName(CString& out) override { out = CString(); }
    void SetStatus(uint32_t) override {}
    bool IsValid() override { return true; }
    bool MoveFirst() override { return true; }
    // Must stay false: with no position to advance, true would keep a do/while walk running for
    // ever.
    bool MoveNext() override { return false; }
    bool Close() override { return true; }
    uint32_t GetCount() override { return 1; }
    bool Reserved() override { return true; }

private:
    uint32_t m_nDocType;
};

class CDefaultSearchClientDBDelegate : public ISearchClientDBDelegate {
public:
    ESCResult Open(const std::string&, bool) override { return ESCR_OK; }
    bool Close() override { return true; }
    ESCResult GetActiveBuildID(uint32_t& build, uint32_t& wordWheelBuild, uint32_t& status, bool) override;
    // The layout version of the engine, 2.2.
    ESCResult GetMajorVersion(uint32_t& version) override;
    ESCResult GetMinorVersion(uint32_t& version) override;
    // Only the kinds a single file can be: document images and document content.
    bool IsDocumentIndexed(uint32_t, uint32_t type) override;
    // Agrees with GetDocId of the set, and is not 0, which would mean that there is no live row.
    uint32_t GetDocumentId(uint32_t, uint32_t) override { return 1; }
    bool AddDocument(uint32_t, uint32_t, const std::string&) override { return true; }
    bool AddDocuments(uint32_t, const std::vector<std::pair<uint32_t, std::string>>&) override { return true; }
    bool RemoveDocument(uint32_t, uint32_t) override { return true; }
    bool ResetDocuments(bool, bool) override { return true; }
    bool ReplaceDocument(uint32_t, uint32_t, const std::string*) override { return true; }
    // The table is left as it came. CSyncWIDocumentsTable::SyncContentKind takes this false as a
    // failure and ends the synchronisation.
    bool GetLocalIds(uint32_t, TLookupTable<SLookDocIdRow>&) override { return false; }
    uint32_t GetLastDocumentId() override { return 1; }
    bool CheckDatabase(uint32_t) override { return false; }
    bool CreateBuild(uint32_t& build, uint32_t& wordWheelBuild, bool, bool) override;
    bool ActivateBuild(uint32_t, uint32_t) override { return true; }
    bool ForceActiveBuildID(uint32_t, uint32_t, bool, uint32_t) override { return false; }
    bool UpdateDocumentsStatus(IDocumentsTableSet*) override { return false; }
    bool RemoveRetiredBuilds(const std::string&) override { return true; }
    bool RetireUnfinishedBuilds() override { return true; }
    // The caller owns the set and deletes it. The type is copied at this point: after Notify(5) a
    // new set reports 5, and a later Notify(6) changes only the sets made after it.
    IDocumentsTableSet* CreateDocumentsTableSet() override { return new CDefaultDocTableSet(m_nDocType); }
    bool OpenDocumentsToIndex(IDocumentsTableSet*, bool) override { return false; }
    bool GetRealtimeFilesToIndex(IDocumentsTableSet*) override { return false; }
    bool GetRemovedDocuments(IDocumentsTableSet*, std::set<uint32_t>&) override { return false; }
    // Succeeds without touching the set, because a set from CreateDocumentsTableSet is ready to
    // walk as soon as it is made.
    bool OpenLiveDocumentsByType(IDocumentsTableSet*) override { return true; }
    ESCResult OpenIndexedDocument(IDocumentsTableSet*, uint32_t, uint32_t) override { return ESCR_OK; }
    ESCResult OpenDocumentFilter(IDocumentsTableSet*, uint32_t, const uint32_t*, const uint32_t*, uint32_t, uint32_t,
                                 const SDocumentFilterLists*) override
    {
        return ESCR_OK;
    }
    ESCResult OpenAllDocuments(IDocumentsTableSet*) override { return ESCR_OK; }
    // Here and in GetDocumentTitle the string is left unchanged, so a caller has to look at the
    // result before using it.
    bool GetDocumentText(uint32_t, uint32_t, std::string&) override { return false; }
    bool GetDocumentTitle(uint32_t, uint32_t, std::string&) override { return false; }
    bool SetDocumentStatus(uint32_t, uint32_t) override { return true; }
    bool UpdateAnnotationPageData(uint32_t, uint32_t, const CPageInfo*) override { return false; }
    bool CreateIndexFiles(const std::string&) override { return false; }
    bool CreateBuildIndexFiles(const std::string&, const std::string&, int) override { return false; }
    bool DeleteIndexFolder(const std::string&) override { return false; }
    bool DeleteFolderTree(const std::string&) override { return false; }
    // No tables: nothing to hold together or to retire.
    bool BeginTransaction() override { return true; }
    bool CommitTransaction() override { return true; }
    bool RollbackTransaction() override { return true; }
    bool SetBuildStatus(uint32_t, uint32_t) override { return true; }
    // The document type of the documents sets made from now on.
    void Notify(uint32_t value) override { m_nDocType = value; }

private:
    // A set made before the first Notify reports type 0.
    uint32_t m_nDocType = 0;
};
