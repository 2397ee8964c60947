#pragma once
// What the case, user and group lists share on the screen: the rows shown again from their
// model with the selection kept, the selected rows, and a context menu made from its table.
#include "fileutil/wx/WxDragImage.h"
#include "qvadmin/commands/CAdminContextMenus.h"
#include "qvadmin/views/CDragSelection.h"
#include "qvadmin/views/TListViewModel.h"
#include "qvadmin/wx/base/AdminMenuBar.h"
#include "qvadmin/wx/document/QVListView.h"
#include "qvadmin/wx/views/CDropTarget.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/menu.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace adminlist {

// The rows of a list with virtual rows: the list asks the model's rows for what it draws, so a
// long list costs what its visible rows cost. The selected entries stay selected wherever their
// rows go; the columns grow to show the texts of the rows in view whole.
template <class Entry>
void ShowVirtualRows(QVListView& list, const std::vector<Entry*>& rows, int columns,
                     std::function<std::string(const Entry&, int)> text, std::function<int(const Entry&)> image,
                     std::function<int(const Entry&, int)> cellImage)
{
    std::unordered_set<wxUIntPtr> selected;
    for (long row = list.GetFirstSelected(); row >= 0; row = list.GetNextSelected(row))
        selected.insert(list.RowData(row));
    list.Freeze();
    // The texts come from the model's rows as they stand (they live as long as the list, and
    // hold no entry the cache has let go); a row beyond them (a paint before the next show)
    // shows nothing. The rows' data is the entries as shown, for the selection's next show.
    const std::vector<Entry*>* shown = &rows;
    QVListView::SVirtualRows source;
    source.text = [shown, text](long row, long column) {
        return static_cast<size_t>(row) < shown->size() ? text(*(*shown)[static_cast<size_t>(row)], static_cast<int>(column))
                                                        : std::string();
    };
    source.image = [shown, image](long row) {
        return static_cast<size_t>(row) < shown->size() ? image(*(*shown)[static_cast<size_t>(row)]) : -1;
    };
    if (cellImage)
        source.cellImage = [shown, cellImage](long row, long column) {
            return static_cast<size_t>(row) < shown->size()
                       ? cellImage(*(*shown)[static_cast<size_t>(row)], static_cast<int>(column))
                       : -1;
        };
    std::vector<wxUIntPtr> data;
    data.reserve(rows.size());
    for (const Entry* entry : rows)
        data.push_back(reinterpret_cast<wxUIntPtr>(entry));
    list.SetVirtualRows(std::move(source), std::move(data));
    if (list.GetSelectedItemCount() > 0)
        list.SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    if (!selected.empty())
        for (size_t i = 0; i < rows.size(); ++i)
            if (selected.count(reinterpret_cast<wxUIntPtr>(rows[i])))
                list.Select(static_cast<long>(i), true);
    // Columns grow to show their texts whole (up to a limit), as the other system's narrower
    // font did at the given widths, never shrinking below what the user or the header set:
    // measured are the rows in view (a page at least), each text once.
    const int limit = list.FromDIP(320);
    const long first = std::max(0L, list.GetTopItem());
    const long last = std::min(static_cast<long>(rows.size()), first + std::max(list.GetCountPerPage() + 1, 64));
    std::unordered_map<std::string, int> measured;
    for (int column = 0; column < columns && column < list.GetColumnCount(); ++column) {
        const int pad = list.FromDIP(column == 0 ? 32 : 14);
        int wide = 0;
        for (long row = first; row < last && wide + pad < limit; ++row) {
            const std::string cell = text(*rows[static_cast<size_t>(row)], column);
            auto found = measured.find(cell);
            if (found == measured.end())
                found = measured.emplace(cell, list.GetTextExtent(wxString::FromUTF8(cell)).x).first;
            wide = std::max(wide, found->second);
        }
        const int wanted = std::min(wide + pad, limit);
        if (list.GetColumnWidth(column) < wanted)
            list.SetColumnWidth(column, wanted);
    }
    list.Thaw();
}

// The rows in the model's order: texts per column, the row image, item data the entry.
template <class Entry>
void ShowRows(QVListView& list, const std::vector<Entry*>& rows, int columns,
              const std::function<std::string(const Entry&, int)>& text, const std::function<int(const Entry&)>& image,
              const std::function<int(const Entry&, int)>& cellImage = {})
{
    if (list.HasVirtualRows()) {
        ShowVirtualRows(list, rows, columns, text, image, cellImage);
        return;
    }
    std::set<const void*> selected;
    for (long row = list.GetFirstSelected(); row >= 0; row = list.GetNextSelected(row))
        selected.insert(reinterpret_cast<const void*>(list.GetItemData(row)));
    list.Freeze();
    list.DeleteAllItems();
    // Columns grow to show their texts whole (up to a limit), as the other system's narrower
    // font did at the given widths; they never shrink below what the user or the header set.
    // Measuring is most of a long list's cost: a text is measured once however many rows show
    // it (a user type, an empty cell), and a column already at the limit is not measured again.
    std::vector<int> widest(static_cast<size_t>(columns), 0);
    const int limit = list.FromDIP(320);
    std::vector<int> pads(static_cast<size_t>(columns));
    for (int column = 0; column < columns; ++column)
        pads[static_cast<size_t>(column)] = list.FromDIP(column == 0 ? 32 : 14);
    std::unordered_map<std::string, int> measured;
    auto measure = [&](int column, const std::string& text, const wxString& value) {
        int& wide = widest[static_cast<size_t>(column)];
        if (wide + pads[static_cast<size_t>(column)] >= limit)
            return;
        auto found = measured.find(text);
        if (found == measured.end())
            found = measured.emplace(text, list.GetTextExtent(value).x).first;
        wide = std::max(wide, found->second);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Entry& entry = *rows[i];
        const std::string firstText = text(entry, 0);
        const wxString first = wxString::FromUTF8(firstText);
        measure(0, firstText, first);
        const long row = list.InsertItem(static_cast<long>(i), first, image(entry));
        for (int column = 1; column < columns; ++column) {
            const std::string cellText = text(entry, column);
            const wxString value = wxString::FromUTF8(cellText);
            measure(column, cellText, value);
            list.SetItem(row, column, value);
            if (cellImage) {
                const int cell = cellImage(entry, column);
                if (cell >= 0)
                    list.SetItemColumnImage(row, column, cell);
            }
        }
        list.SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(rows[i]));
        if (selected.count(rows[i]))
            list.Select(row, true);
    }
    for (int column = 0; column < columns && column < list.GetColumnCount(); ++column) {
        const int wanted = std::min(widest[static_cast<size_t>(column)] + pads[static_cast<size_t>(column)], limit);
        if (list.GetColumnWidth(column) < wanted)
            list.SetColumnWidth(column, wanted);
    }
    list.Thaw();
}

// The column's width in pixels of this screen, wide enough for its header (the widths were
// chosen for another system font) and, for the first column, the row image.
inline int ColumnWidth(wxWindow& list, const char* header, int width, int index)
{
    const int text = list.GetTextExtent(wxString::FromUTF8(header)).x + list.FromDIP(28);
    return std::max(list.FromDIP(width + (index == 0 ? 20 : 0)), text);
}

// Puts the entities into the process-wide drag selection and drags them from the list; the drag
// carries only the views' private marker, so that only their drop targets take it. The pointer
// carries the dragged rows (those of the selected rows whose entries are in the selection) as
// the list shows them (DragWithImage).
template <class Entry>
void DragEntities(QVListView& list, const std::vector<Entry*>& modelRows, const std::vector<int>& selectedRows,
                  CEntitySelection entities)
{
    std::vector<int> dragged;
    for (int row : selectedRows)
        if (row >= 0 && row < static_cast<int>(modelRows.size()) && entities.count(modelRows[row]->m_ident))
            dragged.push_back(row);
    GetDragSelection() = std::move(entities);
    CEntityDragData data;
    DragWithImage(data, list, list.DragImage(dragged), wxDrag_AllowMove);
}

inline std::vector<int> SelectedRows(const QVListView& list)
{
    std::vector<int> rows;
    for (long row = list.GetFirstSelected(); row >= 0; row = list.GetNextSelected(row))
        rows.push_back(static_cast<int>(row));
    return rows;
}

inline void PopupContextMenu(wxWindow& window, const SContextMenu& menu, const wxPoint& point)
{
    if (menu.Empty())
        return;
    CMenuPopup items = menu.popup;
    AddAccessKeys(&items);
    std::unique_ptr<wxMenu> popup(MakeMenu(items));
    for (unsigned id : menu.greyed)
        if (popup->FindItem(ToolkitCommandId(id)))
            popup->Enable(ToolkitCommandId(id), false);
    for (unsigned id : menu.checked)
        if (wxMenuItem* item = popup->FindItem(ToolkitCommandId(id))) {
            item->SetCheckable(true);
            item->Check(true);
        }
    window.PopupMenu(popup.get(), point);
}

// The rows of a list loaded afresh, shown once. Whoever sends a list's "loaded" hint sends
// eHintListsChanged right after it, which sorts the rows and shows them: showing the loaded
// rows as well would fill a long list twice. Their show waits for that hint, or, when none
// comes, for the next pass of the event loop.
class CLoadedRows {
public:
    static bool IsLoadedHint(long hint)
    {
        return hint == eHintCasesLoaded || hint == eHintUsersLoaded || hint == eHintGroupsLoaded;
    }
    void Defer(QVListView& list, std::function<void()> showRows)
    {
        if (m_bPending)
            return;
        m_bPending = true;
        // The call goes with the list: a list destroyed first never makes it.
        list.CallAfter([this, showRows = std::move(showRows)] {
            if (Take())
                showRows();
        });
    }
    // Whether a show was waiting; it waits no longer.
    bool Take() { return std::exchange(m_bPending, false); }

private:
    bool m_bPending = false;
};

// The model's answer to a hint: the rows shown again (those of a "loaded" hint with the hint
// that follows), one row made the only selected one, the entity shown in the report pane.
inline void ApplyUpdate(QVListView& list, const SListUpdate& update, const std::function<void()>& showRows,
                        long hint, CLoadedRows& loaded)
{
    if (update.rowsChanged && CLoadedRows::IsLoadedHint(hint))
        loaded.Defer(list, showRows);
    else if (update.rowsChanged) {
        loaded.Take();
        showRows();
    }
    // The row to select is one of the model's rows as they stand.
    if (update.selectOnly >= 0) {
        if (loaded.Take())
            showRows();
        list.SelectOnly(update.selectOnly);
    }
    if (update.show)
        list.ShowEntity(&update.m_show);
}

// A header click: the model sorts, the list takes its column and direction and shows the arrow,
// then the rows again.
template <class Model>
void ClickColumn(QVListView& list, Model& model, int column, const std::function<void()>& showRows)
{
    model.ClickColumn(column);
    list.m_nSortColumn = model.m_nSortColumn;
    list.m_bSortAscending = model.m_bSortAscending;
    list.ClearSortImages();
    list.SetSortImage(list.m_nSortColumn, list.m_bSortAscending);
    showRows();
}

// Where a context-menu event points in the list (a key's menu at the mouse); false when it is
// on no row, where the lists show no menu.
inline bool ContextMenuPoint(QVListView& list, const wxContextMenuEvent& event, wxPoint& point)
{
    const wxPoint screen = event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
    point = list.ScreenToClient(screen);
    // The rows' hit test counts from the rows' own window, below the column header; the menu
    // pops up in the list's coordinates.
    wxWindow* rows = list.RowsWindow();
    int flags = 0;
    return list.HitTest(rows ? rows->ScreenToClient(screen) : point, flags) >= 0;
}

} // namespace adminlist
