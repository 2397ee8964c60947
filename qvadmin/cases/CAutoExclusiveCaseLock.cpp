/*
 * Takes one case for the administrator and gives it back. Lock looks up the user, asks the
 * repository for exclusive use and then hands the case to the document's lease thread; Unlock
 * deals with the lease thread first and the repository second. m_bLocked records what was obtained
 * and decides whether Unlock has anything to do. The document is a plain pointer that is used
 * again on release, so it must outlive a held lock.
 */
#include "qvadmin/cases/CAutoExclusiveCaseLock.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/objects/LBGThread.h"

using QVFC::TPtr;

namespace {

// The string's first "%s" replaced by the name; the name never acts as a format.
std::string WithName(unsigned stringId, const std::string& name)
{
    std::string text = AdminString(stringId);
    const size_t at = text.find("%s");
    // A text without the placeholder is returned unchanged, without the name.
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

} // namespace

CAutoExclusiveCaseLock::CAutoExclusiveCaseLock(CAdminDoc* doc, TPtr<QVDB::ICase> theCase)
    : m_pDoc(doc), m_pCase(std::move(theCase))
{
}

CAutoExclusiveCaseLock::~CAutoExclusiveCaseLock()
{
    try {
        Unlock();
    } catch (...) {
        // A repository failure during the release must not leave the destructor; the lease
        // runs out on its own within 30 seconds.
        CXLOG_REPORT(CXLOG_ERROR, "Unlock Failed");
    }
    m_pCase.Reset();
    m_pUser.Reset();
}

bool CAutoExclusiveCaseLock::Lock(bool report)
{
    // Locks do not nest: a second call asks the repository for nothing more, and one successful
    // Unlock ends the lock.
    if (m_bLocked) {
        CXLOG_REPORT(CXLOG_ERROR, "CAutoExclusiveCaseLock is already locked");
        return true;
    }
    if (!m_pCase) {
        CXLOG_REPORT(CXLOG_ERROR, "CAutoExclusiveCaseLock does not have valid case for locking");
        return false;
    }
    TPtr<QVDB::IUserFactory> users = m_pDoc ? m_pDoc->GetUserFactory() : TPtr<QVDB::IUserFactory>();
    // Without a document there is no factory and so no user, which means that m_pDoc is not null
    // past the check below.
    m_pUser = users ? users->FindByUID(m_pDoc->m_adminUserId) : TPtr<QVDB::IUser>();
    if (!m_pUser) {
        CXLOG_REPORT(CXLOG_ERROR, "CAutoExclusiveCaseLock is unable to acquire admin user for locking");
        return false;
    }
    try {
        CXLogPPInfo("Attempt Lock Now");
        // Set before the lease thread is told, so that an exception from OpenCase still leaves the
        // lock to be released by Unlock. An exception from the repository call itself leaves it
        // false.
        m_bLocked = m_pUser->LockCaseExclusive(m_pCase->GetIdent());
        if (m_bLocked) {
            LBGThread* thread = m_pDoc->GetLeaseThread();
            if (thread && thread->IsRunning())
                thread->OpenCase(m_pCase, m_pUser);
        }
    } catch (...) {
        CXLOG_REPORT(CXLOG_ERROR, "Exclusive Lock to case - Unknown exception.");
    }
    // Also reached after an exception caught above, not just after a plain refusal.
    if (!m_bLocked && report)
        ShowRefusal();
    CXLogPPInfoF("Lock Status: %d", m_bLocked ? 1 : 0);
    return m_bLocked;
}

bool CAutoExclusiveCaseLock::Unlock()
{
    if (!m_bLocked) {
        CXLogPPInfo("Unlock called when not locked");
        return false;
    }
    if (!m_pCase) {
        CXLOG_REPORT(CXLOG_ERROR, "CAutoExclusiveCaseLock does not have valid case for unlocking");
        return m_bLocked;
    }
    if (!m_pUser) {
        CXLOG_REPORT(CXLOG_ERROR, "CAutoExclusiveCaseLock does not have valid user for unlocking");
        return m_bLocked;
    }
    CXLogPPInfo("Release Thread");
    LBGThread* thread = m_pDoc ? m_pDoc->GetLeaseThread() : nullptr;
    // The lease thread lets go first, so that it does not go on refreshing a lease whose row is
    // being removed.
    if (thread && thread->IsRunning())
        thread->CloseCase(m_pCase, m_pUser);
    CXLogPPInfo("Release Lock");
    // A failed reset keeps m_bLocked true, so a later Unlock, at the latest the destructor's,
    // tries again.
    m_bLocked = !m_pCase->ResetUserFlags(m_pDoc->m_adminUserId, 0);
    if (m_bLocked)
        CXLOG_REPORT(CXLOG_ERROR, "Unlock Failed");
    return m_bLocked;
}

std::string CAutoExclusiveCaseLock::RefusalText(const std::string& caseName, const std::vector<QVDB::SUserEntry>& open,
                                                const std::vector<QVDB::SUserEntry>& offline,
                                                const std::vector<QVDB::SUserEntry>& exclusive)
{
    std::string text;
    if (open.empty() && offline.empty() && exclusive.empty()) {
        text = WithName(AdminIds::kStrCaseBeingAccessed, caseName);
    } else {
        // The listing order: open, offline, exclusive; a user may be named more than once.
        std::string names;
        for (const auto* list : {&open, &offline, &exclusive})
            for (const QVDB::SUserEntry& user : *list)
                names += std::string(user.m_strName) + "\r\n";
        // Open or exclusive users outweigh offline ones: with u1 open and u2 offline the text is
        // kStrCaseAccessedBy followed by both names. Offline users alone select
        // kStrCaseOfflineFor.
        if (!open.empty() || !exclusive.empty())
            text = WithName(AdminIds::kStrCaseAccessedBy, caseName);
        else
            text = WithName(AdminIds::kStrCaseOfflineFor, caseName);
        text += names;
    }
    return text + "\r\n" + AdminString(AdminIds::kStrCaseAvailableHint);
}

// The users are listed by three separate calls after the refusal, so the holder may have left by
// then and all three lists may be empty; RefusalText has a text for that.
void CAutoExclusiveCaseLock::ShowRefusal()
{
    std::vector<QVDB::SUserEntry> open, offline, exclusive;
    m_pCase->GetUsers(open, QVDB::ICase::kUserOpen);
    m_pCase->GetUsers(offline, QVDB::ICase::kUserOffline);
    m_pCase->GetUsers(exclusive, QVDB::ICase::kUserExclusive);
    const std::string text = RefusalText(std::string(m_pCase->GetName()), open, offline, exclusive);
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(text, XMB_OK, 0);
    else
        CXLogPPWarn(text.c_str());
}
