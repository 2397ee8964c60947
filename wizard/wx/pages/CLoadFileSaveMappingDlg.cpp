/*
 * Asks for a file type name and closes with wxID_OK only when the logic's OnSave accepts it. The
 * caller then reads the name through Logic().
 */
#include "wizard/wx/pages/CLoadFileSaveMappingDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CLoadFileSaveMappingDlg::CLoadFileSaveMappingDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, CLoadFileSaveMappingDlgLogic::kCaption)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "File Type Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // wxTE_PROCESS_ENTER is needed for the text box to send wxEVT_TEXT_ENTER, which is bound
    // below.
    m_name = new wxTextCtrl(this, CLoadFileSaveMappingDlgLogic::kName, wxEmptyString, wxDefaultPosition,
                            wxSize(240, -1), wxTE_PROCESS_ENTER);
    row->Add(m_name, 1);
    top->Add(row, 0, wxEXPAND | wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_save = new wxButton(this, wxID_OK, "Save File Type");
    buttons->Add(m_save, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    m_save->SetDefault();
    // Shared by the button and the Enter key. The event is not skipped, so the default wxID_OK
    // handling of wxDialog does not close the dialog on a refused name.
    auto save = [this](wxCommandEvent&) {
        m_logic.m_strName = m_name->GetValue().utf8_string();
        if (m_logic.OnSave())
            EndModal(wxID_OK);
        else
            m_name->SetFocus();
    };
    m_save->Bind(wxEVT_BUTTON, save);
    m_name->Bind(wxEVT_TEXT_ENTER, save);
    m_name->SetFocus();
    CentreOnParent();
}
