#pragma once
// What happens when a case database is opened at a version other than the one the program
// expects: the rules of each kind of client turn the comparison into an answer and a text, and
// the call-backs without user interface act on it and run the case database's upgrader.
//
// The case database meets these classes through two small interfaces: the database itself
// (ICaseDatabaseForUpgrade, which the case database implements beside being an upgradable
// resource) and the shared descriptor of the publishing program's rules.
#include "CorvantisDB/schema/VersionUpgrade.h"

#include <memory>
#include <string>

namespace KestrinDBUpgradeCallBacks {

// The case database as an upgrade sees it.
class ICaseDatabaseForUpgrade {
public:
    virtual ~ICaseDatabaseForUpgrade() = default;
    // Whether the database was opened from a copy of the case.
    virtual bool IsOpenedFromCopy() const = 0;
    // Stores the path text of the case the copy was made from.
    virtual void SetOpenedFromPath(const std::string& path) = 0;
    // Runs the case database's upgrade chain from the version (the case upgrader), reporting
    // to the call-back and the progress sink.
    virtual bool RunUpgrader(_IVersionUpgrade::IVersionUpgradeCallback* callback, ICXCloneProgress* progress,
                             bool flag, unsigned major, unsigned minor, std::string* error) = 0;
};

// What the publishing program's rules share with the opener about the case.
struct SCaseDescriptor {
    std::string name;
    int mode = 0;
    bool usePath = false;
    bool inCaseLocations = false;
    std::string path;
    // The cases folder of the case locations, for a case kept there.
    std::string casesFolder;
};

class CBaseKestrinDBUpgradeRules : public CDBUpgradeRules {
public:
    CBaseKestrinDBUpgradeRules();
    virtual void GetRequiresPromptText(EVersionCompare compare, std::string& text);
    virtual void GetNotGonnaHappenPromptText(EVersionCompare compare, std::string& text);

    std::string m_strProductName = "Vorbex Tavrel";

protected:
    ECanUpgradeResponse Refuse(EVersionCompare compare, std::string& text);
    // The answer to an older major version when nothing stands in the way, else the refusal.
    bool MajorUpgradeBlocked(std::string& text);
};

class CDBUpgradeRulesForPrimaryClients : public CBaseKestrinDBUpgradeRules {
public:
    ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& text) override;
};

// The publishing program: upgrades a copy of the case without asking.
class CDBUpgradeRulesForDravonClients : public CDBUpgradeRulesForPrimaryClients {
public:
    explicit CDBUpgradeRulesForDravonClients(std::shared_ptr<SCaseDescriptor> descriptor);
    ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& text) override;
    // Given the case's path: names the resource after it unless the descriptor keeps a name.
    void SetBackupFile(const std::string& path) override;
    void GetRequiresPromptText(EVersionCompare compare, std::string& text) override;
    void GetNotGonnaHappenPromptText(EVersionCompare compare, std::string& text) override;

    SCaseDescriptor* Descriptor() const { return static_cast<SCaseDescriptor*>(m_context.get()); }
};

class CDBUpgradeRulesForValidation : public CBaseKestrinDBUpgradeRules {
public:
    explicit CDBUpgradeRulesForValidation(int silentMajorUpgrade) : m_nSilentMajorUpgrade(silentMajorUpgrade) {}
    ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& text) override;

private:
    int m_nSilentMajorUpgrade;
};

class CBaseKestrinDBUpgradeCallBack : public IDatabaseUpgradeCallBack {
public:
    explicit CBaseKestrinDBUpgradeCallBack(std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules);
    virtual bool Upgrade(ICaseDatabaseForUpgrade* database);

protected:
    // The case database behind a resource, or null with the "not a valid database" message.
    bool UpgradeResource(_IVersionUpgrade::CUpgradableResource* resource);
};

class CKestrinDBUpgradeCallBack_ForValidation : public CBaseKestrinDBUpgradeCallBack {
public:
    explicit CKestrinDBUpgradeCallBack_ForValidation(int silentMajorUpgrade);
    bool DoProcess(_IVersionUpgrade::CUpgradableResource* resource) override;

    int m_nLastCompare = 0;
    int m_nLastAnswer = 0;
};

class CKestrinDBUpgradeCallBack_NoUI : public CBaseKestrinDBUpgradeCallBack {
public:
    using CBaseKestrinDBUpgradeCallBack::CBaseKestrinDBUpgradeCallBack;
    bool DoProcess(_IVersionUpgrade::CUpgradableResource* resource) override;

    int m_nLastAnswer = 0;
};

} // namespace KestrinDBUpgradeCallBacks
