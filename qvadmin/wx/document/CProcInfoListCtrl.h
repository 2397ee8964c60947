#pragma once
// The list of a long operation's results (control 7043): an owner-data list whose columns,
// cells, pictures and order all come from the process-information manager; a header click
// sorts the manager, and the full text of a cell shows as a tip when the mouse rests on it.
#include "qvadmin/document/CProcessInformationDlgLogic.h"

#include <wx/listctrl.h>

#include <set>

namespace ProcInfoMgmt {

class CProcInfoListCtrl : public wxListCtrl, public IProcessInformationMgrListControlCallback {
public:
    CProcInfoListCtrl(wxWindow* parent, wxWindowID id, CProcessInformationDlgLogic& logic);

    // Asks the manager for the columns and the first sort, then shows the rows.
    void DoOnInit();
    // Has the manager store the column widths.
    void DoOnClose();
    // Takes the manager's rows again and selects the row of keep (the first row without one),
    // making it visible; with no rows nothing is selected.
    using wxListCtrl::Refresh;
    void Refresh(const IProcessInformation* keep);
    int SelectedRow() const;

    // IProcessInformationMgrListControlCallback
    void OnPrepColumnItem(const LCColPrep* item) override;
    int GetColumnWidth(int column) override;
    void OnPrepSort(const LCSortPrep* sort) override;

    using wxListCtrl::GetColumnWidth;
    void ShowSortMark();

private:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    int OnGetItemImage(long) const override { return -1; }
    void OnHeaderClick(wxListEvent& event);
    void OnColumnDrag(wxListEvent& event);
    void OnMotion(wxMouseEvent& event);
    void SelectRow(long row);

    CProcessInformationDlgLogic& m_logic;
    std::set<int> m_frozen;
    int m_nMinWidth = 0;
    long m_nTipRow = -1, m_nTipColumn = -1;
};

} // namespace ProcInfoMgmt
