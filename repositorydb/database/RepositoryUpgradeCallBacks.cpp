/*
 * Decides whether a repository may be upgraded and, if so, hands it to a CRepositoryUpgrader.
 * DoProcess asks the rules first and reaches Upgrade only when the answer lets it go on; Upgrade
 * then passes this object as both progress sink and call-back.
 */
#include "repositorydb/database/RepositoryUpgradeCallBacks.h"

#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/database/CRepositoryUpgrader.h"
#include "repositorydb/schema/IRepositoryDB.h"

using Rules = _IVersionUpgrade::IVersionUpgradeRules;

CBaseRepositoryDBUpgradeCallBack::CBaseRepositoryDBUpgradeCallBack(
    std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules)
    : IDatabaseUpgradeCallBack(std::move(rules))
{
}

bool CBaseRepositoryDBUpgradeCallBack::Upgrade(IRepositoryDB* database)
{
    unsigned long major = 0, minor = 0;
    if (!m_rules || !m_rules->GetVersion(major, minor)) {
        CXLOG_REPORT(CXLOG_WARN, "Unable to gelan version info - attempting all upgrade actions.");
        // 0.0 stands for an unknown version; the reset also drops anything a failed GetVersion
        // left behind.
        major = minor = 0;
    }
    CRepositoryUpgrader upgrader(this, database, this);
    const bool ok = upgrader.Upgrade(static_cast<int>(major), static_cast<int>(minor), &m_strMessage);
    if (!ok)
        CXLOG_REPORT(CXLOG_ERROR, "Failed to upgrade case database:" + m_strMessage);
    return ok;
}

bool CRepositoryDBUpgradeCallBack_NoUI::DoProcess(_IVersionUpgrade::CUpgradableResource* resource)
{
    // Missing rules count as a refusal.
    const Rules::ECanUpgradeResponse answer = m_rules ? m_rules->CanUpgrade(m_strMessage) : Rules::eUpgradeNotPermitted;
    switch (answer) {
    case Rules::eUpgradeNotPermitted:
    case Rules::eCannotUse: CXLOG_REPORT(CXLOG_ERROR, m_strMessage); return false;
    case Rules::eNoUpgradeRequired: return true;
    // Nobody is asked here: both answers log the text and go on with the upgrade.
    case Rules::eAskUser:
    case Rules::eInformUser: CXLOG_REPORT(CXLOG_WARN, m_strMessage); break;
    default: break;
    }
    if (auto* database = dynamic_cast<IRepositoryDB*>(resource))
        return Upgrade(database);
    m_strMessage = "The specified resource is not a valid database and cannot be upgraded.";
    CXLOG_REPORT(CXLOG_ERROR, m_strMessage);
    return false;
}
