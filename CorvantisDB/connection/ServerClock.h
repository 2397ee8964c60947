#pragma once
// The database server's clock as whole seconds since 1970-01-01 00:00 UTC, read when the
// statement runs: lease and session times are taken and compared by this clock, never by the
// clocks of the machines that share the server. The values are 64-bit, as the columns that
// keep them.
#include <cstdint>

class CCorvantisDB;

// False (the value unchanged) when the statement failed or gave no number; the failure is
// logged by the connection.
bool ReadServerEpochSeconds(CCorvantisDB& db, int64_t& seconds);
// The server's clock, or this machine's clock when the server's cannot be read (then logged).
int64_t ServerEpochSecondsOrLocal(CCorvantisDB& db);
