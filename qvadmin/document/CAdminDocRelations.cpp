// The bulk link and unlink commands of the document: users and groups of a case, cases and
// users of a group, cases and groups of a user.
#include "qvadmin/document/CAdminDoc.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/qvdb/QvdbException.h"
#include "qvadmin/document/CAdminDocBulk.h"

using AdminBulk::CCommandSpan;
using AdminBulk::SWalk;
using QVFC::LIdent;
using QVFC::TPtr;

namespace {

constexpr int kExists = 11;  // an addition of what is there already
constexpr int kMissing = 9;  // a removal of what is not there
constexpr bool kBefore = true, kAfter = false;

// Looks the fixed entity up; empty (logged) when it is missing or the lookup failed.
template <class Fetch>
auto FindFixed(CAdminDoc& doc, Fetch fetch, const char* missing) -> decltype(fetch())
{
    try {
        auto found = fetch();
        if (!found)
            CXLOG_REPORT(CXLOG_ERROR, missing);
        return found;
    } catch (const QVDB::Exception& e) {
        doc.OnRepositoryException(e);
        return {};
    }
}

// Only a raised error lists the item. A relation call answers false also for a link that is
// there already, so a false answer is logged (and no audit row written) but not listed.
template <class Object, class Link, class Audit>
bool LinkThenAudit(Object& fixed, const CEntity& item, Link link, Audit audit)
{
    if ((fixed.*link)(item.m_id))
        audit(item.m_id);
    else
        CXLogPPWarnF("The link with '%s' was not written", item.m_strName.c_str());
    return true;
}

template <class Object, class Call>
bool Unlink(Object& fixed, const CEntity& item, Call unlink)
{
    if (!(fixed.*unlink)(item.m_id))
        CXLogPPWarnF("The link with '%s' was not removed", item.m_strName.c_str());
    return true;
}

} // namespace

// ---- the fixed entity is a case ----

bool CAdminDoc::AddCaseQuarrels(const LIdent& caseIdent, const CEntitySelection& groups, bool show)
{
    CXLogPPDebug("bool CAdminDoc::AddCaseQuarrels(QVFC::LIdent, CEntitySelection&, bool)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Adding groups to case ...", 61498, 716, kExists, kBefore}, groups, show,
                    [&](const CEntity& item) {
                        return LinkThenAudit(*fixed, item, &QVDB::ICase::AddQuarrel, [&](const LIdent& group) {
                            fixed->AuditQuarrelAdded(fixed->GetIdent(), group);
                        });
                    });
    return true;
}

bool CAdminDoc::AddCaseUsers(const LIdent& caseIdent, const CEntitySelection& users, bool show)
{
    CXLogPPDebug("bool CAdminDoc::AddCaseUsers(QVFC::LIdent, CEntitySelection&, bool)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Adding users to case ...", 61497, 715, kExists, kBefore}, users, show,
                    [&](const CEntity& item) {
                        return LinkThenAudit(*fixed, item, &QVDB::ICase::AddUser, [&](const LIdent& user) {
                            fixed->AuditUserAdded(fixed->GetIdent(), user);
                        });
                    });
    return true;
}

bool CAdminDoc::RemoveCaseQuarrels(const LIdent& caseIdent, const CEntitySelection& groups)
{
    CXLogPPDebug("bool CAdminDoc::RemoveCaseQuarrels(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Removing groups from case ...", 61492, 710, kMissing, kAfter}, groups, true,
                    [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::ICase::RemoveQuarrel); });
    return true;
}

bool CAdminDoc::RemoveCaseUsers(const LIdent& caseIdent, const CEntitySelection& users)
{
    CXLogPPDebug("bool CAdminDoc::RemoveCaseUsers(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Removing users from case ...", 61491, 709, kMissing, kAfter}, users, true,
                    [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::ICase::RemoveUser); });
    return true;
}

// ---- the fixed entity is a group ----

bool CAdminDoc::AddQuarrelCases(const LIdent& group, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::AddQuarrelCases(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Adding group to cases ...", 61495, 713, kExists, kAfter}, cases, true,
                    [&](const CEntity& item) {
                        return LinkThenAudit(*fixed, item, &QVDB::IQuarrel::AddCase, [&](const LIdent& caseIdent) {
                            fixed->AuditCaseAdded(fixed->GetIdent(), caseIdent);
                        });
                    });
    return true;
}

bool CAdminDoc::AddQuarrelUsers(const LIdent& group, const CEntitySelection& users, bool show)
{
    CXLogPPDebug("bool CAdminDoc::AddQuarrelUsers(QVFC::LIdent, CEntitySelection&, bool)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Adding users to group ...", 61496, 714, kExists, kBefore}, users, show,
                    [&](const CEntity& item) {
                        return LinkThenAudit(*fixed, item, &QVDB::IQuarrel::AddUser, [&](const LIdent& user) {
                            fixed->AuditUserAdded(fixed->GetIdent(), user);
                        });
                    });
    return true;
}

bool CAdminDoc::AddQuarrelUsers(const LIdent& group, const std::vector<LIdent>& users)
{
    CXLogPPDebug("bool CAdminDoc::AddQuarrelUsers(QVFC::LIdent, std::vector<QVFC::LIdent>&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    bool all = true;
    for (const LIdent& user : users) {
        try {
            if (!fixed->AddUser(user))
                all = false;
        } catch (const QVDB::Exception& e) {
            AdminBulk::LogException(e);
            all = false;
        }
    }
    return all;
}

bool CAdminDoc::RemoveQuarrelCases(const LIdent& group, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::RemoveQuarrelCases(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Removing group from cases ...", 61489, 707, kMissing, kAfter}, cases, true,
                    [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::IQuarrel::RemoveCase); });
    return true;
}

bool CAdminDoc::RemoveQuarrelUsers(const LIdent& group, const CEntitySelection& users)
{
    CXLogPPDebug("bool CAdminDoc::RemoveQuarrelUsers(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Removing users from group ...", 61490, 708, kMissing, kAfter}, users, true,
                    [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::IQuarrel::RemoveUser); });
    return true;
}

// ---- the fixed entity is a user ----

bool CAdminDoc::AddUserCases(const LIdent& user, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::AddUserCases(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Adding user to cases ...", 61493, 711, kExists, kAfter}, cases, true,
                    [&](const CEntity& item) {
                        return LinkThenAudit(*fixed, item, &QVDB::IUser::AddCase, [&](const LIdent& caseIdent) {
                            fixed->AuditCaseAdded(fixed->GetIdent(), caseIdent);
                        });
                    });
    return true;
}

bool CAdminDoc::AddUserQuarrels(const LIdent& user, const CEntitySelection& groups)
{
    CXLogPPDebug("bool CAdminDoc::AddUserQuarrels(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Adding user to groups ...", 61494, 712, kExists, kAfter}, groups, true,
                    [&](const CEntity& item) {
                        return LinkThenAudit(*fixed, item, &QVDB::IUser::AddQuarrel, [&](const LIdent& group) {
                            fixed->AuditQuarrelAdded(fixed->GetIdent(), group);
                        });
                    });
    return true;
}

bool CAdminDoc::RemoveUserCases(const LIdent& user, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::RemoveUserCases(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Removing user from cases ...", 61487, 705, kMissing, kAfter}, cases, true,
                    [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::IUser::RemoveCase); });
    return true;
}

bool CAdminDoc::RemoveUserQuarrels(const LIdent& user, const CEntitySelection& groups)
{
    CXLogPPDebug("bool CAdminDoc::RemoveUserQuarrels(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    AdminBulk::Walk(SWalk{"Removing user from groups ...", 61488, 706, kMissing, kAfter}, groups, true,
                    [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::IUser::RemoveQuarrel); });
    return true;
}
