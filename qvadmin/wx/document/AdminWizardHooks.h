#pragma once
// The program's part in its wizards' windows (CWizardFrame): the program's icon, and help
// topics shown through the program's windows (IAdminWindows). Installed at start-up and taken
// away at the end, before the toolkit goes.
void InstallAdminWizardHooks();
void RemoveAdminWizardHooks();
