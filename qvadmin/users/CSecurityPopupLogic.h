#pragma once
// The reminder to an administrator without security answers (dialog 1174): Yes sets them up,
// No does not; either can store "don't show me this again" as the user's repository option.
#include "foundation/text/LString.h"
#include "qvadmin/document/IAdminWindows.h"

class CAdminDoc;

class CSecurityPopupLogic : public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplateId = 1174;
    static constexpr const char* kOptionName = "SecurityQuestionOptions";

    CSecurityPopupLogic(CAdminDoc* doc, const QVFC::LString& userName) : m_pDoc(doc), m_strUserName(userName) {}
    unsigned GetTemplateId() const override { return kTemplateId; }

    bool m_bDontShowAgain = false; // the check box "Don't show me this again"

    // Yes: stores the option when checked and, when the user has no answers, runs the security
    // questions in set-up mode; the dialog then ends with OK. No: stores the option; Cancel.
    int OnYes();
    int OnNo();

private:
    void StoreDontShow();

    CAdminDoc* m_pDoc;
    QVFC::LString m_strUserName;
};
