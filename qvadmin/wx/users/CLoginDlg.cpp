/*
 * Collects a user name and password and passes them to a logic object that decides whether the
 * dialog closes. The constructor prepares the logic, builds the controls and wires the buttons.
 * Login and Forgot Password then take the same path: ReadControls, a call into the logic, and
 * Finish with its outcome. The logic is held by reference, so it must outlive the dialog.
 */
#include "qvadmin/wx/users/CLoginDlg.h"


#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CLoginDlg::CLoginDlg(CLoginLogic& logic, wxWindow* parent)
    : wxDialog(parent, IDD, wxEmptyString), m_logic(logic)
{
    // Has to come first: the caption, the offer of Forgot Password and the proposed name are read
    // from the logic further down.
    m_logic.OnInitDialog();
    SetTitle(wxString::FromUTF8(m_logic.Caption()));

    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Username:"), 0, wxALIGN_CENTER_VERTICAL);
    m_userName = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxSize(320, -1));
    grid->Add(m_userName, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Password:"), 0, wxALIGN_CENTER_VERTICAL);
    m_password = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, wxTE_PASSWORD);
    grid->Add(m_password, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_login = new wxButton(this, wxID_OK, "&Login");
    m_forgot = new wxButton(this, wxID_ANY, "Forgot Password");
    buttons->Add(m_login, 0, wxRIGHT, 8);
    buttons->Add(m_forgot, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 8);
    auto* help = new wxButton(this, wxID_HELP, "&Help");
    buttons->Add(help);
    // Forgot Password only where the repository keeps its own passwords; Login then stands first.
    m_forgot->Show(m_logic.OffersForgotPassword());
    m_login->SetDefault();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    // Fitted after the Show call above, so a hidden Forgot Password button takes no room in the
    // row.
    SetSizerAndFit(top);
    CentreOnParent();
    m_userName->SetFocus();
    // A name proposed (the administrator just made) stands selected: typed over, or kept by Tab.
    if (!m_logic.m_strUsername.empty()) {
        m_userName->ChangeValue(wxString::FromUTF8(std::string(m_logic.m_strUsername)));
        m_userName->SelectAll();
    }

    // There is no Skip, so wxDialog's own handling of wxID_OK does not close the window; Finish
    // does. Cancel has no handler here and closes through wxDialog, without the fields being
    // copied to the logic.
    m_login->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ReadControls();
        Finish(m_logic.OnLogin());
    });
    m_forgot->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ReadControls();
        Finish(m_logic.OnForgotPassword());
    });
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnHelp(); });
}

void CLoginDlg::ReadControls()
{
    m_logic.m_strUsername = m_userName->GetValue().utf8_string();
    m_logic.m_strPassword = m_password->GetValue().utf8_string();
}

void CLoginDlg::Finish(CLoginLogic::Outcome outcome)
{
    switch (outcome) {
    case CLoginLogic::Outcome::CloseOk: EndModal(wxID_OK); break;
    case CLoginLogic::Outcome::CloseCancel: EndModal(wxID_CANCEL); break;
    // Any other outcome keeps the dialog open and shows what the logic has left in its two
    // strings. ChangeValue does this without raising a text event.
    default:
        // The password never stays in the box after a refusal.
        m_password->ChangeValue(wxString::FromUTF8(std::string(m_logic.m_strPassword)));
        m_userName->ChangeValue(wxString::FromUTF8(std::string(m_logic.m_strUsername)));
        break;
    }
}
