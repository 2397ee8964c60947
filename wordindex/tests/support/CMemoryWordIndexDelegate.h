/*
 * Keeps documents, builds and texts in plain containers and answers the search client's table
 * calls from them, while index and word-wheel folders are really created and deleted on disk.
 * Queries copy matching rows into a CMemDocumentsSet; status changes made there reach the tables
 * only through UpdateDocumentsStatus. A document row goes from 1 (to be indexed) to 2 (indexed),
 * and a removal takes it to 3 and then 4. Build rows are created, activated, retired and finally
 * dropped together with their folders. A transaction is a copy of documents and builds taken at
 * its start, so a rollback undoes neither texts nor folder changes.
 */
#pragma once
// The word-index tables in memory, with the rules of the case database's delegate: documents
// with their statuses, builds with theirs, one transaction at a time, and the folder steps on
// the real folders. Any operation can be made to fail by its name.
#include "wordindex/files/CCreateSearchFiles.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/indexing/CCreateSearchDB.h"
#include "wordindex/tables/ISearchClientDBDelegate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace witest {

// Local id and type can occur in several rows, as replacing a document leaves the old row with
// status 3 beside the new one. docId is what tells them apart.
struct SMemDocRow {
    uint32_t docId = 0, localId = 0, type = 0, status = 1;
    std::string name;
    bool operator==(const SMemDocRow&) const = default;
};

// wheel is the id of the build the word wheel was made for, and later builds can share it. Build 1
// has wheel 1, an incremental build 2 keeps wheel 1, and a rebuild 3 gets wheel 3.
struct SMemBuildRow {
    uint32_t build = 0, status = 0, wheel = 0;
    bool operator==(const SMemBuildRow&) const = default;
};

// A copy of selected rows with a cursor. It holds no link to the delegate's tables, so it stays
// readable while they change but does not follow them.
class CMemDocumentsSet : public IDocumentsTableSet {
public:
    void Assign(std::vector<SMemDocRow> rows)
    {
        m_rows = std::move(rows);
        m_nPos = 0;
    }
    const std::vector<SMemDocRow>& Rows() const { return m_rows; }
    uint32_t GetDocId() override { return Cur().docId; }
    uint32_t GetLocalId() override { return Cur().localId; }
    uint32_t GetDocType() override { return Cur().type; }
    uint32_t GetStatus() override { return Cur().status; }
    void GetName(CString& out) override { out = CString(Cur().name.c_str()); }
    void SetStatus(uint32_t status) override
    {
        // Changes the copied row only, and does nothing when the cursor is past the end.
        if (IsValid())
            m_rows[m_nPos].status = status;
    }
    bool IsValid() override { return m_nPos < m_rows.size(); }
    bool MoveFirst() override
    {
        m_nPos = 0;
        return IsValid();
    }
    bool MoveNext() override
    {
        // The position stops at the row count, so further calls after the end keep returning
        // false.
        if (m_nPos < m_rows.size())
            ++m_nPos;
        return IsValid();
    }
    bool Close() override
    {
        m_rows.clear();
        m_nPos = 0;
        return true;
    }
    uint32_t GetCount() override { return static_cast<uint32_t>(m_rows.size()); }
    bool Reserved() override { return false; }

private:
    const SMemDocRow& Cur() const
    {
        // Getters past the end read this empty row: ids and type are 0, but the status is the
        // default 1. Check IsValid before trusting a status.
        static const SMemDocRow kNone;
        return m_nPos < m_rows.size() ? m_rows[m_nPos] : kNone;
    }
    std::vector<SMemDocRow> m_rows;
    size_t m_nPos = 0;
};

class CMemoryWordIndexDelegate : public ISearchClientDBDelegate {
public:
    std::vector<SMemDocRow> docs;
    std::vector<SMemBuildRow> builds;
    std::map<std::pair<uint32_t, uint32_t>, std::string> texts; // (type, LocalId) → text
    // The names are those the methods pass to Fails. A method without that check, such as
    // RollbackTransaction, can't be made to fail this way.
    std::set<std::string> failing;                              // operation names made to fail
    std::set<uint32_t> lockedRealtime;                          // LocalIds this program holds locked
    // Counts the transactions begun, whether committed or rolled back.
    int transactions = 0;
    // Counts failing calls too, as it is raised before any check.
    int documentSets = 0; // calls of AddDocuments

    bool Fails(const char* op) const { return failing.count(op) != 0; }

    // --- rows the tests look at ---
    const SMemDocRow* Doc(uint32_t localId, uint32_t type, bool liveOnly = true) const
    {
        // The first match in table order wins. With liveOnly false that can be an old row with
        // status 3 standing before its replacement. The pointer is into docs, so adding or erasing
        // rows can invalidate it.
        for (const SMemDocRow& r : docs)
            if (r.localId == localId && r.type == type && (!liveOnly || r.status == 1 || r.status == 2))
                return &r;
        return nullptr;
    }
    const SMemDocRow* DocById(uint32_t docId) const
    {
        for (const SMemDocRow& r : docs)
            if (r.docId == docId)
                return &r;
        return nullptr;
    }
    // Returns a copy, so changing it leaves the table as it is.
    std::optional<SMemBuildRow> Build(uint32_t id) const
    {
        for (const SMemBuildRow& b : builds)
            if (b.build == id)
                return b;
        return std::nullopt;
    }
    std::optional<SMemBuildRow> Active() const
    {
        // When several rows have such a status, the highest build id wins, wherever it stands: of
        // builds 3 and 5 it is 5.
        std::optional<SMemBuildRow> best;
        for (const SMemBuildRow& b : builds)
            if ((b.status == 1 || b.status == 4 || b.status == 5 || b.status == 6) && (!best || b.build > best->build))
                best = b;
        return best;
    }
    // A text document (annotation comment, key fact, item note) listed with status 1.
    uint32_t AddText(uint32_t localId, uint32_t type, const std::string& text)
    {
        // The key is the type first and then the local id, the other way round from the
        // parameters. Adding the same pair again replaces the text but adds a second row.
        texts[{type, localId}] = text;
        AddDocument(localId, type, "");
        return docs.back().docId;
    }

    // --- the delegate ---
    ESCResult Open(const std::string& mainFolder, bool create) override
    {
        namespace WIF = WordIndexFiles;
        if (Fails("Open"))
            return ESCR_DB_ERROR;
        std::error_code ec;
        // Must come before the lock file, because a stream can't create a missing folder. With the
        // error code nothing is thrown here.
        std::filesystem::create_directories(mainFolder, ec);
        const std::string buildLock = WIF::FilePath(mainFolder, WIF::kBuildLock);
        // An existing lock file is left alone rather than truncated.
        if (!std::filesystem::exists(buildLock))
            std::ofstream(buildLock).close();
        uint32_t build = 0, wheel = 0, status = 0;
        // Without an active build and with create false it ends here. The main folder and the lock
        // file exist by then, but no index folder is made.
        if (ESCResult r = GetActiveBuildID(build, wheel, status, create); r != ESCR_OK)
            return r;
        const std::string index = WIF::IndexFolder(mainFolder, build);
        // Index files are made only when the folder is missing, so opening again keeps an index
        // already built.
        if (!std::filesystem::exists(index) && !CCreateSearchFiles::CreateIndexFiles(index))
            return ESCR_FOLDER_FAILED;
        std::filesystem::create_directories(WIF::WordWheelFolder(mainFolder, wheel), ec);
        return ESCR_OK;
    }
    bool Close() override { return true; }
    ESCResult GetActiveBuildID(uint32_t& build, uint32_t& wheel, uint32_t& status, bool create) override
    {
        if (Fails("GetActiveBuildID"))
            return ESCR_DB_ERROR;
        std::optional<SMemBuildRow> active = Active();
        if (!active) {
            if (!create)
                return ESCR_NO_ACTIVE_BUILD;
            // The first build owns its wheel, so both get the same id. The row is added outside
            // any transaction started here.
            const uint32_t id = NextBuildId();
            builds.push_back({id, NBuildInfoTbl::eFirstBuild, id});
            active = builds.back();
        }
        build = active->build;
        wheel = active->wheel;
        status = active->status;
        return ESCR_OK;
    }
    ESCResult GetMajorVersion(uint32_t& v) override { return v = 2, ESCR_OK; }
    ESCResult GetMinorVersion(uint32_t& v) override { return v = 2, ESCR_OK; }
    // Despite the name a live row is enough: a document still waiting with status 1 counts as
    // well.
    bool IsDocumentIndexed(uint32_t id, uint32_t type) override { return Doc(id, type) != nullptr; }
    uint32_t GetDocumentId(uint32_t id, uint32_t type) override
    {
        // 0 means not found; ids given by AddDocument start at 1.
        const SMemDocRow* r = Doc(id, type);
        return r ? r->docId : 0;
    }
    bool AddDocument(uint32_t id, uint32_t type, const std::string& name) override
    {
        if (Fails("AddDocument"))
            return false;
        // The id is one above the highest in the table, with removed rows counted: after 1, 2 and
        // 5 comes 6.
        docs.push_back({GetLastDocumentId() + 1, id, type, 1, name});
        return true;
    }
    // A failing set falls back to the rows one by one, as the case database's delegate does.
    bool AddDocuments(uint32_t type, const std::vector<std::pair<uint32_t, std::string>>& rows) override
    {
        ++documentSets;
        // The rows go in as one set only if neither name is set to fail. With only "AddDocuments"
        // failing, the fallback adds every row and returns true; with "AddDocument" failing it
        // adds none.
        if (!Fails("AddDocuments") && !Fails("AddDocument")) {
            for (const auto& row : rows)
                docs.push_back({GetLastDocumentId() + 1, row.first, type, 1, row.second});
            return true;
        }
        bool all = true;
        // AddDocument stands before all, so one failure does not short-circuit the rows after it.
        for (const auto& row : rows)
            all = AddDocument(row.first, type, row.second) && all;
        return all;
    }
    bool RemoveDocument(uint32_t id, uint32_t type) override
    {
        if (Fails("RemoveDocument"))
            return false;
        bool any = false;
        // Marks every live row of the document, not just the first. False means there was none,
        // for instance on a second removal.
        for (SMemDocRow& r : docs)
            if (r.localId == id && r.type == type && (r.status == 1 || r.status == 2)) {
                r.status = 3;
                any = true;
            }
        return any;
    }
    bool ResetDocuments(bool reset, bool purge) override
    {
        if (Fails("ResetDocuments"))
            return false;
        // Either flag alone triggers the whole reset below; only with both false is nothing done.
        if (!reset && !purge)
            return true;
        // Removed documents go for good, and indexed ones return to status 1, so the next build
        // reads them all. Erasing first matters little to the loop, which touches status 2 only.
        std::erase_if(docs, [](const SMemDocRow& r) { return r.status == 3 || r.status == 4; });
        for (SMemDocRow& r : docs)
            if (r.status == 2)
                r.status = 1;
        return true;
    }
    bool ReplaceDocument(uint32_t id, uint32_t type, const std::string* newName) override
    {
        // Ends at the last live row when there are several; the others are not changed.
        SMemDocRow* live = nullptr;
        for (SMemDocRow& r : docs)
            if (r.localId == id && r.type == type && (r.status == 1 || r.status == 2))
                live = &r;
        if (!live)
            return false;
        live->status = 3;
        // A copy is needed, since push_back may move the rows and leave live dangling. A null
        // newName keeps the old name.
        const std::string name = newName ? *newName : live->name;
        docs.push_back({GetLastDocumentId() + 1, id, type, 1, name});
        return true;
    }
    bool GetLocalIds(uint32_t type, TLookupTable<SLookDocIdRow>& table) override
    {
        // Can fail for a single type as well: "GetLocalIds5" hits type 5 and leaves the others
        // working.
        if (Fails("GetLocalIds") || Fails(("GetLocalIds" + std::to_string(type)).c_str()))
            return false;
        std::vector<uint32_t> ids;
        for (const SMemDocRow& r : docs)
            if (r.type == type && (r.status == 1 || r.status == 2))
                ids.push_back(r.localId);
        std::sort(ids.begin(), ids.end());
        table.Close();
        // No ids is a success with the table closed, so a caller must not expect an open table
        // after true.
        if (ids.empty())
            return true;
        std::string name;
        table.GetTempName(name);
        // Sized for exactly the rows written below: three ids need 3 * kSize bytes.
        if (name.empty() || !table.Create(name, static_cast<uint32_t>(ids.size() * SLookDocIdRow::kSize), true, true))
            return false;
        for (size_t i = 0; i < ids.size(); ++i)
            table.SetAt(static_cast<uint32_t>(i), SLookDocIdRow{ids[i], static_cast<uint16_t>(type)});
        return true;
    }
    uint32_t GetLastDocumentId() override
    {
        uint32_t n = 0;
        for (const SMemDocRow& r : docs)
            n = std::max(n, r.docId);
        return n;
    }
    bool CheckDatabase(uint32_t) override { return true; }
    bool CreateBuild(uint32_t& build, uint32_t& wheel, bool rebuild, bool firstBuild) override
    {
        if (Fails("CreateBuild"))
            return false;
        // Must be read before the new row is added, or the new build might be taken for the active
        // one.
        const std::optional<SMemBuildRow> active = Active();
        build = NextBuildId();
        // A rebuild, or a build with nothing active, starts its own wheel. With build 4 on wheel 2
        // active, the next build is 5 on wheel 2, or 5 on wheel 5 for a rebuild.
        wheel = rebuild || !active ? build : active->wheel;
        builds.push_back({build, firstBuild ? NBuildInfoTbl::eFirstBuild : NBuildInfoTbl::eUnderConstruction, wheel});
        return true;
    }
    bool ActivateBuild(uint32_t build, uint32_t wheel) override
    {
        if (Fails("ActivateBuild"))
            return false;
        bool found = false;
        for (SMemBuildRow& b : builds) {
            if (b.build == build) {
                b.status = NBuildInfoTbl::eActive;
                found = true;
            } else if (b.status != NBuildInfoTbl::eDeleted) {
                // Compares with the wheel passed in. Activating 5 with wheel 5 retires build 4 on
                // wheel 2 together with its wheel; activating 5 with wheel 2 retires 4 but keeps
                // the wheel both use.
                b.status = b.wheel != wheel ? NBuildInfoTbl::eRetiredWithWheel : NBuildInfoTbl::eRetiredKeepWheel;
            }
        }
        return found;
    }
    bool ForceActiveBuildID(uint32_t build, uint32_t wheel, bool useStatus, uint32_t status) override
    {
        if (Fails("ForceActiveBuildID"))
            return false;
        bool found = false;
        for (SMemBuildRow& b : builds) {
            if (b.build == build) {
                // Overwrites the wheel too, unlike ActivateBuild, which changes only the status.
                b = {build, useStatus ? status : NBuildInfoTbl::eActive, wheel};
                found = true;
            } else {
                // No wheel is marked for deletion here, whatever wheel the other builds use.
                b.status = NBuildInfoTbl::eRetiredKeepWheel;
            }
        }
        // An unknown build id is added rather than refused, so this call fails only when told to.
        if (!found)
            builds.push_back({build, useStatus ? status : NBuildInfoTbl::eActive, wheel});
        return true;
    }
    bool UpdateDocumentsStatus(IDocumentsTableSet* set) override
    {
        if (Fails("UpdateDocumentsStatus"))
            return false;
        // Null or a set of another class gives a null pointer and is refused.
        auto* mem = dynamic_cast<CMemDocumentsSet*>(set);
        if (!mem)
            return false;
        for (const SMemDocRow& row : mem->Rows())
            for (SMemDocRow& r : docs)
                if (r.localId == row.localId && r.type == row.type && r.name == row.name)
                    r.status = row.status;
        return true;
    }
    bool RemoveRetiredBuilds(const std::string& mainFolder) override
    {
        namespace WIF = WordIndexFiles;
        if (Fails("RemoveRetiredBuilds"))
            return false;
        for (SMemBuildRow& b : builds) {
            if (b.status != NBuildInfoTbl::eRetiredKeepWheel && b.status != NBuildInfoTbl::eRetiredWithWheel)
                continue;
            const std::string index = WIF::IndexFolder(mainFolder, b.build);
            // If the index folder can't be deleted, the row stays retired and the next call tries
            // again.
            if (std::filesystem::exists(index) && !CCreateSearchFiles::DeleteIndexFolder(index))
                continue;
            // The wheel folder goes only when no other build still needs it, even if the row is
            // marked to take it along.
            if (b.status == NBuildInfoTbl::eRetiredWithWheel && !WheelInUse(b))
                CCreateSearchDB::DeleteFolderTree(WIF::WordWheelFolder(mainFolder, b.wheel));
            // Set at once, so WheelInUse no longer counts this build for the rows after it.
            // Erasing waits until the loop is over, as it would invalidate the iteration.
            b.status = NBuildInfoTbl::eDeleted;
        }
        std::erase_if(builds, [](const SMemBuildRow& b) { return b.status == NBuildInfoTbl::eDeleted; });
        return true;
    }
    bool RetireUnfinishedBuilds() override
    {
        if (Fails("RetireUnfinishedBuilds"))
            return false;
        for (SMemBuildRow& b : builds)
            if (b.status == NBuildInfoTbl::eUnderConstruction)
                b.status = WheelInUse(b) ? NBuildInfoTbl::eRetiredKeepWheel : NBuildInfoTbl::eRetiredWithWheel;
        return true;
    }
    // Made with new and not kept here, so the caller owns it.
    IDocumentsTableSet* CreateDocumentsTableSet() override { return new CMemDocumentsSet(); }
    bool OpenDocumentsToIndex(IDocumentsTableSet* set, bool includeIndexed) override
    {
        if (Fails("OpenDocumentsToIndex"))
            return false;
        return Fill(set, [&](const SMemDocRow& r) { return r.status == 1 || (includeIndexed && r.status == 2); });
    }
    bool GetRealtimeFilesToIndex(IDocumentsTableSet* set) override
    {
        // Takes indexed documents too, but only those of type 11 whose local id is in
        // lockedRealtime.
        return Fill(set, [&](const SMemDocRow& r) {
            return r.type == 11 && (r.status == 1 || r.status == 2) && lockedRealtime.count(r.localId);
        });
    }
    bool GetRemovedDocuments(IDocumentsTableSet* set, std::set<uint32_t>& ids) override
    {
        if (Fails("GetRemovedDocuments"))
            return false;
        if (!Fill(set, [](const SMemDocRow& r) { return r.status == 3; }))
            return false;
        // The static_cast relies on Fill, which has already checked the class. The ids are added
        // to those the caller's set holds; it is not cleared.
        for (const SMemDocRow& r : static_cast<CMemDocumentsSet*>(set)->Rows())
            ids.insert(r.docId);
        return true;
    }
    bool OpenLiveDocumentsByType(IDocumentsTableSet* set) override
    {
        if (!Fill(set, [](const SMemDocRow& r) { return r.status == 1 || r.status == 2; }))
            return false;
        auto* mem = static_cast<CMemDocumentsSet*>(set);
        std::vector<SMemDocRow> rows = mem->Rows();
        // Orders by type, then local id: (1, 9) comes before (5, 2). Being stable, it leaves rows
        // equal in both in the docId order that Fill gave them.
        std::stable_sort(rows.begin(), rows.end(), [](const SMemDocRow& a, const SMemDocRow& b) {
            return a.type != b.type ? a.type < b.type : a.localId < b.localId;
        });
        mem->Assign(rows);
        return true;
    }
    ESCResult OpenIndexedDocument(IDocumentsTableSet* set, uint32_t type, uint32_t id) override
    {
        // Finding no row is still ESCR_OK with an empty set, so the caller has to look at IsValid.
        // The error stands for a set of the wrong class.
        return Fill(set, [&](const SMemDocRow& r) { return r.status == 2 && r.type == type && r.localId == id; })
                   ? ESCR_OK
                   : ESCR_DB_ERROR;
    }
    ESCResult OpenDocumentFilter(IDocumentsTableSet* set, uint32_t, const uint32_t*, const uint32_t* type, uint32_t,
                                 uint32_t, const SDocumentFilterLists*) override
    {
        // Of the filter's arguments only the type is applied, and a null type lets all indexed
        // documents through.
        return Fill(set, [&](const SMemDocRow& r) { return r.status == 2 && (!type || r.type == *type); })
                   ? ESCR_OK
                   : ESCR_DB_ERROR;
    }
    // The rows the filter reads, digested: tests change them in place as well.
    std::string GetDocumentFilterStamp() override
    {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        for (const SMemDocRow& r : docs) {
            mix(r.docId);
            // Type goes in the upper 32 bits and status in the lower, so type 5 with status 2
            // differs from type 2 with status 5. Local id and name are not mixed in, so changing
            // them alone keeps the stamp.
            mix(uint64_t(r.type) << 32 | r.status);
        }
        return std::to_string(docs.size()) + ":" + std::to_string(h);
    }
    ESCResult OpenAllDocuments(IDocumentsTableSet* set) override
    {
        if (Fails("OpenAllDocuments"))
            return ESCR_DB_ERROR;
        // Takes removed rows as well, status 3 and 4.
        return Fill(set, [](const SMemDocRow&) { return true; }) ? ESCR_OK : ESCR_DB_ERROR;
    }
    bool GetDocumentText(uint32_t id, uint32_t type, std::string& text) override
    {
        // A text stored as empty returns true; false means there is no entry, and text is then
        // emptied.
        auto it = texts.find({type, id});
        text = it == texts.end() ? std::string() : it->second;
        return it != texts.end();
    }
    bool GetDocumentTitle(uint32_t id, uint32_t type, std::string& title) override
    {
        title = "Item " + std::to_string(id);
        return true;
    }
    bool SetDocumentStatus(uint32_t docId, uint32_t status) override
    {
        if (Fails("SetDocumentStatus"))
            return false;
        // Rows are mostly added in id order: look where the id says first.
        auto row = docId >= 1 && docId <= docs.size() && docs[docId - 1].docId == docId ? docs.begin() + (docId - 1)
                                                                                         : docs.begin();
        // When the guess is right, the first pass ends the loop. For id 7 that is docs[6]; if
        // another row stands there, the search runs from the start.
        for (; row != docs.end(); ++row) {
            SMemDocRow& r = *row;
            if (r.docId != docId)
                continue;
            // A removal that came meanwhile stays; only the build moves 3 on to 4.
            if ((r.status == 3 || r.status == 4) && status != 4)
                return true;
            // Reached by a row not yet removed, or by the move to 4. A row at 3 that the build
            // reports as 2 has returned true above, so the caller sees no error.
            r.status = status;
            return true;
        }
        return false;
    }
    bool UpdateAnnotationPageData(uint32_t, uint32_t, const CPageInfo*) override { return true; }
    bool CreateIndexFiles(const std::string& folder) override { return CCreateSearchFiles::CreateIndexFiles(folder); }
    bool CreateBuildIndexFiles(const std::string& source, const std::string& target, int rebuild) override
    {
        // The failure is tested first, so a call made to fail touches no files.
        return !Fails("CreateBuildIndexFiles") && CCreateSearchDB::CreateBuildIndexFiles(source, target, rebuild);
    }
    bool DeleteIndexFolder(const std::string& folder) override { return CCreateSearchFiles::DeleteIndexFolder(folder); }
    bool DeleteFolderTree(const std::string& folder) override { return CCreateSearchDB::DeleteFolderTree(folder); }
    bool BeginTransaction() override
    {
        // A second begin is refused while one is open, as there is only one saved copy.
        if (Fails("BeginTransaction") || m_saved)
            return false;
        m_saved = std::make_pair(docs, builds);
        ++transactions;
        return true;
    }
    bool CommitTransaction() override
    {
        // A commit made to fail leaves the saved copy in place, so the caller can still roll back.
        if (Fails("CommitTransaction") || !m_saved)
            return false;
        m_saved.reset();
        return true;
    }
    bool RollbackTransaction() override
    {
        if (!m_saved)
            return false;
        // Puts back whole vectors, so pointers from Doc or DocById must not be used afterwards.
        docs = m_saved->first;
        builds = m_saved->second;
        m_saved.reset();
        return true;
    }
    bool SetBuildStatus(uint32_t build, uint32_t status) override
    {
        for (SMemBuildRow& b : builds)
            if (b.build == build) {
                b.status = status;
                return true;
            }
        return false;
    }

private:
    uint32_t NextBuildId()
    {
        uint32_t n = 0;
        for (const SMemBuildRow& b : builds)
            n = std::max(n, b.build);
        // Ids of deleted rows are not given again, as an identity column does not.
        m_nHighestBuild = std::max(n, m_nHighestBuild) + 1;
        return m_nHighestBuild;
    }
    bool WheelInUse(const SMemBuildRow& retired) const
    {
        // Builds retired with their wheel don't hold it, or two of them on one wheel would keep it
        // for ever. A build retired without its wheel still counts.
        for (const SMemBuildRow& b : builds)
            if (b.build != retired.build && b.wheel == retired.wheel && b.status != NBuildInfoTbl::eDeleted &&
                b.status != NBuildInfoTbl::eRetiredWithWheel)
                return true;
        return false;
    }
    // The query methods come through here: it copies the rows that pick accepts and puts the
    // cursor on the first. False means only a wrong set class; no matching row is a success.
    template <typename Pick>
    bool Fill(IDocumentsTableSet* set, Pick pick)
    {
        auto* mem = dynamic_cast<CMemDocumentsSet*>(set);
        if (!mem)
            return false;
        std::vector<SMemDocRow> rows;
        for (const SMemDocRow& r : docs)
            if (pick(r))
                rows.push_back(r);
        // Tests can change docs directly, so the order by docId is made here rather than taken
        // from the table.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.docId < b.docId; });
        mem->Assign(rows);
        return true;
    }
    // Holds a value exactly while a transaction is open; begin, commit and rollback all go by
    // that.
    std::optional<std::pair<std::vector<SMemDocRow>, std::vector<SMemBuildRow>>> m_saved;
    // Stays outside the saved copy, so a rollback does not lower it.
    uint32_t m_nHighestBuild = 0;
};

} // namespace witest
