#pragma once
// The display engine as the viewer reaches it: requests and the notification queue of one engine
// of the loaded document filter. The real engine holds a reference on the filter's binding for
// its life; the interface lets a test stand between the viewer and a real engine.
#include <cstdint>
#include <memory>

#include "platform/docfilter/DisplayEngineTypes.h"

class IViewerTechEngine {
public:
    virtual ~IViewerTechEngine() = default;
    virtual intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // The oldest notification; false when the queue is empty.
    virtual bool NextNotification(VWNOTIFICATION& notification) = 0;
};

class CViewerTechEngine : public IViewerTechEngine {
public:
    // None when the filter cannot be loaded or makes no engine.
    static std::unique_ptr<CViewerTechEngine> Make();
    ~CViewerTechEngine() override;
    CViewerTechEngine(const CViewerTechEngine&) = delete;
    CViewerTechEngine& operator=(const CViewerTechEngine&) = delete;

    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool NextNotification(VWNOTIFICATION& notification) override;

private:
    explicit CViewerTechEngine(VWHENGINE handle) : m_handle(handle) {}
    VWHENGINE m_handle;
};
