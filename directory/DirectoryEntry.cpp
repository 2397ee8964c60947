/*
 * Holds one LDAP entry as plain strings, so that it stays usable after the result message is
 * freed. The constructor that takes a message copies the DN and the attributes that have values;
 * the lookups then work on that copy alone. Names are compared without regard to case, and the two
 * computed attributes are derived from the DN on first use.
 */
#include "directory/DirectoryEntry.h"

#include "directory/DirectoryError.h"
#include "directory/DirectoryEscape.h"
#include "directory/LdapHandles.h"

#include <strings.h>

namespace directory {

namespace {
// A string_view need not end in a NUL, so the sizes are compared first and strncasecmp gets a
// bound that holds for both.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Called after a library call has returned null, so a success code on the session is not believed
// and becomes a decoding error.
int LastError(LDAP* ld)
{
    int rc = LDAP_OTHER;
    ldap_get_option(ld, LDAP_OPT_RESULT_CODE, &rc);
    return rc == LDAP_SUCCESS ? LDAP_DECODING_ERROR : rc;
}
} // namespace

bool IsComputedAttribute(std::string_view attribute)
{
    return SameName(attribute, "name") || SameName(attribute, "distinguishedName");
}

CDirectoryEntry::CDirectoryEntry(std::string dn,
                                 std::vector<std::pair<std::string, std::vector<std::string>>> attributes)
    : m_dn(std::move(dn)), m_attributes(std::move(attributes))
{
}

CDirectoryEntry::CDirectoryEntry(LDAP* ld, LDAPMessage* entry)
{
    LdapTextOwner dn(ldap_get_dn(ld, entry));
    if (!dn)
        ThrowLdapError(LastError(ld), "The entry's DN could not be read");
    m_dn = dn.Get();

    // The attribute walk ends with a null name both at the end and on a decoding failure; only
    // the session's result code tells them apart.
    int rc = LDAP_SUCCESS;
    // Clears what an earlier call left on the session, which could otherwise pass for a failure of
    // this walk.
    ldap_set_option(ld, LDAP_OPT_RESULT_CODE, &rc);
    BerElementOwner ber;
    for (LdapTextOwner name(ldap_first_attribute(ld, entry, ber.Receive())); name;
         name.Reset(ldap_next_attribute(ld, entry, ber.Get()))) {
        // The values come with their lengths, so binary ones that contain NUL bytes are copied
        // whole.
        LdapValuesOwner values(ldap_get_values_len(ld, entry, name.Get()));
        std::vector<std::string> copied;
        if (values)
            for (berval** v = values.Get(); *v; ++v)
                copied.emplace_back((*v)->bv_val, (*v)->bv_len);
        // An attribute listed without values (types only) has nothing to read: not set.
        if (!copied.empty())
            m_attributes.emplace_back(name.Get(), std::move(copied));
    }
    ldap_get_option(ld, LDAP_OPT_RESULT_CODE, &rc);
    if (rc == LDAP_DECODING_ERROR || rc == LDAP_NO_MEMORY)
        ThrowLdapError(rc, "The attributes of " + m_dn + " could not be read");
}

bool CDirectoryEntry::Read(std::string_view attribute, std::vector<std::string>& values) const
{
    const std::vector<std::string>* held = Values(attribute);
    if (!held) {
        values.clear();
        return false;
    }
    values = *held;
    return true;
}

// The computed names are tested before m_attributes, so they win over a stored attribute of the
// same name. A const call may fill a cache here, so threads that share an entry need a lock.
const std::vector<std::string>* CDirectoryEntry::Values(std::string_view attribute) const
{
    if (SameName(attribute, "distinguishedName")) {
        if (m_dnValue.empty())
            m_dnValue.push_back(m_dn);
        return &m_dnValue;
    }
    if (SameName(attribute, "name")) {
        if (m_nameValue.empty())
            m_nameValue.push_back(RdnValue(m_dn));
        return &m_nameValue;
    }
    for (const auto& [name, held] : m_attributes)
        if (SameName(name, attribute))
            return &held;
    return nullptr;
}

// Looks at stored values only: the answer is false when objectClass was not among the attributes
// read.
bool CDirectoryEntry::HasObjectClass(std::string_view objectClass) const
{
    for (const auto& [name, held] : m_attributes)
        if (SameName(name, "objectClass"))
            for (const std::string& value : held)
                if (SameName(value, objectClass))
                    return true;
    return false;
}

} // namespace directory
