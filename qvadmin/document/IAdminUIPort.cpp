/*
 * Keeps the current port in an atomic pointer, null until one is installed.
 */
#include "qvadmin/document/IAdminUIPort.h"

#include <atomic>

namespace {
std::atomic<IAdminUIPort*> g_port{nullptr};
}

IAdminUIPort* GetAdminUIPort()
{
    return g_port.load();
}

void SetAdminUIPort(IAdminUIPort* port)
{
    g_port.store(port);
}
