/*
 * Runs database upgrades with the user involved. DoProcess asks the rules, which write their text
 * into m_strMessage, shows that text where the answer calls for it, and only then passes the
 * resource to Upgrade. Upgrade opens the progress window, runs the base class's upgrade under
 * Guarded and closes the window; the progress methods forward to that window in between. The case
 * and repository classes take the same path, but the case one splits the boxes into Refuse, Ask
 * and Inform, and the import variant has a Refuse that throws.
 */
#include "qvadmin/base/AdminUpgradeCallBacks.h"

#include "fileutil/progress/ReportException.h"
#include "fileutil/files/XMessageBox.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/database/CRepositoryDB.h"

using Rules = _IVersionUpgrade::IVersionUpgradeRules;
using KestrinDBUpgradeCallBacks::ICaseDatabaseForUpgrade;

namespace {
constexpr const char* kNotADatabase = "The specified resource is not a valid database and cannot be upgraded.";

// Runs an upgrade; an exception is reported by its kind and answers false.
template <class Run> bool Guarded(Run run)
{
    try {
        return run();
    } catch (const CCXException& e) {
        ReportCXException(e);
    } catch (const std::exception& e) {
        ReportMFCException(e);
    } catch (...) {
        ReportUnknownException();
    }
    // Reached only after a catch: the exception ends here, and the caller gets a plain false and
    // can go on to close its progress window.
    return false;
}
} // namespace

namespace AdminUpgradeUI {

int Show(const std::string& text, unsigned flags)
{
    IUIServices* ui = GetUIServices();
    // Without UI services nothing is shown and the answer is 0. The questions in this code compare
    // with XID_YES, so any other answer counts as no.
    return ui ? ui->MessageBox(text, flags, 0) : 0;
}

void CProgressSide::Open(const std::string& caption)
{
    IUIServices* ui = GetUIServices();
    // Without UI services the pointer is null; Range, Status and Step check for that, so an
    // upgrade can run with no window.
    m_pWindow = ui ? ui->OpenProgressWindow("Cancel", true) : nullptr;
    if (m_pWindow)
        m_pWindow->SetCaption(caption);
}

void CProgressSide::Range(int total)
{
    if (m_pWindow)
        m_pWindow->SetRange(0, total);
}

void CProgressSide::Status(const std::string& text)
{
    if (m_pWindow)
        m_pWindow->SetStatus(text);
}

void CProgressSide::Step(int steps)
{
    if (m_pWindow)
        m_pWindow->Step(steps);
}

} // namespace AdminUpgradeUI

// ---- a case database ----

CAdminKestrinDBUpgradeCallBack_UI::CAdminKestrinDBUpgradeCallBack_UI(std::shared_ptr<Rules> rules)
    : CBaseKestrinDBUpgradeCallBack(std::move(rules))
{
}

bool CAdminKestrinDBUpgradeCallBack_UI::Refuse()
{
    AdminUpgradeUI::Show(m_strMessage, XMB_ICONERROR);
    m_bMessageShown = true;
    return false;
}

bool CAdminKestrinDBUpgradeCallBack_UI::Ask()
{
    if (AdminUpgradeUI::Show(m_strMessage, (XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2)) == XID_YES)
        return true;
    // Set only when the question is declined; a yes leaves the flag as it was.
    m_bMessageShown = true;
    return false;
}

bool CAdminKestrinDBUpgradeCallBack_UI::Inform()
{
    AdminUpgradeUI::Show(m_strMessage, XMB_ICONINFORMATION);
    m_bMessageShown = true;
    return true;
}

bool CAdminKestrinDBUpgradeImportCallBack_UI::Refuse()
{
    // Raises the refusal as an exception carrying m_strMessage. DoProcess and UpgradeIfCase call
    // Refuse outside Guarded, so the exception leaves DoProcess instead of being reported there
    // and turned into false.
    ThrowCXExceptionFn(3, m_strMessage.c_str(), __FILE__, __LINE__, nullptr);
}

bool CAdminKestrinDBUpgradeCallBack_UI::UpgradeIfCase(_IVersionUpgrade::CUpgradableResource* resource)
{
    // A null resource or one of another type gives null here and ends in Refuse.
    if (auto* database = dynamic_cast<ICaseDatabaseForUpgrade*>(resource))
        return Upgrade(database);
    m_strMessage = kNotADatabase;
    CXLOG_REPORT(CXLOG_ERROR, m_strMessage);
    return Refuse();
}

bool CAdminKestrinDBUpgradeCallBack_UI::DoProcess(_IVersionUpgrade::CUpgradableResource* resource)
{
    // Without rules the answer is eUpgradeNotPermitted, so no upgrade starts unless rules allowed
    // it.
    const Rules::ECanUpgradeResponse answer = m_rules ? m_rules->CanUpgrade(m_strMessage) : Rules::eUpgradeNotPermitted;
    switch (answer) {
    case Rules::eUpgradeNotPermitted:
    case Rules::eCannotUse: return Refuse();
    // The order around && matters: the question is settled before the resource is touched, and a
    // no skips the upgrade.
    case Rules::eAskUser: return Ask() && UpgradeIfCase(resource);
    case Rules::eInformUser: return Inform() && UpgradeIfCase(resource);
    // True here means that the database can be used as it is, not that an upgrade ran.
    case Rules::eNoUpgradeRequired: return true;
    // eUpgrade arrives here and starts without a box.
    default: return UpgradeIfCase(resource);
    }
}

bool CAdminKestrinDBUpgradeCallBack_UI::CanContinueOnBackupFailure(const char* error, const char* backupFile)
{
    // The second button, No, is the default, so pressing Enter by habit does not continue without
    // a backup.
    return AdminUpgradeUI::Show(GetBackupFailedMessage(error, backupFile), (XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2)) ==
           XID_YES;
}

bool CAdminKestrinDBUpgradeCallBack_UI::Upgrade(ICaseDatabaseForUpgrade* database)
{
    m_progress.Open("Upgrading database...");
    // The qualified name is needed: a plain Upgrade(database) would call this method again without
    // end. Since Guarded turns exceptions into false, Close() is reached after a failure too.
    const bool ok = Guarded([&] { return CBaseKestrinDBUpgradeCallBack::Upgrade(database); });
    m_progress.Close();
    return ok;
}

void CAdminKestrinDBUpgradeCallBack_UI::StartProgress(const int total)
{
    CBaseKestrinDBUpgradeCallBack::StartProgress(total);
    m_progress.Range(total);
}

void CAdminKestrinDBUpgradeCallBack_UI::SetStatus(const std::string& text)
{
    CBaseKestrinDBUpgradeCallBack::SetStatus(text);
    m_progress.Status(text);
}

void CAdminKestrinDBUpgradeCallBack_UI::StepProgress(int steps)
{
    // Unlike StartProgress and SetStatus, this does not call the base class; the step goes to the
    // window only.
    m_progress.Step(steps);
}

void CAdminKestrinDBUpgradeCallBack_UI::SetSubTaskStatus(const std::string& text)
{
    CBaseKestrinDBUpgradeCallBack::SetSubTaskStatus(text);
    m_progress.Status(text);
}

// ---- the repository database ----

CAdminRepositoryDBUpgradeCallBack_UI::CAdminRepositoryDBUpgradeCallBack_UI(std::shared_ptr<Rules> rules)
    : CBaseRepositoryDBUpgradeCallBack(std::move(rules))
{
}

bool CAdminRepositoryDBUpgradeCallBack_UI::DoProcess(_IVersionUpgrade::CUpgradableResource* resource)
{
    // The same decisions as for a case, but the boxes are shown in place and m_bMessageShown is
    // not touched here.
    const Rules::ECanUpgradeResponse answer = m_rules ? m_rules->CanUpgrade(m_strMessage) : Rules::eUpgradeNotPermitted;
    switch (answer) {
    case Rules::eUpgradeNotPermitted:
    case Rules::eCannotUse: AdminUpgradeUI::Show(m_strMessage, XMB_ICONERROR); return false;
    case Rules::eAskUser:
        if (AdminUpgradeUI::Show(m_strMessage, (XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2)) != XID_YES)
            return false;
        // A yes joins eInformUser and the default at the cast below; a refusal, a no and
        // eNoUpgradeRequired have returned by then.
        break;
    case Rules::eInformUser: AdminUpgradeUI::Show(m_strMessage, XMB_ICONINFORMATION); break;
    case Rules::eNoUpgradeRequired: return true;
    default: break;
    }
    if (auto* database = dynamic_cast<CRepositoryDB*>(resource))
        return Upgrade(database);
    // Replaces any text the rules left, so the log and the box both give the failed cast as the
    // reason.
    m_strMessage = kNotADatabase;
    CXLOG_REPORT(CXLOG_ERROR, m_strMessage);
    AdminUpgradeUI::Show(m_strMessage, XMB_ICONERROR);
    return false;
}

bool CAdminRepositoryDBUpgradeCallBack_UI::CanContinueOnBackupFailure(const char* error, const char* backupFile)
{
    // Only an explicit yes continues without a backup; having no UI services to ask through counts
    // as no.
    return AdminUpgradeUI::Show(GetBackupFailedMessage(error, backupFile), (XMB_YESNO | XMB_ICONQUESTION | XMB_DEFBUTTON2)) ==
           XID_YES;
}

bool CAdminRepositoryDBUpgradeCallBack_UI::Upgrade(IRepositoryDB* database)
{
    m_progress.Open("Upgrading database...");
    // As with a case, a failure by exception has been reported by the time false comes back, and
    // the window is closed before the result is returned.
    const bool ok = Guarded([&] { return CBaseRepositoryDBUpgradeCallBack::Upgrade(database); });
    m_progress.Close();
    return ok;
}

void CAdminRepositoryDBUpgradeCallBack_UI::StartProgress(const int total)
{
    CBaseRepositoryDBUpgradeCallBack::StartProgress(total);
    m_progress.Range(total);
}

void CAdminRepositoryDBUpgradeCallBack_UI::SetStatus(const std::string& text)
{
    CBaseRepositoryDBUpgradeCallBack::SetStatus(text);
    m_progress.Status(text);
}

void CAdminRepositoryDBUpgradeCallBack_UI::StepProgress(int steps)
{
    m_progress.Step(steps);
}

void CAdminRepositoryDBUpgradeCallBack_UI::SetSubTaskStatus(const std::string& text)
{
    CBaseRepositoryDBUpgradeCallBack::SetSubTaskStatus(text);
    // Goes to the same window status as the text of SetStatus, so the later of the two calls is
    // the one seen.
    m_progress.Status(text);
}
