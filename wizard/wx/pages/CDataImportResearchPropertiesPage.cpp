/*
 * Edits the properties of a research item. The title goes to the page logic with each change of
 * its text, while the other fields are handed over together in TakeControls. Update brings back
 * the title, the choices, the date check and the OCR state, but leaves the typed type and author,
 * the notes and the picked date as they are.
 */
#include "wizard/wx/pages/CDataImportResearchPropertiesPage.h"

#include "wizard/wx/pages/CDataImportFilePropertiesWizPage.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDataImportResearchPropertiesPage::CDataImportResearchPropertiesPage(
    wxWindow* book, const std::shared_ptr<CDataImportResearchPropertiesPageLogic>& logic)
    : CWizardPageWnd(book, logic)
{
    using L = CDataImportResearchPropertiesPageLogic;
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    m_title = new wxTextCtrl(this, 4012);
    m_title->SetMaxLength(L::kTextLimit);
    m_type = new wxComboBox(this, 4013);
    m_author = new wxComboBox(this, 4014);
    m_dateCheck = new wxCheckBox(this, 4018, "Research Date:");
    m_date = new wxDatePickerCtrl(this, 4019);
    m_ocr = new wxCheckBox(this, 4020, "OCR");
    m_notes = new wxTextCtrl(this, 4021, wxEmptyString, wxDefaultPosition, wxSize(-1, 80), wxTE_MULTILINE);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Title:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_title, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "T&ype:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_type, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Author:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_author, 1, wxEXPAND);
    grid->Add(m_dateCheck, 0, wxALIGN_CENTER_VERTICAL);
    auto* date = new wxBoxSizer(wxHORIZONTAL);
    date->Add(m_date, 0, wxRIGHT, 16);
    date->Add(m_ocr, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(date);
    grid->Add(new wxStaticText(this, wxID_ANY, "Doc-Level Notes:"), 0, wxALIGN_TOP);
    grid->Add(m_notes, 1, wxEXPAND);
    // Rows count from 0: title, type, author, date, then the notes as row 4, which takes the spare
    // height.
    grid->AddGrowableRow(4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND);
    SetSizer(top);
    m_title->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!Updating())
            Page().SetTitle(U(m_title->GetValue()));
    });
    // The picker follows its check box at once, without waiting for an Update.
    m_dateCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_date->Enable(event.IsChecked()); });
}

// The title is absent because its text handler has already passed it on. The date is handed over
// even when unchecked; the separate flag tells the logic about the check mark.
void CDataImportResearchPropertiesPage::TakeControls()
{
    CDataImportResearchPropertiesPageLogic& page = Page();
    page.SetType(U(m_type->GetValue()));
    page.SetAuthor(U(m_author->GetValue()));
    page.SetNotes(U(m_notes->GetValue()));
    page.SetDateChecked(m_dateCheck->GetValue());
    page.SetDate(ToOleDate(m_date->GetValue()));
    page.SetOCR(m_ocr->GetValue());
}

void CDataImportResearchPropertiesPage::Update()
{
    CDataImportResearchPropertiesPageLogic& page = Page();
    // Writing only a differing text keeps the caret in place while the user types.
    if (U(m_title->GetValue()) != page.GetTitle())
        m_title->ChangeValue(W(page.GetTitle()));
    // Refills a box only when the number of choices differs. Clear empties the text field along
    // with the list, so the typed text is saved first and put back with ChangeValue, which raises
    // no text event.
    auto fill = [](wxComboBox* box, const std::vector<std::string>& choices) {
        if (box->GetCount() == choices.size())
            return;
        const wxString typed = box->GetValue();
        box->Clear();
        for (const std::string& choice : choices)
            box->Append(wxString::FromUTF8(choice));
        box->ChangeValue(typed);
    };
    fill(m_type, page.TypeChoices());
    fill(m_author, page.AuthorChoices());
    m_dateCheck->SetValue(page.IsDateChecked());
    m_date->Enable(page.IsDateChecked());
    m_ocr->SetValue(page.GetOCR());
    m_ocr->Enable(page.IsOCREnabled());
}
