/*
 * Carries the engine's calls over to the case database's delegate and to the index-file functions.
 * A call that takes a documents set first unwraps it to the case database's own rows, and fails if
 * the set is of another kind. Result codes pass through by number. The exception is the list of
 * live ids, which is fetched as a plain vector and written here as encoded rows into a lookup
 * table.
 */
#include "wordindex/tables/CCaseSearchClientDBDelegate.h"

#include "platform/devkitcx/CCXLogger.h"
#include "wordindex/files/CCreateSearchFiles.h"
#include "wordindex/indexing/CCreateSearchDB.h"

#include <algorithm>
#include <vector>

// Only sets of the type CreateDocumentsTableSet makes can be unwrapped. A set of another type is
// logged and gives null; a null set gives null without a log entry. Callers must test the result
// before handing it on.
CQVDBWIDocumentsTableSet* CCaseSearchClientDBDelegate::RowsOf(IDocumentsTableSet* set)
{
    auto* own = dynamic_cast<CCaseDocumentsTableSet*>(set);
    if (!own && set)
        CXLOG_REPORT(CXLOG_ERROR, "CCaseSearchClientDBDelegate: a documents set of another delegate was given");
    return own ? &own->Rows() : nullptr;
}

ESCResult CCaseSearchClientDBDelegate::Open(const std::string& mainFolder, bool create)
{
    // The code is cast by value, here and in the other calls that return ESCResult, so the case
    // delegate's results must keep the same numbers as ESCResult.
    return static_cast<ESCResult>(m_delegate.Open(mainFolder, create));
}

ESCResult CCaseSearchClientDBDelegate::GetActiveBuildID(uint32_t& build, uint32_t& wordWheelBuild, uint32_t& status,
                                                        bool create)
{
    return static_cast<ESCResult>(m_delegate.GetActiveBuildID(build, wordWheelBuild, status, create));
}

ESCResult CCaseSearchClientDBDelegate::GetMajorVersion(uint32_t& version)
{
    return static_cast<ESCResult>(m_delegate.GetMajorVersion(version));
}

ESCResult CCaseSearchClientDBDelegate::GetMinorVersion(uint32_t& version)
{
    return static_cast<ESCResult>(m_delegate.GetMinorVersion(version));
}

// Fetches every id of the kind before touching the table, so a failed query leaves the table as it
// was.
bool CCaseSearchClientDBDelegate::GetLocalIds(uint32_t type, TLookupTable<SLookDocIdRow>& table)
{
    std::vector<uint32_t> ids;
    if (!m_delegate.GetLocalIds(type, ids))
        return false;
    // True here does not mean that the table is open: a kind without ids never reaches the
    // temporary file.
    if (ids.empty())
        return true;
    std::string name;
    if (table.GetTempName(name).empty() || !table.OpenAppend(name, true))
        return false;
    // The rows go in writes of many rows each, not a system call a row: a case lists all its
    // documents of a kind here at every synchronisation.
    constexpr size_t kRowsAWrite = 8192;
    constexpr size_t kRowSize = TLookupTable<SLookDocIdRow>::kRowSize;
    // Sized for the largest write, or for all ids when they are fewer than that. 20000 ids take a
    // buffer of 8192 rows and go out in writes of 8192, 8192 and 3616 rows.
    std::vector<uint8_t> bytes(std::min(ids.size(), kRowsAWrite) * kRowSize);
    SLookDocIdRow row;
    // Every row has the same kind, so it is set once and only the local id changes in the loop.
    // The column is 16 bits wide, so a type must fit in it.
    row.docType = static_cast<uint16_t>(type);
    for (size_t first = 0; first < ids.size(); first += kRowsAWrite) {
        const size_t n = std::min(kRowsAWrite, ids.size() - first);
        for (size_t i = 0; i < n; ++i) {
            row.localId = ids[first + i];
            // Rows are packed end to end at kRowSize, the encoded size, which need not be the size
            // of the struct in memory.
            TRowCodec<SLookDocIdRow>::Encode(row, bytes.data() + i * kRowSize);
        }
        // Counted from n, not from the buffer's size, so the shorter last write does not repeat
        // rows left from the write before.
        const auto count = static_cast<uint32_t>(n * kRowSize);
        // A short write counts as a failure, and the table is then not reopened for reading.
        if (table.Write(bytes.data(), count) != count)
            return false;
    }
    return table.ReopenRead();
}

bool CCaseSearchClientDBDelegate::UpdateDocumentsStatus(IDocumentsTableSet* set)
{
    // No set, or a set without rows, is success with nothing to update. This comes before the
    // unwrapping, so an empty set passes whatever its type; otherwise MoveFirst has put the set on
    // its first row.
    if (!set || !set->MoveFirst())
        return true;
    CQVDBWIDocumentsTableSet* rows = RowsOf(set);
    return rows && m_delegate.UpdateDocumentsStatus(rows);
}

bool CCaseSearchClientDBDelegate::OpenDocumentsToIndex(IDocumentsTableSet* set, bool includeIndexed)
{
    // In the calls that return bool, a set that cannot be unwrapped gives false and the case
    // delegate is not asked.
    CQVDBWIDocumentsTableSet* rows = RowsOf(set);
    return rows && m_delegate.OpenDocumentsToIndex(rows, includeIndexed);
}

bool CCaseSearchClientDBDelegate::GetRealtimeFilesToIndex(IDocumentsTableSet* set)
{
    CQVDBWIDocumentsTableSet* rows = RowsOf(set);
    return rows && m_delegate.GetRealtimeFilesToIndex(rows);
}

bool CCaseSearchClientDBDelegate::GetRemovedDocuments(IDocumentsTableSet* set, std::set<uint32_t>& docIds)
{
    CQVDBWIDocumentsTableSet* rows = RowsOf(set);
    return rows && m_delegate.GetRemovedDocuments(rows, docIds);
}

bool CCaseSearchClientDBDelegate::OpenLiveDocumentsByType(IDocumentsTableSet* set)
{
    CQVDBWIDocumentsTableSet* rows = RowsOf(set);
    return rows && m_delegate.OpenLiveDocumentsByType(rows);
}

ESCResult CCaseSearchClientDBDelegate::OpenIndexedDocument(IDocumentsTableSet* set, uint32_t type, uint32_t id)
{
    CQVDBWIDocumentsTableSet* rows = RowsOf(set);
    // A set that cannot be unwrapped is reported as a failed query, the same answer as in the
    // other calls here that open a set and return a code.
    return rows ? static_cast<ESCResult>(m_delegate.OpenIndexedDocument(rows, type, id)) : ESCR_DB_QUERY_FAILED;
}

ESCResult CCaseSearchClientDBDelegate::OpenDocumentFilter(IDocumentsTableSet* set, uint32_t ignored,
                                                          const uint32_t* groupId, const uint32_t* type, uint32_t kinds,
                                                          uint32_t coveredKinds, const SDocumentFilterLists* filter)
{
    CQVDBWIDocumentsTableSet* rows = RowsOf(set);
    if (!rows)
        return ESCR_DB_QUERY_FAILED;
    // The client narrows the rows by its content restriction lists itself. A search of the
    // whole case with lists in use could form no statement (the case's filter takes them only
    // with a group or a type), so there the lists do not count and the whole case's rows come.
    const bool listsInUse = filter && filter->InUse() && (groupId || type);
    // The case delegate learns only whether the lists count, not what they hold. With lists in use
    // and a type given the flag is true; with neither group nor type, or with a null filter, it is
    // false.
    return static_cast<ESCResult>(
        m_delegate.OpenDocumentFilter(rows, ignored, groupId, type, kinds, coveredKinds, listsInUse));
}

ESCResult CCaseSearchClientDBDelegate::OpenAllDocuments(IDocumentsTableSet* set)
{
    CQVDBWIDocumentsTableSet* rows = RowsOf(set);
    return rows ? static_cast<ESCResult>(m_delegate.OpenAllDocuments(rows)) : ESCR_DB_QUERY_FAILED;
}

bool CCaseSearchClientDBDelegate::CreateIndexFiles(const std::string& buildFolder)
{
    // This and the three calls below work from folder paths alone and do not go through
    // m_delegate.
    return CCreateSearchFiles::CreateIndexFiles(buildFolder);
}

bool CCaseSearchClientDBDelegate::CreateBuildIndexFiles(const std::string& sourceFolder,
                                                        const std::string& targetFolder, int rebuild)
{
    return CCreateSearchDB::CreateBuildIndexFiles(sourceFolder, targetFolder, rebuild);
}

bool CCaseSearchClientDBDelegate::DeleteIndexFolder(const std::string& folder)
{
    return CCreateSearchFiles::DeleteIndexFolder(folder);
}

bool CCaseSearchClientDBDelegate::DeleteFolderTree(const std::string& folder)
{
    return CCreateSearchDB::DeleteFolderTree(folder);
}
