/*
 * Keeps the installed user-interface pointer in an atomic, null until one is set.
 */
#include "qvadmin/document/IAdminDocUI.h"

#include <atomic>

namespace {
std::atomic<IAdminDocUI*> g_ui{nullptr};
}

IAdminDocUI* GetAdminDocUI()
{
    return g_ui.load();
}

void SetAdminDocUI(IAdminDocUI* ui)
{
    g_ui.store(ui);
}
