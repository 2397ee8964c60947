#pragma once
// A repository for the list-file reader made of plain lists: users with names and version 8
// identifiers, group names and user types. Names compare as the repository's text does,
// without regard to case.
#include "qvadmin/lists/CImListFileReader.h"

#include <cctype>
#include <string>
#include <vector>

namespace admintest {

class CListRepository : public IImListRepository {
public:
    struct SUser {
        QVFC::LIdent ident;
        std::string name;
        std::string legacyGuid;
    };

    // The default user types, numbered as a new repository numbers them.
    CListRepository()
        : m_types{{"Case Manager", 1}, {"Power User", 2},   {"Editor User", 3},
                  {"Author User", 4},  {"Reader User", 5},  {"External User", 6}}
    {
    }

    std::vector<SUser> m_users;
    std::vector<std::string> m_quarrels;
    std::vector<std::pair<std::string, int>> m_types;

    bool FindUserByName(const QVFC::LString& name, QVFC::LIdent& user) override
    {
        for (const SUser& u : m_users)
            if (Same(u.name, name)) {
                user = u.ident;
                return true;
            }
        return false;
    }
    bool HasUser(const QVFC::LIdent& user) override
    {
        for (const SUser& u : m_users)
            if (u.ident == user)
                return true;
        return false;
    }
    bool HasQuarrelNamed(const QVFC::LString& name) override
    {
        for (const std::string& q : m_quarrels)
            if (Same(q, name))
                return true;
        return false;
    }
    QVFC::LIdent MapV8User(const QVFC::LString& legacyGuid) override
    {
        for (const SUser& u : m_users)
            if (!u.legacyGuid.empty() && u.legacyGuid == legacyGuid)
                return u.ident;
        return QVFC::LIdent();
    }
    int FindUserType(const QVFC::LString& name) override
    {
        for (const auto& [typeName, id] : m_types)
            if (Same(typeName, name))
                return id;
        return -1;
    }

private:
    static bool Same(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};

} // namespace admintest
