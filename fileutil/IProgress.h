#pragma once
// The user interface's progress sink of long operations, as far as this layer calls it: its
// status-text operation. The progress dialog implements the whole interface.
namespace uicore {

class IProgress {
public:
    virtual ~IProgress() = default;
    // Shows the text in the status line and lets waiting window messages through.
    virtual void SetTitle(const char* text) = 0;
};

} // namespace uicore
