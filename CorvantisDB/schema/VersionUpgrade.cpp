#include "CorvantisDB/schema/VersionUpgrade.h"

#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"

namespace _IVersionUpgrade {

bool CUpgradableResource::IsVersionAtLeast(unsigned major, unsigned minor) const
{
    if (m_nMajor != major)
        return m_nMajor > major;
    return m_nMinor >= minor;
}

IVersionUpgradeRules::IVersionUpgradeRules(uint32_t flags) : m_nFlags(flags), m_nDefaultFlags(flags) {}

IVersionUpgradeRules::ECanUpgradeResponse IVersionUpgradeRules::CanUpgrade(std::string& message)
{
    return GetUpgradeResponse(Compare(), message);
}

void IVersionUpgradeRules::SetVersion(unsigned long major, unsigned long minor)
{
    m_nMajorVersion = static_cast<uint32_t>(major);
    m_nMinorVersion = static_cast<uint32_t>(minor);
    CXLogPPDebugF("m_nMajorVersion: %lu  m_nMinorVersion: %lu", major, minor);
}

bool IVersionUpgradeRules::GetVersion(unsigned long& major, unsigned long& minor) const
{
    major = m_nMajorVersion;
    minor = m_nMinorVersion;
    if (m_nMajorVersion != 0)
        return true;
    CXLOG_REPORT(CXLOG_ERROR, "Request for db version info is not valid");
    return false;
}

void IVersionUpgradeRules::SetExpectedVersion(unsigned long major, unsigned long minor, unsigned long upperMajorBound,
                                              unsigned long lowerMajorBound)
{
    m_nExpectedMajorVersion = static_cast<uint32_t>(major);
    m_nExpectedMinorVersion = static_cast<uint32_t>(minor);
    m_nUpperMajorBound = static_cast<uint32_t>(upperMajorBound);
    m_nLowerMajorBound = static_cast<uint32_t>(lowerMajorBound);
    CXLogPPDebugF("m_nExpectedMajorVersion: %lu  m_nExpectedMinorVersion: %lu", major, minor);
}

bool IVersionUpgradeRules::GetExpectedVersion(unsigned long& major, unsigned long& minor, unsigned long* upperMajorBound,
                                              unsigned long* lowerMajorBound) const
{
    major = m_nExpectedMajorVersion;
    minor = m_nExpectedMinorVersion;
    if (m_nExpectedMajorVersion == 0) {
        CXLOG_REPORT(CXLOG_ERROR, "Request for expected version info is not valid");
        return false;
    }
    if (upperMajorBound)
        *upperMajorBound = m_nUpperMajorBound;
    if (lowerMajorBound)
        *lowerMajorBound = m_nLowerMajorBound;
    return true;
}

IVersionUpgradeRules::EVersionCompare IVersionUpgradeRules::Compare() const
{
    if (m_nMajorVersion > m_nExpectedMajorVersion)
        return m_nUpperMajorBound < m_nMajorVersion ? eMajorNewer : eAcceptable;
    if (m_nMajorVersion < m_nExpectedMajorVersion)
        return m_nMajorVersion < m_nLowerMajorBound ? eMajorOlder : eAcceptable;
    if (m_nMinorVersion > m_nExpectedMinorVersion)
        return eMinorNewer;
    if (m_nMinorVersion < m_nExpectedMinorVersion)
        return eMinorOlder;
    return eAcceptable;
}

void IVersionUpgradeRules::SetFlag(uint32_t mask, bool on)
{
    if (on)
        m_nFlags |= mask;
    else
        m_nFlags &= ~mask;
}

std::string IVersionUpgradeCallback::GetBackupFailedMessage(const char* error, const char* name)
{
    const QVFC::LString suffix = name ? QVFC::LString::Formatted(" [%s]", name) : QVFC::LString();
    return QVFC::LString::Formatted("The backup operation has failed: %s\r\n\nProceeding without a backup means you "
                                    "will be unable to recover the previous version of this resource%s.\r\n\nWould "
                                    "you like to proceed?",
                                    error ? error : "Unknown error", suffix.c_str());
}

bool IVersionUpgradeCallback::Process(CUpgradableResource* resource, unsigned major, unsigned minor,
                                      unsigned expectedMajor, unsigned expectedMinor, const char* backupFile,
                                      unsigned upperMajorBound, unsigned lowerMajorBound)
{
    if (m_rules) {
        m_rules->SetVersion(major, minor);
        m_rules->SetExpectedVersion(expectedMajor, expectedMinor, upperMajorBound, lowerMajorBound);
        m_rules->SetBackupFile(backupFile ? backupFile : "");
    }
    m_strMessage.clear();
    return DoProcess(resource);
}

} // namespace _IVersionUpgrade

void IDatabaseUpgradeCallBack::StartProgress(const int)
{
    CXLogPPDebug("Begin");
}

void IDatabaseUpgradeCallBack::FinishProgress()
{
    CXLogPPDebug("Done");
}

void IDatabaseUpgradeCallBack::SetStatus(const std::string& text)
{
    CXLogPPDebug(text.c_str());
}

void IDatabaseUpgradeCallBack::SetSubTaskStatus(const std::string& text)
{
    CXLogPPDebug(text.c_str());
}

bool IDatabaseUpgradeCallBackDefault::DoProcess(_IVersionUpgrade::CUpgradableResource*)
{
    if (m_rules && m_rules->CanUpgrade(m_strMessage) == _IVersionUpgrade::IVersionUpgradeRules::eNoUpgradeRequired) {
        CXLogPPDebug(("Upgrade not required: " + m_strMessage).c_str());
        return true;
    }
    CXLOG_REPORT(CXLOG_ERROR, m_strMessage);
    return false;
}

std::string CDBUpgradeRules::GetVersionInfoText()
{
    return QVFC::LString::Formatted("Technical support information: The expected database version is (%d.%d). The "
                                    "database version that needs to be upgraded is (%d.%d).",
                                    static_cast<int>(m_nExpectedMajorVersion), static_cast<int>(m_nExpectedMinorVersion),
                                    static_cast<int>(m_nMajorVersion), static_cast<int>(m_nMinorVersion));
}

CDBUpgradeRules::ECanUpgradeResponse CDBUpgradeRules::GetUpgradeResponse(EVersionCompare, std::string& message)
{
    // The rules' own comparison decides; the argument is not consulted.
    if (Compare() >= 4)
        return eNoUpgradeRequired;
    message = QVFC::LString::Formatted(
        "An upgrade cannot be performed for the specified database. Upgrade actions are not permitted in the current "
        "context.\r\n%s",
        "The specified database requires an upgrade which is not permitted in the current context.\r\nThis issue may "
        "typically be resolved by accessing the database with the primary client application.");
    CXLOG_REPORT(CXLOG_ERROR, message);
    return eUpgradeNotPermitted;
}
