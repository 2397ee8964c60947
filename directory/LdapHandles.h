#pragma once
// Owners of the OpenLDAP client's handles: the session, result messages, BER decoders, value
// arrays, controls and library-allocated texts, each released exactly once.
#include "platform/win/WinHandle.h"

#include <ldap.h>

namespace directory {

namespace detail {
inline void UnbindSession(LDAP* ld) { ldap_unbind_ext_s(ld, nullptr, nullptr); }
// ldap_msgfree answers the message's type, not a status.
inline void FreeMessage(LDAPMessage* message) { ldap_msgfree(message); }
inline void FreeBer(BerElement* ber) { ber_free(ber, 0); }
inline void FreeValues(berval** values) { ldap_value_free_len(values); }
inline void FreeControl(LDAPControl* control) { ldap_control_free(control); }
inline void FreeControls(LDAPControl** controls) { ldap_controls_free(controls); }
inline void FreeText(char* text) { ldap_memfree(text); }
inline void FreeBerval(berval* value) { ber_bvfree(value); }
inline void FreeDn(LDAPDN dn) { ldap_dnfree(dn); }
} // namespace detail

using LdapSession = WinOwner<LDAP*, &detail::UnbindSession>;
using LdapMessageOwner = WinOwner<LDAPMessage*, &detail::FreeMessage>;
using BerElementOwner = WinOwner<BerElement*, &detail::FreeBer>;
using LdapValuesOwner = WinOwner<berval**, &detail::FreeValues>;
using LdapControlOwner = WinOwner<LDAPControl*, &detail::FreeControl>;
using LdapControlsOwner = WinOwner<LDAPControl**, &detail::FreeControls>;
using LdapTextOwner = WinOwner<char*, &detail::FreeText>;
using BervalOwner = WinOwner<berval*, &detail::FreeBerval>;
using LdapDnOwner = WinOwner<LDAPDN, &detail::FreeDn>;

} // namespace directory
