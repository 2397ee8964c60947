#include "platform/mfc/OleDateTimeZone.h"

#include <ctime>

namespace {
bool ToTm(const COleDateTime& value, std::tm& t)
{
    SYSTEMTIME st;
    if (!value.GetAsSystemTime(st))
        return false;
    t = std::tm{};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_hour = st.wHour;
    t.tm_min = st.wMinute;
    t.tm_sec = st.wSecond;
    t.tm_isdst = -1;
    return true;
}

bool FromTm(const std::tm& t, COleDateTime& out)
{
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
    utc = Invalid();
    if (!ToTm(local, t))
        return false;
    const std::time_t when = mktime(&t);
    return gmtime_r(&when, &u) && FromTm(u, utc);
}

bool OleDateUtcToLocal(const COleDateTime& utc, COleDateTime& local)
{
    std::tm t, l;
    local = Invalid();
    if (!ToTm(utc, t))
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
