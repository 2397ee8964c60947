#pragma once
// Plain text: bytes decoded by a character set (VT_CHARSET_*) into paragraphs, one a line.
// A byte or unit that the set cannot decode gives one '*', so that a wrong set shows as text of
// asterisks. With VT_CHARSET_DETECT a byte-order mark names the set; without one, bytes that are
// valid UTF-8 are UTF-8, bytes without NUL are Windows-1252, and anything else has no set: every
// byte is undecodable.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/docfilter/FilterDocument.h"

namespace docfilter {

// Answers false for a character set that is not one of ours.
bool DecodeText(std::string_view bytes, uint32_t charset, std::u32string& text);

// The paragraphs of decoded text: split at CR LF, LF, CR and form feed.
void SplitParagraphs(const std::u32string& text, FilterDocument& document);

}  // namespace docfilter
