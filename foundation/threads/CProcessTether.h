#pragma once
// Ties the children it is given to its own lifetime: destroying it ends every one of them
// still running, together with the processes they started.
#include "platform/win/WinProcess.h"

#include <memory>

class CProcessTether {
public:
    CProcessTether() = default;
    virtual ~CProcessTether();
    CProcessTether(const CProcessTether&) = delete;
    CProcessTether& operator=(const CProcessTether&) = delete;

    // Takes the process into the job (made first when needed); a failure is logged and the
    // process runs untethered.
    void Attach(WinProcess& process);
    void CreateJob();
    bool HasJob() const { return m_job != nullptr; }

private:
    std::unique_ptr<WinJob> m_job;
};
