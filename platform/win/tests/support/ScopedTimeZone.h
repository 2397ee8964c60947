/*
 * Sets TZ on construction and restores it on destruction, calling tzset after each change so that
 * the C library's local-time functions follow it.
 */
#pragma once
// The process's time zone (TZ) for one test, put back afterwards.
#include <cstdlib>
#include <ctime>
#include <string>

class CTimeZone {
public:
    explicit CTimeZone(const char* zone)
    {
        const char* was = std::getenv("TZ");
        m_had = was != nullptr;
        // Copied before setenv, which may invalidate the pointer getenv gave.
        if (was)
            m_was = was;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CTimeZone()
    {
        if (m_had)
            setenv("TZ", m_was.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    CTimeZone(const CTimeZone&) = delete;
    CTimeZone& operator=(const CTimeZone&) = delete;

private:
    bool m_had = false;
    std::string m_was;
};
