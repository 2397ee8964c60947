#pragma once
// The progress sink a word-index build reports to. Every operation of the base does nothing, so
// the base serves builds that show no progress.
#include <string>

class CBuildProgress {
public:
    virtual ~CBuildProgress() = default;
    // The engine's scale, 0 to 10000.
    virtual void Start(int low, int high) {}
    // Positions within the phase and overall; the sink sets cancelled to stop the build.
    virtual void Step(int filePosition, int overallPosition, bool& cancelled) {}
    // Once at the end of a build that was not cancelled, just before Stop.
    virtual void Complete() {}
    // The phase line ("Initializing files...", "Indexing files...", ...).
    virtual void SetStatus(const std::string& text) {}
    // A detailed second line.
    virtual void SetDetail(const std::string& text) {}
    // Once at the end of every build.
    virtual void Stop(bool cancelled) {}
    // Hides or shows the means of cancelling.
    virtual void HideCancel(bool hide) {}
};
