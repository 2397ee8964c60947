#pragma once
// Texts that enter a filter or a DN from outside are escaped, so that a name never changes what
// a search asks or which entry a DN names; and the value of a DN's first RDN, unescaped.
#include <string>
#include <string_view>

namespace directory {

// A filter assertion value (RFC 4515): '*', '(', ')', '\' and NUL become a backslash and two
// lower-case hexadecimal digits; every other byte stays.
std::string EscapeFilterValue(std::string_view value);

// An attribute value of an RDN (RFC 4514): '"', '+', ',', ';', '<', '>' and '\' get a
// backslash, as do a leading '#' or blank and a trailing blank; NUL becomes "\00".
std::string EscapeDnValue(std::string_view value);

// The value of the DN's first RDN, unescaped ("cn=A\, B,ou=X" gives "A, B"). Raises the
// directory's COM error when the DN does not parse.
std::string RdnValue(const std::string& dn);

// A key under which two spellings of one DN compare equal: the DN in its normal form, ASCII
// letters folded to lower case. The text itself, folded, when it does not parse.
std::string DnKey(const std::string& dn);

} // namespace directory
