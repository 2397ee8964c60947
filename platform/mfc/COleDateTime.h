#pragma once
// The framework's date/time value: days since 1899-12-30 00:00 (the fraction is the time of
// day, negative days count back with a positive fraction) with a validity status.
#include "platform/mfc/CString.h"

#include <ctime>

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2, error = -1 };

    COleDateTime() = default;
    COleDateTime(double date) : m_dt(date) {} // NOLINT: as the framework
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Sets the value from calendar fields; an impossible date makes the status invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    double GetDate() const { return m_dt; }
    operator double() const { return m_dt; } // NOLINT: as the framework

    // Calendar fields of a valid value; -1 (AFX_OLE_DATETIME_ERROR) otherwise.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // The broken-down time (rounded to the second); false when the value is not valid.
    bool GetAsTm(std::tm& out) const;

    // strftime conversions of the calendar fields (locale-independent numeric forms);
    // an empty text for a value that is not valid.
    CString Format(const char* format) const;

    // The current local time.
    static COleDateTime GetCurrentTime();

    bool operator==(const COleDateTime& other) const { return m_status == other.m_status && m_dt == other.m_dt; }

    // Local wall-clock time of the current zone to UTC and back, through the broken-down form;
    // false (and an invalid result) when the value is not valid or cannot be converted.
    static bool LocalToUtc(const COleDateTime& local, COleDateTime& utc);
    static bool UtcToLocal(const COleDateTime& utc, COleDateTime& local);

private:
    double m_dt = 0;
    DateTimeStatus m_status = valid;
};
