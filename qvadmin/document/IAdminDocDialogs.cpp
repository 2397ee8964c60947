/*
 * Holds the one installed dialogs pointer in an atomic; storing null uninstalls it.
 */
#include "qvadmin/document/IAdminDocDialogs.h"

#include <atomic>

namespace {
std::atomic<IAdminDocDialogs*> g_dialogs{nullptr};
} // namespace

IAdminDocDialogs* GetAdminDocDialogs()
{
    return g_dialogs.load();
}

void SetAdminDocDialogs(IAdminDocDialogs* dialogs)
{
    g_dialogs.store(dialogs);
}
