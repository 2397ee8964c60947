#pragma once
// The cups tests' view of the throw-away scheduler: its address (set as CUPS_SERVER before any
// CUPS call), the folder its queues write their jobs into, and waiting for a job to finish.
#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace cupstest {

struct Server {
    std::string address;
    std::string out;
    bool Ready() const { return !address.empty(); }
};

inline const Server& TheServer()
{
    static Server server = [] {
        Server s;
#ifdef TAVREL_CUPS_STATE
        std::ifstream in(TAVREL_CUPS_STATE);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("CUPS_SERVER=", 0) == 0)
                s.address = line.substr(12);
            else if (line.rfind("TAVREL_CUPS_OUT=", 0) == 0)
                s.out = line.substr(16);
        }
#endif
        if (s.Ready()) {
            setenv("CUPS_SERVER", s.address.c_str(), 1);
            cupsSetServer(s.address.c_str());
        }
        return s;
    }();
    return server;
}

// Waits until the job left the queue (completed, cancelled or aborted); false on time-out.
inline bool WaitForJob(const std::string& printer, int jobId, int seconds = 20)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        cups_job_t* jobs = nullptr;
        int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.c_str(), 0, CUPS_WHICHJOBS_ALL);
        bool done = false;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == jobId)
                done = jobs[i].state >= IPP_JSTATE_CANCELED;
        cupsFreeJobs(n, jobs);
        if (done)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace cupstest
