/*
 * Takes the path of the file to import, typed or browsed for. Typed text reaches the logic in
 * TakeControls, Browse calls the logic directly, and Update shows the path the logic holds.
 */
#include "wizard/wx/pages/CKeyFactOpenFilePage.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CKeyFactOpenFilePage::CKeyFactOpenFilePage(wxWindow* book, const std::shared_ptr<CKeyFactOpenFilePageLogic>& logic)
    : CWizardPageWnd(book, logic)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "File to import:"), 0, wxBOTTOM, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_path = new wxTextCtrl(this, CKeyFactOpenFilePageLogic::kPath);
    m_browse = new wxButton(this, CKeyFactOpenFilePageLogic::kBrowse, "B&rowse...");
    row->Add(m_path, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_browse);
    top->Add(row, 0, wxEXPAND);
    SetSizer(top);
    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Page().OnBrowse(); });
}

void CKeyFactOpenFilePage::TakeControls() { Page().SetPath(U(m_path->GetValue())); }

void CKeyFactOpenFilePage::Update()
{
    // An equal text is left alone so that the caret does not move, and ChangeValue raises no text
    // event.
    if (U(m_path->GetValue()) != Page().GetPath())
        m_path->ChangeValue(W(Page().GetPath()));
}
