#include "CorvantisDB/schema/SqlEscape.h"

namespace {
CString ReplaceEach(const char* text, char what, const char* with)
{
    CString out;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == what)
            out += with;
        else
            out += *p;
    }
    return out;
}
} // namespace

CString EscapeSqlQuotes(const char* text)
{
    return ReplaceEach(text, '\'', "''");
}

CString EscapeSqlQuotesTwice(const char* text)
{
    return ReplaceEach(text, '\'', "''''");
}

CString EscapeSqlBrackets(const char* text)
{
    return ReplaceEach(text, ']', "]]");
}
