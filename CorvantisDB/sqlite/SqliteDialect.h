#pragma once
// The forms of the SQLite engine (local case databases, Jet and SQL Server Compact files, the
// embedded default repository).
#include "CorvantisDB/schema/CDbDialect.h"

const CDbDialect& SqliteDialect();
