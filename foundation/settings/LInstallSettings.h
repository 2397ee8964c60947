#pragma once
// Values of the installation that have a built-in default and may be overridden by a registry
// value of HKEY_LOCAL_MACHINE\SOFTWARE\Quorvane\Talmer Quorvane\Security, shared by every
// deliverable. The values are secrets: they are never logged.
//
//   "PasswordKey"               REG_BINARY or REG_SZ, 1 to 56 bytes: the key of the built-in
//                               password cipher (LPassword).
//   "DirectoryDefaultPassword"  REG_SZ: the password given to accounts that sign in through the
//                               directory.
//   "SqlCredentialKey",         REG_BINARY or REG_SZ, 1 to 56 bytes: the keys of the stored
//   "RasCredentialKey"          database and remote-access credentials (built-in defaults are
//                               set by the build).
#include "foundation/text/LString.h"

namespace QVFC {

constexpr const char* kInstallSecurityKey = "SOFTWARE\\Quorvane\\Talmer Quorvane\\Security";

// The bytes of the named value (string values without their terminator), or def when the value
// is missing, empty or longer than maxBytes.
LString ReadInstallSecret(const char* valueName, const LString& def, size_t maxBytes);

} // namespace QVFC
