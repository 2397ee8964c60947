#include "qvadmin/wx/document/CProcessInformationMgrDlg.h"

#include "fileutil/wx/WxWindowHelpers.h"
#include "qvadmin/document/IAdminDocUI.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace ProcInfoMgmt {

CProcInfoListCtrl::CProcInfoListCtrl(wxWindow* parent, CProcessInformationDlgLogic& logic)
    : wxListCtrl(parent, CProcessInformationMgrDlg::IDC_LIST, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
      m_logic(logic)
{
    // The standard icons in the order of the logic's icon index: warning, error, information,
    // question.
    const wxSize size = FromDIP(wxSize(16, 16));
    auto* images = new wxImageList(size.x, size.y, true, 4);
    for (const char* id : {wxART_WARNING, wxART_ERROR, wxART_INFORMATION, wxART_QUESTION})
        images->Add(wxArtProvider::GetBitmap(id, wxART_LIST, size));
    AssignImageList(images, wxIMAGE_LIST_SMALL);

    const auto& columns = m_logic.Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        AppendColumn(wxString::FromUTF8(columns[i].caption), columns[i].centred ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT,
                     FromDIP(columns[i].width));
    Bind(wxEVT_LIST_COL_CLICK, &CProcInfoListCtrl::OnHeaderClick, this);
    // The rows are drawn in a child window of the list, which gets the mouse.
    for (wxWindow* child : GetChildren())
        child->Bind(wxEVT_MOTION, &CProcInfoListCtrl::OnMotion, this);
    ShowSortMark();
}

void CProcInfoListCtrl::Reload(const IProcessInformation* keep)
{
    m_logic.Refresh();
    SetItemCount(static_cast<long>(m_logic.RowCount()));
    wxWindow::Refresh();
    if (m_logic.RowCount() == 0)
        return;
    const long row = keep ? m_logic.RowOf(keep) : 0;
    SelectRow(row < 0 ? 0 : row);
}

int CProcInfoListCtrl::SelectedRow() const
{
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

wxString CProcInfoListCtrl::OnGetItemText(long item, long column) const
{
    return wxString::FromUTF8(m_logic.CellText(static_cast<unsigned>(item), static_cast<int>(column)));
}

int CProcInfoListCtrl::OnGetItemColumnImage(long item, long column) const
{
    const auto& columns = m_logic.Columns();
    if (column < 0 || column >= static_cast<long>(columns.size()) ||
        columns[column].field != CProcessInformationDlgLogic::Field::Icon)
        return -1;
    return m_logic.IconIndex(static_cast<unsigned>(item));
}

void CProcInfoListCtrl::ShowSortMark()
{
    if (m_logic.IsSortable() && m_logic.SortColumn() >= 0)
        ShowSortIndicator(m_logic.SortColumn(), m_logic.SortAscending());
    else
        RemoveSortIndicator();
}

void CProcInfoListCtrl::OnHeaderClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (!m_logic.CanSortColumn(column))
        return;
    int row = -1;
    {
        wxBusyCursor wait;
        row = m_logic.OnHeaderClick(column, SelectedRow());
    }
    ShowSortMark();
    SetItemCount(static_cast<long>(m_logic.RowCount()));
    wxWindow::Refresh();
    SelectRow(row);
}

void CProcInfoListCtrl::SelectRow(long row)
{
    // Only that row stays selected and focused, and it is scrolled into view.
    for (long other = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); other != -1;
         other = GetNextItem(other, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (other != row)
            SetItemState(other, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row < 0 || row >= GetItemCount())
        return;
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
}

void CProcInfoListCtrl::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    // The full text of the cell under the mouse shows as a tip over it. The cell is found by
    // its rectangle, since the list's hit test does not tell the column on every platform.
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window)
        return;
    const wxPoint point = ScreenToClient(window->ClientToScreen(event.GetPosition()));
    long row = -1, column = -1;
    const long first = std::max(GetTopItem(), 0L);
    const long last = std::min<long>(GetItemCount() - 1, first + GetCountPerPage() + 1);
    for (long r = first; r <= last && row < 0; ++r)
        for (int c = 0; c < GetColumnCount(); ++c) {
            wxRect cell;
            if (GetSubItemRect(r, c, cell) && cell.Contains(point)) {
                row = r;
                column = c;
                break;
            }
        }
    if (row == m_nTipRow && column == m_nTipColumn)
        return;
    m_nTipRow = row;
    m_nTipColumn = column;
    const wxString text = row >= 0 && column >= 0 ? OnGetItemText(row, column) : wxString();
    if (text.empty())
        window->UnsetToolTip();
    else
        window->SetToolTip(text);
}

CProcessInformationMgrDlg::CProcessInformationMgrDlg(IProcessInformationMgr& list, wxWindow* parent,
                                                     const std::string& title)
    : wxDialog(parent, IDD, "<Task at Hand>", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(list, title)
{
    SetTitle(wxString::FromUTF8(m_logic.Caption()));
    m_logic.HelpId();

    m_list = new CProcInfoListCtrl(this, m_logic);
    m_detailsLabel = new wxStaticText(this, IDC_DETAILS_LABEL, "Selected Item Details");
    m_details = new wxTextCtrl(this, IDC_DETAILS, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxBORDER_SUNKEN);

    m_copy = new wxButton(this, IDC_COPY, "Copy to Clipboard");
    m_ok = new wxButton(this, wxID_OK, "OK");
    m_ok->SetDefault();

    auto* top = new wxBoxSizer(wxVERTICAL);
    // Of a change of height the list takes four fifths and the details one fifth.
    if (m_logic.ShowsDetailsPane()) {
        top->Add(m_list, 4, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
        top->Add(m_detailsLabel, 0, wxLEFT | wxRIGHT | wxTOP, 12);
        top->Add(m_details, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
        m_details->SetMinSize(wxSize(-1, FromDIP(70)));
    } else {
        m_detailsLabel->Hide();
        m_details->Hide();
        top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(m_copy, 0, wxRIGHT, 8);
    buttons->Add(m_ok);
    top->Add(buttons, 0, wxEXPAND | wxALL, 12);
    SetSizer(top);
    int width = 0;
    for (const auto& column : m_logic.Columns())
        width += FromDIP(column.width);
    SetSize(wxSize(std::max(width + FromDIP(60), FromDIP(620)), FromDIP(420)));
    SetMinSize(FromDIP(wxSize(360, 240)));
    SetEscapeId(wxID_OK);
    CentreOnParent();
    if (const char* name = m_logic.PlacementName())
        RestoreWindowPlacement(this, name);

    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) { ShowDetails(event.GetIndex()); });
    m_copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopyToClipboard(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_F1) {
            event.Skip();
            return;
        }
        if (IAdminDocUI* ui = GetAdminDocUI())
            ui->ShowHelpTopic(static_cast<unsigned>(m_logic.HelpId()));
    });

    // The message column takes the width the others leave.
    Layout();
    const int last = m_list->GetColumnCount() - 1;
    int used = 0;
    for (int i = 0; i < last; ++i)
        used += m_list->GetColumnWidth(i);
    const int room = m_list->GetClientSize().x - used - FromDIP(4);
    if (last >= 0 && room > m_list->GetColumnWidth(last))
        m_list->SetColumnWidth(last, room);

    m_list->Reload(nullptr);
    ShowDetails(m_list->SelectedRow());
}

CProcessInformationMgrDlg::~CProcessInformationMgrDlg()
{
    std::vector<int> widths;
    for (int i = 0; i < m_list->GetColumnCount(); ++i)
        widths.push_back(ToDIP(m_list->GetColumnWidth(i)));
    m_logic.StoreColumnWidths(widths);
    if (const char* name = m_logic.PlacementName())
        SaveWindowPlacement(this, name);
}

void CProcessInformationMgrDlg::ShowDetails(long row)
{
    m_details->ChangeValue(row >= 0 ? wxString::FromUTF8(m_logic.DetailText(static_cast<unsigned>(row))) : wxString());
}

bool CProcessInformationMgrDlg::CopyToClipboard()
{
    return CopyTextToClipboard(this, m_logic.ReportText().c_str());
}

} // namespace ProcInfoMgmt
