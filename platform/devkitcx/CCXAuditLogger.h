#pragma once
// The logging library's audit-logger interface, and the process-wide instance that holds a
// program's audit logger for the time a repository is open.
#include <memory>
#include <mutex>

class IAuditLogger {
public:
    virtual ~IAuditLogger() = default;
    // The library calls these when its audit session begins and ends.
    virtual void SessionBegin() = 0;
    virtual void SessionEnd() = 0;
};

class CAuditLoggerInstance {
public:
    // Takes the logger over and begins its session; a logger held already is stopped first.
    // A null logger only stops the one held.
    static void Start(IAuditLogger* logger);
    // Ends the held logger's session and destroys it; nothing when none is held.
    static void Stop();
    static bool IsStarted();

private:
    static std::mutex s_lock;
    static std::unique_ptr<IAuditLogger> s_logger;
};
