#pragma once
// The password check of a directory account, where Windows made a network logon: the person
// account of that account name is found over the directory connection of the settings, and a
// connection of its own is bound as that account's DN with the password.
#include <string>

namespace directory {

// True when the directory accepts the password for the account. False, with the reason in
// failure (never the password), when the name or the password is empty (refused before any
// bind: a simple bind without a password is an unauthenticated bind that servers accept),
// when no person account or more than one has that name, when the directory refuses the
// password, or when the directory cannot be reached.
bool AuthenticateDirectoryAccount(const std::string& accountName, const std::string& password,
                                  std::string* failure = nullptr);

} // namespace directory
