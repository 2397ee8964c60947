/*
 * Checks and holds calendar dates and times of day for the Firebird layer. The setters test the
 * whole value before storing a part of it, so a refused value raises and leaves the object as it
 * was; the constructors that take values go through them as well. Timestamps combine both halves
 * and compare field by field.
 */
#include "platform/ibpp/IbppDate.h"

#include "platform/ibpp/IbppStatus.h"

namespace ibpp {

namespace {

// 2024 and 2000 are leap years, 1900 is not: full centuries count only when divisible by 400.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table. SetDate tests the month first, and its
// short-circuit condition stops before this call when the month is out of range.
int DaysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

void Date::SetDate(int year, int month, int day) {
  // The engine's range of dates.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month))
    ThrowLayerError("Date::SetDate", "Invalid date " + std::to_string(year) + "-" +
                                         std::to_string(month) + "-" + std::to_string(day));
  mYear = year;
  mMonth = month;
  mDay = day;
}

void Date::GetDate(int& year, int& month, int& day) const {
  year = mYear;
  month = mMonth;
  day = mDay;
}

void Time::SetTime(int hour, int minute, int second, int tenThousandths) {
  // Second 60 is refused, so a leap second cannot be stored.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      tenThousandths < 0 || tenThousandths > 9999)
    ThrowLayerError("Time::SetTime", "Invalid time " + std::to_string(hour) + ":" +
                                         std::to_string(minute) + ":" + std::to_string(second));
  mHour = hour;
  mMinute = minute;
  mSecond = second;
  mTenThousandths = tenThousandths;
}

// The ten-thousandths are not handed out here; TenThousandths gives them.
void Time::GetTime(int& hour, int& minute, int& second) const {
  hour = mHour;
  minute = mMinute;
  second = mSecond;
}

// The fraction counts too: two times one ten-thousandth of a second apart are unequal.
bool operator==(const Timestamp& a, const Timestamp& b) {
  return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day() &&
         a.Hour() == b.Hour() && a.Minute() == b.Minute() && a.Second() == b.Second() &&
         a.TenThousandths() == b.TenThousandths();
}

}  // namespace ibpp
