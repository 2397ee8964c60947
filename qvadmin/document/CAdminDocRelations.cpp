// The bulk link and unlink commands of the document: users and groups of a case, cases and
// users of a group, cases and groups of a user.
#include "qvadmin/document/CAdminDoc.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/document/CAdminDocBulk.h"
#include "repositorydb/model/QvdbException.h"

#include <algorithm>
#include <functional>
#include <vector>

using AdminBulk::CCommandSpan;
using AdminBulk::SWalk;
using QVFC::LIdent;
using QVFC::TPtr;

namespace {

// Links and unlinks many items with one fixed case, group or user. Each command opens a
// CCommandSpan, fetches the fixed entity through AdminBulk::FindFixed and answers false if it is
// null. Nearly all then hand AdminBulk::Walk a description and a function for one item: additions
// use LinkThenAudit, removals use Unlink. The AddQuarrelUsers overload that takes plain idents
// skips the walk and writes its whole list with one call inside one transaction.
constexpr int kExists = 11;  // an addition of what is there already
constexpr int kMissing = 9;  // a removal of what is not there
// The three additions that take a show argument pass kBefore: groups to a case, users to a case
// and users to a group. All the other walks pass kAfter.
constexpr bool kBefore = true, kAfter = false;

// Compares idents only, in a linear search; an empty list gives false.
template <class Entry>
bool Holds(const std::vector<Entry>& list, const LIdent& ident)
{
    return std::any_of(list.begin(), list.end(), [&](const Entry& entry) { return entry.m_ident == ident; });
}

// A link is done when the call wrote it (its audit row follows) or when it was there already
// (logged, no audit row). Any other false answer is a failure: the item is listed and the
// command answers false, so that nobody takes an unwritten link for a written one. `linked`
// says whether the link is there now; null for the calls that answer true for an existing
// link themselves.
// Whether the entity's list of the given kind holds the item, as a link's presence test.
template <class Entry, class Object>
std::function<bool(const LIdent&)> Lists(Object& fixed, void (Object::*read)(std::vector<Entry>&))
{
    // The returned function keeps a reference to the entity, so it must not outlive it; the
    // commands hold the entity in a TPtr until the walk is over. The list is read at each call,
    // not when Lists is called, so links made earlier in the same walk are not missed through an
    // old copy.
    return [&fixed, read](const LIdent& ident) {
        std::vector<Entry> list;
        (fixed.*read)(list);
        return Holds(list, ident);
    };
}

template <class Object, class Link, class Audit>
bool LinkThenAudit(Object& fixed, const CEntity& item, Link link, const std::function<bool(const LIdent&)>& linked,
                   Audit audit)
{
    // The link comes first and the audit second, so a refused link leaves no audit row. An
    // exception from the link call passes straight to the caller, skipping both the audit and the
    // presence test.
    if ((fixed.*link)(item.m_id)) {
        audit(item.m_id);
        return true;
    }
    // The test runs only after a false answer, so a link that succeeds costs no list read. An
    // empty function short-circuits here and the item goes on to the failure below.
    if (linked && linked(item.m_id)) {
        CXLogPPWarnF("The link with '%s' is there already", item.m_strName.c_str());
        return true;
    }
    CXLogPPErrorF("The link with '%s' was not written", item.m_strName.c_str());
    return false;
}

// A removal answers true also when there was nothing to remove, so a false answer is a failure.
template <class Object, class Call>
bool Unlink(Object& fixed, const CEntity& item, Call unlink)
{
    // The call is a member function pointer, so one template serves cases, groups and users. No
    // audit call is made on this path, unlike in LinkThenAudit.
    if ((fixed.*unlink)(item.m_id))
        return true;
    CXLogPPErrorF("The link with '%s' was not removed", item.m_strName.c_str());
    return false;
}

} // namespace

// ---- the fixed entity is a case ----

bool CAdminDoc::AddCaseQuarrels(const LIdent& caseIdent, const CEntitySelection& groups, bool show)
{
    CXLogPPDebug("bool CAdminDoc::AddCaseQuarrels(QVFC::LIdent, CEntitySelection&, bool)");
    // Declared before the entity is fetched, so it covers the lookup as well as the walk. It ends
    // on every way out, the early return included, and is destroyed after the entity.
    CCommandSpan span(*this);
    // The lookup is passed as a function rather than as a result, so GetCase runs inside FindFixed
    // and an exception it throws arises there.
    TPtr<QVDB::ICase> fixed = AdminBulk::FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    // Captures the entity by reference and is called during the walk. The fixed entity's ident
    // goes first and the item's second; both are LIdent, so the compiler would not notice a swap.
    const auto audit = [&](const LIdent& group) { fixed->AuditQuarrelAdded(fixed->GetIdent(), group); };
    // Tells an existing link from a failed one. With groups A, new, and B, linked before, a true
    // answer for A brings an audit row, and a false answer for B brings only a warning; both items
    // count as done.
    const auto linked = Lists(*fixed, &QVDB::ICase::GetQuarrels);
    // The fields are filled by position, so their order must match SWalk. The two numbers belong
    // together and differ for each command, running in step from 61498 and 716 here down to 61487
    // and 705, so a copied line needs both changed. The name is copied into a string of its own.
    const SWalk walk{"Adding groups to case ...", 61498, 716, kExists, kBefore, std::string(fixed->GetName())};
    return AdminBulk::Walk(walk, groups, show, [&](const CEntity& item) {
        return LinkThenAudit(*fixed, item, &QVDB::ICase::AddQuarrel, linked, audit);
    });
}

// Has no presence test, unlike AddCaseQuarrels, and so relies on ICase::AddUser answering true for
// a user who is already linked. A false answer is reported as a failure straight away.
bool CAdminDoc::AddCaseUsers(const LIdent& caseIdent, const CEntitySelection& users, bool show)
{
    CXLogPPDebug("bool CAdminDoc::AddCaseUsers(QVFC::LIdent, CEntitySelection&, bool)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = AdminBulk::FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    const auto audit = [&](const LIdent& user) { fixed->AuditUserAdded(fixed->GetIdent(), user); };
    const SWalk walk{"Adding users to case ...", 61497, 715, kExists, kBefore, std::string(fixed->GetName())};
    return AdminBulk::Walk(walk, users, show, [&](const CEntity& item) {
        return LinkThenAudit(*fixed, item, &QVDB::ICase::AddUser, nullptr, audit);
    });
}

bool CAdminDoc::RemoveCaseQuarrels(const LIdent& caseIdent, const CEntitySelection& groups)
{
    CXLogPPDebug("bool CAdminDoc::RemoveCaseQuarrels(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = AdminBulk::FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    // The temporary SWalk lives until the whole call has returned, which is long enough for the
    // walk but no longer. Removals leave the caller no show argument and pass true.
    return AdminBulk::Walk(SWalk{"Removing groups from case ...", 61492, 710, kMissing, kAfter, std::string(fixed->GetName())}, groups, true,
                           [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::ICase::RemoveQuarrel); });
}

bool CAdminDoc::RemoveCaseUsers(const LIdent& caseIdent, const CEntitySelection& users)
{
    CXLogPPDebug("bool CAdminDoc::RemoveCaseUsers(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::ICase> fixed = AdminBulk::FindFixed(*this, [&] { return GetCase(caseIdent); }, "Case not found");
    if (!fixed)
        return false;
    // The fixed case is captured by reference and each item supplies the user's ident, so every
    // removal in the walk acts on the same ICase object.
    return AdminBulk::Walk(SWalk{"Removing users from case ...", 61491, 709, kMissing, kAfter, std::string(fixed->GetName())}, users, true,
                           [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::ICase::RemoveUser); });
}

// ---- the fixed entity is a group ----

bool CAdminDoc::AddQuarrelCases(const LIdent& group, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::AddQuarrelCases(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = AdminBulk::FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    // Here the group is the fixed side, so its ident comes first and the case's second, the
    // reverse of the roles in AddCaseQuarrels.
    const auto audit = [&](const LIdent& caseIdent) { fixed->AuditCaseAdded(fixed->GetIdent(), caseIdent); };
    // The getter must list the same relation that the link call writes. Paired with GetUsers, the
    // test would look for case idents among users and an existing link would be reported as a
    // failure.
    const auto linked = Lists(*fixed, &QVDB::IQuarrel::GetCases);
    const SWalk walk{"Adding group to cases ...", 61495, 713, kExists, kAfter, std::string(fixed->GetName())};
    return AdminBulk::Walk(walk, cases, true, [&](const CEntity& item) {
        return LinkThenAudit(*fixed, item, &QVDB::IQuarrel::AddCase, linked, audit);
    });
}

// The fixed group takes many users, and the caller decides through show; AddQuarrelCases, with the
// same group fixed, passes true instead.
bool CAdminDoc::AddQuarrelUsers(const LIdent& group, const CEntitySelection& users, bool show)
{
    CXLogPPDebug("bool CAdminDoc::AddQuarrelUsers(QVFC::LIdent, CEntitySelection&, bool)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = AdminBulk::FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    const auto audit = [&](const LIdent& user) { fixed->AuditUserAdded(fixed->GetIdent(), user); };
    const auto linked = Lists(*fixed, &QVDB::IQuarrel::GetUsers);
    const SWalk walk{"Adding users to group ...", 61496, 714, kExists, kBefore, std::string(fixed->GetName())};
    return AdminBulk::Walk(walk, users, show, [&](const CEntity& item) {
        return LinkThenAudit(*fixed, item, &QVDB::IQuarrel::AddUser, linked, audit);
    });
}

// Takes idents without names, so there is nothing to name an item by: the caller gets one answer
// for the whole list. No audit call is made here, and no presence test.
bool CAdminDoc::AddQuarrelUsers(const LIdent& group, const std::vector<LIdent>& users)
{
    CXLogPPDebug("bool CAdminDoc::AddQuarrelUsers(QVFC::LIdent, std::vector<QVFC::LIdent>&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = AdminBulk::FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    // The members in a few set statements and one commit: a user named twice or gone fails
    // no row, so the others are written.
    try {
        // Must be constructed before AddUsers so that the writes fall inside it. It is local to
        // the try block, so when an exception is thrown it is destroyed before the handler logs
        // anything.
        CAutoTransaction transaction(GetFactoryBuilder());
        const bool all = fixed->AddUsers(users);
        // The commit stands before the result of AddUsers on purpose of order: if AddUsers answers
        // false, Commit still runs, the written users are kept and the command answers false. With
        // the operands swapped, a partial failure would skip the commit. When no transaction was
        // begun, Commit is not called and the result of AddUsers alone decides.
        return (!transaction.Begun() || transaction.Commit()) && all;
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        return false;
    }
}

bool CAdminDoc::RemoveQuarrelCases(const LIdent& group, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::RemoveQuarrelCases(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = AdminBulk::FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    // Removals pass kMissing where additions pass kExists, since the harmless case is the opposite
    // one: the link is already gone.
    return AdminBulk::Walk(SWalk{"Removing group from cases ...", 61489, 707, kMissing, kAfter, std::string(fixed->GetName())}, cases, true,
                           [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::IQuarrel::RemoveCase); });
}

bool CAdminDoc::RemoveQuarrelUsers(const LIdent& group, const CEntitySelection& users)
{
    CXLogPPDebug("bool CAdminDoc::RemoveQuarrelUsers(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IQuarrel> fixed = AdminBulk::FindFixed(*this, [&] { return GetQuarrel(group); }, "Quarrel not found");
    if (!fixed)
        return false;
    return AdminBulk::Walk(SWalk{"Removing users from group ...", 61490, 708, kMissing, kAfter, std::string(fixed->GetName())}, users, true,
                           [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::IQuarrel::RemoveUser); });
}

// ---- the fixed entity is a user ----

bool CAdminDoc::AddUserCases(const LIdent& user, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::AddUserCases(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = AdminBulk::FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    const auto audit = [&](const LIdent& caseIdent) { fixed->AuditCaseAdded(fixed->GetIdent(), caseIdent); };
    const SWalk walk{"Adding user to cases ...", 61493, 711, kExists, kAfter, std::string(fixed->GetName())};
    return AdminBulk::Walk(walk, cases, true, [&](const CEntity& item) {
        // The nullptr becomes an empty std::function, so a false answer from IUser::AddCase is a
        // failure with no second look. A test built with Lists would be needed if that call came
        // to answer false for existing links.
        return LinkThenAudit(*fixed, item, &QVDB::IUser::AddCase, nullptr, audit);
    });
}

bool CAdminDoc::AddUserQuarrels(const LIdent& user, const CEntitySelection& groups)
{
    CXLogPPDebug("bool CAdminDoc::AddUserQuarrels(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = AdminBulk::FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    const auto audit = [&](const LIdent& group) { fixed->AuditQuarrelAdded(fixed->GetIdent(), group); };
    // Reads the groups of the user, not the users of each group, so one getter on the fixed entity
    // serves for every item.
    const auto linked = Lists(*fixed, &QVDB::IUser::GetQuarrels);
    const SWalk walk{"Adding user to groups ...", 61494, 712, kExists, kAfter, std::string(fixed->GetName())};
    return AdminBulk::Walk(walk, groups, true, [&](const CEntity& item) {
        return LinkThenAudit(*fixed, item, &QVDB::IUser::AddQuarrel, linked, audit);
    });
}

bool CAdminDoc::RemoveUserCases(const LIdent& user, const CEntitySelection& cases)
{
    CXLogPPDebug("bool CAdminDoc::RemoveUserCases(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = AdminBulk::FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    // The user stays fixed and the items are cases, so the name in the walk is the user's, while
    // Unlink logs the name of the case that failed.
    return AdminBulk::Walk(SWalk{"Removing user from cases ...", 61487, 705, kMissing, kAfter, std::string(fixed->GetName())}, cases, true,
                           [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::IUser::RemoveCase); });
}

bool CAdminDoc::RemoveUserQuarrels(const LIdent& user, const CEntitySelection& groups)
{
    CXLogPPDebug("bool CAdminDoc::RemoveUserQuarrels(QVFC::LIdent, CEntitySelection&)");
    CCommandSpan span(*this);
    TPtr<QVDB::IUser> fixed = AdminBulk::FindFixed(*this, [&] { return GetUser(user); }, "User not found");
    if (!fixed)
        return false;
    // Unlink's answer is returned for each group separately, so a false one concerns that group
    // alone; how the walk goes on and what the command answers is decided in AdminBulk::Walk.
    return AdminBulk::Walk(SWalk{"Removing user from groups ...", 61488, 706, kMissing, kAfter, std::string(fixed->GetName())}, groups, true,
                           [&](const CEntity& item) { return Unlink(*fixed, item, &QVDB::IUser::RemoveQuarrel); });
}
