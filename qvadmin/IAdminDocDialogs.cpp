/*
 * Keeps the two process-wide service pointers in atomics, so a worker thread can read one while
 * another thread installs it; neither object is deleted here.
 */
#include "qvadmin/IAdminDocDialogs.h"

#include <atomic>

namespace {
std::atomic<IAdminDocDialogs*> g_dialogs{nullptr};
std::atomic<IAdminCustomCategories*> g_categories{nullptr};
} // namespace

IAdminDocDialogs* GetAdminDocDialogs()
{
    return g_dialogs.load();
}

void SetAdminDocDialogs(IAdminDocDialogs* dialogs)
{
    g_dialogs.store(dialogs);
}

IAdminCustomCategories* GetAdminCustomCategories()
{
    return g_categories.load();
}

void SetAdminCustomCategories(IAdminCustomCategories* service)
{
    g_categories.store(service);
}
