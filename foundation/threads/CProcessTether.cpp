#include "foundation/threads/CProcessTether.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"

#include <new>

CProcessTether::~CProcessTether() = default;

void CProcessTether::CreateJob()
{
    if (m_job)
        return;
    m_job.reset(new (std::nothrow) WinJob);
    if (!m_job && CXLogEnabled(CXLOG_WARN))
        CXLogPPWarn((CLogWin32Error(ERROR_NOT_ENOUGH_MEMORY).ToString() +
                     CXLogLocation("ProcessTether", 45, __PRETTY_FUNCTION__))
                        .c_str());
}

void CProcessTether::Attach(WinProcess& process)
{
    CreateJob();
    if (m_job && !m_job->Assign(process) && CXLogEnabled(CXLOG_WARN))
        CXLogPPWarn((CLogWin32Error().ToString() + CXLogLocation("ProcessTether", 32, __PRETTY_FUNCTION__)).c_str());
}
