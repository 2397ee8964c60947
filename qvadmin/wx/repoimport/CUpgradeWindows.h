#pragma once
// The windows of the upgrade dialogs: the options, the case question, the results and the
// upgrade repositories list (the slot table's panel). Each shows its logic class's state
// (qvadmin/repoimport/CUpgrade*.h) and forwards its buttons; ShowAdminDialogWindow opens them by
// template. UI thread only.
#include "qvadmin/repoimport/CRepositoryUpgradeOptsDlgLogic.h"
#include "qvadmin/repoimport/CUpgradePromptDlgLogic.h"
#include "qvadmin/repoimport/CUpgradeRepositoryDlgLogic.h"
#include "qvadmin/repoimport/CUpgradeResultsDlgLogic.h"

#include <wx/dialog.h>

class CRepositorySlotPanel;
class wxButton;
class wxListBox;
class wxListView;
class wxRadioButton;
class wxTextCtrl;

class CRepositoryUpgradeOptsDlg : public wxDialog {
public:
    CRepositoryUpgradeOptsDlg(CRepositoryUpgradeOptsDlgLogic& logic, wxWindow* parent);
    void OnOK();
    void OnBrowse();
    wxTextCtrl* FolderEdit() const { return m_pFolder; }

private:
    void ToLogic();
    void FromLogic();

    CRepositoryUpgradeOptsDlgLogic& m_logic;
    wxTextCtrl* m_pUser;
    wxTextCtrl* m_pPassword;
    wxTextCtrl* m_pFolder;
    wxRadioButton* m_pModes[3];
};

class CUpgradePromptDlg : public wxDialog {
public:
    CUpgradePromptDlg(CUpgradePromptDlgLogic& logic, wxWindow* parent);
};

class CUpgradeResultsDlg : public wxDialog {
public:
    CUpgradeResultsDlg(CUpgradeResultsDlgLogic& logic, wxWindow* parent);
    wxListView* List() const { return m_pList; }

private:
    void FitMessageColumn();

    CUpgradeResultsDlgLogic& m_logic;
    wxListView* m_pList;
};

class CUpgradeRepositoryDlg : public wxDialog {
public:
    CUpgradeRepositoryDlg(CUpgradeRepositoryDlgLogic& logic, wxWindow* parent);
    void Sync();
    void OnAdd();
    void OnRemove();
    wxListBox* List() const;
    wxButton* Button(int id) const;

private:
    CUpgradeRepositoryDlgLogic& m_logic;
    CRepositorySlotPanel* m_pPanel;
};
