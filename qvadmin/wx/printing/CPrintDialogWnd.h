#pragma once
// Our print dialog ("Print"): the printer, copies and collation, the page range, print to file,
// and manual duplexing with the reverse order of back pages, over CPrintDialogLogic.
#include "qvadmin/printing/CPrintEngine.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinCtrl;

class CPrintDialogWnd : public wxDialog {
public:
    // The controls' ids, as the dialog's template numbers them.
    enum { kPrinter = 1139, kCopies = 1154, kCollate = 1041, kPrintToFile = 1040, kAll = 1056, kPages = 1058,
           kFrom = 1152, kTo = 1153, kManualDuplex = 6773, kReverse = 6784 };

    CPrintDialogWnd(wxWindow* parent, CPrintDialogLogic& logic);
    int ShowModal() override;

private:
    void Refresh();
    void OnPrinter(wxCommandEvent& event);
    void OnManualDuplex(wxCommandEvent& event);
    void OnRange(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    CPrintDialogLogic& m_logic;
    wxChoice* m_printer = nullptr;
    wxSpinCtrl* m_copies = nullptr;
    wxCheckBox* m_collate = nullptr;
    wxCheckBox* m_printToFile = nullptr;
    wxRadioButton* m_all = nullptr;
    wxRadioButton* m_pages = nullptr;
    wxSpinCtrl* m_from = nullptr;
    wxSpinCtrl* m_to = nullptr;
    wxCheckBox* m_manualDuplex = nullptr;
    wxCheckBox* m_reverse = nullptr;
};
