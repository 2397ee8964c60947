#pragma once
// The one place that chooses a dialect: it knows every implementation of CDbDialect (sqlite/,
// postgres/, tsql/), which include CDbDialect.h, so CDbDialect itself names none of them.
#include "CorvantisDB/schema/CDbDialect.h"
#include "platform/ado/AdoConnection.h"

#include <string>

namespace DbDialects {

// The dialect of an engine; raises a ComError for a kind that has none.
const CDbDialect& For(ado::EngineKind kind);
// The dialect of the engine a connection string leads to; raises a ComError for a provider that
// is not known.
const CDbDialect& ForConnectionString(const std::string& connectionString);
// The T-SQL forms.
const CDbDialect& Reference();

} // namespace DbDialects
