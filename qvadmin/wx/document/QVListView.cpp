/*
 * Implements a report list that either holds its own rows or draws them through callbacks, and
 * hides that difference behind RowData and GetItemImage. OnInitialUpdate must run before sort
 * arrows can show, since it joins item pictures and arrows in one small image list and records
 * where the arrows begin. Selections made by the code are bracketed by m_programSelects, which
 * IsPersonsSelection reads to tell them from a click. Entities are reached by walking up the
 * parent windows to the frame that holds them.
 */
#include "qvadmin/wx/document/QVListView.h"

#include "qvadmin/base/ListPress.h"
#include "qvadmin/wx/base/AdminImages.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CEntity.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>
#include <sstream>

// A virtual list has no stored rows for the control to sort, so the sorting style is given to the
// other kind only.
QVListView::QVListView(wxWindow* parent, wxWindowID id, bool virtualRows)
    : wxListView(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxBORDER_NONE |
                     (virtualRows ? wxLC_VIRTUAL : wxLC_SORT_ASCENDING)),
      m_bVirtual(virtualRows)
{
    // The generic control keeps the other selected rows until the button comes up, so a drag
    // started on a row that was not selected would carry them too.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // The press still goes on to the control's own handling; this handler only takes rows out
        // of the selection.
        event.Skip();
        int flags = 0;
        const long row = HitTest(event.GetPosition(), flags);
        // The selected rows are collected first, so the decision rests on the selection as it was
        // before the press.
        std::vector<int> selected;
        for (long i = GetFirstSelected(); i >= 0; i = GetNextSelected(i))
            selected.push_back(static_cast<int>(i));
        const std::vector<int> deselected =
            RowsDeselectedByPress(selected, (flags & wxLIST_HITTEST_ONITEM) ? static_cast<int>(row) : -1,
                                  event.ShiftDown(), event.ControlDown());
        // Select sends its events while it runs, so the counter has to be raised around the loop.
        // Being a count, it also holds when such sections nest.
        ++m_programSelects;
        for (int i : deselected)
            Select(i, false);
        --m_programSelects;
    });
}

QVListView::~QVListView() = default;

void QVListView::OnInitialUpdate()
{
    // Strip 145, then the two sort arrows of strip 211 centred on images of the same size: the
    // header draws its images from the small list.
    m_smallImages.reset(AdminImages::LoadImageList(AdminImages::ItemStrip, 16, 16));
    // Without the strip an empty list stands in, so the arrows still have a place to go.
    if (!m_smallImages)
        m_smallImages = std::make_unique<wxImageList>(16, 16, true, 2);
    // Taken before the arrows are added: if the strip gave 30 pictures, the arrows become 30 and
    // 31.
    m_sortImageBase = m_smallImages->GetImageCount();
    std::unique_ptr<wxImageList> arrows(AdminImages::LoadImageList(AdminImages::SortArrows, 9, 8, true));
    for (int i = 0; arrows && i < arrows->GetImageCount(); ++i) {
        wxImage arrow = arrows->GetBitmap(i).ConvertToImage();
        // A 9 x 8 arrow placed at (4, 4) leaves 3 pixels free on the right and 4 below within the
        // 16 x 16 picture.
        arrow.Resize(wxSize(16, 16), wxPoint(4, 4));
        m_smallImages->Add(wxBitmap(arrow));
    }
    // SetImageList does not take ownership; m_smallImages keeps the pictures alive for the list.
    SetImageList(m_smallImages.get(), wxIMAGE_LIST_SMALL);
}

void QVListView::OnUpdate(IAdminView*, long, const void*) { Refresh(); }

void QVListView::SetVirtualRows(SVirtualRows rows, std::vector<wxUIntPtr> data)
{
    if (!m_bVirtual)
        return;
    // The callbacks and the data are in place before SetItemCount, because the control may ask for
    // rows as soon as it knows their number. The count comes from the data, so each row has its
    // entry.
    m_rows = std::move(rows);
    m_rowData = std::move(data);
    m_rowCount = static_cast<long>(m_rowData.size());
    SetItemCount(m_rowCount);
    Refresh();
}

wxUIntPtr QVListView::RowData(long row) const
{
    if (!m_bVirtual)
        return row >= 0 && row < GetItemCount() ? GetItemData(row) : 0;
    return row >= 0 && row < m_rowCount ? m_rowData[static_cast<size_t>(row)] : 0;
}

wxString QVListView::OnGetItemText(long item, long column) const
{
    // A row outside the count or an absent callback gives an empty text; the image methods answer
    // -1 in the same cases.
    return item >= 0 && item < m_rowCount && m_rows.text ? wxString::FromUTF8(m_rows.text(item, column)) : wxString();
}

int QVListView::OnGetItemImage(long item) const
{
    return item >= 0 && item < m_rowCount && m_rows.image ? m_rows.image(item) : -1;
}

int QVListView::OnGetItemColumnImage(long item, long column) const
{
    if (column == 0)
        return OnGetItemImage(item);
    return item >= 0 && item < m_rowCount && m_rows.cellImage ? m_rows.cellImage(item, column) : -1;
}

// A linear search from the top, for both kinds of list. Searching for 0 finds the first row
// without item data.
long QVListView::FindItemByData(wxUIntPtr data) const
{
    for (long row = 0; row < GetItemCount(); ++row)
        if (RowData(row) == data)
            return row;
    return -1;
}

// Rows whose item data is 0 keep their selection. A row that is already selected is not selected
// again, which spares a second event, and a row out of range, such as -1, just clears the others.
void QVListView::SelectOnly(long row)
{
    ++m_programSelects;
    // Only the selected rows are visited: a long list is not walked for one row.
    for (long i = GetFirstSelected(); i >= 0; i = GetNextSelected(i))
        if (i != row && RowData(i) != 0)
            Select(i, false);
    if (row >= 0 && row < GetItemCount() && !IsSelected(row))
        Select(row, true);
    --m_programSelects;
}

bool QVListView::IsPersonsSelection(const wxListEvent& event) const
{
    // Rows shown again (frozen) or chosen by the program after a command are not the person's
    // click; a range of rows shows no single report.
    return m_programSelects == 0 && !IsFrozen() && GetSelectedItemCount() == 1 && event.GetIndex() >= 0;
}

void QVListView::SetItemImage(long row, int image)
{
    if (!wxListView::SetItemImage(row, image))
        CXLogPPDebugF("QVListView\tSetImage failed for row %ld", row);
}

int QVListView::GetItemImage(long row) const
{
    if (m_bVirtual)
        return row >= 0 && row < m_rowCount ? OnGetItemImage(row) : 24;
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    if (row < 0 || row >= GetItemCount() || !GetItem(item))
        return 24;
    return item.GetImage();
}

void QVListView::ClearSortImages()
{
    for (int column = 0; column < GetColumnCount(); ++column)
        ClearColumnImage(column);
}

void QVListView::SetSortImage(int column, bool ascending)
{
    // The base is -1 until OnInitialUpdate has run, and then no arrow is set. With a base of 30,
    // descending shows picture 30 and ascending 31.
    if (m_sortImageBase >= 0 && column >= 0 && column < GetColumnCount())
        SetColumnImage(column, m_sortImageBase + (ascending ? 1 : 0));
}

bool QVListView::GetCellRect(long row, int column, int area, wxRect& rect) const
{
    if (column != 0)
        return GetSubItemRect(row, column, rect, area);
    // For column 0 the rectangle of the whole row is taken and cut where column 1 starts: from x =
    // 20 with column 1 at 150, the width becomes 130. With a single column the row's full width
    // stays.
    if (!GetItemRect(row, rect, area))
        return false;
    wxRect next;
    if (GetColumnCount() > 1 && GetSubItemRect(row, 1, next, wxLIST_RECT_BOUNDS))
        rect.width = std::max(0, next.x - rect.x);
    return true;
}

void QVListView::DrawCellImage(wxDC& dc, int image, const wxPoint& position, int flags)
{
    if (wxImageList* images = GetCellImageList())
        images->Draw(image, dc, position.x, position.y, flags);
}

IEntityFrame* FindEntityFrame(wxWindow* view)
{
    // The search starts at the parent, not at the view, and the nearest frame wins. The cast works
    // across from the window class to the interface, so a frame has to derive from both.
    for (wxWindow* w = view ? view->GetParent() : nullptr; w; w = w->GetParent())
        if (auto* frame = dynamic_cast<IEntityFrame*>(w))
            return frame;
    return nullptr;
}

CEntity& QVListView::GetCurrentEntity()
{
    if (IEntityFrame* frame = FindEntityFrame(this))
        return frame->GetCurrentEntity();
    // The empty entity is made anew on each such call, so changes written through an earlier
    // reference do not linger.
    m_noEntity = CEntity();
    return m_noEntity;
}

void QVListView::ShowEntity(const CEntity* entity)
{
    if (entity)
        if (IEntityFrame* frame = FindEntityFrame(this))
            frame->ShowEntity(*entity);
}

wxWindow* QVListView::RowsWindow() const
{
    // The generic list control has two children, the column header at the top and the rows
    // below it; the rows' window is the lower one.
    wxWindow* rows = nullptr;
    for (wxWindow* child : GetChildren())
        if (!rows || child->GetPosition().y > rows->GetPosition().y)
            rows = child;
    return rows;
}

void QVListView::OnRowClicked(std::function<void(long)> clicked)
{
    wxWindow* rows = RowsWindow();
    if (!rows)
        return;
    // Bound to the rows' window, so clicks on the header stay out and the position fits what
    // HitTest expects.
    rows->Bind(wxEVT_LEFT_UP, [this, rows, clicked = std::move(clicked)](wxMouseEvent& event) {
        event.Skip();
        int flags = 0;
        const long row = HitTest(event.GetPosition(), flags);
        if (row >= 0 && (flags & wxLIST_HITTEST_ONITEM) && GetSelectedItemCount() == 1 && IsSelected(row) &&
            !event.ShiftDown() && !event.ControlDown())
            rows->CallAfter([clicked, row] { clicked(row); });
    });
}

// Works in two passes: the first measures the shortened lines on a throwaway bitmap, the second
// draws them on a bitmap of the final size.
wxBitmap QVListView::DragImage(const std::vector<int>& rows) const
{
    constexpr size_t kShownRows = 5;
    std::vector<std::string> names;
    for (int row : rows)
        names.push_back(GetItemText(row, 0).utf8_string());
    if (names.empty())
        return wxBitmap();
    std::vector<wxString> lines;
    std::istringstream listed(ListedNames(names, kShownRows));
    for (std::string line; std::getline(listed, line);)
        lines.push_back(wxString::FromUTF8(line));

    wxImageList* images = GetImageList(wxIMAGE_LIST_SMALL);
    int iconWidth = 0, iconHeight = 0;
    if (images && images->GetImageCount() > 0)
        images->GetSize(0, iconWidth, iconHeight);
    const int pad = FromDIP(4), maxText = FromDIP(320);
    // A memory context needs a bitmap selected before it can measure text; one pixel is enough.
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(GetFont());
    int textWidth = 0;
    for (wxString& line : lines) {
        line = wxControl::Ellipsize(line, dc, wxELLIPSIZE_END, maxText);
        textWidth = std::max(textWidth, dc.GetTextExtent(line).x);
    }
    // With a padding of 4, icons of 16 and text 15 high, a line takes 20, so three lines need 4 +
    // 60 = 64. A widest text of 100 gives 4 + 20 + 100 + 4 = 128 across.
    const int lineHeight = std::max(iconHeight, dc.GetCharHeight()) + pad;
    const int width = pad + (iconWidth ? iconWidth + pad : 0) + textWidth + pad;
    const int height = pad + lineHeight * static_cast<int>(lines.size());
    // The bitmap has to leave the context before the variable is given a new one.
    dc.SelectObject(wxNullBitmap);

    // Opaque: without a compositing window manager a drag window shows no transparency.
    bitmap = wxBitmap(width, height, 24);
    dc.SelectObject(bitmap);
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    dc.SetBackground(wxBrush(back));
    dc.Clear();
    // A lightness of 70 is darker than the background, which gives the image a visible edge.
    dc.SetPen(wxPen(back.ChangeLightness(70)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, width, height);
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    for (size_t i = 0; i < lines.size(); ++i) {
        const int top = pad / 2 + lineHeight * static_cast<int>(i);
        int left = pad;
        if (iconWidth) {
            // The "and N more" line has no row of its own.
            if (i < rows.size() && i < kShownRows) {
                const int image = GetItemImage(rows[i]);
                // GetItemImage can answer 24 for an unreadable row or -1 for no picture, so the
                // index is checked against the list.
                if (image >= 0 && image < images->GetImageCount())
                    images->Draw(image, dc, left, top + (lineHeight - iconHeight) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
            }
            // The space is skipped even without a picture, so the texts of all lines begin at the
            // same place.
            left += iconWidth + pad;
        }
        dc.DrawText(lines[i], left, top + (lineHeight - dc.GetCharHeight()) / 2);
    }
    // Released from the context so that the caller can use the finished bitmap.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
