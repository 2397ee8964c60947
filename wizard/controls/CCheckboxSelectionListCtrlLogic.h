#pragma once
// The check-box selection list without its window: the rows (texts per column, item data,
// image), the ticks the list keeps itself apart from the list's own selection (1 selected, 2
// indeterminate; a row without an entry is not selected), the focused row, the columns, and
// what a click, a double click and a change of focus do. The window
// (wizard/wx/controls/CCheckboxSelectionListCtrlEx.h) shows the rows and forwards clicks; it hears of
// every change through ICheckboxListView.
//
// Ticks follow their rows: an insert shifts the entries after it, a delete drops its own and
// shifts the rest (the list this comes from kept them by row number alone, so a tick moved to
// another row).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the list tells its window and, through it, its parent.
class ICheckboxListView {
public:
    virtual ~ICheckboxListView() = default;
    // Rows, texts or ticks changed: row −1 means all (repaint the whole list).
    virtual void InvalidateRows(int row) { (void)row; }
    // Columns were added, removed or relabelled.
    virtual void ColumnsChanged() {}
    // The header's check box changed state or enabling.
    virtual void HeaderChanged() {}
    // Sent to the parent: a row (−1: all rows) was ticked (1) or cleared (0).
    virtual void SelectionChanged(int row, int newState) { (void)row, (void)newState; }
    // Queued to the parent after every click, whether or not a row was hit.
    virtual void Clicked() {}
    // Queued to the parent: a cell was double-clicked.
    virtual void DoubleClicked(int row, int column) { (void)row, (void)column; }
};

class CCheckboxSelectionListCtrlLogic {
public:
    enum : uint8_t { kSelected = 1, kIndeterminate = 2 };
    // The system colours a cell is painted in.
    enum class EColour { Window, WindowText, Highlight, HighlightText, BtnFace };
    // How a check cell's box is drawn.
    enum class EBox { Unchecked, Checked, Mixed };
    struct SCheckCell {
        EBox box = EBox::Unchecked;
        bool dim = false; // disabled look (the control disabled or read-only)
        EColour background = EColour::Window;
    };
    struct STextCell {
        bool ownDraw = false; // false: the list's default painting
        EColour background = EColour::Window;
        EColour text = EColour::WindowText;
    };
    struct SRow {
        std::vector<std::string> texts; // by column
        intptr_t data = 0;              // the item data (lParam)
        int image = -1;
    };
    struct SColumn {
        std::string label;
        int width = 0;
    };

    CCheckboxSelectionListCtrlLogic() = default;
    virtual ~CCheckboxSelectionListCtrlLogic() = default;
    CCheckboxSelectionListCtrlLogic(const CCheckboxSelectionListCtrlLogic&) = delete;
    CCheckboxSelectionListCtrlLogic& operator=(const CCheckboxSelectionListCtrlLogic&) = delete;

    void SetView(ICheckboxListView* view) { m_pView = view; }

    // ---- rows (the list view's own items) ----
    int GetItemCount() const { return int(m_rows.size()); }
    // Inserts a row at the index (clamped to the end) with column 0's text; answers its index.
    int InsertItem(int row, const std::string& text, intptr_t data = 0, int image = -1);
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    intptr_t GetItemData(int row) const;
    bool SetItemData(int row, intptr_t data);
    int GetImage(int row) const;
    const SRow* Row(int row) const;

    // ---- columns ----
    int GetColumnCount() const { return int(m_columns.size()); }
    const std::vector<SColumn>& Columns() const { return m_columns; }
    bool DeleteColumn(int column);

    // ---- the operations of the list ----
    virtual bool GetCommonSelection(bool& state) const;
    virtual bool IsNoneSelected() const;
    virtual bool IsItemSelected(int row) const;
    virtual bool SelectItem(int row, bool select);
    virtual void SetItemIndeterminate(int row);
    virtual int SelectAll();
    virtual void DeselectAll();
    virtual bool IsItemSelectable(int row) const;
    virtual int GetItemImage(int row) const;
    virtual void Refresh();
    // Inserts the column at the index of the columns added so far.
    virtual bool AddColumn(const SColumn& column);
    virtual bool SetCheckColumn(int column, bool headerBitmap);
    virtual void SetHighlightFocused(bool on) { m_bHighlightFocused = on; }
    virtual int GetFocusedItem() const { return m_nFocused; }
    virtual void SetFocusedItem(int row) { m_nFocused = row; }
    // The check column's header shows the check glyph (bitmap 694), alone or beside its text.
    virtual void SetCheckHeaderBitmap(bool bitmapOnly);
    virtual void SetReadOnly(bool on);
    virtual void NotifySelectionChanged(int row, bool selected);
    // True: a toggle repaints the whole list, false only the toggled cell.
    virtual bool NeedsFullRedraw() const { return true; }

    // The entry of a row: 0 none, 1 selected, 2 indeterminate.
    int GetItemTriState(int row) const;
    SCheckCell CheckCell(int row) const;
    virtual STextCell TextCell(int row, int column) const;

    // ---- what the person does; the window passes the row hit (−1 none) and the click's x in
    // the list's client coordinates (scrolled: from the left edge of column 0) ----
    void OnClick(int hitRow, int x);
    void OnDblClick(int row, int column);
    void OnFocusChanged(bool hasFocus);

    // ---- state the window reads ----
    int CheckColumn() const { return m_nCheckColumn; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool HighlightsFocused() const { return m_bHighlightFocused; }
    bool HasFocus() const { return m_bHasFocus; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled);
    bool ClicksAnywhere() const { return m_bClickAnywhere; }
    void SetClickAnywhere(bool on) { m_bClickAnywhere = on; }
    bool HeaderShowsBitmap() const { return m_bHeaderBitmap; }
    bool HeaderBitmapOnly() const { return m_bHeaderBitmapOnly; }
    void SetColumnWidth(int column, int width);
    void SetColumnText(int column, const std::string& label);

protected:
    ICheckboxListView* View() const { return m_pView; }
    std::vector<SRow>& Rows() { return m_rows; }
    const std::map<int, uint8_t>& Entries() const { return m_selection; }

private:
    std::vector<SRow> m_rows;
    std::vector<SColumn> m_columns;
    std::map<int, uint8_t> m_selection;
    int m_nColumnCount = -1;
    int m_nCheckColumn = -1;
    bool m_bHighlightFocused = true;
    int m_nFocused = -1;
    bool m_bClickAnywhere = true;
    bool m_bReadOnly = false;
    bool m_bEnabled = true;
    bool m_bHasFocus = false;
    bool m_bHeaderBitmap = false;
    bool m_bHeaderBitmapOnly = false;
    ICheckboxListView* m_pView = nullptr;
};
