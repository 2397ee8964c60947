#pragma once
// Turns a dialog whose controls exist into its read-only form in one pass over its child
// controls (ReadOnlyDialog::Plan): Cancel, Help and the kept ids stay, labels lose their
// mnemonic "&", everything else is disabled, and the caption gets " (Read-Only)". The calling
// dialog then hides or shows its own buttons as it needs.
#include <vector>

class wxTopLevelWindow;

void MakeDialogReadOnly(wxTopLevelWindow* dialog, const std::vector<int>* keep = nullptr);
