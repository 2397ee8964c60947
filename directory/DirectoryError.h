#pragma once
// The result codes of directory access as ADSI gave them, and the COM error every directory
// failure travels as: the HRESULT of the failure, a description and, as the native code, the
// LDAP result code (0 when the failure is not the server's).
#include "platform/ado/AdoError.h"
#include "platform/win/WinTypes.h"

#include <string>

namespace directory {

// No further row of a search.
constexpr HRESULT S_ADS_NOROWS = 0x00005012;
// The row has no value of the column asked for.
constexpr HRESULT E_ADS_COLUMN_NOT_SET = static_cast<HRESULT>(0x80005010u);
// The object has no value of the property asked for.
constexpr HRESULT E_ADS_PROPERTY_NOT_FOUND = static_cast<HRESULT>(0x8000500Du);
// The directory's Win32 codes that the LDAP results map to.
constexpr DWORD ERROR_DS_SERVER_DOWN_CODE = 8250;
constexpr DWORD ERROR_LOGON_FAILURE_CODE = 1326;
// "The server is not operational": also what an unconfigured directory answers.
constexpr HRESULT E_DIRECTORY_SERVER_DOWN = static_cast<HRESULT>(0x8007203Au);

// The HRESULT ADSI gives for an LDAP result code (LDAP_SUCCESS gives S_OK).
HRESULT LdapResultToHresult(int ldapResult);

// Raises the COM error of an LDAP result: "<what>: <the library's text>".
[[noreturn]] void ThrowLdapError(int ldapResult, const std::string& what);
[[noreturn]] void ThrowDirectoryError(HRESULT hr, const std::string& what);

} // namespace directory
