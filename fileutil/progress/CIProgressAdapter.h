#pragma once
// Presents the user interface's progress sink as the converters' progress interface: the texts
// of SetNames, Step and Finish become the sink's status text.
#include "fileutil/progress/IProgress.h"
#include "fileutil/progress/IProgressCXMimic.h"

class CIProgressAdapter : public IProgressCXMimic {
public:
    explicit CIProgressAdapter(uicore::IProgress* sink) : m_sink(sink) {}
    void Begin(const char*, int, int) override {}
    void SetNames(const char* first, const char*) override { Show(first); }
    void Step(int, const char* status) override { Show(status); }
    void Finish(const char* text) override { Show(text); }
    void Message(int, const char*) override {}
    void Pump() override {}

private:
    void Show(const char* text)
    {
        if (m_sink && text)
            m_sink->SetTitle(text);
    }
    uicore::IProgress* m_sink;
};
