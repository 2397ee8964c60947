/*
 * Finds and runs the modal window that belongs to a dialog logic object. A table pairs template
 * ids with instances of one function template, which checks the logic's class, builds the matching
 * window around it and shows it. The lookup walks the table until a row accepts the logic, and the
 * window's end code is translated from wx numbering to the program's own. A new dialog needs a row
 * here; without one it is logged and counts as cancelled.
 */
#include "qvadmin/wx/shell/AdminDialogWindows.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/cases/CChangeOwnershipDlgLogic.h"
#include "qvadmin/users/CDefaultOptionsDlgLogic.h"
#include "qvadmin/users/CLoginLogic.h"
#include "qvadmin/users/CQuarrelDlgLogic.h"
#include "qvadmin/users/CSecurityPopupLogic.h"
#include "qvadmin/users/CSecurityQuestionsLogic.h"
#include "qvadmin/users/CUserDlgLogic.h"
#include "qvadmin/users/CUserTrackingOpts.h"
#include "qvadmin/wx/cases/CCaseDlg.h"
#include "qvadmin/wx/cases/CChangeOwnershipDlg.h"
#include "qvadmin/wx/cases/CImportChoiceDlgs.h"
#include "qvadmin/wx/repoimport/CUpgradeWindows.h"
#include "qvadmin/wx/users/CDefaultOptionsDlg.h"
#include "qvadmin/wx/users/CLoginDlg.h"
#include "qvadmin/wx/users/CQuarrelDlg.h"
#include "qvadmin/wx/users/CSecurityPopupDlg.h"
#include "qvadmin/wx/users/CSecurityQuestionsDlg.h"
#include "qvadmin/wx/users/CUserDlg.h"
#include "qvadmin/wx/users/CUserTrackingOptsDlg.h"

#include <wx/defs.h>

#include <string>

namespace {

// Callers compare with the AdminIds values, which are not the wx ones. Codes outside these four
// pass through unchanged, which lets a dialog end with a code of its own.
int FromWxCode(int code)
{
    switch (code) {
    case wxID_OK: return AdminIds::kIdOk;
    case wxID_CANCEL: return AdminIds::kIdCancel;
    case wxID_YES: return AdminIds::kIdYes;
    case wxID_NO: return AdminIds::kIdNo;
    default: return code;
    }
}

// The answer -1 is reserved for a logic of another class and tells the lookup to go on. A window
// shown through this must therefore never end with -1, or the search would continue after the user
// had already closed it.
template <class Logic, class Window>
int Show(wxWindow* parent, IAdminDialogLogic& logic)
{
    auto* typed = dynamic_cast<Logic*>(&logic);
    if (!typed)
        return -1;
    Window window(*typed, parent);
    return FromWxCode(window.ShowModal());
}

// The function pointer hides the concrete logic and window types, so rows for unrelated dialogs
// fit in one table.
struct SDialogWindow {
    unsigned templateId;
    int (*show)(wxWindow*, IAdminDialogLogic&);
};

// Templates of the same window share a row per logic class; a logic of another class under
// the same template falls through to the next row.
const SDialogWindow kWindows[] = {
    {CLoginLogic::kTemplateId, &Show<CLoginLogic, CLoginDlg>},
    {CSecurityQuestionsLogic::kTemplateId, &Show<CSecurityQuestionsLogic, CSecurityQuestionsDlg>},
    {CSecurityPopupLogic::kTemplateId, &Show<CSecurityPopupLogic, CSecurityPopupDlg>},
    {AdminIds::kTplQuarrel, &Show<CQuarrelDlgLogic, CQuarrelDlg>},
    {AdminIds::kTplUser, &Show<CUserDlgLogic, CUserDlg>},
    {AdminIds::kTplDefaultOptions, &Show<CDefaultOptionsDlgLogic, CDefaultOptionsDlg>},
    {CUpgradeResultsDlgLogic::kTemplateId, &Show<CUpgradeResultsDlgLogic, CUpgradeResultsDlg>},
    {CRepositoryUpgradeOptsDlgLogic::kTemplateId, &Show<CRepositoryUpgradeOptsDlgLogic, CRepositoryUpgradeOptsDlg>},
    {CUpgradePromptDlgLogic::kTemplateId, &Show<CUpgradePromptDlgLogic, CUpgradePromptDlg>},
    {CUpgradeRepositoryDlgLogic::kTemplateId, &Show<CUpgradeRepositoryDlgLogic, CUpgradeRepositoryDlg>},
    {CUserTrackingOpts::IDD, &Show<CUserTrackingOpts, CUserTrackingOptsDlg>},
    {CCaseDlgLogic::kTemplate, &Show<CCaseDlgLogic, CCaseDlg>},
    {CChangeOwnershipDlgLogic::kTemplate, &Show<CChangeOwnershipDlgLogic, CChangeOwnershipDlg>},
    {CSelectCasesDlgLogic::kTemplate, &Show<CSelectCasesDlgLogic, CSelectCasesDlg>},
    {CSelectCaseDestDlgLogic::kTemplate, &Show<CSelectCaseDestDlgLogic, CSelectCaseDestDlg>},
    {CSelectAnnoOwnerDlgLogic::kTemplate, &Show<CSelectAnnoOwnerDlgLogic, CSelectAnnoOwnerDlg>},
};

} // namespace

int ShowAdminDialogWindow(wxWindow* parent, IAdminDialogLogic& logic)
{
    const unsigned id = logic.GetTemplateId();
    // Rows are tried in table order. If two rows had the same id and the first expected another
    // class, its show would answer -1 without opening anything, and the second would get its turn.
    for (const auto& row : kWindows) {
        if (row.templateId != id)
            continue;
        const int code = row.show(parent, logic);
        if (code != -1)
            return code;
    }
    // Reached when no row has the id, and also when rows have it but none accepts the logic's
    // class.
    CXLOG_REPORT(CXLOG_ERROR, "No window shows the dialog template " + std::to_string(id));
    return AdminIds::kIdCancel;
}

// Looks at the id alone. The class of the logic is checked only on showing, so true here does not
// promise that a given logic object will be accepted.
bool HasAdminDialogWindow(unsigned templateId)
{
    for (const auto& row : kWindows)
        if (row.templateId == templateId)
            return true;
    return false;
}
