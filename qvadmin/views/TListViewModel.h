#pragma once
// The rows of a case, user or group list without the window: pointers to the document's cached
// entries in shown order, the sort column and direction kept in the settings, and the stable
// sort by the list's comparison. The window shows m_rows as they stand after each change.
#include "foundation/LRegKey.h"
#include "qvadmin/document/CAdminDoc.h"

#include <algorithm>
#include <string>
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

    // Negative, 0 or positive; a column the list does not know compares equal, so the stable
    // sort keeps such rows where they stand.
    virtual int Compare(const Entry& a, const Entry& b) const = 0;

    void Sort()
    {
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [this](const Entry* a, const Entry* b) { return Compare(*a, *b) < 0; });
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

    CAdminDoc* GetDocument() const { return m_pDoc; }

    std::vector<Entry*> m_rows;
    int m_nSortColumn = 0;
    bool m_bSortAscending = true;

protected:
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
    // An added entry during a bulk change: in the rows, shown at the bracket's end.
    bool TakeInBulk(Entry* entry)
    {
        if (!m_bBulk)
            return false;
        InsertTop(entry);
        m_bBulkRows = true;
        return true;
    }
    bool m_bBulk = false, m_bBulkRows = false;

public:

protected:
    CAdminDoc* m_pDoc;
    std::string m_strColumnValue, m_strAscendingValue;
};

