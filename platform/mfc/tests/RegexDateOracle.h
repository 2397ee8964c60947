#pragma once
// The first reading of dates and times, over std::regex, kept as the oracle of
// COleDateTime::ParseDateTime: the same answer, value and status for every text and flags.
#include "platform/mfc/COleDateTime.h"

#include <string>

bool RegexParseDateTime(COleDateTime& value, const char* text, unsigned long flags);
// The month of a name as it was read first: English or the locale's, full or abbreviated.
int RegexOracleMonthOfName(const std::string& word);
