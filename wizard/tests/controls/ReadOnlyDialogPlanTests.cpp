// The read-only plan of a dialog: what stays, what loses its "&", what is disabled.
#include "wizard/controls/ReadOnlyDialogPlan.h"

#include <gtest/gtest.h>

namespace {

using ReadOnlyDialog::EAction;

TEST(ReadOnlyDialogPlan, ChildrenByKindAndId)
{
    struct Case {
        // Classes are matched whatever their case, as "static" and "STATIC" show. Buttons 2 and 9
        // stay usable with an empty keep list, while button 1 needs its id in it. Labels lose
        // every "&", so "Tom && &Jerry" keeps two blanks.
        ReadOnlyDialog::SChild child;
        std::vector<int> keep;
        EAction action;
        std::string label;
    } cases[] = {
        {{1, "button", "OK"}, {}, EAction::Disable, ""},
        {{1, "Button", "OK"}, {1}, EAction::Skip, ""},
        {{2, "button", "Cancel"}, {}, EAction::Skip, ""},
        {{9, "button", "&Help"}, {}, EAction::Skip, ""},
        {{100, "static", "&Name:"}, {}, EAction::SetLabel, "Name:"},
        {{101, "STATIC", "Tom && &Jerry"}, {}, EAction::SetLabel, "Tom  Jerry"},
        {{102, "static", "Plain"}, {}, EAction::Skip, ""},
        {{103, "combobox", "", true}, {}, EAction::DisableWithEdit, ""},
        {{104, "ComboBox", "", false}, {}, EAction::Disable, ""},
        {{105, "edit", "text"}, {}, EAction::Disable, ""},
        {{106, "listbox", ""}, {}, EAction::Disable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child.id);
        const auto steps = ReadOnlyDialog::Plan({c.child}, c.keep);
        // Even a skipped child yields a step, so one child gives one step. The assertion must come
        // before the access to steps[0].
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].action, c.action);
        EXPECT_EQ(steps[0].label, c.label);
    }
    // Caption does not look for an ending already there, so a caller must apply it once per title.
    EXPECT_EQ(ReadOnlyDialog::Caption(ReadOnlyDialog::Caption("Document Properties")),
              "Document Properties (Read-Only) (Read-Only)");
}

} // namespace
