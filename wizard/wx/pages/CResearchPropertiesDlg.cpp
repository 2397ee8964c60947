/*
 * Edits the properties of a research item held in a logic object that the caller owns and must
 * keep alive as long as the dialog. The constructor fills the controls from it, and TakeControls
 * writes them back before Groups and before OK. Cancel alone therefore leaves those values as they
 * were, but after Groups they have already been stored. The OCR box is the exception and reports
 * each click at once. For Vorbex research a read-only panel is added and the dialog enlarged to
 * fit it.
 */
#include "wizard/wx/pages/CResearchPropertiesDlg.h"

#include "wizard/controls/HtmlHelpWrapper.h"
#include "wizard/wx/pages/CDataImportFilePropertiesWizPage.h"
#include "wizard/wx/controls/MakeDialogReadOnly.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/filefn.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {
wxString W(const std::string& text) { return wxString::FromUTF8(text); }

// A multi-line text gets a height of 54 pixels; -1 leaves the height to the toolkit.
wxTextCtrl* ReadOnlyText(wxWindow* parent, int id, const std::string& text, bool multiLine = false)
{
    return new wxTextCtrl(parent, id, W(text), wxDefaultPosition, wxSize(-1, multiLine ? 54 : -1),
                          wxTE_READONLY | (multiLine ? wxTE_MULTILINE : 0));
}
} // namespace

// Copies the values into its controls while it is built and keeps no reference to the logic, so
// later changes there do not show.
CVorbexProperties::CVorbexProperties(wxWindow* parent, const CVorbexPropertiesLogic& logic) : wxPanel(parent)
{
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Pellavo Flag Status:"), 0, wxALIGN_CENTER_VERTICAL);
    wxBitmap flag;
    // With an empty path or a missing file the bitmap stays empty. The static bitmap is added all
    // the same, which keeps labels and values in their two columns.
    if (!logic.flagPicture.empty() && wxFileExists(W(logic.flagPicture)))
        flag.LoadFile(W(logic.flagPicture), wxBITMAP_TYPE_ANY);
    grid->Add(new wxStaticBitmap(this, 4029, flag));
    grid->Add(new wxStaticText(this, wxID_ANY, "Pellavo Flags Updated:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ReadOnlyText(this, 4024, logic.flagsUpdated), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Vorbex Research Event:"), 0, wxALIGN_TOP);
    grid->Add(ReadOnlyText(this, 4025, logic.researchEvent, true), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Vorbex Database:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ReadOnlyText(this, 4027, logic.database), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Date/Time of Request:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(ReadOnlyText(this, 4028, logic.requestDate), 1, wxEXPAND);
    // Rows count from 0, so row 2 is the research event, the one multi-line text; it takes the
    // spare height.
    grid->AddGrowableRow(2);
    SetSizer(grid);
}

CResearchPropertiesDlg::CResearchPropertiesDlg(wxWindow* parent, CResearchPropertiesDlgLogic& logic)
    : wxDialog(parent, wxID_ANY, "Research Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(logic)
{
    using L = CResearchPropertiesDlgLogic;
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    auto label = [this, grid](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    m_title = new wxTextCtrl(this, L::kTitle, W(logic.m_strTitle));
    m_title->SetMaxLength(L::kTextLimit);
    // Makes an editable box that starts with the stored text, which need not be among the choices
    // offered.
    auto combo = [this](int id, const std::string& text, const std::vector<std::string>& choices) {
        auto* box = new wxComboBox(this, id, W(text));
        box->SetMaxLength(L::kComboLimit);
        for (const std::string& choice : choices)
            box->Append(W(choice));
        return box;
    };
    m_type = combo(L::kType, logic.m_strType, logic.TypeChoices());
    m_author = combo(L::kAuthor, logic.m_strAuthor, logic.AuthorChoices());
    m_category = combo(L::kCategory, logic.m_strCategory, logic.CategoryChoices());
    label("&Title:");
    grid->Add(m_title, 1, wxEXPAND);
    label("T&ype:");
    grid->Add(m_type, 1, wxEXPAND);
    label("&Author:");
    grid->Add(m_author, 1, wxEXPAND);
    label("&Category:");
    grid->Add(m_category, 1, wxEXPAND);
    m_dateCheck = new wxCheckBox(this, L::kDateCheck, "Research Date:");
    m_date = new wxDatePickerCtrl(this, L::kDate, FromOleDate(logic.m_date));
    m_ocr = new wxCheckBox(this, L::kOCR, "OCR");
    grid->Add(m_dateCheck, 0, wxALIGN_CENTER_VERTICAL);
    auto* date = new wxBoxSizer(wxHORIZONTAL);
    date->Add(m_date, 0, wxRIGHT, 16);
    date->Add(m_ocr, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(date);
    m_comments = new wxTextCtrl(this, L::kComments, W(logic.m_strComments), wxDefaultPosition, wxSize(360, 70),
                                wxTE_MULTILINE);
    label("Comments:");
    grid->Add(m_comments, 1, wxEXPAND);
    // Row 5 is the comments: title, type, author, category and date take rows 0 to 4.
    grid->AddGrowableRow(5);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    m_separator = new wxStaticLine(this, L::kSeparator);
    top->Add(m_separator, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    // Stays hidden unless AddVorbex puts a panel below it.
    m_separator->Hide();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* groups = new wxButton(this, L::kGroups, "&Groups...");
    buttons->Add(groups);
    buttons->AddStretchSpacer();
    m_ok = new wxButton(this, wxID_OK, "OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* help = new wxButton(this, L::kHelp, "&Help");
    buttons->Add(m_ok, 0, wxRIGHT, 6);
    buttons->Add(cancel, 0, wxRIGHT, 6);
    buttons->Add(help);
    top->Add(buttons, 0, wxEXPAND | wxALL, 12);
    // The dialog is fitted without the panel first, because AddVorbex enlarges the size it finds.
    SetSizerAndFit(top);
    AddVorbex(top);

    m_dateCheck->SetValue(logic.m_bDateChecked);
    m_date->Enable(logic.m_bDateChecked);
    m_ocr->SetValue(logic.m_bOCR);
    m_ocr->Enable(logic.IsOCREnabled());
    // Comes after the Enable calls above, so they cannot undo it.
    if (logic.IsReadOnly()) {
        const std::vector<int> keep = {L::kHelp};
        MakeDialogReadOnly(this, &keep);
    }
    groups->Show(logic.IsGroupsShown());
    Layout();
    // Taken after the panel has been added, so the user cannot shrink the dialog below the size
    // that shows it.
    SetMinSize(GetSize());
    m_ok->SetDefault();

    // Only the picker changes here; the logic learns of the check mark in TakeControls.
    m_dateCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_date->Enable(event.IsChecked()); });
    m_ocr->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_logic.OnOCRCheck(event.IsChecked());
        // The logic decides whether the click counts, so the box is set back to its value.
        // SetValue sends no event and does not call this handler again.
        m_ocr->SetValue(m_logic.m_bOCR);
    });
    groups->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The logic must hold what is on the screen before the groups are handled.
        TakeControls();
        m_logic.DoGroups();
    });
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        TakeControls();
        // A refused OK leaves the dialog open, as the event is not skipped, and returns to the
        // title.
        if (m_logic.OnOK())
            EndModal(wxID_OK);
        else
            m_title->SetFocus();
    });
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { HtmlHelpWrapper::ShowTopic(CResearchPropertiesDlgLogic::kHelpTopic); });
    CentreOnParent();
}

void CResearchPropertiesDlg::AddVorbex(wxSizer* top)
{
    // The order matters: the logic's AddVorbex is asked only when there is Vorbex data. If either
    // gives nothing, m_vorbex stays null and the size is unchanged.
    if (!m_logic.Vorbex() || !m_logic.AddVorbex())
        return;
    // The panel goes below the separator; the dialog grows by its height.
    const wxSize before = GetSize();
    m_vorbex = new CVorbexProperties(this, *m_logic.Vorbex());
    // The sizer holds the grid at 0, the separator at 1 and the buttons at 2, so inserting at 2
    // puts the panel between separator and buttons.
    top->Insert(2, m_vorbex, 1, wxEXPAND | wxALL, 12);
    m_separator->Show();
    // The 24 is the panel's border of 12 above and below. A panel 200 high makes a dialog of 400
    // grow to 624, or to its best height if that is larger.
    const int grown = m_vorbex->GetBestSize().y + 24;
    const wxSize best = GetBestSize();
    SetSize(std::max(before.x, best.x), std::max(before.y + grown, best.y));
    Layout();
}

// Leaves out OCR, which its own handler has already passed on.
void CResearchPropertiesDlg::TakeControls()
{
    m_logic.m_strTitle = m_title->GetValue().utf8_string();
    m_logic.m_strType = m_type->GetValue().utf8_string();
    m_logic.m_strAuthor = m_author->GetValue().utf8_string();
    m_logic.m_strCategory = m_category->GetValue().utf8_string();
    // GTK limits no multi-line text: the limit is applied here.
    m_logic.m_strComments = m_comments->GetValue().utf8_string().substr(0, CResearchPropertiesDlgLogic::kTextLimit);
    m_logic.m_bDateChecked = m_dateCheck->GetValue();
    // Stored even when the date box is unchecked; m_bDateChecked tells the two cases apart.
    m_logic.m_date = ToOleDate(m_date->GetValue());
}
