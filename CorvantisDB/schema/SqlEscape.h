#pragma once
// The escaping every piece of SQL text building of the layer uses.
#include "platform/mfc/CString.h"

// Every apostrophe doubled: for text placed between apostrophes.
CString EscapeSqlQuotes(const char* text);
// Every apostrophe as four: for a literal inside a statement that is itself quoted.
CString EscapeSqlQuotesTwice(const char* text);
// Every "]" doubled: for a name placed between square brackets.
CString EscapeSqlBrackets(const char* text);
