#pragma once
// The locale's part in reading dates (LC_TIME) in COleDateTime::ParseDateTime. The tests' oracle
// keeps readings of its own, so that comparing the two checks these.
#include <string_view>

namespace oledate {

// The month (1 to 12) of a name: English or the locale's, full or abbreviated (with or without
// a dot); 0 for none.
int MonthOfName(std::string_view word);
// Whether the locale's numeric date puts the day before the month.
bool NumericDateDayFirst();

} // namespace oledate
