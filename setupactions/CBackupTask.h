#pragma once
// The daily backup task, as a cron.d entry that Debian's cron runs:
// "<root>/etc/cron.d/<name>" holding "MM HH * * * root <program>" from the start boundary's time
// of day. A start date still to come is kept by a date test in the command; the author is a
// comment. Creating replaces the entry whole (a new file renamed over it); removing unlinks it.
//
// The program runs daily as root, so it must be an absolute path to an existing regular file
// that root owns and no one else may write; it is shell-quoted with "%" escaped for cron. Name
// characters outside [A-Za-z0-9_-] become "_" (cron skips files with other characters).
#include <ctime>
#include <optional>
#include <string>

class CBackupTask {
public:
    // "name?program?launchTime?install", empty parts skipped: false (after its line) unless
    // there are four; "Remove=ALL" in any case means removal.
    bool Parse(const std::string& params);
    // Parse, then create or delete.
    bool Schedule(const std::string& params);
    bool CreateTask();
    bool DeleteTask();

    const std::string& TaskName() const { return m_taskName; }
    const std::string& Action() const { return m_action; }
    const std::string& LaunchTime() const { return m_launchTime; }
    bool Install() const { return m_install; }

    // The entry's file below the session's root.
    std::string EntryPath() const;
    // The entry's text for the program as cron's shell reads it; now decides whether the start
    // date is still to come.
    std::string EntryText(const std::string& program, std::time_t now) const;

    // "YYYY-MM-DDTHH:MM:SS" and what may follow it: the date as YYYYMMDD, hours and minutes.
    struct Start {
        long date;
        int hour, minute;
    };
    static std::optional<Start> ParseStart(const std::string& boundary);
    // 'text' for sh, with every "%" escaped for cron.
    static std::string CronQuote(const std::string& text);
    static std::string EntryName(const std::string& taskName);

private:
    std::string m_taskName;
    std::string m_action;
    std::string m_launchTime;
    bool m_install = true;
};
