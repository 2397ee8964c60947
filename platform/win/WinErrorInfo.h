#pragma once
// The calling thread's error record: on Windows a failed call could leave a description and a
// source for its caller (SetErrorInfo / GetErrorInfo). Here it is a thread-local record of two
// UTF-16 texts; nothing marshals it anywhere.
#include <optional>
#include <string>
#include <string_view>

namespace win {

struct ErrorInfoRecord {
    std::u16string description;
    std::u16string source;
};

// Replaces the thread's record.
void SetThreadErrorInfo(ErrorInfoRecord record);
// Takes the thread's record and clears it, as GetErrorInfo did; none when nothing was set.
std::optional<ErrorInfoRecord> TakeThreadErrorInfo();
void ClearThreadErrorInfo();

// UTF-8 to UTF-16: a byte that starts no well-formed character becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8: an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace win
