/*
 * Collects the first administrator's data and passes it to the logic, which accepts or refuses it.
 * Each OK copies all the boxes into the logic's fields and then calls Accept(): success ends the
 * dialog, refusal shows the reason and leaves it open. Passwords are removed from the boxes on
 * success and again on destruction, and from the fields after a refusal.
 */
#include "qvadmin/wx/users/CFirstAdminDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CFirstAdminDlg::CFirstAdminDlg(CFirstAdminDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "First Administrator"), m_logic(logic)
{
    const wxString name = wxString::FromUTF8(std::string(m_logic.GetRepositoryName()));
    auto* intro = new wxStaticText(this, wxID_ANY,
                                   "The repository \"" + name +
                                       "\" has no users yet. Enter the administrator who will log in to it; the "
                                       "password must be 6 to 20 characters long.");
    // Wrapped before the sizer measures it; as one long line the text would set the width of the
    // dialog.
    intro->Wrap(420);

    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    // Adds one label and box and returns the box for its member. The order of the calls is the
    // order of the rows and of the Tab key.
    auto addRow = [&](const char* label, long style) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* box = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(260, -1), style);
        grid->Add(box, 1, wxEXPAND);
        return box;
    };
    m_user = addRow("&User name:", 0);
    m_first = addRow("&First name:", 0);
    m_last = addRow("&Last name:", 0);
    m_password = addRow("&Password:", wxTE_PASSWORD);
    m_confirm = addRow("&Confirm password:", wxTE_PASSWORD);
    m_user->SetMaxLength(255);
    // The password boxes take any length: the logic refuses more than 20 characters with its
    // message, where a cut box would make a password that the login never matches.

    m_error = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_error->SetForegroundColour(wxColour(192, 0, 0));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(intro, 0, wxEXPAND | wxALL, 12);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    top->Add(m_error, 0, wxEXPAND | wxALL, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    CentreOnParent();
    m_user->SetFocus();
    Bind(wxEVT_BUTTON, &CFirstAdminDlg::OnOK, this, wxID_OK);
}

CFirstAdminDlg::~CFirstAdminDlg()
{
    // Covers the ways out that do not pass a successful OK, such as Cancel. The boxes still exist
    // here, since child windows are destroyed later by the base class.
    ClearPasswordBoxes();
}

void CFirstAdminDlg::ClearPasswordBoxes()
{
    m_password->ChangeValue(wxEmptyString);
    m_confirm->ChangeValue(wxEmptyString);
}

void CFirstAdminDlg::OnOK(wxCommandEvent&)
{
    // A reference to the logic's own fields, so the assignments below are what Accept() sees.
    SFirstAdminFields& fields = m_logic.Fields();
    fields.m_strUserName = m_user->GetValue().utf8_string();
    fields.m_strFirstName = m_first->GetValue().utf8_string();
    fields.m_strLastName = m_last->GetValue().utf8_string();
    fields.m_strPassword = m_password->GetValue().utf8_string();
    fields.m_strConfirmation = m_confirm->GetValue().utf8_string();
    // Only the boxes are emptied on success; the passwords in the fields are left to the logic.
    if (m_logic.Accept()) {
        ClearPasswordBoxes();
        EndModal(wxID_OK);
        return;
    }
    // The refused passwords leave the fields but stay in the boxes, so the user can correct them;
    // the next OK copies them again.
    fields.ClearPasswords();
    m_error->SetLabel(wxString::FromUTF8(m_logic.Error()));
    // SetLabel() replaces the wrapped text, so each new message is wrapped again, and the dialog
    // is then fitted to the height it needs.
    m_error->Wrap(420);
    GetSizer()->Fit(this);
    Layout();
}
