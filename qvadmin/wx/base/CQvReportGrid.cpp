/*
 * Draws check boxes and icons in grid cells and toggles the boxes on a click. The cell values are
 * the only state: "1" or another text for a box, a picture index for an icon, so renderers and
 * click handler share nothing but the grid. The paint manager decides row heights and where a
 * picture goes, working in RECTs, which is why wxRects are converted on the way in and out.
 */
#include "qvadmin/wx/base/CQvReportGrid.h"

#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>

#include <algorithm>

namespace {

RECT ToRect(const wxRect& r)
{
    RECT rect;
    rect.left = r.x;
    rect.top = r.y;
    // Right and bottom lie just outside the rectangle: x = 10 with width 20 gives 30, where
    // wxRect::GetRight would give 29.
    rect.right = r.x + r.width;
    rect.bottom = r.y + r.height;
    return rect;
}

bool IsPrinting(const wxDC& dc)
{
    return wxDynamicCast(const_cast<wxDC*>(&dc), wxPrinterDC) != nullptr;
}

} // namespace

void CQvGridCheckRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                                bool isSelected)
{
    // The base class paints the cell's background, selected or not, and must come before the box.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    int hAlign = wxALIGN_CENTRE, vAlign = wxALIGN_TOP;
    attr.GetAlignment(&hAlign, &vAlign);
    const RECT box = CQvRecordItemCheck::CheckBoxRect(ToRect(rect), vAlign == wxALIGN_CENTRE);
    const int flags = grid.GetCellValue(row, col) == "1" ? static_cast<int>(wxCONTROL_CHECKED) : 0;
    wxRendererNative::Get().DrawCheckBox(&grid, dc, wxRect(box.left, box.top, box.right - box.left, box.bottom - box.top),
                                         flags);
}

wxSize CQvGridCheckRenderer::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int)
{
    return wxSize(CQvRecordItemCheck::kBoxSize + 4, CQvRecordItemCheck::kBoxSize);
}

bool DrawItemBitmap(wxDC& dc, wxRect& cell, const wxImageList* images, int index, unsigned alignment)
{
    // The index comes from cell text, so any number can arrive here. On this refusal and the next,
    // cell keeps its value.
    if (!images || index < 0 || index >= images->GetImageCount() || !dc.IsOk())
        return false;
    int width = 0, height = 0;
    images->GetSize(index, width, height);
    RECT rect = ToRect(cell);
    POINT at;
    if (!CQvReportPaintManager::PlaceItemBitmap(rect, width, height, alignment, at))
        return false;
    // From here on cell is what the picture leaves over, for a caption.
    cell = wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    const wxBitmap picture = images->GetBitmap(index);
    if (!IsPrinting(dc)) {
        dc.DrawBitmap(picture, at.x, at.y, true);
        return true;
    }
    // Printers take no masked drawing: the picture is put on the page's background first.
    wxBitmap offscreen(width, height);
    {
        // The inner block ends the memory context, which releases the bitmap before it is drawn to
        // the printer.
        wxMemoryDC memory(offscreen);
        memory.SetBackground(wxBrush(dc.GetBackground().IsOk() ? dc.GetBackground().GetColour() : *wxWHITE));
        memory.Clear();
        memory.DrawBitmap(picture, 0, 0, true);
    }
    dc.DrawBitmap(offscreen, at.x, at.y, false);
    return true;
}

void CQvGridIconRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                               bool isSelected)
{
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    long index = -1;
    // Text that is not a number leaves just the background; -1 or an index past the end is turned
    // down by DrawItemBitmap.
    if (!grid.GetCellValue(row, col).ToLong(&index))
        return;
    wxRect cell = rect;
    DrawItemBitmap(dc, cell, m_pImages, static_cast<int>(index), m_nAlignment);
}

wxSize CQvGridIconRenderer::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int)
{
    int width = 16, height = 16;
    // The pictures of an image list share one size, so the first speaks for all; 17 x 16 pictures
    // ask for 19 x 18. Without pictures, 16 x 16 is assumed.
    if (m_pImages && m_pImages->GetImageCount() > 0)
        m_pImages->GetSize(0, width, height);
    return wxSize(width + 2, height + 2);
}

CQvReportGrid::CQvReportGrid(wxWindow* parent, wxWindowID id, IQvRowHeightProvider* provider)
    : wxGrid(parent, id), m_paint(provider)
{
    // A line is high enough for both the text and the box, whichever needs more.
    m_paint.SetLineHeight(std::max(GetCharHeight() + 4, CQvRecordItemCheck::kBoxSize + 2));
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CQvReportGrid::OnLeftClick, this);
    // The second of two quick clicks comes as a double click: it toggles again.
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CQvReportGrid::OnLeftClick, this);
}

void CQvReportGrid::SetCheckColumn(int col)
{
    // The grid takes over the attribute, and the attribute its renderer, so neither is deleted
    // here. Read-only keeps a text editor from opening over the box.
    auto* attr = new wxGridCellAttr;
    attr->SetRenderer(new CQvGridCheckRenderer);
    attr->SetReadOnly();
    SetColAttr(col, attr);
    m_checkColumns.push_back(col);
}

void CQvReportGrid::ApplyRowHeights()
{
    // Passed on before the loop, so that the heights are worked out with the grid's present line
    // setting. The batch holds back repainting until all rows are sized.
    m_paint.SetHorizontalGridLines(GridLinesEnabled());
    const int own = GetDefaultRowSize();
    BeginBatch();
    for (int row = 0; row < GetNumberRows(); ++row)
        SetRowSize(row, m_paint.GetRowHeight(row, false, true, own));
    EndBatch();
}

void CQvReportGrid::OnLeftClick(wxGridEvent& event)
{
    const int col = event.GetCol(), row = event.GetRow();
    if (std::find(m_checkColumns.begin(), m_checkColumns.end(), col) == m_checkColumns.end()) {
        event.Skip();
        return;
    }
    const wxRect cell = CellToRect(row, col);
    // The event's position is the grid's (labels included); the cells lie in its grid window.
    const wxPoint inCells = GetGridWindow()->ScreenToClient(ClientToScreen(event.GetPosition()));
    // CellToRect answers in unscrolled coordinates, so the click is converted to match: with the
    // grid scrolled down by 200 pixels, a click at y = 30 in the grid window counts as 230.
    int x = 0, y = 0;
    CalcUnscrolledPosition(inCells.x, inCells.y, &x, &y);
    CQvRecordItemCheck item(GetCellValue(row, col) == "1");
    POINT point;
    point.x = x;
    point.y = y;
    if (item.OnClick(ToRect(cell), point)) {
        // The value is stored before OnCheckToggled runs, so an override reading the cell finds
        // the new state.
        SetCellValue(row, col, item.IsChecked() ? "1" : "0");
        RefreshBlock(row, col, row, col);
        OnCheckToggled(row, col, item.IsChecked());
    }
    // Skipped even after a toggle, so the grid still moves its cursor to the clicked cell.
    event.Skip();
}
