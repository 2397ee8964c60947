/*
 * Shows a selection model in a grid and turns clicks into calls on that model. The model holds the
 * records, checks, sort order and stored widths; the grid holds a copy that ShowRows refreshes
 * after a change. Grid rows are positions in the model's Rows(), which gives the record index
 * behind each. Initialize must run before anything is shown, since ShowRows and FitColumns return
 * at once until then. Column widths flow both ways: FitColumns spreads the stored widths over the
 * window, and OnColSize stores what the person dragged.
 */
#include "qvadmin/wx/base/CCaseSelectionCtrl.h"

#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include <algorithm>

namespace {
// The least width FitColumns gives an automatic column; with less room than this in all, it
// changes nothing.
constexpr int kMinAutoWidth = 30;
// Ids used only inside the context menu, translated to the model's commands after the choice.
constexpr int kMenuSelect = wxID_HIGHEST + 1, kMenuDeselect = wxID_HIGHEST + 2;
} // namespace

// Every header is drawn as a button of the theme: the check column's with the picture of the
// header check state, the sorting column's with its arrow.
class CCaseSelectionCtrl::CHeaderProvider : public wxGridCellAttrProvider {
public:
    explicit CHeaderProvider(CCaseSelectionCtrl& ctrl) : m_ctrl(ctrl) {}

    const wxGridColumnHeaderRenderer& GetColumnHeaderRenderer(int col) override
    {
        // Negative columns have no caption in the model, so the toolkit's default renderer serves
        // them.
        if (col < 0)
            return wxGridCellAttrProvider::GetColumnHeaderRenderer(col);
        // Renderers are made on demand up to the column asked for: a first request for column 3
        // makes 0 to 3. Holding them by pointer keeps the returned references valid when the
        // vector grows.
        while (m_renderers.size() <= static_cast<size_t>(col))
            m_renderers.push_back(std::make_unique<CRenderer>(m_ctrl, static_cast<int>(m_renderers.size())));
        return *m_renderers[col];
    }

private:
    class CRenderer : public wxGridColumnHeaderRenderer {
    public:
        CRenderer(CCaseSelectionCtrl& ctrl, int col) : m_ctrl(ctrl), m_nCol(col) {}

        // Reads the model at every paint, so a changed check state or sort order needs only a
        // repaint of the header, not a new renderer.
        void DrawBorder(const wxGrid& grid, wxDC& dc, wxRect& rect) const override
        {
            wxHeaderButtonParams params;
            params.m_labelText = grid.GetColLabelValue(m_nCol);
            params.m_labelFont = grid.GetLabelFont();
            params.m_labelColour = grid.GetLabelTextColour();
            params.m_labelAlignment = wxALIGN_LEFT;
            // The header state is itself the picture's index, so state 3 needs at least four
            // images; with fewer the column shows its caption.
            if (m_nCol == 0 && m_ctrl.m_icons.GetImageCount() > m_ctrl.HeaderState()) {
                params.m_labelBitmap = m_ctrl.m_icons.GetBitmap(m_ctrl.HeaderState());
                params.m_labelAlignment = wxALIGN_CENTER;
            }
            wxHeaderSortIconType arrow = wxHDR_SORT_ICON_NONE;
            const auto& columns = m_ctrl.m_pModel->Columns();
            // Only the first usable sort key gets an arrow; keys out of range or on unsortable
            // columns are passed over. OnLabelClick picks its key in the same way, so the arrow
            // and the next click agree.
            for (const auto& key : m_ctrl.m_pModel->SortOrder()) {
                if (key.column < 0 || key.column >= static_cast<int>(columns.size()) || !columns[key.column].sortable)
                    continue;
                if (key.column == m_nCol)
                    arrow = key.ascending ? wxHDR_SORT_ICON_UP : wxHDR_SORT_ICON_DOWN;
                break;
            }
            wxRendererNative::Get().DrawHeaderButton(grid.GetGridColLabelWindow(), dc, rect, 0, arrow, &params);
        }
        // The button carries the caption.
        void DrawLabel(const wxGrid&, wxDC&, const wxString&, const wxRect&, int, int, int) const override {}

    private:
        CCaseSelectionCtrl& m_ctrl;
        int m_nCol;
    };

    CCaseSelectionCtrl& m_ctrl;
    std::vector<std::unique_ptr<CRenderer>> m_renderers;
};

CCaseSelectionCtrl::CCaseSelectionCtrl(wxWindow* parent, wxWindowID id, const std::string& name)
    : CCaseSelectionCtrl(parent, id, std::make_unique<CCaseSelectionCtrlLogic>(name))
{
}

// Leaves m_owned empty, which is how the destructor knows that the model belongs to someone else.
CCaseSelectionCtrl::CCaseSelectionCtrl(wxWindow* parent, wxWindowID id, CCaseSelectionCtrlLogic& model)
    : CQvReportGrid(parent, id), m_pModel(&model)
{
    SetName(wxString::FromUTF8(model.Name()));
}

// m_owned is declared before m_pModel and so is filled first; the pointer can then be taken from
// it.
CCaseSelectionCtrl::CCaseSelectionCtrl(wxWindow* parent, wxWindowID id, std::unique_ptr<CCaseSelectionCtrlLogic> model)
    : CQvReportGrid(parent, id), m_owned(std::move(model)), m_pModel(m_owned.get())
{
    SetName(wxString::FromUTF8(m_pModel->Name()));
}

CCaseSelectionCtrl::~CCaseSelectionCtrl()
{
    // A model of its own saves as it goes; an owner's model may live on after the window.
    if (!m_owned && m_bInitialized)
        m_pModel->SaveState();
}

void CCaseSelectionCtrl::Initialize()
{
    if (m_bInitialized)
        return;
    // Set before the work below because the closing ShowRows does nothing while it is false.
    m_bInitialized = true;
    m_icons.Initialize(this);
    if (m_pModel->Columns().empty())
        m_pModel->Initialize();
    const auto& columns = m_pModel->Columns();
    // The grid starts without rows, and the table exists only from here on, so the header provider
    // has to be attached afterwards. The table takes ownership of it.
    CreateGrid(0, static_cast<int>(columns.size()), wxGridSelectRows);
    GetTable()->SetAttrProvider(new CHeaderProvider(*this));
    SetRowLabelSize(0);
    SetColLabelSize(std::max(GetCharHeight() + 10, CCheckStateIconRef::kHeight + 6));
    EnableEditing(false);
    DisableDragRowSize();
    DisableDragGridSize();
    SetCellHighlightPenWidth(0);
    SetCellHighlightROPenWidth(0);
    SetGridLineColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetCheckColumn(0);
    DisableColResize(0);
    for (size_t i = 0; i < columns.size(); ++i) {
        SetColLabelValue(static_cast<int>(i), wxString::FromUTF8(columns[i].caption));
        SetColSize(static_cast<int>(i), columns[i].width);
    }
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CCaseSelectionCtrl::OnLabelClick, this);
    // The second of two quick clicks on a header counts as a click of its own.
    Bind(wxEVT_GRID_LABEL_LEFT_DCLICK, &CCaseSelectionCtrl::OnLabelClick, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CCaseSelectionCtrl::OnCellRightClick, this);
    Bind(wxEVT_GRID_COL_SIZE, &CCaseSelectionCtrl::OnColSize, this);
    GetGridColLabelWindow()->Bind(wxEVT_MOTION, &CCaseSelectionCtrl::OnHeaderMotion, this);
    // The fit is put off until the grid has handled the resize itself, because it measures the
    // grid window's client area.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { FitColumns(); });
    });
    ShowRows();
}

// Before Initialize only the model is filled; Initialize shows the rows later. The selection is
// cleared since it goes by row number, not by record.
void CCaseSelectionCtrl::Populate()
{
    m_pModel->Populate();
    // The rows may stand in another order now.
    if (m_bInitialized)
        ClearSelection();
    ShowRows();
}

// Changes the row count by the difference only, then rewrites every cell: with 10 rows shown and 7
// listed, the 3 from row 7 on are deleted. Batching holds back painting until the cells are
// filled.
void CCaseSelectionCtrl::ShowRows()
{
    if (!m_bInitialized)
        return;
    const auto& rows = m_pModel->Rows();
    const int count = static_cast<int>(rows.size());
    BeginBatch();
    if (GetNumberRows() > count)
        DeleteRows(count, GetNumberRows() - count);
    else if (GetNumberRows() < count)
        AppendRows(count - GetNumberRows());
    for (int row = 0; row < count; ++row) {
        // RecordAt takes a record index, while CellText takes the row.
        SetCellValue(row, 0, m_pModel->RecordAt(rows[row]).check.IsChecked() ? "1" : "0");
        for (int col = 1; col < GetNumberCols(); ++col)
            SetCellValue(row, col, wxString::FromUTF8(m_pModel->CellText(row, col)));
    }
    EndBatch();
    ApplyRowHeights();
    RefreshHeader();
}

void CCaseSelectionCtrl::CheckAll(bool checked)
{
    m_pModel->CheckAll(checked);
    ShowRows();
}

void CCaseSelectionCtrl::RefreshHeader()
{
    wxWindow* header = GetGridColLabelWindow();
    // A tooltip is present only while the pointer was last seen over the check column, so its text
    // is renewed here but never introduced.
    if (header->GetToolTip())
        header->SetToolTip(wxString::FromUTF8(m_pModel->HeaderTooltip()));
    header->Refresh();
}

// Works from the stored widths, not the shown ones, so repeated resizing adds up no rounding
// errors. With a fixed column of 20, automatic ones of 100 and 200 and a client width of 620, the
// room is 600: the first gets 100 * 600 / 300 = 200 and the last the remaining 400.
void CCaseSelectionCtrl::FitColumns()
{
    if (!m_bInitialized || m_bFitting)
        return;
    const auto& columns = m_pModel->Columns();
    int fixed = 0, stored = 0, last = -1;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].autoSize) {
            stored += columns[i].width;
            last = static_cast<int>(i);
        } else {
            fixed += columns[i].width;
        }
    }
    const int room = GetGridWindow()->GetClientSize().x - fixed;
    if (last < 0 || stored <= 0 || room < kMinAutoWidth)
        return;
    // The automatic columns share the room as their widths do; the last takes what remains.
    m_bFitting = true;
    BeginBatch();
    int left = room;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].autoSize)
            continue;
        const int width = static_cast<int>(i) == last ? std::max(kMinAutoWidth, left)
                                                      : std::max(kMinAutoWidth, columns[i].width * room / stored);
        left -= width;
        SetColSize(static_cast<int>(i), width);
    }
    EndBatch();
    m_bFitting = false;
}

void CCaseSelectionCtrl::OnCheckToggled(int row, int col, bool checked)
{
    if (col != 0 || row < 0 || static_cast<size_t>(row) >= m_pModel->Rows().size())
        return;
    const size_t record = m_pModel->Rows()[row];
    // The model is told of a click, not of the wanted state, so the call is made only when the two
    // differ.
    if (m_pModel->RecordAt(record).check.IsChecked() != checked)
        m_pModel->OnCheckColumnClick(false, static_cast<size_t>(row));
    RefreshHeader();
}

void CCaseSelectionCtrl::OnLabelClick(wxGridEvent& event)
{
    const int col = event.GetCol();
    if (event.GetRow() != -1 || col < 0) {
        event.Skip();
        return;
    }
    if (col == 0) {
        m_pModel->OnCheckColumnClick(true, 0);
        ShowRows();
        return;
    }
    // A second click on the sorting column turns its order round.
    bool ascending = true;
    const auto& columns = m_pModel->Columns();
    for (const auto& key : m_pModel->SortOrder()) {
        if (key.column < 0 || key.column >= static_cast<int>(columns.size()) || !columns[key.column].sortable)
            continue;
        // Ascending order on the clicked column becomes descending; descending order, or another
        // column, gives ascending.
        ascending = !(key.column == col && key.ascending);
        break;
    }
    if (m_pModel->SortBy(col, ascending)) {
        ClearSelection();
        ShowRows();
    }
}

void CCaseSelectionCtrl::OnCellRightClick(wxGridEvent& event)
{
    const int row = event.GetRow();
    // A right click outside the selection moves the selection to that row; one inside keeps all
    // the selected rows.
    if (row >= 0 && !IsInSelection(row, 0))
        SelectRow(row);
    std::vector<size_t> selected;
    for (int picked : GetSelectedRows())
        selected.push_back(static_cast<size_t>(picked));
    const auto offer = m_pModel->ContextMenu(selected);
    if (!offer.shown)
        return;
    // The toolkit takes no menu ids as high as the commands' numbers: the items carry their own.
    wxMenu menu;
    if (offer.select)
        menu.Append(kMenuSelect, "&Select");
    if (offer.deselect)
        menu.Append(kMenuDeselect, "&Deselect");
    // Blocks until the menu closes; dismissing it returns neither id, and nothing changes.
    const int chosen = GetPopupMenuSelectionFromUser(menu, ScreenToClient(wxGetMousePosition()));
    if (chosen == kMenuSelect || chosen == kMenuDeselect) {
        m_pModel->OnCommand(chosen == kMenuSelect ? CCaseSelectionCtrlLogic::kCmdSelect
                                                  : CCaseSelectionCtrlLogic::kCmdDeselect,
                            selected);
        ShowRows();
    }
}

// Stores all widths, not just the dragged one, because the shown widths may be scaled. With 100
// and 200 stored but 200 and 400 shown, dragging the first to 300 must store 300 and 400; 300
// beside the old 200 would distort the shares.
void CCaseSelectionCtrl::OnColSize(wxGridSizeEvent& event)
{
    event.Skip();
    // Widths set by FitColumns must not replace the stored ones they are computed from.
    if (m_bFitting)
        return;
    // The widths shown become the layout's, and the automatic columns share the room again.
    for (int col = 0; col < GetNumberCols(); ++col)
        m_pModel->SetColumnWidth(col, GetColSize(col));
    CallAfter([this] { FitColumns(); });
}

void CCaseSelectionCtrl::OnHeaderMotion(wxMouseEvent& event)
{
    event.Skip();
    int x = 0;
    // The mouse position is relative to the visible header, while XToCol expects grid coordinates,
    // so scrolling is added back.
    CalcUnscrolledPosition(event.GetX(), 0, &x, nullptr);
    wxWindow* header = GetGridColLabelWindow();
    if (XToCol(x) == 0)
        header->SetToolTip(wxString::FromUTF8(m_pModel->HeaderTooltip()));
    else if (header->GetToolTip())
        header->UnsetToolTip();
}

wxRect CCaseSelectionCtrl::HeaderScreenRect(int col) const
{
    int x = 0;
    CalcScrolledPosition(GetColLeft(col), 0, &x, nullptr);
    const wxPoint at = GetGridColLabelWindow()->ClientToScreen(wxPoint(x, 0));
    return wxRect(at, wxSize(GetColSize(col), GetColLabelSize()));
}

wxPoint CCaseSelectionCtrl::CheckBoxScreenPoint(int row) const
{
    const wxRect cell = CellToRect(row, 0);
    int x = 0, y = 0;
    // Aims at the middle of the cell's width and half a box below its top, whatever the row's
    // height.
    CalcScrolledPosition(cell.x + cell.width / 2, cell.y + CQvRecordItemCheck::kBoxSize / 2, &x, &y);
    return GetGridWindow()->ClientToScreen(wxPoint(x, y));
}

// The model made here must be a CUserSelectionCtrlLogic: this class's Model() casts to that type
// without a check.
CUserSelectionCtrl::CUserSelectionCtrl(wxWindow* parent, wxWindowID id, const std::string& name)
    : CCaseSelectionCtrl(parent, id, std::make_unique<CUserSelectionCtrlLogic>(name))
{
}

// The same bond holds here between CApplicationSelectionCtrlLogic and the cast in Model().
CApplicationSelectionCtrl::CApplicationSelectionCtrl(wxWindow* parent, wxWindowID id, const std::string& name)
    : CCaseSelectionCtrl(parent, id, std::make_unique<CApplicationSelectionCtrlLogic>(name))
{
}
