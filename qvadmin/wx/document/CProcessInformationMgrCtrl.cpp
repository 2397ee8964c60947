/*
 * Builds the results panel in a second step after construction, lays it out with or without the
 * detail text, and keeps that text in step with the selected row. The panel and its list share
 * m_logic and, through it, the manager: a selection asks the manager for details by row number,
 * and the answer comes back through ShowDetails. CreateInPlace has to succeed first; until then
 * the child pointers are null and the methods that need them do nothing.
 */
#include "qvadmin/wx/document/CProcessInformationMgrCtrl.h"

#include "qvadmin/wx/document/CProcInfoListCtrl.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace ProcInfoMgmt {

CProcessInformationMgrCtrl::CProcessInformationMgrCtrl(IProcessInformationMgr* manager, const std::string& title)
    : m_logic(manager, title)
{
}

CProcessInformationMgrCtrl::~CProcessInformationMgrCtrl()
{
    // The widths are read while the list still stands.
    if (m_list)
        m_list->DoOnClose();
}

bool CProcessInformationMgrCtrl::CreateInPlace(wxWindow* parent, int placeholderId)
{
    if (!parent || !Create(parent, IDD, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    m_list = new CProcInfoListCtrl(this, IDC_LIST, m_logic);
    m_detailsLabel = new wxStaticText(this, IDC_DETAILS_LABEL, "Selected Item Details");
    m_details = new wxTextCtrl(this, IDC_DETAILS, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxBORDER_SUNKEN);

    IProcessInformationMgr* manager = m_logic.Manager();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // A null manager gets the same layout as one that wants the details pane.
    if (!manager || manager->ShowDetailsPane()) {
        // Of a change of height the list takes four fifths, the detail box the rest; the label
        // keeps its size.
        sizer->Add(m_list, 4, wxEXPAND);
        sizer->Add(m_detailsLabel, 0, wxTOP, FromDIP(8));
        sizer->Add(m_details, 1, wxEXPAND | wxTOP, FromDIP(4));
        m_list->SetMinSize(FromDIP(wxSize(-1, 80)));
        m_details->SetMinSize(FromDIP(wxSize(-1, 56)));
    } else {
        m_detailsLabel->Hide();
        m_details->Hide();
        sizer->Add(m_list, 1, wxEXPAND);
    }
    SetSizer(sizer);

    wxWindow* placeholder = placeholderId != wxID_ANY ? parent->FindWindow(placeholderId) : nullptr;
    // The panel is already a child of parent, so a search for number 775 could find the panel
    // itself; the comparison keeps it from replacing and hiding itself.
    if (placeholder && placeholder != this) {
        SetSize(placeholder->GetRect());
        if (wxSizer* holder = placeholder->GetContainingSizer())
            holder->Replace(placeholder, this);
        // Out of the sizer, the placeholder is still a child of parent and would otherwise stay
        // visible.
        placeholder->Hide();
    }
    Show();
    Layout();

    // Bound before the list is filled, so a selection made while filling already reaches
    // OnSelected. ShowSelectedDetails below also covers an empty list, which selects nothing.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CProcessInformationMgrCtrl::OnSelected, this);
    m_list->DoOnInit();
    ShowSelectedDetails();
    return true;
}

void CProcessInformationMgrCtrl::SortByColumn(int column)
{
    IProcessInformationMgr* manager = m_logic.Manager();
    if (!manager || !m_list)
        return;
    manager->Sort(column, true);
    m_logic.SetInitialSort(column);
    m_list->ShowSortMark();
    // Row numbers are places in the manager's order, so after a sort the rows and the details are
    // both asked for again.
    m_list->Refresh(nullptr);
    ShowSelectedDetails();
}

void CProcessInformationMgrCtrl::SetListImageList(wxImageList* images)
{
    if (m_list)
        m_list->SetImageList(images, wxIMAGE_LIST_SMALL);
}

void CProcessInformationMgrCtrl::ShowDetails(const std::string& text)
{
    // ChangeValue sets the text without sending a text event.
    if (m_details)
        m_details->ChangeValue(wxString::FromUTF8(text));
}

void CProcessInformationMgrCtrl::OnSelected(wxListEvent& event)
{
    if (IProcessInformationMgr* manager = m_logic.Manager())
        manager->RequestDetails(static_cast<int>(event.GetIndex()), this);
}

void CProcessInformationMgrCtrl::ShowSelectedDetails()
{
    IProcessInformationMgr* manager = m_logic.Manager();
    const int row = m_list ? m_list->SelectedRow() : -1;
    if (manager && row >= 0)
        manager->RequestDetails(row, this);
    else
        ShowDetails({});
}

} // namespace ProcInfoMgmt
