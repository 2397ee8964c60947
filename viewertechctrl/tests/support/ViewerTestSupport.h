#pragma once
// What the viewer's tests share: the filter loaded from the build tree, the log in memory, the
// scripted user interface, and an engine in between that counts the viewer's requests.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "viewertechctrl/binding/CViewerTechEngine.h"
#include "viewertechctrl/window/CViewerTechWnd.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"
#include "viewertechctrl/tests/support/TextLayerTestSupport.h"

namespace vttest {

// The filter's engine, with every request counted by message.
class CCountingEngine : public IViewerTechEngine {
public:
    explicit CCountingEngine(std::unique_ptr<IViewerTechEngine> inner, std::map<uint32_t, int>* counts)
        : m_inner(std::move(inner)), m_counts(counts)
    {
    }
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        ++(*m_counts)[message];
        if (message == VW_DRAW_PAGE && m_drawn)
            m_drawn->push_back(static_cast<int>(reinterpret_cast<const VWDRAWPAGE*>(lParam)->page));
        return m_inner->Send(message, wParam, lParam);
    }
    bool NextNotification(VWNOTIFICATION& notification) override { return m_inner->NextNotification(notification); }
    std::vector<int>* m_drawn = nullptr;

private:
    std::unique_ptr<IViewerTechEngine> m_inner;
    std::map<uint32_t, int>* m_counts;
};

class ViewerTest : public TextLayerTest {
protected:
    void SetUp() override
    {
        TextLayerTest::SetUp();
        SetViewerTechFolder(DOCFILTER_LIBRARY_FOLDER);
    }
    void TearDown() override
    {
        SetViewerTechFolder("");
        TextLayerTest::TearDown();
    }
    // The viewer's engine counted; the viewer loads the file and waits for it. Without an engine
    // the test ends here: a failed assertion would leave this helper only, and the test would go
    // on to query a viewer that has none.
    void Open(CViewerTechWnd& viewer, const std::string& name, const std::string& bytes)
    {
        auto engine = CViewerTechEngine::Make();
        if (!engine)
            throw std::runtime_error("the filter's engine could not be made");
        auto counting = std::make_unique<CCountingEngine>(std::move(engine), &m_counts);
        m_counting = counting.get();
        viewer.AttachEngine(std::move(counting));
        viewer.ViewFile(Write(name, bytes).string());
        viewer.WaitUntilDocumentLoaded();
    }
    int Count(uint32_t message) const
    {
        auto it = m_counts.find(message);
        return it == m_counts.end() ? 0 : it->second;
    }
    // A text of that many lines "line N".
    static std::string Lines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "line " + std::to_string(i) + "\n";
        return text;
    }

    uitest::CScriptedUIServices m_ui;
    std::map<uint32_t, int> m_counts;
    CCountingEngine* m_counting = nullptr;
};

}  // namespace vttest
