/*
 * Asks systemd for a service's state and gives it as a Windows service state code. Callers go
 * through Open, OpenService and QueryState in that order, each failure leaving its reason in the
 * last error. QueryState runs systemctl with its output on a pipe, reads until the pipe ends or
 * the time is up, and lets StateOf translate the printed word.
 */
#include "setupactions/CServiceManager.h"

#include "setupactions/CSetupSettings.h"

#include "platform/win/WinError.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

bool CSystemdServiceManager::Open()
{
    // systemd's own test of having booted the system.
    struct stat st {};
    if (stat("/run/systemd/system", &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    return true;
}

std::optional<std::string> CSystemdServiceManager::OpenService(const std::string& service)
{
    std::optional<std::string> unit;
    // SQLBrowser is the one service name known here, and it has a unit only when the setting names
    // one.
    if (service == "SQLBrowser")
        unit = CSetupSettings::SQLBrowserUnit();
    if (!unit)
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return unit;
}

std::optional<DWORD> CSystemdServiceManager::StateOf(const std::string& word)
{
    if (word == "active" || word == "reloading" || word == "refreshing")
        return SERVICE_RUNNING;
    if (word == "activating")
        return SERVICE_START_PENDING;
    if (word == "deactivating")
        return SERVICE_STOP_PENDING;
    if (word == "inactive" || word == "failed" || word == "maintenance")
        return SERVICE_STOPPED;
    return std::nullopt;
}

std::optional<DWORD> CSystemdServiceManager::QueryState(const std::string& unit)
{
    WinFd readEnd, writeEnd;
    if (!CreatePipe(readEnd, writeEnd))
        return std::nullopt;
    WinProcess process;
    // The "--" keeps a unit name that begins with a dash from being read as an option.
    if (!process.Create({m_systemctl, "is-active", "--", unit}, -1, writeEnd.Get(), -1))
        return std::nullopt;
    // The parent's copy of the write end has to go, or the read below would not see the end of
    // output after the child exits.
    writeEnd.Close();
    WinJob job;
    job.Assign(process);

    std::string output;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_seconds);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            job.Close(); // ends the hanging child; Close reaps it
            process.Close();
            SetLastError(ERROR_SERVICE_REQUEST_TIMEOUT);
            return std::nullopt;
        }
        pollfd wait{readEnd.Get(), POLLIN, 0};
        int ready = poll(&wait, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[256];
        ssize_t got = read(readEnd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Output beyond this is still read but dropped, so the child cannot block on a full pipe;
        // the text stays within 4095 + 256 = 4351 bytes.
        if (output.size() < 4096)
            output.append(buffer, size_t(got));
    }
    DWORD code = 0;
    process.GetExitCode(&code);
    process.Close();
    // StateOf compares whole words, so "active\n" must become "active" to count as
    // SERVICE_RUNNING.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r' || output.back() == ' '))
        output.pop_back();
    auto state = StateOf(output);
    if (!state)
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return state;
}
