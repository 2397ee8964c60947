#pragma once
// The rows of a case, user or group list without the window: pointers to the document's cached
// entries in shown order, the sort column and direction kept in the settings, and the stable
// sort by the list's comparison. The window shows m_rows as they stand after each change.
#include "fileutil/progress/IUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "qvadmin/document/CAdminDoc.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a list's update asks of its window besides showing the rows again.
struct SListUpdate {
    bool rowsChanged = false;   // m_rows changed (order, content or texts)
    int selectOnly = -1;        // the row to make the only selected one
    bool show = false;          // show m_show in the report pane
    CEntity m_show;
};

template <class Entry>
class TListViewModel {
public:
    // Reads the sort column and direction (ascending only for exactly 1) under the settings key.
    TListViewModel(CAdminDoc* doc, const char* columnValue, const char* ascendingValue)
        : m_pDoc(doc), m_strColumnValue(columnValue), m_strAscendingValue(ascendingValue)
    {
        QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, false, true);
        m_nSortColumn = key.ReadInt(columnValue, 0);
        m_bSortAscending = key.ReadInt(ascendingValue, 1) == 1;
    }
    virtual ~TListViewModel() = default;
    TListViewModel(const TListViewModel&) = delete;
    TListViewModel& operator=(const TListViewModel&) = delete;

    // Writes the sort column and direction back (1 or 0); the window calls it when it closes.
    void SaveSortSettings() const
    {
        QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true);
        key.WriteInt(m_strColumnValue.c_str(), m_nSortColumn);
        key.WriteInt(m_strAscendingValue.c_str(), m_bSortAscending ? 1 : 0);
    }

    // Appends the entry's sort key: the rows stand in the byte order of their keys, made once
    // per row for each sort; with SortReversed the keys run the other way. Rows with equal keys
    // keep their order either way (a column the list does not know adds nothing).
    virtual void SortKey(const Entry& entry, std::string& key) const = 0;
    virtual bool SortReversed() const { return !m_bSortAscending; }
    // Whether the list shows a cached entry (every one unless the list leaves some out).
    virtual bool IsShown(const Entry& entry) const { return true; }

    void Sort()
    {
        if (m_rows.size() < 2)
            return;
        // All keys in one buffer; each row carries its key's first eight bytes as a number,
        // which decides most comparisons without reaching the buffer.
        struct SKeyed {
            uint64_t head;
            size_t offset, length;
            Entry* entry;
        };
        std::string keys;
        keys.reserve(m_rows.size() * 16);
        std::vector<SKeyed> keyed(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i) {
            SKeyed& row = keyed[i];
            row.offset = keys.size();
            SortKey(*m_rows[i], keys);
            row.length = keys.size() - row.offset;
            row.head = 0;
            for (size_t b = 0; b < 8; ++b)
                row.head = (row.head << 8) | (b < row.length ? static_cast<unsigned char>(keys[row.offset + b]) : 0u);
            row.entry = m_rows[i];
        }
        // A shorter key pads its head with zero bytes: heads that differ order as their keys do.
        auto less = [&keys](const SKeyed& a, const SKeyed& b) {
            if (a.head != b.head)
                return a.head < b.head;
            return std::string_view(keys.data() + a.offset, a.length) <
                   std::string_view(keys.data() + b.offset, b.length);
        };
        const bool reversed = SortReversed();
        auto before = [&less, reversed](const SKeyed& a, const SKeyed& b) { return reversed ? less(b, a) : less(a, b); };
        // Rows already in order (the sort after the first fill, a change that moves no row)
        // are left as they stand, as the stable sort would leave them.
        if (std::is_sorted(keyed.begin(), keyed.end(), before))
            return;
        std::stable_sort(keyed.begin(), keyed.end(), before);
        for (size_t i = 0; i < keyed.size(); ++i)
            m_rows[i] = keyed[i].entry;
    }
    // A click on the sort column reverses the direction, on another column sorts by it
    // ascending; the rows are sorted again.
    void ClickColumn(int column)
    {
        if (column == m_nSortColumn)
            m_bSortAscending = !m_bSortAscending;
        else {
            m_nSortColumn = column;
            m_bSortAscending = true;
        }
        Sort();
    }

    int Find(const void* entry) const
    {
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == entry)
                return static_cast<int>(i);
        return -1;
    }
    // The row of the cached entry with that identifier; -1 when none.
    int FindIdent(const QVFC::LIdent& id) const
    {
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i]->m_ident == id)
                return static_cast<int>(i);
        return -1;
    }
    bool Remove(const void* entry)
    {
        const int row = Find(entry);
        if (row < 0)
            return false;
        m_rows.erase(m_rows.begin() + row);
        return true;
    }
    // A removed entry leaves the rows; when it is the one shown, the report pane shows nothing.
    void RemoveEntry(const Entry* entry, int kind, const CEntity& shown, SListUpdate& update)
    {
        update.rowsChanged = Remove(entry);
        if (shown.m_nType == kind && shown.m_id == entry->m_ident) {
            update.show = true;
            update.m_show = CEntity();
        }
    }
    // The row to select alone for the entity of a selection hint.
    void SelectHinted(const void* object, SListUpdate& update) const
    {
        if (object)
            update.selectOnly = FindIdent(static_cast<const CEntity*>(object)->m_id);
    }
    void InsertTop(Entry* entry)
    {
        if (Find(entry) < 0)
            m_rows.insert(m_rows.begin(), entry);
    }
    // The entries of the selected rows that exist, in the selection's order.
    std::vector<Entry*> SelectedEntries(const std::vector<int>& selectedRows) const
    {
        std::vector<Entry*> entries;
        entries.reserve(selectedRows.size());
        for (int row : selectedRows)
            if (row >= 0 && row < static_cast<int>(m_rows.size()))
                entries.push_back(m_rows[row]);
        return entries;
    }

    CAdminDoc* GetDocument() const { return m_pDoc; }

    std::vector<Entry*> m_rows;
    int m_nSortColumn = 0;
    bool m_bSortAscending = true;

protected:
    // The hints every list takes alike: the bracket of a bulk change (BulkHint) and the lists'
    // change, which sorts the rows again (Resort). Answers whether the hint was one of them.
    bool SharedHint(long hint, SListUpdate& update)
    {
        if (BulkHint(hint, update))
            return true;
        if (hint != eHintListsChanged)
            return false;
        Resort(update);
        return true;
    }
    // The loaded hint: the rows are the document's cached entries that the list shows, in the
    // cache's order.
    template <class Map> void FillRows(Map CAdminDoc::*cached, SListUpdate& update)
    {
        m_rows.clear();
        if (m_pDoc) {
            Map& entries = m_pDoc->*cached;
            m_rows.reserve(entries.size());
            for (auto& [id, entry] : entries)
                if (IsShown(entry))
                    m_rows.push_back(&entry);
        }
        update.rowsChanged = true;
    }
    // A change that may move rows (a changed entry, the lists' change): sorted and shown, or
    // during a bulk change with the rest at its end.
    void Resort(SListUpdate& update)
    {
        if (DeferInBulk())
            return;
        Sort();
        update.rowsChanged = true;
    }
    // An added entry outside a bulk change: at the top when the list shows it, then the rows
    // sorted and shown.
    void ShowAdded(Entry* entry, SListUpdate& update)
    {
        if (IsShown(*entry))
            InsertTop(entry);
        Sort();
        update.rowsChanged = true;
    }
    // After "Add to …": when the entities joined, the views hear the end of the bulk change.
    bool AddedToShown(bool added) const
    {
        if (added && m_pDoc)
            m_pDoc->UpdateAllViews(nullptr, eHintBulkChangeEnded);
        return added;
    }
    // A Delete's question (No the default); true on Yes, false without UI services.
    static bool ConfirmDelete(const std::string& question, unsigned helpId)
    {
        IUIServices* ui = GetUIServices();
        return ui && ui->MessageBox(question, XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2, helpId) == XID_YES;
    }
    // The bracket of a bulk change: true while rows are taken without being shown. Answers
    // whether the hint was one of the bracket's; at its end the rows are sorted and shown once.
    bool BulkHint(long hint, SListUpdate& update)
    {
        if (hint == eHintBulkChangeBegun) {
            m_bBulk = true;
            return true;
        }
        if (hint == eHintBulkChangeEnded && m_bBulk) {
            m_bBulk = false;
            if (m_bBulkRows) {
                m_bBulkRows = false;
                Sort();
                update.rowsChanged = true;
            }
            return true;
        }
        return false;
    }
    // An added entry that the list shows, during a bulk change: in the rows, shown at the
    // bracket's end.
    bool TakeInBulk(Entry* entry)
    {
        if (!m_bBulk || !IsShown(*entry))
            return false;
        InsertTop(entry);
        m_bBulkRows = true;
        return true;
    }
    // A changed, removed or re-sorted row during a bulk change: shown with the rest at the
    // bracket's end, so that a merge of many changes fills the list once, not once a change.
    bool DeferInBulk()
    {
        if (!m_bBulk)
            return false;
        m_bBulkRows = true;
        return true;
    }
    void RemoveEntryInBulk(const Entry* entry, int kind, const CEntity& shown, SListUpdate& update)
    {
        RemoveEntry(entry, kind, shown, update);
        if (update.rowsChanged && DeferInBulk())
            update.rowsChanged = false;
    }
    bool m_bBulk = false, m_bBulkRows = false;
    CAdminDoc* m_pDoc;
    std::string m_strColumnValue, m_strAscendingValue;
};

