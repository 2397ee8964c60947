#pragma once
// Where a wizard's buttons stand: Cancel takes the place of the right-most button (where Help
// stood), Next 10 pixels left of it with Finish in the same place, Back directly left of Next,
// and Help (as wide as Next) 10 pixels left of Back. With context help there is no Help
// button; the context-help button takes its place.
namespace WizardButtons {

constexpr int kGap = 10;

struct SRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SRect&) const = default;
};

struct SLayout {
    SRect cancel, next, finish, back, help;
    bool helpShown = true;
};

// From the buttons' rectangles as first laid out (only Help's position and the sizes count).
SLayout Arrange(const SRect& help, const SRect& cancel, const SRect& next, const SRect& back, bool contextHelp);

} // namespace WizardButtons
