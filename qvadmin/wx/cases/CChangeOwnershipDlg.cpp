#include "qvadmin/wx/cases/CChangeOwnershipDlg.h"

#include "qvadmin/wx/base/CFindList.h"
#include "qvadmin/document/IAdminWindows.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
void Fill(CFindList* box, const std::vector<CChangeOwnershipDlgLogic::SItem>& items, int selection)
{
    box->SetFrom(items, [](const CChangeOwnershipDlgLogic::SItem& item) { return item.text; });
    if (selection >= 0 && selection < static_cast<int>(items.size()))
        box->SetSelection(selection);
}
} // namespace

CChangeOwnershipDlg::CChangeOwnershipDlg(CChangeOwnershipDlgLogic& logic, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Change Owner", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_logic(logic)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "Change owner of Annotations, Auto Tags, Key Facts, Outlines, Transcript Summaries, "
                                "and  Doc-Level Notes"),
               0, wxLEFT | wxRIGHT | wxTOP, 12);
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 8)));
    grid->AddGrowableCol(1, 1);
    // The lists keep the logic's order: it sorts them as the sorted lists did.
    m_current = new CFindList(this, CChangeOwnershipDlgLogic::kIdcCurrentOwners, 5);
    m_new = new CFindList(this, CChangeOwnershipDlgLogic::kIdcNewOwner, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, "From:", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
              wxALIGN_TOP | wxTOP | wxEXPAND, 6);
    grid->Add(m_current, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "To:", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
              wxALIGN_TOP | wxTOP | wxEXPAND, 6);
    grid->Add(m_new, 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 12);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(sizer);

    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) {
             m_logic.m_nCurrent = m_current->GetSelection();
             m_logic.m_nNew = m_new->GetSelection();
             if (m_logic.OnOK())
                 EndModal(wxID_OK);
         },
         wxID_OK);
    Bind(wxEVT_HELP, [](wxHelpEvent&) {
        if (IAdminWindows* windows = GetAdminWindows())
            windows->ShowHelpTopic(CChangeOwnershipDlgLogic::kHelpId);
    });
}

int CChangeOwnershipDlg::ShowModal()
{
    m_logic.Init();
    Fill(m_current, m_logic.CurrentOwners(), m_logic.m_nCurrent);
    Fill(m_new, m_logic.NewOwners(), m_logic.m_nNew);
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
    return wxDialog::ShowModal();
}
