#pragma once
// What the phases of one import share (the importer's own files only).
#include "qvadmin/repoimport/CRepositoryImporter.h"
#include "repositorydb/QvdbRole.h"

namespace importrun {

// The builder's factory of the interface F; empty without a builder or without such a factory.
template <class F>
QVFC::TPtr<F> FactoryOf(QVFC::TPtr<QVDB::IFactoryBuilder>& builder)
{
    return builder ? builder->GetFactoryOf<F>() : QVFC::TPtr<F>();
}

// The role a user's old role becomes: a built-in role (type 0) keeps its number, a copied one
// takes its mapped number, and one copied without a mapping becomes role 6.
inline int TranslateRole(QVDB::IRole& role, const CRepositoryImporter::RoleMap& roles)
{
    if (role.GetType() == 0)
        return role.GetRoleId();
    const auto found = roles.find(role.GetRoleId());
    return found == roles.end() ? 6 : static_cast<int>(found->second);
}

} // namespace importrun

struct CRepositoryImporter::SCaseRun {
    SCaseRun(const CRepImportOPtions& o, Builder& oldB, Builder& newB) : options(o), oldBuilder(oldB), newBuilder(newB)
    {
    }

    const CRepImportOPtions& options;
    Builder& oldBuilder;
    Builder& newBuilder;
    QVFC::TPtr<QVDB::IUpgradeFactory> upgrades;
    QVFC::LIdent key; // the old repository's identifier
    RoleMap roles;
    IdentMap users, groups;
    bool selectAll = false;
    std::map<QVFC::LIdent, uint32_t> caseStatus; // read only when every case is imported
    std::vector<CMiniUser> miniUsers;
    QVFC::LIdent newBusinessIdent;
    QVFC::TPtr<QVDB::ICaseFactory> oldCases, newCases;
    std::unique_ptr<IQVProjectConverter> converter;
    std::string server;     // the new repository's server text
    std::string pendingKey; // the repository option that notes a conversion not yet registered
    ItemMap items;
    int skipped = 0, failed = 0, imported = 0;
    bool stopped = false;
};
