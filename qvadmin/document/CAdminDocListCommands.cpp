/*
 * Gives list views a narrow command interface in front of the document. The methods hold no logic
 * of their own: they pass their arguments to the CAdminDoc method of the same name and return its
 * answer, so checks, messages and view updates belong there. The object works on the one document
 * it was built with, which makes it on first request and keeps it.
 */
#include "qvadmin/document/CAdminDocListCommands.h"

#include "qvadmin/document/CAdminDoc.h"

using QVFC::LIdent;

IAdminListCommands& CAdminDoc::GetListCommands()
{
    // Made once and owned by the document, so later calls return the same object and callers must
    // not keep the reference beyond the document's life.
    if (!m_pListCommands)
        m_pListCommands = std::make_unique<CAdminDocListCommands>(*this);
    return *m_pListCommands;
}

bool CAdminDocListCommands::DeleteCases(CEntitySelection& cases)
{
    // The document takes the selection as const and fills in missing names on a copy, so the
    // caller's selection comes back unchanged.
    return m_doc.DeleteCases(cases);
}

bool CAdminDocListCommands::AddQuarrelCases(const LIdent& group, CEntitySelection& cases)
{
    return m_doc.AddQuarrelCases(group, cases);
}

bool CAdminDocListCommands::AddUserCases(const LIdent& user, CEntitySelection& cases)
{
    return m_doc.AddUserCases(user, cases);
}

bool CAdminDocListCommands::DeleteQuarrels(CEntitySelection& groups)
{
    return m_doc.DeleteQuarrels(groups);
}

bool CAdminDocListCommands::CopyQuarrels(CEntitySelection& groups)
{
    return m_doc.CopyQuarrels(groups);
}

bool CAdminDocListCommands::AddCaseQuarrels(const LIdent& caseIdent, CEntitySelection& groups, bool audit)
{
    return m_doc.AddCaseQuarrels(caseIdent, groups, audit);
}

bool CAdminDocListCommands::AddUserQuarrels(const LIdent& user, CEntitySelection& groups)
{
    return m_doc.AddUserQuarrels(user, groups);
}

bool CAdminDocListCommands::SetUsersState(CEntitySelection& users, char state)
{
    // The char widens to int here and the document casts it back to char before storing, so the
    // value survives the trip.
    return m_doc.SetUsersState(users, state);
}

bool CAdminDocListCommands::DeleteUsers(CEntitySelection& users)
{
    return m_doc.DeleteUsers(users);
}

bool CAdminDocListCommands::AddCaseUsers(const LIdent& caseIdent, CEntitySelection& users, bool audit)
{
    return m_doc.AddCaseUsers(caseIdent, users, audit);
}

bool CAdminDocListCommands::AddQuarrelUsers(const LIdent& group, CEntitySelection& users, bool audit)
{
    return m_doc.AddQuarrelUsers(group, users, audit);
}

bool CAdminDocListCommands::SetUserRole(const LIdent& user, int role)
{
    // True also when no such user is found; false means the repository threw.
    return m_doc.SetUserRole(user, role);
}

bool CAdminDocListCommands::RemoveUserQuarrels(const LIdent& user, CEntitySelection& groups)
{
    return m_doc.RemoveUserQuarrels(user, groups);
}

bool CAdminDocListCommands::RemoveUserCases(const LIdent& user, CEntitySelection& cases)
{
    return m_doc.RemoveUserCases(user, cases);
}

bool CAdminDocListCommands::ForceCasesOnline(const LIdent& user, CEntitySelection& cases)
{
    // True once the user was found, even if single cases were refused.
    return m_doc.ForceCasesOnline(user, cases);
}

bool CAdminDocListCommands::ForceCasesOffline(const LIdent& user, CEntitySelection& cases)
{
    return m_doc.ForceCasesOffline(user, cases);
}
