/*
 * Shows the field mapping page and passes each change of a control straight to the page logic, so
 * there is nothing to collect when the page is left. Update then rebuilds the view from the logic:
 * the boxes, the preview list and the note. The current column ties these together, as it selects
 * the entry in the field box and marks the header in the list.
 */
#include "wizard/wx/pages/CLoadFileMapFieldsPg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CLoadFileMapFieldsPg::CLoadFileMapFieldsPg(wxWindow* book, const std::shared_ptr<CLoadFileMapFieldsPgLogic>& logic)
    : CWizardPageWnd(book, logic)
{
    using L = CLoadFileMapFieldsPgLogic;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Field Mappings");
    // The controls of the group are made as children of this static box, not of the page, as
    // wxWidgets advises for a wxStaticBoxSizer.
    m_group = group->GetStaticBox();
    m_group->SetId(L::kGroup);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    m_field = new wxChoice(m_group, L::kField);
    m_name = new wxChoice(m_group, L::kName);
    grid->Add(new wxStaticText(m_group, wxID_ANY, "Field:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_field, 1, wxEXPAND);
    grid->Add(new wxStaticText(m_group, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_name, 1, wxEXPAND);
    group->Add(grid, 0, wxEXPAND | wxALL, 4);
    m_skip = new wxCheckBox(m_group, L::kSkip, "Do not import field (&Skip)");
    group->Add(m_skip, 0, wxALL, 4);
    auto* newDoc = new wxBoxSizer(wxHORIZONTAL);
    m_newDoc = new wxCheckBox(m_group, L::kNewDoc, "Field indicates start of new document when:");
    m_rule = new wxChoice(m_group, L::kRule);
    // Filled once, as Update only selects among these entries. Their order matters, because
    // OnRuleChosen gets the position in the list.
    for (const auto& [text, rule] : L::RuleEntries())
        m_rule->Append(W(text));
    newDoc->Add(m_newDoc, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    newDoc->Add(m_rule, 1);
    group->Add(newDoc, 0, wxEXPAND | wxALL, 4);
    top->Add(group, 0, wxEXPAND | wxBOTTOM, 6);
    m_firstRow = new wxCheckBox(this, L::kFirstRow, L::kFirstRowText);
    top->Add(m_firstRow, 0, wxBOTTOM, 6);
    m_list = new wxListCtrl(this, L::kList, wxDefaultPosition, wxSize(-1, 130), wxLC_REPORT | wxBORDER_SUNKEN);
    top->Add(m_list, 1, wxEXPAND | wxBOTTOM, 4);
    m_note = new wxStaticText(this, L::kNote, wxEmptyString);
    top->Add(m_note, 0, wxEXPAND);
    SetSizer(top);
    // Decided once at construction; Update does not change whether these two are shown.
    m_newDoc->Show(logic->IsNewDocShown());
    m_rule->Show(logic->IsNewDocShown());

    m_field->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (!Updating())
            Page().SelectColumn(event.GetSelection());
    });
    // A click on a column header does the same as a choice in the field box, so list columns and
    // field entries must share one numbering.
    m_list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { Page().SelectColumn(event.GetColumn()); });
    m_name->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        // Without a selection the index is -1, which the cast to size_t would turn into a huge
        // position.
        if (!Updating() && event.GetSelection() >= 0)
            Page().OnNameChosen(size_t(event.GetSelection()));
    });
    m_skip->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { Page().OnSkip(event.IsChecked()); });
    m_newDoc->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { Page().OnNewDocCheck(event.IsChecked()); });
    m_rule->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (event.GetSelection() >= 0)
            Page().OnRuleChosen(size_t(event.GetSelection()));
    });
    m_firstRow->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { Page().OnFirstRowCheck(event.IsChecked()); });
}

void CLoadFileMapFieldsPg::Update()
{
    CLoadFileMapFieldsPgLogic& page = Page();
    m_group->SetLabel(W(page.GroupText()));
    if (m_name->GetCount() != page.NameEntries().size()) {
        m_name->Clear();
        for (const auto& entry : page.NameEntries())
            m_name->Append(W(entry.first));
    }
    m_name->SetSelection(page.SelectedName());
    // Refilled at every update, so a changed entry text shows even if the number of entries stays
    // the same. Clear drops the selection, which is why it is set again afterwards.
    m_field->Clear();
    for (const std::string& entry : page.FieldEntries())
        m_field->Append(W(entry));
    m_field->SetSelection(page.CurrentColumn());
    m_skip->SetValue(page.IsSkipChecked());
    m_newDoc->SetValue(page.IsNewDocChecked());
    m_rule->Enable(page.IsRuleEnabled());
    m_rule->SetSelection(page.SelectedRule());
    m_firstRow->SetValue(page.IsFirstRowChecked());
    m_firstRow->Show(page.IsFirstRowShown());

    m_list->ClearAll();
    const auto& headers = page.Headers();
    // The current column is marked in its header: with headers Date and Author and current column
    // 1, the list shows "Date" and "> Author". With a current column of -1 no header is marked.
    for (size_t c = 0; c < headers.size(); ++c)
        m_list->AppendColumn((int(c) == page.CurrentColumn() ? wxString("> ") : wxString()) + W(headers[c]));
    long item = 0;
    for (const auto& row : page.Items()) {
        m_list->InsertItem(item, W(row.fields.empty() ? std::string() : row.fields[0]));
        // Stops at the shorter of row and headers. With three headers a row of five fields fills
        // columns 0 to 2, and a row of two leaves the last cell empty.
        for (size_t c = 1; c < row.fields.size() && c < headers.size(); ++c)
            m_list->SetItem(item, long(c), W(row.fields[c]));
        ++item;
    }
    for (size_t c = 0; c < headers.size(); ++c) {
        m_list->SetColumnWidth(int(c), wxLIST_AUTOSIZE_USEHEADER);
        // The current column gets 40 pixels more than its fitted width, so the fitting has to come
        // first.
        if (int(c) == page.CurrentColumn())
            m_list->SetColumnWidth(int(c), m_list->GetColumnWidth(int(c)) + 40);
    }
    // EnsureVisible needs an existing item, hence the check for an empty list.
    if (page.CurrentColumn() >= 0 && m_list->GetItemCount() > 0)
        m_list->EnsureVisible(0);
    m_note->SetLabel(W(page.Note()));
    Layout();
}
