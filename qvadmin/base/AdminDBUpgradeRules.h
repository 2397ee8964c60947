#pragma once
// The administration program's rules for case databases: per situation (a case opened for its
// report, a local case imported or opened, the Upgrade command) whether an upgrade is allowed,
// and the message to show. The rules' version-lock flag turns an upgrade into a refusal.
#include "CorvantisDB/schema/VersionUpgrade.h"

#include <string>

// The running program's application name; the case-moving tool ("Tavrel Ferrowin") refuses a
// newer case with its own message. Set once at start.
void SetAdminApplicationName(const std::string& name);
std::string GetAdminApplicationName();

// Settings (HKEY_LOCAL_MACHINE "Software\Quorvane\Talmer Admin"): "SupportTelephone", the number
// the case-moving tool's refusal names (none unless set).
constexpr const char* kAdminSettingsKey = "Software\\Quorvane\\Talmer Admin";

class CAdminDBUpgradeRulesBase : public CDBUpgradeRules {
public:
    CAdminDBUpgradeRulesBase() : CDBUpgradeRules(eBackupFirst) {}

protected:
    // The refusal of a newer major version: 1020, or 2037 in the case-moving tool.
    static std::string NewerVersionMessage();
    static std::string Message(unsigned id);
    // An answer of 1 of version-locked rules becomes 5 with message 2016.
    ECanUpgradeResponse UnlessLocked(ECanUpgradeResponse answer, std::string& message);
};

// A case opened for its report: no upgrade is permitted.
class CAdminDBUpgradeRulesForCaseReportView : public CAdminDBUpgradeRulesBase {
public:
    ECanUpgradeResponse CanUpgrade(std::string& message) override;
};

// A local case imported: minor upgrades only.
class CAdminDBUpgradeRulesForLocalKestrinDBImport : public CAdminDBUpgradeRulesBase {
public:
    ECanUpgradeResponse CanUpgrade(std::string& message) override;
};

// A local case opened: as an import, an upgrade announced with the backup location.
class CAdminDBUpgradeRulesForLocalKestrinDBAccess : public CAdminDBUpgradeRulesForLocalKestrinDBImport {
public:
    ECanUpgradeResponse CanUpgrade(std::string& message) override;
};

// The Upgrade command: major and minor upgrades.
class CAdminDBUpgradeRulesForSpecifiedUpgrade : public CAdminDBUpgradeRulesBase {
public:
    ECanUpgradeResponse CanUpgrade(std::string& message) override;
};
