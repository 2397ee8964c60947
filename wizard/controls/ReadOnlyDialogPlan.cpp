/*
 * Turns a list of child controls into a parallel list of steps, and builds the matching caption,
 * without touching a window.
 */
#include "wizard/controls/ReadOnlyDialogPlan.h"

#include <algorithm>
#include <strings.h>

namespace ReadOnlyDialog {

std::vector<SStep> Plan(const std::vector<SChild>& children, const std::vector<int>& keep)
{
    std::vector<SStep> steps;
    steps.reserve(children.size());
    for (const SChild& child : children) {
        SStep step;
        const bool kept = child.id == kIdCancel || child.id == kIdHelp ||
                          std::find(keep.begin(), keep.end(), child.id) != keep.end();
        // Kept children still get a default Skip step: a step carries no id, so its index is the
        // only link to its child.
        if (kept) {
            // left as it is
        } else if (strcasecmp(child.kind.c_str(), "static") == 0) {
            // "&Name:" becomes "Name:", while a label without "&" stays Skip and needs no new
            // text.
            if (child.label.find('&') != std::string::npos) {
                step.action = EAction::SetLabel;
                std::copy_if(child.label.begin(), child.label.end(), std::back_inserter(step.label),
                             [](char c) { return c != '&'; });
            }
        } else if (strcasecmp(child.kind.c_str(), "combobox") == 0 && child.hasEdit) {
            // A combo box without an edit field falls through to plain Disable.
            step.action = EAction::DisableWithEdit;
        } else {
            step.action = EAction::Disable;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::string Caption(const std::string& caption) { return caption + kCaptionSuffix; }

} // namespace ReadOnlyDialog
