#pragma once
// The forms of the PostgreSQL engine (the "SQL Server" connections).
#include "CorvantisDB/schema/CDbDialect.h"

const CDbDialect& PgDialect();
