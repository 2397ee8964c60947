/*
 * Shows the print dialog over a CPrintDialogLogic that is held by reference and has to outlive the
 * window. The constructor builds the controls, binds the handlers and calls Refresh to fill them
 * from the logic. A new printer or manual duplex setting goes to the logic at once, and the
 * reverse option is then enabled or disabled by its answer. The other inputs stay in the controls
 * until OnOk copies them back and calls Accept. After Cancel the logic can therefore still hold a
 * newly picked printer or duplex setting.
 */
#include "qvadmin/wx/printing/CPrintDialogWnd.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CPrintDialogWnd::CPrintDialogWnd(wxWindow* parent, CPrintDialogLogic& logic)
    : wxDialog(parent, wxID_ANY, "Print"), m_logic(logic)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* printerBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Printer");
    printerBox->Add(new wxStaticText(printerBox->GetStaticBox(), wxID_ANY, "&Name:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_printer = new wxChoice(printerBox->GetStaticBox(), kPrinter, wxDefaultPosition, wxSize(260, -1));
    for (const std::string& name : logic.printers)
        m_printer->Append(wxString::FromUTF8(name));
    printerBox->Add(m_printer, 1, wxALL, 5);
    top->Add(printerBox, 0, wxEXPAND | wxALL, 8);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    auto* rangeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Print range");
    wxWindow* rb = rangeBox->GetStaticBox();
    // wxRB_GROUP starts a new group that the next radio button joins, so m_pages must be created
    // directly after m_all for the two to exclude each other.
    m_all = new wxRadioButton(rb, kAll, "&All", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pages = new wxRadioButton(rb, kPages, "Pa&ges");
    rangeBox->Add(m_all, 0, wxALL, 4);
    auto* pagesRow = new wxBoxSizer(wxHORIZONTAL);
    pagesRow->Add(m_pages, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    pagesRow->Add(new wxStaticText(rb, wxID_ANY, "&from:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The spin controls take the logic's page limits as their range, so the limits have to be set
    // before the dialog is constructed.
    m_from = new wxSpinCtrl(rb, kFrom, "", wxDefaultPosition, wxSize(120, -1), wxSP_ARROW_KEYS, logic.minPage,
                            logic.maxPage, logic.fromPage);
    pagesRow->Add(m_from, 0, wxRIGHT, 6);
    pagesRow->Add(new wxStaticText(rb, wxID_ANY, "&to:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_to = new wxSpinCtrl(rb, kTo, "", wxDefaultPosition, wxSize(120, -1), wxSP_ARROW_KEYS, logic.minPage,
                          logic.maxPage, logic.toPage);
    pagesRow->Add(m_to, 0);
    rangeBox->Add(pagesRow, 0, wxALL, 4);
    middle->Add(rangeBox, 1, wxEXPAND | wxRIGHT, 8);

    auto* copiesBox = new wxStaticBoxSizer(wxVERTICAL, this, "Copies");
    wxWindow* cb = copiesBox->GetStaticBox();
    auto* copiesRow = new wxBoxSizer(wxHORIZONTAL);
    copiesRow->Add(new wxStaticText(cb, wxID_ANY, "Number of &copies:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_copies = new wxSpinCtrl(cb, kCopies, "", wxDefaultPosition, wxSize(120, -1), wxSP_ARROW_KEYS, 1, 9999,
                              logic.copies);
    copiesRow->Add(m_copies, 0);
    copiesBox->Add(copiesRow, 0, wxALL, 4);
    m_collate = new wxCheckBox(cb, kCollate, "C&ollate");
    copiesBox->Add(m_collate, 0, wxALL, 4);
    middle->Add(copiesBox, 1, wxEXPAND);
    top->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* options = new wxBoxSizer(wxVERTICAL);
    m_printToFile = new wxCheckBox(this, kPrintToFile, "Print to fi&le");
    m_manualDuplex = new wxCheckBox(this, kManualDuplex, "Perform &manual duplexing");
    m_reverse = new wxCheckBox(this, kReverse, "&Reverse order of back pages");
    options->Add(m_printToFile, 0, wxALL, 4);
    options->Add(m_manualDuplex, 0, wxALL, 4);
    options->Add(m_reverse, 0, wxLEFT | wxALL, 4);
    top->Add(options, 0, wxALL, 8);
    // The two boxes are hidden, not left out, so Refresh and the handlers can use their pointers
    // without a check. This comes before SetSizerAndFit so that the dialog is fitted without them.
    if (!logic.showsDuplexOptions) {
        m_manualDuplex->Hide();
        m_reverse->Hide();
    }
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    CentreOnParent();

    m_printer->Bind(wxEVT_CHOICE, &CPrintDialogWnd::OnPrinter, this);
    m_manualDuplex->Bind(wxEVT_CHECKBOX, &CPrintDialogWnd::OnManualDuplex, this);
    m_all->Bind(wxEVT_RADIOBUTTON, &CPrintDialogWnd::OnRange, this);
    m_pages->Bind(wxEVT_RADIOBUTTON, &CPrintDialogWnd::OnRange, this);
    // Bound on the dialog itself: the OK button made by CreateSeparatedButtonSizer sends its click
    // up to here, ahead of wxDialog's own handling.
    Bind(wxEVT_BUTTON, &CPrintDialogWnd::OnOk, this, wxID_OK);
    // This is the class's own Refresh, which hides wxWindow::Refresh; it loads values and isn't a
    // repaint request.
    Refresh();
}

void CPrintDialogWnd::Refresh()
{
    // A printer name that isn't in the list gives wxNOT_FOUND, and the choice then shows no
    // selection.
    int at = m_printer->FindString(wxString::FromUTF8(m_logic.printer));
    m_printer->SetSelection(at);
    m_copies->SetValue(m_logic.copies);
    m_copies->Enable(m_logic.copiesEnabled);
    m_collate->SetValue(m_logic.collate);
    m_printToFile->SetValue(m_logic.printToFile);
    m_all->SetValue(m_logic.allPages);
    m_pages->SetValue(!m_logic.allPages);
    // Only the enabled state is set here; the page numbers themselves were given to the spin
    // controls when they were created.
    m_from->Enable(!m_logic.allPages);
    m_to->Enable(!m_logic.allPages);
    m_manualDuplex->SetValue(m_logic.manualDuplex);
    m_reverse->SetValue(m_logic.reverse);
    m_reverse->Enable(m_logic.reverseEnabled());
}

int CPrintDialogWnd::ShowModal()
{
    return wxDialog::ShowModal();
}

void CPrintDialogWnd::OnPrinter(wxCommandEvent&)
{
    // Selecting a printer may change the duplex settings in the logic, so those are read back
    // afterwards. Copies, collation and page range aren't touched, which keeps what the person has
    // already entered.
    m_logic.SelectPrinter(m_printer->GetStringSelection().utf8_string());
    m_manualDuplex->SetValue(m_logic.manualDuplex);
    m_reverse->SetValue(m_logic.reverse);
    m_reverse->Enable(m_logic.reverseEnabled());
}

void CPrintDialogWnd::OnManualDuplex(wxCommandEvent&)
{
    // The logic has to know the new state before reverseEnabled() is asked.
    m_logic.SetManualDuplex(m_manualDuplex->GetValue());
    m_reverse->Enable(m_logic.reverseEnabled());
}

void CPrintDialogWnd::OnRange(wxCommandEvent&)
{
    // Both radio buttons lead here, so the state is taken from m_pages and not from the event. The
    // logic learns of the choice in OnOk.
    m_from->Enable(m_pages->GetValue());
    m_to->Enable(m_pages->GetValue());
}

void CPrintDialogWnd::OnOk(wxCommandEvent& event)
{
    // The printer isn't copied because OnPrinter has already passed it on. The page numbers are
    // copied even when all pages are chosen, so allPages decides whether they count.
    m_logic.copies = m_copies->GetValue();
    m_logic.collate = m_collate->GetValue();
    m_logic.printToFile = m_printToFile->GetValue();
    m_logic.allPages = m_all->GetValue();
    m_logic.fromPage = m_from->GetValue();
    m_logic.toPage = m_to->GetValue();
    m_logic.manualDuplex = m_manualDuplex->GetValue();
    m_logic.reverse = m_reverse->GetValue();
    // Accept comes after the copying so that it works on the values just entered.
    m_logic.Accept();
    // Skip lets wxDialog's default OK handling run, which ends the modal loop; without it the
    // dialog would stay open.
    event.Skip();
}
