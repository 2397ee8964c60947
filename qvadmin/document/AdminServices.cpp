/*
 * Keeps one process-wide pointer per service, null until a setter stores one. The atomics protect
 * the pointer alone, not the object behind it, so whoever installs a service must keep it alive
 * while callers may still use what a getter gave them.
 */
#include "qvadmin/document/AdminServices.h"

#include <atomic>

namespace {
std::atomic<ICaseManagementServices*> g_caseManagement{nullptr};
std::atomic<IRepositoryManagementServices*> g_repositoryManagement{nullptr};
std::atomic<IReportServices*> g_reports{nullptr};
} // namespace

ICaseManagementServices* GetCaseManagementServices()
{
    return g_caseManagement.load();
}

void SetCaseManagementServices(ICaseManagementServices* services)
{
    g_caseManagement.store(services);
}

IRepositoryManagementServices* GetRepositoryManagementServices()
{
    return g_repositoryManagement.load();
}

void SetRepositoryManagementServices(IRepositoryManagementServices* services)
{
    g_repositoryManagement.store(services);
}

IReportServices* GetReportServices()
{
    return g_reports.load();
}

void SetReportServices(IReportServices* services)
{
    g_reports.store(services);
}
