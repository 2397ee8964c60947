#pragma once
// Date-time values between the local wall-clock time of the current time zone and UTC, through
// the broken-down form, as the system's time conversions do; and the current local time.
#include "platform/mfc/COleDateTime.h"

// False, with an invalid result, when the value is not valid or cannot be converted.
bool OleDateLocalToUtc(const COleDateTime& local, COleDateTime& utc);
bool OleDateUtcToLocal(const COleDateTime& utc, COleDateTime& local);
COleDateTime OleDateNow();
