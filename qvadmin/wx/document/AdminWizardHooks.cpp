/*
 * Gives wizard frames the program's icon and a help callback. The callback looks up the program's
 * windows at each request and does nothing without them.
 */
#include "qvadmin/wx/document/AdminWizardHooks.h"

#include "qvadmin/document/IAdminWindows.h"
#include "qvadmin/wx/base/AdminImages.h"
#include "wizard/wx/sheet/CWizardFrame.h"

void InstallAdminWizardHooks()
{
    CWizardFrame::SetHooks({AdminImages::ProgramIcon(), [](unsigned helpId) {
                                if (IAdminWindows* ui = GetAdminWindows())
                                    ui->ShowHelpTopic(helpId);
                            }});
}

void RemoveAdminWizardHooks() { CWizardFrame::SetHooks({}); }
