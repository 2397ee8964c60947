/*
 * Shows in a virtual list what m_logic holds: while painting, wxWidgets asks for the text, image
 * and colours of a cell, and the answers are read from the logic, with no copy of the rows here.
 * Mouse, focus and header events go the other way, into the logic, which reaches the window as its
 * view through methods such as InvalidateRows and ColumnsChanged. The image list starts with the
 * check boxes, plain and then dimmed, and grows by one swatch for each new colour and pattern.
 * m_bShowingColumns stops a column update from setting off another.
 */
#include "wizard/wx/controls/CCheckboxSelectionListCtrlEx.h"

#include "wizard/wx/controls/PaintSwatch.h"
#include "wizard/wx/controls/WizardEvents.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <vector>

wxDEFINE_EVENT(EVT_CSN_SELECTIONCHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_CHECKLIST_CLICKED, wxCommandEvent);
wxDEFINE_EVENT(EVT_CHECKLIST_DBLCLK, wxCommandEvent);

namespace {
constexpr int kImageSize = 16;
// 16 pixels of image and 14 around it: 30 in all.
constexpr int kCheckColumnMin = kImageSize + 14;
}

CCheckboxSelectionListCtrlEx::CCheckboxSelectionListCtrlEx(wxWindow* parent, wxWindowID id, bool sortable,
                                                           int columnCount, const wxPoint& pos, const wxSize& size)
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL), m_logic(sortable, columnCount)
{
    // The images are made before the logic gets its view, since the header and the rows refer to
    // them by index as soon as they are shown.
    BuildImages();
    m_logic.SetView(this);
    // The rows' window is the list's first child (the header's is the second): its mouse and
    // focus are the list's.
    wxWindow* rows = GetChildren().empty() ? static_cast<wxWindow*>(this) : GetChildren().front();
    rows->Bind(wxEVT_LEFT_DOWN, &CCheckboxSelectionListCtrlEx::OnMouseDown, this);
    rows->Bind(wxEVT_LEFT_DCLICK, &CCheckboxSelectionListCtrlEx::OnDoubleClick, this);
    // Skip lets the list's own focus handling run as well.
    rows->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        m_logic.OnFocusChanged(true);
        event.Skip();
    });
    rows->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_logic.OnFocusChanged(false);
        event.Skip();
    });
    // The second argument tells the mouse button: 0 for left, 1 for right.
    Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { m_logic.OnHeaderClick(event.GetColumn(), 0); });
    Bind(wxEVT_LIST_COL_RIGHT_CLICK, [this](wxListEvent& event) { m_logic.OnHeaderClick(event.GetColumn(), 1); });
    Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent& event) {
        // The person widened or narrowed a column: the check column's span follows.
        CallAfter([this, column = event.GetColumn()] {
            // This runs after the event has been dealt with, when the list reports its new width;
            // the column may be gone by then, hence the test.
            if (column < m_logic.GetColumnCount()) {
                // The list already has this width. With the flag set, the ColumnsChanged call that
                // comes back from the logic returns at once and does not rebuild the columns.
                m_bShowingColumns = true;
                m_logic.SetColumnWidth(column, GetColumnWidth(column));
                m_bShowingColumns = false;
            }
        });
        event.Skip();
    });
}

// The view is taken away first, so that the logic cannot call into a window that is being
// destroyed.
CCheckboxSelectionListCtrlEx::~CCheckboxSelectionListCtrlEx() { m_logic.SetView(nullptr); }

void CCheckboxSelectionListCtrlEx::BuildImages()
{
    m_images = std::make_unique<wxImageList>(kImageSize, kImageSize, true);
    wxRendererNative& renderer = wxRendererNative::Get();
    const wxSize box = renderer.GetCheckBoxSize(this);
    std::vector<wxBitmap> boxes;
    // The order of the states fixes the image indexes: it must agree with kImgUnchecked,
    // kImgChecked and kImgMixed.
    for (int flags : {0, int(wxCONTROL_CHECKED), int(wxCONTROL_UNDETERMINED)}) {
        wxBitmap bitmap(kImageSize, kImageSize);
        {
            // The inner block ends the memory DC, and so releases the bitmap, before the bitmap is
            // copied into the vector.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            // Centres the box: one of 13 pixels starts at (16 - 13) / 2 = 1.
            const wxRect rect((kImageSize - box.x) / 2, (kImageSize - box.y) / 2, std::min(box.x, kImageSize),
                              std::min(box.y, kImageSize));
            renderer.DrawCheckBox(this, dc, rect, flags);
        }
        boxes.push_back(bitmap);
    }
    // The dimmed boxes of a disabled or read-only list: GTK draws a disabled box off screen as
    // it draws an enabled one, so they are greyed here.
    for (const wxBitmap& bitmap : boxes)
        m_images->Add(bitmap);
    // The same order again after the plain ones, so that a dimmed box lies at a fixed distance
    // from its plain one: with three boxes, image 1 has its dimmed form at 4. CheckImage and
    // HeaderImage count on this.
    for (const wxBitmap& bitmap : boxes)
        m_images->Add(bitmap.ConvertToDisabled());
    // SetImageList leaves the ownership with m_images, to which SwatchImage adds further images
    // later.
    SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
}

int CCheckboxSelectionListCtrlEx::InsertRow(int row, const wxString& text, bool flag, intptr_t colour, int image)
{
    // The logic keeps text as UTF-8, and OnGetItemText turns it back. It is also given the present
    // width of the window.
    return m_logic.InsertRow(row, text.utf8_string(), flag, colour, image, GetClientSize().x);
}

int CCheckboxSelectionListCtrlEx::CheckImage(int row) const
{
    const CCheckboxSelectionListCtrlLogic::SCheckCell cell = m_logic.CheckCell(row);
    const int base = cell.box == CCheckboxSelectionListCtrlLogic::EBox::Checked ? kImgChecked
                     : cell.box == CCheckboxSelectionListCtrlLogic::EBox::Mixed ? kImgMixed
                                                                                 : kImgUnchecked;
    return base + (cell.dim ? kImgDimOffset : 0);
}

int CCheckboxSelectionListCtrlEx::HeaderImage() const
{
    const CCheckboxHeaderLogic& header = m_logic.Header();
    const int base = header.State() == CCheckboxHeaderLogic::kAll     ? kImgChecked
                     : header.State() == CCheckboxHeaderLogic::kMixed ? kImgMixed
                                                                       : kImgUnchecked;
    return base + (header.IsDisabled() ? kImgDimOffset : 0);
}

// Looks the swatch up by colour and pattern and draws it only on the first request, so painting
// many rows of one colour adds one image.
int CCheckboxSelectionListCtrlEx::SwatchImage(int row) const
{
    const uint32_t colour = m_logic.GetItemColor(row, 0);
    const int pattern = m_logic.GetItemPattern(row);
    // Patterns outside 0 to 5 all become -1, so 6 and 99 share one image.
    const auto key = std::make_pair(colour, pattern < 0 || pattern > 5 ? -1 : pattern);
    const auto found = m_swatches.find(key);
    if (found != m_swatches.end())
        return found->second;
    using L = CCheckboxSelectionListCtrlExLogic;
    // The swatch, 12 pixels square, stands centred in the image's place before the text.
    const wxRect swatch((kImageSize - L::kSwatchSize) / 2, (kImageSize - L::kSwatchSize) / 2, L::kSwatchSize,
                        L::kSwatchSize);
    // Add gives the new image's index. It can be kept because no image is removed from the list
    // here, so the indexes do not shift.
    const int index = m_images->Add(SwatchBitmap(colour, key.second, wxSize(kImageSize, kImageSize), swatch));
    m_swatches.emplace(key, index);
    return index;
}

wxString CCheckboxSelectionListCtrlEx::OnGetItemText(long item, long column) const
{
    // The check column's text ("1" or "0") is never shown: its box is.
    if (column == m_logic.CheckColumn())
        return wxString();
    return wxString::FromUTF8(m_logic.GetItemText(int(item), int(column)));
}

int CCheckboxSelectionListCtrlEx::OnGetItemColumnImage(long item, long column) const
{
    // Tested first, so the check box wins if the check column is column 1. Otherwise column 1
    // shows the swatch or the row's own image, and the other columns show none (-1).
    if (column == m_logic.CheckColumn())
        return CheckImage(int(item));
    if (column == 1 && m_logic.ShowsSwatches())
        return SwatchImage(int(item));
    return column == 1 ? m_logic.GetImage(int(item)) : -1;
}

wxItemAttr* CCheckboxSelectionListCtrlEx::OnGetItemAttr(long item) const
{
    // wxWidgets does not delete the attribute it is given, so one member serves all rows. It is
    // reset each time, or a grey background would carry over from the row asked for before.
    m_attr = wxItemAttr();
    // An attribute covers the whole row, so the background of the cell in column 2 stands for all
    // of them.
    const CCheckboxSelectionListCtrlLogic::STextCell cell = m_logic.TextCell(int(item), 2);
    if (cell.background == CCheckboxSelectionListCtrlLogic::EColour::BtnFace)
        m_attr.SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // The same colour that fills the row's swatch.
    m_attr.SetTextColour(ColourFromColorref(m_logic.GetItemColor(int(item), 0)));
    return &m_attr;
}

// Brings the list in line with the logic; a row outside the list, such as -1, repaints everything.
void CCheckboxSelectionListCtrlEx::InvalidateRows(int row)
{
    // The count comes first, as the selection and the repaint below need an index that the list
    // already has.
    if (GetItemCount() != m_logic.GetItemCount())
        SetItemCount(m_logic.GetItemCount());
    const int focused = m_logic.GetFocusedItem();
    // A row already selected is left alone, so that a mere repaint does not select it again.
    if (focused >= 0 && focused < GetItemCount() && !(GetItemState(focused, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED))
        SetItemState(focused, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row >= 0 && row < GetItemCount())
        RefreshItem(row);
    else
        Refresh();
}

void CCheckboxSelectionListCtrlEx::ColumnsChanged()
{
    // Setting a width in the logic leads back here; the call that is already running finishes the
    // work.
    if (m_bShowingColumns)
        return;
    m_bShowingColumns = true;
    // The check column is at least as wide as the platform's box with the list's margins (GTK's
    // box is larger than the 20 pixels the column was made for).
    const int check = m_logic.CheckColumn();
    if (check >= 0 && check < m_logic.GetColumnCount() && m_logic.Columns()[size_t(check)].width < kCheckColumnMin)
        m_logic.SetColumnWidth(check, kCheckColumnMin);
    const auto& columns = m_logic.Columns();
    // Surplus columns go from the end, so the indexes of the others do not shift: with five shown
    // and three wanted, 4 goes and then 3.
    while (GetColumnCount() > int(columns.size()))
        DeleteColumn(GetColumnCount() - 1);
    for (int i = 0; i < int(columns.size()); ++i) {
        // The check column's header shows its box alone.
        const wxString label = i == m_logic.CheckColumn() ? wxString() : wxString::FromUTF8(columns[size_t(i)].label);
        // Missing columns are inserted; those already there are updated in place with text and
        // width only.
        if (i >= GetColumnCount()) {
            InsertColumn(i, label, wxLIST_FORMAT_LEFT, columns[size_t(i)].width);
        } else {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
            item.SetText(label);
            item.SetWidth(columns[size_t(i)].width);
            SetColumn(i, item);
        }
    }
    // Column 0 never gets an arrow, nor does a sort column that the list does not have.
    if (m_logic.SortColumn() > 0 && m_logic.SortColumn() < GetColumnCount())
        ShowSortIndicator(m_logic.SortColumn(), m_logic.IsAscending());
    else
        RemoveSortIndicator();
    m_bShowingColumns = false;
    // Last, because the box image can only be set on a column that exists, and the loop above sets
    // no image.
    HeaderChanged();
}

void CCheckboxSelectionListCtrlEx::HeaderChanged()
{
    const int check = m_logic.CheckColumn();
    if (check >= 0 && check < GetColumnCount()) {
        wxListItem item;
        // Only the image is in the mask, so the header's label and width stay as they are.
        item.SetMask(wxLIST_MASK_IMAGE);
        item.SetImage(HeaderImage());
        SetColumn(check, item);
    }
}

void CCheckboxSelectionListCtrlEx::SelectionChanged(int row, int newState)
{
    wxCommandEvent event(EVT_CSN_SELECTIONCHANGED, GetId());
    event.SetEventObject(this);
    event.SetInt(row);
    event.SetExtraLong(newState);
    // Handled at once: the parent has dealt with the change when this returns. The two click
    // events below are queued instead and arrive later.
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(event);
}

void CCheckboxSelectionListCtrlEx::Clicked()
{
    if (wxWindow* parent = GetParent()) {
        auto* event = new wxCommandEvent(EVT_CHECKLIST_CLICKED, GetId());
        event->SetEventObject(this);
        // QueueEvent takes over the event, which is why it is made with new and not deleted here.
        parent->GetEventHandler()->QueueEvent(event);
    }
}

void CCheckboxSelectionListCtrlEx::DoubleClicked(int row, int column)
{
    if (wxWindow* parent = GetParent()) {
        auto* event = new wxCommandEvent(EVT_CHECKLIST_DBLCLK, GetId());
        event->SetEventObject(this);
        // Row and column are passed on as they are, so the parent has to expect -1 for a click
        // outside the cells.
        event->SetInt(row);
        event->SetExtraLong(column);
        parent->GetEventHandler()->QueueEvent(event);
    }
}

void CCheckboxSelectionListCtrlEx::OnMouseDown(wxMouseEvent& event)
{
    int flags = 0;
    long column = -1;
    const long row = HitTest(event.GetPosition(), flags, &column);
    // The check column's span counts from column 0's left edge, wherever the list is scrolled.
    const int x = CalcUnscrolledPosition(event.GetPosition()).x;
    // A click that is not on a row reaches the logic as row -1 instead of being dropped.
    m_logic.OnClick(row >= 0 && (flags & wxLIST_HITTEST_ONITEM) ? int(row) : -1, x);
    // Without Skip the list would not do its own work on the click, such as moving the selection.
    event.Skip();
}

void CCheckboxSelectionListCtrlEx::OnDoubleClick(wxMouseEvent& event)
{
    int flags = 0;
    long column = -1;
    const long row = HitTest(event.GetPosition(), flags, &column);
    // The cell's column from the columns' widths, counted from column 0's left edge.
    int x = CalcUnscrolledPosition(event.GetPosition()).x;
    column = -1;
    // Takes off one width after another until x falls inside a column. With widths 30, 100 and 80,
    // x = 120 leaves 90 after column 0 and lies in column 1; a point right of the last column
    // leaves -1.
    for (int i = 0; i < GetColumnCount() && column < 0; ++i) {
        if (x < GetColumnWidth(i))
            column = i;
        x -= GetColumnWidth(i);
    }
    m_logic.OnDblClick(int(row), int(column));
    event.Skip();
}
