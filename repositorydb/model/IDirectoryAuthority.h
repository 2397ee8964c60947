#pragma once
// What the user factory asks of the directory a repository in directory mode signs its users in
// against. On Windows these were the logon of a domain account and the account queries of the
// system; here the program sets an implementation over its directory connection (on the factory
// builder) before it logs anybody in. Without one, every directory sign-in is refused and the
// directory names of the current account are empty.
#include "foundation/text/LString.h"

namespace NGDB {

class IDirectoryAuthority {
public:
    virtual ~IDirectoryAuthority() = default;

    // Binds to the directory as the account (its entry found by sAMAccountName in the domain)
    // with the password, on a connection of its own. True only when the directory accepted
    // that password; false with a reason in error otherwise. Never called with an empty
    // password (the directory would take it as an unauthenticated bind). Neither the password
    // nor anything made from it may reach a log.
    virtual bool BindAsUser(const QVFC::LString& domain, const QVFC::LString& account, const QVFC::LString& password,
                            QVFC::LString& error) = 0;
    // The objectSid of the domain's own entry as text ("S-1-5-21-..."); the directory's own
    // domain when domain is empty. Empty when there is none or it cannot be read.
    virtual QVFC::LString GetDomainSid(const QVFC::LString& domain) = 0;
    // The account's names in the directory: its DNS-domain form ("example.com\name") and its
    // distinguished name. False (both left as they were) when the account is not found.
    virtual bool GetAccountNames(const QVFC::LString& account, QVFC::LString& dnsDomainForm,
                                 QVFC::LString& distinguishedName) = 0;
};

} // namespace NGDB
