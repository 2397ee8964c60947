#pragma once
// The state of a system service as the service control manager would give it, asked of systemd:
// `systemctl is-active UNIT` by argv, with a time limit. Without systemd the manager cannot be
// opened; a service without a unit on this system cannot be opened.
#include "platform/win/WinTypes.h"

#include <optional>
#include <string>
#include <utility>

constexpr DWORD ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;

constexpr DWORD SERVICE_STOPPED = 1;
constexpr DWORD SERVICE_START_PENDING = 2;
constexpr DWORD SERVICE_STOP_PENDING = 3;
constexpr DWORD SERVICE_RUNNING = 4;

class IServiceManager {
public:
    virtual ~IServiceManager() = default;
    // False (the last error set) when no manager can be reached.
    virtual bool Open() = 0;
    // The unit of a Windows service name; none (the last error set) when it has none here.
    virtual std::optional<std::string> OpenService(const std::string& service) = 0;
    // The unit's current state; none (the last error set) when it cannot be asked.
    virtual std::optional<DWORD> QueryState(const std::string& unit) = 0;
};

class CSystemdServiceManager : public IServiceManager {
public:
    // systemctl: the program asked; seconds: how long an answer may take.
    explicit CSystemdServiceManager(std::string systemctl = "systemctl", int seconds = 10)
        : m_systemctl(std::move(systemctl)), m_seconds(seconds) {}
    bool Open() override;
    std::optional<std::string> OpenService(const std::string& service) override;
    std::optional<DWORD> QueryState(const std::string& unit) override;

    // The state for the word `systemctl is-active` prints.
    static std::optional<DWORD> StateOf(const std::string& word);

private:
    std::string m_systemctl;
    int m_seconds;
};
