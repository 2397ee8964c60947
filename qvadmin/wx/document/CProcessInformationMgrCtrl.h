#pragma once
// The results list of a long operation as one panel (template 775): the list, "Selected Item
// Details" and the read-only detail text of the selected entry. Other windows make it in place
// of a placeholder (the results dialog, the batch case-import page). Without the manager's
// details pane the list fills the panel. The manager is borrowed and must outlive the panel.
#include "qvadmin/document/CProcessInformationDlgLogic.h"

#include <wx/panel.h>

#include <string>

class wxImageList;
class wxStaticText;
class wxTextCtrl;
class wxListEvent;

namespace ProcInfoMgmt {

class CProcInfoListCtrl;

class CProcessInformationMgrCtrl : public wxPanel, public IProcessInformationMgrControlCallback {
public:
    enum { IDD = 775, IDC_LIST = 7043, IDC_DETAILS_LABEL = 7044, IDC_DETAILS = 7045 };

    // An empty title of the manager is given the caller's.
    explicit CProcessInformationMgrCtrl(IProcessInformationMgr* manager, const std::string& title = {});
    ~CProcessInformationMgrCtrl() override;

    // Makes the panel inside parent in the place of the placeholder window (which is hidden,
    // and replaced in its sizer); without a placeholder the panel is placed at the origin.
    // False when the panel cannot be made.
    bool CreateInPlace(wxWindow* parent, int placeholderId);
    // Sorts the manager by the column ascending and shows the rows again from the first.
    void SortByColumn(int column);
    // The list shows these small pictures (not owned).
    void SetListImageList(wxImageList* images);
    // IProcessInformationMgrControlCallback
    void ShowDetails(const std::string& text) override;

    CProcessInformationDlgLogic& Logic() { return m_logic; }
    CProcInfoListCtrl* List() const { return m_list; }
    wxTextCtrl* Details() const { return m_details; }
    wxStaticText* DetailsLabel() const { return m_detailsLabel; }

private:
    void OnSelected(wxListEvent& event);
    void ShowSelectedDetails();

    CProcessInformationDlgLogic m_logic;
    CProcInfoListCtrl* m_list = nullptr;
    wxStaticText* m_detailsLabel = nullptr;
    wxTextCtrl* m_details = nullptr;
};

} // namespace ProcInfoMgmt
