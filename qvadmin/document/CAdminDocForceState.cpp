// The force-state commands of the document (a user's open and offline marks in cases, set or
// cleared by hand), the activation of users, the role setters and the selection of an entity.
#include "qvadmin/document/CAdminDoc.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CAdminDocBulk.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbException.h"

#include <memory>

using AdminBulk::CCommandSpan;
using AdminBulk::SWalk;
using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Separate bits, so a command that passes one leaves the other out of its request: forcing offline
// passes 4 and does not name the open bit 1.
constexpr uint32_t kOpen = 1, kOffline = 4;
constexpr bool kAfter = false;

// The user-side marks: a false answer is logged, not listed.
bool UserMark(QVDB::IUser& user, const CEntity& item, uint32_t flags, bool set)
{
    // The item is the case here and the user stays fixed; CaseMark below has them the other way
    // round. Neither helper catches anything, so an exception passes through to the walk that
    // called it.
    const bool done = set ? user.SetCaseFlags(item.m_id, flags) : user.ResetCaseFlags(item.m_id, flags);
    if (!done)
        CXLogPPWarnF("The state of case %s was not changed", item.m_strName.c_str());
    // Of the callers, ForceCasesOnline alone acts on this answer; the open, close and offline
    // commands drop it.
    return done;
}

// The case-side marks, each with its own error line.
bool CaseMark(QVDB::ICase& theCase, const CEntity& item, unsigned long flags, bool set, const char* errorLine)
{
    const bool done = set ? theCase.SetUserFlags(item.m_id, flags) : theCase.ResetUserFlags(item.m_id, flags);
    // errorLine is itself the format string, so a caller must pass a literal with exactly one %s,
    // which takes the item's name.
    if (!done)
        CXLogPPErrorF(errorLine, item.m_strName.c_str());
    // The ForceUsers commands hand this answer on to the walk, whereas the ForceCases commands
    // tell the walk true whatever UserMark said.
    return done;
}

} // namespace

// ---- the cases of one user ----

bool CAdminDoc::ForceCasesOpen(const LIdent& user, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::ForceCasesOpen(QVFC::LIdent, CEntitySelection&)");
    // Declared ahead of the lookup, so the span covers both the lookup and the walk and ends on
    // either return.
    CCommandSpan span(*this);
    // The user is looked up once and the same object serves the whole walk. Without it the command
    // ends with false before a case is touched.
    TPtr<QVDB::IUser> fixed = AdminBulk::FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Force open cases ...", 61499, 717, AdminBulk::kNoSkip, kAfter, std::string(fixed->GetName())}, cases, true,
                    [&](const CEntity& item) {
                        UserMark(*fixed, item, kOpen, true); // a false answer is not listed
                        return true;
                    });
    // True means that the user was found and the walk came back, not that the cases were changed;
    // a refused case shows only as a warning in the log.
    return true;
}

// Clears the bit that ForceCasesOpen sets, through the same user object and with the same handling
// of refusals.
bool CAdminDoc::ForceCasesClose(const LIdent& user, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::ForceCasesClose(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = AdminBulk::FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Force close cases ...", 61500, 718, AdminBulk::kNoSkip, kAfter, std::string(fixed->GetName())}, cases, true,
                    [&](const CEntity& item) {
                        UserMark(*fixed, item, kOpen, false); // a false answer is not listed
                        return true;
                    });
    return true;
}

// Sets the offline bit only. Unlike its counterpart ForceCasesOnline it has no second step after
// the mark.
bool CAdminDoc::ForceCasesOffline(const LIdent& user, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::ForceCasesOffline(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = AdminBulk::FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Force cases offline ...", 61501, 719, AdminBulk::kNoSkip, kAfter, std::string(fixed->GetName())}, cases, true,
                    [&](const CEntity& item) {
                        UserMark(*fixed, item, kOffline, true); // a false answer is not listed
                        return true;
                    });
    return true;
}

// Takes back the offline mark case by case, with a follow-up store for the cases where that
// worked.
bool CAdminDoc::ForceCasesOnline(const LIdent& user, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::ForceCasesOnline(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = AdminBulk::FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Force cases to network ...", 61502, 720, AdminBulk::kNoSkip, kAfter, std::string(fixed->GetName())}, cases, true,
                    [&](const CEntity& item) {
                        // StoreCaseOnline runs only after the mark was really cleared; a refused
                        // case is logged and passed over. It takes the case first and the user
                        // second, so the item leads here, while in ForceUsersOnline it comes last.
                        // Swapped arguments would still compile.
                        if (UserMark(*fixed, item, kOffline, false))
                            StoreCaseOnline(item.m_id, fixed->GetIdent());
                        return true;
                    });
    return true;
}

// ---- the users of one case ----

bool CAdminDoc::ForceUsersOpen(const LIdent& caseIdent, const CEntitySelection& users)
{
    CXLogPPDebug("bool CAdminDoc::ForceUsersOpen(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    // The case is the fixed side in this group of commands and the selection holds users, so the
    // marks go through ICase instead of IUser.
    TPtr<QVDB::ICase> fixed = AdminBulk::FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Forcing users to open case ...", 61503, 721, AdminBulk::kNoSkip, kAfter, std::string(fixed->GetName())}, users, true,
                    [&](const CEntity& item) {
                        // The answer goes back to the walk as it is, so a refused user counts as a
                        // failed item there, besides the error line in the log.
                        return CaseMark(*fixed, item, kOpen, true, "Unable to set user %s to opened status");
                    });
    return true;
}

// Clears the open bit for the selected users; as in ForceUsersOpen, a refusal is reported to the
// walk.
bool CAdminDoc::ForceUsersClose(const LIdent& caseIdent, const CEntitySelection& users)
{
    CXLogPPDebug("bool CAdminDoc::ForceUsersClose(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = AdminBulk::FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Forcing users to close case ...", 61504, 722, AdminBulk::kNoSkip, kAfter, std::string(fixed->GetName())}, users, true,
                    [&](const CEntity& item) {
                        return CaseMark(*fixed, item, kOpen, false, "Could not set user %s to closed status");
                    });
    return true;
}

// Sets the offline bit for the selected users and leaves the open bit out of the request.
bool CAdminDoc::ForceUsersOffline(const LIdent& caseIdent, const CEntitySelection& users)
{
    CXLogPPDebug("bool CAdminDoc::ForceUsersOffline(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = AdminBulk::FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Forcing users to offline ...", 61505, 723, AdminBulk::kNoSkip, kAfter, std::string(fixed->GetName())}, users, true,
                    [&](const CEntity& item) {
                        return CaseMark(*fixed, item, kOffline, true, "Could not set user %s to offline status");
                    });
    return true;
}

// The case-side twin of ForceCasesOnline, with the difference that a refusal here reaches the walk
// as false.
bool CAdminDoc::ForceUsersOnline(const LIdent& caseIdent, const CEntitySelection& users)
{
    CXLogPPDebug("bool CAdminDoc::ForceUsersOnline(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = AdminBulk::FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Forcing users to network ...", 61506, 724, AdminBulk::kNoSkip, kAfter, std::string(fixed->GetName())}, users, true,
                    [&](const CEntity& item) {
                        // Leaving early keeps StoreCaseOnline from running for a user whose
                        // offline mark is still set.
                        if (!CaseMark(*fixed, item, kOffline, false, "Could not set user %s to online status"))
                            return false;
                        StoreCaseOnline(fixed->GetIdent(), item.m_id);
                        return true;
                    });
    return true;
}

// ---- activation, roles, selection ----

bool CAdminDoc::SetUsersState(const CEntitySelection& users, int state)
{
    CXLogPPDebug("bool CAdminDoc::SetUsersState(CEntitySelection&, int)");
    CCommandSpan span(*this);
    std::unique_ptr<IProgressWindow> progress;
    // The window is optional: without user-interface services the pointer stays null and the users
    // are updated all the same, which is why later uses test it.
    if (IUIServices* ui = GetUIServices())
        progress = ui->OpenProgressWindow("Cancel", true);
    if (progress) {
        progress->SetCaption("Updating users ...");
        progress->SetRange(0, static_cast<int>(users.size()));
        progress->SetStatus("");
    }
    std::vector<LString> failed;
    int position = 0;
    for (const auto& [ident, item] : users) {
        // Counted before the work, so with three users the bar shows 1, 2 and 3 and is already
        // full while the last one is being stored.
        ++position;
        if (progress) {
            progress->SetPos(position);
            progress->SetStatus(item.m_strName);
        }
        // Stands in for the name in the summary when the user is not found, or when an exception
        // comes before the name is read.
        LString name = "<Unknown>";
        // Inside the loop on purpose: an exception costs this one user, who joins the failed list,
        // and the next user is still tried.
        try {
            TPtr<QVDB::IUser> user = GetUser(item.m_id);
            if (user)
                name = user->GetName();
            // The administrator who is logged in never changes the own account's state here.
            if (user && user->GetIdent() != m_adminUserId) {
                // This only assigns the new state on the user object; Store below is the step that
                // asks for it to be kept. The int is narrowed to char, so a state must fit one.
                user->GetState() = static_cast<char>(state);
                if (user->Store()) {
                    // Refreshed only after a successful store. The continue is the one way past
                    // the failed list below.
                    RefreshUser(item.m_id);
                    continue;
                }
                CXLogPPErrorF("The state of user %s could not be stored", name.c_str());
            }
        } catch (const QVDB::Exception& e) {
            QVDB::LogException(e);
        }
        // Reached by a user not found, the logged-in administrator, a refused store and an
        // exception alike. Of three users with the administrator among them, two stored well, the
        // summary names one.
        failed.push_back(name);
    }
    if (!failed.empty()) {
        if (IAdminWindows* ui = GetAdminWindows())
            ui->ShowSummary(61486, 700, failed);
    }
    // True even when users failed: the summary, not the return value, tells of them.
    return true;
}

bool CAdminDoc::SetUserRole(const LIdent& user, int role)
{
    CXLogPPDebug("bool CAdminDoc::SetUserRole(QVFC::LIdent, int)");
    try {
        // An ident that finds no user changes nothing and still gives true; false stands for an
        // exception from the repository.
        if (TPtr<QVDB::IUser> found = GetUser(user)) {
            // Both calls must get the same business and role, or the role and the permissions and
            // user type that go with it would differ.
            found->SetBusinessRole(m_businessId, role);
            found->SetBusinessPermsSetUserType(m_businessId, role);
        }
        return true;
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        return false;
    }
}

bool CAdminDoc::SetCaseUserRole(const LIdent& caseIdent, const LIdent& user, int role,
                                const std::vector<QVDB::SPermissionEntry>* permissions)
{
    CXLogPPDebug("bool CAdminDoc::SetCaseUserRole(QVFC::LIdent, QVFC::LIdent, int, std::vector<SPermissionEntry>*)");
    try {
        if (TPtr<QVDB::IUser> found = GetUser(user)) {
            found->SetCaseRole(caseIdent, role);
            found->SetCasePermsSetUserType(caseIdent, role);
            // Null means that the caller has no permissions of its own, and those from the role
            // call above stay. A given list goes last, so that the role call does not run after
            // it.
            if (permissions)
                found->SetCasePerms(caseIdent, *permissions);
        }
        return true;
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        return false;
    }
}

void CAdminDoc::SelectEntity(const CEntity& entity)
{
    CXLogPPDebug("void CAdminDoc::SelectEntity(CEntity&)");
    // The frame switches its report first, so the views select what it shows.
    if (m_pChildFrame)
        m_pChildFrame->ShowEntity(entity);
    long hint = eHintNone;
    // A hint goes out only for an entity the document has in its map of that type; otherwise the
    // frame has switched but the views hear nothing.
    switch (entity.m_nType) {
    case CEntity::eCase:
        hint = m_mapCases.count(entity.m_id) ? eHintCaseSelected : eHintNone;
        break;
    case CEntity::eUser:
        hint = m_mapUsers.count(entity.m_id) ? eHintUserSelected : eHintNone;
        break;
    case CEntity::eQuarrel:
        hint = m_mapQuarrels.count(entity.m_id) ? eHintGroupSelected : eHintNone;
        break;
    default:
        break;
    }
    // The views get the caller's CEntity here, while the removal hints carry the cached map entry,
    // so a view must read the pointer according to the hint.
    if (hint != eHintNone)
        UpdateAllViews(nullptr, hint, &entity);
}
