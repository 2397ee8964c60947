/*
 * Stores the entries of transcripts' tables of contents and turns flat rows into trees of nodes.
 * Cursors work on CTOCEntryRow and the model on CTOCEntryAccessor; From and To convert between
 * them, and To can refuse a row. The flat loads and the cache go through ForRows, while LoadTree
 * and BuildTreeFromCache collect all rows of a transcript and pass them to BuildTree. SaveTree,
 * MoveToTranscript and DeleteTree run as a batch with a transaction for each row.
 */
#include "kestrinconverter/tables/CTOCEntryTable.h"

#include <functional>
#include <map>
#include <set>

namespace KestrinConv {

// The values are matched by position, here and in To, so a field added to either row type must go
// in at the same place in both lists.
CTOCEntryRow CTOCEntryRow::From(const CTOCEntryAccessor& row)
{
    return CTOCEntryRow{row.dwProjID,    row.dwID,           row.dwEntryType,    row.dwParentsID,
                        row.dwTopRaw,    row.dwBottomRaw,    row.dwTranscriptID, row.dwPubExhibitId,
                        row.nAction,     row.szEntry,        row.szMetaData};
}

// The accessor holds the action in 8 bits. An action of 255 passes; 256 would turn into 0 in the
// cast, so it is refused and the target row is left untouched.
bool CTOCEntryRow::To(CTOCEntryAccessor& row) const
{
    if (nAction > 0xFF)
        return false;
    row = CTOCEntryAccessor{dwProjID,       dwID,           dwEntryType,
                            dwParentsID,    dwTopRaw,       dwBottomRaw,
                            dwTranscriptID, dwPubExhibitId, static_cast<uint8_t>(nAction),
                            szEntry,        szMetaData};
    return true;
}

const KestrinColumnMap<CTOCEntryRow>& CTOCEntryTable::Columns() const
{
    using L = kestrin70::TranscriptTOCEntryCX;
    using R = CTOCEntryRow;
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::dwProjID},
        {L::TOCEntryItemID, &R::dwID},
        {L::EntryTypeID, &R::dwEntryType},
        {L::ParentItemID, &R::dwParentsID},
        {L::TopPoint, &R::dwTopRaw},
        {L::BottomPoint, &R::dwBottomRaw},
        {L::TranscriptItemID, &R::dwTranscriptID},
        {L::PubExhibitID, &R::dwPubExhibitId},
        {L::ActionID, &R::nAction},
        {L::EntryTitle, &R::szEntry, 125},
        {L::MetaData, &R::szMetaData, 255},
    };
    return columns;
}

std::vector<SKestrinForeignKey> CTOCEntryTable::ForeignKeys() const
{
    using L = kestrin70::TranscriptTOCEntryCX;
    return {{"fk_EntryTx", L::TranscriptItemID, kestrin70::TranscriptCX::Name,
             kestrin70::TranscriptCX::TranscriptItemID}};
}

void CTOCEntryTable::DumpRow(std::FILE* file, const CTOCEntryRow& row) const
{
    // The %d format needs an int, so each value is converted; an id above 2147483647 prints as a
    // negative number.
    const auto n = [](uint32_t v) { return static_cast<int>(v); };
    std::fprintf(file, "dwProjID: %d\n", n(row.dwProjID));
    std::fprintf(file, "dwID: %d\n", n(row.dwID));
    std::fprintf(file, "dwEntryType: %d\n", n(row.dwEntryType));
    std::fprintf(file, "dwParentsID: %d\n", n(row.dwParentsID));
    std::fprintf(file, "dwTopRaw: %d\n", n(row.dwTopRaw));
    std::fprintf(file, "dwBottomRaw: %d\n", n(row.dwBottomRaw));
    std::fprintf(file, "dwTranscriptID: %d\n", n(row.dwTranscriptID));
    std::fprintf(file, "dwPubExhibitId: %d\n", n(row.dwPubExhibitId));
    std::fprintf(file, "nAction: %d\n", n(row.nAction));
    std::fprintf(file, "szEntry: %s\n", row.szEntry.c_str());
    std::fprintf(file, "szMetaData: %s\n\n", row.szMetaData.c_str());
}

bool CTOCEntryTable::OpenByTranscript(uint32_t caseId, uint32_t transcriptId, CKestrinCursor<CTOCEntryRow>& cursor)
{
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND TranscriptItemID = %lu ORDER BY TOCEntryItemID",
                      cursor, true, caseId, transcriptId);
}

bool CTOCEntryTable::OpenExhibitEntries(uint32_t caseId, const std::string& condition, uint32_t value,
                                        CKestrinCursor<CTOCEntryRow>& cursor)
{
    // The condition is joined on before OpenSelect composes the text, so a %lu inside it is filled
    // with value, the third number.
    return OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND EntryTypeID = %lu" + condition, cursor, false,
                      caseId, kExhibitEntry, value);
}

// Hands each row except the placeholder to take and stops at the first one that To refuses, with
// kDataOverflow as the result. What was taken before that stays with the taker. The reference
// passed is to one buffer that the next row overwrites, so take must copy what it keeps.
bool CTOCEntryTable::ForRows(CKestrinCursor<CTOCEntryRow>& cursor, const std::function<void(const CTOCEntryAccessor&)>& take)
{
    CTOCEntryAccessor row;
    while (cursor.MoveNext()) {
        if (cursor.GetRow().dwID == 0)
            continue;
        if (!cursor.GetRow().To(row))
            return Keep(kDataOverflow);
        take(row);
    }
    return Keep(cursor.GetLastResult());
}

bool CTOCEntryTable::FillCache(CKestrinCursor<CTOCEntryRow>& cursor, CTOCEntryRowCache& cache)
{
    return ForRows(cursor, [&](const CTOCEntryAccessor& row) { cache.Add(row); });
}

// One query covers the whole case, after which BuildTreeFromCache can serve transcript after
// transcript. LoadTree makes a query for each.
bool CTOCEntryTable::CacheAll(uint32_t caseId, CTOCEntryRowCache& cache)
{
    CKestrinCursor<CTOCEntryRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    return FillCache(cursor, cache);
}

bool CTOCEntryTable::CacheExhibitEntries(uint32_t caseId, CTOCEntryRowCache& cache, uint32_t exhibitId)
{
    CKestrinCursor<CTOCEntryRow> cursor(Columns());
    if (!OpenExhibitEntries(caseId, "  AND PubExhibitID = %lu", exhibitId, cursor))
        return false;
    return FillCache(cursor, cache);
}

bool CTOCEntryTable::ForEntries(uint32_t caseId, ITOCEntryReceiver* receiver, const std::string& condition,
                                uint32_t value)
{
    if (!receiver)
        return false;
    CKestrinCursor<CTOCEntryRow> cursor(Columns());
    if (!OpenExhibitEntries(caseId, condition, value, cursor))
        return false;
    return ForRows(cursor, [&](const CTOCEntryAccessor& row) {
        // The receiver becomes the owner of the entry, which is built without a transcript because
        // it joins no tree here.
        receiver->TakeEntry(std::make_unique<CKestrinTOCEntry>(row, nullptr));
    });
}

bool CTOCEntryTable::LoadAll(uint32_t caseId, CKestrinNode* node)
{
    if (!node)
        return false;
    CKestrinCursor<CTOCEntryRow> cursor(Columns());
    if (!OpenSelect(std::string("SELECT %s FROM %s WHERE CaseItemID = %lu") + CaseOrder(), cursor, false, caseId))
        return false;
    // Each entry goes directly under the node, whatever parent its row names; only BuildTree
    // follows the parent ids.
    return ForRows(cursor, [&](const CTOCEntryAccessor& row) { node->AppendChild(new CKestrinTOCEntry(row, nullptr)); });
}

bool CTOCEntryTable::ForExhibitEntries(uint32_t caseId, ITOCEntryReceiver* receiver, uint32_t exhibitId)
{
    return ForEntries(caseId, receiver, "  AND PubExhibitID = %lu", exhibitId);
}

bool CTOCEntryTable::ForAllExhibitEntries(uint32_t caseId, ITOCEntryReceiver* receiver)
{
    return ForEntries(caseId, receiver, "", 0);
}

bool CTOCEntryTable::ForTranscriptExhibitEntries(uint32_t caseId, ITOCEntryReceiver* receiver,
                                                 uint32_t transcriptId)
{
    return ForEntries(caseId, receiver, "  AND TranscriptItemID = %lu", transcriptId);
}

// Rows may come in any order, so an entry whose parent is still queued goes to the back. With row
// 7 (parent 5) before row 5 (parent 0), 7 is put back, 5 goes under the transcript, and then 7
// finds 5 in the placed map.
void CTOCEntryTable::BuildTree(CKestrinTranscript* transcript, const std::vector<CTOCEntryAccessor>& rows)
{
    std::deque<std::unique_ptr<CKestrinTOCEntry>> queue;
    std::multiset<uint32_t> queuedIds;
    for (const CTOCEntryAccessor& row : rows) {
        queue.push_back(std::make_unique<CKestrinTOCEntry>(row, transcript));
        queuedIds.insert(row.dwID);
    }
    // The entries placed by this build, by id: a parent is found without walking the tree.
    std::map<uint32_t, CKestrinNode*> placed;
    size_t waited = 0; // entries put back since the last one was placed
    // The second test ends the loop once a full round has placed nothing. If 3 and 4 name each
    // other as parents, both are put back, waited reaches 2 with two entries queued, and the loop
    // stops.
    while (!queue.empty() && waited < queue.size()) {
        std::unique_ptr<CKestrinTOCEntry> entry = std::move(queue.front());
        queue.pop_front();
        // Erased by iterator to remove a single copy: erasing by value would take out every entry
        // of that id, and a later find for a duplicate would fail. With its own id gone, an entry
        // that names itself as parent does not wait for itself.
        queuedIds.erase(queuedIds.find(entry->ID));
        const uint32_t parentId = entry->ParentItemID;
        if (parentId != 0 && queuedIds.count(parentId) != 0) {
            // Its parent is still to be placed.
            queuedIds.insert(entry->ID);
            queue.push_back(std::move(entry));
            ++waited;
            continue;
        }
        // Reset even for an entry that is dropped below: its id has left the set, so entries
        // waiting for it can now be decided.
        waited = 0;
        // The plain pointer is kept because entry is empty after release(), while the map still
        // needs the node.
        CKestrinTOCEntry* node = entry.get();
        const auto parent = placed.find(parentId);
        if (parentId == 0) {
            transcript->InsertChildByLocation(entry.release());
        } else if (parent != placed.end()) {
            parent->second->InsertChildByLocation(entry.release());
        } else if (transcript->AddTOCEntry(parentId, node)) {
            // Ownership is given up only after AddTOCEntry has answered true. On false the entry
            // is still held here and is freed on the way out.
            entry.release();
        } else {
            continue; // no such parent: the entry is dropped
        }
        placed.emplace(node->ID, node);
    }
    // What is left names each other as parents: freed with the queue.
}

bool CTOCEntryTable::BuildTreeFromCache(CKestrinTranscript* transcript, CTOCEntryRowCache& cache)
{
    if (!transcript)
        return false;
    std::vector<CTOCEntryAccessor> rows;
    // The search position lives in the cache, so the rows are copied out completely before the
    // build begins.
    for (const CTOCEntryAccessor* row = cache.FindFirst(transcript->ID); row; row = cache.FindNext())
        rows.push_back(*row);
    BuildTree(transcript, rows);
    return true;
}

bool CTOCEntryTable::LoadTree(uint32_t caseId, CKestrinTranscript* transcript)
{
    if (!transcript)
        return false;
    CKestrinCursor<CTOCEntryRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND TranscriptItemID = %lu", cursor, false, caseId,
                    transcript->ID))
        return false;
    std::vector<CTOCEntryAccessor> rows;
    CTOCEntryAccessor row;
    // Nothing is attached to the transcript until all rows have been read and converted, so a
    // failure here leaves its tree as it was.
    while (cursor.MoveNext()) {
        if (cursor.GetRow().dwID == 0)
            continue;
        if (!cursor.GetRow().To(row))
            return Keep(kDataOverflow);
        rows.push_back(row);
    }
    if (!Keep(cursor.GetLastResult()))
        return false;
    BuildTree(transcript, rows);
    return true;
}

// Queues the node, its following siblings and everything below them, each parent before its
// children. For A with child A1 and sibling B the order is A, A1, B.
void CTOCEntryTable::EnqueueSubtree(std::deque<CKestrinNode*>& queue, CKestrinNode* node)
{
    // Depth-first without recursion: a long list of siblings costs no stack.
    std::vector<CKestrinNode*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        CKestrinNode* n = pending.back();
        pending.pop_back();
        queue.push_back(n);
        // Pushed before the child, so that the sibling is popped only after the child's whole
        // subtree.
        if (n->Next)
            pending.push_back(n->Next);
        if (n->FirstChild)
            pending.push_back(n->FirstChild);
    }
}

bool CTOCEntryTable::SaveTree(uint32_t caseId, CKestrinNode* node)
{
    if (!node)
        return false;
    std::deque<CKestrinNode*> queue;
    // Starting at the first child leaves the node itself unsaved. As parents come first in the
    // queue, a parent has its id before its children are saved.
    EnqueueSubtree(queue, node->FirstChild);
    return InBatch([&] {
        for (CKestrinNode* n : queue) {
            // Nodes of another kind are passed over, but entries below them are in the queue and
            // still get saved.
            auto* entry = n->Kind == CKestrinNode::kTOCEntry ? dynamic_cast<CKestrinTOCEntry*>(n) : nullptr;
            if (entry && !InTransaction([&] { return Save(caseId, entry); }))
                return false;
        }
        return true;
    });
}

bool CTOCEntryTable::MoveToTranscript(uint32_t caseId, uint32_t fromTranscript, uint32_t toTranscript)
{
    return InBatch([&] {
        CKestrinCursor<CTOCEntryRow> cursor(Columns());
        if (!OpenByTranscript(caseId, fromTranscript, cursor))
            return false;
        while (cursor.MoveNext()) {
            // Only the transcript changes. Ids and parent ids stay, so entries moved together
            // still refer to each other.
            cursor.GetRow().dwTranscriptID = toTranscript;
            // A row that cannot be moved leaves those moved before it, on every engine.
            if (!InTransaction([&] { return cursor.SetData(); }))
                return Keep(cursor.GetLastResult());
        }
        return Keep(cursor.GetLastResult());
    });
}

// An entry with the same case, transcript, top and bottom counts as present, whatever its type or
// title. The answer is then true, with nothing written and row.dwID left as the caller set it.
bool CTOCEntryTable::InsertRow(CTOCEntryAccessor& row)
{
    {
        CKestrinCursor<CTOCEntryRow> cursor(Columns());
        const std::string format = "SELECT %s FROM %s WHERE CaseItemID = " + std::to_string(row.dwProjID) +
                                   " AND TranscriptItemID = %lu AND TopPoint = %lu AND BottomPoint = %lu";
        if (!OpenSelect(format, cursor, false, row.dwTranscriptID, row.dwTopRaw, row.dwBottomRaw))
            return false;
        if (cursor.MoveNext())
            return true;
        if (!Keep(cursor.GetLastResult()))
            return false;
    }
    CTOCEntryRow stored = CTOCEntryRow::From(row);
    // The base class must be named, because the InsertRow of this class hides the inherited one
    // and takes a different row type.
    if (!CKestrinRowTable::InsertRow(stored))
        return false;
    row.dwID = stored.dwID;
    return true;
}

bool CTOCEntryTable::InsertRowWithId(const CTOCEntryAccessor& row, uint32_t id)
{
    CKestrinCursor<CTOCEntryRow> cursor(Columns());
    if (!OpenById(row.dwProjID, id, cursor))
        return false;
    // The cursor is opened only to insert through it. The id given replaces the one copied from
    // the row, and the caller's row does not change.
    cursor.GetRow() = CTOCEntryRow::From(row);
    cursor.GetRow().dwID = id;
    return Keep(cursor.Insert() ? S_OK : cursor.GetLastResult());
}

bool CTOCEntryTable::Save(uint32_t caseId, CKestrinTOCEntry* entry)
{
    if (!entry)
        return false;
    CTOCEntryAccessor row;
    entry->ToRecord(row);
    CTOCEntryRow stored = CTOCEntryRow::From(row);
    // Unlike InsertRow, this does not look for another entry at the same place in the transcript.
    if (!SaveRow(caseId, stored))
        return false;
    entry->ID = stored.dwID;
    return true;
}

bool CTOCEntryTable::Exists(uint32_t caseId, const CKestrinTOCEntry* entry)
{
    if (!entry)
        return false;
    CKestrinCursor<CTOCEntryRow> cursor(Columns());
    // Compares type, transcript, exhibit, action and both positions, but not id, parent, title or
    // metadata, so the same entry stored under another id is found. OpenSelect fills three
    // numbers, so the others are written into the format as digits.
    const std::string format =
        "SELECT %s FROM %s WHERE CaseItemID = " + std::to_string(caseId) + " AND EntryTypeID = %lu" +
        " AND TranscriptItemID = %lu AND PubExhibitID = %lu AND ActionID = " + std::to_string(entry->Action) +
        " AND TopPoint = " + std::to_string(entry->Top.GetPacked()) +
        " AND BottomPoint = " + std::to_string(entry->Bottom.GetPacked());
    const bool found = OpenSelect(format, cursor, false, entry->Type, entry->TranscriptItemID, entry->PubExhibitID) &&
                       cursor.MoveNext();
    Keep(cursor.GetLastResult());
    return found;
}

bool CTOCEntryTable::DeleteTree(uint32_t caseId, CKestrinTOCEntry* node)
{
    if (!node)
        return false;
    std::deque<CKestrinNode*> queue;
    // Begins at the first child because EnqueueSubtree also follows siblings: given the node
    // itself, it would queue the entries after it for deletion.
    EnqueueSubtree(queue, node->FirstChild);
    return InBatch([&] {
        for (CKestrinNode* n : queue)
            if (!InTransaction([&] { return DeleteById(caseId, n->ID); }))
                return false;
        // The node's own row goes last, so it is still there when deleting a descendant fails. The
        // nodes in memory are not touched.
        return InTransaction([&] { return DeleteById(caseId, node->ID); });
    });
}

bool CTOCEntryTable::DeleteByTranscript(uint32_t caseId, const CKestrinNode* transcript)
{
    // Column 6 is TranscriptItemID, counted from 0 in Columns(), so a change of order there must
    // be matched here.
    return transcript && DeleteByColumn(caseId, 6, transcript->ID);
}

bool CTOCEntryTable::DeleteExhibitEntries(uint32_t caseId, uint32_t exhibitId)
{
    CKestrinCursor<CTOCEntryRow> cursor(Columns());
    // Opened updatable, because DeleteAll removes the rows through this cursor. The type test
    // keeps entries of other types, even with the same PubExhibitID.
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu AND EntryTypeID = %lu  AND PubExhibitID = %lu", cursor,
                    true, caseId, kExhibitEntry, exhibitId))
        return false;
    return DeleteAll(cursor);
}

} // namespace KestrinConv
