#include "repositorydb/schema/RepositoryUpgradeRules.h"

#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"

using QVFC::LString;
using Rules = _IVersionUpgrade::IVersionUpgradeRules;

namespace {
constexpr uint32_t kBackup = Rules::eBackupFirst;

bool OpensUnchanged(Rules::EVersionCompare compare)
{
    return compare == 4 || compare == Rules::eMinorNewer || compare == Rules::eAcceptable;
}
} // namespace

CBaseRepositoryDBUpgradeRules::CBaseRepositoryDBUpgradeRules(const char* text, uint32_t flags) : CDBUpgradeRules(flags)
{
    if (text)
        m_strHostText = text;
}

void CBaseRepositoryDBUpgradeRules::Reset()
{
    m_strHostText.clear();
    m_strRepositoryName.clear();
}

void CBaseRepositoryDBUpgradeRules::GetRequiresPromptText(EVersionCompare compare, std::string& text,
                                                          const std::string&)
{
    std::string prefix = m_strHostText;
    if (!m_strRepositoryName.empty())
        prefix += (m_strHostText.empty() ? "" : ": ") + m_strRepositoryName;
    if (!prefix.empty())
        prefix += "\r\n\r\n";
    std::string sentence;
    if (compare == eMajorOlder)
        sentence = "When the upgrade completes, all users who could access the Repository previously must upgrade the "
                   "client software in order to have access.";
    else if (compare == eMinorOlder)
        sentence = "When the upgrade completes, all users who could access the Repository previously will continue to "
                   "have access.";
    else
        CXLOG_REPORT(CXLOG_ERROR, "Upgrade action should have more specific text/result");
    const std::string client =
        m_strClientName.empty() ? std::string() : LString::Formatted(" before %s can open it", m_strClientName.c_str());
    text = LString::Formatted("%sYou are attempting to open a previous version of the Repository that requires an "
                              "upgrade%s.\r\n\r\nBefore upgrading data, the upgrade procedure will create a backup. "
                              "Consult the installation guide for the backup location.\r\n\r\n%s\r\n\r\nDo you want to "
                              "continue?",
                              prefix.c_str(), client.c_str(), sentence.c_str());
}

void CBaseRepositoryDBUpgradeRules::GetNotGonnaHappenPromptText(EVersionCompare compare, std::string& text,
                                                                const std::string& technicalInfo)
{
    if (compare == eMajorNewer)
        text = "Cannot access the Repository because it has been created or upgraded with a new version of the "
               "product.\nPlease upgrade your software and attempt to access the Repository again.";
    else if (compare == eMajorOlder || compare == eMinorOlder)
        text = LString::Formatted("%s cannot connect to the Vorbex Tavrel Repository because the Repository is an older "
                                  "version.\nThe solution is to upgrade the Repository with Vorbex Tavrel "
                                  "Administration.\r\n%s",
                                  m_strClientName.c_str(), technicalInfo.c_str());
    else
        text = LString::Formatted("Cannot access the Repository because the database version appears to be "
                                  "incorrect.\nPlease contact technical support.\r\n%s",
                                  technicalInfo.c_str());
}

Rules::ECanUpgradeResponse CBaseRepositoryDBUpgradeRules::Refuse(EVersionCompare compare, std::string& text)
{
    GetNotGonnaHappenPromptText(compare, text, GetVersionInfoText());
    return eCannotUse;
}

CRepositoryDBUpgradeRulesForPrimaryClients::CRepositoryDBUpgradeRulesForPrimaryClients(const char* host)
    : CBaseRepositoryDBUpgradeRules(host, kBackup)
{
}

Rules::ECanUpgradeResponse CRepositoryDBUpgradeRulesForPrimaryClients::GetUpgradeResponse(EVersionCompare compare,
                                                                                          std::string& text)
{
    if (compare == eMajorOlder || compare == eMinorOlder) {
        GetRequiresPromptText(compare, text, {});
        return eAskUser;
    }
    if (OpensUnchanged(compare))
        return eNoUpgradeRequired;
    return Refuse(compare, text);
}

CRepositoryDBUpgradeRulesForTertiaryClients::CRepositoryDBUpgradeRulesForTertiaryClients()
    : CBaseRepositoryDBUpgradeRules(nullptr, kBackup)
{
}

Rules::ECanUpgradeResponse CRepositoryDBUpgradeRulesForTertiaryClients::GetUpgradeResponse(EVersionCompare compare,
                                                                                           std::string& text)
{
    if (OpensUnchanged(compare)) {
        CXLogPPInfoF("Offline repository is appropriate version: %d", static_cast<int>(compare));
        return eNoUpgradeRequired;
    }
    return Refuse(compare, text);
}

CRepositoryDBUpgradeRulesForRemoteServers::CRepositoryDBUpgradeRulesForRemoteServers()
    : CBaseRepositoryDBUpgradeRules(nullptr, 0)
{
}

Rules::ECanUpgradeResponse CRepositoryDBUpgradeRulesForRemoteServers::GetUpgradeResponse(EVersionCompare compare,
                                                                                         std::string& text)
{
    if (compare == eMinorOlder)
        return eUpgrade;
    if (OpensUnchanged(compare))
        return eNoUpgradeRequired;
    return Refuse(compare, text);
}

CRepositoryDBUpgradeRulesForClientsSeekingRepositories::CRepositoryDBUpgradeRulesForClientsSeekingRepositories(
    const char* host)
    : CBaseRepositoryDBUpgradeRules(host, kBackup)
{
}

Rules::ECanUpgradeResponse
CRepositoryDBUpgradeRulesForClientsSeekingRepositories::GetUpgradeResponse(EVersionCompare compare, std::string& text)
{
    if (OpensUnchanged(compare))
        return eNoUpgradeRequired;
    return Refuse(compare, text);
}

CRepositoryDBUpgradeRulesForDravon::CRepositoryDBUpgradeRulesForDravon(const char* host)
    : CBaseRepositoryDBUpgradeRules(host, 0)
{
}

Rules::ECanUpgradeResponse CRepositoryDBUpgradeRulesForDravon::GetUpgradeResponse(EVersionCompare compare,
                                                                                  std::string& text)
{
    if (OpensUnchanged(compare))
        return eNoUpgradeRequired;
    return Refuse(compare, text);
}

void CRepositoryDBUpgradeRulesForDravon::GetNotGonnaHappenPromptText(EVersionCompare compare, std::string& text,
                                                                     const std::string& technicalInfo)
{
    if (compare == eMajorNewer)
        text = LString::Formatted("Cannot access the Repository because it is a newer version of the database that "
                                  "Talmer Dravon cannot open.\r\n\r\nPlease upgrade your software and attempt to access "
                                  "the Repository again.\r\n\r\nTechnical support information: %s.",
                                  technicalInfo.c_str());
    else if (compare == eMajorOlder || compare == eMinorOlder)
        text = LString::Formatted(
            "The Repository cannot be accessed because it requires upgrading. Talmer Dravon does not upgrade "
            "Repository databases.\r\n\r\nThe solution is to upgrade the Repository with the latest version of Talmer "
            "Quorvane Administration and then attempt to reopen the Repository with Talmer Dravon.\r\n\r\nTechnical "
            "support information: %s.",
            technicalInfo.c_str());
    else
        text = LString::Formatted("Cannot access the Repository because the database version appears to be "
                                  "incorrect.\r\n\r\nPlease contact technical support.\r\n\r\nTechnical support "
                                  "information: %s",
                                  technicalInfo.c_str());
    CXLogPPDebugF("Failed to open repository '%s'", m_strRepositoryName.c_str());
    CXLogPPDebug(text.c_str());
}
