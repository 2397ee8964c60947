#pragma once
// The word-index build's progress sink over the progress window of the UI services.
#include "fileutil/progress/IProgress.h"
#include "wordindex/indexing/CBuildProgress.h"

#include <string>

// Reports a build to a progress window: its status line shows the phase, Cancel stops the
// build, and every report lets waiting window messages through.
class CBuildProgressAdapter : public CBuildProgress {
public:
    explicit CBuildProgressAdapter(uicore::IProgress* progress) : m_pProgress(progress) {}

    void Step(int, int, bool& cancelled) override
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
