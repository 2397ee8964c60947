/*
 * Lists the transcript names with check boxes and passes each change of a check to the page logic.
 * The list is filled at the first Update only, so later updates keep the user's checks.
 */
#include "wizard/wx/pages/CTranscriptLinkPage.h"

#include "wizard/wx/controls/CCheckboxSelectionListCtrlEx.h"
#include "wizard/wx/controls/WizardEvents.h"

#include <wx/sizer.h>

CTranscriptLinkPage::CTranscriptLinkPage(wxWindow* book, const std::shared_ptr<CTranscriptLinkPageLogic>& logic)
    : CWizardPageWnd(book, logic)
{
    m_list = new CCheckboxSelectionListCtrlEx(this, CTranscriptLinkPageLogic::kList, false, 2);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_list, 1, wxEXPAND);
    SetSizer(top);
    // The event carries the row number, which is also the index into Names(), since Update inserts
    // the rows in that order.
    Bind(EVT_CSN_SELECTIONCHANGED, [this](wxCommandEvent& event) {
        if (!Updating())
            Page().SetChecked(size_t(event.GetInt()), m_list->IsItemSelected(event.GetInt()));
    });
}

void CTranscriptLinkPage::Update()
{
    if (m_bFilled)
        return;
    m_bFilled = true;
    m_list->ResetColumns();
    m_list->SetColumnLabel("Transcripts", 1);
    m_list->Logic().SetColumnWidth(1, 420);
    const auto& names = Page().Names();
    for (size_t row = 0; row < names.size(); ++row)
        m_list->InsertRow(int(row), W(names[row]), false, 0);
}
