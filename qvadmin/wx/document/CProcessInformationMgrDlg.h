#pragma once
// The results dialog of a long operation (template 776): the results panel, Help, "Copy to
// Clipboard" and OK; resizable, and kept where it was left when the manager remembers its
// settings. F1 and Help open the manager's help topic through the help launcher (GTK dialogs
// have no caption help button). The manager is borrowed and must outlive the dialog.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "qvadmin/wx/document/CStandardIconRef.h"

#include <wx/dialog.h>

#include <string>

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace ProcInfoMgmt {

class CProcInfoListCtrl;
class CProcessInformationMgrCtrl;

class CProcessInformationMgrDlg : public wxDialog, public IProcessInformationMgrImageListCallback {
public:
    enum { IDD = 776, IDC_COPY = 7046, IDC_PLACEHOLDER = 25039 };

    CProcessInformationMgrDlg(IProcessInformationMgr& manager, wxWindow* parent, const std::string& title = {});
    ~CProcessInformationMgrDlg() override;

    // IProcessInformationMgrImageListCallback: the list shows the standard pictures.
    void SetImageList(EProcInfoImageList list, int iconIndex) override;

    CProcessInformationMgrCtrl* Control() const { return m_ctrl; }
    CProcInfoListCtrl* List() const;
    wxTextCtrl* Details() const;
    wxStaticText* DetailsLabel() const;
    wxButton* CopyButton() const { return m_copy; }
    wxButton* OkButton() const { return m_ok; }
    wxButton* HelpButton() const { return m_help; }

    // Puts the report text on the clipboard; false when it cannot be written.
    bool CopyToClipboard();

private:
    IProcessInformationMgr& m_manager;
    CStandardIconRef m_icons;
    CProcessInformationMgrCtrl* m_ctrl = nullptr;
    std::string m_placement;
    wxButton* m_help = nullptr;
    wxButton* m_copy = nullptr;
    wxButton* m_ok = nullptr;
};

} // namespace ProcInfoMgmt
