#pragma once
// The role and permission page (template 104) shown inside another dialog over a placeholder:
// the user type, state, additional permissions, default password with its confirmation and the
// two password check boxes that every user made by the list import receives. Its rules are
// CBaseUserChildDlgLogic's; this page copies that state into its controls and back.
#include "qvadmin/users/CBaseUserChildDlgLogic.h"
#include "qvadmin/wx/base/CRHGenericChildDialog.h"
#include "qvadmin/wx/users/CUserRightsControls.h"

#include <vector>

class CAdminDoc;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CBaseUserChildDlg : public CRHGenericChildDialog {
public:
    static constexpr unsigned kTemplateId = 104;
    explicit CBaseUserChildDlg(CAdminDoc& doc);

    unsigned GetTemplateId() const override { return kTemplateId; }

    // Before the page is created.
    void SetHidePassword(bool hide) { m_logic.SetHidePassword(hide); }
    bool IsHidePassword() const { return m_logic.IsHidePassword(); }

    // Each reads the controls first.
    bool ValidatePassword();
    QVFC::LString GetPassword();
    char GetUserState();
    int GetRoleId();
    void GetPermissions(std::vector<QVDB::SPermissionEntry>& list);

    // The embedding page may change the logic's state and then show it.
    CBaseUserChildDlgLogic& Logic() { return m_logic; }
    void RefreshControls();

    CPermissionList* GetPermissionList() const { return m_permissions; }

protected:
    bool CreateControls() override;

private:
    void FromControls();

    CBaseUserChildDlgLogic m_logic;
    CUserRightsControls m_controls;
    wxChoice *m_type = nullptr, *m_state = nullptr;
    CPermissionList* m_permissions = nullptr;
    wxTextCtrl *m_password = nullptr, *m_confirm = nullptr;
    wxCheckBox *m_cannot = nullptr, *m_must = nullptr;
};
