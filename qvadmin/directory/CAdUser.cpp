/*
 * Fills a user from one directory entry, which is either read here by distinguished name or handed
 * in by a caller that has read it already. Each constructor ends in ReadFrom, which raises a
 * directory error when a required attribute is missing, so no half-filled user comes into being.
 */
#include "qvadmin/directory/CAdUser.h"

#include "directory/DirectoryConnection.h"
#include "directory/DirectoryError.h"

#include <cerrno>
#include <cstdlib>

namespace ActiveDirectory {

namespace {
CString Required(const directory::CDirectoryEntry& entry, const char* attribute)
{
    const std::vector<std::string>* values = entry.Values(attribute);
    if (!values || values->empty())
        directory::ThrowDirectoryError(directory::E_ADS_PROPERTY_NOT_FOUND,
                                       std::string("The directory object ") + entry.Dn() + " has no \"" + attribute +
                                           "\"");
    return CString(values->front());
}

// An attribute that is absent or has no values gives an empty string; of several values the first
// is taken.
CString Optional(const directory::CDirectoryEntry& entry, const char* attribute)
{
    const std::vector<std::string>* values = entry.Values(attribute);
    if (!values || values->empty())
        return {};
    return CString(values->front());
}
} // namespace

long ParseAccountControl(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "512" gives 512, while "512x", an empty text and an
    // overflowing value give 0.
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return 0;
    return value;
}

const std::vector<std::string>& CAdUser::UserAttributes()
{
    // Includes objectClass, which ReadFrom does not use but CAdGroup::ListUsers needs to tell
    // users from nested groups.
    static const std::vector<std::string> attributes = {"name", "sAMAccountName", "givenName", "sn",
                                                        "distinguishedName", "userAccountControl", "objectClass"};
    return attributes;
}

CAdUser::CAdUser(const CString& distinguishedName) : CAdObject(distinguishedName)
{
    auto connection = directory::CDirectoryConnection::Open();
    ReadFrom(connection->ReadEntry(distinguishedName.GetString(), UserAttributes()));
}

CAdUser::CAdUser(directory::CDirectoryConnection& connection, const CString& distinguishedName)
    : CAdObject(distinguishedName)
{
    ReadFrom(connection.ReadEntry(distinguishedName.GetString(), UserAttributes()));
}

CAdUser::CAdUser(const directory::CDirectoryEntry& entry) { ReadFrom(entry); }

void CAdUser::ReadFrom(const directory::CDirectoryEntry& entry)
{
    m_sName = Required(entry, "name");
    m_sSAMAccountName = Required(entry, "sAMAccountName");
    m_sGivenName = Optional(entry, "givenName");
    m_sSN = Optional(entry, "sn");
    // Replaces the name the caller passed in with the directory's own spelling.
    m_sDistinguishedName = Required(entry, "distinguishedName");
    const CString control = Optional(entry, "userAccountControl");
    SetDisabled(control.IsEmpty() ? 0 : ParseAccountControl(control.GetString()));
}

} // namespace ActiveDirectory
