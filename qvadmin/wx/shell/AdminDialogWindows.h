#pragma once
// The window of each modal dialog whose logic lives below the windows: IAdminDocUI::DoModal
// hands the logic here and gets the dialog's end code (AdminIds::kIdOk, kIdCancel, or the
// dialog's own). One table, by the logic's template id.
#include "qvadmin/document/IAdminDocUI.h"

class wxWindow;

// Shows the window of the logic modally over the parent. A template without a window here is
// logged and answers AdminIds::kIdCancel.
int ShowAdminDialogWindow(wxWindow* parent, IAdminDialogLogic& logic);

// Whether a window exists for the template.
bool HasAdminDialogWindow(unsigned templateId);
