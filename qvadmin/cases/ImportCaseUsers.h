#pragma once
// The case users of an imported case: the case-database user record filled from a repository
// user, and the user list and map the project converters are given (a repository user keeps its
// repository number as its case user number).
#include "foundation/text/LIdent.h"
#include "legacyimport/repository/CMiniUser.h"

#include <cstdint>
#include <map>
#include <vector>

class CAdminDoc;
class CKestrinUserBase;
namespace QVDB {
class IUser;
}

namespace ImportCaseUsers {

// Fills the record from the document's repository user: both numbers the user's number, not
// local, the names, and the password text as the repository holds it (enciphered). False
// (logged "Unable to obtain requested user.") when there is no such user; the record then stays
// as it was.
bool DefineKestrinUser(CAdminDoc* document, const QVFC::LIdent& user, CKestrinUserBase* record);
// The same from a repository user at hand.
bool FillKestrinUser(QVDB::IUser& user, CKestrinUserBase& record);

} // namespace ImportCaseUsers

// The owners of a run's cases as the converters take them.
class CImportCaseUsers {
public:
    using UserMap = std::map<QVFC::LIdent, uint32_t>;
    // Adds the user of the filled record once: a CMiniUser without legacy name and the pair
    // (the number's identifier, the number).
    void Add(const CKestrinUserBase& record);
    const std::vector<CMiniUser>& Users() const { return m_users; }
    const UserMap& Map() const { return m_map; }

private:
    std::vector<CMiniUser> m_users;
    UserMap m_map;
};
