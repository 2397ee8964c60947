/*
 * Shows the login settings held by a CSqlPasswordAssistLogic and passes the person's input back to
 * it. An edit handler hands its box's text to the logic and then calls ShowState, which refreshes
 * the window from the logic. The root key takes another path: OnCalculate reads its buttons just
 * before the text is composed. Saving runs through a callback by which the logic asks the dialog
 * for a path. m_bUpdating keeps what ShowState writes from being taken for edits.
 */
#include "tools/wx/CSqlPasswordAssistDlg.h"

#include "fileutil/wx/WxFileChooser.h"

#include "platform/resources/Resources.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The logic keeps its text as UTF-8, and utf8_string() is the way back. FromUTF8 gives an empty
// string when the bytes are not valid UTF-8.
wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The program icon (resource ICON 128).
wxIcon ProgramIcon()
{
    ResourceBlock block;
    // Without the resource the result is an empty icon, which the constructor tests with IsOk
    // before using it.
    if (!FindResourceBlock("ICON", 128u, block))
        return {};
    // wxImage decodes PNG only once a handler is registered. The lookup keeps a second dialog from
    // adding another one, and wxImage owns the handler from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The stream reads the resource's bytes in place, so they must stay valid until LoadFile is
    // done.
    wxMemoryInputStream in(block.data, block.size);
    wxImage image;
    wxIcon icon;
    if (image.LoadFile(in, wxBITMAP_TYPE_PNG))
        icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

} // namespace

// Builds the controls, puts the window and the logic into the same starting state and then binds
// the handlers. The logic is kept by reference, so it must outlive the dialog.
CSqlPasswordAssistDlg::CSqlPasswordAssistDlg(CSqlPasswordAssistLogic& logic, wxWindow* parent)
    : wxDialog(parent, IDD, CSqlPasswordAssistLogic::kTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX),
      m_logic(logic)
{
    const wxIcon icon = ProgramIcon();
    if (icon.IsOk())
        SetIcon(icon);

    // The anchors of the resizing dialog become sizer proportions: the boxes and their labels
    // widen, the composed text takes the height, the buttons stay centred or right.
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* kindRow = new wxBoxSizer(wxHORIZONTAL);
    kindRow->Add(new wxStaticText(this, IDC_KIND_LABEL, "Modify credentials for:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // wxRB_GROUP starts a group that the next button joins. The root key buttons below start their
    // own, so choosing a key does not clear the credential kind.
    m_sqlServer = new wxRadioButton(this, IDC_SQLSERVER, "SQL Server", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_ras = new wxRadioButton(this, IDC_RAS, "Vorbex Tavrel RAS");
    kindRow->Add(m_sqlServer, 0, wxRIGHT, 12);
    kindRow->Add(m_ras);
    top->Add(kindRow, 0, wxALL, 8);

    m_serverLabel = new wxStaticText(this, IDC_SERVER_LABEL, CSqlPasswordAssistLogic::kSqlServerCaption);
    top->Add(m_serverLabel, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_server = new wxTextCtrl(this, IDC_SERVER);
    top->Add(m_server, 0, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticText(this, IDC_USERNAME_LABEL, "Username:"), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_user = new wxTextCtrl(this, IDC_USERNAME);
    top->Add(m_user, 0, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticText(this, IDC_PASSWORD_LABEL, "Password:"), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_password = new wxTextCtrl(this, IDC_PASSWORD, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    m_passwordNotice = new wxTextCtrl(this, IDC_PASSWORD_NOTICE, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxTE_READONLY);
    // Both password boxes have a place in the column. A sizer gives a hidden window no room, so
    // whichever is shown appears in the same spot.
    top->Add(m_password, 0, wxEXPAND | wxALL, 8);
    top->Add(m_passwordNotice, 0, wxEXPAND | wxALL, 8);

    auto* rootRow = new wxBoxSizer(wxHORIZONTAL);
    rootRow->Add(new wxStaticText(this, IDC_ROOT_LABEL, "Save to key:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_hkcu = new wxRadioButton(this, IDC_HKCU, "HKEY_CURRENT_USER", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_hklm = new wxRadioButton(this, IDC_HKLM, "HKEY_LOCAL_MACHINE");
    rootRow->Add(m_hkcu, 0, wxRIGHT, 12);
    rootRow->Add(m_hklm);
    top->Add(rootRow, 0, wxALL, 8);

    m_calculate = new wxButton(this, IDC_CALCULATE, "Calculate REG file text");
    top->Add(m_calculate, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    top->Add(new wxStaticLine(this, IDC_LINE1), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, IDC_REGTEXT_LABEL, "REG file text:"), 0, wxEXPAND | wxALL, 8);
    m_regText = new wxTextCtrl(this, IDC_REGTEXT, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(460, 120)),
                               wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    top->Add(m_regText, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_save = new wxButton(this, IDC_SAVE, "Save as REG file...");
    buttons->AddStretchSpacer(1);
    buttons->Add(m_save);
    buttons->AddStretchSpacer(1);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticLine(this, IDC_LINE2), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, IDC_VERSION, CSqlPasswordAssistLogic::kVersion), 0, wxLEFT | wxTOP, 8);
    top->Add(new wxStaticText(this, IDC_NOTICE, U(CSqlPasswordAssistLogic::kNotice)), 0, wxALL, 8);
    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);

    m_sqlServer->SetValue(true);
    m_hkcu->SetValue(true);
    // The caller's logic may already hold another kind or root, so it is set to match the buttons
    // before the first ShowState.
    m_logic.SetKind(CSqlPasswordAssistLogic::eSqlServer);
    m_logic.SetLocalMachine(false);

    m_sqlServer->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCredentialKindChanged(); });
    m_ras->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCredentialKindChanged(); });
    // The root key has no handler of its own: it is read when the text is composed.
    m_server->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!m_bUpdating) {
            m_logic.SetServer(m_server->GetValue().utf8_string());
            ShowState();
        }
    });
    m_user->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!m_bUpdating) {
            m_logic.SetUserName(m_user->GetValue().utf8_string());
            ShowState();
        }
    });
    m_password->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // In RAS mode this box is hidden and emptied; the kind check keeps its content from
        // reaching the logic then.
        if (!m_bUpdating && m_logic.GetKind() == CSqlPasswordAssistLogic::eSqlServer) {
            m_logic.SetPassword(m_password->GetValue().utf8_string());
            ShowState();
        }
    });
    m_calculate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); });
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); });
    ShowState();
}

void CSqlPasswordAssistDlg::ShowState()
{
    m_bUpdating = true;
    m_serverLabel->SetLabel(m_logic.GetServerCaption());
    const bool sql = m_logic.GetKind() == CSqlPasswordAssistLogic::eSqlServer;
    // ShowState runs after each edit, and ChangeValue moves the insertion point to the start, so a
    // box that already holds the right text is left alone while the person types.
    if (U(m_logic.GetPassword()) != m_password->GetValue() && sql)
        m_password->ChangeValue(U(m_logic.GetPassword()));
    if (!sql)
        m_password->ChangeValue(wxEmptyString);
    m_passwordNotice->ChangeValue(sql ? wxString() : U(m_logic.GetPassword()));
    m_password->Show(sql);
    m_passwordNotice->Show(!sql);
    m_regText->ChangeValue(U(m_logic.GetComposedText()));
    m_save->Enable(m_logic.IsSaveEnabled());
    m_bUpdating = false;
    // The caption and the visible password box may have changed, so the sizers must place the
    // controls again.
    Layout();
}

void CSqlPasswordAssistDlg::OnCredentialKindChanged()
{
    m_logic.SetKind(m_ras->GetValue() ? CSqlPasswordAssistLogic::eRas : CSqlPasswordAssistLogic::eSqlServer);
    ShowState();
}

void CSqlPasswordAssistDlg::OnCalculate()
{
    // Choosing a root key does not touch the logic, so the choice has to be handed over before
    // Calculate uses it.
    m_logic.SetLocalMachine(m_hklm->GetValue());
    const bool composed = m_logic.Calculate();
    // The window is refreshed after a failed check too, and before the focus moves to the box that
    // the logic names.
    ShowState();
    if (composed)
        return;
    switch (m_logic.FocusBox()) {
    case CSqlPasswordAssistLogic::eServerBox:
        m_server->SetFocus();
        break;
    case CSqlPasswordAssistLogic::eUserBox:
        m_user->SetFocus();
        break;
    case CSqlPasswordAssistLogic::ePasswordBox:
        m_password->SetFocus();
        break;
    default:
        break;
    }
}

// Returns false and leaves path as it was when the person cancels. A chooser set through
// SetPathChooser takes the place of the dialog.
bool CSqlPasswordAssistDlg::ChoosePath(std::string& path)
{
    if (m_chooser)
        return m_chooser(path);
    // An existing file is replaced without a question, as the program always did.
    CWxFileChooser dialog(this, wxFileSelectorPromptStr, std::string(), "Registry Files (*.reg)|*.reg",
                          wxFD_SAVE, "reg");
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.ChosenPath();
    return true;
}

void CSqlPasswordAssistDlg::OnSave()
{
    m_logic.Save([this](std::string& path) { return ChoosePath(path); });
}
