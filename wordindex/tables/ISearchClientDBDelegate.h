#pragma once
// The engine's access to the word-index tables of a case database (WIDocuments, WIBuildInfo,
// WIVersion) and to the folder operations that go with them. The engine itself never touches
// SQL: a search client talks to one delegate. Ids are LocalIds, types NDocumentsTbl::EDocType
// values, doc ids WIDocIds, all unsigned 32-bit.
#include "wordindex/files/ESCResult.h"
#include "wordindex/files/IDocumentsTableSet.h"
#include "wordindex/files/TLookupTable.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The search client's restriction of the documents a search may return: two lists that count
// as in use only when they are not empty.
struct SDocumentFilterLists {
    std::vector<uint32_t> values;
    std::vector<uint64_t> keys;
    bool InUse() const { return !values.empty() || !keys.empty(); }
};

// The page information of a content item that UpdateAnnotationPageData is given; it belongs to
// the document viewer.
class CPageInfo;

class ISearchClientDBDelegate {
public:
    virtual ~ISearchClientDBDelegate() = default;
    // Checks the database, gets or creates the current build and makes the folders; mainFolder
    // ends in '/'.
    virtual ESCResult Open(const std::string& mainFolder, bool create) = 0;
    virtual bool Close() = 0;
    virtual ESCResult GetActiveBuildID(uint32_t& build, uint32_t& wordWheelBuild, uint32_t& status, bool create) = 0;
    virtual ESCResult GetMajorVersion(uint32_t& version) = 0;
    virtual ESCResult GetMinorVersion(uint32_t& version) = 0;
    // Whether the item has a live row (status 1 or 2).
    virtual bool IsDocumentIndexed(uint32_t id, uint32_t type) = 0;
    // The doc id of the live row, 0 when none, 0xFFFFFFFF when the query cannot be run.
    virtual uint32_t GetDocumentId(uint32_t id, uint32_t type) = 0;
    virtual bool AddDocument(uint32_t id, uint32_t type, const std::string& name) = 0;
    // Queued rows of one kind, (LocalId, name) in order, each as AddDocument would add it but
    // many to a statement. A row that cannot be added is left out alone, as AddDocument leaves
    // it; true when every row was added.
    virtual bool AddDocuments(uint32_t type, const std::vector<std::pair<uint32_t, std::string>>& rows) = 0;
    virtual bool RemoveDocument(uint32_t id, uint32_t type) = 0;
    virtual bool ResetDocuments(bool reset, bool purge) = 0;
    // Retires the live row and adds a new one; a null name keeps the old one.
    virtual bool ReplaceDocument(uint32_t id, uint32_t type, const std::string* newName) = 0;
    // Fills the table with the live LocalIds of the kind, in ascending order.
    virtual bool GetLocalIds(uint32_t type, TLookupTable<SLookDocIdRow>& table) = 0;
    // The highest doc id, 0 when there are no rows.
    virtual uint32_t GetLastDocumentId() = 0;
    virtual bool CheckDatabase(uint32_t value) = 0;
    virtual bool CreateBuild(uint32_t& build, uint32_t& wordWheelBuild, bool rebuild, bool firstBuild) = 0;
    virtual bool ActivateBuild(uint32_t build, uint32_t wordWheelBuild) = 0;
    virtual bool ForceActiveBuildID(uint32_t build, uint32_t wordWheelBuild, bool useStatus, uint32_t status) = 0;
    // Writes the status of every row of the set back.
    virtual bool UpdateDocumentsStatus(IDocumentsTableSet* set) = 0;
    // Deletes the folders and rows of the retired builds.
    virtual bool RemoveRetiredBuilds(const std::string& mainFolder) = 0;
    // Retires the builds left under construction (status 0): 7 when no current build shares
    // the build's word wheel, else 2. Only a caller that holds the main folder's build lock
    // may call it: no build of another run is under construction then, so every such build
    // is the remains of a killed one.
    virtual bool RetireUnfinishedBuilds() = 0;
    // A new set over the documents table; the caller deletes it.
    virtual IDocumentsTableSet* CreateDocumentsTableSet() = 0;
    virtual bool OpenDocumentsToIndex(IDocumentsTableSet* set, bool includeIndexed) = 0;
    virtual bool GetRealtimeFilesToIndex(IDocumentsTableSet* set) = 0;
    // Collects the doc ids of status 3.
    virtual bool GetRemovedDocuments(IDocumentsTableSet* set, std::set<uint32_t>& docIds) = 0;
    virtual bool OpenLiveDocumentsByType(IDocumentsTableSet* set) = 0;
    virtual ESCResult OpenIndexedDocument(IDocumentsTableSet* set, uint32_t type, uint32_t id) = 0;
    // Opens the doc ids a search may return: in the group (null: the whole case), of the type
    // (null: any), of the kinds of the mask that the covered mask leaves, within the filter lists.
    virtual ESCResult OpenDocumentFilter(IDocumentsTableSet* set, uint32_t ignored, const uint32_t* groupId,
                                         const uint32_t* type, uint32_t kinds, uint32_t coveredKinds,
                                         const SDocumentFilterLists* filter) = 0;
    // A text that differs from the last one whenever what OpenDocumentFilter opens for the same
    // arguments may differ; empty when the delegate cannot tell, and every search then filters.
    virtual std::string GetDocumentFilterStamp() { return {}; }
    virtual ESCResult OpenAllDocuments(IDocumentsTableSet* set) = 0;
    // The text of an annotation comment, key fact or item note.
    virtual bool GetDocumentText(uint32_t id, uint32_t type, std::string& text) = 0;
    virtual bool GetDocumentTitle(uint32_t id, uint32_t type, std::string& title) = 0;
    virtual bool SetDocumentStatus(uint32_t docId, uint32_t status) = 0;
    virtual bool UpdateAnnotationPageData(uint32_t id, uint32_t type, const CPageInfo* pageInfo) = 0;
    virtual bool CreateIndexFiles(const std::string& buildFolder) = 0;
    virtual bool CreateBuildIndexFiles(const std::string& sourceFolder, const std::string& targetFolder, int rebuild) = 0;
    virtual bool DeleteIndexFolder(const std::string& folder) = 0;
    virtual bool DeleteFolderTree(const std::string& folder) = 0;
    virtual void Notify(uint32_t value) {}
    // One transaction over the word-index tables, for a build's statuses and its activation,
    // which stand or fall together. Not nested.
    virtual bool BeginTransaction() = 0;
    virtual bool CommitTransaction() = 0;
    virtual bool RollbackTransaction() = 0;
    // Gives the build its status; a failed build is retired (2, or 7 with its own word wheel)
    // so that RemoveRetiredBuilds deletes its folders.
    virtual bool SetBuildStatus(uint32_t build, uint32_t status) = 0;
};
