/*
 * Keeps one audit logger for the whole process behind a mutex. Start swaps a new one in and Stop
 * takes the held one out; both end the removed logger's session before destroying it.
 */
#include "platform/devkitcx/CCXAuditLogger.h"

std::mutex CAuditLoggerInstance::s_lock;
std::unique_ptr<IAuditLogger> CAuditLoggerInstance::s_logger;

void CAuditLoggerInstance::Start(IAuditLogger* logger)
{
    std::unique_ptr<IAuditLogger> taken(logger);
    // The loggers' own calls run outside the lock: a logger may log, or ask the instance.
    if (taken)
        taken->SessionBegin();
    // Declared outside the locked block so that the old logger is also destroyed after the lock is
    // released.
    std::unique_ptr<IAuditLogger> previous;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        previous = std::move(s_logger);
        s_logger = std::move(taken);
    }
    if (previous)
        previous->SessionEnd();
}

void CAuditLoggerInstance::Stop()
{
    std::unique_ptr<IAuditLogger> held;
    {
        std::lock_guard<std::mutex> lock(s_lock);
        held = std::move(s_logger);
    }
    if (held)
        held->SessionEnd();
}

bool CAuditLoggerInstance::IsStarted()
{
    std::lock_guard<std::mutex> lock(s_lock);
    return s_logger != nullptr;
}
