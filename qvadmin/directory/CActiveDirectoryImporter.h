#pragma once
// Turns directory users and groups into repository users and groups: each directory user the
// repository does not know becomes a user with the caller's defaults (in a nested transaction
// with its business, role and permissions; the users are committed in batches and the caller
// told of each once its batch is committed); each directory group becomes a repository group of
// the same name, or finds it, and its repository membership is made equal to its directory
// membership (nested groups included) as far as the members are repository users, in one
// commit per group.
#include "foundation/text/TPtr.h"
#include "qvadmin/directory/CAdGroup.h"
#include "qvadmin/directory/CAdUser.h"
#include "qvadmin/directory/IAdImportNotify.h"
#include "repositorydb/model/QvdbListEntries.h"
#include "repositorydb/model/QvdbQuarrel.h"
#include "repositorydb/model/QvdbRepository.h"
#include "repositorydb/model/QvdbUser.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace directory {
class CDirectoryConnection;
} // namespace directory

class CActiveDirectoryImporter {
public:
    CActiveDirectoryImporter(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder, const QVFC::LIdent& business,
                             IAdImportNotify* notify);
    virtual ~CActiveDirectoryImporter();

    // Users first (when there are any), so that the membership step finds the users just made;
    // then the groups when importGroups is set. The password rules throw their message as a
    // CString before anything is written; directory errors raise the directory's COM error.
    void Import(const std::vector<ActiveDirectory::CAdUser>& users, const std::vector<ActiveDirectory::CAdGroup>& groups,
                char userState, int role, const std::vector<QVDB::SPermissionEntry>& permissions,
                const CString& defaultPassword, bool deactivate, bool lowerCaseNames, bool importGroups);
    void ImportUsers(const std::vector<ActiveDirectory::CAdUser>& users, char userState, int role,
                     const std::vector<QVDB::SPermissionEntry>& permissions, const CString& defaultPassword,
                     bool deactivate, bool lowerCaseNames);
    void ImportGroups(const std::vector<ActiveDirectory::CAdGroup>& groups);
    // The repository group of the directory group's name: made, or the first ordinary group of
    // that name; empty when neither.
    QVFC::LIdent AddNewGroup(const ActiveDirectory::CAdGroup& group);
    void UpdateGroupMembership(const ActiveDirectory::CAdGroup& group, const QVFC::LIdent& groupIdent);
    bool IsActiveDirectoryAvailable();

    // The directory root of the availability test; empty: the domain's default.
    void SetRootPath(const CString& root) { m_sRootPath = root; }

private:
    // The password every new user gets: the directory password padded with random characters
    // in directory mode, else the checked default password. Throws the rules' texts.
    QVFC::LString NewUsersPassword(const CString& defaultPassword);
    // The repository group of the directory group's name, made (made then holds it) or the
    // first ordinary group of that name; empty when neither. Failures are told as AddNewGroup
    // tells them; the group made is not.
    QVFC::LIdent MakeOrFindGroup(const ActiveDirectory::CAdGroup& group, QVFC::TPtr<QVDB::IQuarrel>& made);
    // The group's directory members over the kept connection; raises the directory's error.
    void ReadMembers(const ActiveDirectory::CAdGroup& group, std::vector<ActiveDirectory::CAdUser>& members);
    // Makes the repository group's members those of the directory members that are repository
    // users (empty: the group has none yet); raises the repository's exception.
    void WriteMembership(const std::vector<ActiveDirectory::CAdUser>& members, QVDB::IQuarrel& quarrel, bool empty);
    // The number of the repository user of a directory account name (as the directory spells
    // it); empty when there is none.
    QVFC::LIdent FindUser(const CString& accountName);

    // The connection the memberships are read over: opened by the first group and kept for the
    // next ones until a directory error passes through.
    std::shared_ptr<directory::CDirectoryConnection> m_pDirectory;
    // The members read over it since the groups' walk began.
    ActiveDirectory::CAdMemberCache m_members;
    // The users this importer made (once committed) or looked up, by their directory account
    // name: a group member is looked up once an import, however many groups it is in.
    std::unordered_map<std::string, QVFC::LIdent> m_knownUsers;

    QVFC::TPtr<QVDB::IFactoryBuilder> m_pBuilder;
    QVFC::LIdent m_business;
    IAdImportNotify* m_pNotify;
    QVFC::TPtr<QVDB::IUserFactory> m_pUserFactory;
    QVFC::TPtr<QVDB::IQuarrelFactory> m_pQuarrelFactory;
    CString m_sRootPath;
};
