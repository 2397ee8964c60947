/*
 * Upgrades case databases one after another without asking the user anything, and records how each
 * one ended. SetCase names the case, then DoProcess asks the rules and either records a refusal or
 * passes the database to Upgrade, which runs the base class's upgrade and records success or
 * failure. m_strMessage carries the reason for a failure into that record, and m_strCaseName fills
 * its title. AcquireLock and ReleaseLock are a pair on the same case: the first saves the state
 * that the second puts back.
 */
#include "qvadmin/cases/CKestrinDBSpecifiedUpgradeCallBack_UI.h"

#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

using QVFC::LString;
using Rules = _IVersionUpgrade::IVersionUpgradeRules;
using ProcInfoMgmt::CDetailedProcessInformation;

namespace {
constexpr const char* kNotUpgraded = "The case named %s was not upgraded.";
constexpr const char* kUnknownError = "Unknown error.";
} // namespace

CKestrinDBSpecifiedUpgradeCallBack_UI::CKestrinDBSpecifiedUpgradeCallBack_UI(std::shared_ptr<Rules> rules,
                                                                             ProcInfoMgmt::IProcessInformationMgr* results,
                                                                             int administrator)
    : CBaseKestrinDBUpgradeCallBack(std::move(rules)), m_pResults(results), m_nAdministrator(administrator)
{
}

void CKestrinDBSpecifiedUpgradeCallBack_UI::BeginCases(int count)
{
    // A later call keeps the window and the range of the first, so its count has no effect.
    if (m_progress.Window())
        return;
    m_progress.Open("Upgrading case databases...");
    m_progress.Range(count);
}

void CKestrinDBSpecifiedUpgradeCallBack_UI::SetCase(const std::string& name, const QVFC::TPtr<QVDB::ICase>& theCase)
{
    m_strCaseName = name;
    m_pCase = theCase;
    // Upgrade appends this note to the success entry, so one left by the previous case must not
    // survive into this one.
    m_strSecondText.clear();
    m_progress.Status(name);
}

void CKestrinDBSpecifiedUpgradeCallBack_UI::Record(const char* title, uint32_t type, const std::string& detail)
{
    if (!m_pResults)
        return;
    const CDetailedProcessInformation entry(LString::Formatted(title, m_strCaseName.c_str()), type, detail);
    m_pResults->Add(&entry);
}

bool CKestrinDBSpecifiedUpgradeCallBack_UI::DoProcess(_IVersionUpgrade::CUpgradableResource* resource)
{
    // Without rules the answer is a refusal, so a missing rules object cannot lead to an upgrade.
    const Rules::ECanUpgradeResponse answer = m_rules ? m_rules->CanUpgrade(m_strMessage) : Rules::eUpgradeNotPermitted;
    switch (answer) {
    case Rules::eUpgradeNotPermitted:
    case Rules::eCannotUse:
        Record(kNotUpgraded, ProcInfoMgmt::eWarning, m_strMessage);
        CXLogPPDebug(m_strMessage.c_str());
        return false;
    // Answers that need a prompt count as refusals here, because a run over several cases must not
    // stop to wait for someone.
    case Rules::eAskUser:
    case Rules::eInformUser:
        CXLOG_REPORT(CXLOG_ERROR, "This is a multi case process - we should not be stopping to prompt");
        Record(kNotUpgraded, ProcInfoMgmt::eWarning, m_strMessage);
        return false;
    // The title says "not upgraded", but the result is true: a case already at the expected
    // version is no failure.
    case Rules::eNoUpgradeRequired:
        Record(kNotUpgraded, ProcInfoMgmt::eInformation, "The version of this case already matches the expected version.");
        CXLogPPDebug("The version of this case already matches the expected version.");
        return true;
    // Any other answer lets the upgrade go ahead.
    default: break;
    }
    if (auto* database = dynamic_cast<KestrinDBUpgradeCallBacks::ICaseDatabaseForUpgrade*>(resource))
        return Upgrade(database);
    m_strMessage = "The specified resource is not a valid database and cannot be upgraded.";
    CXLOG_REPORT(CXLOG_ERROR, m_strMessage);
    Record(kNotUpgraded, ProcInfoMgmt::eWarning, m_strMessage);
    return false;
}

// Exceptions end here as a false result with their text in m_strMessage, so the caller can go on
// to the next case and this one still gets its single entry.
bool CKestrinDBSpecifiedUpgradeCallBack_UI::Upgrade(KestrinDBUpgradeCallBacks::ICaseDatabaseForUpgrade* database)
{
    bool ok = false;
    try {
        ok = CBaseKestrinDBUpgradeCallBack::Upgrade(database);
    } catch (const CCXException& e) {
        LogCXException(e, __FILE__, __LINE__);
        m_strMessage = e.Text();
    } catch (const std::exception& e) {
        const std::string text = e.what();
        m_strMessage = text.empty() ? kUnknownError : text;
    } catch (...) {
        LogUnknownException(__FILE__, __LINE__);
        m_strMessage = kUnknownError;
    }
    if (ok) {
        // With a note the detail has three lines: this sentence, the backup path and the note.
        std::string detail = "A backup of the original database has been stored at the following location:\r\n" +
                             GetBackupFile();
        if (!m_strSecondText.empty())
            detail += "\r\n" + m_strSecondText;
        Record("The case named %s has been successfully upgraded.", ProcInfoMgmt::eInformation, detail);
    } else {
        Record("The case named %s has failed to upgrade.", ProcInfoMgmt::eError, m_strMessage);
    }
    return ok;
}

bool CKestrinDBSpecifiedUpgradeCallBack_UI::CanContinueOnBackupFailure(const char* error, const char*)
{
    CXLogPPError((std::string("Backup failure: ") + (error ? error : "")).c_str());
    return false;
}

// Without a case there is nothing to lock and both lock methods answer true. Otherwise only result
// 0 counts as locked, and 2 means another user is active.
bool CKestrinDBSpecifiedUpgradeCallBack_UI::AcquireLock()
{
    m_bLocked = false;
    if (!m_pCase)
        return true;
    const QVFC::LIdent admin(m_nAdministrator);
    unsigned long previous = 0;
    CXLogPPInfo("Attempting case lock ->");
    const int result = m_pCase->SetUserFlagsIfNoOtherActive(admin, QVDB::ICase::kUserExclusive, previous);
    if (result == 2) {
        CXLogPPInfo("At least 1 active user");
        m_strMessage = "This case has been locked by some other user, Please try again in a few moments";
        CXLogPPInfo(m_strMessage.c_str());
        return false;
    }
    if (result != 0)
        return false;
    // Set only after success, so ReleaseLock cannot overwrite the administrator's state when no
    // lock was taken.
    m_bLocked = true;
    m_nPreviousState = previous;
    return true;
}

bool CKestrinDBSpecifiedUpgradeCallBack_UI::ReleaseLock()
{
    if (!m_pCase)
        return true;
    if (!m_bLocked)
        return false;
    // Cleared before the state is written, so a second release returns false instead of writing
    // again.
    m_bLocked = false;
    const QVFC::LIdent admin(m_nAdministrator);
    // The administrator gets back the state held before the lock; without a row before, the
    // row the lock made goes.
    return m_nPreviousState != 0 ? m_pCase->SetUserFlags(admin, m_nPreviousState) : m_pCase->ResetUserFlags(admin, 0);
}

void CKestrinDBSpecifiedUpgradeCallBack_UI::StepProgress(int steps)
{
    m_progress.Step(steps);
}

void CKestrinDBSpecifiedUpgradeCallBack_UI::SetSubTaskStatus(const std::string& text)
{
    CBaseKestrinDBUpgradeCallBack::SetSubTaskStatus(text);
    m_progress.Status(m_strCaseName + " : " + text);
}
