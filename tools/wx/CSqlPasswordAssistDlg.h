#pragma once
// SqlPasswordAssist's dialog (template 102) over its logic: the credential kind, the instance
// or URL, the user name and password, the root key, the composed registration text and the
// save and close buttons. The window only shows the logic's state and forwards the person's
// actions to it.
#include "tools/CSqlPasswordAssistLogic.h"

#include <wx/dialog.h>

class wxButton;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CSqlPasswordAssistDlg : public wxDialog {
public:
    enum {
        IDD = 102,
        IDC_SERVER = 1000,
        IDC_USERNAME = 1001,
        IDC_PASSWORD = 1002,
        IDC_CALCULATE = 1003,
        IDC_REGTEXT = 1004,
        IDC_SERVER_LABEL = 1005,
        IDC_USERNAME_LABEL = 1006,
        IDC_PASSWORD_LABEL = 1007,
        IDC_REGTEXT_LABEL = 1008,
        IDC_LINE1 = 1009,
        IDC_SAVE = 1010,
        IDC_VERSION = 1011,
        IDC_NOTICE = 1012,
        IDC_LINE2 = 1013,
        IDC_SQLSERVER = 1014,
        IDC_RAS = 1015,
        IDC_KIND_LABEL = 1017,
        IDC_ROOT_LABEL = 1018,
        IDC_HKCU = 1019,
        IDC_HKLM = 1020,
        // wxGTK cannot switch a text box's hiding of its characters: the password box is two
        // boxes, this one shown while the RAS notice is.
        IDC_PASSWORD_NOTICE = 1021
    };

    explicit CSqlPasswordAssistDlg(CSqlPasswordAssistLogic& logic, wxWindow* parent = nullptr);

    // The file the save dialog offers; tests replace it.
    void SetPathChooser(std::function<bool(std::string&)> chooser) { m_chooser = std::move(chooser); }

    wxRadioButton* SqlServerButton() const { return m_sqlServer; }
    wxRadioButton* RasButton() const { return m_ras; }
    wxRadioButton* CurrentUserButton() const { return m_hkcu; }
    wxRadioButton* LocalMachineButton() const { return m_hklm; }
    wxTextCtrl* ServerBox() const { return m_server; }
    wxTextCtrl* UserBox() const { return m_user; }
    wxTextCtrl* PasswordBox() const { return m_password; }
    wxTextCtrl* PasswordNotice() const { return m_passwordNotice; }
    wxTextCtrl* RegTextBox() const { return m_regText; }
    wxStaticText* ServerLabel() const { return m_serverLabel; }
    wxButton* SaveButton() const { return m_save; }
    wxButton* CalculateButton() const { return m_calculate; }

    void OnCalculate();
    void OnSave();
    void OnCredentialKindChanged();

private:
    void ShowState();
    bool ChoosePath(std::string& path);

    CSqlPasswordAssistLogic& m_logic;
    std::function<bool(std::string&)> m_chooser;
    bool m_bUpdating = false;
    wxRadioButton* m_sqlServer = nullptr;
    wxRadioButton* m_ras = nullptr;
    wxRadioButton* m_hkcu = nullptr;
    wxRadioButton* m_hklm = nullptr;
    wxStaticText* m_serverLabel = nullptr;
    wxTextCtrl* m_server = nullptr;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_passwordNotice = nullptr;
    wxTextCtrl* m_regText = nullptr;
    wxButton* m_calculate = nullptr;
    wxButton* m_save = nullptr;
};
