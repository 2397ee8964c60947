#include "setupactions/CBackupTask.h"

#include "setupactions/SetupLog.h"
#include "setupactions/SetupParams.h"

#include "platform/msi/CMsiSession.h"
#include "platform/win/WinError.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

DWORD LastError() { return Win32ErrorFromErrno(errno ? errno : EIO); }

unsigned Hresult(DWORD error) { return unsigned(HRESULT_FROM_WIN32(error)); }

} // namespace

bool CBackupTask::Parse(const std::string& params)
{
    auto parts = SplitSetupParams(params);
    if (parts.size() != 4) {
        LogFormat("QV_ERROR: Incorrect number of parameters, %d expected, %d extracted.", 4, int(parts.size()));
        return false;
    }
    m_taskName = parts[0];
    m_action = parts[1];
    m_launchTime = parts[2];
    m_install = !IsRemoveAll(parts[3]);
    LogFormat("_taskName = %s", m_taskName.c_str());
    LogFormat("_action = %s", m_action.c_str());
    LogFormat("_launchTime = %s", m_launchTime.c_str());
    LogFormat("_install = %s", m_install ? "true" : "false");
    return true;
}

bool CBackupTask::Schedule(const std::string& params)
{
    if (!Parse(params))
        return false;
    return m_install ? CreateTask() : DeleteTask();
}

std::string CBackupTask::EntryName(const std::string& taskName)
{
    std::string name = taskName;
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) && c != '_' &&
            c != '-')
            c = '_';
    return name;
}

std::string CBackupTask::EntryPath() const
{
    return MsiPathBelowRoot(SetupRoot(), "etc/cron.d/" + EntryName(m_taskName));
}

std::optional<CBackupTask::Start> CBackupTask::ParseStart(const std::string& boundary)
{
    int year, month, day, hour, minute, second;
    char t;
    int used = 0;
    if (std::sscanf(boundary.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &year, &month, &day, &t, &hour, &minute,
                    &second, &used) != 7 || used != 19 || t != 'T')
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 || hour < 0 ||
        minute < 0 || second < 0 || year < 1)
        return std::nullopt;
    return Start{long(year) * 10000 + month * 100 + day, hour, minute};
}

std::string CBackupTask::CronQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else if (c == '%')
            quoted += "\\%";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string CBackupTask::EntryText(const std::string& program, std::time_t now) const
{
    auto start = ParseStart(m_launchTime);
    if (!start) {
        LogFormat("Cannot put start boundary: %x", Hresult(ERROR_INVALID_PARAMETER));
        start = Start{0, 0, 0};
    }
    std::tm local {};
    localtime_r(&now, &local);
    long today = long(local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    std::string command = CronQuote(program);
    if (start->date > today)
        command = "[ \"$(date +\\%Y\\%m\\%d)\" -ge " + std::to_string(start->date) + " ] && " + command;
    char timing[32];
    std::snprintf(timing, sizeof timing, "%d %d * * *", start->minute, start->hour);
    // Outside texts in a comment: a line break there would start a job line of its own.
    auto comment = [](std::string value) {
        for (char& c : value)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = '_';
        return value;
    };
    std::string text = "# Author: Vorbex Tavrel\n";
    text += "# Task: " + comment(m_taskName) + ", daily from " + comment(m_launchTime) + "\n";
    text += std::string(timing) + " root " + command + "\n";
    return text;
}

bool CBackupTask::CreateTask()
{
    // The program as the system sees it, and where it lies below the session's root.
    std::string program = MapSetupPath(m_action);
    struct stat st {};
    DWORD refused = ERROR_SUCCESS;
    if (program.empty() || program.front() != '/' || program.find_first_of("\r\n") != std::string::npos)
        refused = ERROR_BAD_PATHNAME;
    else if (stat(MsiPathBelowRoot(SetupRoot(), program).c_str(), &st) != 0)
        refused = LastError();
    else if (!S_ISREG(st.st_mode) || st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        refused = ERROR_ACCESS_DENIED;
    if (refused != ERROR_SUCCESS) {
        LogFormat("Cannot put the executable path: %x", Hresult(refused));
        return false;
    }
    std::string text = EntryText(program, std::time(nullptr));

    std::string path = EntryPath();
    std::string folder = path.substr(0, path.rfind('/'));
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // A name cron skips (it holds a "."), renamed over the entry once whole.
    std::string temporary = folder + "/." + EntryName(m_taskName) + ".new";
    unlink(temporary.c_str());
    WinFd file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    bool ok = file && fchmod(file.Get(), 0644) == 0 && WriteAll(file.Get(), text) && fsync(file.Get()) == 0;
    DWORD error = ok ? ERROR_SUCCESS : LastError();
    if (!file.Close() && ok) {
        ok = false;
        error = LastError();
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = LastError();
    }
    if (!ok) {
        unlink(temporary.c_str());
        LogFormat("Error saving the Task : %x", Hresult(error));
        return false;
    }
    LogInfo("Success! Task successfully registered.");
    return true;
}

bool CBackupTask::DeleteTask()
{
    std::string path = EntryPath();
    struct stat st {};
    DWORD error = ERROR_SUCCESS;
    if (lstat(path.c_str(), &st) != 0)
        error = LastError();
    else if (!S_ISREG(st.st_mode))
        error = ERROR_ACCESS_DENIED;
    else if (unlink(path.c_str()) != 0)
        error = LastError();
    if (error == ERROR_SUCCESS)
        return true;
    LogInfo("Failed to uninstall task");
    std::string message = Win32ErrorText(error);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    LogInfo(message);
    return false;
}
