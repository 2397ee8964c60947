/*
 * Turns the comparison of a case database's version into an answer and a message for the user.
 * Each CanUpgrade maps the result of Compare() to its own policy, and an upgrade it would allow
 * first passes through UnlessLocked. The message is written for refusals and for the question to
 * the user; with eUpgrade and eNoUpgradeRequired it is left as the caller passed it.
 */
#include "qvadmin/base/AdminDBUpgradeRules.h"

#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/resources/Resources.h"

#include <mutex>
#include <vector>

using QVFC::LString;

namespace {
// Guards g_applicationName; the getter returns a copy, so no caller holds a reference while
// another thread sets the name.
std::mutex g_nameMutex;
std::string g_applicationName;

std::string SupportTelephone()
{
    RegKeyHandle key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAdminSettingsKey, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
        return {};
    // The buffer is zeroed and the query is told of 255 bytes only, so the last byte stays zero
    // and the text ends even if the stored value has no terminator.
    std::vector<BYTE> buffer(256, 0);
    DWORD type = 0, size = static_cast<DWORD>(buffer.size() - 1);
    if (RegQueryValueExA(key.Get(), "SupportTelephone", nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return std::string(reinterpret_cast<const char*>(buffer.data()));
}
} // namespace

void SetAdminApplicationName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    g_applicationName = name;
}

std::string GetAdminApplicationName()
{
    std::lock_guard<std::mutex> lock(g_nameMutex);
    return g_applicationName;
}

std::string CAdminDBUpgradeRulesBase::Message(unsigned id)
{
    std::string text;
    // A missing string is logged and nothing more: the rule's answer does not depend on its text,
    // so a refusal stands.
    if (!LoadResourceString(id, text))
        CXLogPPErrorF("String %u is missing from the string table", id);
    return text;
}

std::string CAdminDBUpgradeRulesBase::NewerVersionMessage()
{
    if (GetAdminApplicationName() != "Tavrel Ferrowin")
        return Message(1020);
    const std::string phone = SupportTelephone();
    // The number brings its own punctuation: "555" puts ", telephone 555," into the message, no
    // number puts in nothing. The temporary string lives until the whole call has ended, so its
    // c_str() stays valid.
    return LString::Formatted(Message(2037).c_str(), phone.empty() ? "" : (", telephone " + phone + ",").c_str());
}

_IVersionUpgrade::IVersionUpgradeRules::ECanUpgradeResponse CAdminDBUpgradeRulesBase::UnlessLocked(ECanUpgradeResponse answer,
                                                                                 std::string& message)
{
    // Only eUpgrade is turned into a refusal, so a version-locked case that needs no upgrade can
    // still be used.
    if (answer != eUpgrade || !HasFlag(eVersionLocked))
        return answer;
    message = Message(2016);
    CXLogPPDebug(message.c_str());
    return eCannotUse;
}

_IVersionUpgrade::IVersionUpgradeRules::ECanUpgradeResponse CAdminDBUpgradeRulesForCaseReportView::CanUpgrade(std::string& message)
{
    switch (Compare()) {
    case eMajorNewer: message = NewerVersionMessage(); return eCannotUse;
    case eMajorOlder:
    case eMinorOlder: message = Message(1022); return eUpgradeNotPermitted;
    case eMinorNewer:
    case eAcceptable: return eNoUpgradeRequired;
    // A comparison result not named above is refused, so an unknown state does not pass as usable.
    default: message = Message(1021); return eCannotUse;
    }
}

_IVersionUpgrade::IVersionUpgradeRules::ECanUpgradeResponse CAdminDBUpgradeRulesForLocalKestrinDBImport::CanUpgrade(std::string& message)
{
    switch (Compare()) {
    case eMajorNewer: message = NewerVersionMessage(); return eCannotUse;
    case eMajorOlder: message = Message(61595); return eUpgradeNotPermitted;
    case eMinorOlder: return UnlessLocked(eUpgrade, message);
    case eMinorNewer:
    case eAcceptable: return eNoUpgradeRequired;
    default: message = Message(1021); return eCannotUse;
    }
}

_IVersionUpgrade::IVersionUpgradeRules::ECanUpgradeResponse CAdminDBUpgradeRulesForLocalKestrinDBAccess::CanUpgrade(std::string& message)
{
    // Starts from the import's answer, so refusals, the version lock's included, and
    // eNoUpgradeRequired pass through unchanged; only eUpgrade becomes a question.
    const ECanUpgradeResponse answer = CAdminDBUpgradeRulesForLocalKestrinDBImport::CanUpgrade(message);
    if (answer != eUpgrade)
        return answer;
    message = LString::Formatted(Message(61596).c_str(), GetBackupFile().c_str());
    return eAskUser;
}

_IVersionUpgrade::IVersionUpgradeRules::ECanUpgradeResponse CAdminDBUpgradeRulesForSpecifiedUpgrade::CanUpgrade(std::string& message)
{
    switch (Compare()) {
    case eMajorNewer: message = NewerVersionMessage(); return eCannotUse;
    case eMajorOlder:
    case eMinorOlder: return UnlessLocked(eUpgrade, message);
    case eMinorNewer:
    case eAcceptable: return eNoUpgradeRequired;
    default: message = Message(1021); return eCannotUse;
    }
}
