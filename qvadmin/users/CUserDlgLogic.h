#pragma once
// The user dialog (template 152) without its window: adding a user, editing one, or editing a
// user's role and permissions in one case. It holds every control's state (texts, enabled,
// shown, checked, items, caption, focus) and decides what the person's actions do; the window
// copies that state to and from its controls. Messages and help go through the UI services;
// every write goes through the document.
//
// The password boxes never show a stored password: in edit mode they start empty and, left
// empty, mean "unchanged". A directory-authenticated repository disables them; its new users
// get the directory password padded with random characters.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/users/CUserRightsLogic.h"

#include <optional>

class CAdminDoc;

class CUserDlgLogic : public IAdminDialogLogic {
public:
    enum EMode { eAdd, eEdit, eCase };
    enum EResult { eStay, eOk, eCancel };

    static constexpr const char* kDomainTip =
        "Cannot set password because Active Directory is being used to authenticate users.";

    // No user: add mode; a user: edit mode; a user and a case: case mode.
    CUserDlgLogic(CAdminDoc& doc, const QVFC::LIdent* user, const QVFC::LIdent* caseIdent);
    unsigned GetTemplateId() const override;

    // Fills the state; false (the dialog ends with Cancel) when the user is gone or the
    // repository failed.
    bool Init();
    EResult OnOK();
    void OnHelp();
    // "Edit Security Questions" is offered: only for the own user and never with a domain.
    bool CanEditSecurityQuestions() const { return m_bSecurityShown && m_bSecurityEnabled; }
    // The person pressed it: the user's security questions in their editing use, shown through
    // the document UI. Their result changes nothing here: eStay, or eCancel after a repository
    // exception (the connection is taken as lost).
    EResult OnEditSecurityQuestions();

    EMode Mode() const { return m_eMode; }
    const QVFC::LIdent& UserId() const { return m_userId; }

    // ---- the controls ----
    QVFC::LString m_strFirstName, m_strLastName, m_strUsername, m_strEmail;
    QVFC::LString m_strPassword, m_strConfirmPassword;
    CUserRightsLogic m_rights;
    QVFC::LString m_strCaption;
    QVFC::LString m_strPermissionsCaption = "Default permissions";
    bool m_bNamesReadOnly = false;    // case mode: names, e-mail and password boxes
    bool m_bPasswordEnabled = true;   // the two password boxes (and their tips)
    bool m_bSecurityShown = true;     // "Edit Security Questions"
    bool m_bSecurityEnabled = false;
    int m_nFocus = 0;                 // the control to focus after a refused OK; 0 none
    bool m_bAuthDomain = false;

    // The tip of a control, empty for none.
    QVFC::LString GetToolTip(int control) const;

private:
    bool InitBody();
    EResult SaveBody();
    EResult Refuse(unsigned stringId, int focus);
    bool IsOwnUser() const;

    CAdminDoc& m_doc;
    EMode m_eMode;
    QVFC::LIdent m_userId;
    QVFC::LIdent m_caseId;
};
