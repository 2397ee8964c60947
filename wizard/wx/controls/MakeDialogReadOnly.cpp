/*
 * Describes each direct child of a dialog in plain data, lets ReadOnlyDialog::Plan() choose an
 * action for each, and applies the actions to the real windows. The plan sees no wx types, so
 * Describe() translates ids and classes for it. Windows and descriptions are kept in two parallel
 * vectors, and a step finds its window by index alone.
 */
#include "wizard/wx/controls/MakeDialogReadOnly.h"

#include "wizard/controls/ReadOnlyDialogPlan.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

namespace {
// A window's kind as the plan names the classes of dialog controls.
ReadOnlyDialog::SChild Describe(wxWindow* window)
{
    ReadOnlyDialog::SChild child;
    // Cancel and Help by the numbers the plan knows them by.
    child.id = window->GetId() == wxID_CANCEL ? ReadOnlyDialog::kIdCancel
               : window->GetId() == wxID_HELP ? ReadOnlyDialog::kIdHelp
                                              : window->GetId();
    child.label = window->GetLabel().utf8_string();
    // The order of the tests matters: under GTK wxComboBox derives from wxChoice, so testing
    // wxChoice first would hide the editable field. A class not tested for is named by its
    // lower-cased wx class name, for example "wxbutton" for wxButton.
    if (dynamic_cast<wxStaticText*>(window)) {
        child.kind = "static";
    } else if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
        child.kind = "combobox";
        child.hasEdit = !combo->HasFlag(wxCB_READONLY);
    } else if (dynamic_cast<wxChoice*>(window)) {
        child.kind = "combobox";
    } else if (dynamic_cast<wxTextCtrl*>(window)) {
        child.kind = "edit";
    } else {
        child.kind = wxString(window->GetClassInfo()->GetClassName()).Lower().utf8_string();
    }
    return child;
}
} // namespace

void MakeDialogReadOnly(wxTopLevelWindow* dialog, const std::vector<int>* keep)
{
    std::vector<wxWindow*> windows;
    std::vector<ReadOnlyDialog::SChild> children;
    for (wxWindow* window : dialog->GetChildren()) {
        // Dialogs owned by this one are also among its children and must stay usable. Both vectors
        // are filled after this test, so their indexes stay in step.
        if (window->IsTopLevel())
            continue;
        windows.push_back(window);
        children.push_back(Describe(window));
    }
    const std::vector<ReadOnlyDialog::SStep> steps = ReadOnlyDialog::Plan(children, keep ? *keep : std::vector<int>());
    // Step i belongs to windows[i], so the plan has to keep the order of the children and return
    // no more steps than there are children.
    for (size_t i = 0; i < steps.size(); ++i) {
        switch (steps[i].action) {
        case ReadOnlyDialog::EAction::Skip:
            break;
        case ReadOnlyDialog::EAction::SetLabel:
            windows[i]->SetLabel(wxString::FromUTF8(steps[i].label));
            break;
        case ReadOnlyDialog::EAction::Disable:
        case ReadOnlyDialog::EAction::DisableWithEdit:
            // A combo box's field is part of its window here: disabling the one disables both.
            windows[i]->Disable();
            break;
        }
    }
    dialog->SetTitle(wxString::FromUTF8(ReadOnlyDialog::Caption(dialog->GetTitle().utf8_string())));
}
