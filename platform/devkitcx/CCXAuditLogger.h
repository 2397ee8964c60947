#pragma once
// The logging library's audit-logger interface: the object that a program hands to the
// library's audit-logger instance for the time a repository is open.
class IAuditLogger {
public:
    virtual ~IAuditLogger() = default;
    // The library calls these when its audit session begins and ends.
    virtual void SessionBegin() = 0;
    virtual void SessionEnd() = 0;
};
