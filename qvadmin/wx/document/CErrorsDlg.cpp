/*
 * Builds a resizable message window with a warning sign, a sentence looked up by its id, and the
 * list of failed names. ShowSummaryDialog is the modal way in and shows nothing when there are no
 * failures, so callers can pass their list unchecked. The constructor copies the names into the
 * list box and does not keep the vector.
 */
#include "qvadmin/wx/document/CErrorsDlg.h"

#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/IAdminDocUI.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CErrorsDlg::CErrorsDlg(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures,
                       wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Summary", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_nHelpContext(helpContext)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Icon 201 of the system was the warning sign.
    top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
             wxALL, 8);
    auto* text = new wxStaticText(this, 1053, wxString::FromUTF8(AdminString(messageId)));
    // Wrapped before the sizer measures the window; otherwise a long sentence would stretch the
    // dialog to its full length.
    text->Wrap(FromDIP(460));
    top->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 8);

    // The box sorts the names itself, so a row number here is not an index into the failures.
    m_list = new wxListBox(this, 1054, wxDefaultPosition, FromDIP(wxSize(520, 220)), 0, nullptr,
                           wxLB_SORT | wxLB_HSCROLL | wxLB_NEEDED_SB | wxLB_SINGLE);
    for (const auto& name : failures)
        m_list->Append(wxString::FromUTF8(name));
    // No selection: a click selects nothing.
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { m_list->SetSelection(wxNOT_FOUND); });

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* help = new wxButton(this, wxID_HELP, "&Help");
    help->Hide(); // the summary's help stays hidden, as the program always had it
    help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (IAdminDocUI* ui = GetAdminDocUI())
            ui->ShowHelpTopic(m_nHelpContext);
    });
    buttons->AddStretchSpacer();
    buttons->Add(help, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND);
    // The list alone has a vertical share of 1, so it takes the extra height when the dialog is
    // enlarged.
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    // There is no Cancel button, so Escape is made to act as OK.
    SetEscapeId(wxID_OK);
    CentreOnParent();
}

void ShowSummaryDialog(wxWindow* parent, unsigned messageId, unsigned helpContext,
                       const std::vector<QVFC::LString>& failures)
{
    if (failures.empty())
        return;
    CErrorsDlg dialog(messageId, helpContext, failures, parent);
    dialog.ShowModal();
}
