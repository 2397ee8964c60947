/*
 * Turns LDAP result codes into HRESULTs and raises them as _com_error. LdapResultToHresult settles
 * a few codes itself and looks the others up in a table of Win32 codes. ThrowLdapError builds on
 * it and adds the library's text, while ThrowDirectoryError serves failures that have no LDAP
 * code.
 */
#include "directory/DirectoryError.h"

#include <ldap.h>

namespace directory {

namespace {
// The Win32 codes of the directory service, in the order the LDAP results have them.
struct Mapping {
    int ldap;
    DWORD win32;
};
// Several LDAP codes may share a Win32 code: a client time-out gives 8226 like the server's time
// limit, and a failed connect gives 8250 like a server that is down. The lookup takes the first
// match, so a second row for one LDAP code would have no effect.
constexpr Mapping kMappings[] = {
    {LDAP_OPERATIONS_ERROR, 8224},
    {LDAP_PROTOCOL_ERROR, 8225},
    {LDAP_TIMELIMIT_EXCEEDED, 8226},
    {LDAP_SIZELIMIT_EXCEEDED, 8227},
    {LDAP_ADMINLIMIT_EXCEEDED, 8228},
    {LDAP_COMPARE_FALSE, 8229},
    {LDAP_COMPARE_TRUE, 8230},
    {LDAP_AUTH_METHOD_NOT_SUPPORTED, 8231},
    {LDAP_STRONG_AUTH_REQUIRED, 8232},
    {LDAP_INAPPROPRIATE_AUTH, 8233},
    {LDAP_AUTH_UNKNOWN, 8234},
    {LDAP_REFERRAL, 8235},
    {LDAP_UNAVAILABLE_CRITICAL_EXTENSION, 8236},
    {LDAP_CONFIDENTIALITY_REQUIRED, 8237},
    {LDAP_INAPPROPRIATE_MATCHING, 8238},
    {LDAP_CONSTRAINT_VIOLATION, 8239},
    {LDAP_NO_SUCH_OBJECT, 8240},
    {LDAP_ALIAS_PROBLEM, 8241},
    {LDAP_INVALID_DN_SYNTAX, 8242},
    {LDAP_IS_LEAF, 8243},
    {LDAP_ALIAS_DEREF_PROBLEM, 8244},
    {LDAP_UNWILLING_TO_PERFORM, 8245},
    {LDAP_LOOP_DETECT, 8246},
    {LDAP_NAMING_VIOLATION, 8247},
    {LDAP_AFFECTS_MULTIPLE_DSAS, 8249},
    {LDAP_SERVER_DOWN, 8250},
    {LDAP_LOCAL_ERROR, 8251},
    {LDAP_ENCODING_ERROR, 8252},
    {LDAP_DECODING_ERROR, 8253},
    {LDAP_FILTER_ERROR, 8254},
    {LDAP_PARAM_ERROR, 8255},
    {LDAP_NOT_SUPPORTED, 8256},
    {LDAP_NO_RESULTS_RETURNED, 8257},
    {LDAP_CONTROL_NOT_FOUND, 8258},
    {LDAP_CLIENT_LOOP, 8259},
    {LDAP_REFERRAL_LIMIT_EXCEEDED, 8260},
    {LDAP_NO_SUCH_ATTRIBUTE, 8202},
    {LDAP_INVALID_SYNTAX, 8203},
    {LDAP_UNDEFINED_TYPE, 8204},
    {LDAP_TYPE_OR_VALUE_EXISTS, 8205},
    {LDAP_BUSY, 8206},
    {LDAP_UNAVAILABLE, 8207},
    {LDAP_CONNECT_ERROR, ERROR_DS_SERVER_DOWN_CODE},
    {LDAP_TIMEOUT, 8226},
    {LDAP_INVALID_CREDENTIALS, ERROR_LOGON_FAILURE_CODE},
};
} // namespace

// LDAP_NO_SUCH_OBJECT finds 8240, hexadecimal 2030, and so gives 0x80072030. A code that is in
// neither the switch nor the table, such as LDAP_OTHER, gives E_FAIL.
HRESULT LdapResultToHresult(int ldapResult)
{
    switch (ldapResult) {
    case LDAP_SUCCESS:
        return S_OK;
    case LDAP_INSUFFICIENT_ACCESS:
        return E_ACCESSDENIED;
    case LDAP_NO_MEMORY:
        return E_OUTOFMEMORY;
    default:
        break;
    }
    for (const Mapping& m : kMappings)
        if (m.ldap == ldapResult)
            return HRESULT_FROM_WIN32(m.win32);
    return E_FAIL;
}

// The LDAP code travels along as the native code, so a handler can still tell apart results that
// share an HRESULT.
void ThrowLdapError(int ldapResult, const std::string& what)
{
    const char* text = ldap_err2string(ldapResult);
    throw _com_error(LdapResultToHresult(ldapResult), what + ": " + (text ? text : "unknown error"), ldapResult);
}

void ThrowDirectoryError(HRESULT hr, const std::string& what) { throw _com_error(hr, what); }

} // namespace directory
