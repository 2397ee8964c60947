/*
 * Shows the properties of an imported file on a wizard page and carries them between the controls
 * and the page logic. The constructor lays out the controls and hides the rows the logic does not
 * want. The title and the date check box report changes at once, while TakeControls() collects the
 * other fields in one go. Update() works the other way, refreshing the title, the choice lists and
 * the check boxes from the logic.
 */
#include "wizard/wx/pages/CDataImportFilePropertiesWizPage.h"

#include "wizard/wx/controls/CCharacterNameComboBox.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// wxDateTime counts months from 0 and COleDateTime from 1, so March goes from 2 to 3. The time is
// set to noon whatever the picker held. An invalid date stays invalid instead of becoming some
// real day.
COleDateTime ToOleDate(const wxDateTime& date)
{
    if (!date.IsValid()) {
        COleDateTime invalid;
        invalid.SetStatus(COleDateTime::invalid);
        return invalid;
    }
    return COleDateTime(date.GetYear(), int(date.GetMonth()) + 1, date.GetDay(), 12, 0, 0);
}

// The reverse of ToOleDate(): March goes from 3 back to 2 and the time of day is dropped. A date
// without valid status becomes today, so the result can be shown in a picker.
wxDateTime FromOleDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return wxDateTime::Today();
    return wxDateTime(wxDateTime::wxDateTime_t(date.GetDay()), wxDateTime::Month(date.GetMonth() - 1), date.GetYear());
}

namespace {
wxStaticText* Label(wxWindow* parent, const char* text) { return new wxStaticText(parent, wxID_ANY, text); }
} // namespace

CDataImportFilePropertiesWizPage::CDataImportFilePropertiesWizPage(
    wxWindow* book, const std::shared_ptr<CDataImportFilePropertiesWizPageLogic>& logic)
    : CWizardPageWnd(book, logic)
{
    using L = CDataImportFilePropertiesWizPageLogic;
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    // Tab order follows the order in which controls are created, not their place in the sizer, so
    // moving these lines changes how the keyboard walks the page.
    m_title = new wxTextCtrl(this, L::kTitle);
    m_title->SetMaxLength(L::kTextLimit);
    m_type = new wxComboBox(this, L::kType);
    m_author = new CCharacterNameComboBox(this, L::kAuthor);
    m_recipient = new CCharacterNameComboBox(this, L::kRecipient);
    grid->Add(Label(this, "&Title:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_title, 1, wxEXPAND);
    grid->Add(Label(this, "T&ype:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_type, 1, wxEXPAND);
    grid->Add(Label(this, "&Author:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_author, 1, wxEXPAND);
    grid->Add(Label(this, "&Recipient:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_recipient, 1, wxEXPAND);
    m_batesLabel = new wxStaticText(this, 4040, "&Bates range:");
    auto* bates = new wxBoxSizer(wxHORIZONTAL);
    m_batesStart = new wxTextCtrl(this, L::kBatesStart);
    m_batesEnd = new wxTextCtrl(this, L::kBatesEnd);
    m_batesStart->SetMaxLength(L::kBatesLimit);
    m_batesEnd->SetMaxLength(L::kBatesLimit);
    m_throughLabel = new wxStaticText(this, 4041, "Through:");
    bates->Add(m_batesStart, 1, wxRIGHT, 6);
    bates->Add(m_throughLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    bates->Add(m_batesEnd, 1);
    grid->Add(m_batesLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(bates, 1, wxEXPAND);
    m_dateCheck = new wxCheckBox(this, L::kDateCheck, "Document Date");
    m_date = new wxDatePickerCtrl(this, L::kDate);
    grid->Add(m_dateCheck, 0, wxALIGN_CENTER_VERTICAL);
    auto* date = new wxBoxSizer(wxHORIZONTAL);
    date->Add(m_date, 0, wxRIGHT, 16);
    m_ocr = new wxCheckBox(this, L::kOCR, "OCR");
    date->Add(m_ocr, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(date, 1, wxEXPAND);
    m_notesLabel = new wxStaticText(this, L::kNotesLabel, "Doc-Level Notes:");
    m_notes = new wxTextCtrl(this, L::kNotes, wxEmptyString, wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
    grid->Add(m_notesLabel, 0, wxALIGN_TOP);
    grid->Add(m_notes, 1, wxEXPAND);
    // Rows count from 0: title, type, author, recipient, Bates range, date, notes. Row 6 is thus
    // the notes, which take the spare height; a row added above them must raise this number.
    grid->AddGrowableRow(6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND);
    SetSizer(top);

    const bool bates_ = logic->HasBatesRow();
    // The casts give the list a single element type; the four pointers are of two different
    // classes.
    for (wxWindow* w : {static_cast<wxWindow*>(m_batesLabel), static_cast<wxWindow*>(m_throughLabel),
                        static_cast<wxWindow*>(m_batesStart), static_cast<wxWindow*>(m_batesEnd)})
        w->Show(bates_);
    m_notes->Show(!logic->HidesNotes());
    m_notesLabel->Show(!logic->HidesNotes());

    // This is the only place that passes the title on, as TakeControls() does not read it.
    // Updating() keeps a refresh by the page from being reported back as typing.
    m_title->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (!Updating())
            Page().SetTitle(U(m_title->GetValue()));
    });
    // The picker follows the box at once here; Update() sets the same pair from the logic.
    m_dateCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        Page().SetDateChecked(event.IsChecked());
        m_date->Enable(event.IsChecked());
    });
}

void CDataImportFilePropertiesWizPage::TakeControls()
{
    CDataImportFilePropertiesWizPageLogic& page = Page();
    page.SetType(U(m_type->GetValue()));
    page.SetAuthor(U(m_author->GetValue()));
    page.SetRecipient(U(m_recipient->GetValue()));
    page.SetBatesStart(U(m_batesStart->GetValue()));
    page.SetBatesEnd(U(m_batesEnd->GetValue()));
    page.SetNotes(U(m_notes->GetValue()));
    page.SetDateChecked(m_dateCheck->GetValue());
    // The date is handed over even when its box is clear, so the logic must go by the checked flag
    // to know whether it counts.
    page.SetDate(ToOleDate(m_date->GetValue()));
    page.SetOCR(m_ocr->GetValue());
}

void CDataImportFilePropertiesWizPage::Update()
{
    CDataImportFilePropertiesWizPageLogic& page = Page();
    // Rewriting the same text would move the insertion point while the user types, so the field is
    // touched only when it differs. ChangeValue() sends no text event.
    if (U(m_title->GetValue()) != page.GetTitle())
        m_title->ChangeValue(W(page.GetTitle()));
    // The choices are reloaded when their number differs from the number shown. Clear() empties
    // the edit field along with the list, so the typed text is saved and put back.
    if (m_type->GetCount() != page.TypeChoices().size()) {
        const wxString typed = m_type->GetValue();
        m_type->Clear();
        for (const std::string& type : page.TypeChoices())
            m_type->Append(W(type));
        m_type->ChangeValue(typed);
    }
    const auto names = page.NameChoices();
    // Both name boxes are filled from the same list and always together, so one stored count
    // serves for the two. Skipping the refill when the count is unchanged leaves them undisturbed
    // during ordinary updates.
    if (names.size() != m_nNamesShown) {
        m_nNamesShown = names.size();
        m_author->ResetContent();
        m_author->AddItems(names, true);
        m_recipient->ResetContent();
        m_recipient->AddItems(names, true);
    }
    m_dateCheck->SetValue(page.IsDateChecked());
    m_date->Enable(page.IsDateChecked());
    m_ocr->SetValue(page.GetOCR());
    m_ocr->Enable(page.IsOCREnabled());
}
