#pragma once
// Dates and times as the repository stores them: a date of year, month 1 to 12 and day; a time of
// hour, minute and second (with ten-thousandths of a second, which the engine keeps); a timestamp
// holds both. No zone: the values are the local time they were written in.
#include <cstdint>

namespace ibpp {

class Date {
 public:
  Date() = default;
  Date(int year, int month, int day) { SetDate(year, month, day); }
  // Raises ibpp::Exception for a day that does not exist.
  void SetDate(int year, int month, int day);
  void GetDate(int& year, int& month, int& day) const;
  int Year() const { return mYear; }
  int Month() const { return mMonth; }
  int Day() const { return mDay; }

 private:
  int mYear = 1900;
  int mMonth = 1;
  int mDay = 1;
};

class Time {
 public:
  Time() = default;
  Time(int hour, int minute, int second, int tenThousandths = 0) {
    SetTime(hour, minute, second, tenThousandths);
  }
  // Raises ibpp::Exception for a time of day that does not exist.
  void SetTime(int hour, int minute, int second, int tenThousandths = 0);
  void GetTime(int& hour, int& minute, int& second) const;
  int Hour() const { return mHour; }
  int Minute() const { return mMinute; }
  int Second() const { return mSecond; }
  int TenThousandths() const { return mTenThousandths; }

 private:
  int mHour = 0;
  int mMinute = 0;
  int mSecond = 0;
  int mTenThousandths = 0;
};

class Timestamp : public Date, public Time {
 public:
  Timestamp() = default;
  Timestamp(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
      : Date(year, month, day), Time(hour, minute, second) {}
};

bool operator==(const Timestamp& a, const Timestamp& b);

}  // namespace ibpp
