// The import tests written over the memory store (tests/engines/RepositoryImportTests.cpp) run in
// this program a second time, reading the old repository through the Firebird back end: before
// each run the store is written into a new seeded repository of the embedded engine, which the
// import then opens as the import page does.
//
// The older back end keeps some of what the store can say otherwise, and those parts are not
// written: a user's own business and case permissions (implicit roles there), roles no longer
// in the role list, case-user records beyond the users' access rows, and the store's hooks; nor
// can it keep issue flags and the primary issue. A test resting on them skips here or checks
// them on the memory store only; the Firebird import test covers the older back end's own
// shapes (open-to-all and own-group cases, the administrator check).
#include "foundation/settings/LPassword.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "qvadmin/tests/support/RepositoryImportFixture.h"

#include <cctype>
#include <map>
#include <set>

namespace {

using importtest::SMemCase;
using importtest::SMemGroup;
using importtest::SMemRole;
using importtest::SMemStore;
using importtest::SMemUser;
using QVFC::LIdent;
using QVFC::TPtr;

// Identifiers as the back end writes them: upper-case hexadecimal digits.
std::string Hex(const LIdent& ident)
{
    std::string text = ident.ToHexString();
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Enciphered(const std::string& clear)
{
    QVFC::LPassword password;
    password.SetClearText(clear.c_str());
    return password.GetEncoded();
}

TPtr<QVDB::IFactoryBuilder> WriteOnFirebird(const SMemStore& store, std::shared_ptr<void>& keep)
{
    auto seed = std::make_shared<fbtest::CRepositorySeed>();
    // The hexadecimal digits of the store's key; nothing else reaches the statement's text.
    seed->Exec("UPDATE QVRepository SET r_uid = '" + Hex(store.repositoryId) + "'");

    std::set<std::pair<std::string, std::string>> permissions;
    for (const SMemRole& role : store.roles) {
        if (!role.listed)
            continue;
        seed->Role(role.id, role.name.c_str(), role.type);
        for (const QVDB::SPermissionEntry& p : role.permissions) {
            if (permissions.insert({p.m_strServiceId, p.m_strPermissionId}).second)
                seed->Permission(p.m_strServiceId.c_str(), p.m_strPermissionId.c_str(), p.m_strName.c_str());
            seed->RolePermission(role.id, p.m_strServiceId.c_str(), p.m_strPermissionId.c_str(), p.m_nState);
        }
    }
    const std::string business = store.businesses.empty() ? std::string() : Hex(store.businesses.front().id);
    for (const auto& b : store.businesses) {
        seed->Business(Hex(b.id).c_str(), b.name.c_str());
        for (const LIdent& member : b.members)
            seed->BusinessUser(Hex(b.id).c_str(), Hex(member).c_str());
    }
    for (const SMemUser& u : store.users) {
        const std::string state(1, u.state);
        seed->Row("QVUser", {"u_uid", "u_username", "u_password", "u_firstname", "u_lastname", "u_email", "u_state"},
                  {Hex(u.id), std::string(u.userName), Enciphered(u.clearPassword), std::string(u.firstName),
                   std::string(u.lastName), std::string(u.email), state});
        for (const auto& [b, role] : u.businessRoles)
            seed->BusinessUserRole(Hex(b).c_str(), Hex(u.id).c_str(), role);
    }

    // Groups by number, in the store's order.
    std::map<LIdent, int32_t> numbers;
    int32_t next = 1000;
    for (const SMemGroup& g : store.groups) {
        const int32_t number = numbers[g.id] = next++;
        seed->Quarrel(number, g.name.c_str(), g.type);
        for (const LIdent& member : g.members)
            seed->QuarrelUser(number, Hex(member).c_str());
        for (const auto& [user, roles] : g.roles)
            for (unsigned long role : roles)
                seed->QuarrelUserRole(number, Hex(user).c_str(), static_cast<int32_t>(role));
    }

    for (const SMemCase& c : store.cases) {
        const std::string uid = Hex(c.entry.m_ident);
        seed->Case({.uid = uid.c_str(), .name = c.entry.m_strName.c_str(), .number = c.entry.m_strNumber.c_str(),
                    .location = c.entry.m_strLocation.c_str(), .state = static_cast<int32_t>(c.entry.m_nState),
                    .business = business.empty() ? nullptr : business.c_str()});
        for (const LIdent& group : c.groups) {
            const auto found = numbers.find(group);
            if (found != numbers.end())
                seed->QuarrelCase(found->second, uid.c_str());
        }
        for (const auto& [user, state] : c.userStates) {
            const std::string userUid = Hex(user);
            seed->CaseUser({.caseUid = uid.c_str(), .userUid = userUid.c_str(), .state = state});
        }
        // A case role is a role in the case's own group (type 1).
        int32_t own = 0;
        for (const SMemUser& u : store.users) {
            const auto role = u.caseRoles.find(c.entry.m_ident);
            if (role == u.caseRoles.end())
                continue;
            if (!own) {
                own = next++;
                seed->Quarrel(own, (c.entry.m_strName + " own").c_str(), 1).QuarrelCase(own, uid.c_str());
            }
            seed->QuarrelUser(own, Hex(u.id).c_str()).QuarrelUserRole(own, Hex(u.id).c_str(), role->second);
        }
    }

    TPtr<QVDB::IFactoryBuilder> builder = seed->OpenBuilder();
    if (!builder)
        return {};
    // Preferences through the back end's own writers, in its own forms.
    auto users = builder->GetFactoryOf<QVDB::IUserFactory>();
    for (const SMemUser& u : store.users) {
        if (u.recentCases.empty() && u.issues.empty())
            continue;
        TPtr<QVDB::IUser> user = users->FindByUID(u.id);
        if (!user) {
            ADD_FAILURE() << "the user " << Hex(u.id) << " written is not found";
            return {};
        }
        if (!u.recentCases.empty())
            user->SetRecentCases(u.recentCases);
        for (const auto& [c, issues] : u.issues)
            user->SetIssuePrefs(c, issues.current, issues.active, issues.primary);
    }
    keep = seed;
    return builder;
}

// Installed before the tests run; without the Firebird run folder they skip, as every test of
// this program does.
[[maybe_unused]] const bool g_installed = [] {
    importtest::SOldRepositorySource& source = importtest::OldRepositorySourceOfThisProgram();
    source.unavailable = [] {
        return ibpptest::FindFirebirdRun() ? std::string() : std::string("no Firebird run folder (fb-fixture)");
    };
    source.open = WriteOnFirebird;
    source.name = [](const std::shared_ptr<void>& keep) {
        return static_cast<const fbtest::CRepositorySeed*>(keep.get())->Database()->DatabaseName();
    };
    source.reopen = [](const std::string& name, std::shared_ptr<void>& keep) {
        std::shared_ptr<fbtest::CRepositorySeed> seed = fbtest::CRepositorySeed::OnFile(name);
        keep = seed;
        return seed->OpenBuilder();
    };
    source.describe = [](const std::shared_ptr<void>& keep) {
        return static_cast<const fbtest::CRepositorySeed*>(keep.get())->Dump();
    };
    return true;
}();

} // namespace
