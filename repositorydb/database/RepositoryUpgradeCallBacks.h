#pragma once
// The repository's upgrade call-backs: the rules decide in DoProcess, Upgrade runs the upgrader
// over a repository.
#include "repositorydb/schema/RepositoryUpgradeRules.h"

class IRepositoryDB;

class CBaseRepositoryDBUpgradeCallBack : public IDatabaseUpgradeCallBack {
public:
    explicit CBaseRepositoryDBUpgradeCallBack(std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules);
    virtual bool Upgrade(IRepositoryDB* database);
};

class CRepositoryDBUpgradeCallBack_NoUI : public CBaseRepositoryDBUpgradeCallBack {
public:
    using CBaseRepositoryDBUpgradeCallBack::CBaseRepositoryDBUpgradeCallBack;
    bool DoProcess(_IVersionUpgrade::CUpgradableResource* resource) override;
};
