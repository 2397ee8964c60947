#pragma once
// The cells and painting of the selection grids on wxGrid: a check-box cell drawn by the
// toolkit's renderer whose click toggles only inside its box, an icon cell placed by the paint
// manager's rules (through an off-screen bitmap on printers), and the grid itself with one-line
// rows. wxGrid is used rather than wxDataViewCtrl because its renderers draw on any device
// context (printing included) and its rows have the fixed height these grids keep.
#include "qvadmin/base/CQvRecordItemCheck.h"
#include "qvadmin/base/CQvReportPaintManager.h"

#include <wx/grid.h>

class wxImageList;

// A cell value "1" is checked, anything else unchecked.
class CQvGridCheckRenderer : public wxGridCellRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new CQvGridCheckRenderer; }
};

// A cell value is the index of a picture in the image list (borrowed); the rest of the cell
// shows nothing.
class CQvGridIconRenderer : public wxGridCellRenderer {
public:
    CQvGridIconRenderer(const wxImageList* images, unsigned alignment) : m_pImages(images), m_nAlignment(alignment) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new CQvGridIconRenderer(m_pImages, m_nAlignment); }

private:
    const wxImageList* m_pImages;
    unsigned m_nAlignment;
};

// Draws picture index of the list into the cell by the paint manager's placement; on a printer
// the picture goes through an off-screen bitmap filled with the context's background. The
// caption's part of the cell is left in cell. False when nothing was drawn.
bool DrawItemBitmap(wxDC& dc, wxRect& cell, const wxImageList* images, int index, unsigned alignment);

class CQvReportGrid : public wxGrid {
public:
    CQvReportGrid(wxWindow* parent, wxWindowID id, IQvRowHeightProvider* provider = nullptr);

    CQvReportPaintManager& PaintManager() { return m_paint; }
    // Makes the column a check column: its cells draw the box and a click in the box toggles.
    void SetCheckColumn(int col);
    // Gives every row the paint manager's height (one line, whatever the cells hold).
    void ApplyRowHeights();

protected:
    // A click toggled the check cell; the cell already shows the new state.
    virtual void OnCheckToggled(int /*row*/, int /*col*/, bool /*checked*/) {}

private:
    void OnLeftClick(wxGridEvent& event);

    CQvReportPaintManager m_paint;
    std::vector<int> m_checkColumns;
};
