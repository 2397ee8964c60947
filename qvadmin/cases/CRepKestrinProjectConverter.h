#pragma once
// The Kestrin project converter of a repository: every user name of the old project becomes a
// repository user (found by user name, else created inactive in the firm), recorded as old user
// number -> repository user number, and a user row of the new case database with that number.
// Users it creates stay when the conversion fails later; a next import finds them by name.
#include "foundation/text/LIdent.h"
#include "foundation/text/TPtr.h"
#include "legacyimport/projects/CKestrinProjectConverter.h"
#include "repositorydb/model/QvdbRepository.h"
#include "repositorydb/model/QvdbUser.h"

#include <list>
#include <map>

class CRepKestrinProjectConverter : public CKestrinProjectConverter {
public:
    CRepKestrinProjectConverter(QVFC::TPtr<QVDB::IFactoryBuilder> builder, const QVFC::LIdent& business,
                                IKestrinCaseUsers* caseUsers);
    ~CRepKestrinProjectConverter() override = default;

    // The repository number of the old user, else that of old user 1, else 1 (logged).
    uint32_t GetMappedUserId(uint32_t oldNumber) override;
    // Maps the old user to the repository user of that user name, creating an inactive one with
    // a random password when there is none, and adds it to the new case database.
    bool ImportUser(uint32_t oldNumber, const char* oldName) override;

    // The repository users this converter created, in creation order.
    const std::list<QVFC::LIdent>& GetCreatedUsers() const { return m_createdUsers; }

private:
    // The new inactive user of that name in the business; empty on failure.
    QVFC::LIdent CreateUser(const std::string& name);

    std::list<QVFC::LIdent> m_createdUsers;
    QVFC::TPtr<QVDB::IFactoryBuilder> m_pBuilder;
    QVFC::LIdent m_business;
    QVFC::TPtr<QVDB::IUserFactory> m_pUsers;
    std::map<uint32_t, uint32_t> m_userMap;
};
