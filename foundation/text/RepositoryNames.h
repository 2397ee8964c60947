#pragma once
// The fixed names used when nobody names a SQL Server instance or repository database, and the
// composition of "server\instance" names without the default instance.
#include "foundation/text/LString.h"

namespace QVFC {

LString GetDefaultSqlInstanceName();
LString GetDefaultRepositoryInstanceName();
// The name set for the process, or the default repository database name.
LString GetRepositoryDatabaseName();
// Null or empty brings the default back.
void SetRepositoryDatabaseName(const char* name);
void SetRepositoryDatabaseName(const LString& name);

// The server text without its default-instance pieces, when it names an instance and one of
// them is the default instance; otherwise the text unchanged.
LString StripDefaultInstanceName(const LString& server, bool& hasInstance, bool& isDefault);
// Server text and instance joined as "server\instance", leaving the default instance out.
LString ComposeServerName(const LString& server, const LString& instance);

} // namespace QVFC
