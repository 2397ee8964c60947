#pragma once
// The About box (template 100) over its logic: the program's icon, version and ownership line,
// the open repository's identifier and version, the log's View button and OK.
#include "qvadmin/shell/CAboutLogic.h"

#include <wx/dialog.h>

class CAdminDoc;
class wxButton;
class wxStaticBitmap;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CAboutDlg : public wxDialog {
public:
    enum {
        IDD = 100,
        IDC_VERSION = 1028,
        IDC_REPOSITORY_ID = 1090,
        IDC_REPOSITORY_VERSION = 1091,
        IDC_BOX = 1065,
        IDC_VIEW = 1067,
        IDC_ICON_COMMAND = 1066,
        IDC_REPOSITORY_GROUP = 1092,
        IDC_UID_LABEL = 1155,
        IDC_VERSION_LABEL = 1156,
        IDC_OWNERSHIP = 1167
    };

    CAboutDlg(CAboutLogic& logic, wxWindow* parent);
    CAboutLogic& Logic() { return m_logic; }

    wxStaticText* VersionLine() const { return m_version; }
    wxStaticBox* RepositoryGroup() const { return m_group; }
    wxStaticText* RepositoryId() const { return m_id; }
    wxStaticText* RepositoryVersion() const { return m_repositoryVersion; }
    wxStaticText* IdLabel() const { return m_idLabel; }
    wxButton* ViewButton() const { return m_view; }
    wxTextCtrl* Box() const { return m_box; }
    wxStaticBitmap* Icon() const { return m_icon; }

    // The click on the icon, with or without Ctrl.
    void OnIconClick(bool ctrlDown);

private:
    // Puts the logic's values into the controls again.
    void ShowValues();

    CAboutLogic& m_logic;
    wxStaticBitmap* m_icon = nullptr;
    wxStaticText* m_version = nullptr;
    wxStaticBox* m_group = nullptr;
    wxStaticText* m_idLabel = nullptr;
    wxStaticText* m_id = nullptr;
    wxStaticText* m_repositoryVersion = nullptr;
    wxButton* m_view = nullptr;
    wxTextCtrl* m_box = nullptr;
};

// Shows the About box modally over the parent for the document of the first open repository
// (none when no repository is open).
void ShowAdminAboutBox(wxWindow* parent, CAdminDoc* doc = nullptr);
