#pragma once
// The windows the document and its commands open beyond the message boxes and progress windows
// of IUIServices: the "Summary" dialog of a bulk command's failures, file choosers, help topics,
// the clipboard, and the commands' modal dialogs (their logic classes live below the windows;
// the window layer finds the window of a logic object by its template and shows it). The
// program installs its implementation at start; tests install a scripted one. User-interface
// thread only.
#include "foundation/LString.h"

#include <string>
#include <vector>

// The logic of one modal dialog, shown by the window layer over its template.
class IAdminDialogLogic {
public:
    virtual ~IAdminDialogLogic() = default;
    virtual unsigned GetTemplateId() const = 0;
};

class IAdminDocUI {
public:
    virtual ~IAdminDocUI() = default;
    // "Summary" (template 200): the string-table message above the sorted list of the names that
    // failed; the Help button opens the help context. Callers show it only for a non-empty list.
    virtual void ShowSummary(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures) = 0;
    // A file chooser (open or save) with its title, filter ("Text|*.txt|...") and default
    // extension; `path` in is the proposal, out the choice. False when cancelled (unchanged).
    virtual bool ChooseFile(bool save, const std::string& title, const std::string& filter,
                            const std::string& defaultExtension, std::string& path) = 0;
    virtual void ShowHelpTopic(unsigned helpId) = 0;
    // False when the clipboard cannot be written.
    virtual bool SetClipboardText(const std::string& text) = 0;
    // Shows the dialog modally and answers its end code (AdminIds::kIdOk, kIdCancel, ...).
    virtual int DoModal(IAdminDialogLogic& dialog) = 0;
};

// The installed implementation (not owned), or null (nothing is shown; callers take it as cancelled).
IAdminDocUI* GetAdminDocUI();
void SetAdminDocUI(IAdminDocUI* ui);
