#pragma once
// The document's relation and bulk commands as the lists and the user report call them: adding
// and removing members, deletes and copies, states, user types and case marks. Each answers
// whether it changed anything; the document tells the views itself.
#include "qvadmin/document/CEntity.h"

class IAdminListCommands {
public:
    virtual ~IAdminListCommands() = default;
    virtual bool DeleteCases(CEntitySelection& cases) = 0;
    virtual bool AddQuarrelCases(const QVFC::LIdent& group, CEntitySelection& cases) = 0;
    virtual bool AddUserCases(const QVFC::LIdent& user, CEntitySelection& cases) = 0;
    virtual bool DeleteQuarrels(CEntitySelection& groups) = 0;
    virtual bool CopyQuarrels(CEntitySelection& groups) = 0;
    virtual bool AddCaseQuarrels(const QVFC::LIdent& caseIdent, CEntitySelection& groups, bool audit) = 0;
    virtual bool AddUserQuarrels(const QVFC::LIdent& user, CEntitySelection& groups) = 0;
    virtual bool SetUsersState(CEntitySelection& users, char state) = 0;
    virtual bool DeleteUsers(CEntitySelection& users) = 0;
    virtual bool AddCaseUsers(const QVFC::LIdent& caseIdent, CEntitySelection& users, bool audit) = 0;
    virtual bool AddQuarrelUsers(const QVFC::LIdent& group, CEntitySelection& users, bool audit) = 0;
    // The user's user type in the business.
    virtual bool SetUserRole(const QVFC::LIdent& user, int role) = 0;
    virtual bool RemoveUserQuarrels(const QVFC::LIdent& user, CEntitySelection& groups) = 0;
    virtual bool RemoveUserCases(const QVFC::LIdent& user, CEntitySelection& cases) = 0;
    virtual bool ForceCasesOnline(const QVFC::LIdent& user, CEntitySelection& cases) = 0;
    virtual bool ForceCasesOffline(const QVFC::LIdent& user, CEntitySelection& cases) = 0;
};
