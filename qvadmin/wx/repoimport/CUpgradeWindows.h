#pragma once
// The windows of the upgrade dialogs: the options, the case question, the results and the
// upgrade repositories list. Each shows its logic class's state (qvadmin/CUpgrade*.h) and
// forwards its buttons; ShowAdminDialogWindow opens them by template. UI thread only.
#include "qvadmin/repoimport/CUpgradeOptsDlg.h"
#include "qvadmin/repoimport/CUpgradePromptDlg.h"
#include "qvadmin/repoimport/CUpgradeRepositoryDlg.h"
#include "qvadmin/repoimport/CUpgradeResultsDlg.h"

#include <wx/dialog.h>

class wxButton;
class wxListBox;
class wxListView;
class wxRadioButton;
class wxTextCtrl;

class CUpgradeOptsWindow : public wxDialog {
public:
    CUpgradeOptsWindow(CRepositoryUpgradeOptsDlg& logic, wxWindow* parent);
    void OnOK();
    void OnBrowse();
    wxTextCtrl* FolderEdit() const { return m_pFolder; }

private:
    void ToLogic();
    void FromLogic();

    CRepositoryUpgradeOptsDlg& m_logic;
    wxTextCtrl* m_pUser;
    wxTextCtrl* m_pPassword;
    wxTextCtrl* m_pFolder;
    wxRadioButton* m_pModes[3];
};

class CUpgradePromptWindow : public wxDialog {
public:
    CUpgradePromptWindow(CUpgradePromptDlg& logic, wxWindow* parent);
};

class CUpgradeResultsWindow : public wxDialog {
public:
    CUpgradeResultsWindow(CUpgradeResultsDlg& logic, wxWindow* parent);
    wxListView* List() const { return m_pList; }

private:
    void FitMessageColumn();

    CUpgradeResultsDlg& m_logic;
    wxListView* m_pList;
};

class CUpgradeRepositoryWindow : public wxDialog {
public:
    CUpgradeRepositoryWindow(CUpgradeRepositoryDlg& logic, wxWindow* parent);
    void Sync();
    void OnAdd();
    void OnRemove();
    wxListBox* List() const { return m_pList; }
    wxButton* Button(int id) const;

private:
    CUpgradeRepositoryDlg& m_logic;
    wxListBox* m_pList;
};
