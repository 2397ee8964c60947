/*
 * Escapes single values for filters and DNs and, in the other direction, takes whole DNs apart
 * with libldap. The escape functions must be applied to a value before it is put into the filter
 * or DN, because on the finished text they would escape its syntax too.
 */
#include "directory/DirectoryEscape.h"

#include "directory/DirectoryError.h"
#include "directory/LdapHandles.h"

#include <cctype>

namespace directory {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// '*' is 0x2A: the high half picks '2' and the low half 'a', which gives "\2a". With an unsigned c
// both indexes stay within 0 to 15.
void AppendHexEscape(std::string& out, unsigned char c)
{
    out += '\\';
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

// Folding by hand keeps the locale out of it and leaves the bytes of non-ASCII UTF-8 letters as
// they are.
std::string FoldAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
} // namespace

std::string EscapeFilterValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '*' || c == '(' || c == ')' || c == '\\' || c == 0)
            AppendHexEscape(out, c);
        else
            out += ch;
    }
    return out;
}

std::string EscapeDnValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char ch = value[i];
        if (ch == '\0') {
            out += "\\00";
            continue;
        }
        const bool special = ch == '"' || ch == '+' || ch == ',' || ch == ';' || ch == '<' || ch == '>' ||
                             ch == '\\';
        const bool leading = i == 0 && (ch == '#' || ch == ' ');
        const bool trailing = i + 1 == value.size() && ch == ' ';
        // A single test for all three cases adds one backslash even where two apply, as for a
        // value that is just one blank.
        if (special || leading || trailing)
            out += '\\';
        out += ch;
    }
    return out;
}

std::string RdnValue(const std::string& dn)
{
    LdapDnOwner parsed;
    const int rc = ldap_str2dn(dn.c_str(), parsed.Receive(), LDAP_DN_FORMAT_LDAPV3);
    if (rc != LDAP_SUCCESS)
        ThrowLdapError(rc, "The distinguished name does not parse");
    LDAPDN parts = parsed.Get();
    // An empty DN can parse with success and still hold no RDN.
    if (!parts || !parts[0] || !parts[0][0])
        ThrowLdapError(LDAP_INVALID_DN_SYNTAX, "The distinguished name has no RDN");
    // Of an RDN with several pairs, such as cn=A+uid=b, only the first parsed pair counts.
    const LDAPAVA* ava = parts[0][0];
    return std::string(ava->la_value.bv_val, ava->la_value.bv_len);
}

// "CN=A, DC=x" and "cn=a,dc=x" get the same key: normalizing drops the blank after the comma and
// folding evens out the case.
std::string DnKey(const std::string& dn)
{
    LdapTextOwner normal;
    if (ldap_dn_normalize(dn.c_str(), LDAP_DN_FORMAT_LDAP, normal.Receive(), LDAP_DN_FORMAT_LDAPV3) !=
            LDAP_SUCCESS ||
        !normal)
        return FoldAscii(dn);
    return FoldAscii(normal.Get());
}

} // namespace directory
