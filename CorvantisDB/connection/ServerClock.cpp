/*
 * Reads the time from the database server by a query in its dialect, falling back to the local
 * clock. ServerEpochSecondsOrLocal lets no exception from the reading escape, whereas
 * ReadServerEpochSeconds passes exceptions on.
 */
#include "CorvantisDB/connection/ServerClock.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/schema/CDbDialect.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"

#include <ctime>

bool ReadServerEpochSeconds(CCorvantisDB& db, int64_t& seconds)
{
    const CDbDialect& dialect = db.GetDialect();
    _variant_t value;
    if (!db.ExecuteScalar("SELECT " + dialect.EpochSeconds(dialect.UtcNow()) + " AS SQLTIME", value) ||
        value.IsNullOrEmpty())
        return false;
    seconds = value.ToInt64();
    return true;
}

int64_t ServerEpochSecondsOrLocal(CCorvantisDB& db)
{
    // The local time is stored first. A failed read leaves it unchanged, so both the false return
    // and the exception path end with a usable value.
    int64_t seconds = static_cast<int64_t>(std::time(nullptr));
    try {
        if (!ReadServerEpochSeconds(db, seconds))
            CXLogPPError("The database server's clock could not be read; this machine's clock is used.");
    } catch (...) {
        LogCaughtException("ServerClock", __LINE__);
    }
    return seconds;
}
