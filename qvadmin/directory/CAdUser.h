#pragma once
// A person account of the directory: display name ("name"), account name ("sAMAccountName"),
// first name ("givenName"), last name ("sn") and whether the account is disabled (bit 1 of
// "userAccountControl").
#include "qvadmin/directory/CAdObject.h"

#include <memory>
#include <string>
#include <vector>

namespace directory {
class CDirectoryConnection;
class CDirectoryEntry;
} // namespace directory

namespace ActiveDirectory {

class CAdUser : public CAdObject {
public:
    CAdUser() = default;
    // Binds the object of the DN and reads its values; raises the directory's COM error when
    // the object cannot be read or lacks "name" or "sAMAccountName". A missing first name, last
    // name or account control leaves the value empty (and the account enabled).
    explicit CAdUser(const CString& distinguishedName);
    CAdUser(directory::CDirectoryConnection& connection, const CString& distinguishedName);
    // From an entry read with UserAttributes(); raises as above.
    explicit CAdUser(const directory::CDirectoryEntry& entry);
    CAdUser(const CAdUser&) = default;
    CAdUser& operator=(const CAdUser&) = default;

    // The attributes a user is read with.
    static const std::vector<std::string>& UserAttributes();

    CString GetName() const { return m_sName; }
    void SetName(const CString& name) { m_sName = name; }
    CString GetSAMAccountName() const { return m_sSAMAccountName; }
    void SetSAMAccountName(const CString& name) { m_sSAMAccountName = name; }
    CString GetGivenName() const { return m_sGivenName; }
    void SetGivenName(const CString& name) { m_sGivenName = name; }
    CString GetSN() const { return m_sSN; }
    void SetSN(const CString& name) { m_sSN = name; }
    bool GetDisabled() const { return m_bDisabled; }
    // Takes a "userAccountControl" value and keeps its bit 1 (the account is disabled).
    void SetDisabled(long userAccountControl) { m_bDisabled = (userAccountControl & 2) != 0; }

private:
    void ReadFrom(const directory::CDirectoryEntry& entry);

    CString m_sName;
    CString m_sSAMAccountName;
    CString m_sGivenName;
    CString m_sSN;
    bool m_bDisabled = false;
};

// The number of a "userAccountControl" text; 0 for a text that is not a whole number.
long ParseAccountControl(const std::string& text);

} // namespace ActiveDirectory
