/*
 * Hands callers an owned SQLite engine behind the IEngine interface.
 */
#pragma once
#include "platform/ado/AdoEngine.h"

namespace ado {
std::unique_ptr<IEngine> CreateSqliteEngine();
}
