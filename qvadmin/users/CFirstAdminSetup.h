#pragma once
// The first administrator of a repository that has no users at all: the logic of the dialog that
// asks for the account (user name, names, password twice) and the creation of the account in
// one repository transaction, with the repository administration and case replication rights
// in the business. A repository made by the repository database's own creation holds no user,
// so without this nobody could pass the administrator login. There is no built-in password:
// the person chooses it here.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbRepository.h"

#include <string>

// What the dialog asks for. The password texts are cleared when the object goes away.
struct SFirstAdminFields {
    QVFC::LString m_strUserName;
    QVFC::LString m_strFirstName;
    QVFC::LString m_strLastName;
    QVFC::LString m_strPassword;
    QVFC::LString m_strConfirmation;

    SFirstAdminFields() = default;
    SFirstAdminFields(const SFirstAdminFields&) = default;
    SFirstAdminFields& operator=(const SFirstAdminFields&) = default;
    ~SFirstAdminFields() { ClearPasswords(); }
    void ClearPasswords();
};

// The dialog's logic: the window copies its controls into Fields() and calls Accept on OK; while
// Accept answers false the dialog stays open and shows Error().
class CFirstAdminDlgLogic {
public:
    static constexpr int kMinPassword = 6, kMaxPassword = 20;

    explicit CFirstAdminDlgLogic(const QVFC::LString& repositoryName) : m_strRepositoryName(repositoryName) {}

    const QVFC::LString& GetRepositoryName() const { return m_strRepositoryName; }
    SFirstAdminFields& Fields() { return m_fields; }
    const SFirstAdminFields& Fields() const { return m_fields; }
    // Checks the fields (user name and both names trimmed); false with the reason in Error().
    bool Accept();
    const std::string& Error() const { return m_strError; }

private:
    QVFC::LString m_strRepositoryName;
    SFirstAdminFields m_fields;
    std::string m_strError;
};

namespace FirstAdminSetup {

// Whether the repository has no user row at all (the user factory's count is 0). A count that
// cannot be read counts as users present, so the set-up is never offered on a guess.
bool HasNoUsers(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder);

// Adds the business entity of a repository that has none, named after the repository; false
// when it could not be written.
bool AddBusiness(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder, const QVFC::LString& name);

// Makes the administrator from checked fields, in one transaction: the user (state 'A'), its
// membership of the business, and the permissions TM/ADM and TM/CXR with state 3 in the
// business. Refused (logged, nothing written) when the repository has any user. The password
// reaches only the user's password object; it is never logged. On success `user` is the new
// identifier.
bool AddAdminUser(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder, const QVFC::LIdent& business,
                  const SFirstAdminFields& fields, QVFC::LIdent& user);

} // namespace FirstAdminSetup
