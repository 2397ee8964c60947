#pragma once
// The first reading of dates and times, over std::regex, kept as the oracle of
// COleDateTime::ParseDateTime: the same answer, value and status for every text and flags.
#include "platform/mfc/COleDateTime.h"

bool RegexParseDateTime(COleDateTime& value, const char* text, unsigned long flags);
