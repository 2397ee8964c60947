/*
 * Asks whether to finish or modify and ends with the code the logic returns for the button, so
 * callers compare with those codes and not with wxID_OK or wxID_CANCEL.
 */
#include "wizard/wx/pages/CDataValidationDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CDataValidationDlg::CDataValidationDlg(wxWindow* parent, const std::string& message)
    : wxDialog(parent, wxID_ANY, CDataValidationDlgLogic::kCaption)
{
    // The message has to be in place before OnInitDialog, and Shown() is read only after it.
    m_logic.m_strMessage = message;
    m_logic.OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, CDataValidationDlgLogic::kText, wxString::FromUTF8(m_logic.Shown()));
    text->Wrap(420);
    top->Add(text, 1, wxALL | wxEXPAND, 12);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_finish = new wxButton(this, wxID_OK, "Finish");
    m_modify = new wxButton(this, wxID_CANCEL, "Modify");
    row->Add(m_finish, 0, wxRIGHT, 8);
    row->Add(m_modify);
    top->Add(row, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    m_finish->SetDefault();
    m_finish->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(m_logic.OnFinish()); });
    m_modify->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(m_logic.OnModify()); });
    // Escape acts as a click on Modify, so it too ends with OnModify's code.
    SetEscapeId(wxID_CANCEL);
    CentreOnParent();
}
