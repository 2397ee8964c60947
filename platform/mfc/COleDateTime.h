#pragma once
// An OLE date-time: days since 30 December 1899 as a double (the fraction is the time of day)
// with a status of valid, invalid or null.
#include <ctime>
#include <string>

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

    // strftime-style text (Microsoft '#' forms accepted); empty unless valid.
    std::string Format(const char* format) const;

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }

private:
    double m_dt = 0;
    DateTimeStatus m_status = valid;
};
