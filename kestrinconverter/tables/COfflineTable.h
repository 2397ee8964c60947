#pragma once
// What the two offline tables share (OfflineDocCX for transcripts, OfflineExCX for published
// exhibits): a row says that one item of a case is held offline on one computer, and whether
// that copy is inactive. The questions about one computer's items are answered from a cache of
// that computer's rows, which remembers the case and computer it holds and reloads for others.
#include "kestrinconverter/tables/CKestrinRowTable.h"

#include <map>
#include <memory>
#include <set>

namespace KestrinConv {

// Row: COfflineDocAccessor or COfflineExAccessor; Item: the row's item id (the third column).
template <typename Row>
class COfflineTable : public CKestrinRowTable<Row> {
public:
    using Base = CKestrinRowTable<Row>;
    using Base::Base;

    // The case's rows of the item (every computer).
    bool OpenByItem(uint32_t caseId, uint32_t itemId, CKestrinCursor<Row>& cursor)
    {
        return this->OpenByColumn(caseId, 2, itemId, cursor);
    }
    bool OpenByKey(uint32_t caseId, uint32_t id, CKestrinCursor<Row>& cursor)
    {
        return this->OpenById(caseId, id, cursor);
    }

    // The cache row of the item exists and is active.
    bool IsActive(uint32_t caseId, uint32_t itemId, const std::string& computerName)
    {
        if (!EnsureCache(caseId, computerName))
            return false;
        const auto row = m_cache.find(itemId);
        return row != m_cache.end() && row->second.IsInactive == 0;
    }
    bool HasRow(uint32_t caseId, uint32_t itemId, const std::string& computerName)
    {
        return EnsureCache(caseId, computerName) && m_cache.count(itemId) != 0;
    }
    bool AnyActive(uint32_t caseId, const std::string& computerName)
    {
        if (!EnsureCache(caseId, computerName))
            return false;
        for (const auto& [item, row] : m_cache)
            if (row.IsInactive == 0)
                return true;
        return false;
    }
    // Also true for a computer without rows; false when the rows cannot be read.
    bool NoneInactive(uint32_t caseId, const std::string& computerName)
    {
        if (!EnsureCache(caseId, computerName))
            return false;
        for (const auto& [item, row] : m_cache)
            if (row.IsInactive != 0)
                return false;
        return true;
    }

    // The items with an active row on the computer, in one read of its rows: false when they
    // cannot be read (items then empty).
    bool ActiveItems(uint32_t caseId, const std::string& computerName, std::set<uint32_t>& items)
    {
        items.clear();
        if (!EnsureCache(caseId, computerName))
            return false;
        for (const auto& [item, row] : m_cache)
            if (row.IsInactive == 0)
                items.insert(item);
        return true;
    }

    // Inserts the row unless its item is offline on that computer already; an id taken in the
    // case is replaced by a new one, which the caller's row receives.
    bool AddRow(Row& row)
    {
        {
            CKestrinCursor<Row> cursor(this->Columns());
            if (!OpenOnComputer(row.CaseItemID, row.ComputerName, &ItemOf(row), cursor, true))
                return false;
            if (cursor.MoveNext())
                return true;
        }
        const bool inserted = this->InsertRow(row);
        ResetCache();
        return inserted;
    }
    // Deletes the item's rows on every computer; true also when there were none.
    bool DeleteByItem(uint32_t caseId, uint32_t itemId)
    {
        CKestrinCursor<Row> cursor(this->Columns());
        if (!OpenByItem(caseId, itemId, cursor))
            return false;
        bool deleted = true;
        while (cursor.MoveFirst()) {
            if (!cursor.Delete()) {
                deleted = false;
                break;
            }
        }
        if (cursor.GetLastResult() < 0)
            deleted = false;
        this->Keep(cursor.GetLastResult());
        ResetCache();
        return deleted;
    }
    // Marks the rows of the id inactive: true when one was written.
    bool DeactivateId(uint32_t caseId, uint32_t id)
    {
        CKestrinCursor<Row> cursor(this->Columns());
        if (!OpenByKey(caseId, id, cursor))
            return false;
        bool written = false;
        while (cursor.MoveNext()) {
            cursor.GetRow().IsInactive = 1;
            if (!cursor.SetData())
                break;
            written = true;
        }
        this->Keep(cursor.GetLastResult());
        ResetCache();
        return written;
    }

    void ResetCache()
    {
        m_cache.clear();
        m_cacheFilled = false;
    }
    // The cache holds the rows of the case and computer: kept when it holds them already (and
    // found some), read again otherwise. False when they cannot be read.
    bool EnsureCache(uint32_t caseId, const std::string& computerName)
    {
        if (m_cacheFilled && !m_cache.empty() && m_cacheCase == caseId && m_cacheComputer == computerName)
            return true;
        ResetCache();
        CKestrinCursor<Row> cursor(this->Columns());
        if (!OpenOnComputer(caseId, computerName, nullptr, cursor, false))
            return false;
        while (cursor.MoveNext())
            m_cache.emplace(ItemOf(cursor.GetRow()), cursor.GetRow()); // the first row of an item stays
        if (!this->Keep(cursor.GetLastResult())) {
            m_cache.clear();
            return false;
        }
        m_cacheFilled = true;
        m_cacheCase = caseId;
        m_cacheComputer = computerName;
        return true;
    }

protected:
    static uint32_t& ItemOf(Row& row);
    static uint32_t ItemOf(const Row& row) { return ItemOf(const_cast<Row&>(row)); }

    // The case's rows on the computer (the name bound, so any text selects exactly itself),
    // of one item when given.
    bool OpenOnComputer(uint32_t caseId, const std::string& computerName, const uint32_t* itemId,
                        CKestrinCursor<Row>& cursor, bool updatable)
    {
        std::string format = "SELECT %s FROM %s WHERE CaseItemID = %lu AND ComputerName = ?";
        if (itemId)
            format += std::string(" AND ") + this->Columns()[2].name + " = %lu";
        return this->OpenSelect(format, cursor, updatable, caseId, itemId ? *itemId : 0, 0,
                                {ado::Variant(computerName)});
    }

    // The open iteration of one computer's rows, while one is under way.
    std::unique_ptr<CKestrinCursor<Row>> m_iteration;

private:
    std::map<uint32_t, Row> m_cache;
    bool m_cacheFilled = false;
    uint32_t m_cacheCase = 0;
    std::string m_cacheComputer;
};

template <>
inline uint32_t& COfflineTable<COfflineDocAccessor>::ItemOf(COfflineDocAccessor& row)
{
    return row.TranscriptItemID;
}
template <>
inline uint32_t& COfflineTable<COfflineExAccessor>::ItemOf(COfflineExAccessor& row)
{
    return row.PubExhibitID;
}

} // namespace KestrinConv
