#pragma once
// The read-only form of a dialog, planned over its child controls without the windows: which
// to leave, which labels lose their mnemonic "&", which to disable (an editable combo box with
// its edit field), and the caption's " (Read-Only)". The window side
// (wizard/wx/controls/MakeDialogReadOnly.h) lists the children and carries the plan out.
#include <string>
#include <vector>

namespace ReadOnlyDialog {

constexpr int kIdCancel = 2;
constexpr int kIdHelp = 9;
constexpr const char* kCaptionSuffix = " (Read-Only)";

// A child control as the plan sees it: its id, its kind by window class ("static",
// "combobox", "edit", "button", ...; compared without case) and its text.
struct SChild {
    int id = 0;
    std::string kind;
    std::string label;
    bool hasEdit = false; // a combo box with an edit field
};

enum class EAction { Skip, SetLabel, Disable, DisableWithEdit };

struct SStep {
    EAction action = EAction::Skip;
    std::string label; // the new text of SetLabel
};

// One step per child, in the children's order. Cancel, Help and the kept ids are skipped.
std::vector<SStep> Plan(const std::vector<SChild>& children, const std::vector<int>& keep = {});
std::string Caption(const std::string& caption);

} // namespace ReadOnlyDialog
