#pragma once
// The one length rule of a password typed in the program (first administrator, user dialog):
// 6 to 20 characters, counted as characters, not bytes. The boxes take any length and the
// dialogs refuse what breaks the rule with their 6-to-20 message: a box that cut input at 20
// characters without a word gave an account a password that the login box, which takes any
// length, never matched.
#include "platform/win/Utf8.h"

#include <string_view>

namespace PasswordRule {
constexpr size_t kMinLength = 6, kMaxLength = 20;

inline bool IsAllowedLength(std::string_view password)
{
    const size_t length = Utf8Length(password);
    return length >= kMinLength && length <= kMaxLength;
}
} // namespace PasswordRule
