#include "qvadmin/wx/cases/CCaseDlg.h"

#include "qvadmin/wx/cases/CFileCaseDialog.h"

#include "platform/win/Utf8.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
using L = CCaseDlgLogic;

wxString W(const std::string& text)
{
    return wxString::FromUTF8(text);
}
std::string U(const wxTextCtrl* box)
{
    return box->GetValue().utf8_string();
}
} // namespace

CCaseDlg::CCaseDlg(CCaseDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Case", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(logic)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_prompt = new wxStaticText(this, L::kIdcPrompt, "Please enter the location to which the case will be stored:");
    sizer->Add(m_prompt, 0, wxLEFT | wxRIGHT | wxTOP, 12);

    // Label, field and the Browse column; a row whose every item is hidden takes no room.
    auto* grid = new wxFlexGridSizer(3, FromDIP(wxSize(8, 8)));
    grid->AddGrowableCol(1, 1);
    auto label = [&](int id, const char* text) {
        grid->Add(new wxStaticText(this, id, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    const wxSize field = FromDIP(wxSize(300, -1));
    label(L::kIdcNameLabel, "Case &Name:");
    m_name = new wxTextCtrl(this, L::kIdcName, "", wxDefaultPosition, field);
    grid->Add(m_name, 1, wxEXPAND);
    grid->AddSpacer(0);

    label(L::kIdcPathLabel, "Case &Path:");
    m_path = new wxTextCtrl(this, L::kIdcPath, "", wxDefaultPosition, field);
    m_path->SetMaxLength(L::kMaxPath);
    grid->Add(m_path, 1, wxEXPAND);
    grid->Add(new wxButton(this, L::kIdcBrowse, "&Browse"), 0, wxALIGN_CENTER_VERTICAL);

    label(L::kIdcFileNameLabel, "&File Name:");
    m_fileName = new wxTextCtrl(this, L::kIdcFileName, "", wxDefaultPosition, field);
    m_fileName->SetMaxLength(L::kMaxFileName);
    grid->Add(m_fileName, 1, wxEXPAND);
    grid->AddSpacer(0);

    grid->AddSpacer(0);
    m_managed = new wxCheckBox(this, L::kIdcManaged, "&Managed  (You must manually assign users and groups to this case)");
    grid->Add(m_managed, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);

    label(L::kIdcClientMatterLabel, "&Client-Matter:");
    m_clientMatter = new wxTextCtrl(this, L::kIdcClientMatter, "", wxDefaultPosition, field);
    m_clientMatter->SetMaxLength(L::kMaxClientMatter);
    grid->Add(m_clientMatter, 1, wxEXPAND);
    grid->AddSpacer(0);

    grid->Add(new wxStaticText(this, L::kIdcCommentsLabel, "Case C&omments:"), 0, wxALIGN_TOP | wxTOP, 2);
    m_comments = new wxTextCtrl(this, L::kIdcComments, "", wxDefaultPosition, FromDIP(wxSize(300, 90)),
                                wxTE_MULTILINE);
    grid->Add(m_comments, 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->AddGrowableRow(5, 1);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 12);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(sizer);

    m_name->Bind(wxEVT_TEXT, &CCaseDlg::OnChangeName, this);
    Bind(wxEVT_BUTTON, &CCaseDlg::OnBrowse, this, L::kIdcBrowse);
    Bind(wxEVT_BUTTON, &CCaseDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnHelp(); }, wxID_HELP);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { m_logic.OnHelp(); });
}

int CCaseDlg::ShowModal()
{
    if (!m_logic.OnInitDialog())
        return wxID_CANCEL;
    SetTitle(W(m_logic.m_strCaption));
    m_prompt->SetLabel(W(m_logic.m_strPrompt));
    m_name->SetMaxLength(m_logic.NameLimit());
    if (m_logic.IsHosted()) {
        for (int id : {L::kIdcPrompt, L::kIdcPathLabel, L::kIdcPath, L::kIdcBrowse, static_cast<int>(wxID_HELP)})
            if (wxWindow* hidden = FindWindow(id))
                hidden->Hide();
    }
    m_fileName->Enable(m_logic.m_bFileNameEnabled);
    ToControls();
    // The prompt wraps to the width of the fields rather than widening the dialog.
    m_prompt->Wrap(FromDIP(420));
    GetSizer()->SetSizeHints(this);
    Layout();
    CentreOnParent();
    m_name->SetFocus();
    return wxDialog::ShowModal();
}

void CCaseDlg::ToControls()
{
    m_bInChange = true;
    m_name->ChangeValue(W(m_logic.m_strName));
    m_path->ChangeValue(W(m_logic.m_strPath));
    m_fileName->ChangeValue(W(m_logic.m_strFileName));
    m_managed->SetValue(m_logic.m_nManaged != 0);
    m_clientMatter->ChangeValue(W(m_logic.m_strClientMatter));
    m_comments->ChangeValue(W(m_logic.m_strComments));
    m_bInChange = false;
}

void CCaseDlg::FromControls()
{
    m_logic.m_strName = U(m_name);
    m_logic.m_strPath = U(m_path);
    m_logic.m_strFileName = U(m_fileName);
    m_logic.m_nManaged = m_managed->GetValue() ? 1 : 0;
    m_logic.m_strClientMatter = U(m_clientMatter);
    // A multi-line box takes no length limit on this toolkit: the text is cut here.
    m_logic.m_strComments = Utf8Left(U(m_comments), L::kMaxComments);
}

void CCaseDlg::OnChangeName(wxCommandEvent&)
{
    if (m_bInChange)
        return;
    const long at = m_name->GetInsertionPoint();
    FromControls();
    m_logic.OnChangeName();
    ToControls();
    m_name->SetInsertionPoint(std::min<long>(at, m_name->GetLastPosition()));
}

void CCaseDlg::OnBrowse(wxCommandEvent&)
{
    FromControls();
    CFileCaseChooser chooser(this);
    m_logic.OnBrowse(chooser);
    ToControls();
}

void CCaseDlg::OnOK(wxCommandEvent&)
{
    FromControls();
    switch (m_logic.OnOK()) {
    case CCaseDlgLogic::eOk: EndModal(wxID_OK); break;
    case CCaseDlgLogic::eCancel: EndModal(wxID_CANCEL); break;
    case CCaseDlgLogic::eStay:
        ToControls();
        if (wxWindow* focus = m_logic.m_nFocus ? FindWindow(m_logic.m_nFocus) : nullptr) {
            focus->SetFocus();
            if (auto* box = dynamic_cast<wxTextCtrl*>(focus))
                box->SelectAll();
        }
        break;
    }
}
