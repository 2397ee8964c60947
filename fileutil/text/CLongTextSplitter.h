#pragma once
// Cuts a text longer than 255 characters into pieces of at most 255 at sentence or word ends,
// so long notes fit 255-character lines. Lengths count bytes, which never exceeds the
// character count of UTF-8 text; breaks fall on ASCII bytes, never inside a character.
#include "platform/mfc/CString.h"

#include <vector>

class CLongTextSplitter {
public:
    static constexpr int k_maxPiece = 255;

    // Within the first 255 characters: the '.' of the last ".  ", else the last '.', else
    // the last blank; -1 when there is none or the text is shorter than 256 characters.
    int FindBreak(const CString& text) const;
    // The pieces, each trimmed of blanks; a piece without a break stays whole.
    std::vector<CString> Split(const CString& text) const;
    // A text under 256 characters unchanged; otherwise each piece followed by CR LF, after
    // CR LF pairs were turned into two blanks when replaceLineBreaks is set.
    CString Wrap(const CString& text, bool replaceLineBreaks) const;
    CString Split(const CString& text, bool replaceLineBreaks) const { return Wrap(text, replaceLineBreaks); }
};

// The text as a JSON string literal, quotes included, in ASCII: each character above 0x7F is
// written as \u and its code point (a surrogate pair beyond U+FFFF), a byte that starts no
// well-formed UTF-8 character as \u and the byte's value.
CString QuoteJsonString(const char* text);
