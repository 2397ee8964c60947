#pragma once
// The role and permission page (template 104) without its window: the settings every user made
// by the list import receives. It starts from the settings of a new user; the embedding page
// may hide the password area, which then passes any password.
#include "foundation/text/LString.h"
#include "qvadmin/users/CUserRightsLogic.h"

#include <vector>

class CAdminDoc;

class CBaseUserChildDlgLogic {
public:
    explicit CBaseUserChildDlgLogic(CAdminDoc& doc) : m_doc(doc) {}

    void SetHidePassword(bool hide) { m_bHidePassword = hide; }
    bool IsHidePassword() const { return m_bHidePassword; }

    // False (the page is cancelled) after a repository exception.
    bool Init();
    // True when the settings may be taken; else the message is shown and the focus goes to the
    // password.
    bool ValidatePassword();
    QVFC::LString GetPassword() const { return m_strPassword; }
    char GetUserState() const { return m_rights.GetUserState(); }
    int GetRoleId() const { return m_rights.GetRoleId(); }
    void GetPermissions(std::vector<QVDB::SPermissionEntry>& list) const { m_rights.GetPermissions(list); }

    // ---- the controls ----
    QVFC::LString m_strPassword, m_strConfirmPassword;
    CUserRightsLogic m_rights;
    int m_nFocus = 0;

private:
    CAdminDoc& m_doc;
    bool m_bHidePassword = false;
};
