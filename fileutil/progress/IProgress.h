#pragma once
// The user interface's progress sink of long operations. The operations keep the order the
// program's progress implementations were written against; the progress dialog implements all
// of them. Callers ask whether they may go on with Step(0).
namespace uicore {

class IProgress {
public:
    virtual ~IProgress() = default;
    // Three operations without arguments and one at the end keep their places; every
    // implementation leaves them empty.
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    // The range of the bar (the dialog only lets waiting window messages through).
    virtual void Update(int lower, int upper) = 0;
    // Moves the bar by count (0 only lets waiting messages through); false once cancelled.
    virtual bool Step(int count) = 0;
    // Moves the bar by one; false once cancelled. The text is not shown.
    virtual bool StepOne(const char* text) = 0;
    // Shows the text in the status line and lets waiting window messages through.
    virtual void SetTitle(const char* text) = 0;
    // The same, for a detail text.
    virtual void SetMessage(const char* text) = 0;
    virtual void Reserved4() {}
};

} // namespace uicore
