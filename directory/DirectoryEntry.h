#pragma once
// One directory entry as a search or a read returned it: its DN and a copy of the values of the
// attributes asked for. "name" and "distinguishedName" read as a domain controller's own
// attributes do: the value of the entry's RDN and its DN. (OpenLDAP's schema has both only as
// supertypes, so they are never asked of the server.)
#include <ldap.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace directory {

class CDirectoryEntry {
public:
    CDirectoryEntry() = default;
    // Copies the entry of a result; raises the directory's COM error when it cannot be decoded.
    CDirectoryEntry(LDAP* ld, LDAPMessage* entry);
    CDirectoryEntry(std::string dn, std::vector<std::pair<std::string, std::vector<std::string>>> attributes);

    const std::string& Dn() const { return m_dn; }
    // The values of the attribute (names compare without regard to case); false when the
    // entry has none ("not set"). A DN whose RDN does not parse raises on "name".
    bool Read(std::string_view attribute, std::vector<std::string>& values) const;
    // The same values in place, valid while the entry lives; null when the entry has none.
    const std::vector<std::string>* Values(std::string_view attribute) const;
    // Whether one of the entry's "objectClass" values is the class, without regard to case.
    bool HasObjectClass(std::string_view objectClass) const;

private:
    std::string m_dn;
    std::vector<std::pair<std::string, std::vector<std::string>>> m_attributes;
    // The entry's own answers, made when first asked for (the RDN is parsed once).
    mutable std::vector<std::string> m_dnValue, m_nameValue;
};

// Whether the attribute is one the layer answers itself rather than asking the server.
bool IsComputedAttribute(std::string_view attribute);

} // namespace directory
