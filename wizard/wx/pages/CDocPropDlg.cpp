/*
 * Edits the properties of one document or pleading directly in the caller's logic object, which is
 * held by reference and has to outlive the dialog. The constructor fills the controls from it, and
 * TakeControls copies them back before OK or Groups runs. Cancel copies nothing, but a change of
 * the OCR box reaches the logic at once, and values taken for Groups stay there.
 */
#include "wizard/wx/pages/CDocPropDlg.h"

#include "wizard/controls/HtmlHelpWrapper.h"
#include "wizard/wx/controls/CCharacterNameComboBox.h"
#include "wizard/wx/pages/CDataImportFilePropertiesWizPage.h"
#include "wizard/wx/controls/MakeDialogReadOnly.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/cshelp.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
wxString W(const std::string& text) { return wxString::FromUTF8(text); }
} // namespace

CDocPropDlg::CDocPropDlg(wxWindow* parent, CDocPropDlgLogic& logic)
    : wxDialog(parent, wxID_ANY, logic.Caption(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(logic)
{
    using L = CDocPropDlgLogic;
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    // The grid fills its two columns in the order of the Add calls, so each label has to be added
    // just before its field.
    auto label = [this, grid](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    m_title = new wxTextCtrl(this, L::kTitle, W(logic.m_strTitle));
    m_type = new wxComboBox(this, L::kType, W(logic.m_strType));
    m_author = new CCharacterNameComboBox(this, L::kAuthor);
    m_recipient = new CCharacterNameComboBox(this, L::kRecipient);
    // The two controls share the wxTextEntry base, and the casts give the braced list the single
    // element type it needs.
    for (wxTextEntry* entry : {static_cast<wxTextEntry*>(m_title), static_cast<wxTextEntry*>(m_type)})
        entry->SetMaxLength(L::kTextLimit);
    for (const std::string& type : logic.TypeChoices())
        m_type->Append(W(type));
    // Without a character cache the name lists get no items here, but the stored author and
    // recipient are still set as text below.
    if (logic.HasCharacterCache()) {
        m_author->AddItems(logic.NameChoices(), true);
        m_recipient->AddItems(logic.NameChoices(), false);
    }
    m_author->Logic().SetTextEx(logic.m_strAuthor);
    m_recipient->Logic().SetTextEx(logic.m_strRecipient);
    label("&Title:");
    grid->Add(m_title, 1, wxEXPAND);
    label("T&ype:");
    grid->Add(m_type, 1, wxEXPAND);
    label("&Author:");
    grid->Add(m_author, 1, wxEXPAND);
    label("&Recipient:");
    grid->Add(m_recipient, 1, wxEXPAND);
    // A pleading has no Bates boxes, so both pointers stay null. They are created together, which
    // lets TakeControls test just the first.
    if (!logic.IsPleading()) {
        m_batesStart = new wxTextCtrl(this, L::kBatesStart, W(logic.m_strBatesStart));
        m_batesEnd = new wxTextCtrl(this, L::kBatesEnd, W(logic.m_strBatesEnd));
        m_batesStart->SetMaxLength(L::kTextLimit);
        m_batesEnd->SetMaxLength(L::kTextLimit);
        grid->Add(new wxStaticText(this, 4040, "&Bates range:"), 0, wxALIGN_CENTER_VERTICAL);
        auto* bates = new wxBoxSizer(wxHORIZONTAL);
        bates->Add(m_batesStart, 1, wxRIGHT, 6);
        bates->Add(new wxStaticText(this, 4041, "Thr&ough:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        bates->Add(m_batesEnd, 1);
        grid->Add(bates, 1, wxEXPAND);
    }
    m_dateCheck = new wxCheckBox(this, L::kDateCheck, "Document Date");
    m_date = new wxDatePickerCtrl(this, L::kDate, FromOleDate(logic.m_date));
    m_ocr = new wxCheckBox(this, L::kOCR, "OCR");
    grid->Add(m_dateCheck, 0, wxALIGN_CENTER_VERTICAL);
    auto* date = new wxBoxSizer(wxHORIZONTAL);
    date->Add(m_date, 0, wxRIGHT, 16);
    date->Add(m_ocr, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(date);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_groups = new wxButton(this, L::kGroups, "&Groups...");
    buttons->Add(m_groups);
    buttons->AddStretchSpacer();
    buttons->Add(new wxContextHelpButton(this), 0, wxRIGHT, 6);
    m_ok = new wxButton(this, wxID_OK, "OK");
    m_cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    m_close = new wxButton(this, L::kClose, "Close");
    buttons->Add(m_ok, 0, wxRIGHT, 6);
    buttons->Add(m_cancel, 0, wxRIGHT, 6);
    buttons->Add(m_close);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    SetMinSize(GetSize());

    m_dateCheck->SetValue(logic.m_bDateChecked);
    m_date->Enable(logic.m_bDateChecked);
    m_ocr->SetValue(logic.m_bOCR);
    m_ocr->Enable(logic.IsOCREnabled());
    // Read-only mode leaves Close in place of OK and Cancel. Close is enabled after
    // MakeDialogReadOnly so that it can be used whatever that call did to it.
    if (logic.IsReadOnly()) {
        MakeDialogReadOnly(this);
        m_ok->Hide();
        m_cancel->Hide();
        m_close->Enable();
    } else {
        m_close->Hide();
    }
    m_groups->Show(logic.IsGroupsShown());
    // Buttons were hidden after the sizer had been fitted, so the rest have to be arranged again.
    Layout();
    m_ok->SetDefault();

    m_dateCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_date->Enable(event.IsChecked()); });
    // The logic has the last word on OCR: the box is set from m_bOCR after the call, whatever was
    // clicked. SetValue raises no event, so the handler does not run again.
    m_ocr->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_logic.OnDocPropOCRCheck(event.IsChecked());
        m_ocr->SetValue(m_logic.m_bOCR);
    });
    // The fields are taken first so that the group step sees what is in the boxes now, not the
    // values from when the dialog opened.
    m_groups->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        TakeControls();
        m_logic.DoDocumentGroups();
    });
    // When OnOK returns false the dialog stays open with the entries kept, and the focus goes to
    // the title.
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        TakeControls();
        if (m_logic.OnOK())
            EndModal(wxID_OK);
        else
            m_title->SetFocus();
    });
    // Close ends like Cancel, so a caller that tests for wxID_OK treats a read-only look as no
    // change.
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { HtmlHelpWrapper::ShowTopic(m_logic.HelpTopic()); });
    CentreOnParent();
}

// Copies the fields to the logic without checking them. OCR is left out because its click handler
// keeps m_bOCR current. The date is copied even when its box is unchecked, with m_bDateChecked
// beside it.
void CDocPropDlg::TakeControls()
{
    m_logic.m_strTitle = m_title->GetValue().utf8_string();
    m_logic.m_strType = m_type->GetValue().utf8_string();
    m_logic.m_strAuthor = m_author->GetValue().utf8_string();
    m_logic.m_strRecipient = m_recipient->GetValue().utf8_string();
    if (m_batesStart) {
        m_logic.m_strBatesStart = m_batesStart->GetValue().utf8_string();
        m_logic.m_strBatesEnd = m_batesEnd->GetValue().utf8_string();
    }
    m_logic.m_bDateChecked = m_dateCheck->GetValue();
    m_logic.m_date = ToOleDate(m_date->GetValue());
}
