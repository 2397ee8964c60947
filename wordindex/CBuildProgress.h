#pragma once
// The progress sink a word-index build reports to. Every operation of the base does nothing, so
// the base serves builds that show no progress.
#include <string>

class CBuildProgress {
public:
    virtual ~CBuildProgress() = default;
    // The engine's scale, 0 to 10000.
    virtual void SetRange(int low, int high) {}
    // Positions within the phase and overall; the sink sets cancelled to stop the build.
    virtual void Progress(int phasePosition, int overallPosition, bool& cancelled) {}
    // Once at the end of a build that was not cancelled, just before Finish.
    virtual void Complete() {}
    // The phase line ("Initializing files...", "Indexing files...", ...).
    virtual void SetStatus(const std::string& text) {}
    // A detailed second line.
    virtual void SetDetail(const std::string& text) {}
    // Once at the end of every build.
    virtual void Finish(bool cancelled) {}
    // No report of a build calls it.
    virtual void Notify(int value) {}
};
