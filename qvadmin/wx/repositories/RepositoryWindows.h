#pragma once
// The windows of the repository list: the manage/open dialog (the slot table's panel with the
// buttons of its mode), the add-repository and rename dialogs and the creation dialog. Each shows its logic class's fields and forwards its buttons
// to it (qvadmin/CManageRepDlgLogic.h, CAddRepositoryDlgLogic.h, CCreateRepositoryDlgLogic.h); the port gives
// the logic the add dialog and the save dialog. UI thread only.
#include "qvadmin/base/RepositoryDialogSupport.h"
#include "qvadmin/repositories/CAddRepositoryDlgLogic.h"
#include "qvadmin/repositories/CCreateRepositoryDlgLogic.h"
#include "qvadmin/repositories/CManageRepDlgLogic.h"

#include <wx/dialog.h>

#include <memory>

class CRepositorySlotPanel;
class wxButton;
class wxListBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// Ends a modal run with the code, or hides a window shown without one (the tests show them so).
void EndRepositoryWindow(wxDialog* dialog, int code);

class CAddRepositoryDlg : public wxDialog {
public:
    CAddRepositoryDlg(wxWindow* parent, QVDB::SConnect& connect, QVFC::LString& name, QVFC::LIdent& id, bool legacy);
    CAddRepositoryDlgLogic& Logic() { return m_logic; }
    // 1 connected, 2 cancelled, 1139 Locate.
    int Run();

    void OnOK();
    void OnLocate();
    void OnBrowse();

private:
    void ToLogic();
    void FromLogic();

    CAddRepositoryDlgLogic m_logic;
    wxTextCtrl* m_pHost;
    wxTextCtrl* m_pDatabase;
    wxStaticText* m_pDatabaseLabel;
};

class CChangeReposNameDlg : public wxDialog {
public:
    CChangeReposNameDlg(wxWindow* parent, QVFC::LString& name);
    void OnOK();
    wxTextCtrl* NameEdit() const { return m_pName; }

private:
    CChangeReposNameDlgLogic m_logic;
    wxTextCtrl* m_pName;
};

class CCreateRepositoryDlg : public wxDialog {
public:
    CCreateRepositoryDlg(wxWindow* parent, std::unique_ptr<CCreateRepositoryDlgLogic> logic = nullptr);
    CCreateRepositoryDlgLogic& Logic() { return *m_pLogic; }

    void OnOK();
    void OnBrowse();
    void UpdateControls();
    wxTextCtrl* Edit(CCreateRepositoryDlgLogic::EField field) const;

private:
    void ToLogic();
    void FromLogic();

    std::unique_ptr<CCreateRepositoryDlgLogic> m_pLogic;
    wxTextCtrl* m_pServer;
    wxTextCtrl* m_pInstance;
    wxTextCtrl* m_pDatabase;
    wxStaticText* m_pDatabaseLabel;
    wxRadioButton* m_pWindowsAuth;
    wxRadioButton* m_pUserAuth;
    wxTextCtrl* m_pUser;
    wxTextCtrl* m_pPassword;
};

class CManageRepDlg : public wxDialog {
public:
    // The logic may be a caller's own (tests give one with their servers).
    CManageRepDlg(wxWindow* parent, std::unique_ptr<CManageRepDlgLogic> logic);
    CManageRepDlgLogic& Logic() { return *m_pLogic; }
    // Opening: true when the dialog ends at once (open mode with a default): then it is not shown.
    bool Init();
    void Sync();

    void OnOK();
    void OnAdd();
    void OnRemove();
    void OnSetDefault();
    void OnExport();
    void OnDoubleClick();
    wxListBox* List() const;
    wxButton* Button(int id) const;

private:
    std::unique_ptr<CManageRepDlgLogic> m_pLogic;
    CRepositorySlotPanel* m_pPanel;
};

// The port the program installs: the add dialog over the list, the save dialog, help.
class CAdminRepositoryDialogPort : public IRepositoryDialogPort {
public:
    int RunAddRepositoryDialog(QVDB::SConnect& connect, QVFC::LString& name, QVFC::LIdent& id, bool legacy) override;
    bool ChooseSaveFile(const SSaveFileRequest& request, std::string& path) override;
    void ShowHelp(unsigned topic) override;
};

// The commands' entries. Creation: true when a repository was created (index: its list slot,
// -1 when the list was full). Manage/open: the modal result (1 OK, 2 cancelled) and, in open
// mode, the chosen slot. Rename: true with the new name stored.
bool RunCreateRepositoryWindow(wxWindow* parent, int& index);
int RunManageRepositoriesWindow(wxWindow* parent, CAdminDoc* document, bool openMode, int& slot);
bool RunChangeReposNameWindow(wxWindow* parent, QVFC::LString& name);
