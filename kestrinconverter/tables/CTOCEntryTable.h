#pragma once
// The record set of TranscriptTOCEntryCX: the table-of-contents entries of transcripts, each
// below its transcript or another entry of it (there is no key between an entry and its
// parent), marking a passage, some pointing at a published exhibit (type 4). A transcript's
// entries go with it (fk_EntryTx). Besides the family's operations it builds an entry tree
// below a transcript node, hands exhibit entries to a receiver, caches rows by transcript,
// saves and deletes whole subtrees, and inserts no entry twice at the same points.
#include "kestrinconverter/model/CKestrinTOCEntry.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/KestrinRowCaches.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

#include <deque>
#include <functional>
#include <memory>

namespace KestrinConv {

// TranscriptTOCEntryCX's row as the table holds it: ActionID is a 4-byte column, of which the
// entries' one-byte action uses 0 to 255. A stored value above 255 is refused, never cut.
struct CTOCEntryRow {
    uint32_t dwProjID = 0;
    uint32_t dwID = 0;
    uint32_t dwEntryType = 0;
    uint32_t dwParentsID = 0;
    uint32_t dwTopRaw = 0;
    uint32_t dwBottomRaw = 0;
    uint32_t dwTranscriptID = 0;
    uint32_t dwPubExhibitId = 0;
    uint32_t nAction = 0;
    std::string szEntry;
    std::string szMetaData;

    static CTOCEntryRow From(const CTOCEntryAccessor& row);
    // False (the buffer untouched) for an action above 255.
    bool To(CTOCEntryAccessor& row) const;
};

// Takes the exhibit entries a walk hands over; it owns each.
class ITOCEntryReceiver {
public:
    virtual void TakeEntry(std::unique_ptr<CKestrinTOCEntry> entry) = 0;

protected:
    ~ITOCEntryReceiver() = default;
};

class CTOCEntryTable : public CKestrinRowTable<CTOCEntryRow> {
public:
    static constexpr uint32_t kExhibitEntry = 4;
    // The value read does not fit the field it goes to.
    static constexpr int32_t kDataOverflow = static_cast<int32_t>(0x80040E57u);

    CTOCEntryTable(CKestrinConnection& connection, const std::string& tableName = kestrin70::TranscriptTOCEntryCX::Name)
        : CKestrinRowTable(connection, tableName)
    {
    }

    const KestrinColumnMap<CTOCEntryRow>& Columns() const override;
    std::vector<SKestrinForeignKey> ForeignKeys() const override;
    void DumpRow(std::FILE* file, const CTOCEntryRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwEntry; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwEntry = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }
    bool CreateDefaults() override { return SeedNextId(); }

    // In id order.
    bool OpenByTranscript(uint32_t caseId, uint32_t transcriptId, CKestrinCursor<CTOCEntryRow>& cursor);
    // The case's entries but the placeholder under the node, in id order, each without its
    // transcript node (its row's ids kept).
    bool LoadAll(uint32_t caseId, CKestrinNode* node);
    // The case's entries but the placeholder, keyed by transcript.
    bool CacheAll(uint32_t caseId, CTOCEntryRowCache& cache);
    // The exhibit's entries but the placeholder.
    bool CacheExhibitEntries(uint32_t caseId, CTOCEntryRowCache& cache, uint32_t exhibitId);
    // A new entry (without parent) of each exhibit entry, handed to the receiver; false
    // without one.
    bool ForExhibitEntries(uint32_t caseId, ITOCEntryReceiver* receiver, uint32_t exhibitId);
    bool ForAllExhibitEntries(uint32_t caseId, ITOCEntryReceiver* receiver);
    bool ForTranscriptExhibitEntries(uint32_t caseId, ITOCEntryReceiver* receiver, uint32_t transcriptId);
    // The transcript's entries as a tree below its node: an entry waits until its parent is
    // placed; one whose parent is no entry of the transcript is dropped, and entries that
    // name each other end the build. True after a build; false without a node (and, for
    // LoadTree, when the rows cannot be read).
    bool BuildTreeFromCache(CKestrinTranscript* transcript, CTOCEntryRowCache& cache);
    bool LoadTree(uint32_t caseId, CKestrinTranscript* transcript);
    // Every entry below the node, in pre-order; false at the first that cannot be saved (the
    // ones before it stay saved).
    bool SaveTree(uint32_t caseId, CKestrinNode* node);
    bool MoveToTranscript(uint32_t caseId, uint32_t fromTranscript, uint32_t toTranscript);
    // True without a write when the transcript has an entry at the same two points; else
    // under the row's id, or a new one (written back) when that is taken.
    bool InsertRow(CTOCEntryAccessor& row);
    // Under exactly that id: a taken one makes the insert fail.
    bool InsertRowWithId(const CTOCEntryAccessor& row, uint32_t id);
    // An id of 0 is drawn first and given to the entry.
    bool Save(uint32_t caseId, CKestrinTOCEntry* entry);
    // An entry of the same type, transcript, exhibit, action and points.
    bool Exists(uint32_t caseId, const CKestrinTOCEntry* entry);
    // The entries below the node first (pre-order), then the node; at the first that cannot
    // be deleted the step ends with false, keeping the node and those not reached.
    bool DeleteTree(uint32_t caseId, CKestrinTOCEntry* node);
    bool DeleteByTranscript(uint32_t caseId, const CKestrinNode* transcript);
    bool DeleteExhibitEntries(uint32_t caseId, uint32_t exhibitId);
    bool Delete(uint32_t caseId, const CKestrinTOCEntry* entry) { return entry && DeleteById(caseId, entry->ID); }

    // The node, then its first child's subtree, then its next siblings' subtrees.
    static void EnqueueSubtree(std::deque<CKestrinNode*>& queue, CKestrinNode* node);

protected:
    const char* CaseOrder() const override { return " ORDER BY TOCEntryItemID"; }

private:
    bool OpenExhibitEntries(uint32_t caseId, const std::string& condition, uint32_t value,
                            CKestrinCursor<CTOCEntryRow>& cursor);
    // Each of the cursor's entries other than the placeholder handed over; false at an action
    // the entries cannot hold (those before it handed over).
    bool ForRows(CKestrinCursor<CTOCEntryRow>& cursor, const std::function<void(const CTOCEntryAccessor&)>& take);
    // The cursor's entries other than the placeholder into the cache.
    bool FillCache(CKestrinCursor<CTOCEntryRow>& cursor, CTOCEntryRowCache& cache);
    bool ForEntries(uint32_t caseId, ITOCEntryReceiver* receiver, const std::string& condition, uint32_t value);
    static void BuildTree(CKestrinTranscript* transcript, const std::vector<CTOCEntryAccessor>& rows);
};

} // namespace KestrinConv
