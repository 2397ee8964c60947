/*
 * Decides whether a case database of another version may be opened, must be upgraded or is
 * refused, and starts the upgrade. DoProcess of a call-back asks its rules for an answer, then
 * refuses, lets the database open as it is or goes through UpgradeResource to Upgrade, which hands
 * over to the database's own upgrader. The rules classes differ in which states block an upgrade
 * and in whether the user has to be asked. The text explaining an answer travels back through the
 * string parameter into the call-back's message.
 */
#include "kestrindb/core/KestrinDBUpgradeCallBacks.h"

#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"

#include <filesystem>

using QVFC::LString;
using Rules = _IVersionUpgrade::IVersionUpgradeRules;

namespace KestrinDBUpgradeCallBacks {

namespace {
// A missing string is logged and does not stop the caller, which goes on with the text as it
// stands.
std::string StringOf(unsigned id)
{
    std::string text;
    if (!LoadResourceString(id, text))
        CXLogPPErrorF("String %u is missing from the string table", id);
    return text;
}

// The bare value 4 is treated just like eAcceptable.
bool OpensAsItIs(Rules::EVersionCompare compare)
{
    return compare == 4 || compare == Rules::eAcceptable;
}
} // namespace

// ---- rules ----

CBaseKestrinDBUpgradeRules::CBaseKestrinDBUpgradeRules() : CDBUpgradeRules(Rules::eBackupFirst) {}

// Only the two older comparisons have a sentence of their own; with another one the error is
// logged and the prompt is still built, without that sentence.
void CBaseKestrinDBUpgradeRules::GetRequiresPromptText(EVersionCompare compare, std::string& text)
{
    std::string sentence;
    if (compare == eMajorOlder)
        sentence = "After upgrading the case, only current versions of " + m_strProductName +
                   " will be able to open the case.";
    else if (compare == eMinorOlder)
        sentence = "After upgrading the case, all users who could access the case previously will continue to have "
                   "access.";
    else
        CXLOG_REPORT(CXLOG_ERROR, "Upgrade action should have more specific text/result");
    text = LString::Formatted(
        "%sYou are opening a case created with an earlier version of %s. %s will create a backup and upgrade the "
        "case.\r\n\r\n%s\r\n\r\nRepairs may be required to the case during the upgrade, which can lengthen the "
        "typical duration of the upgrade process.\r\n\r\nClick Yes to view a summary of the repairs before starting "
        "the upgrade process. Click No to directly start the upgrade process. Click Cancel to abort the upgrade "
        "process.\r\n\r\n",
        "", m_strProductName.c_str(), m_strProductName.c_str(), sentence.c_str());
}

// The first match decides. The flags count only for an older case, and a version lock outranks
// other users, who outrank remote access: a case both locked and in use gets string 1035, not
// 1023. An older case with none of the flags gets 1022.
void CBaseKestrinDBUpgradeRules::GetNotGonnaHappenPromptText(EVersionCompare compare, std::string& text)
{
    unsigned id;
    if (compare == eMajorNewer)
        id = 1020;
    else if (compare != eMajorOlder && compare != eMinorOlder)
        id = 1021;
    else if (HasFlag(eVersionLocked))
        id = 1035;
    else if (HasFlag(eOtherUsers))
        id = 1023;
    else if (HasFlag(eRemoteAccess))
        id = 1024;
    else
        id = 1022;
    text = StringOf(id);
}

Rules::ECanUpgradeResponse CBaseKestrinDBUpgradeRules::Refuse(EVersionCompare compare, std::string& text)
{
    GetNotGonnaHappenPromptText(compare, text);
    return eCannotUse;
}

// Answers true when one of the three flags forbids a major upgrade, with the reason logged and the
// user's text filled in. The text is left alone when the answer is false.
bool CBaseKestrinDBUpgradeRules::MajorUpgradeBlocked(std::string& text)
{
    if (HasFlag(eVersionLocked))
        CXLOG_REPORT(CXLOG_ERROR, "Cannot open the online case database for major upgrade - it is version locked");
    else if (HasFlag(eOtherUsers))
        CXLOG_REPORT(CXLOG_ERROR,
                     "Cannot open the online case database for major upgrade - another user has it open ");
    else if (HasFlag(eRemoteAccess))
        CXLOG_REPORT(CXLOG_ERROR,
                     "Cannot open the online case database for major upgrade - it is being accessed remotely");
    else
        return false;
    Refuse(eMajorOlder, text);
    return true;
}

Rules::ECanUpgradeResponse CDBUpgradeRulesForPrimaryClients::GetUpgradeResponse(EVersionCompare compare,
                                                                                std::string& text)
{
    switch (compare) {
    case eMajorOlder:
        if (MajorUpgradeBlocked(text))
            return eCannotUse;
        GetRequiresPromptText(compare, text);
        return eAskUser;
    // A minor upgrade runs without a question and, unlike a major one, is not stopped by other
    // users having the case open.
    case eMinorOlder:
        if (HasFlag(eVersionLocked)) {
            CXLOG_REPORT(CXLOG_ERROR, "Cannot open the online case database for minor upgrade - it is version locked");
            return Refuse(compare, text);
        }
        if (HasFlag(eRemoteAccess)) {
            CXLOG_REPORT(CXLOG_ERROR,
                         "Cannot open the online case database for minor upgrade - it is being accessed remotely");
            return Refuse(compare, text);
        }
        return eUpgrade;
    case eMinorNewer:
    case eAcceptable: return eNoUpgradeRequired;
    // What is left, such as a case of a newer major version, is refused unless the comparison is
    // 4.
    default: return compare == 4 ? eNoUpgradeRequired : Refuse(compare, text);
    }
}

CDBUpgradeRulesForDravonClients::CDBUpgradeRulesForDravonClients(std::shared_ptr<SCaseDescriptor> descriptor)
{
    m_context = std::move(descriptor);
}

// Takes the primary clients' decision but turns the question into a plain upgrade, so an older
// major version is upgraded without asking. Refusals pass through unchanged, and the prompt text
// already written stays in place.
Rules::ECanUpgradeResponse CDBUpgradeRulesForDravonClients::GetUpgradeResponse(EVersionCompare compare,
                                                                               std::string& text)
{
    const ECanUpgradeResponse answer = CDBUpgradeRulesForPrimaryClients::GetUpgradeResponse(compare, text);
    return answer == eAskUser ? eUpgrade : answer;
}

void CDBUpgradeRulesForDravonClients::SetBackupFile(const std::string& path)
{
    SCaseDescriptor* descriptor = Descriptor();
    // Without a descriptor there is no case name to work out, so the path is used as given.
    if (!descriptor) {
        CDBUpgradeRules::SetBackupFile(path);
        return;
    }
    // A descriptor that already has a name and is set to use its path keeps both, and no backup
    // file is set here.
    if (!descriptor->name.empty() && descriptor->usePath)
        return;
    // For a path ending in Smith.db the name becomes Smith.db inside the cases folder when the
    // descriptor is in the case locations, and otherwise just Smith, without folder or extension.
    // The base rules and the descriptor receive the same name.
    const std::filesystem::path p(path);
    const std::string name =
        descriptor->inCaseLocations ? (std::filesystem::path(descriptor->casesFolder) / p.filename()).string()
                                    : p.stem().string();
    CDBUpgradeRules::SetBackupFile(name);
    descriptor->name = name;
}

void CDBUpgradeRulesForDravonClients::GetRequiresPromptText(EVersionCompare, std::string& text)
{
    text = LString::Formatted("%sYou are opening a case created with an earlier version of %s.\r\nTalmer Dravon will "
                              "create and upgrade a backup copy.\r\nThe original case will be unchanged.\r\n\r\nDo you "
                              "want to continue?",
                              "", m_strProductName.c_str());
}

void CDBUpgradeRulesForDravonClients::GetNotGonnaHappenPromptText(EVersionCompare compare, std::string& text)
{
    if (compare == eMajorNewer)
        text = StringOf(1025);
    else
        CDBUpgradeRulesForPrimaryClients::GetNotGonnaHappenPromptText(compare, text);
}

// Differs from the primary rules in three ways: a newer minor version is upgraded too, remote
// access does not block a minor upgrade, and a major upgrade skips the question when the silent
// setting is not 0.
Rules::ECanUpgradeResponse CDBUpgradeRulesForValidation::GetUpgradeResponse(EVersionCompare compare, std::string& text)
{
    switch (compare) {
    case eMajorNewer: text = StringOf(1020); return eCannotUse;
    case eMajorOlder:
        if (MajorUpgradeBlocked(text))
            return eCannotUse;
        return m_nSilentMajorUpgrade != 0 ? eUpgrade : eAskUser;
    case eMinorOlder:
    case eMinorNewer:
        if (HasFlag(eVersionLocked)) {
            CXLOG_REPORT(CXLOG_ERROR, "Cannot open the online case database for minor upgrade - it is version locked");
            // The refusal text depends on the direction: a locked older minor version gets string
            // 1035, while a newer one gets 1021 because the flags are not looked at for it.
            return Refuse(compare, text);
        }
        return eUpgrade;
    default: return OpensAsItIs(compare) ? eNoUpgradeRequired : Refuse(compare, text);
    }
}

// ---- call-backs ----

CBaseKestrinDBUpgradeCallBack::CBaseKestrinDBUpgradeCallBack(
    std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules)
    : IDatabaseUpgradeCallBack(std::move(rules))
{
}

bool CBaseKestrinDBUpgradeCallBack::Upgrade(ICaseDatabaseForUpgrade* database)
{
    CXLogPPDebug("CBaseKestrinDBUpgradeCallBack::Upgrade(ICaseDatabaseForUpgrade*)");
    unsigned long major = 0, minor = 0;
    // Without rules or a readable version the upgrade goes on from version 0.0 instead of failing.
    if (!m_rules || !m_rules->GetVersion(major, minor)) {
        CXLOG_REPORT(CXLOG_WARN, "Unable to glean version info - attempting all upgrade actions.");
        major = minor = 0;
    }
    bool flag = false;
    // The descriptor exists only with the Dravon rules; with other rules, or none, the cast gives
    // null and the flag stays false.
    if (auto* dravon = dynamic_cast<CDBUpgradeRulesForDravonClients*>(m_rules.get())) {
        if (SCaseDescriptor* descriptor = dravon->Descriptor()) {
            flag = descriptor->mode == 1;
            // A database opened from a copy is given the descriptor's path, and this has to happen
            // before the upgrader runs.
            if (database->IsOpenedFromCopy())
                database->SetOpenedFromPath(descriptor->path);
        }
    }
    const bool ok = database->RunUpgrader(this, this, flag, static_cast<unsigned>(major), static_cast<unsigned>(minor),
                                          &m_strMessage);
    if (!ok)
        CXLOG_REPORT(CXLOG_ERROR, "Failed to upgrade case database");
    return ok;
}

// The cast also gives null for a null resource, which then ends in the same message as a resource
// of the wrong type.
bool CBaseKestrinDBUpgradeCallBack::UpgradeResource(_IVersionUpgrade::CUpgradableResource* resource)
{
    if (auto* database = dynamic_cast<ICaseDatabaseForUpgrade*>(resource))
        return Upgrade(database);
    m_strMessage = "The specified resource is not a valid database and cannot be upgraded.";
    CXLOG_REPORT(CXLOG_ERROR, m_strMessage);
    return false;
}

CKestrinDBUpgradeCallBack_ForValidation::CKestrinDBUpgradeCallBack_ForValidation(int silentMajorUpgrade)
    : CBaseKestrinDBUpgradeCallBack(std::make_shared<CDBUpgradeRulesForValidation>(silentMajorUpgrade))
{
}

bool CKestrinDBUpgradeCallBack_ForValidation::DoProcess(_IVersionUpgrade::CUpgradableResource* resource)
{
    const Rules::EVersionCompare compare = m_rules->Compare();
    m_nLastCompare = compare;
    const Rules::ECanUpgradeResponse answer = m_rules->GetUpgradeResponse(compare, m_strMessage);
    // Kept before the switch because false can mean a refusal, an open question or a failed
    // upgrade; the stored answer tells them apart.
    m_nLastAnswer = answer;
    switch (answer) {
    case Rules::eUpgradeNotPermitted:
    case Rules::eCannotUse: CXLOG_REPORT(CXLOG_ERROR, m_strMessage); return false;
    case Rules::eAskUser:
    // Nobody is asked here: a case that needs the user's consent is reported and left without an
    // upgrade.
    case Rules::eInformUser: CXLogPPInfo(m_strMessage.c_str()); return false;
    case Rules::eNoUpgradeRequired: return true;
    default: return UpgradeResource(resource);
    }
}

bool CKestrinDBUpgradeCallBack_NoUI::DoProcess(_IVersionUpgrade::CUpgradableResource* resource)
{
    // Missing rules count as an upgrade that is not permitted, so nothing is upgraded without a
    // decision.
    const Rules::ECanUpgradeResponse answer = m_rules ? m_rules->CanUpgrade(m_strMessage) : Rules::eUpgradeNotPermitted;
    m_nLastAnswer = answer;
    switch (answer) {
    case Rules::eUpgradeNotPermitted:
    case Rules::eCannotUse: CXLOG_REPORT(CXLOG_ERROR, m_strMessage); return false;
    case Rules::eNoUpgradeRequired: return true;
    case Rules::eAskUser:
    // With no user to ask, the question is logged as a warning and taken as a yes, where the
    // validation call-back would stop.
    case Rules::eInformUser: CXLOG_REPORT(CXLOG_WARN, m_strMessage); return UpgradeResource(resource);
    default: return UpgradeResource(resource);
    }
}

} // namespace KestrinDBUpgradeCallBacks
