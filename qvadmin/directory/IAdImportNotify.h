#pragma once
// What the directory importer reports to its caller (the list-import wizard, the command-line
// import): progress, each user and group made, and each repository error with its text
// "%s, type=%d, code=%d".
#include "foundation/text/LIdent.h"
#include "platform/mfc/CString.h"
#include "repositorydb/model/QvdbException.h"

class IAdImportNotify {
public:
    virtual ~IAdImportNotify() = default;

    // "Importing user: <name>" before each user, "Importing group: <name>" before each group.
    virtual void OnStatus(const CString& text) = 0;
    // After each user created, and after each group whether or not it could be created.
    virtual void OnStep() = 0;
    // A user was created, or an existing user was set not active.
    virtual void OnUserAdded(const QVFC::LIdent& user) = 0;
    virtual void OnAddUserException(QVDB::Exception& e, const CString& text) = 0;
    // Not for error code 11 (the group exists already).
    virtual void OnAddGroupException(QVDB::Exception& e, const CString& text) = 0;
    virtual void OnUpdateGroupMembersException(QVDB::Exception& e, const CString& text) = 0;
    virtual void OnGroupAdded(const QVFC::LIdent& group) = 0;
};
