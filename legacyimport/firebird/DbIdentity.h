#pragma once
// The next value of a repository generator, drawn in a transaction of its own.
#include "legacyimport/firebird/LTransactionHandle.h"

#include <cstdint>

namespace FBDB {

// The generators by kind.
enum EIdentityKind { eRoleIdentity = 1, eDocTypeIdentity = 2, eQuarrelIdentity = 3 };

// Under the handle's lock, always in an own read-write, read-committed transaction (also while
// the handle's transaction is begun), so the value is committed at once and never handed out
// twice. -1 when the generator gave no row; another kind raises the miscellaneous exception
// with code 13 before anything runs.
int32_t db_identity(LTransactionHandle& handle, int kind);

} // namespace FBDB
