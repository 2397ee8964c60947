#pragma once
// The progress sink a word-index build reports to, and its adapter over the progress window
// of the UI services. Every operation of the base does nothing.
#include "fileutil/IProgress.h"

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

// Reports a build to a progress window: its status line shows the phase, Cancel stops the
// build, and every report lets waiting window messages through.
class CBuildProgressAdapter : public CBuildProgress {
public:
    explicit CBuildProgressAdapter(uicore::IProgress* progress) : m_pProgress(progress) {}

    void Progress(int, int, bool& cancelled) override
    {
        if (m_pProgress)
            cancelled = !m_pProgress->Step(0);
    }
    void SetStatus(const std::string& text) override
    {
        if (m_pProgress)
            m_pProgress->SetTitle(text.c_str());
    }
    void SetDetail(const std::string&) override
    {
        if (m_pProgress)
            m_pProgress->Step(0);
    }

private:
    uicore::IProgress* m_pProgress;
};
