#include "fileutil/progress/IUIServices.h"

namespace {
IUIServices* g_services = nullptr;
}

IUIServices* GetUIServices() { return g_services; }
void SetUIServices(IUIServices* services) { g_services = services; }
