#pragma once
// What each kind of client program does with a repository whose version differs from the one
// it expects (1.29): the rules turn the version comparison into an answer and the texts to
// show; the call-backs act on the answer and run the upgrader.
#include "CorvantisDB/schema/VersionUpgrade.h"

#include <memory>
#include <string>

class CBaseRepositoryDBUpgradeRules : public CDBUpgradeRules {
public:
    // A non-null text becomes the host text.
    CBaseRepositoryDBUpgradeRules(const char* text, uint32_t flags);

    // Empties the host text and the repository name; the flags stay.
    void Reset() override;

    // The upgrade question of comparison code 2 or 3.
    virtual void GetRequiresPromptText(EVersionCompare compare, std::string& text, const std::string& unused);
    // The refusal, with the technical information as its last part.
    virtual void GetNotGonnaHappenPromptText(EVersionCompare compare, std::string& text,
                                             const std::string& technicalInfo);

    std::string m_strClientName;
    std::string m_strHostText;
    std::string m_strRepositoryName;

protected:
    ECanUpgradeResponse Refuse(EVersionCompare compare, std::string& text);
};

// The administration program: an older repository is upgraded after the person agrees.
class CRepositoryDBUpgradeRulesForPrimaryClients : public CBaseRepositoryDBUpgradeRules {
public:
    explicit CRepositoryDBUpgradeRulesForPrimaryClients(const char* host);
    ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& text) override;
};

// Clients that open an offline copy: only the right version opens.
class CRepositoryDBUpgradeRulesForTertiaryClients : public CBaseRepositoryDBUpgradeRules {
public:
    CRepositoryDBUpgradeRulesForTertiaryClients();
    ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& text) override;
};

// The remote-access server: an older minor version is upgraded silently, without a backup.
class CRepositoryDBUpgradeRulesForRemoteServers : public CBaseRepositoryDBUpgradeRules {
public:
    CRepositoryDBUpgradeRulesForRemoteServers();
    ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& text) override;
};

class CRepositoryDBUpgradeRulesForClientsSeekingRepositories : public CBaseRepositoryDBUpgradeRules {
public:
    explicit CRepositoryDBUpgradeRulesForClientsSeekingRepositories(const char* host);
    ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& text) override;
};

// The publishing program, which never upgrades a repository.
class CRepositoryDBUpgradeRulesForDravon : public CBaseRepositoryDBUpgradeRules {
public:
    explicit CRepositoryDBUpgradeRulesForDravon(const char* host);
    ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& text) override;
    void GetNotGonnaHappenPromptText(EVersionCompare compare, std::string& text,
                                     const std::string& technicalInfo) override;
};
