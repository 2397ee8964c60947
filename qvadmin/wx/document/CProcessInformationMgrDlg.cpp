/*
 * Puts the results panel into a resizable dialog, sizes it to the list's columns and routes the
 * buttons and keys. The constructor lays out a placeholder, lets the panel take its place, and
 * only then asks the manager for pictures, because the answer arrives in SetImageList and is
 * passed on to the panel. The picture list belongs to the dialog and is merely lent to the list,
 * so the destructor removes the child windows before the members go.
 */
#include "qvadmin/wx/document/CProcessInformationMgrDlg.h"

#include "fileutil/wx/WxWindowHelpers.h"
#include "qvadmin/wx/document/CProcInfoListCtrl.h"
#include "qvadmin/wx/document/CProcessInformationMgrCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>

namespace ProcInfoMgmt {

CProcessInformationMgrDlg::CProcessInformationMgrDlg(IProcessInformationMgr& manager, wxWindow* parent,
                                                     const std::string& title)
    : wxDialog(parent, IDD, "<Task at Hand>", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_manager(manager)
{
    // Reserves the growing part of the layout; CreateInPlace finds it by its number and takes over
    // its sizer slot.
    auto* placeholder = new wxWindow(this, IDC_PLACEHOLDER);
    m_help = new wxButton(this, wxID_HELP, "Help");
    m_copy = new wxButton(this, IDC_COPY, "Copy to Clipboard");
    m_ok = new wxButton(this, wxID_OK, "OK");
    m_ok->SetDefault();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(placeholder, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_help);
    buttons->AddStretchSpacer();
    buttons->Add(m_copy, 0, wxRIGHT, FromDIP(8));
    buttons->Add(m_ok);
    top->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
    SetSizer(top);

    m_ctrl = new CProcessInformationMgrCtrl(&m_manager, title);
    m_ctrl->CreateInPlace(this, IDC_PLACEHOLDER);
    CProcessInformationDlgLogic& logic = m_ctrl->Logic();
    SetTitle(wxString::FromUTF8(logic.Caption()));
    logic.HelpId();
    m_manager.RequestImagePrep(this);

    int width = 0;
    // The qualified call asks the toolkit for the real width and goes past the list's own
    // GetColumnWidth, which serves the manager's callback.
    for (int i = 0; i < List()->GetColumnCount(); ++i)
        width += List()->wxListCtrl::GetColumnWidth(i);
    // At normal scaling, columns of 700 in total give a width of 760, while columns of 300 give
    // 360 and are raised to 620.
    SetSize(wxSize(std::max(width + FromDIP(60), FromDIP(620)), FromDIP(420)));
    SetMinSize(FromDIP(wxSize(360, 240)));
    // There is no Cancel button, so Escape acts as OK.
    SetEscapeId(wxID_OK);
    CentreOnParent();
    m_placement = logic.PlacementName();
    // Comes after the default size and centring, so that a stored placement overrides them.
    if (!m_placement.empty())
        RestoreWindowPlacement(this, m_placement.c_str());
    Layout();

    m_copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopyToClipboard(); });
    m_help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_ctrl->Logic().OnHelp(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1) {
            m_ctrl->Logic().OnHelp();
            return;
        }
        // Return presses OK as in any dialog, also in the list, which would take it for the
        // activation of its row; on another button it presses that one.
        const bool enter = event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
        // With the focus on a button the key is passed on and that button handles it. Otherwise a
        // button event is sent in the name of OK, so the dialog closes by the same path as a
        // click.
        if (enter && !event.HasAnyModifiers() && !wxDynamicCast(wxWindow::FindFocus(), wxButton)) {
            wxCommandEvent press(wxEVT_BUTTON, m_ok->GetId());
            press.SetEventObject(m_ok);
            m_ok->GetEventHandler()->ProcessEvent(press);
            return;
        }
        event.Skip();
    });
}

CProcessInformationMgrDlg::~CProcessInformationMgrDlg()
{
    // An empty name means that the placement is neither restored nor stored.
    if (!m_placement.empty())
        SaveWindowPlacement(this, m_placement.c_str());
    // The panel stores its column widths and lets go of the pictures before they go.
    DestroyChildren();
}

void CProcessInformationMgrDlg::SetImageList(EProcInfoImageList list, int)
{
    // Requests for another kind of list are ignored, and if the pictures cannot be made the list
    // keeps what it has.
    if (list == eStandardIcons && m_icons.Initialize())
        m_ctrl->SetListImageList(&m_icons);
}

CProcInfoListCtrl* CProcessInformationMgrDlg::List() const
{
    return m_ctrl->List();
}

wxTextCtrl* CProcessInformationMgrDlg::Details() const
{
    return m_ctrl->Details();
}

wxStaticText* CProcessInformationMgrDlg::DetailsLabel() const
{
    return m_ctrl->DetailsLabel();
}

bool CProcessInformationMgrDlg::CopyToClipboard()
{
    wxBusyCursor wait;
    return m_manager.CopyToClipboard();
}

} // namespace ProcInfoMgmt
