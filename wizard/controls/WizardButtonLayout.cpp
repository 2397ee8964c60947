/*
 * Computes the button row from right to left, so each rectangle depends on the one set before it
 * and the order of assignments matters.
 */
#include "wizard/controls/WizardButtonLayout.h"

namespace WizardButtons {

SLayout Arrange(const SRect& help, const SRect& cancel, const SRect& next, const SRect& back, bool contextHelp)
{
    SLayout layout;
    layout.cancel = {help.x, help.y, cancel.width, cancel.height};
    // With Help at x 400 and Next and Back 75 wide, Next lands at 315, Back at 240 and Help at
    // 155.
    layout.next = {layout.cancel.x - next.width - kGap, layout.cancel.y, next.width, next.height};
    layout.finish = layout.next;
    layout.back = {layout.next.x - back.width, layout.next.y, back.width, back.height};
    layout.help = {layout.back.x - next.width - kGap, layout.back.y, next.width, next.height};
    layout.helpShown = !contextHelp;
    return layout;
}

} // namespace WizardButtons
