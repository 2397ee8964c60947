#pragma once
// The message dialog of a long operation (template 776): the list of its results with their
// icons, "Selected Item Details" with the selected entry's detail text, "Copy to Clipboard" and
// OK. The list is borrowed and must outlive the dialog.
#include "qvadmin/base/CProcessInformationDlgLogic.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <memory>

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace ProcInfoMgmt {

// The list of results (control 7043): its rows, cells and icons come from the logic.
class CProcInfoListCtrl : public wxListCtrl {
public:
    CProcInfoListCtrl(wxWindow* parent, CProcessInformationDlgLogic& logic);
    // Takes the rows again and selects the row of the entry (the first row without one).
    void Reload(const IProcessInformation* keep);
    int SelectedRow() const;

private:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    int OnGetItemImage(long) const override { return -1; }
    void OnHeaderClick(wxListEvent& event);
    void OnMotion(wxMouseEvent& event);
    void ShowSortMark();
    void SelectRow(long row);

    CProcessInformationDlgLogic& m_logic;
    long m_nTipRow = -1, m_nTipColumn = -1;
};

class CProcessInformationMgrDlg : public wxDialog {
public:
    enum { IDD = 776, IDC_COPY = 7046, IDC_LIST = 7043, IDC_DETAILS_LABEL = 7044, IDC_DETAILS = 7045 };

    CProcessInformationMgrDlg(IProcessInformationMgr& list, wxWindow* parent, const std::string& title = {});
    ~CProcessInformationMgrDlg() override;

    CProcessInformationDlgLogic& Logic() { return m_logic; }
    CProcInfoListCtrl* List() const { return m_list; }
    wxTextCtrl* Details() const { return m_details; }
    wxStaticText* DetailsLabel() const { return m_detailsLabel; }
    wxButton* CopyButton() const { return m_copy; }
    wxButton* OkButton() const { return m_ok; }

    // Puts the report text on the clipboard; false when it cannot be written.
    bool CopyToClipboard();

private:
    void ShowDetails(long row);

    CProcessInformationDlgLogic m_logic;
    CProcInfoListCtrl* m_list = nullptr;
    wxStaticText* m_detailsLabel = nullptr;
    wxTextCtrl* m_details = nullptr;
    wxButton* m_copy = nullptr;
    wxButton* m_ok = nullptr;
};

} // namespace ProcInfoMgmt
