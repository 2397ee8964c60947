/*
 * Converts a transcript's table of contents between the flat item list of its file and rows of the
 * entry table. Writing walks the list once, turns each item's page and line into positions and
 * remembers the id of the latest parent, so the order of the list decides which entry a level-1
 * item belongs to. Reading goes the other way and rebuilds page, line and level from the stored
 * top position and parent id. The display position comes from the caller's callback and is not
 * carried back.
 */
#include "kestrindb/entries/StructureEntries.h"

#include "kestrindb/entries/EntryTblQuerySets.h"
#include "kestrindb/core/IKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <memory>
#include <new>
#include <string>

bool BuildEntriesFrom(const SStructItems& items, unsigned long transcriptId, IKestrinDB* database,
                      pDisplayLocCallback callback, uintptr_t context)
{
    if (!database)
        return false;
    if (!callback) {
        CXLOG_REPORT(CXLOG_ERROR, "pDisplayLocCallback is NULL");
        return false;
    }
    CBasicEntryQuerySet entries(database, nullptr, false);
    // New rows only: the set reads none of the table's rows and reads each insert's id back.
    if (!entries.OpenForInsert()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to open the entry table.");
        return false;
    }
    // All entries or none: a list stopped halfway (a refused row, a killed program) leaves no
    // partial table of contents that a second import would double. One transaction also
    // spares the engine a commit per row.
    database->BeginTransaction();
    int32_t parentId = 0;
    // Every item of the list, however long it is.
    for (const auto& item : items.m_ppItems) {
        if (!item || item->m_nSkip != 0)
            continue;
        // With levels 1, 1, 0, 1 and new ids 10, 11, 12, 13, the parents are 0, 10, 0, 12. A level
        // other than 1 gets no parent.
        const int32_t entryParent = item->m_nLevel == 1 ? parentId : 0;
        // The item holds signed 16-bit numbers, so a page of 40000 sits there as -25536; the cast
        // brings 40000 back. The line keeps just its low 8 bits.
        const unsigned page = static_cast<uint16_t>(item->m_nPage);
        const unsigned line = static_cast<uint16_t>(item->m_nLine) & 0xFFu;
        // Columns 0 and 255 make the entry span its whole line.
        const CTranscriptPoint top(page, line, 0), bottom(page, line, 255);
        uint32_t display = 0;
        // An item dropped here leaves parentId as it was, so it never becomes a parent itself.
        if (!callback(context, transcriptId, top.GetPacked(), display))
            continue;
        entries.m_nType = item->m_nKind;
        entries.m_nTopPos = static_cast<int32_t>(top.GetPacked());
        entries.m_nBottomPos = static_cast<int32_t>(bottom.GetPacked());
        entries.m_nParentId = entries.m_nAction = entryParent;
        entries.m_nTranscriptId = static_cast<int32_t>(transcriptId);
        entries.m_nDocumentId = 0;
        entries.m_strTitle = CString(item->m_pszItemName.c_str());
        entries.m_strMetaData = CString(item->m_pszSecond.c_str());
        entries.m_nDisplayPosition = static_cast<int32_t>(display);
        entries.m_nPleadingId = 0;
        if (!entries.AddNew()) {
            CXLOG_REPORT(CXLOG_ERROR, "Failed to save entry record. Type(" + std::to_string(item->m_nKind) + ") TxId(" +
                                          std::to_string(transcriptId) + ") ParentID(" + std::to_string(entryParent) +
                                          ")");
            entries.Close();
            database->RollbackTransaction();
            return false;
        }
        // This must follow AddNew, which supplies the new id. The second condition lets the first
        // entry written act as parent even when its level is not 0.
        if (item->m_nLevel == 0 || parentId == 0)
            parentId = static_cast<int32_t>(entries.m_nObjectId);
    }
    entries.Close();
    if (!database->CommitTransaction()) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to save the entries of transcript " + std::to_string(transcriptId) + ".");
        return false;
    }
    return true;
}

// A transcript without entries adds nothing and still returns true. If memory runs out midway, the
// items added so far stay in the list.
bool BuildStructItemsFromEntries(SStructItems& items, unsigned long transcriptId, IKestrinDB* database)
{
    CBasicEntryByTranscriptIdQuerySet entries(database, transcriptId);
    if (!entries.Open(false))
        return false;
    if (entries.MoveFirst()) {
        do {
            std::unique_ptr<SStructureItem> item(new (std::nothrow) SStructureItem);
            if (!item) {
                entries.Close();
                return false;
            }
            const CTranscriptPoint top(static_cast<uint32_t>(entries.m_nTopPos));
            // Title and second text are both cut to the same limit, so a long text in the table
            // can come back shorter.
            item->m_pszItemName = txaux::Cut(entries.m_strTitle.str(), txaux::kItemName);
            item->m_pszSecond = txaux::Cut(entries.m_strMetaData.str(), txaux::kItemName);
            // Pages above 32767 turn negative here, which is the form that BuildEntriesFrom reads
            // back as unsigned.
            item->m_nPage = static_cast<int16_t>(top.GetPage());
            item->m_nLine = static_cast<int16_t>(top.GetLine());
            item->m_nKind = static_cast<int16_t>(entries.m_nType);
            item->m_nLevel = entries.m_nParentId != 0 ? 1 : 0;
            items.Add(std::move(item));
        } while (entries.MoveNext());
    }
    entries.Close();
    return true;
}
