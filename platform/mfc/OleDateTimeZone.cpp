/*
 * Each conversion takes the value apart into std::tm, goes through a time_t count and rebuilds a
 * value from the other zone's std::tm.
 */
#include "platform/mfc/OleDateTimeZone.h"

#include <ctime>

namespace {
bool FromTm(const std::tm& t, COleDateTime& out)
{
    // std::tm counts years from 1900 and months from 0: tm_year 120 with tm_mon 2 is March 2020.
    out.SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return out.GetStatus() == COleDateTime::valid;
}

COleDateTime Invalid()
{
    COleDateTime d;
    d.SetStatus(COleDateTime::invalid);
    return d;
}
} // namespace

bool OleDateLocalToUtc(const COleDateTime& local, COleDateTime& utc)
{
    std::tm t, u;
    // Set before the input is read, so the early return leaves an invalid result; the two
    // arguments must be distinct objects.
    utc = Invalid();
    if (!local.GetAsTm(t))
        return false;
    const std::time_t when = mktime(&t);
    return gmtime_r(&when, &u) && FromTm(u, utc);
}

bool OleDateUtcToLocal(const COleDateTime& utc, COleDateTime& local)
{
    std::tm t, l;
    local = Invalid();
    if (!utc.GetAsTm(t))
        return false;
    const std::time_t when = timegm(&t);
    return localtime_r(&when, &l) && FromTm(l, local);
}

COleDateTime OleDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm t;
    COleDateTime out;
    localtime_r(&now, &t);
    FromTm(t, out);
    return out;
}
