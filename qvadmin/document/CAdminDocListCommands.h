/*
 * Adapts one CAdminDoc to the IAdminListCommands interface, so that a caller can run commands on
 * cases, groups and users while knowing only the interface. The object holds nothing but a
 * reference to its document.
 */
#pragma once
// The document's commands as the lists and the user report call them (IAdminListCommands): each
// goes to the document's own command of that name.
#include "qvadmin/document/IAdminListCommands.h"

// A forward declaration is enough because only a reference is kept here; code that calls into the
// document needs its full header.
class CAdminDoc;

class CAdminDocListCommands : public IAdminListCommands {
public:
    explicit CAdminDocListCommands(CAdminDoc& doc) : m_doc(doc) {}

    // The selections are passed by non-const reference throughout, so a caller must hand over a
    // named object and cannot count on finding it unchanged.
    bool DeleteCases(CEntitySelection& cases) override;
    bool AddQuarrelCases(const QVFC::LIdent& group, CEntitySelection& cases) override;
    bool AddUserCases(const QVFC::LIdent& user, CEntitySelection& cases) override;
    bool DeleteQuarrels(CEntitySelection& groups) override;
    bool CopyQuarrels(CEntitySelection& groups) override;
    bool AddCaseQuarrels(const QVFC::LIdent& caseIdent, CEntitySelection& groups, bool audit) override;
    bool AddUserQuarrels(const QVFC::LIdent& user, CEntitySelection& groups) override;
    bool SetUsersState(CEntitySelection& users, char state) override;
    bool DeleteUsers(CEntitySelection& users) override;
    bool AddCaseUsers(const QVFC::LIdent& caseIdent, CEntitySelection& users, bool audit) override;
    bool AddQuarrelUsers(const QVFC::LIdent& group, CEntitySelection& users, bool audit) override;
    bool SetUserRole(const QVFC::LIdent& user, int role) override;
    bool RemoveUserQuarrels(const QVFC::LIdent& user, CEntitySelection& groups) override;
    bool RemoveUserCases(const QVFC::LIdent& user, CEntitySelection& cases) override;
    bool ForceCasesOnline(const QVFC::LIdent& user, CEntitySelection& cases) override;
    bool ForceCasesOffline(const QVFC::LIdent& user, CEntitySelection& cases) override;

private:
    // Not owned: the document must outlive this object. Being a reference, it cannot be null or
    // rebound, which also rules out assignment.
    CAdminDoc& m_doc;
};
