#pragma once
// The report list every case, user and group list derives from: item images of strip 145, the
// sort arrow in the sorted column's header, rows found by their item data, and the link to the
// repository window's shown entity. Made with virtual rows, the list holds no rows of its own:
// it asks for the texts and images of the rows it draws (SetVirtualRows), so that a long list
// costs what its visible rows cost.
#include "qvadmin/base/IAdminView.h"
#include "qvadmin/document/CEntity.h"

#include <wx/bitmap.h>
#include <wx/listctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QVListView : public wxListView, public IAdminView {
public:
    QVListView(wxWindow* parent, wxWindowID id = wxID_ANY, bool virtualRows = false);
    ~QVListView() override;

    // What a list with virtual rows shows of row and column, asked as the rows are drawn; the
    // row counts from 0 and is below the number of rows given with them.
    struct SVirtualRows {
        std::function<std::string(long row, long column)> text;
        std::function<int(long row)> image;
        std::function<int(long row, long column)> cellImage; // none: no images in other columns
    };
    bool HasVirtualRows() const { return m_bVirtual; }
    // The rows of a list made with virtual rows, one a row of data (the item data of the rows as
    // shown, what their entries were when they were given): those drawn are asked for anew.
    void SetVirtualRows(SVirtualRows rows, std::vector<wxUIntPtr> data);
    // The row's item data, a virtual row's from its rows; 0 for none.
    wxUIntPtr RowData(long row) const;

    // The framework's initial update: the image lists and the list's extended styles.
    virtual void OnInitialUpdate();
    // The default update repaints the list.
    void OnUpdate(IAdminView* sender, long hint, const void* object) override;

    // The image list cells draw from (DrawCellImage); none by default.
    virtual wxImageList* GetCellImageList() { return nullptr; }
    // No list of this program hooks into this; kept for derived lists.
    virtual void OnListHook(int, int) {}

    // The first row whose item data equals data; -1 when none.
    long FindItemByData(wxUIntPtr data) const;
    // Every row that carries item data is deselected but row, which is selected.
    void SelectOnly(long row);
    void SetItemImage(long row, int image);
    // The row's image; 24 when the row cannot be read.
    int GetItemImage(long row) const;
    void ClearSortImages();
    void SetSortImage(int column, bool ascending);
    // Where a cell lies (area as wxListCtrl::GetSubItemRect takes it); column 0 ends where
    // column 1 begins.
    bool GetCellRect(long row, int column, int area, wxRect& rect) const;
    // What a drag of these rows shows under the pointer: each row's image and first text as the
    // list shows them (the first rows, then how many more), on the selection's colours; no
    // bitmap for no rows.
    wxBitmap DragImage(const std::vector<int>& rows) const;
    // Draws an image of GetCellImageList() at the position; nothing without a list.
    void DrawCellImage(wxDC& dc, int image, const wxPoint& position, int flags = wxIMAGELIST_DRAW_TRANSPARENT);

    // Whether a selection event is the person's click on one row (the report follows it),
    // not rows selected by the program.
    bool IsPersonsSelection(const wxListEvent& event) const;

    // Calls `clicked` with the row of a click of the left button on one row that is the only
    // selected one (after the toolkit's own selection).
    void OnRowClicked(std::function<void(long)> clicked);

    // The window that draws the rows, below the column header: HitTest counts from its corner.
    wxWindow* RowsWindow() const;

    // The repository window's shown entity, or an empty one outside such a window.
    CEntity& GetCurrentEntity();
    // Asks the repository window to show the entity's report.
    void ShowEntity(const CEntity* entity);

    int m_bSortAscending = 1;
    int m_nSortColumn = 0;
    CEntity m_entity;

    // Index of the first sort arrow in the small image list: descending, then ascending.
    int SortImageBase() const { return m_sortImageBase; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;

private:
    bool m_bVirtual = false;
    SVirtualRows m_rows;
    std::vector<wxUIntPtr> m_rowData;
    long m_rowCount = 0;
    std::unique_ptr<wxImageList> m_smallImages;
    int m_sortImageBase = -1;
    int m_programSelects = 0; // SelectOnly is running
    CEntity m_noEntity;
};

// The repository window around a view, when it has one.
IEntityFrame* FindEntityFrame(wxWindow* view);
