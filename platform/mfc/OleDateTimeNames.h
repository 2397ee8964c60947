#pragma once
// The locale's part in reading dates (LC_TIME), shared by COleDateTime::ParseDateTime and the
// tests' oracle of it.
#include <string>

namespace oledate {

// The month (1 to 12) of a name: English or the locale's, full or abbreviated (with or without
// a dot); 0 for none.
int MonthOfName(const std::string& word);
// Whether the locale's numeric date puts the day before the month.
bool NumericDateDayFirst();

} // namespace oledate
