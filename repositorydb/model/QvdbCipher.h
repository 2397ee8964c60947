#pragma once
// The cipher of values kept in the repository (options, security answers, directory settings).
// A value enciphers to exactly the text a password of that clear text stores (LPassword), so
// that enciphered passwords and enciphered values compare alike in SQL; the same text always
// gives the same enciphered text.
#include "foundation/text/LString.h"

namespace QVDB {

// width is the stored column width the callers name (64 everywhere); the enciphered form does
// not depend on it.
// Texts pass whole, a NUL in them included, as the repository binds them.
QVFC::LString db_encrypt(const QVFC::LString& text, int width);
// The clear text, trimmed at both ends as a password's clear text is; an empty text stays empty.
QVFC::LString db_decrypt(const QVFC::LString& text, int width);

} // namespace QVDB
