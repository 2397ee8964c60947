#include "qvadmin/document/IAdminMainWindow.h"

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
