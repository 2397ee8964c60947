#pragma once
// The list-file reader's view of an open document: its user and group caches, its user types
// and the repository's version 8 identifiers. A view serves one read of a file, while the
// caches stay as they are: the names are looked up through indexes made at the first look-up,
// so a line costs the same however many users and groups the repository has.
#include "qvadmin/lists/CImListFileReader.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

class CAdminDoc;

class CAdminDocListRepository : public IImListRepository {
public:
    explicit CAdminDocListRepository(CAdminDoc& doc) : m_doc(doc) {}

    bool FindUserByName(const QVFC::LString& name, QVFC::LIdent& user) override;
    bool HasUser(const QVFC::LIdent& user) override;
    bool HasQuarrelNamed(const QVFC::LString& name) override;
    // Asks the repository; its exception reaches the caller of the parse.
    QVFC::LIdent MapV8User(const QVFC::LString& legacyGuid) override;
    int FindUserType(const QVFC::LString& name) override;

    // The name as the caches' look-ups compare it (strcasecmp: each byte folded to lower
    // case, up to the first NUL).
    static std::string FoldedName(const QVFC::LString& name);

private:
    CAdminDoc& m_doc;
    // A user name to the first cached user (in the cache's order) of that folded name.
    std::unordered_map<std::string, QVFC::LIdent> m_users;
    std::unordered_set<std::string> m_quarrels;
    bool m_bUsersIndexed = false, m_bQuarrelsIndexed = false;
};
