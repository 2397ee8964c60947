/*
 * Ties one engine handle to one reference on the loaded filter, taken before the engine is made
 * and given back after it is destroyed.
 */
#include "viewertechctrl/binding/CViewerTechEngine.h"

#include "platform/docfilter/DocFilterTypes.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

std::unique_ptr<CViewerTechEngine> CViewerTechEngine::Make()
{
    if (!ViewerTechAddRef())
        return nullptr;
    VWHENGINE handle = 0;
    if (GetViewerTechApi()->VWCreateEngine(&handle) != VT_OK) {
        // No object exists yet whose destructor would return the reference.
        ViewerTechRelease();
        return nullptr;
    }
    return std::unique_ptr<CViewerTechEngine>(new CViewerTechEngine(handle));
}

CViewerTechEngine::~CViewerTechEngine()
{
    // The engine goes first, as the release may unload the library this call lives in.
    GetViewerTechApi()->VWDestroyEngine(m_handle);
    ViewerTechRelease();
}

intptr_t CViewerTechEngine::Send(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return GetViewerTechApi()->VWSendMessage(m_handle, message, wParam, lParam);
}

bool CViewerTechEngine::NextNotification(VWNOTIFICATION& notification)
{
    return GetViewerTechApi()->VWNextNotification(m_handle, &notification) == 1;
}
