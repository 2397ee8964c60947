#pragma once
// An OLE date-time: days since 30 December 1899 as a double (the fraction is the time of day)
// with a status of valid, invalid or null.
#include <ctime>
#include <string>

// Flags of COleDateTime::ParseDateTime.
constexpr unsigned long VAR_TIMEVALUEONLY = 0x1;
constexpr unsigned long VAR_DATEVALUEONLY = 0x2;

struct SYSTEMTIME {
    unsigned short wYear = 0;
    unsigned short wMonth = 0;
    unsigned short wDayOfWeek = 0;
    unsigned short wDay = 0;
    unsigned short wHour = 0;
    unsigned short wMinute = 0;
    unsigned short wSecond = 0;
    unsigned short wMilliseconds = 0;
};

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    explicit COleDateTime(double date) : m_dt(date) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Sets the value and answers 0; an impossible date (years 100 to 9999 only) makes the value
    // invalid and answers 1.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    double GetDate() const { return m_dt; }

    // The broken-down form, rounded to the second; false unless valid.
    bool GetAsSystemTime(SYSTEMTIME& st) const;
    // The broken-down form, daylight-saving flag -1 (let the library decide).
    bool GetAsTm(struct tm& t) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // Reads a date and time as a user types them, in the process's LC_TIME locale:
    //   dates  "2020-03-04" (ISO 8601, always); "3/4/2020", "3-4-20", "3.4.2020" in the locale's
    //          numeric order (month first in en_US, day first in en_GB and the like; month first
    //          when the locale gives none); a year of two digits is 1930 to 2029; "2020/3/4" with
    //          a year of four digits first; "March 4, 2020", "Mar 4 2020", "4 March 2020",
    //          "4-Mar-2020" with English or the locale's month names and abbreviations;
    //   times  "13:05", "13:05:09", "1:05 PM", "1:05:09 pm", "1 PM" (12 AM is midnight), after
    //          the date or alone, with "T" between an ISO date and its time.
    // A date alone is midnight; a time alone falls on 30 December 1899 (day 0). With
    // VAR_DATEVALUEONLY the time is dropped, with VAR_TIMEVALUEONLY the date. Anything else, an
    // impossible date or time, or both flags, answers false and leaves the value invalid.
    bool ParseDateTime(const char* text, unsigned long flags = 0);

    // strftime-style text (Microsoft '#' forms accepted); empty unless valid.
    std::string Format(const char* format) const;

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }

private:
    double m_dt = 0;
    DateTimeStatus m_status = valid;
};
