/*
 * Holds the main window pointer and carries messages to it from other threads. Posting only queues
 * a lambda with its arguments; the window is looked up when that lambda runs, so the one installed
 * at that moment gets the message.
 */
#include "qvadmin/document/IAdminMainWindow.h"

#include "fileutil/progress/IUIServices.h"

#include <atomic>

namespace {
std::atomic<IAdminMainWindow*> g_mainWindow{nullptr};
}

IAdminMainWindow* GetAdminMainWindow()
{
    return g_mainWindow.load();
}

void SetAdminMainWindow(IAdminMainWindow* window)
{
    g_mainWindow.store(window);
}

void PostToAdminMainWindow(unsigned message, uintptr_t wParam, std::weak_ptr<CAdminDoc*> document)
{
    IUIServices* ui = GetUIServices();
    if (!ui)
        return;
    // Capturing the weak token leaves the document free to close while the message waits.
    ui->PostToUIThread([message, wParam, document = std::move(document)] {
        // Documents are closed on this thread: one alive now stays so while the window handles it.
        const std::shared_ptr<CAdminDoc*> doc = document.lock();
        IAdminMainWindow* window = GetAdminMainWindow();
        if (doc && window)
            window->OnDocumentMessage(message, wParam, *doc);
    });
}

void PostToAdminMainWindow(unsigned message, uintptr_t wParam)
{
    IUIServices* ui = GetUIServices();
    if (!ui)
        return;
    ui->PostToUIThread([message, wParam] {
        if (IAdminMainWindow* window = GetAdminMainWindow())
            window->OnDocumentMessage(message, wParam, nullptr);
    });
}
